#pragma once

#include "grading/lib/distribution.h"

#include <QWidget>

#include <array>

class QLabel;
class QPainter;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;
class Grid;

// "評定のチェック": the administrator's check of one mark of one evaluation
// period across the nine subjects of the working grade, beside the counts
// the ten-step ratios expect; its export and the period's evaluation lock.
// Entry: `windowstart` (main menu "評定チェック"). Left only by "メインメニューに戻る".
class Tkanrichw : public QWidget
{
    Q_OBJECT
public:
    explicit Tkanrichw(AppContext &context, QWidget *parent = nullptr);

    void windowstart();

    // Handlers. RadioButton1..4: mark A of periods 1..4; 5..8: mark B.
    void RadioButtonClick(int radio);
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    std::array<QRadioButton *, 8> RadioButton{};
    Grid *SG = nullptr;
    QProgressBar *SGauge1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QLabel *Label1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void SGDrawCell(QPainter &painter, const QRect &rect, int col, int row);
    void paintLock(int period, bool locked);
    CheckedMark checkedMark() const;
    int checkedRadio() const;

    AppContext &m_context;
    int m_grade = 0;
};

} // namespace tvr
