#pragma once

#include <QPointer>
#include <QWidget>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tvr {

struct AppContext;
class Tsyuuseiw;

// "データ確認": reads the review grid aloud, one student a press, in the
// grid's order: the family-name reading and the ticked evaluations. It
// changes nothing. Created at the first use and only hidden when closed, so
// the ticks stay for the next opening; the reading starts again at the first
// row at every opening.
class Ttvspeechhw : public QWidget
{
    Q_OBJECT
public:
    explicit Ttvspeechhw(AppContext &context, QWidget *parent = nullptr);

    // Called by the review screen each time it opens the window.
    void start(Tsyuuseiw *review, int firstGirlNumber);

    void BitBtn1Click();
    void BitBtn3Click();
    void CheckBox1Click();

    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    std::array<QCheckBox *, 7> CheckBox{}; // 評Ａ, 評B, A..E

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    AppContext &m_context;
    QPointer<Tsyuuseiw> m_review;
    int m_firstGirlNumber = 31;
    int m_read = 0;
};

} // namespace tvr
