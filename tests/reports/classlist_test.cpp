/*
 * Checks the class-list report of one test. The first tests feed fixed numbers to the text
 * formatters, the title and name builders, and the row builders averageRow and studentRow, then
 * check single cells by column index. The last two build a fifty-student class (class 2) with four
 * scored students, draw one page on a RecordingDevice, and compare the recorded drawing with a
 * stored golden dump. The page tests depend on the slot layout the helpers assume: slot 50 plus k
 * is class 2, and offset 25 within the class is where girls begin.
 */
#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "gradeyear/lib/resultfile.h"
#include "platform/canvas.h"
#include "reports/lib/classlist.h"
#include "tests/support/golden.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::classlist;
using tvr::test::sj;

TEST(ClassList, Formats)
{
    // Values are in tenths, and a half rounds to the even neighbour: 72.5 gives 72 and 73.5 gives
    // 74.
    EXPECT_EQ(roundedTenth(724), QByteArray("72"));
    EXPECT_EQ(roundedTenth(725), QByteArray("72"));
    EXPECT_EQ(roundedTenth(735), QByteArray("74"));
    // -200 marks no value, so the text is empty rather than a number.
    EXPECT_EQ(roundedTenth(-200), QByteArray());
    EXPECT_EQ(oneDecimal(725), QByteArray("72.5"));
    EXPECT_EQ(oneDecimal(1000), QByteArray("100.0"));
    EXPECT_EQ(oneDecimal(5), QByteArray("0.5"));
    // The quotient is cut, not rounded: 218 / 3 = 72.67 prints as 72.6.
    EXPECT_EQ(truncatedQuotient(217, 3), QByteArray("72.3"));
    EXPECT_EQ(truncatedQuotient(218, 3), QByteArray("72.6"));
    EXPECT_EQ(truncatedQuotient(210, 3), QByteArray("70.0"));
    // A zero divisor gives an empty text instead of dividing.
    EXPECT_EQ(truncatedQuotient(5, 0), QByteArray());
    EXPECT_EQ(integerText(0), QByteArray("0"));
}

TEST(ClassList, TitlesAndNames)
{
    // The two flags add the rank and deviation parts to the mode text; with both false only 素点
    // remains.
    EXPECT_EQ(title(sj("テスト１"), false, false), sj("＜学級別成績一覧表 テスト１ 素点＞"));
    EXPECT_EQ(title(sj("テスト１"), false, true), sj("＜学級別成績一覧表 テスト１ 素点＋偏差値＞"));
    EXPECT_EQ(modeText(true, true), sj("素点＋席次＋偏差値"));
    EXPECT_EQ(nameText(sj("佐々木"), sj("花子")), sj("佐々木花子"));
    // A one-character family name gets a full-width space before the given name; 佐々木 does not.
    EXPECT_EQ(nameText(sj("林"), sj("花子")), sj("林　花子"));
}

TEST(ClassList, SummaryRowsByEitherMethod)
{
    // Subject values 0, 2 and 4 are tenths averages, and column 9 holds the three-subject average
    // 70.2.
    TKekkaRec stats = TKekkaRec::initial(1, 470);
    stats.setValue(0, 723);
    stats.setValue(2, 681);
    stats.setValue(4, 702);
    stats.setValue(9, 702);
    // From students, the sum cell 211 matches 3 × 70.2 = 210.6 rounded, and the average cell shows
    // column 9's 70.2 as it stands.
    const Cells fromStudents = averageRow(stats, true, {});
    EXPECT_EQ(fromStudents[3], QByteArray("72"));
    EXPECT_EQ(fromStudents[12], QByteArray("211"));
    EXPECT_EQ(fromStudents[15], QByteArray("70.2"));
    EXPECT_EQ(fromStudents[13], QByteArray());
    // From the averages, the rounded subject averages 72 + 68 + 70 = 210 are summed and divided by
    // 3 to give 70.0; the label lands in cell 2.
    const Cells fromAverages = averageRow(stats, false, sj("全体"));
    EXPECT_EQ(fromAverages[12], QByteArray("210"));
    EXPECT_EQ(fromAverages[15], QByteArray("70.0"));
    EXPECT_EQ(fromAverages[2], sj("全体"));
    // a group present with none of its subjects above 0: no division by zero
    TKekkaRec bare = TKekkaRec::initial(1, 470);
    bare.setValue(10, 650);
    // The average cell is empty because no subject is above 0, which would make the count 0.
    EXPECT_EQ(averageRow(bare, false, {})[16], QByteArray());
    // From students, the same group shows 0 instead of staying empty.
    EXPECT_EQ(averageRow(bare, true, {})[13], QByteArray("0"));
}

TEST(ClassList, StudentRowCells)
{
    TMeiboRec m = TMeiboRec::created(1, 25);
    m.setEnrolled(true);
    m.setMixedNo(9);
    m.setFamilyName(sj("上田"));
    m.setGivenName(sj("花子"));
    TKekkaRec r = TKekkaRec::initial(1, 25);
    r.setValue(1, 60);
    r.setValue(3, 0);
    r.setValue(10, 300);
    r.setRank(1, 4);
    r.setDeviation(1, 555);
    r.setDeviation(10, 1000);
    Options o;
    // The girl in slot 25 is numbered from o.woman, so cell 1 reads 26 in attendance order.
    o.woman = 26;
    Cells c = studentRow(m, r, o);
    EXPECT_EQ(c[0], QByteArray("1"));
    EXPECT_EQ(c[1], QByteArray("26"));
    EXPECT_EQ(c[2], sj("上田花子"));
    EXPECT_EQ(c[4], QByteArray("60"));
    // A score of 0 still prints; only an unset value gives an empty cell, as in cell 3.
    EXPECT_EQ(c[6], QByteArray("0"));
    EXPECT_EQ(c[3], QByteArray());
    EXPECT_EQ(c[12], QByteArray());     // no three-subject average
    EXPECT_EQ(c[13], QByteArray("60")); // 社 and 理 alone
    // Column 10's 300 tenths prints as 30.0.
    EXPECT_EQ(c[16], QByteArray("30.0"));
    EXPECT_EQ(c[19], QByteArray()); // ranks not chosen
    o.ranks = o.deviations = true;
    o.order = Order::Mixed;
    c = studentRow(m, r, o);
    // Mixed order puts the mixed number 9 in cell 1 in place of the attendance number.
    EXPECT_EQ(c[1], QByteArray("9"));
    EXPECT_EQ(c[19], QByteArray("4"));
    EXPECT_EQ(c[31], QByteArray("56")); // 55.5 to the even 56
    // Deviation column 10 keeps its decimal, 1000 to 100.0, while subject deviations are rounded.
    EXPECT_EQ(c[40], QByteArray("100.0"));
}

namespace {

// Builds 500 empty slots, then enrols three boys at slots 50 to 52 with mixed numbers 1, 3 and 5
// and one girl at slot 75 with mixed number 2, so the mixed order interleaves her.
std::vector<TMeiboRec> rosterOfClassTwo()
{
    std::vector<TMeiboRec> roster;
    for (int slot = 0; slot < 500; ++slot)
        roster.push_back(TMeiboRec::created(1, slot));
    const char *names[][2] = {{"青木", "一郎"}, {"井上", "二郎"}, {"佐々木", "三郎"}};
    for (int k = 0; k < 3; ++k) {
        TMeiboRec &m = roster[size_t(50 + k)];
        m.setEnrolled(true);
        m.setMixedNo(2 * k + 1);
        m.setFamilyName(sj(names[k][0]));
        m.setGivenName(sj(names[k][1]));
    }
    TMeiboRec &girl = roster[75];
    girl.setEnrolled(true);
    girl.setMixedNo(2);
    girl.setFamilyName(sj("林"));
    girl.setGivenName(sj("花子"));
    return roster;
}

std::vector<TKekkaRec> resultsOfClassTwo()
{
    auto results = result::initialRecords(1);
    // Rows are students and columns are the subjects stored at 0, 2 and 4.
    const int values[4][3] = {{80, 75, 90}, {60, 55, 70}, {0, 100, 45}, {88, 92, 79}};
    const int studentSlots[4] = {50, 51, 52, 75};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            results[size_t(studentSlots[i])].setValue(2 * j, qint16(values[i][j]));
            // Student i gets rank i + 1 and deviation 450 + 10i in every subject.
            results[size_t(studentSlots[i])].setRank(2 * j, qint16(i + 1));
            results[size_t(studentSlots[i])].setDeviation(2 * j, qint16(450 + 10 * i));
        }
        // Column 9 is the truncated tenths average of the three: (80 + 75 + 90) × 10 / 3 = 816.
        results[size_t(studentSlots[i])].setValue(9, qint16((values[i][0] + values[i][1] + values[i][2]) * 10 / 3));
    }
    // Records 472, 473 and 503 lie past the student slots; 700 + offset + column makes each cell
    // differ, e.g. record 473 column 2 holds 703.
    for (int rec : {472, 473, 503})
        for (int c : {0, 2, 4, 9})
            results[size_t(rec)].setValue(c, qint16(700 + rec - 472 + c));
    return results;
}

} // namespace

TEST(ClassList, AttendanceOrderPage)
{
    RecordingDevice device;
    Printing printing(&device);
    printing.paperset(true, false);
    Options o;
    o.ranks = true;
    device.beginJob();
    // Grade 2 is passed as the class, so only the slots 50 to 99 of the roster are drawn.
    drawClassPage(printing, sj("○○市立△△中学校"), sj("テスト１"), o, 2, rosterOfClassTwo(), resultsOfClassTwo());
    device.endJob();
    // the class number in every one of the fifty rows, enrolled or not
    int classCells = 0;
    for (const DrawCall &t : device.calls(DrawCall::Text))
        if (t.text == QStringLiteral("2"))
            ++classCells;
    EXPECT_GE(classCells, 50);
    test::expectGolden(device.dump(), QStringLiteral("reports_classlist_attendance"));
}

TEST(ClassList, MixedOrderPageOnB4)
{
    RecordingDevice device;
    Printing printing(&device);
    printing.paperset(false, false);
    Options o;
    o.order = Order::Mixed;
    // The deviations are printed here, and the averages come from the subject averages, not from
    // the students.
    o.deviations = true;
    o.averagesFromStudents = false;
    device.beginJob();
    drawClassPage(printing, sj("○○市立△△中学校"), sj("テスト１"), o, 2, rosterOfClassTwo(), resultsOfClassTwo());
    device.endJob();
    test::expectGolden(device.dump(), QStringLiteral("reports_classlist_mixed_b4"));
}
