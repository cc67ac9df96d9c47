/*
 * Tests for the score import reader. Each case in the ImportCheck fixture enrols students into an
 * in-memory roster, turns it into an import table with importTableOf, and runs checkLines on lines
 * encoded with sj. It then compares each Line's acceptance, problem, slot and field count with the
 * expectation. Other tests check the lower-level helpers directly: splitFields, trimRight,
 * readLines, parseWhole and evaluationCode, plus loadImportTable against files written to a
 * temporary folder. check rebuilds the table from grade.roster on every call, so a test body can
 * enrol more students before it checks.
 */
#include "scores/lib/import.h"

#include "platform/csvfile.h"
#include "platform/error.h"
#include "tests/scores/import_fixture.h"

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::scoreimport;
using tvr::test::sj;

namespace {

// Grade 1, subject 1 (国語): a handful of students that each case aims at.
struct ImportCheck : ::testing::Test
{
    // The grade-1 roster, with one record per slot. enrol returns a reference into it, so setters
    // chained on that reference change what the next check sees.
    test::ImportGrade grade;

    // Slots follow the rule the fuzz oracle spells out. Boys at numbers 1–25 sit at (class−1)×50 +
    // number − 1, so class 1 number 5 is slot 4. Girls sit at (class−1)×50 + 25 + number − woman,
    // so with woman 31, class 2 number 31 is slot 75 and class 1 number 36 is slot 30.
    ImportCheck()
    {
        grade.enrol(4, 12, "山田", "太郎");  // class 1, number 5
        grade.enrol(75, 26, "佐藤", "花子"); // class 2, girl stored 31
        grade.enrol(71, 20, "鈴木", "一郎"); // class 2, number 22
        grade.enrol(10, 15, "田中", "次郎"); // class 1, number 11
        grade.enrol(60, 16, "田中", "次郎"); // class 2, number 11: same names
        // Takahashi is out of column 1 of subject 1 but belongs to elective 3 of that subject. The
        // same line is therefore refused under period2 and accepted under elective3, because
        // evaluationRadio(7) picks elective 7 − 4 = 3.
        TMeiboRec &takahashi = grade.enrol(6, 7, "高橋", "健");
        takahashi.setEvalCol(1, 1, false); // not evaluated in 国語 column 1
        takahashi.setElective(1, 3, true);
        grade.enrol(7, 8, "伊藤", "誠").setEnrolled(false); // names kept, not enrolled
        grade.enrol(100, 1, "渡辺", "翔");                  // class 3: not in charge below
        grade.enrol(8, 9, "中村", "愛").setElective(1, 3, true);
        grade.enrol(30, 31, "小林", "優");              // class 1, girl stored 36
        // Slot 11 holds a 17-byte family name. The case "1,12,11,…" matches it exactly and is
        // still refused as FamilyName, so the length rule comes before the roster lookup.
        grade.enrol(11, 11, "長谷川長谷川長谷a", "大"); // a family name of 17 bytes
    }

    // classInCharge has nine entries, one per class. The third is false, which puts class 3 (slot
    // 100, 渡辺) out of scope for every non-elective target.
    Choice choice(Target target, int woman = 31) const
    {
        Choice c;
        c.grade = 1;
        c.subject = 1;
        c.column = 1;
        c.target = target;
        c.classInCharge = {true, true, false, true, true, true, true, true, true};
        c.woman = woman;
        return c;
    }

    // The subject file is one newly created record per slot, labelled with that slot's class and
    // stored number. Only the roster and the choice can therefore change a verdict.
    Preview check(const QList<QByteArray> &lines, const Choice &c) const
    {
        std::vector<TKyoukaRec> subject;
        for (int r = 0; r < SlotsPerGrade; ++r)
            subject.push_back(TKyoukaRec::created(1, classOfSlot(r), storedNumber(placeOfSlot(r))));
        return checkLines(lines, importTableOf(grade.roster, subject, c), c);
    }
};

// slot is −1 in every refused case; accepted cases give the roster slot the line writes to.
struct Case
{
    const char *line;
    Target target;
    bool accepted;
    Problem problem;
    int slot;
};

// test1 is a test whose raw scores must sum within −100..100. The daily1 cases show testRadio(16)
// has no sum rule. elective3 is evaluationRadio(7), which maps to elective 3.
const Target test1 = Target::testRadio(1);
const Target daily1 = Target::testRadio(16);
const Target period2 = Target::evaluationRadio(2);
const Target elective3 = Target::evaluationRadio(7);

} // namespace

TEST_F(ImportCheck, EachLineIsMarkedByTheRules)
{
    // A line that breaks several rules reports one problem. "" and ",,,,," give Class, and
    // "0,5,12,山田,太郎,A" gives Class under period2 although its code is valid.
    const Case cases[] = {
        // The boy of slot 4 and his names.
        {"1,5,12,山田,太郎,30,20", test1, true, Problem::None, 4},
        {"1,5,012,山田,太郎,30,20", test1, false, Problem::MixedNo, -1},
        // The sum of a test line; daily scores have none.
        {"1,5,12,山田,太郎,60,50", test1, false, Problem::TestSum, -1},
        {"1,5,12,山田,太郎,60,50", daily1, true, Problem::None, 4},
        {"1,5,12,山田,太郎,-200", test1, false, Problem::TestSum, -1},
        {"1,5,12,山田,太郎,-200", daily1, true, Problem::None, 4},
        {"1,5,12,山田,太郎,-200,100", test1, true, Problem::None, 4},
        // The sum without −200 must fit as well (−50 with it, 150 without).
        {"1,5,12,山田,太郎,-200,150", test1, false, Problem::TestSum, -1},
        {"1,5,12,山田,太郎,-60,-40", test1, true, Problem::None, 4},
        {"1,5,12,山田,太郎,-60,-41", test1, false, Problem::TestSum, -1},
        // Values.
        {"1,5,12,山田,太郎,10,20,abc", test1, false, Problem::ValueText, -1},
        {"1,5,12,山田,太郎,10,20,,5", test1, true, Problem::None, 4},
        {"1,5,12,山田,太郎,201", daily1, false, Problem::ValueRange, -1},
        {"1,5,12,山田,太郎,-201", daily1, false, Problem::ValueRange, -1},
        {"1,5,12,山田,太郎,99999999999999999999", daily1, false, Problem::ValueRange, -1},
        {"1,5,12,山田,太郎,1.5", daily1, false, Problem::ValueText, -1},
        {"1,5,12,山田,太郎, 5", daily1, false, Problem::ValueText, -1},
        {"1,5,12,山田,太郎,0x10", daily1, false, Problem::ValueText, -1},
        {"1,5,12,山田,太郎,+5,-0", daily1, true, Problem::None, 4},
        // Class and number.
        {"0,5,12,山田,太郎,30", test1, false, Problem::Class, -1},
        {"10,5,12,山田,太郎,30", test1, false, Problem::Class, -1},
        {"a,5,12,山田,太郎,30", test1, false, Problem::Class, -1},
        {"01,5,12,山田,太郎,30", test1, true, Problem::None, 4},
        {"1,0,12,山田,太郎,30", test1, false, Problem::Number, -1},
        {"1,57,12,山田,太郎,30", test1, false, Problem::Number, -1},
        // Short, long and empty lines.
        {"", test1, false, Problem::Class, -1},
        {",,,,,", test1, false, Problem::Class, -1},
        {"1,5,12,山田", test1, false, Problem::Names, -1},
        {"1,5,12,山田,太郎,30,20,,,,,extra,more", test1, true, Problem::None, 4},
        // Family name empty or above 16 bytes, even when the roster holds it.
        {"1,5,12,,太郎,30", test1, false, Problem::FamilyName, -1},
        {"1,12,11,長谷川長谷川長谷a,大,30", test1, false, Problem::FamilyName, -1},
        // Trailing half-width and full-width spaces are not part of a field.
        {"1,36,31,小林　　,優 ,40 ", test1, true, Problem::None, 30},
        {"1,36,31, 小林,優,40", test1, false, Problem::Names, -1},
        // A spreadsheet's quotes; control characters.
        {"\"1\",\"5\",\"12\",\"山田\",\"太郎\",\"30\"", test1, true, Problem::None, 4},
        {"1,5,12,\"山田　\",太郎,30", test1, true, Problem::None, 4},
        {"1,5,12,山\t田,太郎,30", test1, false, Problem::NameControl, -1},
        {"1,5,12,山田,太郎\x7f,30", test1, false, Problem::NameControl, -1},
        // Names that match nobody, or another student of the same names.
        {"1,5,12,山田,花子,30", test1, false, Problem::Names, -1},
        {"1,11,15,田中,次郎,50", test1, true, Problem::None, 10},
        {"2,11,16,田中,次郎,50", test1, true, Problem::None, 60},
        {"1,11,16,田中,次郎,50", test1, false, Problem::MixedNo, -1},
        {"2,31,26,佐藤,花子,50", test1, true, Problem::None, 75},
        // Scope.
        {"1,7,7,高橋,健,50", test1, false, Problem::NotEvaluated, -1},
        {"1,8,8,伊藤,誠,50", test1, false, Problem::NotEnrolled, -1},
        {"3,1,1,渡辺,翔,50", test1, false, Problem::OutOfScope, -1},
        // Evaluations: at least one code among the seven.
        {"1,5,12,山田,太郎,A,x,,,,,10", period2, true, Problem::None, 4},
        {"1,5,12,山田,太郎,a,Ａ,11", period2, false, Problem::NoEvaluation, -1},
        {"1,5,12,山田,太郎,01", period2, false, Problem::NoEvaluation, -1},
        {"1,5,12,山田,太郎", period2, false, Problem::NoEvaluation, -1},
        {"0,5,12,山田,太郎,A", period2, false, Problem::Class, -1},
        {"1,7,7,高橋,健,B", period2, false, Problem::NotEvaluated, -1},
        {"1,9,9,中村,愛,C", elective3, true, Problem::None, 8},
        {"1,7,7,高橋,健,B", elective3, true, Problem::None, 6},
        {"1,5,12,山田,太郎,A", elective3, false, Problem::OutOfScope, -1},
    };
    // Each case runs alone as a one-line preview, so no verdict depends on another line.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const Preview p = check({sj(c.line)}, choice(c.target));
        ASSERT_EQ(p.lines.size(), 1u);
        const Line &line = p.lines[0];
        EXPECT_EQ(line.accepted, c.accepted);
        EXPECT_EQ(line.mark(), c.accepted ? QStringLiteral("○") : QStringLiteral("×"));
        EXPECT_EQ(line.problem, c.problem);
        EXPECT_EQ(line.slot, c.slot);
        // Only refused lines carry an explanation.
        EXPECT_EQ(line.explanation().isEmpty(), c.accepted);
        // fields always has the target's field count, whether the line is empty, short or carries
        // extra fields.
        EXPECT_EQ(line.fields.size(), c.target.fieldCount());
    }
}

TEST_F(ImportCheck, NamesMatchByTheirCharactersNotTheirBytes)
{
    // 﨑 is ED 95 (NEC-selected) or FA B1 (IBM); either code in the file
    // matches either code in the roster.
    const QByteArray nec = sj("山") + QByteArray("\xED\x95");
    const QByteArray ibm = sj("山") + QByteArray("\xFA\xB1");
    // The two students differ only in the code of their family name's second character. Each file
    // line uses the other student's code and must still reach its own slot: 12 for class 1 number
    // 13, and 13 for number 14.
    grade.enrol(12, 13, "", "花子").setFamilyName(nec);
    grade.enrol(13, 14, "", "花子").setFamilyName(ibm);
    // The third line writes 崎, not 﨑, so no roster name has the same characters and the line is
    // refused as Names.
    const Preview p
        = check({"1,13,13," + ibm + sj(",花子,50"), "1,14,14," + nec + sj(",花子,50"), "1,13,13," + sj("山崎,花子,50")},
                choice(test1));
    EXPECT_EQ(p.lines[0].slot, 12);
    EXPECT_EQ(p.lines[1].slot, 13);
    EXPECT_EQ(p.lines[2].problem, Problem::Names);
}

TEST_F(ImportCheck, GirlsAreFoundFromTheFirstGirlNumber)
{
    // With Woman 35, 35 is the first girl of class 2 (slot 75); 31 lands on
    // slot 71, a boy's, and matches only with that boy's names.
    const Choice c = choice(test1, 35);
    // The third line has 佐藤's names but number 31, which with woman 35 is slot 71, held by 鈴木. The
    // names don't match there, so the line is refused.
    const Preview p = check({sj("2,35,26,佐藤,花子,50"), sj("2,31,20,鈴木,一郎,50"), sj("2,31,26,佐藤,花子,50")}, c);
    EXPECT_EQ(p.lines[0].slot, 75);
    EXPECT_EQ(p.lines[1].slot, 71);
    EXPECT_FALSE(p.lines[2].accepted);
    // importSlot takes class, shown number and first girl number. Class 2 number 26 with woman 26
    // gives 50 + 25 + 26 − 26 = 75. Class 1 number 26 with woman 31 gives 25 + 26 − 31 = 20, a
    // boy's slot.
    EXPECT_EQ(importSlot(2, 26, 26), 75);
    EXPECT_EQ(importSlot(1, 26, 31), 20);
}

TEST_F(ImportCheck, TheCountOfAcceptedLinesIsReported)
{
    QList<QByteArray> lines;
    // Thirty-two copies of one student's line are all accepted. acceptedCount counts accepted
    // lines, not distinct students, and the refused 33rd line is left out of it.
    for (int i = 0; i < 32; ++i)
        lines.append(sj("1,5,12,山田,太郎,30,20"));
    lines.append(sj("1,5,012,山田,太郎,30,20"));
    const Preview p = check(lines, choice(test1));
    EXPECT_EQ(p.acceptedCount, 32);
    EXPECT_TRUE(p.canWrite());
    EXPECT_EQ(p.summary(), QStringLiteral("32人のデータをインポートします"));

    // An empty list and a list whose only line is refused both give nothing to write and the same
    // summary.
    const Preview none = check({}, choice(test1));
    EXPECT_TRUE(none.lines.empty());
    EXPECT_FALSE(none.canWrite());
    EXPECT_EQ(none.summary(), QStringLiteral("インポートできるデータがありません"));
    EXPECT_EQ(check({sj("x")}, choice(test1)).summary(), QStringLiteral("インポートできるデータがありません"));
}

TEST_F(ImportCheck, RefusedLinesAreExplained)
{
    // The middle line holds two bytes that don't decode as CP932. Its cp932 flag is false and its
    // explanation mentions Shift-JIS. The other two lines decode and get the rule-specific
    // explanations.
    const Preview p
        = check({sj("1,5,12,山田,太郎,10,20,abc"), QByteArray("1,5,12,\xFD\xFE,x,30"), sj("1,5,12,山田,太郎,60,50")},
                choice(test1));
    EXPECT_EQ(p.lines[0].explanation(), QStringLiteral("Ｃの値が数ではありません"));
    EXPECT_FALSE(p.lines[1].cp932);
    EXPECT_TRUE(p.lines[1].explanation().contains(QStringLiteral("Shift-JIS")));
    EXPECT_TRUE(p.lines[2].cp932);
    EXPECT_EQ(p.lines[2].explanation(), QStringLiteral("素点の合計が-100～100の範囲外です"));
}

TEST_F(ImportCheck, ALineLongerThanAnyRealOneIsRefusedAsALine)
{
    const QByteArray good = sj("1,5,12,山田,太郎,10,20");
    // Adding MaxLineBytes spaces pushes the line past the limit, so it is refused as LineLength.
    // Its fields are still split, so field(4) still gives 山田, and the following line is checked
    // normally.
    const Preview p = check({good + QByteArray(MaxLineBytes, ' '), good}, choice(test1));
    EXPECT_FALSE(p.lines[0].accepted);
    EXPECT_EQ(p.lines[0].problem, Problem::LineLength);
    EXPECT_EQ(p.lines[0].field(4), sj("山田"));
    EXPECT_TRUE(p.lines[1].accepted);
}

TEST(ImportReading, FieldsAreSplitAtEveryCommaAndTrimmed)
{
    // splitFields returns exactly the count asked for: missing fields are empty, and fields past
    // the count are dropped.
    EXPECT_EQ(splitFields(QByteArray("a,b"), 4), (QList<QByteArray>{"a", "b", "", ""}));
    EXPECT_EQ(splitFields(QByteArray("a,,b,c,d"), 3), (QList<QByteArray>{"a", "", "b"}));
    // A spreadsheet's quotes go; a quote inside a field stays.
    EXPECT_EQ(splitFields(QByteArray("\"a\",b\"c,\"d\"\"e \""), 3), (QList<QByteArray>{"a", "b\"c", "d\"e"}));
    EXPECT_EQ(trimRight(sj(" 山田 　 ")), sj(" 山田"));
    EXPECT_EQ(trimRight(sj("　 ")), QByteArray());
    // A character whose second byte is 0x81, then "@" (0x40): no full-width space.
    EXPECT_EQ(trimRight(QByteArray("\x88\x81@")), QByteArray("\x88\x81@"));
    // A double-byte character followed by a half-width space loses only the space.
    EXPECT_EQ(trimRight(QByteArray("\x88\x9f\x20")), QByteArray("\x88\x9f"));
}

TEST(ImportReading, TheFileIsReadAsLines)
{
    test::TempFolder dir;
    // CR LF, a lone CR and a lone LF each end a line. The empty line between "3,c" and "4,d" is
    // kept, and nothing follows the final CR LF.
    dir.write(QStringLiteral("a.csv"), QByteArray("1,a\r\n2,b\r3,c\n\n4,d\r\n"));
    EXPECT_EQ(readLines(dir.file(QStringLiteral("a.csv"))), (QList<QByteArray>{"1,a", "2,b", "3,c", "", "4,d"}));
    dir.write(QStringLiteral("empty.csv"), QByteArray());
    EXPECT_TRUE(readLines(dir.file(QStringLiteral("empty.csv"))).isEmpty());
    EXPECT_THROW(readLines(dir.file(QStringLiteral("missing.csv"))), Error);

    // A file larger than any real one is refused before it is read.
    dir.write(QStringLiteral("huge.csv"), QByteArray(csvfile::MaxBytes + 1, '\n'));
    try {
        readLines(dir.file(QStringLiteral("huge.csv")));
        FAIL();
    } catch (const Error &e) {
        // The error names both the file and its size in bytes.
        EXPECT_TRUE(e.message().contains(QStringLiteral("huge.csv")));
        EXPECT_TRUE(e.message().contains(QString::number(csvfile::MaxBytes + 1)));
    }
}

TEST_F(ImportCheck, TheTableAndTheCurrentDataComeFromTheFiles)
{
    std::vector<TKyoukaRec> subject;
    for (int r = 0; r < SlotsPerGrade; ++r)
        subject.push_back(TKyoukaRec::created(1, classOfSlot(r), storedNumber(placeOfSlot(r))));
    // Slot 4 (class 1 number 5) gets scores in test columns 1 and 2 plus viewpoints and a mark for
    // period 2, so currentCells can be compared with known values.
    subject[4].setScore(1, TKyoukaRec::Column1, 1, 30);
    subject[4].setScore(1, TKyoukaRec::Column2, 2, 7);
    subject[4].setViewpoint(2, 1, 11);
    subject[4].setViewpoint(2, 2, 5);
    subject[4].setMarkB(2, 33);
    grade.writeRoster();
    grade.writeSubject(1, subject);

    const Choice c = choice(test1);
    const ImportTable table = loadImportTable(grade.folder.path(), c);
    ASSERT_EQ(table.students.size(), 500u);
    // Listed: enrolled, in charge and evaluated in column 1.
    EXPECT_EQ(listedSlots(table, c), (std::vector<int>{4, 8, 10, 11, 30, 60, 71, 75}));
    // The cells are class, shown number, mixed number, the two names, then the target's values.
    // Column 1 holds slot 4's 30, and column 2 holds the 7 in its second value.
    EXPECT_EQ(currentCells(table.students[4], test1, 1),
              (QList<QByteArray>{"1", "5", "12", sj("山田"), sj("太郎"), "30", "", "", "", "", ""}));
    EXPECT_EQ(currentCells(table.students[4], test1, 2).mid(5), (QList<QByteArray>{"", "7", "", "", "", ""}));
    EXPECT_EQ(currentCells(table.students[30], test1, 1).mid(0, 2), (QList<QByteArray>{"1", "36"}));

    // Evaluations list every enrolled student in charge; codes show as letters.
    const Choice e = choice(period2);
    const ImportTable evals = loadImportTable(grade.folder.path(), e);
    // Evaluations ignore the column-1 flag, so slot 6 is listed here.
    EXPECT_EQ(listedSlots(evals, e), (std::vector<int>{4, 6, 8, 10, 11, 30, 60, 71, 75}));
    // Stored codes 11 and 33 come out as A and C, matching evaluationCode. The 5 stays a number,
    // and the untouched viewpoints show as 0.
    EXPECT_EQ(currentCells(evals.students[4], period2, 1).mid(5),
              (QList<QByteArray>{"A", "5", "0", "0", "0", "0", "C"}));
    const Choice el = choice(elective3);
    // Only the two members of elective 3 of subject 1 are listed.
    EXPECT_EQ(listedSlots(loadImportTable(grade.folder.path(), el), el), (std::vector<int>{6, 8}));

    // A missing or short file stops the reading.
    grade.folder.write(grade.rosterFile(), QByteArray(348 * 499, 'x'));
    EXPECT_THROW(loadImportTable(grade.folder.path(), c), Error);
    Choice other = c;
    other.subject = 2;
    EXPECT_THROW(loadImportTable(grade.folder.path(), other), Error);
}

TEST(ImportReading, NumbersAndCodes)
{
    // One sign and leading zeros are accepted. Anything else, such as a lone sign, empty text, a
    // trailing space or a full-width digit, gives nullopt. A huge negative value comes back as
    // −1000000000.
    EXPECT_EQ(parseWhole("012"), 12);
    EXPECT_EQ(parseWhole("-5"), -5);
    EXPECT_EQ(parseWhole("+5"), 5);
    EXPECT_EQ(parseWhole("-"), std::nullopt);
    EXPECT_EQ(parseWhole(""), std::nullopt);
    EXPECT_EQ(parseWhole("5 "), std::nullopt);
    EXPECT_EQ(parseWhole("１"), std::nullopt);
    EXPECT_EQ(parseWhole("-99999999999999999999"), -1000000000);
    // Empty text is 0, meaning no code; A is 11 and C is 33; 1 to 10 stand for themselves. 0, 11,
    // lowercase letters and leading zeros are refused.
    EXPECT_EQ(evaluationCode(""), 0);
    EXPECT_EQ(evaluationCode("A"), 11);
    EXPECT_EQ(evaluationCode("C"), 33);
    EXPECT_EQ(evaluationCode("10"), 10);
    EXPECT_EQ(evaluationCode("0"), std::nullopt);
    EXPECT_EQ(evaluationCode("11"), std::nullopt);
    EXPECT_EQ(evaluationCode("a"), std::nullopt);
    EXPECT_EQ(evaluationCode("01"), std::nullopt);
}
