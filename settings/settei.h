#pragma once

#include "settings/lib/electives.h"
#include "settings/lib/settei.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace tvr {

class Dialogs;
class Grid;

// "設定": the settings program's one window. Its tabs edit the single
// settings of the own folder's Tavrino.ini; "閉じる" saves every tab and
// ends the program; "クライアントモードにする" switches the PC to client mode
// and ends it without saving the tabs.
class Tsetteiw : public QWidget
{
    Q_OBJECT
public:
    // ownFolder ends in "/"; printers is the list the main program offers.
    Tsetteiw(const QString &ownFolder, Dialogs &dialogs, const QStringList &printers, QWidget *parent = nullptr);

    // The program's start: with the access word of the own folder's settings
    // as the first argument (the program's name not counted) the window is
    // created, centred on the screen and shown; with anything else nothing
    // happens and nullptr is returned.
    static std::unique_ptr<Tsetteiw> start(const QString &ownFolder, const QStringList &arguments, Dialogs &dialogs,
                                           const QStringList &printers);

    void FormShow();
    void BitBtn1Click();
    void setteisave();
    void BBDirClick();
    // SEN101Change, SEN201Change, SEN301Change: grade 1..3.
    void SENChange(int grade);
    // A name cell of SG1..SG4 left after editing: a name that cannot be
    // stored is refused with a message and the cell shows its former text.
    void SGEditDone(Grid *grid, int col, int row);

    // True once the window has closed by "閉じる" or the switch.
    bool finished() const { return m_finished; }

    QTabWidget *PageControl1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QLabel *Lschool = nullptr, *Lkanri = nullptr;
    std::array<QSpinBox *, 3> SpinEditClass{}; // SpinEdit22..24
    QRadioButton *RB123 = nullptr, *RBabc = nullptr;
    std::array<QCheckBox *, 3> CheckBox{}; // CheckBox1..3
    QSpinBox *Edit52 = nullptr, *Edit51 = nullptr;
    std::array<QLineEdit *, 18> Ek{};       // Ek1..Ek18
    std::array<QLineEdit *, 15> EditTest{}; // Edit1..Edit8, Edit43..Edit49
    QPushButton *BBDir = nullptr;
    std::array<QRadioButton *, 15> RadioButtonTest{}; // RadioButton1..15
    QRadioButton *RadioButton17 = nullptr, *RadioButton18 = nullptr;
    std::array<std::array<QSpinBox *, 11>, 3> SEN{};
    std::array<std::array<QLabel *, 4>, 3> LTotal{}; // L<g>1..L<g>4
    std::array<QSpinBox *, 9> SpinEditWeight{};      // SpinEdit1..9
    std::array<QSpinBox *, 10> SpinEditTen{};        // SpinEdit25..34
    std::array<QSpinBox *, 5> SpinEditFive{};        // SpinEdit12..16
    std::array<QLineEdit *, 4> Ehyo{};
    std::array<QLineEdit *, 3> EA{}, EB{};
    QComboBox *ComboBox1 = nullptr;
    QSpinBox *SpinEdit10 = nullptr, *SpinEdit11 = nullptr, *SEx = nullptr, *SEy = nullptr;
    std::array<Grid *, 3> SG{}; // SG1..SG3: electives of grade 1..3
    Grid *SG4 = nullptr;        // viewpoints

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *schoolTab();
    QWidget *subjectTab();
    QWidget *testTab();
    QWidget *networkTab();
    QWidget *inputTab();
    QWidget *daysTab();
    QWidget *weightTab();
    QWidget *ratioTab();
    QWidget *nameTab();
    QWidget *printTab();
    QWidget *electiveTab(int grade);
    QWidget *viewpointTab();
    void gridHeadings();
    void showGrids(const ElectiveValues &values);
    SetteiValues shownValues() const;
    ElectiveValues shownGrids() const;
    void finish();

    QString m_ownFolder;
    Dialogs &m_dialogs;
    QStringList m_printers;
    SetteiValues m_loaded;
    ElectiveValues m_grids; // the grid names as last accepted
    bool m_finished = false;
};

} // namespace tvr
