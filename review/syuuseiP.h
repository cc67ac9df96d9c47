#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;

// What the review screen shows when it opens the learning-record window: its
// grade, the classes in the teacher's charge, the slot shown (1..4 a period,
// 5.. an elective) and that slot's caption.
struct RecordSlot
{
    int grade = 1;
    std::array<bool, 9> classes{};
    int slot = 1;
    QString caption;

    bool period() const { return slot >= 1 && slot <= 4; }
};

// What the learning-record window returns: the heading texts, the mark
// printed (false the first, true the second), the classes and period columns
// ticked, the printer's index in the list and the paper.
struct RecordChoice
{
    QString title;
    QString year;
    QString teacher;
    QString course;
    bool markB = false;
    std::array<bool, 9> classes{};
    std::array<bool, 4> periods{};
    int printer = 0;
    bool a4 = true;
};

// "学習記録の印刷": the options of the learning record of the review screen's
// shown slot: title, school year, teacher, the mark, the classes and period
// columns (a period shown) or the course name (an elective shown), printer
// and paper. Its print button hands the choice to the review screen, which
// prints.
class TsyuuseiPw : public QWidget
{
    Q_OBJECT
public:
    // Prints the choice; false when the review screen refused it before
    // printing (with its message): the window stays open.
    using Print = std::function<bool(const RecordChoice &)>;

    explicit TsyuuseiPw(AppContext &context, QWidget *parent = nullptr);

    // Called by the review screen at the opening: presets the controls for
    // the slot shown and keeps the print that the print button runs.
    void start(const RecordSlot &shown, Print print);
    RecordChoice choice() const;

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Controls, by their names (tests find them by objectName).
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLabel *Label11 = nullptr;
    QRadioButton *RBhyo1 = nullptr;
    QRadioButton *RBhyo2 = nullptr;
    std::array<QCheckBox *, 9> CBC{};
    std::array<QCheckBox *, 4> CheckBox{};
    QComboBox *ComboBox1 = nullptr;
    QRadioButton *RBA4 = nullptr;
    QRadioButton *RBB4 = nullptr;

    AppContext &m_context;
    RecordSlot m_shown;
    Print m_print;
};

} // namespace tvr
