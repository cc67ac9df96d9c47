#pragma once

#include "core/lib/records.h"
#include "review/lib/reviewgrid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The grade list (評定一覧): the printable items and the teacher's choice of
// them, the lines of a page built from the review grid and the subject file,
// the division of the grid into pages, and the page drawn on the canvas.
namespace tvr {

class Printing;

constexpr int ListItemCount = 226;

// The heading code of item k (0..225): "HA", "HA計", .., "T1計", .., "KA", "T3A", "N20E".
QString listItemCode(int k);

// The ticks of the options window's 86 item boxes.
struct ListItemBoxes
{
    std::array<bool, 2> mark{};           // 評定Ａ, 評定Ｂ
    std::array<bool, 2> markTotal{};      // 合計点 beside them
    std::array<bool, 2> markTestPart{};   // テスト点 beside them
    std::array<bool, 5> viewpoint{};      // 観点Ａ..Ｅ
    std::array<bool, 5> viewpointTotal{}; // 合計点 beside them
    std::array<bool, TestCount> testTotal{};
    std::array<bool, TestCount> testSub{}; // the "観点" box of a test
    std::array<bool, DailyItemCount> dailyTotal{};
    std::array<bool, DailyItemCount> dailySub{};
};

// itemPlan: the printed column (1..N) of each item, 0 when not printed,
// numbered in item order. A test's or daily item's sub-score of viewpoint v
// counts only while the viewpoint or its total is ticked.
struct ItemPlan
{
    std::array<int, ListItemCount> column{};
    int count = 0; // N
};
ItemPlan makeItemPlan(const ListItemBoxes &boxes);

// Items that fit across the paper: Trunc(1400 / columnSpacing) on A4,
// Trunc(2100 / columnSpacing) on B4 (column spacing in 1/10 mm, 50..100).
int printableItems(bool a4, int columnSpacing);
// The red warning of the options window: empty when printing is allowed.
QString itemPlanWarning(int chosen, int printable);

// One page: lines 1..50 of 5 + N texts each (class, number, mixed number,
// name, sex, then the items by printed column).
struct ListPage
{
    std::array<QStringList, 51> lines; // line 0 unused
};

// Builds line `position`'s cells for the grid row into the page: columns
// 0..3 from the grid, "男"/"女" by the shown number, then every planned item
// that has a value (grid cells as shown; raw scores from `record`, the
// student's subject record). Cells of items without a value stay as they are.
void buildListLine(ListPage &page, int position, const GridRow &row, const TKyoukaRec &record, const ItemPlan &plan);

// Which grid rows (0-based) go on which line of which page. A period in
// attendance-number order (orderMode 1) or mixed-number order (2) makes a page
// per class 1..9 that has rows: boys on their number, girls from line 26 on
// (first girl number `woman`), or every student on the mixed number; any other
// case makes pages of 50 rows in grid order, with no empty last page. Rows
// whose line would lie outside 1..50 are not placed but listed in `leftOut`.
struct ListLayout
{
    std::vector<std::vector<std::pair<int, int>>> pages; // (grid row index, line)
    std::vector<int> leftOut;                            // grid row indexes
};
ListLayout listLayout(const std::vector<GridRow> &rows, bool period, int orderMode, int woman);

// Page geometry in 1/360 inch for 行間 and 列間 in 1/10 mm.
struct ListGeometry
{
    int rowPitch = 71;     // Round(行間 × 300 / 211)
    int columnPitch = 114; // Round(列間 × 300 / 211)
    int items = 0;         // N

    static ListGeometry of(int rowSpacing, int columnSpacing, int items);
    int y(int r) const { return 250 + r * rowPitch; }
    int itemLeft(int c) const { return 730 + (c - 1) * columnPitch; }
    int right() const { return 730 + items * columnPitch; }
};

// Draws one page: frame and rules, the title (CP932), the headings and item
// codes by printed column, then the 50 lines.
void drawListPage(Printing &printing, const ListGeometry &geometry, const QByteArray &title, const ItemPlan &plan,
                  const ListPage &page);

} // namespace tvr
