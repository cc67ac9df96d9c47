#pragma once

#include "attendance/lib/statistics.h"

#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tvr {

struct AppContext;
class Grid;

// "出欠統計": searches the attendance summaries of the ticked classes over the
// ticked months for long absence, perfect attendance or frequent lateness;
// sorts, prints and exports the students found.
class Tsyukketuw : public QWidget
{
    Q_OBJECT
public:
    explicit Tsyukketuw(AppContext &context, QWidget *parent = nullptr);
    ~Tsyukketuw() override;

    // Handlers.
    void FormShow();
    void CBaClick(int grade);
    // The search; false when it was refused or failed (the grid then holds one empty row).
    bool BBkensakuClick();
    void BBsClick(int category, bool descending);
    void BBinsatuClick();
    void BBcsvClick();
    void SEhChange();
    void SEcChange();
    void BBcloseClick();

    int rowunits() const { return m_rowUnits; }
    int pagerows() const { return m_pageRows; }

    std::array<QCheckBox *, GradeCount * ClassesInUse> CheckBox{};
    std::array<QCheckBox *, GradeCount> CBa{};
    std::array<QCheckBox *, MonthCount> CB{};
    QRadioButton *RBk = nullptr;
    QRadioButton *RBk2 = nullptr;
    QRadioButton *RBc = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QPushButton *BBkensaku = nullptr;
    QPushButton *BBs0 = nullptr;
    std::array<QPushButton *, StatisticsCategories> BBsUp{};   // BBs1 .. BBs7
    std::array<QPushButton *, StatisticsCategories> BBsDown{}; // BBs12 .. BBs72
    Grid *StringGrid = nullptr;
    QPushButton *BBcsv = nullptr;
    QPushButton *BBinsatu = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QSpinBox *SEh = nullptr;
    QSpinBox *SEc = nullptr;
    QPushButton *BBclose = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void clearGrid();
    void fillGrid();
    StatisticsCondition checkedCondition() const;

    AppContext &m_context;
    std::vector<StatisticsRow> m_rows;
    StatisticsCondition m_searched = StatisticsCondition::Absence; // condition of the rows shown
    int m_rowUnits = 18;
    int m_pageRows = 50;
};

} // namespace tvr
