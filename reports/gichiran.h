#pragma once

#include "reports/testreportwindow.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tvr {

struct AppContext;
class TKekkaRec;
class TMeiboRec;

// "一覧表印刷": the class result lists of the test chosen on the grade-year
// screen, one landscape page a checked class. A sub-window of the grade-year
// screen ("一覧表印刷メニュー"), which hands it its grade and test through
// `windowstart`; reads the result file and the roster, writes nothing.
class Tgichiranw : public TestReportWindow
{
    Q_OBJECT
public:
    explicit Tgichiranw(AppContext &context, QWidget *parent = nullptr);

    void windowstart(const GradeTestChoice &chosen) override;
    void FormShow();
    void RadioButton3Click(); // 出席番号順 (RadioButton1Click does the same)
    void RadioButton4Click(); // 成績順
    void BitBtn1Click();      // 印刷実行
    void BitBtn2Click();      // 学年成績処理に戻る

    QRadioButton *RadioButton3, *RadioButton1, *RadioButton4, *RadioButton5, *RadioButton6;
    QRadioButton *RadioButton2, *RadioButton7, *RBh1, *RBh2, *RBA4, *RBB4;
    QCheckBox *CheckBox19, *CheckBox20, *CheckBox21;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox4, *GroupBox7;
    QWidget *Panel1;
    QSpinBox *SpinEdit1;
    QComboBox *ComboBox1;
    QPushButton *BitBtn1, *BitBtn2;
    QProgressBar *SGauge1;

private:
    void printClassLists(const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results);
    void printRanking(const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results);
};

} // namespace tvr
