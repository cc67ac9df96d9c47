/*
 * Checks how ReviewTable rows become grid rows and how they go back. slotRows picks the students a
 * period shows and turns stored codes into cell text, while storedCode and writeBack turn edited
 * cells into stored codes. buildSortKeys and sortRows order the grid, and countCodes,
 * studentPeriods, gridSlot and the CSV helpers read from it. The Slots fixture enrols five
 * students across three classes, leaves class 3 outside the teacher's charge and puts codes in
 * period 2.
 */
#include "review/lib/reviewgrid.h"

#include "tests/review/review_fixture.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using test::sj;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// Class 1: boys 0, 1 and girl 25; class 2: boy 50; class 3: boy 100, out of
// the teacher's charge.
struct Slots : ::testing::Test
{
    test::ReviewGrade g;

    Slots()
    {
        g.enrol(0, "山田", "太郎");
        g.enrol(1, "林", "一");
        g.enrol(25, "高橋", "花子");
        g.enrol(50, "佐藤", "次郎");
        g.enrol(100, "鈴木", "三郎");
        // classFlags[2] is class 3, so slot 100 is left out unless all students are asked for, and
        // then it is read-only.
        g.setup.classFlags[2] = false;
        g.subjects[0].setMarkA(2, 11);
        g.subjects[1].setMarkA(2, 10);
        g.subjects[25].setMarkB(2, 33);
        g.subjects[0].setTotalMarkA(2, 57);
        g.subjects[0].setTestPart(2, 0, 40);
    }
};

TEST_F(Slots, APeriodShowsItsScopeWithCodesAsLetters)
{
    // Four rows come back: slots 0, 1, 25 and 50. Slot 100 is in class 3, which is off.
    const std::vector<GridRow> rows = slotRows(g.table(), 2, false, true);
    ASSERT_EQ(rows.size(), 4u);
    const GridRow &first = rows[0];
    ASSERT_EQ(first.size(), GridCol::Count);
    // The first six cells are class, number, mixed number and name, then period 2's A合計 57 and
    // Aテスト 40 from the record.
    EXPECT_EQ(first.mid(0, 6), (QStringList{u("1"), u("1"), u("0"), u("山田太郎"), u("57"), u("40")}));
    EXPECT_EQ(first[GridCol::RightName], u("山田太郎"));
    // Stored 11 shows as "A" and 33 as "C", while 10 and 0 stay numbers.
    EXPECT_EQ(first[GridCol::MarkA], u("A"));
    EXPECT_EQ(rows[1][GridCol::MarkA], u("10"));
    EXPECT_EQ(rows[1][GridCol::MarkB], u("0"));
    EXPECT_EQ(rows[2][GridCol::MarkB], u("C"));
    EXPECT_EQ(rows[2][GridCol::ReviewRow], u("25"));
    EXPECT_EQ(first[GridCol::EditFlag], u("t"));
    // B合計 is 0 everywhere: emptied; A合計 is not.
    EXPECT_EQ(rows[1][6], QString());
    EXPECT_EQ(rows[1][4], u("0"));
}

TEST_F(Slots, AllStudentsListsEveryEnrolledOneReadOnlyOutsideTheCharge)
{
    std::vector<GridRow> rows = slotRows(g.table(), 1, true, false);
    ASSERT_EQ(rows.size(), 5u);
    // Without the class-number flag, classes are named by letter, so class 3 is "C", and its row
    // is marked read-only with "f".
    EXPECT_EQ(rows[4][GridCol::Class], u("C")) << "letter class naming";
    EXPECT_EQ(rows[4][GridCol::EditFlag], u("f"));
    // An elective ignores the box: only its members.
    g.roster[50].setElective(1, 2, true);
    rows = slotRows(g.table(), 6, true, true);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][GridCol::ReviewRow], u("50"));
}

TEST(ReviewCodes, CellsMapToStoredCodes)
{
    const std::pair<const char *, const char *> cases[]
        = {{"A", "11"}, {"B", "22"}, {"C", "33"}, {"1", "1"},   {"10", "10"}, {"0", "0"},
           {"", "0"},   {"70", "0"}, {"12", "0"}, {"012", "0"}, {"a", "0"},   {"11", "0"}};
    for (const auto &[cell, stored] : cases)
        EXPECT_EQ(storedCode(u(cell)), QByteArray(stored)) << cell;
}

TEST_F(Slots, WriteBackStoresEditableRowsAtTheirReviewRow)
{
    ReviewTable t = g.table();
    std::vector<GridRow> rows = slotRows(t, 1, true, true);
    rows[0][GridCol::MarkA] = u("A");
    rows[0][GridCol::FirstViewpoint + 4] = u("70");
    rows[4][GridCol::MarkA] = u("5"); // class 3: read-only
    // Re-sorting and reversing show that writeBack finds each slot through its ReviewRow cell, not
    // through the row's position.
    buildSortKeys(rows, SortKind::Number, GridCol::FirstTotal);
    std::reverse(rows.begin(), rows.end());
    writeBack(t, 1, rows);
    EXPECT_EQ(t.cell(0, ReviewCol::code(1, ReviewCol::MarkA)), "11");
    // "70" is not an accepted code, so viewpoint 4 stores 0.
    EXPECT_EQ(t.cell(0, ReviewCol::code(1, 4)), "0");
    // Slot 100 keeps 0 because its row is flagged read-only.
    EXPECT_EQ(t.cell(100, ReviewCol::code(1, ReviewCol::MarkA)), "0");
    EXPECT_EQ(t.cell(0, ReviewCol::code(2, ReviewCol::MarkA)), "11") << "other slots untouched";
}

TEST(ReviewCodes, CountsByLabelAndNothingForOtherTexts)
{
    std::vector<GridRow> rows;
    for (const char *code : {"10", "1", "A", "C", "0", "", "70", "5", "5"}) {
        GridRow row;
        for (int c = 0; c < GridCol::Count; ++c)
            row << QString();
        row[GridCol::MarkB] = u(code);
        rows.push_back(row);
    }
    const CodeCounts counts = countCodes(rows);
    // Labels run from 10 down to 1 at indexes 0..9, then A, B, C at 10..12 and none at 13. So "10"
    // counts at 0, "1" at 9, both "5"s at 5, "A" at 10 and "C" at 12; "0" and the empty cell count
    // at 13, while "70" counts nowhere.
    const std::array<int, 14> expected = {1, 0, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0, 1, 2};
    EXPECT_EQ(counts[1], expected);
    // counts[0] reads a column left empty in all nine rows, so all nine count as none.
    EXPECT_EQ(counts[0][13], 9);
    EXPECT_EQ(countLabel(13), u("無し"));
}

std::vector<GridRow> gridOf(const std::vector<std::pair<const char *, const char *>> &classAndValue, int col)
{
    std::vector<GridRow> rows;
    int n = 1;
    for (const auto &[cls, value] : classAndValue) {
        GridRow row;
        for (int c = 0; c < GridCol::Count; ++c)
            row << QString();
        row[GridCol::Class] = u(cls);
        row[GridCol::Number] = QString::number(n++);
        row[col] = u(value);
        rows.push_back(row);
    }
    return rows;
}

QStringList column(const std::vector<GridRow> &rows, int col)
{
    QStringList texts;
    for (const GridRow &row : rows)
        texts << row[col];
    return texts;
}

TEST(ReviewSort, NumberKeysShiftNegativesBelowZero)
{
    std::vector<GridRow> rows = gridOf({{"1", "120"}, {"1", "-5"}, {"1", "12"}, {"1", "0"}}, 4);
    buildSortKeys(rows, SortKind::Number, 4);
    // Number keys are the value plus 5, zero-padded to five digits: 120 becomes 00125 and −5
    // becomes 00000, so −5 sorts first.
    EXPECT_EQ(column(rows, GridCol::SortKey), (QStringList{u("00125"), u("00000"), u("00017"), u("00005")}));
    sortRows(rows, false);
    EXPECT_EQ(column(rows, 4), (QStringList{u("-5"), u("0"), u("12"), u("120")}));
    sortRows(rows, true);
    EXPECT_EQ(column(rows, 4), (QStringList{u("120"), u("12"), u("0"), u("-5")}));
}

TEST(ReviewSort, EvaluationsPutNoneFirstAndLettersLast)
{
    std::vector<GridRow> rows = gridOf({{"1", "5"}, {"1", "A"}, {"1", "0"}, {"1", "10"}, {"1", ""}}, GridCol::MarkB);
    buildSortKeys(rows, SortKind::Evaluation, GridCol::MarkB);
    sortRows(rows, false);
    // "0" and empty both mean no evaluation and come first, numbers follow by value, and letters
    // come after 10.
    EXPECT_EQ(column(rows, GridCol::MarkB), (QStringList{u("0"), u(""), u("5"), u("10"), u("A")}));
}

TEST(ReviewSort, EqualKeysGoByClassEvenDescending)
{
    std::vector<GridRow> rows = gridOf({{"2", "A"}, {"1", "3"}, {"1", "A"}}, GridCol::MarkA);
    buildSortKeys(rows, SortKind::Evaluation, GridCol::MarkA);
    sortRows(rows, true);
    // Descending order puts both A's before 3, and between the two A's class 1 still comes before
    // class 2.
    EXPECT_EQ(column(rows, GridCol::Class), (QStringList{u("1"), u("2"), u("1")}));
    EXPECT_EQ(orderModeOf(SortKind::Evaluation), 3);
}

TEST_F(Slots, AttendanceOrderComesBackAfterASort)
{
    for (bool classno : {true, false}) {
        std::vector<GridRow> rows = slotRows(g.table(), 1, true, classno);
        const QStringList order = column(rows, GridCol::ReviewRow);
        buildSortKeys(rows, SortKind::Evaluation, GridCol::MarkA);
        sortRows(rows, true);
        // An attendance key is the class followed by a two-digit number: "101" with class numbers,
        // "A01" with letters. Sorting on it ascending restores slotRows' order whatever sort ran
        // before.
        buildSortKeys(rows, SortKind::Attendance, 0);
        sortRows(rows, false);
        EXPECT_EQ(column(rows, GridCol::ReviewRow), order) << classno;
        EXPECT_EQ(rows[0][GridCol::SortKey], classno ? u("101") : u("A01"));
    }
    EXPECT_EQ(orderModeOf(SortKind::Attendance), 1);
    EXPECT_EQ(orderModeOf(SortKind::Mixed), 2);
}

TEST_F(Slots, ThePerStudentViewTakesTheShownPeriodFromTheGrid)
{
    g.subjects[25].setMarkA(1, 22);
    g.subjects[25].setMarkA(4, 0);
    g.subjects[25].setViewpoint(3, 5, 2);
    g.setup.woman = 28;
    const ReviewTable t = g.table();
    // This is period 3 with woman 28, so slot 25, the first girl, shows number 28 and is the third
    // row.
    std::vector<GridRow> rows = slotRows(t, 3, false, false);
    GridRow girl = rows[2];
    ASSERT_EQ(girl[GridCol::Number], u("28"));
    girl[GridCol::MarkA] = u("7"); // typed, not written back
    const auto slot = gridSlot(girl, 28);
    ASSERT_EQ(slot, 25);
    // Period 3's cells come from the grid row, so the typed "7" shows. The other periods come from
    // the table: period 1's 22 shows as "B", period 2's mark B 33 as "C", and period 4's 0 as
    // empty. Index 6 of a period is viewpoint 5.
    const PeriodCells cells = studentPeriods(t, girl, 3, *slot);
    EXPECT_EQ(cells[2][0], u("7"));
    EXPECT_EQ(cells[2][6], u("2"));
    EXPECT_EQ(cells[0][0], u("B"));
    EXPECT_EQ(cells[1][1], u("C"));
    EXPECT_EQ(cells[3][0], QString()) << "0 shows empty";
    EXPECT_EQ(studentLabel(girl), u("A組28番"));
    // A girl of class 2 with shown number Woman + 3 is slot 78.
    GridRow other = girl;
    other[GridCol::Class] = u("B");
    other[GridCol::Number] = u("31");
    EXPECT_EQ(gridSlot(other, 28), 78);
    other[GridCol::Number] = QString();
    // Without a number, no slot can be found.
    EXPECT_FALSE(gridSlot(other, 28).has_value());
}

TEST_F(Slots, TheExportShowsTheGridWithTheRosterNames)
{
    g.enrol(75, "井上", "真,央");
    g.setup.woman = 31;
    // Six enrolled students give a header and six lines. Slot 75 shows number 31 because woman is
    // 31.
    std::vector<GridRow> rows = slotRows(g.table(), 1, true, false);
    rows[0][GridCol::MarkA] = u("70");
    const QList<QByteArray> lines = reviewCsvLines(rows, g.roster, 31);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(
        lines[0],
        sj("組,番,混合,姓,名,A合計,Aテスト,B合計,Bテスト,観A計,観B計,観C計,観D計,観E計,評A,評B,観A,観B,観C,観D,観E"));
    // Typed cells go out as they stand ("70" is not turned into a code), zero totals become empty
    // fields, and family and given names come from the roster.
    EXPECT_EQ(lines[1], sj("A,1,0,山田,太郎,,,,,,,,,,70,0,0,0,0,0,0"));
    EXPECT_EQ(lines[5], sj("B,31,0,井上,真,央,,,,,,,,,,0,0,0,0,0,0,0")) << "slot 75; a comma splits the line";
    EXPECT_EQ(reviewCsvFileName(u("1年"), u("国語科"), u("佐藤 先生"), u("評価１")),
              u("1年 国語科 佐藤 先生 評価１評定.csv"));
    EXPECT_EQ(reviewCsvFileName(u("1年"), u("国語科"), u("a/b 先生"), u("選択:1")),
              u("1年 国語科 a_b 先生 選択_1評定.csv"));
}

} // namespace
