#pragma once

#include <QList>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;
class Grid;

// "素点入力状況の確認": for one grade and one test, which classes have their
// raw scores entered in each subject ("OK" aqua, "NG" red). Opened by the
// main menu ("素点入力状況"), entry `windowstart`. Reads the roster and the
// subject files of the program folder; writes nothing.
class Tncheckw : public QWidget
{
    Q_OBJECT
public:
    explicit Tncheckw(AppContext &context, QWidget *parent = nullptr);

    void windowstart();

    void RBGClick(int grade); // RBG1Click .. RBG3Click
    void RBClick(int test);   // RB1Click .. RB15Click
    void BitBtn1Click();      // メインメニューに戻る
    void BitBtn2Click();      // データの消去

    QRadioButton *RBG1, *RBG2, *RBG3;
    QList<QRadioButton *> RB; // RB1 .. RB15 at 0 .. 14
    Grid *SG1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

private:
    void FormShow();
    void SG1DrawCell(QPainter &painter, const QRect &rect, int col, int row);
    void clearTable();
    void uncheckTests();

    AppContext &m_context;
    std::array<QLabel *, 9> m_classLabels{}; // "１組" .. "９組" over the columns
    std::array<int, 3> m_classCounts{3, 3, 3};
    std::array<int, 9> m_enrolled{};
    int m_grade = 0;
};

} // namespace tvr
