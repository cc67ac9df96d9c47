/*
 * Checks the career grid's row rules on plain QStringList rows, where column 0 holds the class,
 * column 1 the number, and each code column has its name cell just to its right. typed, fillNames,
 * cycled and picked fill those name cells from pick lists built from the fixture's three example
 * schools. A school code reads as school then course digit, so 1233 is 青葉 course 3. sortKey and
 * sortBy order rows by text keys, csvLines and csvPath export them, and designWidth with
 * scaledWidth size the columns.
 */
#include "homeroom/lib/careergrid.h"
#include "tests/homeroom/career_fixture.h"

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::career;
using namespace tvr::test;

namespace {

// ColumnCount empty strings, so every column a test writes already exists and untouched cells
// compare as empty.
QStringList emptyRow() { return QStringList(QList<QString>(ColumnCount)); }

QStringList student(const char *cls, const char *number)
{
    QStringList row = emptyRow();
    row[0] = QString::fromUtf8(cls);
    row[1] = QString::fromUtf8(number);
    return row;
}

// Builds the records through koukouRecord, so pickLists reads the same bytes a koukou.dat record
// holds; a code ending in 0 gives 未定, as 1230 shows below.
PickLists lists()
{
    std::vector<TKoukouRec> records;
    for (const School &s : exampleSchools())
        records.emplace_back(koukouRecord(s));
    return pickLists(records);
}

} // namespace

TEST(CareerGrid, TypingACodeShowsItsCharacterOrSchool)
{
    struct Case
    {
        int column;
        const char *before; // the cell to the right before
        const char *typed;
        const char *after;
    };
    // Columns 4 and 54 take type codes: 12 gives 併, 1 gives 専, and the unknown 7 keeps the old
    // name. An empty code or the unknown school 999 clears the name, a private code in public
    // column 12 leaves nothing, and column 32 is no code column, so x stays.
    const Case cases[] = {
        {4, "", "12", "併"},         {4, "併", "1", "専"},          {4, "専", "7", "専"},
        {28, "公", "", ""},          {54, "", "5", "他"},           {6, "", "1233", "青葉 商業"},
        {6, "青葉 商業", "999", ""}, {36, "", "1230", "青葉 未定"}, {12, "", "2002", "白川 理数"},
        {12, "", "1231", ""},        {32, "x", "123", "x"},
    };
    const PickLists l = lists();
    for (const Case &c : cases) {
        QStringList row = student("3", "1");
        // The right cell is preset so the check can tell overwriting, clearing and keeping apart.
        row[c.column + 1] = QString::fromUtf8(c.before);
        row[c.column] = QString::fromUtf8(c.typed);
        typed(row, c.column, l);
        EXPECT_EQ(row[c.column + 1], QString::fromUtf8(c.after)) << c.column << " " << c.typed;
    }
}

TEST(CareerGrid, LoadedCodesGetTheirNames)
{
    QStringList row = student("3", "1");
    row[4] = QStringLiteral("12");
    row[6] = QStringLiteral("1231");
    // 9 is no type code, so column 9 stays empty; 2000 is course 0 of 白川 and reads 未定.
    row[8] = QStringLiteral("9");
    row[58] = QStringLiteral("2000");
    fillNames(row, lists());
    EXPECT_EQ(row[5], QStringLiteral("併"));
    EXPECT_EQ(row[7], QStringLiteral("青葉 普通"));
    EXPECT_EQ(row[9], QString());
    EXPECT_EQ(row[59], QStringLiteral("白川 未定"));
}

TEST(CareerGrid, DoubleClicksCycleResultsAndTypes)
{
    QStringList row = student("3", "1");
    QStringList seen;
    // Each double click on column 33 returns true and steps ○, ×, empty, then ○ again.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(cycled(row, 33));
        seen << row[33];
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("○"), QStringLiteral("×"), QString(), QStringLiteral("○")}));
    row[61] = QStringLiteral("済");
    cycled(row, 61);
    EXPECT_EQ(row[61], QString());

    QStringList types;
    QStringList codes;
    // Double clicks on type name 5 run 専, 併, 公, 修, 就, 他 and back to empty, writing the matching
    // code 1, 12, 2, 3, 4, 5 or nothing into column 4.
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(cycled(row, 5));
        types << row[5];
        codes << row[4];
    }
    EXPECT_EQ(types.join(QLatin1Char(',')), QStringLiteral("専,併,公,修,就,他,"));
    EXPECT_EQ(codes.join(QLatin1Char(',')), QStringLiteral("1,12,2,3,4,5,"));
    // A code outside that cycle is cleared together with its name; column 32 cannot be cycled and
    // gives false.
    row[9] = QStringLiteral("7");
    row[8] = QStringLiteral("7");
    cycled(row, 9);
    EXPECT_EQ(row[8] + row[9], QString());
    EXPECT_FALSE(cycled(row, 32));
}

TEST(CareerGrid, PickingFillsTheCodeBesideTheClickedNameOrCode)
{
    const PickLists l = lists();
    QStringList row = student("3", "1");
    // privateList[1] is 青葉 商業, so clicking name column 7 fills both its code and name; the last
    // argument is true for privateList entries here and false for publicList ones.
    EXPECT_TRUE(picked(row, 7, l.privateList[1], true));
    EXPECT_EQ(row[6] + row[7], QStringLiteral("1233青葉 商業"));
    EXPECT_TRUE(picked(row, 36, l.privateList[0], true));
    EXPECT_EQ(row[36], QStringLiteral("1231"));
    EXPECT_FALSE(picked(row, 13, l.privateList[0], true)); // a public column takes no private school
    EXPECT_FALSE(picked(row, 5, l.privateList[0], true));
    EXPECT_TRUE(picked(row, 13, l.publicList[0], false));
    EXPECT_EQ(row[12], QStringLiteral("2001"));
}

TEST(CareerGrid, SortKeys)
{
    QStringList row = student("3", "7");
    row[2] = QStringLiteral("12");
    row[4] = QStringLiteral("12");
    row[6] = QStringLiteral("1231");
    row[12] = QStringLiteral("2001");
    row[30] = QStringLiteral("1233");
    row[32] = QStringLiteral("A5");
    row[28] = QStringLiteral("1");
    row[58] = QStringLiteral("2000");
    // A key joins the code cells, then the class and a two-digit number: column 7 gives 1231, type
    // 12, 3, 07; column 32 joins 1233, A5 and type 1; column 60 puts a space for an empty cell; an
    // empty number pads to 00.
    EXPECT_EQ(sortKey(row, 7), QByteArray("123112307"));
    EXPECT_EQ(sortKey(row, 13), QByteArray("2001307"));
    EXPECT_EQ(sortKey(row, 32), QByteArray("1233A51307"));
    EXPECT_EQ(sortKey(row, 60), QByteArray("2000 307"));
    EXPECT_EQ(sortKey(row, 1), QByteArray("307"));
    EXPECT_EQ(sortKey(row, 2), QByteArray("312"));
    row[1] = QString();
    EXPECT_EQ(sortKey(row, 1), QByteArray("300"));
}

TEST(CareerGrid, SortByNumberAndBySchoolGroupsStudents)
{
    QList<QStringList> rows;
    const char *numbers[] = {"31", "2", "10", "1", "32", "3"};
    const char *codes[] = {"1233", "1231", "1233", "", "1231", "1233"};
    const char *types[] = {"1", "12", "12", "", "1", "1"};
    for (int i = 0; i < 6; ++i) {
        rows.append(student("3", numbers[i]));
        rows.last()[6] = QString::fromUtf8(codes[i]);
        rows.last()[4] = QString::fromUtf8(types[i]);
    }
    const auto column = [&rows](int c) {
        QStringList out;
        for (const QStringList &r : rows)
            out << r[c];
        return out.join(QLatin1Char(','));
    };
    ASSERT_TRUE(sortBy(rows, 1));
    EXPECT_EQ(column(1), QStringLiteral("1,2,3,10,31,32"));
    // Keys: 2 → 123112302, 32 → 12311332, 10 → 123312310, 3 → 12331303, 31 → 12331331, and student
    // 1 with no code → 301, last.
    ASSERT_TRUE(sortBy(rows, 7));
    // Keys are plain texts: "12" (併) sorts before "1" (専) followed by the class digit.
    EXPECT_EQ(column(1), QStringLiteral("2,32,10,3,31,1"));
    // sortBy leaves each row's key in column 79, the column the CSV drops.
    EXPECT_EQ(column(79).section(QLatin1Char(','), 0, 0), QStringLiteral("123112302"));
    EXPECT_FALSE(sortBy(rows, 5));
    EXPECT_FALSE(sortBy(rows, 37));

    QList<QStringList> none;
    EXPECT_TRUE(sortBy(none, 1));
}

TEST(CareerGrid, CsvLinesHoldEightyThreeFieldsEachEndingInAComma)
{
    QStringList row = student("3", "1");
    row[3] = QStringLiteral("青木一郎");
    row[79] = QStringLiteral("key");
    row[83] = QStringLiteral("いちろう");
    row[84] = QStringLiteral("work");
    // Columns 0 to 78 and 80 to 83 make the 83 fields, so the key in column 79 stays out and
    // column 83 ends the line.
    const QStringList lines = csvLines(headingRow(), {row});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].count(QLatin1Char(',')), 83);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("組,番,混,氏名,ｺｰﾄﾞ,専併,コード,私立第一希望,")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("委員１,委員２,クラブ,本名姓,本名名,本名せい,本名めい,")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("3,1,,青木一郎,")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",,,,いちろう,")));
    EXPECT_FALSE(lines[1].contains(QStringLiteral("key")));
    EXPECT_EQ(csvPath(QStringLiteral("/p/"), 3), QStringLiteral("/p/data/exp/Sinro3組.csv"));
}

TEST(CareerGrid, WidthsFollowThePixelsPerInch)
{
    // scaledWidth multiplies a 96-per-inch design width by dpi/96: column 7's 120 becomes 150 at
    // 120, column 4's 28 becomes 35.
    EXPECT_EQ(scaledWidth(designWidth(7), 96), 120);
    EXPECT_EQ(scaledWidth(designWidth(7), 120), 150);
    EXPECT_EQ(scaledWidth(designWidth(4), 120), 35);
    EXPECT_EQ(scaledWidth(designWidth(70), 120), 38); // 37.5 to even
    EXPECT_EQ(designWidth(79), 0);
    EXPECT_EQ(designWidth(80), 60);
    EXPECT_EQ(designWidth(82), 100);
    EXPECT_EQ(designWidth(78), 90);
}
