#pragma once

#include "homeroom/lib/classgradelist.h"

#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;
class Settings;

// "成績一覧表の印刷": the homeroom teacher chooses what the class grade list
// holds (one period's marks and the attendance of chosen months, or one mark
// of chosen electives), its order, paper and printer, and prints it or
// exports it as CSV. Opened by the homeroom menu and by the attendance
// screen; "担任メニューに戻る" returns to the homeroom menu.
class Tclasshw : public QWidget
{
    Q_OBJECT
public:
    explicit Tclasshw(AppContext &context, QWidget *parent = nullptr);
    ~Tclasshw() override;

    // Entry operation: the set-up after the window is shown.
    void classhstart();

    // Handlers.
    void FormShow();
    void RadioButton1Click();
    void CheckBox1Click();
    void CB1Click();
    void CLB1Click();
    void CBS1Click();
    void BitBtn2Click(); // 印刷実行
    void BitBtn3Click(); // エクスポート
    void BitBtn4Click(); // 担任メニューに戻る

    // Operations.
    void modeshow();
    void tickcount();
    void classhmake(bool exportCsv);

    // The last table made, in print order, and the elective titles.
    const classgrade::Rows &orderedTable() const { return m_ordered; }
    const classgrade::Titles &titles() const { return m_table.titles; }

    QLabel *Label1 = nullptr; // homeroom grade
    QLabel *Label3 = nullptr; // homeroom class
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    std::array<QGroupBox *, 4> GP{};
    // RB[period − 1][0] is mark A of the period (RB11), [1] mark B (RB12).
    std::array<std::array<QRadioButton *, 2>, 4> RB{};
    QGroupBox *GroupBox6 = nullptr;
    std::array<QCheckBox *, MonthCount> CB{};
    QLineEdit *SEN = nullptr;
    QRadioButton *RadioButton3 = nullptr; // その他も印刷
    QRadioButton *RadioButton4 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    std::array<QListWidget *, SubjectCount> CLB{};
    std::array<QCheckBox *, 6> CBS{};
    QRadioButton *RBsA = nullptr;
    QRadioButton *RBsB = nullptr;
    QLabel *Label6 = nullptr;
    QRadioButton *RBM = nullptr;
    QRadioButton *RBK = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QRadioButton *RBA4 = nullptr;
    QRadioButton *RBB4 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QPushButton *BitBtn4 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void setCaptions(const Settings &settings, int grade);
    int tickedCount() const;
    bool tooManyElectives();
    classgrade::Options chosenOptions() const;
    // The checked period-and-mark button: (period 1..4, mark B).
    std::pair<int, bool> chosenMark() const;
    void print();
    void writeCsv();

    AppContext &m_context;
    bool m_adjusting = false;
    int m_grade = 0;
    int m_class = 0;
    classgrade::GradeFiles m_files;
    std::array<int, MonthCount> m_schoolDays{};
    int m_woman = 31;
    QList<QString> m_categories; // categorylist
    QButtonGroup *m_marks = nullptr;
    classgrade::Table m_table;
    classgrade::Rows m_ordered{};
};

} // namespace tvr
