#pragma once

#include "reports/testreportwindow.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;
class PrintDevice;
class TKekkaRec;
class TMeiboRec;

namespace resultsheet {
struct Options;
}

// "個人成績票印刷": the individual result sheets of the test chosen on the
// grade-year screen, seven a page or one a page for the ticked classes, or
// one page for a student of the list. A sub-window of the grade-year screen
// ("個票印刷メニュー"), which hands it its grade and test through
// `windowstart`; reads the result file and the roster, writes nothing.
class Tgkohyouw : public TestReportWindow
{
    Q_OBJECT
public:
    explicit Tgkohyouw(AppContext &context, QWidget *parent = nullptr);

    void windowstart(const GradeTestChoice &chosen) override;
    void FormShow();
    void BitBtn1Click();       // 印刷実行
    void BitBtn2Click();       // 学年成績処理に戻る
    void RadioButton1Click();  // 特定の生徒の個票
    void RadioButton2Click();  // クラス単位で印刷
    void RadioButton12Click(); // １人ずつ
    void RadioButton13Click(); // ７人(個票のみ)
    void CheckBox12Click();    // 度数分布を印刷

    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4, *GroupBox5, *GroupBox6;
    QGroupBox *GroupBox7, *GroupBox8, *GroupBox9, *GroupBox10, *GroupBox11;
    QWidget *Panel1;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4, *RadioButton12, *RadioButton13;
    QRadioButton *RBleft, *RBcenter, *RBright, *RBh1, *RBh2, *RBk1, *RBk2, *RBG1, *RBGS, *RBGH;
    QCheckBox *CheckBox10, *CheckBox11, *CheckBox12, *CheckBox13;
    QCheckBox *CheckBox19, *CheckBox20, *CheckBox21, *CheckBox24, *CheckBox25, *CheckBox26;
    QComboBox *CBn, *ComboBox1;
    QPushButton *BitBtn1, *BitBtn2;

private:
    resultsheet::Options sheetOptions() const;
    // The student list's entry changed by a pick (not by the box's own match of typed text).
    void listPicked();
    // The slot of the student list's text, or -1 after a message.
    int chosenSlot(const std::vector<TMeiboRec> &roster);
    void nanaprint(PrintDevice &device, const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results);
    void hitoriprint(PrintDevice &device, const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results);
    void printStudent(PrintDevice &device, int slot, const std::vector<TMeiboRec> &roster,
                      const std::vector<TKekkaRec> &results);
    bool classTicked(int cls) const;

    std::vector<int> m_listSlots;  // the slot of each entry of CBn
    bool m_typed = false;          // CBn's text was typed since the last pick
    bool m_boxMatchesText = false; // CBn's edit is reporting the end of typing
};

} // namespace tvr
