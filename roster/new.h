#pragma once

#include <QWidget>

class QKeyEvent;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;
class Grid;

// "名簿管理": the rosters of every grade the user may manage in one grid, one
// row a student slot: names, readings, mixed numbers, enrolment, subject
// columns and elective groups. Opened by the main menu ("名簿管理"), entry
// `start`; "保存してメインメニューに戻る" checks every row, writes the grid's
// fields back into each shown grade's roster and leaves. Program folder.
class Tnewrec : public QWidget
{
    Q_OBJECT
public:
    explicit Tnewrec(AppContext &context, QWidget *parent = nullptr);

    void start();

    void BitBtn2Click(); // 保存してメインメニューに戻る
    void RB1Click();     // either view radio
    void SG1MouseUp(int col, int row);
    void SG1DblClick();
    bool SG1SelectCell(int col, int row); // may the cell be typed in
    bool SG1KeyDown(QKeyEvent *event);    // true when the key was handled

    int woman() const { return m_woman; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void FormCreate();
    void leave();
    // First and last column of the arrow-key range of the current view.
    int rangeFirst() const;
    int rangeLast() const;
    // Width of the elective columns in their view: every heading fits.
    int electiveWidth() const;

    AppContext &m_context;
    int m_woman = 31;
    bool m_loadFailed = false;
    int m_mouseCol = -1;
    int m_mouseRow = -1;

    QRadioButton *RB1 = nullptr;
    QRadioButton *RB2 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    Grid *SG1 = nullptr;
};

} // namespace tvr
