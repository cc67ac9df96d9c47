#pragma once

#include "review/lib/reviewgrid.h"

#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace tvr {

struct AppContext;
class Grid;

// One row of the review grid as the per-student view shows it: "2組15番",
// the name, and the four periods' evaluations (none for a row that names no
// student).
struct StudentPeriods
{
    QString label;
    QString name;
    std::optional<PeriodCells> cells;
};

// "評定確認": one student's evaluations of the four periods side by side,
// opened from the review grid's right-hand name column. The shown period
// comes from the grid as it stands, the others from the review table; the
// review screen hands them over at each opening. Made at
// program start and only hidden when closed; it changes nothing.
class Tsyuuseikw : public QWidget
{
    Q_OBJECT
public:
    explicit Tsyuuseikw(AppContext &context, QWidget *parent = nullptr);

    // Called by the review screen at each opening: the captions of the four
    // periods, its grid's rows in the grid's order and the grid row of the
    // student (1 = first data row).
    void start(const std::array<QString, 4> &periodCaptions, std::vector<StudentPeriods> rows, int gridRow);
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
    std::array<QString, 4> m_periodCaptions;
    std::vector<StudentPeriods> m_rows;
    int m_gridRow = 1;
};

} // namespace tvr
