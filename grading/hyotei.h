#pragma once

#include "grading/lib/calcload.h"
#include "grading/lib/calculation.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <array>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tvr {

struct AppContext;
class Grid;

// "評定の自動計算": the four-page wizard that turns a slot's scores into
// viewpoint evaluations and grades. Page 1 chooses the slot, page 2 the
// targets and schemes, page 3 the weights, page 4 shows the results, lets the
// limits be tuned and saves. Opened by the main menu, entry `hyoteistart`.
class THyoteiw : public QWidget
{
    Q_OBJECT
public:
    explicit THyoteiw(AppContext &context, QWidget *parent = nullptr);
    ~THyoteiw() override;

    void hyoteistart();

    // Handlers.
    void BitBtn1Click();
    void BBP12Click();
    void BBP21Click();
    void BBP22Click();
    void BBP31Click();
    void BBP32Click();
    void BBP41Click();
    void BBP42Click();
    void RBA1Click();
    void schemeshow();
    void headcounta();
    void headcountb();
    // SEAAChange .. SEEAChange (targets 0..4), SE15Change (5), SE25Change (6).
    void limitChange(int target);
    void RBsexClick();
    // RBSort5Click .. RBSort11Click: grade column 5..11.
    void RBSortClick(int column);

    // The table the results grid shows.
    const CalcTable &table() const { return m_table; }
    bool calcdone() const { return m_calcdone; }

    // Controls, by their names.
    QLabel *Label52 = nullptr, *Label53 = nullptr, *Label54 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QWidget *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr, *Panel4 = nullptr;
    std::array<QRadioButton *, 4> RB{};              // RB1..RB4
    std::array<QRadioButton *, ElectiveCount> RBS{}; // RBS1..RBS12
    QCheckBox *CBE = nullptr;
    QPushButton *BBP12 = nullptr;
    std::array<QCheckBox *, ViewpointCount> CBK{}; // CBK1..CBK5
    QCheckBox *CBH1 = nullptr, *CBH2 = nullptr;
    std::array<QRadioButton *, 4> RBA{}, RBB{}; // RBA1..RBA4, RBB1..RBB4
    QGroupBox *GroupBox9 = nullptr, *GroupBox10 = nullptr;
    Grid *SGA10 = nullptr, *SGB10 = nullptr;
    QPushButton *BBP21 = nullptr, *BBP22 = nullptr;
    Grid *SGT = nullptr, *SGN = nullptr;
    QPushButton *BBP31 = nullptr, *BBP32 = nullptr;
    Grid *SG0 = nullptr;
    // Limits: per viewpoint SEAA/SEAB .. SEEA/SEEB; per mark SE15..SE12, SE25..SE22.
    std::array<std::array<QSpinBox *, 2>, ViewpointCount> SEV{};
    std::array<std::array<QSpinBox *, 4>, 2> SEM{};
    // Count labels: per viewpoint LAA/LAB/LAC ..; per mark L15..L11, L25..L21.
    std::array<std::array<QLabel *, 3>, ViewpointCount> LV{};
    std::array<std::array<QLabel *, 5>, 2> LM{};
    QRadioButton *RBsex = nullptr, *RBsexk = nullptr;
    std::array<QRadioButton *, TargetCount> RBSort{}; // RBSort5..RBSort11
    QPushButton *BBP41 = nullptr, *BBP42 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QWidget *buildPage1();
    QWidget *buildPage2();
    QWidget *buildPage3();
    QWidget *buildPage4();
    void FormShow();
    void showPage(int page);
    int chosenSlot() const;
    QCheckBox *targetBox(int target) const;
    Scheme chosenScheme(int mark) const;
    CalcChoice chosenTargets() const;
    CalcLimits chosenLimits() const;
    void restoreSettings();
    void headcount(int mark);
    // Arrows stay within columns firstCol..lastCol; only digits may be typed.
    bool cellKey(Grid *grid, QKeyEvent *event, int firstCol, int lastCol);
    void weightEdited(Grid *grid, int col, int row);
    void percentEdited(int mark, int col, int row);
    void refuseLater(const QString &text);
    void showCounts(int target, const GradeCounts &counts);
    void fillResults();
    void refreshTarget(int target);
    void leaveToMenu();

    AppContext &m_context;
    WizardSetup m_setup;
    bool m_setupFailed = false;
    bool m_calcdone = false;
    bool m_adjusting = false;
    int m_slot = 0;
    QList<QByteArray> m_settings; // the settings list of the chosen slot
    QString m_settingsPath;
    CalcTable m_table;
    std::array<QList<QString>, 2> m_percentShadow; // accepted percentage texts per mark
};

} // namespace tvr
