/*
 * Checks the pure parts of the grade list print: item codes, the numbered item plan built from
 * tick boxes, how many items fit a page, how one grid row and its subject record fill a list line,
 * how rows are split into pages, and what page drawing sends to a recording device. makeItemPlan
 * gives each chosen item a column number. buildListLine fills a line for that plan. listLayout
 * decides which row goes on which page line. drawListPage draws a page from a geometry, a title,
 * the plan and the lines.
 */
#include "review/lib/gradelist.h"

#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "tests/review/review_fixture.h"
#include "tests/support/tempfolder.h"
#include "tests/support/golden.h"

#include <gtest/gtest.h>

using namespace tvr;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

TEST(GradeListItems, CodesInItemOrder)
{
    // Items 0..5 are the mark items, T1計..T15計 sit at 6..20 and N1計..N20計 at 21..40. From 41 on,
    // each viewpoint has a block of 37 items: its code, its total, T1..T15 and N1..N20. So KB
    // starts at 41 + 37 = 78 and KE at 41 + 4 × 37 = 189.
    const std::pair<int, const char *> codes[]
        = {{0, "HA"},    {1, "HA計"}, {5, "HBT"},  {6, "T1計"},  {20, "T15計"}, {21, "N1計"}, {40, "N20計"}, {41, "KA"},
           {42, "KA計"}, {45, "T3A"}, {58, "N1A"}, {77, "N20A"}, {78, "KB"},    {189, "KE"},  {225, "N20E"}};
    for (const auto &[k, code] : codes)
        EXPECT_EQ(listItemCode(k), u(code)) << k;
}

TEST(GradeListItems, ThePlanNumbersChosenItemsInItemOrder)
{
    // Columns follow item order, not tick order. testTotal[2] is item 6 + 2 = 8 (T3計), so HA at
    // item 0 gets column 1 and T3計 gets column 2, although T3計 was ticked first.
    ListItemBoxes b;
    b.testTotal[2] = true; // ticked first
    b.mark[0] = true;
    ItemPlan plan = makeItemPlan(b);
    EXPECT_EQ(plan.count, 2);
    EXPECT_EQ(plan.column[0], 1);
    EXPECT_EQ(plan.column[8], 2) << "T3計";

    // A sub-score box applies in every viewpoint block that is on. With viewpoint[0] it adds T3A
    // at 41 + 4 = 45 after KA. Adding viewpoint[2] brings KC at 41 + 2 × 37 = 115 and T3C at 119.
    b = {};
    b.testSub[2] = true;
    EXPECT_EQ(makeItemPlan(b).count, 0) << "a sub-score box counts only with a viewpoint";
    b.viewpoint[0] = true;
    plan = makeItemPlan(b);
    EXPECT_EQ(plan.count, 2);
    EXPECT_EQ(plan.column[41], 1);
    EXPECT_EQ(plan.column[45], 2);
    b.viewpoint[2] = true;
    plan = makeItemPlan(b);
    EXPECT_EQ(plan.count, 4);
    EXPECT_EQ(plan.column[115], 3);
    EXPECT_EQ(plan.column[119], 4);

    // A viewpoint total alone also turns its block on, but it brings only KB計 (79), not KB.
    // dailySub[11] lands on N12 of block B: 41 + 37 + 17 + 11 = 106, written below as 57 + 37 +
    // 12.
    b = {};
    b.testSub[0] = true;
    b.dailySub[11] = true;
    b.viewpointTotal[1] = true;
    plan = makeItemPlan(b);
    EXPECT_EQ(plan.count, 3);
    EXPECT_EQ(plan.column[78], 0) << "no KB";
    EXPECT_EQ(plan.column[79], 1);
    EXPECT_EQ(plan.column[80], 2) << "T1B";
    EXPECT_EQ(plan.column[57 + 37 + 12], 3) << "N12B";
    b.viewpointTotal[1] = false;
    EXPECT_EQ(makeItemPlan(b).count, 0) << "unticking the viewpoint drops its sub-items";
}

TEST(GradeListItems, PrintableCountsAndWarnings)
{
    // The limit falls as the second argument grows, and the two flag values give different limits
    // at the same size: 17 and 26 at 80.
    EXPECT_EQ(printableItems(true, 80), 17);
    EXPECT_EQ(printableItems(false, 80), 26);
    EXPECT_EQ(printableItems(false, 50), 42);
    EXPECT_EQ(printableItems(true, 100), 14);
    EXPECT_EQ(printableItems(true, 50), 28);
    // A count equal to the limit passes with no warning; only zero and counts above the limit
    // produce a message.
    EXPECT_EQ(itemPlanWarning(0, 17), u("少なくとも１つの項目を選んでください"));
    EXPECT_EQ(itemPlanWarning(18, 17), u("選択している項目数が多すぎます"));
    EXPECT_EQ(itemPlanWarning(17, 17), QString());
}

// Builds a row of GridCol::Count empty cells, then sets class, number, mixed number and a fixed
// name, with every code cell from MarkA to LastCode set to "0".
GridRow gridRow(const char *cls, const char *number, const char *mixed = "0")
{
    GridRow row;
    for (int c = 0; c < GridCol::Count; ++c)
        row << QString();
    row[GridCol::Class] = u(cls);
    row[GridCol::Number] = u(number);
    row[GridCol::Mixed] = u(mixed);
    row[GridCol::Name] = u("山田太郎");
    for (int c = GridCol::MarkA; c <= GridCol::LastCode; ++c)
        row[c] = u("0");
    return row;
}

TEST(GradeListLine, ValuesFromTheGridAndTheRecord)
{
    // Record for grade 1, class 2, number 31. Period 3's combined total and first score are −45.
    // The six scores of 3 at TestCount + 1 give the 18 expected under N1計.
    TKyoukaRec rec = TKyoukaRec::created(1, 2, 31);
    rec.setTotal(3, TKyoukaRec::Combined, -45);
    rec.setScore(3, TKyoukaRec::Combined, 1, -45);
    rec.setScore(TestCount + 2, TKyoukaRec::Combined, 1, 0);
    for (int x = 1; x <= 6; ++x)
        rec.setScore(TestCount + 1, TKyoukaRec::Combined, x, 3);
    ListItemBoxes b;
    b.mark = {true, true};
    b.markTotal[0] = true;
    b.testTotal[0] = true; // −200: empty
    b.testTotal[2] = true;
    b.dailyTotal[0] = true;
    b.viewpoint[0] = true;
    b.testSub[2] = true;
    const ItemPlan plan = makeItemPlan(b);
    GridRow row = gridRow("B", "31");
    row[GridCol::MarkA] = u("A");
    row[GridCol::FirstTotal] = QString();
    row[GridCol::FirstViewpoint] = u("7");
    ListPage page;
    buildListLine(page, 26, row, rec, plan);
    const QStringList line = page.lines[26];
    // A line holds five fixed cells (class, number, mixed, name, sex) followed by one cell per
    // planned item.
    ASSERT_EQ(line.size(), 5 + plan.count);
    // With number 31 the fifth cell is 女. MarkB stays "0", so HB prints empty.
    EXPECT_EQ(line.mid(0, 5), (QStringList{u("B"), u("31"), u("0"), u("山田太郎"), u("女")}));
    // HA, HA計, HB, T1計, T3計, N1計, KA, T3A
    EXPECT_EQ(line.mid(5), (QStringList{u("A"), QString(), QString(), QString(), u("-45"), u("18"), u("7"), u("-45")}));

    // An item without a value leaves what the line holds; "0" marks are empty.
    row[GridCol::MarkA] = u("0");
    // Only the number changes the fifth cell: 25 gives 男 on the same line.
    row[GridCol::Number] = u("25");
    buildListLine(page, 26, row, rec, plan);
    EXPECT_EQ(page.lines[26][5], u("A"));
    EXPECT_EQ(page.lines[26][4], u("男"));
}

// Boys get numbers and mixed numbers 1..boys. Girls get numbers from woman upward, and their mixed
// numbers continue after the boys. For example, classRows("3", 1, 1) makes a girl with number 31
// and mixed number 2.
std::vector<GridRow> classRows(const char *cls, int boys, int girls, int woman = 31)
{
    std::vector<GridRow> rows;
    for (int n = 1; n <= boys; ++n)
        rows.push_back(gridRow(cls, QByteArray::number(n).constData(), QByteArray::number(n).constData()));
    for (int n = 0; n < girls; ++n)
        rows.push_back(
            gridRow(cls, QByteArray::number(woman + n).constData(), QByteArray::number(boys + n + 1).constData()));
    return rows;
}

TEST(GradeListLayout, ClassPagesInAttendanceOrder)
{
    std::vector<GridRow> rows = classRows("1", 3, 0);
    const std::vector<GridRow> two = classRows("2", 20, 18);
    rows.insert(rows.end(), two.begin(), two.end());
    const std::vector<GridRow> three = classRows("3", 1, 1);
    rows.insert(rows.end(), three.begin(), three.end());
    const ListLayout layout = listLayout(rows, true, 1, 31);
    ASSERT_EQ(layout.pages.size(), 3u);
    const auto &page2 = layout.pages[1];
    ASSERT_EQ(page2.size(), 38u);
    EXPECT_EQ(page2.front(), std::make_pair(3, 1));
    EXPECT_EQ(page2[19].second, 20);
    EXPECT_EQ(page2[20].second, 26);
    EXPECT_EQ(page2.back().second, 43);
    EXPECT_TRUE(layout.leftOut.empty());
}

TEST(GradeListLayout, MixedNumbersOutsideThePageAreLeftOut)
{
    std::vector<GridRow> rows = classRows("1", 3, 0);
    rows[1][GridCol::Mixed] = u("0");
    rows[2][GridCol::Mixed] = u("60");
    rows.push_back(gridRow("3", "4", "0"));
    const ListLayout layout = listLayout(rows, true, 2, 31);
    ASSERT_EQ(layout.pages.size(), 1u) << "class 3 has nothing to print";
    EXPECT_EQ(layout.pages[0], (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(layout.leftOut, (std::vector<int>{1, 2, 3}));
}

TEST(GradeListLayout, FiftyRowPagesOtherwiseWithoutAnEmptyLastPage)
{
    // Every row is the same, so only the counts matter.
    const std::vector<GridRow> rows(120, gridRow("1", "1"));
    struct Case
    {
        int count;
        bool period;
        int orderMode;
        std::vector<size_t> sizes;
    };
    // Chunks of 50 are used for order modes 2 and 3, and for mode 1 without the period flag. 120
    // rows give 50, 50, 20; exactly 100 rows leave no trailing empty page; no rows give no pages.
    const Case cases[]
        = {{120, false, 1, {50, 50, 20}}, {100, false, 2, {50, 50}}, {60, true, 3, {50, 10}}, {0, false, 1, {}}};
    for (const Case &c : cases) {
        const ListLayout layout
            = listLayout(std::vector<GridRow>(rows.begin(), rows.begin() + c.count), c.period, c.orderMode, 31);
        std::vector<size_t> sizes;
        for (const auto &page : layout.pages)
            sizes.push_back(page.size());
        EXPECT_EQ(sizes, c.sizes) << c.count;
        if (!layout.pages.empty()) {
            // Line numbers start again at 1 on every page.
            EXPECT_EQ(layout.pages.back().front().second, 1);
        }
    }
}

TEST(GradeListPage, FrameTitleHeadingsAndLines)
{
    RecordingDevice device;
    Printing printing(&device);
    ListItemBoxes b;
    // Fifteen test totals plus the two marks make 17 items, the limit printableItems gives for
    // (true, 80).
    for (int t = 0; t < 15; ++t)
        b.testTotal[size_t(t)] = true;
    b.mark = {true, true};
    const ItemPlan plan = makeItemPlan(b);
    ASSERT_EQ(plan.count, 17);
    const ListGeometry g = ListGeometry::of(50, 80, plan.count);
    // y(51) = 3871 equals the top rule's 250 plus 51 row pitches of 71.
    EXPECT_EQ(g.rowPitch, 71);
    EXPECT_EQ(g.columnPitch, 114);
    EXPECT_EQ(g.right(), 2668);
    EXPECT_EQ(g.y(51), 3871);
    ListPage page;
    page.lines[1] = QStringList{u("1"), u("1"), u("0"), u("山田太郎"), u("男"), u("A")};
    device.beginJob();
    drawListPage(printing, g, test::sj("1年 国語科 佐藤 先生 評価１"), plan, page);
    device.endJob();

    const auto lines = device.calls(DrawCall::Line);
    ASSERT_GE(lines.size(), 4u);
    // The first line is the top frame edge, from x 150 to the right edge 2668 at pen width 5. The
    // second line ends at the bottom-right corner (2668, y(51)).
    EXPECT_EQ(std::tie(lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2, lines[0].penWidth),
              std::make_tuple(150, 250, 2668, 250, 5));
    EXPECT_EQ(std::tie(lines[1].x2, lines[1].y2), std::make_tuple(2668, 3871));
    // 4 frame lines, 50 rules, 5 fixed verticals, 16 item verticals.
    EXPECT_EQ(lines.size(), 4u + 50u + 5u + 16u);
    const auto texts = device.calls(DrawCall::Text);
    QStringList shown;
    for (const DrawCall &t : texts)
        shown << t.text;
    EXPECT_TRUE(shown.contains(u("1年 国語科 佐藤 先生 評価１")));
    for (const char *head : {"組", "番", "混", "HA", "HB", "T15計", "男", "A"})
        EXPECT_TRUE(shown.contains(u(head))) << head;
    const auto title
        = std::find_if(texts.begin(), texts.end(), [](const DrawCall &t) { return t.text.startsWith(u("1年")); });
    EXPECT_EQ(title->fontName, u("ＭＳ ゴシック"));
    EXPECT_EQ(title->fontSize, 14);
    // The whole call dump is compared with a stored golden file, so any change in the order or
    // position of calls shows up here.
    test::expectGolden(device.dump(), QStringLiteral("review_gradelist_page"));
}

TEST(GradeListPage, AnOverlongTitleIsCutAtAReadableSize)
{
    RecordingDevice device;
    Printing printing(&device);
    ListItemBoxes b;
    b.mark[0] = true;
    const ItemPlan plan = makeItemPlan(b);
    device.beginJob();
    // A title of a short prefix plus 200 'x' characters must be shortened. The font may shrink but
    // not below 6, and the drawn text must end up under 201 characters and at most 2400 wide.
    drawListPage(printing, ListGeometry::of(50, 80, 1),
                 test::sj(QByteArray(200, 'x').prepend("\xe5\xb9\xb4").constData()), plan, ListPage());
    device.endJob();
    const auto texts = device.calls(DrawCall::Text);
    const auto title
        = std::find_if(texts.begin(), texts.end(), [](const DrawCall &t) { return t.text.startsWith(u("年")); });
    ASSERT_NE(title, texts.end());
    EXPECT_GE(title->fontSize, 6);
    EXPECT_LT(title->text.size(), 201);
    EXPECT_LE(title->x2 - title->x1, 2400);
}

} // namespace
