#pragma once

#include "scores/lib/entryload.h"
#include "scores/lib/entrysheet.h"
#include "scores/lib/gradetable.h"

#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tvr {

struct AppContext;
class Grid;

// "素点入力": the score-entry screen. It loads the whole grade of the teacher's
// subject into the grade table, shows one class or elective group and one
// item in the entry grid SG1, commits the grid into the table whenever the
// group or item changes, and writes the table back into the subject file on
// every way out. Entries: `windowstart` (main menu, name editor) and
// `inputkanri` (bulk-entry menu).
class Tinputwindow : public QWidget
{
    Q_OBJECT
public:
    explicit Tinputwindow(AppContext &context, QWidget *parent = nullptr);
    ~Tinputwindow() override;

    void windowstart();
    void inputkanri();

    void scoreload();
    void showgroup();
    // False (nothing written) when a cell is refused; the message names it.
    bool scorecommit();
    // False when the save failed and the teacher chose to stay.
    bool scoresave();
    void showaverages();

    // Handlers.
    void RBC1Click();
    void SB3Click();
    void SB1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void SB2Click();
    void BBEClick();

    // Controls, by their names.
    QGroupBox *GroupBoxClass = nullptr; // "クラス選択"
    QGroupBox *GroupBoxTest = nullptr;  // "テスト選択"
    QGroupBox *GroupBoxView = nullptr;  // "表示設定"
    QGroupBox *GroupBoxPrint = nullptr; // "印刷設定"
    std::array<QRadioButton *, ClassesInUse> RBC{};
    std::array<QRadioButton *, ElectiveCount> RBSC{};
    std::array<QRadioButton *, ItemCount> RBtest{};
    QRadioButton *RBsex = nullptr;
    QRadioButton *RBsexk = nullptr;
    QCheckBox *CBE = nullptr;
    QLabel *Label52 = nullptr;
    QLabel *Label53 = nullptr;
    QLabel *Label54 = nullptr;
    QPushButton *SB1 = nullptr;
    QPushButton *SB2 = nullptr;
    QPushButton *SB3 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BBE = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QSpinBox *SEh = nullptr;
    QSpinBox *SEc = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *Lkeim = nullptr, *Lkeimk = nullptr, *Lkeiw = nullptr, *Lkeiwk = nullptr, *Lkeia = nullptr,
           *Lkeiak = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Grid *SG1 = nullptr; // tests find it by its name

    void buildControls();
    void FormShow();
    bool SG1SelectCell(int col, int row);
    bool SG1KeyDown(QKeyEvent *event);
    void SG1SetEditText(int col, int row);

    EntryView chosenView() const;
    int checkedItem() const;
    // Puts the choice controls back on what the grid shows (after a refused commit).
    void restoreChoices();
    void pullGrid();
    void setGridCell(int col, int row, const QByteArray &text);
    void leaveScreen();
    void returnToOpener();
    // The captions of the item and the class or elective shown, from the set-up loaded.
    QString itemCaption() const;
    QString groupCaption() const;

    AppContext &m_context;
    EntrySetup m_setup;
    GradeTable m_table;
    std::vector<EntryRow> m_rows;
    EntryView m_view;
    int m_shownItemRadio = 0; // the item radio checked when the grid was filled, 0 none
    bool m_loaded = false;
    bool m_filled = false;
    bool m_adjusting = false;
};

} // namespace tvr
