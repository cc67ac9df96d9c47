#pragma once

#include <QWidget>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace tvr {

struct AppContext;
class Tgsyoriw;

// The printers of this PC in a drop-down list, the main menu's default
// printer selected (none when its index is not in the list).
void fillPrinterList(QComboBox *box, const AppContext &context);

// "プリンタ設定": the printer and number of copies for the result printout or
// the frequency-distribution printout of the grade-year screen. A sub-window
// of that screen; a fresh window at every opening.
class Tpsetteiw : public QWidget
{
    Q_OBJECT
public:
    enum class Printout
    {
        Results,     // 試験結果印刷
        Distribution // 度数分布印刷
    };

    explicit Tpsetteiw(AppContext &context, QWidget *parent = nullptr);

    // Shows the print and cancel buttons of one printout.
    void setPrintout(Printout printout);

    void FormShow();
    void BitBtn2Click();  // 結果印刷実行
    void BitBtn3Click();  // 度数分布印刷実行
    void BitBtnc2Click(); // キャンセル
    void BitBtnc3Click(); // キャンセル

    QComboBox *ComboBox1;
    QSpinBox *SpinEdit1;
    QPushButton *BitBtnc2, *BitBtnc3, *BitBtn2, *BitBtn3;

    static constexpr int MaxCopies = 999;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Tgsyoriw *owner() const;
    void storeChoice();
    void leave();

    AppContext &m_context;
};

} // namespace tvr
