#pragma once

#include "core/lib/slots.h"
#include "gradeyear/lib/testreport.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;
class ScreenId;
struct PrintChoice;

// "学年の成績処理": the administrator or a grade administrator chooses a grade
// and test, processes it for the whole grade into its result file, prints
// and exports the results and opens the report screens. Opened by the main
// menu ("学年成績処理"), entry `windowstart`.
class Tgsyoriw : public QWidget
{
    Q_OBJECT
public:
    explicit Tgsyoriw(AppContext &context, QWidget *parent = nullptr);

    void windowstart();

    void RadioButtonClick(int grade); // RadioButton1Click .. RadioButton3Click
    void RBClick(int test);           // RB1Click .. RB15Click
    void optionread();
    void BitBtn1Click(); // 処理実行
    void BitBtn2Click(); // 一覧表印刷メニュー
    void BitBtn3Click(); // 個票印刷メニュー
    void BitBtn7Click(); // 試験結果印刷
    void BitBtn6Click(); // 度数分布印刷
    void BitBtn8Click(); // 結果エクスポート
    void BitBtn5Click(); // データエクスポート
    void BitBtn4Click(); // メインメニューに戻る

    QProgressBar *SGauge1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8;
    std::array<QCheckBox *, 9> subjects{}; // CheckBox10 .. CheckBox18
    QCheckBox *CheckBox23, *CheckBox1;
    QRadioButton *RBk2;

    QString resultFileName; // the chosen test's result file

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The grade and test whose buttons are checked now.
    GradeTestChoice choice() const;
    // The printouts, run by the printer chooser with the printer and copies chosen.
    void kekka(const PrintChoice &choice);
    void bunpu(const PrintChoice &choice);
    void setResultButtons(bool enabled);
    // The result buttons enabled exactly when the chosen test's result file
    // holds all its records.
    void resultButtonsFollowFile();
    void setDefaultSubjects();
    void setGauge(int step);
    void openReport(ScreenId name);
    void preparePrinter(const PrintChoice &choice);

    QCheckBox *CheckBox22;
    QRadioButton *RBk1;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    // The chosen grade (0 none) and test (0 none); the chooser's last choice.
    int gradeNo = 0;
    int testNo = 0;
    QString testName;
    int womanFirst = 31;
    QList<QRadioButton *> RB;                   // RB1 .. RB15 at 0 .. 14
    std::array<QString, TestCount> m_testNames; // what RB1 .. RB15 show
    AppContext &m_context;
};

} // namespace tvr
