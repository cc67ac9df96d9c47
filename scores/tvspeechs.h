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
class Tinputwindow;

// "データ確認": reads the shown rows of the score-entry grid aloud, one student
// a press: the family-name reading, the ticked sub-scores and the total. It
// changes nothing. Created at the first use and only hidden when closed, so
// the ticks stay for the next opening.
class Ttvspeechsw : public QWidget
{
    Q_OBJECT
public:
    explicit Ttvspeechsw(AppContext &context, QWidget *parent = nullptr);

    // Called by the entry screen each time it opens the window.
    void start(Tinputwindow *source, int woman);

    void BitBtn1Click();
    void BitBtn3Click();
    void CheckBox1Click();

    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    std::array<QCheckBox *, 6> CheckBox{}; // CheckBox1..6 = A..F

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_context;
    QPointer<Tinputwindow> m_source;
    int m_woman = 31;
    int m_row = 0;
};

} // namespace tvr
