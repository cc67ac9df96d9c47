/*
 * Tests the result-sheet drawing helpers one by one: cell texts, the average row, how pages of
 * seven sheets are split, seven-a-page and one-a-page layouts, graph scaling and clipping, and
 * picking a student from typed text. Shared cases use a Grade of two class 3 students, slots 100
 * and 125, with averages, bands and options set in the result records. Drawings go to a
 * RecordingDevice, whose calls are searched by kind, position or text, or compared with golden
 * dumps.
 */
#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "gradeyear/lib/resultfile.h"
#include "platform/canvas.h"
#include "reports/lib/resultsheet.h"
#include "tests/support/golden.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::resultsheet;
using tvr::test::sj;

namespace {

// Builds 450 slots, all created but not enrolled.
std::vector<TMeiboRec> emptyRoster()
{
    std::vector<TMeiboRec> roster;
    for (int slot = 0; slot < 450; ++slot)
        roster.push_back(TMeiboRec::created(1, slot));
    return roster;
}

void enrol(std::vector<TMeiboRec> &roster, int slot, const char *family, const char *given)
{
    TMeiboRec &m = roster[size_t(slot)];
    m.setEnrolled(true);
    m.setFamilyName(sj(family));
    m.setGivenName(sj(given));
    // Mixed number is the place within the class: slot 125 gets 26, slot 30 gets 31.
    m.setMixedNo(slot % 50 + 1);
}

// Class 3: a boy and a girl with all nine subjects (保健体育 by sex), grade
// averages in every column.
struct Grade
{
    std::vector<TMeiboRec> roster = emptyRoster();
    std::vector<TKekkaRec> results = result::initialRecords(1);

    Grade()
    {
        enrol(roster, 100, "佐藤", "翔");
        enrol(roster, 125, "佐々木", "陽菜");
        // The boy has -200 in subject 2, so that subject is empty for him.
        const int scores[2][9] = {{80, 65, -200, 72, 90, 55, 60, 77, 48}, {95, 70, 88, 61, 83, 90, 74, 66, 52}};
        for (int i = 0; i < 2; ++i) {
            TKekkaRec &r = results[size_t(i ? 125 : 100)];
            for (int c = 0; c < 9; ++c) {
                r.setValue(c, qint16(scores[i][c]));
                // Ranks and deviations differ by subject and by student, so each printed cell can
                // be traced back to its source.
                r.setRank(c, qint16(c + 10 * i + 1));
                r.setDeviation(c, qint16(500 + 11 * c + i));
            }
            for (int g = 9; g < 12; ++g) {
                r.setValue(g, qint16(653 + g + 100 * i));
                r.setRank(g, qint16(g));
                r.setDeviation(g, qint16(520 + g));
            }
        }
        // Column c gets 700 + 5c, so column 9 is 745 and column 11 is 755, then column 0 is set to
        // 725 to test rounding of a half.
        for (int c = 0; c < 12; ++c)
            results[result::Average].setValue(c, qint16(700 + 5 * c));
        results[result::Average].setValue(0, 725);
        results[result::GirlsAverage].setValue(7, 612);
        for (int c = 0; c < 9; ++c)
            results[result::Options].setValue(c, c == 7 ? 2 : 1);
        for (int b = 0; b < 10; ++b)
            for (int c = 0; c < 12; ++c) {
                results[size_t(result::Bands + b)].setValue(c, qint16((b * 7 + c) % 30));
                results[size_t(result::GirlsBands + b)].setValue(c, qint16((b * 3 + c) % 20));
            }
    }
};

std::vector<DrawCall> textsOf(const RecordingDevice &device, const QString &text)
{
    std::vector<DrawCall> found;
    for (const DrawCall &c : device.calls(DrawCall::Text))
        if (c.text == text)
            found.push_back(c);
    return found;
}

} // namespace

TEST(ResultSheet, CellTexts)
{
    // Halves round to the even neighbour: 55.5 gives 56 and 56.5 gives 56, while -200 gives an
    // empty text.
    EXPECT_EQ(roundedTenth(553), QByteArray("55"));
    EXPECT_EQ(roundedTenth(555), QByteArray("56"));
    EXPECT_EQ(roundedTenth(565), QByteArray("56"));
    EXPECT_EQ(roundedTenth(-200), QByteArray());
    EXPECT_EQ(tenthsText(653), QByteArray("65.3"));
    EXPECT_EQ(tenthsText(650), QByteArray("65.0"));

    TKekkaRec r = TKekkaRec::initial(1, 0);
    r.setValue(0, 80);
    r.setValue(4, 70);
    // The Three group counts only scores that are present, 80 + 70 = 150, and a score of 0 still
    // counts, unlike -200.
    EXPECT_EQ(groupTotal(r, Three), QByteArray("150  "));
    r.setValue(0, -200);
    r.setValue(4, -200);
    EXPECT_EQ(groupTotal(r, Three), QByteArray());
    r.setValue(1, 0);
    EXPECT_EQ(groupTotal(r, Five), QByteArray("0  "));

    const struct
    {
        const char *family, *given, *joined;
    } names[] = {{"林", "翔", "林    翔"}, {"佐々木", "翔", "佐々木  翔"}, {"佐藤", "陽菜", "佐藤陽菜"}};
    // Padding depends on the lengths of both name parts, as these three cases show.
    for (const auto &n : names)
        EXPECT_EQ(sheetName(sj(n.family), sj(n.given)), sj(n.joined)) << n.joined;
}

TEST(ResultSheet, AverageRowByEitherMethodAndForm)
{
    Grade g;
    Options o;
    o.groups = {true, true, true};
    const TMeiboRec &boy = g.roster[100], &girl = g.roster[125];
    AverageRow row = heikinset(g.results, boy, o);
    // Columns 9 to 11 give the group cells, 745 as 74.5 and 755 as 75.5, the last padded with a
    // space.
    EXPECT_EQ(row.subjects[0], QByteArray("72")); // 72.5 to the even 72
    EXPECT_EQ(row.subjects[7], QByteArray("74"));
    EXPECT_EQ(heikinset(g.results, girl, o).subjects[7], QByteArray("61")); // the girls' average
    EXPECT_EQ(row.groups[0], QByteArray("74.5"));
    EXPECT_EQ(row.groups[2], QByteArray(" 75.5"));

    // Totals: three subjects of 65.3 on average make 195.
    g.results[result::Average].setValue(9, 653);
    o.averageTotals = true;
    row = heikinset(g.results, boy, o);
    // Totals multiply the group's tenths by its subject count and drop the tenth: 653 × 3 = 1959
    // gives 195, 750 × 5 gives 375, and 755 × 9 = 6795 gives 679.
    EXPECT_EQ(row.groups[0], QByteArray("195"));
    EXPECT_EQ(row.groups[1], QByteArray("375")); // 5 × 75.0
    EXPECT_EQ(row.groups[2], QByteArray(" 679"));

    // From the subject averages: (725 + 710 + 720) / 3 = 718.
    o.averageTotals = false;
    o.averagesFromStudents = false;
    row = heikinset(g.results, boy, o);
    // The three subjects are columns 0, 2 and 4, with averages 725, 710 and 720.
    EXPECT_EQ(row.groups[0], QByteArray("71.8"));

    // No subject average at all: empty figures, never a division by zero.
    for (int c = 0; c < 12; ++c)
        g.results[result::Average].setValue(c, -200);
    for (bool totals : {false, true}) {
        o.averageTotals = totals;
        row = heikinset(g.results, boy, o);
        for (const QByteArray &t : row.groups)
            EXPECT_EQ(t, QByteArray());
    }
}

TEST(ResultSheet, SevenPagesOfAClass)
{
    std::vector<TMeiboRec> roster = emptyRoster();
    for (int k = 0; k < 25; ++k)
        enrol(roster, 50 + k, "佐藤", "翔");
    // Twenty-five boys of class 2 split into pages of seven starting at places 0, 7, 14 and 21,
    // with four left for the last page.
    const auto pages = sevenPages(2, roster);
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].first, 0);
    EXPECT_EQ(pages[3].first, 21);
    EXPECT_EQ(pages[3].count, 4);

    // A girls' page with only the girl of place 30: her sheet in frame 5.
    roster = emptyRoster();
    enrol(roster, 30, "林", "陽菜");
    const auto girls = sevenPages(1, roster);
    ASSERT_EQ(girls.size(), 1u);
    EXPECT_EQ(girls[0].first, 25);
    RecordingDevice device;
    Printing printing(&device);
    device.beginJob();
    drawSevenPage(printing, sj("テスト１"), Options{}, girls[0], roster, result::initialRecords(1));
    device.endJob();
    // Seven frames are drawn even for one sheet; frames are 550 apart from y 240, and place 30 -
    // 25 = 5 lands in frame 5.
    EXPECT_EQ(device.calls(DrawCall::Rectangle).size(), 7u);
    const auto title = textsOf(device, QStringLiteral("＜テスト１ 成績票＞"));
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(device.calls(DrawCall::Rectangle)[5].y1, 240 + 550 * 5);
    EXPECT_GT(title[0].y1, 130 + 550 * 5);
}

TEST(ResultSheet, SevenAPageSheets)
{
    Grade g;
    for (int k = 1; k < 7; ++k)
        enrol(g.roster, 100 + k, "田中", "大和");
    RecordingDevice device;
    Printing printing(&device);
    printing.paperset(true, true);
    Options o;
    o.ranks = o.deviations = true;
    o.groups = {true, false, true};
    o.binding = 40;
    o.woman = 26;
    device.beginJob();
    drawSevenPage(printing, sj("テスト１"), o, {3, 0, 7}, g.roster, g.results);
    device.endJob();
    // Frames end at 1370 + 170 × 2, moved right by the binding.
    EXPECT_EQ(device.calls(DrawCall::Rectangle)[6].x2, (1710 + 40) * 1);
    test::expectGolden(device.dump(), QStringLiteral("reports_resultsheet_seven"));
}

TEST(ResultSheet, OneAPageSheetWithGraphAndPanels)
{
    Grade g;
    RecordingDevice device;
    Printing printing(&device);
    printing.paperset(true, true);
    Options o;
    o.groups = {true, true, true};
    PageOptions page;
    page.graph = Graph::Scores;
    device.beginJob();
    drawStudentPage(printing, sj("緑ヶ丘中学校"), sj("テスト１"), o, page, 125, g.roster, g.results);
    device.endJob();
    // Nine subjects (保健体育 only for her sex) and three groups: twelve panels.
    int panels = 0;
    for (const DrawCall &r : device.calls(DrawCall::Rectangle))
        panels += r.x2 - r.x1 == 700 && r.y2 - r.y1 == 420;
    EXPECT_EQ(panels, 12);
    for (const char *title : {"体育女子", "全教科平均"})
        EXPECT_EQ(textsOf(device, QString::fromUtf8(title)).size(), 1u) << title;
    EXPECT_TRUE(textsOf(device, QStringLiteral("体育男子")).empty());
    test::expectGolden(device.dump(), QStringLiteral("reports_resultsheet_one_graph"));
}

TEST(ResultSheet, GraphPointsAndLinesAbove100StayInsideTheFrame)
{
    // Combined totals of two tests (up to 200) in 国語 and 数学, a grade
    // average of 120.0 in 社会; the frame's top edge is 100 at y 240.
    Grade g;
    // Only subjects 0 to 2 stay in the graph, at x 2050, 2350 and 2650.
    for (int c = 3; c < 9; ++c)
        g.results[result::Options].setValue(c, 0);
    const int scores[3] = {150, 70, 200};
    for (int c = 0; c < 3; ++c)
        g.results[125].setValue(c, qint16(scores[c]));
    g.results[result::Average].setValue(1, 1200);
    Options o;
    o.binding = 0;
    PageOptions page;
    page.graph = Graph::Scores;
    page.panels = false;
    RecordingDevice device;
    Printing printing(&device);
    printing.paperset(true, true);
    device.beginJob();
    drawStudentPage(printing, {}, sj("テスト１"), o, page, 125, g.roster, g.results);
    device.endJob();
    std::vector<DrawCall> inGraph;
    for (const DrawCall &c : device.calls())
        if ((c.kind == DrawCall::Line || c.kind == DrawCall::Rectangle) && c.x1 >= 2040 && c.x2 <= 2660 && c.y1 < 1040)
            inGraph.push_back(c);
    ASSERT_FALSE(inGraph.empty());
    for (const DrawCall &c : inGraph)
        EXPECT_GE(std::min(c.y1, c.y2), 240) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // The score lines run up to the edge where they cross it: 150 -> 70 and 70 -> 200.
    std::vector<std::array<int, 4>> thick;
    for (const DrawCall &l : device.calls(DrawCall::Line))
        if (l.penWidth == 3)
            thick.push_back({l.x1, l.y1, l.x2, l.y2});
    // The scale is 8 per point from 100 at y 240, so 70 lies at 480. 150 lies 400 above the edge,
    // so the line from it meets the edge 400/640 of the way, at x 2238. The line to 200 meets it
    // 240/1040 of the way, at x 2419.
    EXPECT_EQ(thick, (std::vector<std::array<int, 4>>{{2238, 240, 2350, 480}, {2350, 480, 2419, 240}}));
    test::expectGolden(device.dump(), QStringLiteral("reports_resultsheet_graph_above_100"));
}

TEST(ResultSheet, ReflectionBoxesAndGraphPlaces)
{
    Grade g;
    // Five subjects remain, so the box from 240 to 3380 splits into five parts of 628.
    for (int c = 5; c < 9; ++c)
        g.results[result::Options].setValue(c, 0);
    Options o;
    o.binding = 0;
    PageOptions page;
    page.panels = false;
    RecordingDevice device;
    Printing printing(&device);
    device.beginJob();
    drawStudentPage(printing, {}, sj("テスト１"), o, page, 100, g.roster, g.results);
    device.endJob();
    std::vector<int> dividers;
    for (const DrawCall &l : device.calls(DrawCall::Line))
        if (l.x1 == 1950 && l.x2 == 2700)
            dividers.push_back(l.y1);
    EXPECT_EQ(dividers, (std::vector<int>{868, 1496, 2124, 2752}));
    bool box = false;
    for (const DrawCall &r : device.calls(DrawCall::Rectangle))
        box = box || (r.x1 == 1950 && r.y1 == 240 && r.y2 == 3380);
    EXPECT_TRUE(box);

    std::vector<int> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back(graphX(i, 9));
    // Points are spread over 600: nine at 75 apart, a single one in the middle at 300, and two at
    // 0 and 600.
    EXPECT_EQ(nine, (std::vector<int>{0, 75, 150, 225, 300, 375, 450, 525, 600}));
    EXPECT_EQ(graphX(0, 1), 300);
    EXPECT_EQ(graphX(1, 2), 600);
}

TEST(ResultSheet, GraphOfOneSubjectAndOfDifferences)
{
    Grade g;
    // Only subject 0 remains, so its bar sits at the middle offset of 300.
    for (int c = 1; c < 9; ++c)
        g.results[result::Options].setValue(c, 0);
    g.results[100].setValue(0, 100);
    g.results[result::Average].setValue(0, 200); // 80 above the average
    Options o;
    o.binding = 0;
    PageOptions page;
    page.graph = Graph::Differences;
    page.panels = false;
    RecordingDevice device;
    Printing printing(&device);
    device.beginJob();
    drawStudentPage(printing, {}, sj("テスト１"), o, page, 100, g.roster, g.results);
    device.endJob();
    std::vector<DrawCall> black;
    for (const DrawCall &r : device.calls(DrawCall::Rectangle))
        if (r.brush == Brush::Black)
            black.push_back(r);
    ASSERT_EQ(black.size(), 1u);
    EXPECT_EQ(black[0].x1, 2045 + 300);
    // 100 against an average of 20.0 is 80 above, but the bar stops at 50 points.
    EXPECT_EQ(black[0].y1, 635 - 8 * 50);                            // limited to +50
    EXPECT_EQ(textsOf(device, QStringLiteral("平均点")).size(), 2u); // the row label and the scale
}

TEST(ResultSheet, StudentChosenByTypedText)
{
    std::vector<TMeiboRec> roster = emptyRoster();
    enrol(roster, 3, "佐藤", "翔");
    enrol(roster, 60, "田中", "陽菜");
    enrol(roster, 61, "田中", "陽菜");
    const struct
    {
        const char *text;
        bool classno;
        Choice::Kind kind;
        int slot;
    } cases[] = {
        {"1組 佐藤翔", true, Choice::One, 3},       {"A組 佐藤翔", false, Choice::One, 3},
        {"A組 佐藤翔", true, Choice::BadClass, -1}, {"", true, Choice::BadClass, -1},
        {"J組 x", false, Choice::BadClass, -1},     {"0組 佐藤翔", true, Choice::BadClass, -1},
        {"1組 nobody", true, Choice::None, -1},     {"1組 ", true, Choice::None, -1},
        {"2組 田中陽菜", true, Choice::Many, 61},
    };
    // A class written the other way, a class 0 or J, or an empty text gives BadClass; a class with
    // no matching name gives None. Namesakes give Many with slot 61.
    for (const auto &c : cases) {
        const Choice choice = chooseStudent(sj(c.text), c.classno, roster);
        EXPECT_EQ(choice.kind, c.kind) << c.text;
        EXPECT_EQ(choice.slot, c.slot) << c.text;
    }
    // Slot 60 is in the second class, so without class numbers it is B.
    EXPECT_EQ(listEntry(roster[60], false), sj("B組 田中陽菜"));
}
