#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace tvr {

struct AppContext;

// What the printer chooser returns: the printer's index in the list (−1 for a
// typed name that is no printer of the list, which the printer layer takes as
// its first printer) and the number of copies.
struct PrintChoice
{
    qint16 printer = 0;
    qint16 copies = 1;
};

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
    using Print = std::function<void(const PrintChoice &)>;

    explicit Tpsetteiw(AppContext &context, QWidget *parent = nullptr);

    // Called by the opener: shows the print and cancel buttons of one
    // printout. Its print button hands the choice to `print`, the opener's
    // printout, and leaves; a printout that stops with an error leaves the
    // window open.
    void start(Printout printout, Print print);
    PrintChoice choice() const;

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
    void setPrintout(Printout printout);
    void print();
    void leave();

    AppContext &m_context;
    Print m_print;
};

} // namespace tvr
