/*
 * Checks the calculation steps on in-memory tables. computeTotals adds weighted scores into the
 * total of each ticked target. calculate, evalMark3, evalMark5 and evalRelative turn those totals
 * into grades, ranks and per-grade counts. Rows come from the student helper with every score
 * unset, so each test sets only the scores it needs, and CalcChoice picks the targets, schemes and
 * weights. Results are read back as cell text, and failures as Error messages. The sort tests
 * cover quicksortRows over an inclusive index range, and sortByColumn, which breaks ties with a
 * second column.
 */
#include "grading/lib/calculation.h"
#include "platform/error.h"

#include <QList>

#include <gtest/gtest.h>

using namespace tvr;

namespace {

// A student of class c with number n and every score "no score".
CalcRow student(int cls, int number, const char *name = "")
{
    CalcRow row;
    // Slots run 50 per class from 0, so class 2 number 3 is slot 52. The mixed key always uses
    // number 0.
    row.slot = (cls - 1) * 50 + number - 1;
    row.classNumber = cls;
    row.shownNumber = number;
    row.classLabel = QByteArray::number(cls);
    row.name = name;
    for (auto &test : row.tests)
        test.fill(NoScore);
    row.numberKey = orderKey(cls, number);
    row.mixedKey = orderKey(cls, 0);
    return row;
}

// Rows whose mark-A total is given (test 1, sub-score A, weight 1).
CalcTable withTotals(const std::vector<std::pair<int, int>> &classAndTotal)
{
    CalcTable table;
    int n = 0;
    // Numbers count up over the whole list, not per class. Each row is named by its position, so
    // results can be matched to inputs by name.
    for (const auto &[cls, total] : classAndTotal) {
        ++n;
        CalcRow row = student(cls, n, QByteArray::number(n).constData());
        row.tests[0][0] = qint16(total);
        table.push_back(row);
    }
    return table;
}

CalcChoice markA(Scheme scheme)
{
    CalcChoice choice;
    choice.ticked[MarkA] = true;
    choice.schemes[0] = scheme;
    // Weight 1 on test 1 makes mark A's total equal the sub-score given to withTotals.
    choice.weights[MarkA][0] = 1;
    return choice;
}

QList<QByteArray> column(const CalcTable &table, int col)
{
    QList<QByteArray> texts;
    for (const CalcRow &row : table)
        texts.append(row.cell(col));
    return texts;
}

// All-zero head counts for the two marks, used where no relative step is being checked.
const std::array<std::array<int, 10>, 2> noSteps{};

} // namespace

TEST(CalculationTotals, EstimatesCountByTheirSizeAndDailyScoresByTheirSign)
{
    struct Case
    {
        const char *what;
        bool daily;
        qint16 score;
        int weight;
        int total;
    };
    const Case cases[] = {
        {"no score adds nothing", false, NoScore, 2, 0},
        {"a test estimate -15 with weight 2 adds 30", false, -15, 2, 30},
        {"a test score 40 with weight 3", false, 40, 3, 120},
        {"a daily -15 with weight 2 subtracts 30", true, -15, 2, -30},
        {"a weight of 0 skips the item", false, 50, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Only item 1 of sub-score B is set, either a test or a daily item. Weight index TestCount
        // is the first daily item.
        CalcTable table{student(1, 1)};
        (c.daily ? table[0].daily[0][1] : table[0].tests[0][1]) = c.score;
        CalcChoice choice;
        choice.ticked[1] = true; // viewpoint B reads sub-score B
        choice.weights[1][c.daily ? TestCount : 0] = c.weight;
        computeTotals(table, choice);
        EXPECT_EQ(table[0].cell(CalcCol::FirstTotal + 1), QByteArray::number(c.total));
        EXPECT_TRUE(table[0].cell(CalcCol::FirstTotal).isEmpty()) << "an unticked target is not written";
    }
}

TEST(CalculationTotals, AMarkSumsAllSixSubScoresAndKeepsTheTestPartWhenRelative)
{
    CalcTable table{student(1, 1)};
    // Trace: test 3 sums 10 + 20 + 0 + 5 + 0 + 1 = 36. The unset score adds nothing, and -5 counts
    // as 5. Weight 2 gives the test part, 72.
    table[0].tests[2] = {10, 20, NoScore, -5, 0, 1};
    table[0].daily[0] = {1, 1, 1, 1, 1, -1};
    CalcChoice choice = markA(Scheme::Relative10);
    choice.weights[MarkA][0] = 0;
    choice.weights[MarkA][2] = 2;         // test 3
    choice.weights[MarkA][TestCount] = 3; // daily item 1
    computeTotals(table, choice);
    // The daily items add 1 + 1 + 1 + 1 + 1 - 1 = 4, which times 3 gives 12, so the relative total
    // is 72 + 12 = 84.
    EXPECT_EQ(table[0].cell(CalcCol::TestPart), "72");
    EXPECT_EQ(table[0].cell(CalcCol::RelativeTotal), "84");

    // With no daily weight, the total is the test part alone.
    choice.weights[MarkA][TestCount] = 0;
    computeTotals(table, choice);
    EXPECT_EQ(table[0].cell(CalcCol::TestPart), table[0].cell(CalcCol::RelativeTotal));
}

TEST(CalculationTotals, ATotalOutsideSixteenBitsStopsNamingTheTargetAndChangesNothing)
{
    // Row 1's six scores of 100 make a total that, once weighted, exceeds the 32767 a qint16 can
    // hold.
    CalcTable table{student(1, 1), student(1, 2)};
    table[1].tests[0] = {100, 100, 100, 100, 100, 100};
    CalcChoice choice = markA(Scheme::Absolute5);
    choice.ticked[0] = true;
    choice.weights[0][0] = 1;
    choice.weights[MarkA][0] = 60; // 600 × 60 = 36000
    try {
        computeTotals(table, choice);
        FAIL() << "no error";
    } catch (const Error &e) {
        // The message starts with the name of the failing target.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("評定Ａ"))) << e.message().toStdString();
    }
    // Neither row got a total, not even for the ticked viewpoint 1, so one overflowing target
    // stops every target from being written.
    EXPECT_TRUE(table[0].cell(CalcCol::FirstTotal).isEmpty());
    EXPECT_TRUE(table[1].cell(CalcCol::FirstTotal).isEmpty());

    // A weight of 40000 is itself outside sixteen bits, and it also throws.
    choice.weights[MarkA][0] = 40000;
    EXPECT_THROW(computeTotals(table, choice), Error);
}

TEST(CalculationTotals, WeightCellsTakeOnlyDigitsThatFitSixteenBits)
{
    EXPECT_EQ(cellNumber(""), 0);
    EXPECT_EQ(cellNumber("12"), 12);
    EXPECT_EQ(cellNumber("32767"), 32767);
    // Signs, letters, trailing spaces and values above 32767 all give no number.
    for (const char *bad : {"-1", "x", "70000", "99999999999", "1 "})
        EXPECT_FALSE(cellNumber(bad)) << bad;
}

TEST(CalculationGrades, ViewpointLimitsAreLowerBounds)
{
    CalcTable table = withTotals({{1, 100}, {1, 99}, {1, 50}, {1, 49}});
    CalcChoice choice;
    choice.ticked[0] = true;
    choice.weights[0][0] = 1;
    // Under the default CalcLimits, 100 is still A and 99 is B, and 50 is B and 49 is C, so each
    // limit is the lowest total of its grade. The counts are listed from the top grade: one A, two
    // B, one C.
    const auto counts = calculate(table, choice, CalcLimits{}, noSteps);
    EXPECT_EQ(column(table, CalcCol::FirstGrade), (QList<QByteArray>{"A", "B", "B", "C"}));
    EXPECT_EQ(counts[0], (GradeCounts{1, 2, 1, 0, 0}));
}

TEST(CalculationGrades, RaisingTheFiveLimitMovesTotalsBelowItToFour)
{
    CalcTable table = withTotals({{1, 175}, {1, 169}, {1, 160}, {1, 130}, {1, 10}});
    const CalcChoice choice = markA(Scheme::Absolute5);
    CalcLimits limits;
    // With the default limits, 160 is a 5 and 130 is a 4.
    auto counts = calculate(table, choice, limits, noSteps);
    EXPECT_EQ(column(table, CalcCol::FirstGrade + MarkA), (QList<QByteArray>{"5", "5", "5", "4", "1"}));
    EXPECT_EQ(counts[MarkA], (GradeCounts{3, 1, 0, 0, 1}));

    // Raising the top limit to 170 leaves only 175 at 5, and 169 and 160 fall to 4. The table's
    // cells change along with the returned counts.
    EXPECT_EQ(evalMark5(table, 0, {170, 120, 80, 40}), (GradeCounts{1, 3, 0, 0, 1}));
    EXPECT_EQ(column(table, CalcCol::FirstGrade + MarkA), (QList<QByteArray>{"5", "4", "4", "4", "1"}));
}

TEST(CalculationGrades, InvertedLimitsCountEachRowOnceUnderItsFinalGrade)
{
    CalcTable table = withTotals({{1, 100}, {1, 140}, {1, 200}});
    computeTotals(table, markA(Scheme::Absolute3));
    // Limits 100 and 150 are in the wrong order. 200 ends as A, and 140 and 100 end as C. Each row
    // is counted once under its final grade, giving 1, 0, 2.
    const GradeCounts counts = evalMark3(table, 0, 100, 150);
    EXPECT_EQ(column(table, CalcCol::FirstGrade + MarkA), (QList<QByteArray>{"C", "C", "A"}));
    EXPECT_EQ(counts, (GradeCounts{1, 0, 2, 0, 0}));
    const GradeCounts five = evalMark5(table, 0, {150, 200, 80, 40});
    // With crossed five-step limits, the counts still add up to the three rows.
    EXPECT_EQ(five[0] + five[1] + five[2] + five[3] + five[4], 3);
}

TEST(CalculationRanks, EqualTotalsGoToTheHigherClassFirstAndRowsReturnToClassOrder)
{
    CalcTable table = withTotals({{1, 120}, {2, 120}, {1, 90}});
    table[2].numberKey = orderKey(1, 3);
    // The relative scheme writes each row's rank into mark A's total cell.
    calculate(table, markA(Scheme::Relative10), CalcLimits{}, noSteps);
    QList<QByteArray> ranks;
    for (const CalcRow &row : table)
        ranks.append(row.name + ":" + row.cell(CalcCol::FirstTotal + MarkA));
    // Class order: 1-1, 1-3, 2-2.
    EXPECT_EQ(ranks, (QList<QByteArray>{"1:2", "3:3", "2:1"}));
    // The ranking key pads the total to six digits.
    EXPECT_EQ(table[0].cell(CalcCol::RankingKey), "000120");
}

TEST(CalculationRanks, NegativeTotalsRankBelowZeroInTheirTrueOrder)
{
    CalcTable table;
    // Totals come only from daily item 1, where a score counts by its sign, so -30 stays below -5.
    for (int total : {-5, 0, -30, 7}) {
        CalcRow row = student(1, int(table.size()) + 1);
        row.daily[0][0] = qint16(total);
        table.push_back(row);
    }
    CalcChoice choice = markA(Scheme::Relative10);
    choice.weights[MarkA][0] = 0;
    choice.weights[MarkA][TestCount] = 1;
    calculate(table, choice, CalcLimits{}, noSteps);
    // Ranks run from the highest total: 7 is first, then 0, -5 and -30.
    EXPECT_EQ(column(table, CalcCol::FirstTotal + MarkA), (QList<QByteArray>{"3", "2", "4", "1"}));
}

TEST(CalculationRanks, RelativeStepsFollowTheHeadCounts)
{
    std::vector<std::pair<int, int>> totals;
    for (int t = 1; t <= 10; ++t)
        totals.push_back({1, t * 10});
    CalcTable table = withTotals(totals);
    std::array<std::array<int, 10>, 2> steps{};
    // One head per step: the ten rising totals take grades 1 to 10, with the lowest total getting
    // grade 1.
    steps[0].fill(1);
    calculate(table, markA(Scheme::Relative10), CalcLimits{}, steps);
    EXPECT_EQ(column(table, CalcCol::FirstGrade + MarkA),
              (QList<QByteArray>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));

    // Two heads in each of the first five steps and none after: pairs of rising totals take grades
    // 1 to 5. evalRelative rewrites the cells without a new calculate.
    steps[0] = {2, 2, 2, 2, 2, 0, 0, 0, 0, 0};
    evalRelative(table, 0, steps[0]);
    EXPECT_EQ(column(table, CalcCol::FirstGrade + MarkA),
              (QList<QByteArray>{"1", "1", "2", "2", "3", "3", "4", "4", "5", "5"}));
}

TEST(CalculationSort, QuicksortLeavesEqualKeysInItsOwnOrder)
{
    CalcTable table;
    const char *keys[] = {"B", "A", "B", "A"};
    for (int i = 0; i < 4; ++i) {
        CalcRow row = student(1, i + 1, QByteArray::number(i + 1).constData());
        row.setResult(CalcCol::FirstGrade, keys[i]);
        table.push_back(row);
    }
    // The range 0 to 3 includes both ends.
    quicksortRows(table, 0, 3, CalcCol::FirstGrade);
    // The two A rows come first, but equal keys do not keep their input order.
    EXPECT_EQ(column(table, CalcCol::Name), (QList<QByteArray>{"4", "2", "1", "3"}));
}

TEST(CalculationSort, GradeTextsSortAsTextAndTiesByTheKey)
{
    CalcTable table;
    const char *grades[] = {"2", "10", "1", "", "9", "10"};
    for (int i = 0; i < 6; ++i) {
        // Classes alternate between 1 and 2 while numbers fall from 10, so the two rows graded 10
        // are class 2, numbers 9 and 5.
        CalcRow row = student(1 + i % 2, 10 - i);
        row.setResult(CalcCol::FirstGrade + MarkA, grades[i]);
        table.push_back(row);
    }
    sortByColumn(table, CalcCol::FirstGrade + MarkA, CalcCol::NumberKey);
    // Compared as text, the empty grade sorts first and 10 sorts before 2. The two 10 rows tie,
    // and NumberKey puts 205 before 209.
    EXPECT_EQ(column(table, CalcCol::FirstGrade + MarkA), (QList<QByteArray>{"", "1", "10", "10", "2", "9"}));
    EXPECT_EQ(column(table, CalcCol::NumberKey).mid(2, 2), (QList<QByteArray>{"205", "209"}));
}
