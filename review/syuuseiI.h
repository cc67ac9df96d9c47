#pragma once

#include "review/lib/gradelist.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tvr {

struct AppContext;

// What the grade-list options window returns: the numbered items, the paper,
// 行間 and 列間 (1/10 mm) and the printer's index in the list.
struct GradeListChoice
{
    ItemPlan plan;
    bool a4 = true;
    int rowSpacing = 50;
    int columnSpacing = 80;
    int printer = 0;
};

// "評定一覧の印刷": the options of the grade-list print of the slot the review
// screen shows: which of the 226 items become columns, printer, 行間, 列間 and
// paper. It numbers the chosen items (itemPlan), shows how many are chosen and
// how many fit; its print button hands the choice to the review screen, which
// prints.
class TsyuuseiIw : public QWidget
{
    Q_OBJECT
public:
    using Print = std::function<void(const GradeListChoice &)>;

    explicit TsyuuseiIw(AppContext &context, QWidget *parent = nullptr);

    // Called by the review screen at the opening: the teacher whose daily
    // items are offered, and the print that the print button runs before the
    // window leaves (errors included).
    void start(int teacherNo, Print print);
    void itemplanmake();

    const ItemPlan &itemPlan() const { return m_plan; }
    bool a4() const;
    ListItemBoxes boxes() const;
    GradeListChoice choice() const;

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Controls, by their names (tests find them by objectName).
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label15 = nullptr;
    QLabel *Lh = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    std::array<QCheckBox *, 7> CBH{};       // CBH1..CBH7
    std::array<QCheckBox *, 2> CBHtotal{};  // CBH11, CBH21
    std::array<QCheckBox *, 2> CBHtest{};   // CBH12, CBH22
    std::array<QCheckBox *, 5> CBHvtotal{}; // CBH31, CBH41, .., CBH71
    std::array<QLabel *, TestCount> Lt{};
    std::array<QCheckBox *, TestCount> CBT{};
    std::array<QCheckBox *, TestCount> CBTk{};
    std::array<QLabel *, DailyItemCount> Ln{};
    std::array<QCheckBox *, DailyItemCount> CBN{};
    std::array<QCheckBox *, DailyItemCount> CBNk{};
    QComboBox *ComboBox1 = nullptr;
    QSpinBox *SEh = nullptr;
    QSpinBox *SEc = nullptr;
    QRadioButton *RBA4 = nullptr;
    QRadioButton *RBB4 = nullptr;

    void FormShow();

    AppContext &m_context;
    int m_teacherNo = 0;
    Print m_print;
    ItemPlan m_plan;
};

} // namespace tvr
