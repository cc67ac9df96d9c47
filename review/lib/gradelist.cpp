/*
 * Lays out and prints the grade list. listItemCode names each item, and makeItemPlan turns the
 * ticked option boxes into a printed column per item. printableItems and itemPlanWarning check the
 * column count against the paper. listLayout assigns grid rows to pages and lines, buildListLine
 * fills one line from a grid row and the subject record, and drawListPage renders a page.
 * buildListLine and drawListPage must be given the same ItemPlan, or the cells and their headings
 * fall out of step.
 */
#include "review/lib/gradelist.h"

#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "platform/codec.h"

namespace tvr {
namespace {

const QString gothic = QStringLiteral("ＭＳ ゴシック");
const QString mincho = QStringLiteral("ＭＳ 明朝");
constexpr int TitlePoints = 14;
constexpr int TitleFloorPoints = 6; // a longer title is cut rather than shrunk below this
const char letters[5] = {'A', 'B', 'C', 'D', 'E'};

// From item 41 on, the items come in five blocks of 37, one per viewpoint. For example, viewpoint
// 2 starts at 41 + 74 = 115.
int viewpointItem(int v) { return 41 + 37 * v; }

// Text that cannot be encoded prints as nothing instead of failing.
QByteArray bytesOf(const QString &text) { return sjis::tryEncode(text).value_or(QByteArray()); }

} // namespace

QString listItemCode(int k)
{
    // Items 0..5 are the two mark groups of three: code, total and test part.
    static const char *const fixed[6] = {"HA", "HA計", "HAT", "HB", "HB計", "HBT"};
    if (k < 6)
        return QString::fromUtf8(fixed[k]);
    // Items 6..20 are the test totals T1計..T15計 and items 21..40 are the daily totals N1計..N20計.
    // For example, k 21 gives N1計.
    if (k <= 20)
        return QStringLiteral("T%1計").arg(k - 5);
    if (k <= 40)
        return QStringLiteral("N%1計").arg(k - 20);
    // Inside a viewpoint block, i 0 is the code and 1 is its total. Values 2..16 are tests T1..T15
    // and 17..36 are daily items N1..N20. For example, k 43 gives v 0 and i 2, which is "T1A".
    const int v = (k - 41) / 37, i = (k - 41) % 37;
    const QChar letter = QLatin1Char(letters[v]);
    if (i == 0)
        return QStringLiteral("K") + letter;
    if (i == 1)
        return QStringLiteral("K") + letter + QStringLiteral("計");
    if (i <= 16)
        return QStringLiteral("T%1").arg(i - 1) + letter;
    return QStringLiteral("N%1").arg(i - 16) + letter;
}

ItemPlan makeItemPlan(const ListItemBoxes &b)
{
    std::array<bool, ListItemCount> ticked{};
    for (int m = 0; m < 2; ++m) {
        // Items 3m, 3m+1 and 3m+2 follow listItemCode: HA, HA計, HAT for m 0 and HB, HB計, HBT for m
        // 1.
        ticked[size_t(3 * m)] = b.mark[size_t(m)];
        ticked[size_t(3 * m + 1)] = b.markTotal[size_t(m)];
        ticked[size_t(3 * m + 2)] = b.markTestPart[size_t(m)];
    }
    for (int t = 1; t <= TestCount; ++t)
        ticked[size_t(5 + t)] = b.testTotal[size_t(t - 1)];
    for (int d = 1; d <= DailyItemCount; ++d)
        ticked[size_t(20 + d)] = b.dailyTotal[size_t(d - 1)];
    for (int v = 0; v < 5; ++v) {
        const int k = viewpointItem(v);
        ticked[size_t(k)] = b.viewpoint[size_t(v)];
        ticked[size_t(k + 1)] = b.viewpointTotal[size_t(v)];
        // A block's test and daily sub-scores stay out of the plan unless the viewpoint or its
        // total is ticked. This holds even when the sub boxes are ticked.
        if (!b.viewpoint[size_t(v)] && !b.viewpointTotal[size_t(v)])
            continue;
        for (int t = 1; t <= TestCount; ++t)
            ticked[size_t(k + 1 + t)] = b.testSub[size_t(t - 1)];
        for (int d = 1; d <= DailyItemCount; ++d)
            ticked[size_t(k + 16 + d)] = b.dailySub[size_t(d - 1)];
    }
    ItemPlan plan;
    for (int k = 0; k < ListItemCount; ++k)
        if (ticked[size_t(k)])
            plan.column[size_t(k)] = ++plan.count;
    return plan;
}

// A4 at a spacing of 100 fits 14 items and B4 fits 21. A spacing of 0 or less fits none.
int printableItems(bool a4, int columnSpacing) { return columnSpacing > 0 ? (a4 ? 1400 : 2100) / columnSpacing : 0; }

QString itemPlanWarning(int chosen, int printable)
{
    // The empty case is tested first, so choosing nothing gives that warning even when nothing
    // fits.
    if (chosen == 0)
        return QStringLiteral("少なくとも１つの項目を選んでください");
    if (chosen > printable)
        return QStringLiteral("選択している項目数が多すぎます");
    return QString();
}

void buildListLine(ListPage &page, int position, const GridRow &row, const TKyoukaRec &record, const ItemPlan &plan)
{
    QStringList &line = page.lines[size_t(position)];
    // The line is padded to 5 + N cells so every planned column has a slot. Cells already there
    // are kept.
    while (line.size() < 5 + plan.count)
        line << QString();
    for (int c = 0; c < 4; ++c)
        line[c] = row.value(c);
    // The sex comes from the shown number alone: 25 or less is 男, anything higher is 女.
    line[4] = row.value(GridCol::Number).toInt() <= 25 ? QStringLiteral("男") : QStringLiteral("女");

    // A stored "0" code prints blank.
    auto code = [&](int col) { return row.value(col) == QLatin1String("0") ? QString() : row.value(col); };
    // A score of NoScore prints blank instead of as a number.
    auto raw = [](qint16 v) { return v == NoScore ? QString() : QString::number(v); };
    // A daily total adds the Combined score of record column TestCount + d over x = 1..6.
    auto daily = [&](int d) {
        int sum = 0;
        for (int x = 1; x <= 6; ++x)
            sum += record.score(TestCount + d, TKyoukaRec::Combined, x);
        return QString::number(sum);
    };
    for (int k = 0; k < ListItemCount; ++k) {
        const int c = plan.column[size_t(k)];
        if (c == 0)
            continue;
        QString value;
        if (k == 0 || k == 3)
            value = code(k == 0 ? GridCol::MarkA : GridCol::MarkB);
        else if (k < 6)
            value = row.value(k == 1 ? 4 : k == 2 ? 5 : k == 4 ? 6 : 7);
        else if (k <= 20)
            value = raw(record.total(k - 5, TKyoukaRec::Combined));
        else if (k <= 40)
            value = daily(k - 20);
        else {
            const int v = (k - 41) / 37, i = (k - 41) % 37;
            if (i == 0)
                value = code(GridCol::FirstViewpoint + v);
            else if (i == 1)
                value = row.value(8 + v);
            else if (i <= 16)
                value = raw(record.score(i - 1, TKyoukaRec::Combined, v + 1));
            else
                value = QString::number(record.score(TestCount + i - 16, TKyoukaRec::Combined, v + 1));
        }
        // An empty value leaves the cell as it was, so a blank never overwrites an earlier value.
        if (!value.isEmpty())
            line[4 + c] = value;
    }
}

ListLayout listLayout(const std::vector<GridRow> &rows, bool period, int orderMode, int woman)
{
    ListLayout layout;
    const int n = int(rows.size());
    // Only a period in order 1 or 2 pins each student to a fixed line. Every other combination
    // falls through to plain grid order.
    if (period && (orderMode == 1 || orderMode == 2)) {
        for (int c = 1; c <= ClassesInUse; ++c) {
            std::vector<std::pair<int, int>> page;
            for (int r = 0; r < n; ++r) {
                const GridRow &row = rows[size_t(r)];
                if (gridClass(row) != c)
                    continue;
                const int number = row.value(GridCol::Number).toInt();
                const int line = orderMode == 2 ? row.value(GridCol::Mixed).toInt()
                                 : number <= 25 ? number
                                                : number - woman + 26;
                // Rows outside 1..50 are recorded in leftOut instead of being placed.
                if (line >= 1 && line <= 50)
                    page.emplace_back(r, line);
                else
                    layout.leftOut.push_back(r);
            }
            // A class with no placed rows gets no page.
            if (!page.empty())
                layout.pages.push_back(std::move(page));
        }
        return layout;
    }
    // For example, 120 rows give pages of 50, 50 and 20, with the line count starting at 1 on each
    // page. No rows give no pages.
    for (int first = 0; first < n; first += 50) {
        std::vector<std::pair<int, int>> page;
        for (int r = first; r < std::min(n, first + 50); ++r)
            page.emplace_back(r, r - first + 1);
        layout.pages.push_back(std::move(page));
    }
    return layout;
}

ListGeometry ListGeometry::of(int rowSpacing, int columnSpacing, int items)
{
    ListGeometry g;
    // Both pitches use the factor 300/211, rounded. For example, 50 gives 71 and 80 gives 114, the
    // header's defaults.
    g.rowPitch = int(std::nearbyint(rowSpacing * 300.0 / 211.0));
    g.columnPitch = int(std::nearbyint(columnSpacing * 300.0 / 211.0));
    g.items = items;
    return g;
}

void drawListPage(Printing &p, const ListGeometry &g, const QByteArray &title, const ItemPlan &plan,
                  const ListPage &page)
{
    Canvas &canvas = p.canvas();
    const int right = g.right(), top = g.y(0), bottom = g.y(51);
    p.lineprint(150, top, right, top, 5);
    p.lineprint(right, top, right, bottom, 5);
    p.lineprint(right, bottom, 150, bottom, 5);
    p.lineprint(150, bottom, 150, top, 5);
    // Lines are drawn in ten blocks of five. The rule above each block is heavy (width 5) and the
    // four inside it are thin (width 2).
    for (int b = 0; b <= 9; ++b) {
        p.lineprint(150, g.y(5 * b + 1), right, g.y(5 * b + 1), 5);
        for (int j = 2; j <= 5; ++j)
            p.lineprint(150, g.y(5 * b + j), right, g.y(5 * b + j), 2);
    }
    // The fixed edges bound class, number, mixed number, name and sex. The items start at the
    // heavy rule at 730.
    for (int x : {230, 310, 390, 650})
        p.lineprint(x, top, x, bottom, 2);
    p.lineprint(730, top, 730, bottom, 5);
    for (int j = 1; j < g.items; ++j)
        p.lineprint(730 + j * g.columnPitch, top, 730 + j * g.columnPitch, bottom, 2);

    // A title too long for the box even at the floor size is cut, so what is
    // printed stays readable.
    canvas.setFont(gothic, TitleFloorPoints);
    // Characters come off as whole CP932 characters, so a double-byte character is never split.
    // Trimming stops once the width is under length(2400).
    QList<QByteArray> chars = sjis::characters(title);
    while (!chars.isEmpty() && canvas.textExtent(sjis::decode(chars.join())).width() >= p.length(2400))
        chars.removeLast();
    canvas.setFont(gothic, TitlePoints);
    p.textprint(200, 150, 2600, 240, 0, chars.join());

    canvas.setFont(mincho, 9);
    static const int edges[6] = {150, 230, 310, 390, 650, 730};
    static const char *const heads[5] = {"組", "番", "混", "氏　名", "性"};
    for (int i = 0; i < 5; ++i)
        p.textprint(edges[i], g.y(0), edges[i + 1], g.y(1), 1, sjis::bytes(heads[i]));
    // Only planned items get a heading, each placed by its column in the plan.
    for (int k = 0; k < ListItemCount; ++k)
        if (const int c = plan.column[size_t(k)])
            p.textprint(g.itemLeft(c), g.y(0), g.itemLeft(c + 1), g.y(1), 1, bytesOf(listItemCode(k)));

    for (int r = 1; r <= 50; ++r) {
        const QStringList &line = page.lines[size_t(r)];
        // A line that was never built is empty and prints nothing.
        if (line.isEmpty())
            continue;
        const int y1 = g.y(r), y2 = g.y(r + 1);
        p.textprint(150, y1, 230, y2, 1, bytesOf(line.value(0)));
        p.textprint(230, y1, 310, y2, 1, bytesOf(line.value(1)));
        p.textprint(310, y1, 390, y2, 1, bytesOf(line.value(2)));
        // The name cell is inset by 5 on each side and uses alignment 2. The other cells use
        // alignment 1.
        p.textprint(395, y1, 645, y2, 2, bytesOf(line.value(3)));
        p.textprint(650, y1, 730, y2, 1, bytesOf(line.value(4)));
        for (int c = 1; c <= g.items; ++c)
            p.textprint(g.itemLeft(c), y1, g.itemLeft(c + 1), y2, 1, bytesOf(line.value(4 + c)));
    }
}

} // namespace tvr
