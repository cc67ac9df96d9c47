#pragma once

#include "review/lib/reviewgrid.h"
#include "review/lib/reviewtable.h"

#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;
class Grid;
struct GradeListChoice;
struct RecordChoice;
struct RecordHeading;

// "評定の確認と修正": the review screen of one grade and subject. It loads all
// sixteen evaluation slots into the review table, shows one slot in SG1 for
// correction, counts its codes in SG3, sorts and exports the grid, opens the
// print windows, the per-student view and the read-aloud check, and writes
// the codes back into the subject file when it is left. Entries: `windowstart`
// (main menu) and `syuuseikanri` (bulk-entry menu).
class Tsyuuseiw : public QWidget
{
    Q_OBJECT
public:
    explicit Tsyuuseiw(AppContext &context, QWidget *parent = nullptr);
    ~Tsyuuseiw() override;

    void windowstart();
    void syuuseikanri();

    const ReviewTable &reviewTable() const { return m_table; }
    int orderMode() const { return m_orderMode; }

    // Handlers.
    void RB1Click();
    void BitBtn1Click();
    void BitBtn7Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn8Click();
    void sortClick(int button);
    void SG1DblClick(int col, int row);

    // Controls, by their names.
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    std::array<QRadioButton *, EvalSlotCount> RB{};
    QCheckBox *CBall = nullptr;
    Grid *SG1 = nullptr;
    Grid *SG3 = nullptr;
    QWidget *sortBar = nullptr;
    std::vector<QPushButton *> sortButtons; // BBs0, BBs1, BBs11.. in table order
    QPushButton *BitBtn1 = nullptr;         // "メインメニューに戻る"
    QPushButton *BitBtn7 = nullptr;         // "選択画面に戻る"
    QPushButton *BitBtn2 = nullptr;         // "エクスポート"
    QPushButton *BitBtn3 = nullptr;         // "音声で確認"
    QPushButton *BitBtn4 = nullptr;         // "一覧印刷へ"
    QPushButton *BitBtn8 = nullptr;         // "学習記録印刷"

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void reviewload();
    void slotwriteback();
    void slotlockcheck();
    void slotfill();
    void hyoukasave();
    // The prints, with what their options windows chose.
    void listprint(const GradeListChoice &choice);
    // False (with its message) when the grid's order cannot print by class.
    bool canPrintClassRecords();
    // The class records of a period or the record of an elective; false when
    // refused before printing.
    bool recordprint(const RecordChoice &choice);
    void printclassrecords(const RecordChoice &choice);
    void printelectiverecord(const RecordChoice &choice);

    QGroupBox *GroupBox2 = nullptr; // export and print buttons
    QLabel *LabelDbl = nullptr;     // "右側氏名ダブルクリックで他の評価を表示"
    QLabel *LabelCode = nullptr;    // "「Ａ」は１１、「Ｂ」は２２、「Ｃ」は３３と入力"

    void buildControls();
    void buildSortBar();
    bool SG1SelectCell(int col, int row);
    bool SG1KeyDown(QKeyEvent *event);
    void SG1SetEditText(int col, int row);
    void setGridRows(const std::vector<GridRow> &rows);
    void showCounts(int col);
    void leaveScreen();
    void later(const QString &message);
    int checkedSlot() const;
    bool confirmOrder();
    // The data rows of SG1 (grid row r at index r − 1).
    std::vector<GridRow> gridRows() const;
    // The period or elective name of slot 1..16, as RB1..RB16 show it.
    QString slotCaption(int slot) const;
    void selectPrinter(int index);
    RecordHeading recordHeading(const RecordChoice &choice) const;
    // The paper prompt, the write-back and the printer set-up of a learning
    // record; false when the teacher answered No.
    bool beginRecordPrint(const RecordChoice &choice);

    AppContext &m_context;
    ReviewSetup m_setup;
    ReviewTable m_table;
    bool m_loaded = false;
    bool m_locked = false;
    bool m_adjusting = false;
    int m_currentSlot = 0;
    int m_slotShown = 0;
    int m_orderMode = 1;
};

} // namespace tvr
