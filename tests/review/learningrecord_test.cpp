/*
 * Checks the learning-record pages. classRecordPage places a class's grid rows on fixed page rows
 * by attendance or mixed number, and electiveRecordPages splits elective members into pages.
 * drawClassRecord and drawElectiveRecord draw these pages to a recording device, and
 * reviewSpeechText builds the text read aloud for one row. The Record fixture enrols three
 * students of class 2 with codes in periods 1, 3 and 4, so each placement rule has a case.
 */
#include "review/lib/learningrecord.h"

#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "tests/review/review_fixture.h"
#include "tests/support/tempfolder.h"
#include "tests/support/golden.h"

#include <gtest/gtest.h>

using namespace tvr;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// Class 2: boy 7 (slot 56), the first girl (slot 75) with mixed number 12,
// the 25th girl (slot 99); codes of periods 1..4 in the table.
struct Record : ::testing::Test
{
    test::ReviewGrade g;
    Record()
    {
        // With woman 26, the first girl shows number 26 and lands on row 26; the 25th girl lands
        // on row 50.
        g.setup.woman = 26;
        g.enrol(56, "佐藤", "七郎", 7);
        g.enrol(75, "林", "花", 12);
        g.enrol(99, "森", "葵", 0);
        g.subjects[56].setMarkA(1, 11);
        g.subjects[56].setMarkB(1, 4);
        g.subjects[56].setViewpoint(3, 5, 33);
        g.subjects[75].setMarkA(4, 10);
    }
};

TEST_F(Record, ClassRowsByAttendanceNumberOrMixedNumber)
{
    const ReviewTable t = g.table();
    const std::vector<GridRow> grid = slotRows(t, 1, false, true);
    ClassRecordPage page = classRecordPage(grid, t, 2, 1, false, 26);
    EXPECT_EQ(page.placed, 3);
    ASSERT_TRUE(page.rows[7] && page.rows[26] && page.rows[50]);
    // Row cells hold four period blocks of six cells from cell 3: the mark, then viewpoints 1..5.
    // Period 1's mark is cell 3, period 2's mark is cell 9, period 3's viewpoint 5 is cell 15 + 5
    // and period 4's mark is cell 21.
    EXPECT_EQ((*page.rows[7])[1], u("7"));
    EXPECT_EQ((*page.rows[7])[2], u("佐藤七郎"));
    // Stored 11 shows as "A" and 33 as "C", while period 4's 10 stays a number.
    EXPECT_EQ((*page.rows[7])[3], u("A"));
    EXPECT_EQ((*page.rows[7])[9], QString()) << "0 prints nothing";
    EXPECT_EQ((*page.rows[7])[15 + 5], u("C"));
    EXPECT_EQ((*page.rows[26])[21], u("10"));
    EXPECT_EQ((*page.rows[26])[1], u("26"));
    // Class 1 has no enrolled student, so nothing is placed.
    EXPECT_FALSE(classRecordPage(grid, t, 1, 1, false, 26).placed);

    // In mixed order the rows follow the mixed numbers 7 and 12, and cell 3 carries mark B (stored
    // 4) instead of mark A.
    page = classRecordPage(grid, t, 2, 2, true, 26);
    EXPECT_EQ(page.placed, 2) << "mixed number 0 is on no row";
    ASSERT_TRUE(page.rows[12]);
    EXPECT_EQ((*page.rows[12])[1], u("12"));
    EXPECT_EQ((*page.rows[7])[3], u("4")) << "mark B";
    // Order mode 3 gives no fixed row per student, so it is refused.
    EXPECT_FALSE(classRecordOrderOk(3));
}

TEST(ElectiveRecord, SeventyMembersMakeOnePageAndOverAHundredMore)
{
    test::ReviewGrade g;
    for (int i = 0; i < 120; ++i) {
        // Spreads 120 members over three classes of 40: 20 boys at places 0..19 and 20 girls at
        // places 25..44. For example, i = 45 is class block 1, place 5, slot 55.
        const int slot = (i / 40) * 50 + (i % 40 < 20 ? i % 40 : 25 + i % 40 - 20);
        g.enrol(slot, "生徒", "名", i + 1);
        g.roster[size_t(slot)].setElective(1, 3, true);
    }
    const ReviewTable t = g.table();
    std::vector<GridRow> grid = slotRows(t, 7, false, true);
    ASSERT_EQ(grid.size(), 120u);
    // Up to 70 members fit on one page; 120 members give a page of 100 and a page of 20.
    auto pages = electiveRecordPages(std::vector<GridRow>(grid.begin(), grid.begin() + 70), 1, false);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].size(), 70u);
    pages = electiveRecordPages(grid, 3, false);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].size(), 20u);
    // After a sort by a value (order 3) the number cell is left empty.
    EXPECT_EQ(pages[0][0][1], QString()) << "no number after a sort by a value";
}

QStringList textsOf(const RecordingDevice &device)
{
    QStringList texts;
    for (const DrawCall &c : device.calls(DrawCall::Text))
        texts << c.text;
    return texts;
}

TEST_F(Record, AClassPageFillsOnlyTickedPeriodsAndNamesViewpointsVertically)
{
    const ReviewTable t = g.table();
    const ClassRecordPage page = classRecordPage(slotRows(t, 2, false, true), t, 2, 1, false, 26);
    RecordHeading h;
    h.title = u("学習記録");
    h.year = u("令和６年度");
    h.grade = 1;
    h.classCaption = u("２組");
    h.subjectLabel = u("国語科");
    h.viewpointNames = {u("関心"), QString(), QString(), QString(), QString()};
    RecordingDevice device;
    Printing printing(&device);
    device.beginJob();
    // Only period 1 is ticked, so the first girl's period 4 value "10" must not appear.
    drawClassRecord(printing, h, page, {true, false, false, false});
    device.endJob();
    const QStringList texts = textsOf(device);
    EXPECT_TRUE(texts.contains(u("（国語科"))) << "spread: the last character on its own";
    EXPECT_TRUE(texts.contains(u("A"))) << "period 1's mark";
    EXPECT_FALSE(texts.contains(u("10"))) << "period 4 is not ticked";
    // The viewpoint name of A drawn once per period block, one character a call.
    EXPECT_EQ(texts.count(u("関")), 4);
    const auto lines = device.calls(DrawCall::Line);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const DrawCall &l) {
        return l.x1 == 2200 && l.y1 == 390 && l.x2 == 2780 && l.penWidth == 5;
    })) << "the teacher's rule without a name";
    test::expectGolden(device.dump(), QStringLiteral("review_class_record"));
}

TEST(ElectiveRecordPage, TwoBlocksOfFifty)
{
    RecordHeading h;
    h.course = u("発展");
    h.subjectLabel = u("数学科");
    ElectiveRecordPage page;
    for (int i = 0; i < 70; ++i) {
        RecordRow r;
        // Seventy rows of class 1, numbered 1..70.
        r[0] = u("1");
        r[1] = QString::number(i + 1);
        r[2] = u("生徒");
        page.push_back(r);
    }
    RecordingDevice device;
    Printing printing(&device);
    device.beginJob();
    drawElectiveRecord(printing, h, page);
    device.endJob();
    const QStringList texts = textsOf(device);
    EXPECT_TRUE(texts.contains(u("70")));
    const auto calls = device.calls(DrawCall::Text);
    const auto seventy = std::find_if(calls.begin(), calls.end(), [](const DrawCall &c) { return c.text == u("70"); });
    const auto fifty = std::find_if(calls.begin(), calls.end(), [](const DrawCall &c) { return c.text == u("50"); });
    // Rows 51..100 go in a second block shifted 1380 to the right, at the same heights as rows
    // 1..50, so row 70 sits level with row 20.
    EXPECT_EQ(seventy->x1, fifty->x1 + 1380) << "the 70th in the right block";
    EXPECT_EQ(seventy->y1,
              std::find_if(calls.begin(), calls.end(), [](const DrawCall &c) { return c.text == u("20"); })->y1);
    test::expectGolden(device.dump(), QStringLiteral("review_elective_record"));
}

TEST(ReviewSpeech, ReadingThenTickedCells)
{
    GridRow row;
    for (int c = 0; c < GridCol::Count; ++c)
        row << QString();
    row[GridCol::MarkA] = u("B");
    row[GridCol::FirstViewpoint] = u("3");
    row[GridCol::MarkB] = u("0");
    // Seven flags pick cells in the order MarkA, MarkB, then the viewpoints from FirstViewpoint.
    // Each picked cell is appended after the reading, followed by "、". An empty cell is read as なし
    // but "0" is read as it is, and with no flags only the reading and one "、" remain.
    EXPECT_EQ(reviewSpeechText(u("あいう"), row, {true, false, true, false, false, false, false}), u("あいう、B、3、"));
    EXPECT_EQ(reviewSpeechText(u("あいう"), row, {false, true, false, true, false, false, false}),
              u("あいう、0、なし、"));
    EXPECT_EQ(reviewSpeechText(QString(), row, {}), u("、"));
}

} // namespace
