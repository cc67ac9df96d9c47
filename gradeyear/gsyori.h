#pragma once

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

    // The grade (1..3) and test (1..15) whose buttons are checked now, 0 for none.
    int checkedGrade() const;
    int checkedTest() const;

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

    // The printouts, run by the printer chooser with printindex and printcopies.
    void kekka();
    void bunpu();

    QProgressBar *SGauge1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QList<QRadioButton *> RB;              // RB1 .. RB15 at 0 .. 14
    std::array<QCheckBox *, 9> subjects{}; // CheckBox10 .. CheckBox18
    QCheckBox *CheckBox23, *CheckBox22, *CheckBox1;
    QRadioButton *RBk1, *RBk2;

    // The chosen grade (0 none) and test (0 none); the chooser's last choice.
    int gradeNo = 0;
    int testNo = 0;
    QString resultFileName;
    QString testName;
    int womanFirst = 31;
    qint16 printcopies = 1;
    qint16 printindex = 0;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setResultButtons(bool enabled);
    // The result buttons enabled exactly when the chosen test's result file
    // holds all its records.
    void resultButtonsFollowFile();
    void setDefaultSubjects();
    void setGauge(int step);
    void openReport(ScreenId name);
    void preparePrinter();

    AppContext &m_context;
};

} // namespace tvr
