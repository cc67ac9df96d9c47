#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tvr {

struct AppContext;
class Grid;
class Tsyuuseiw;

// "評定確認": one student's evaluations of the four periods side by side,
// opened from the review grid's right-hand name column. The shown period
// comes from the grid as it stands, the others from the review table. Made at
// program start and only hidden when closed; it changes nothing.
class Tsyuuseikw : public QWidget
{
    Q_OBJECT
public:
    explicit Tsyuuseikw(AppContext &context, QWidget *parent = nullptr);

    // Called by the review screen at each opening: the period its grid shows
    // (1..4), the grid row of the student (1 = first data row) and the first
    // shown girl number.
    void start(Tsyuuseiw *source, int shownPeriod, int gridRow, int firstGirlNumber);
    void fill();

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    int gridRow() const { return m_gridRow; }

    Grid *SGk = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    AppContext &m_context;
    QPointer<Tsyuuseiw> m_source;
    int m_shownPeriod = 1;
    int m_gridRow = 1;
    int m_firstGirlNumber = 31;
};

} // namespace tvr
