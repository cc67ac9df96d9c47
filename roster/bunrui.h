#pragma once

#include "roster/lib/classchange.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;

// "分類データ入力": the homeroom teacher of a grade-1 or grade-2 class ticks,
// for each enrolled student, the class-change categories that apply; the 25
// boys or the 25 girls at a time. Opened by the homeroom menu ("クラス替データ
// 入力"), entry `windowstarta`; left only by "担任メニューに戻る". The ticks are
// written when the shown half changes and on return; in client mode into the
// data folder's roster and then into the local copy.
class Tbunruiw : public QWidget
{
    Q_OBJECT
public:
    explicit Tbunruiw(AppContext &context, QWidget *parent = nullptr);

    void windowstarta();
    void windowstart();
    void showrecord();
    void saverecord();

    void RadioButton10Click(); // 男子
    void RadioButton11Click(); // 女子
    void BitBtn3Click();       // 担任メニューに戻る

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QStringList writePaths() const;
    // Saves the half shown so far, then shows the other: its slots from
    // sexOffset on, numbered from firstNumber. A failed save checks
    // shownSoFar again and shows nothing new.
    void switchHalf(int sexOffset, int firstNumber, QRadioButton *shownSoFar);
    QCheckBox *box(int row, int category) const { return CheckBox[size_t(row - 1 + 25 * (category - 1))]; }

    AppContext &m_context;
    int m_grade = 0;
    int m_class = 0;
    int m_classBase = 0;
    int m_sexOffset = 0;
    int m_woman = 31;
    bool m_ready = false;
    bool m_loadFailed = false;
    QString m_categoryPath;
    QString m_rosterPath;

    QLabel *Label57 = nullptr;
    QLabel *Label58 = nullptr;
    QRadioButton *RadioButton10 = nullptr;
    QRadioButton *RadioButton11 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    std::array<QLabel *, 25> numberLabels{}; // Label1..Label25
    std::array<QLabel *, 25> nameLabels{};   // Label26..Label50
    std::array<QLabel *, 6> headingLabels{}; // Label51..Label56
    std::array<QCheckBox *, 150> CheckBox{}; // CheckBox1..CheckBox150
};

} // namespace tvr
