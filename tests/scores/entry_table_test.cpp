/*
 * Tests the grade table behind score entry. It loads the roster and the subject file, maps table
 * columns to record words, builds and sorts the rows an entry screen shows, checks what may be
 * typed, and computes running totals and averages. It commits a grid into the table, all or
 * nothing, and saves it back to the subject file. Saving is checked against other PCs and imports
 * writing meanwhile, against a held file lock, and against a save that stands still past the
 * lock's stale age. Each test builds its files in a TempFolder through EntryFixture.
 */
#include "scores/lib/entryload.h"
#include "scores/lib/entrysheet.h"
#include "scores/lib/gradetable.h"
#include "tests/scores/entry_fixture.h"
#include "tests/support/children.h"
#include "tests/support/tempfolder.h"

#include "platform/atomicwrite.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/fileops.h"
#include "platform/recordfile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <thread>
#include <utility>

using namespace tvr;
using tvr::test::EntryFixture;
using tvr::test::sj;

namespace {

// A loaded grade table over the fixture's files.
GradeTable loaded(const EntryFixture &f, int woman = 31)
{
    // Points both the program and data folders at the fixture and takes grade, subject and column
    // from it. The woman value changes how stored girls' numbers are shown. loadGradeTable throws
    // on bad files, so a table is returned only after a good load.
    EntrySetup s;
    s.programFolder = f.folder();
    s.dataFolder = f.folder();
    s.grade = f.grade();
    s.subject = f.subject();
    s.column = f.column();
    s.woman = woman;
    GradeTable t;
    loadGradeTable(t, s);
    return t;
}

// Here group is the class, item is the test and column is the teacher's column.
EntryView classView(int cls, int item, int column = 1)
{
    EntryView v;
    v.group = cls;
    v.item = item;
    v.column = column;
    return v;
}

} // namespace

TEST(EntryTable, ColumnMappingMatchesTheRecordLayout)
{
    // The expected values fit totalColumn = 5 + 3·(item−1) + column, for example 5 + 42 + 2 = 49,
    // and scoreColumn = 50 + 18·(item−1) + 6·column + sub, for example 50 + 612 + 17 = 679.
    EXPECT_EQ(GradeTable::totalColumn(1, 0), 5);
    EXPECT_EQ(GradeTable::totalColumn(1, 2), 7);
    EXPECT_EQ(GradeTable::totalColumn(15, 2), 49);
    EXPECT_EQ(GradeTable::scoreColumn(1, 0, 0), 50);
    EXPECT_EQ(GradeTable::scoreColumn(1, 2, 5), 67);
    EXPECT_EQ(GradeTable::scoreColumn(16, 0, 0), 320);
    EXPECT_EQ(GradeTable::scoreColumn(35, 2, 5), 679);
    // The table counts sub-scores from 0, while TKyoukaRec counts them from 1.
    EXPECT_EQ(GradeTable::recordOffset(5), TKyoukaRec::totalOffset(1, 0));
    EXPECT_EQ(GradeTable::recordOffset(49), TKyoukaRec::totalOffset(15, 2));
    EXPECT_EQ(GradeTable::recordOffset(50), TKyoukaRec::scoreOffset(1, 0, 1));
    EXPECT_EQ(GradeTable::recordOffset(320), TKyoukaRec::scoreOffset(16, 0, 1));
    EXPECT_EQ(GradeTable::recordOffset(679), TKyoukaRec::scoreOffset(35, 2, 6));
    // Every one of the 675 columns names a different word of the score area.
    std::set<int> offsets;
    // Items 1 to 15 give 45 total columns (5..49) and items 1 to 35 give 630 score columns
    // (50..679). A set of 675 offsets shows that no two columns share a word.
    for (int c = 5; c <= 679; ++c)
        offsets.insert(GradeTable::recordOffset(c));
    EXPECT_EQ(offsets.size(), 675u);
}

TEST(EntryTable, LoadFillsRowsFromRosterAndSubjectFile)
{
    test::TempFolder dir;
    EntryFixture f(dir.path(), 1, 3, 2);
    f.enroll(0, "山田", "太郎", "やまだ", 7); // 4 + 4 bytes: run together
    f.enroll(1, "林", "希", "はやし");        // 2 + 2 bytes: full-width space
    f.enroll(75, "佐々木", "花子");           // class 2, girl, stored number 31
    TMeiboRec girl = f.student(75);
    girl.setEvalCol(3, 2, false); // not in charge of column 2
    girl.setElective(3, 4, true);
    f.setStudent(75, girl);
    TMeiboRec gone = f.student(2); // named but not enrolled
    gone.setFamilyName(sj("元"));
    gone.setEvalCol(3, 2, true);
    gone.setElective(3, 4, true);
    f.setStudent(2, gone);
    TKyoukaRec k = f.subjectRecord(0);
    k.setTotal(1, 0, 55);
    k.setScore(16, 0, 1, 8);
    k.setScore(35, 2, 6, -7);
    f.setSubjectRecord(0, k);
    f.write();

    // Loaded with woman 26, the girl stored as 31 is shown as 26. Table rows are slot + 1, and row
    // 0 holds no student.
    const GradeTable t = loaded(f, 26);
    EXPECT_EQ(t.text(1, 0), "1");
    EXPECT_EQ(t.text(1, 1), "1");
    EXPECT_EQ(t.text(1, 2), "7");
    EXPECT_EQ(t.text(1, 3), sj("山田太郎"));
    EXPECT_EQ(t.text(2, 3), sj("林　希"));
    EXPECT_EQ(t.text(1, 4), sj("男"));
    EXPECT_EQ(t.text(76, 1), "26"); // stored 31 with Woman 26
    EXPECT_EQ(t.text(76, 4), sj("女"));
    EXPECT_EQ(t.text(4, 3), QByteArray()); // empty slot
    // Columns 5 and 6 are the test 1 totals of columns 1 and 2. The column 2 total, never set
    // here, reads -200, which later tests treat as no score.
    EXPECT_EQ(t.text(1, 5), "55");
    EXPECT_EQ(t.text(1, 6), "-200");
    EXPECT_EQ(t.text(1, 320), "8");
    EXPECT_EQ(t.text(1, 679), "-7");
    EXPECT_EQ(t.text(1, 693), sj("やまだ"));
    // Column 680 holds 't' or 'f' for editing. A slot that is not enrolled gets 'f' whatever its
    // stored flags, yet its elective flag at 684 is kept as stored.
    EXPECT_EQ(t.text(1, 680), "t");
    EXPECT_EQ(t.text(76, 680), "f"); // evalCol2 off
    EXPECT_EQ(t.text(3, 680), "f");  // not enrolled, whatever its flags
    EXPECT_EQ(t.text(3, 684), "t");  // elective flag kept as stored
    EXPECT_EQ(t.text(0, 3), QByteArray());
    // Only enrolled students are counted, so the named but unenrolled slot 2 adds to neither class
    // 1 nor group 4.
    EXPECT_EQ(t.classCount(1), 2);
    EXPECT_EQ(t.classCount(2), 1);
    EXPECT_EQ(t.electiveCount(4), 1); // the enrolled member only
    EXPECT_TRUE(t.complete());
}

TEST(EntryTable, RowsListNotEnrolledNamesWithoutEditRightsUnlessOnlyInCharge)
{
    test::TempFolder dir;
    EntryFixture f(dir.path());
    f.enroll(0, "山田", "太郎");
    f.enroll(25, "鈴木", "花子", "", 1); // girl 31 of class 1
    TMeiboRec left = f.student(1);
    left.setFamilyName(sj("転出"));
    f.setStudent(1, left);
    f.write();
    const GradeTable t = loaded(f);

    // The unenrolled slot 1 is listed read-only, with its name followed by a full-width space.
    // Slot 25 shows its stored number 31.
    auto rows = buildEntryRows(t, classView(1, 1));
    ASSERT_EQ(rows.size(), 3u); // slot 2.. are empty and never listed
    EXPECT_EQ(rows[1].cells[EntryCol::Name], sj("転出　"));
    EXPECT_FALSE(rows[1].editable());
    EXPECT_TRUE(rows[0].editable());
    EXPECT_EQ(rows[2].cells[EntryCol::Number], "31");

    EntryView only = classView(1, 1);
    only.onlyInCharge = true;
    // onlyInCharge drops the unenrolled row, genderMode 2 keeps only the girl, and classno false
    // shows class 1 as "A".
    EXPECT_EQ(buildEntryRows(t, only).size(), 2u);
    EntryView girls = classView(1, 1);
    girls.genderMode = 2;
    ASSERT_EQ(buildEntryRows(t, girls).size(), 1u);
    EntryView letters = classView(1, 1);
    letters.classno = false;
    EXPECT_EQ(buildEntryRows(t, letters)[0].cells[EntryCol::Class], "A");
}

TEST(EntryTable, RowsSortByClassThenNumberOrMixedNumber)
{
    test::TempFolder dir;
    EntryFixture f(dir.path());
    f.enroll(50 + 25, "二組", "女", "", 1); // class 2 girl, mixed 1
    f.enroll(50, "二組", "男", "", 2);      // class 2 boy, mixed 2
    f.enroll(25, "一組", "女", "", 2);
    f.enroll(0, "一組", "男", "", 3);
    for (int slot : {75, 50, 25, 0}) {
        TMeiboRec m = f.student(slot);
        m.setElective(1, 2, true);
        f.setStudent(slot, m);
    }
    f.write();
    const GradeTable t = loaded(f);
    EntryView v;
    v.elective = true;
    v.group = 2;
    auto order = [&](const EntryView &view) {
        std::vector<int> order;
        for (const auto &r : buildEntryRows(t, view))
            order.push_back(r.slot);
        return order;
    };
    // By number the order runs class 1 boy then girl, then class 2. By mixed number, class 1
    // orders slot 25 (mixed 2) before slot 0 (mixed 3), and class 2 orders slot 75 (1) before slot
    // 50 (2).
    EXPECT_EQ(order(v), (std::vector<int>{0, 25, 50, 75}));
    v.mixedOrder = true;
    EXPECT_EQ(order(v), (std::vector<int>{25, 0, 75, 50}));
}

TEST(EntryTable, TypingRulesAndRunningTotal)
{
    // While typing, an empty cell or a lone minus is allowed. A finished score rejects "-", and
    // full-width digits are refused.
    for (const char *ok : {"", "0", "95", "-", "-30"})
        EXPECT_TRUE(isPartialScoreText(ok)) << ok;
    for (const char *bad : {"a", "3-", "--3", "1.5", " 1"})
        EXPECT_FALSE(isPartialScoreText(bad)) << bad;
    EXPECT_FALSE(isScoreText("-"));
    EXPECT_TRUE(isScoreText("-200"));
    EXPECT_FALSE(isScoreCharacter(QChar(0xFF11))); // full-width １

    // 40, 50 and the estimate -30 count 90.
    EXPECT_EQ(runningTotal({"40", "50", "-30", "", "", ""}, 2).total, "90");
    // 9 then 95 in a row whose other counted cell holds 10.
    EXPECT_EQ(runningTotal({"10", "9", "", "", "", ""}, 1).total, "19");
    // Here 10 + 95 = 105 passes 100. exceeded is set and the total leaves out the cell at the
    // given index, giving 10.
    const RunningTotal over = runningTotal({"10", "95", "", "", "", ""}, 1);
    EXPECT_TRUE(over.exceeded);
    EXPECT_EQ(over.total, "10");
    // With no counted cell the total is empty rather than 0. An overflowing number also sets
    // exceeded.
    EXPECT_EQ(runningTotal({"-5", "-", "", "", "", ""}, 0).total, QByteArray());
    EXPECT_TRUE(runningTotal({"99999999999999999", "", "", "", "", ""}, 0).exceeded);
}

TEST(EntryTable, AveragesRoundHalfToEven)
{
    std::vector<EntryRow> rows(4);
    rows[0].cells[EntryCol::Total] = "70";
    rows[1].cells[EntryCol::Total] = "71";
    rows[2].cells[EntryCol::Total] = "-5"; // an estimate total does not count
    rows[3].cells[EntryCol::Total] = "";
    for (auto &r : rows)
        r.cells[EntryCol::Sex] = sj("男");
    // The totals 70 and 71 sum to 141 and average 70.5, which rounds to the even 70. The -5
    // estimate and the empty total are skipped, and with no girls the girls' average is empty.
    const EntryAverages a = entryAverages(rows);
    EXPECT_EQ(a.boysAverage, "70");
    EXPECT_EQ(a.boysSum, "141");
    EXPECT_EQ(a.girlsAverage, QByteArray());
    EXPECT_EQ(a.allAverage, "70");
}

class EntryCommit : public ::testing::Test
{
protected:
    // Student 1 starts with A 20 in the other column and totals of 35 in column indexes 1 and 2.
    // Then the rows of class 1, test 1 are built for the teacher's column. dir is declared before
    // f, so its path exists when f is built.
    void SetUp() override
    {
        f.enroll(0, "山田", "太郎");
        f.enroll(1, "林", "希");
        TKyoukaRec k = f.subjectRecord(0);
        k.setScore(1, 1, 1, 20); // other column A
        k.setTotal(1, 1, 35);
        k.setTotal(1, 2, 35);
        f.setSubjectRecord(0, k);
        f.write();
        table = loaded(f);
        rows = buildEntryRows(table, classView(1, 1));
    }
    test::TempFolder dir;
    EntryFixture f{dir.path()};
    GradeTable table;
    std::vector<EntryRow> rows;
};

TEST_F(EntryCommit, WritesScoresTotalsAndCombinedValues)
{
    rows[0].sub(0) = "-30";
    rows[0].sub(1) = "40";
    rows[0].sub(2) = "50";
    // The screen's total skips the -30 estimate: 40 + 50 = 90.
    rows[0].cells[EntryCol::Total] = rowRunningTotal(rows[0], 2).total;
    rows[1].sub(0) = "-5";   // estimates only
    rows[1].sub(1) = "-200"; // typed -200: no score
    rows[1].cells[EntryCol::Total] = rowRunningTotal(rows[1], 1).total;
    commitEntryRows(table, rows, 1, 1, true);

    // The combined column adds both columns: -30 + 20 = -10 for A, 40 plus nothing = 40 for B, and
    // -200 where neither column has a score. The combined total is 90 + 35 = 125, and the second
    // student, with only an estimate and -200, gets -200 totals.
    EXPECT_EQ(table.text(1, GradeTable::scoreColumn(1, 0, 0)), "-30");
    EXPECT_EQ(table.text(1, GradeTable::scoreColumn(1, 2, 0)), "-10");  // -30 + 20
    EXPECT_EQ(table.text(1, GradeTable::scoreColumn(1, 2, 1)), "40");   // 40 + none
    EXPECT_EQ(table.text(1, GradeTable::scoreColumn(1, 2, 3)), "-200"); // both none
    EXPECT_EQ(table.text(1, GradeTable::totalColumn(1, 0)), "90");
    EXPECT_EQ(table.text(1, GradeTable::totalColumn(1, 2)), "125");
    EXPECT_EQ(table.text(2, GradeTable::totalColumn(1, 0)), "-200");
    EXPECT_EQ(table.text(2, GradeTable::totalColumn(1, 2)), "-200");
    EXPECT_EQ(table.text(2, GradeTable::scoreColumn(1, 0, 1)), "-200");
    // Shown again, -200 is an empty cell.
    EXPECT_EQ(buildEntryRows(table, classView(1, 1))[1].sub(1), QByteArray());
}

TEST_F(EntryCommit, DailyItemsStoreZeroForEmptyAndKeepNoTotals)
{
    // Item 16 has no total column, so the total cell starts empty.
    rows = buildEntryRows(table, classView(1, 16));
    EXPECT_EQ(rows[0].cells[EntryCol::Total], QByteArray());
    rows[0].sub(0) = "250"; // no limit of 100 for daily scores
    commitEntryRows(table, rows, 16, 1, true);
    EXPECT_EQ(table.text(1, GradeTable::scoreColumn(16, 0, 0)), "250");
    // An empty daily cell is stored as 0 and is shown back as "0".
    EXPECT_EQ(table.text(1, GradeTable::scoreColumn(16, 0, 1)), "0");
    EXPECT_EQ(buildEntryRows(table, classView(1, 16))[0].sub(1), "0");
}

TEST_F(EntryCommit, RefusedCommitNamesTheCellAndChangesNothing)
{
    struct Case
    {
        int sub;
        const char *text;
        const char *words;
    };
    const Case cases[] = {
        {1, "-", "整数ではありません"}, {2, "3-", "整数ではありません"}, {0, "１", "整数ではありません"},
        {3, "40000", "-32768～32767"},  {4, "-40000", "-32768～32767"},  {5, "101", "合計点が100点を超えています"},
    };
    // Each case adds a valid change to row 0 and a bad one to row 1. The check names row 1 with
    // class, number, name and reason, and the commit throws. Slot 0's words still equal the copy,
    // so the valid change is not applied either.
    const GradeTable before = table;
    for (const Case &c : cases) {
        auto changed = rows;
        changed[0].sub(0) = "7"; // a valid change in the same grid
        changed[1].sub(c.sub) = sjis::bytes(c.text);
        const auto problem = checkEntryRows(table, changed, 1, 1, true);
        ASSERT_TRUE(problem.has_value()) << c.text;
        EXPECT_EQ(problem->row, 1);
        EXPECT_TRUE(problem->message.contains(QString::fromUtf8("１組 2番 林　希"))) << problem->message.toStdString();
        EXPECT_TRUE(problem->message.contains(QString::fromUtf8(c.words))) << problem->message.toStdString();
        EXPECT_THROW(commitEntryRows(table, changed, 1, 1, true), Error);
        for (int col = 5; col <= 679; ++col)
            ASSERT_EQ(table.value(1, col), before.value(1, col)) << c.text;
    }
}

namespace {

// Every word of the score area of records 0..449, as offsets.
std::vector<int> scoreOffsets()
{
    // Lists the byte offset, within a record, of each of the 675 score-area columns.
    std::vector<int> o;
    for (int c = 5; c <= 679; ++c)
        o.push_back(GradeTable::recordOffset(c));
    return o;
}

} // namespace

TEST(EntrySave, ChangesOnlyTheScoreWordsAndMatchesTheTableByteForByte)
{
    test::TempFolder dir;
    EntryFixture f(dir.path());
    f.enroll(0, "山田", "太郎");
    // Fill the whole file with noise, so any stray write shows.
    std::mt19937 random(7);
    QByteArray &bytes = f.subjectBytes();
    for (auto &b : bytes)
        b = char(random());
    f.write();
    const QByteArray original = dir.read(QStringLiteral("data/first/tvr11.dat"));

    GradeTable table = loaded(f);
    auto rows = buildEntryRows(table, classView(1, 2));
    ASSERT_FALSE(rows.empty());
    for (int x = 0; x < 6; ++x)
        rows[0].sub(x) = x == 0 ? "12" : "";
    rows[0].cells[EntryCol::Total] = "12";
    commitEntryRows(table, rows, 2, 1, true);
    table.save(f.subjectPath());

    const QByteArray saved = dir.read(QStringLiteral("data/first/tvr11.dat"));
    ASSERT_EQ(saved.size(), original.size());
    // Expected bytes are made by writing each of the 675 table words of records 0..449 at its
    // offset, low byte first.
    QByteArray expected = original; // what writing the 675 table words of every record gives
    for (int slot = 0; slot < 450; ++slot)
        for (int c = 5; c <= 679; ++c) {
            const qint16 v = table.value(slot + 1, c);
            const int at = slot * TKyoukaRec::Size + GradeTable::recordOffset(c);
            expected[at] = char(quint16(v) & 0xFF);
            expected[at + 1] = char(quint16(v) >> 8);
        }
    EXPECT_TRUE(saved == expected);
    // Outside the score words nothing moved: bytes 0..17, daily totals, 1488.., records 450..
    const auto words = scoreOffsets();
    std::vector<bool> isScore(TKyoukaRec::Size, false);
    for (int o : words)
        isScore[size_t(o)] = isScore[size_t(o + 1)] = true;
    // Every byte outside the score words, and every byte of records 450 and on, matches the
    // original.
    for (qsizetype i = 0; i < saved.size(); ++i) {
        const int slot = int(i / TKyoukaRec::Size), at = int(i % TKyoukaRec::Size);
        if (slot >= 450 || !isScore[size_t(at)]) {
            ASSERT_EQ(saved[i], original[i]) << "record " << slot << " byte " << at;
        }
    }
    EXPECT_EQ(TKyoukaRec(Record(saved.left(TKyoukaRec::Size))).score(2, 0, 1), 12);
}

TEST(EntrySave, KeepsAnotherPcsChangeToAStudentThisScreenDidNotTouch)
{
    test::TempFolder dir;
    EntryFixture f(dir.path());
    f.enroll(0, "山田", "太郎");
    f.enroll(1, "林", "希");
    f.write();
    GradeTable table = loaded(f);

    // Another PC saves meanwhile: student 2 gets 77 in A of column 1, and
    // student 1 gets 20 in A of column 2.
    {
        // The scope closes the file again before the screen builds its rows.
        RecordFile file(f.subjectPath(), TKyoukaRec::Size, RecordFile::ReadWrite);
        file.update(1, [](Record &r) { r.setInt16(TKyoukaRec::scoreOffset(1, 0, 1), 77); });
        file.update(0, [](Record &r) { r.setInt16(TKyoukaRec::scoreOffset(1, 1, 1), 20); });
    }
    auto rows = buildEntryRows(table, classView(1, 1));
    rows[0].sub(0) = "-30";
    // Student 2's 77 came after the load, and this grid left that student's A as it was, so it
    // survives the save. Student 1's other-column 20 is kept, and the combined A is recomputed as
    // -30 + 20 = -10. The table takes the 77 back from the file.
    commitEntryRows(table, rows, 1, 1, true);
    table.save(f.subjectPath());

    RecordFile file(f.subjectPath(), TKyoukaRec::Size);
    const TKyoukaRec first(file.read(0)), second(file.read(1));
    EXPECT_EQ(second.score(1, 0, 1), 77);
    EXPECT_EQ(first.score(1, 0, 1), -30);
    EXPECT_EQ(first.score(1, 1, 1), 20);
    EXPECT_EQ(first.score(1, 2, 1), -10); // combined from the merged columns
    EXPECT_EQ(table.value(2, GradeTable::scoreColumn(1, 0, 0)), 77);
}

TEST(EntrySave, AnIncompleteOrMisfitTableIsNeverSaved)
{
    test::TempFolder dir;
    EntryFixture f(dir.path());
    f.write();
    // The file has 499 records of 2064 bytes, and the load refuses that size.
    dir.write(QStringLiteral("data/first/tvr11.dat"), QByteArray(2064 * 499, '\0'));
    GradeTable table;
    try {
        loaded(f);
        FAIL();
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ファイルの大きさが正しくありません")));
    }
    // A default table is not complete, so save throws and the file keeps its size.
    EXPECT_FALSE(table.complete());
    EXPECT_THROW(table.save(f.subjectPath()), Error);
    EXPECT_EQ(dir.size(QStringLiteral("data/first/tvr11.dat")), 2064 * 499);

    // A roster that went missing stops the load as well.
    f.write();
    QFile::remove(f.rosterPath());
    EXPECT_THROW(loaded(f), Error);
}

namespace {

TKyoukaRec savedRecord(const EntryFixture &f, int slot)
{
    RecordFile file(f.subjectPath(), TKyoukaRec::Size);
    return TKyoukaRec(file.read(slot));
}

// Types the sub-scores of the student in row `row` of class 1 (the first:
// 0) for test `item` in column `column` of a table and commits them, with
// the running total the screen shows.
void typeStudent(GradeTable &table, int row, int item, int column, const std::vector<const char *> &subs)
{
    // Sub-scores beyond the list keep their current cell. The total counts the non-empty cells
    // that do not start with '-', as the screen does.
    auto rows = buildEntryRows(table, classView(1, item, column));
    EntryRow &typed = rows.at(size_t(row));
    int total = 0;
    for (int x = 0; x < 6; ++x) {
        const QByteArray text = x < int(subs.size()) ? QByteArray(subs[size_t(x)]) : typed.sub(x);
        typed.sub(x) = text;
        if (!text.isEmpty() && !text.startsWith('-'))
            total += text.toInt();
    }
    typed.cells[EntryCol::Total] = QByteArray::number(total);
    commitEntryRows(table, rows, item, column, true);
}

void typeFirstStudent(GradeTable &table, int item, int column, const std::vector<const char *> &subs)
{
    typeStudent(table, 0, item, column, subs);
}

} // namespace

TEST(EntrySave, TwoPcsSavingOneStudentKeepBothSubScoresAndTheRightTotals)
{
    test::TempFolder dir;
    EntryFixture f(dir.path());
    f.enroll(0, "山田", "太郎");
    f.write();
    // Two tables loaded from one file stand for two PCs typing A 22 and B 11. After both saves,
    // each score is kept, the own total is 22 + 11 = 33, and the combined total is 33 since the
    // other column has nothing.
    GradeTable one = loaded(f), two = loaded(f);
    typeFirstStudent(one, 1, 1, {"22"});
    typeFirstStudent(two, 1, 1, {"", "11"});
    one.save(f.subjectPath());
    two.save(f.subjectPath());
    const TKyoukaRec rec = savedRecord(f, 0);
    EXPECT_EQ(rec.score(1, 0, 1), 22);
    EXPECT_EQ(rec.score(1, 0, 2), 11);
    EXPECT_EQ(rec.total(1, 0), 33);
    EXPECT_EQ(rec.total(1, 2), 33);
    EXPECT_EQ(rec.score(1, 2, 1), 22);
}

TEST(EntrySave, AnImportWhileTheScreenIsOpenIsKeptAndCountedInTheTotals)
{
    test::TempFolder dir;
    EntryFixture f(dir.path());
    f.enroll(0, "山田", "太郎");
    f.write();
    GradeTable table = loaded(f);
    // Meanwhile the import writes test 1: column 1 A 30 and an estimate −5 in
    // C, column 2 A 20, with the import's totals (estimates counted).
    {
        RecordFile file(f.subjectPath(), TKyoukaRec::Size, RecordFile::ReadWrite);
        file.update(0, [](Record &raw) {
            TKyoukaRec rec(raw);
            rec.setScore(1, 0, 1, 30);
            rec.setScore(1, 0, 3, -5);
            rec.setTotal(1, 0, 25);
            rec.setScore(1, 1, 1, 20);
            rec.setTotal(1, 1, 20);
            rec.setScore(1, 2, 1, 50);
            rec.setScore(1, 2, 3, -5);
            rec.setTotal(1, 2, 45);
            raw = rec.raw();
        });
    }
    // A is typed as the empty value the screen loaded, and B as 10. The import's A 30 and C -5
    // stay. The own total becomes 30 + 10 = 40 with the estimate skipped, and the combined total
    // 40 + 20 = 60.
    typeFirstStudent(table, 1, 1, {"", "10"});
    table.save(f.subjectPath());
    const TKyoukaRec rec = savedRecord(f, 0);
    EXPECT_EQ(rec.score(1, 0, 1), 30);
    EXPECT_EQ(rec.score(1, 0, 2), 10);
    EXPECT_EQ(rec.score(1, 0, 3), -5);
    EXPECT_EQ(rec.total(1, 0), 40); // as the entry screen counts: estimates left out
    EXPECT_EQ(rec.total(1, 1), 20); // the other column is the file's
    EXPECT_EQ(rec.total(1, 2), 60);
    EXPECT_EQ(rec.score(1, 2, 2), 10);
    EXPECT_EQ(rec.score(1, 2, 3), -5);
}

TEST(EntrySave, ASaveWaitsForAnotherPcsReadMergeWriteAndKeepsItsScores)
{
    test::TempFolder dir;
    EntryFixture f(dir.path());
    f.enroll(0, "山田", "太郎");
    f.enroll(1, "林", "希");
    f.write();
    GradeTable table = loaded(f);
    typeFirstStudent(table, 2, 1, {"40"});

    // The other PC holds the file between its read and its write.
    std::atomic<bool> holding{false};
    // The thread holds the lock for 400 ms between its read and its write. The flag lets the main
    // save start only once the lock is held, so the save waits, then sees the thread's 17 and
    // keeps its own 40.
    std::thread other([&] {
        FileLock lock(f.subjectPath());
        QByteArray bytes = readWholeFile(f.subjectPath());
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        Record rec(bytes.mid(TKyoukaRec::Size, TKyoukaRec::Size));
        rec.setInt16(TKyoukaRec::scoreOffset(2, 0, 1), 17);
        bytes.replace(TKyoukaRec::Size, TKyoukaRec::Size, rec.bytes());
        writeWholeFile(f.subjectPath(), bytes);
    });
    while (!holding)
        std::this_thread::yield();
    table.save(f.subjectPath());
    other.join();
    EXPECT_EQ(savedRecord(f, 0).score(2, 0, 1), 40);
    EXPECT_EQ(savedRecord(f, 1).score(2, 0, 1), 17);
    // The lock file is gone after both writers finish.
    EXPECT_FALSE(dir.exists(QStringLiteral("data/first/tvr11.dat.lock")));

    // A lock held past the wait refuses the save, which writes nothing.
    const FileLock::Timing usual = FileLock::defaultTiming();
    // A shorter timing makes the wait give up while the held lock is in scope. The usual timing is
    // restored afterwards.
    FileLock::setDefaultTiming({30, 200});
    typeFirstStudent(table, 2, 1, {"41"});
    {
        FileLock held(f.subjectPath());
        EXPECT_THROW(table.save(f.subjectPath()), FileBusy);
    }
    FileLock::setDefaultTiming(usual);
    EXPECT_EQ(savedRecord(f, 0).score(2, 0, 1), 40);
}

TEST(EntrySave, APcThatStoodStillInItsSaveOverwritesNoScoreAnotherPcSavedMeanwhile)
{
    // PC A's save of 山田's score stands still in its durable write (its
    // network dropped, its lid was closed) past the stale age. Meanwhile PC B
    // saves 林's score in the same subject file, taking over A's lock. Then
    // A goes on.
    test::TempFolder dir;
    EntryFixture f(dir.path());
    f.enroll(0, "山田", "太郎");
    f.enroll(1, "林", "希");
    f.write();
    const qint16 before = savedRecord(f, 0).score(2, 0, 1);
    const FileLock::Timing quick{1, 10000}; // stale after a second
    test::StandingChild pcA([&] {
        detail::setHostName("pca");
        FileLock::setDefaultTiming(quick);
        GradeTable table = loaded(f);
        typeStudent(table, 0, 2, 1, {"40"});
        WriterHooks hooks;
        // The hook stands still only on its first call, since exchange sets stood to true.
        hooks.setSyncHook([stood = false]() mutable {
            if (!std::exchange(stood, true))
                test::StandingChild::standStill();
        });
        try {
            table.save(f.subjectPath());
            return 0;
        } catch (const FileBusy &e) {
            // Exit code 3 means the save failed because the lock moved, 1 means some other
            // FileBusy, and 0 means A's save went through.
            return e.message().contains(QStringLiteral("ロックが他のコンピュータに移ったため")) ? 3 : 1;
        }
    });
    // B starts only after A stands still, so B finds A's lock and, with it past the stale age,
    // takes it over.
    ASSERT_TRUE(pcA.stoodStill());
    test::Children pcB(1, [&](int) {
        detail::setHostName("pcb");
        FileLock::setDefaultTiming(quick);
        GradeTable table = loaded(f);
        typeStudent(table, 1, 2, 1, {"17"});
        table.save(f.subjectPath());
        return 0;
    });
    EXPECT_EQ(pcB.wait(), std::vector<int>{0});
    // A reports the moved lock, B's 17 stands, and 山田's score keeps its value from before A's
    // save.
    EXPECT_EQ(pcA.wait(), 3) << "A says that its save failed, its lock having moved";
    EXPECT_EQ(savedRecord(f, 1).score(2, 0, 1), 17) << "B's score stands";
    EXPECT_EQ(savedRecord(f, 0).score(2, 0, 1), before);
    // Neither the lock file nor a temporary file is left in the folder.
    EXPECT_EQ(QDir(f.folder() + QStringLiteral("data/first")).entryList({QStringLiteral("tvr11.dat.*")}, QDir::Files),
              QStringList())
        << "no lock file or temporary left";
}
