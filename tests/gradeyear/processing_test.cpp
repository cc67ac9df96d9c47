/*
 * Tests the grade-test processing library. processTest turns nine subject columns of 450 student
 * slots into result records, and the stats functions fill in the figures. Student records get
 * ranks and deviation values; summary records from 450 upward get averages, sums, counts, standard
 * deviations, class and per-sex figures, and band counts. Every column uses -200 for "no value",
 * and a negative score counts as no score. Points-scale figures are stored in tenths, so a mean of
 * 70 reads 700. The helpers below build empty columns and option sets.
 */
#include "gradeyear/lib/processing.h"
#include "gradeyear/lib/statistics.h"

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::gradetest;
using stats::ColumnValues;
using stats::Scale;

namespace {

// Builds a 450-slot column of -200 with only the listed slots set.
ColumnValues column(std::initializer_list<std::pair<int, int>> slotValues)
{
    ColumnValues v(450, -200);
    for (auto [slot, value] : slotValues)
        v[slot] = qint16(value);
    return v;
}

// Builds options with only the listed subject indices checked.
Options checked(std::initializer_list<int> subjects)
{
    Options o;
    for (int s : subjects)
        o.subjects[s] = true;
    return o;
}

// Builds nine subject columns with no score anywhere.
std::array<ColumnValues, 9> noTotals()
{
    std::array<ColumnValues, 9> t;
    for (auto &c : t)
        c = ColumnValues(450, -200);
    return t;
}

} // namespace

TEST(GroupAverages, ThreeSubjectAverageOfAStudent)
{
    auto totals = noTotals();
    totals[0][0] = 80; // 国語
    totals[2][0] = 75; // 数学
    totals[4][0] = 90; // 英語
    // Column 9 averages subjects 0, 2 and 4: (80 + 75 + 90) / 3 = 81.67, stored as 817. Columns 10
    // and 11 stay -200 because their other members have no score.
    const auto recs = processTest(1, checked({0, 2, 4}), totals);
    EXPECT_EQ(recs[0].value(9), 817);
    EXPECT_EQ(recs[0].value(10), -200);
    EXPECT_EQ(recs[0].value(11), -200);
}

TEST(GroupAverages, NeedEveryCheckedMemberPresent)
{
    auto totals = noTotals();
    // slot 0: four subjects; slot 1: an estimate in 社会; slot 2: 0 in 国語 counts
    for (int s : {0, 1, 2, 4})
        totals[s][0] = 70;
    totals[3][0] = 10; // 理科 unchecked: not in any average
    for (int s : {0, 2, 4})
        totals[s][1] = 60;
    // A negative score counts as none, so slot 1 gets no column-10 average and no rank or
    // deviation value in subject 1. Column 9 leaves subject 1 out and still averages 60.0.
    totals[1][1] = -5;
    // 0 is a real score: slot 2 averages (0 + 90 + 90) / 3 = 60.0 in column 9 and (0 + 40 + 90 +
    // 90) / 4 = 55.0 in column 10.
    totals[0][2] = 0;
    totals[2][2] = 90;
    totals[4][2] = 90;
    totals[1][2] = 40;
    const auto recs = processTest(1, checked({0, 1, 2, 4}), totals);
    EXPECT_EQ(recs[0].value(10), 700); // divisor 4
    EXPECT_EQ(recs[1].value(9), 600);
    EXPECT_EQ(recs[1].value(10), -200);
    EXPECT_EQ(recs[1].rank(1), -200);
    EXPECT_EQ(recs[1].deviation(1), -200);
    EXPECT_EQ(recs[2].value(9), 600);
    EXPECT_EQ(recs[2].value(10), 550);
    EXPECT_EQ(recs[2].rank(0), 3); // below 70 and 60
}

TEST(ColumnStatistics, SubjectColumnOfTwoValues)
{
    auto recs = result::initialRecords(1);
    const auto values = column({{0, 60}, {1, 80}});
    // For the scores 60 and 80: the mean 70.0 is stored as 700, the sum is 140 and the count 2.
    // The standard deviation uses divisor n − 1, so √200 = 14.14 is stored as 141; record 454
    // stays -200 here.
    stats::columnFigures(recs, 0, values, Scale::Points, 0);
    stats::deviationValues(recs, 0, values, Scale::Points, false);
    EXPECT_EQ(recs[450].value(0), 700);
    EXPECT_EQ(recs[451].value(0), 140);
    EXPECT_EQ(recs[452].value(0), 2);
    EXPECT_EQ(recs[453].value(0), 141);
    EXPECT_EQ(recs[454].value(0), -200);
    // Deviation values use the stored mean and standard deviation: 50 + 10·(60 − 70)/14.1 = 42.9 →
    // 429, and likewise 57.1 → 571.
    EXPECT_EQ(recs[0].deviation(0), 429);
    EXPECT_EQ(recs[1].deviation(0), 571);
    // Records from 470 hold class figures two to a class, boys then girls; records from 501 hold
    // whole classes, so 501 is class 1 and 503 is class 3.
    EXPECT_EQ(recs[470].value(0), 700); // class 1 boys
    EXPECT_EQ(recs[471].value(0), -200);
    EXPECT_EQ(recs[501].value(0), 700);
    EXPECT_EQ(recs[503].value(0), -200);
}

TEST(ColumnStatistics, GroupColumnWithStandardDeviationFromTotals)
{
    auto recs = result::initialRecords(1);
    // Slots 0 and 26 are in class 1 and slot 60 is in class 2; all values here are in tenths.
    const auto values = column({{0, 817}, {26, 650}, {60, 702}});
    stats::columnFigures(recs, 9, values, Scale::Tenths, 3);
    stats::deviationValues(recs, 9, values, Scale::Tenths, false);
    // The mean is 2169 / 3 = 723. The standard deviation of 81.7, 65.0 and 70.2 with divisor 2 is
    // 8.55, stored as 85.
    EXPECT_EQ(recs[450].value(9), 723);
    EXPECT_EQ(recs[451].value(9), 2169);
    EXPECT_EQ(recs[452].value(9), 3);
    EXPECT_EQ(recs[453].value(9), 85);
    EXPECT_EQ(recs[454].value(9), 2169);
    // Computed from the stored 72.3 and 8.5: 50 + 10·9.4/8.5 = 61.06 → 611, 50 − 10·7.3/8.5 =
    // 41.41 → 414, and 50 − 10·2.1/8.5 = 47.53 → 475.
    EXPECT_EQ(recs[0].deviation(9), 611);
    EXPECT_EQ(recs[26].deviation(9), 414);
    EXPECT_EQ(recs[60].deviation(9), 475);
    EXPECT_EQ(recs[470].value(9), 817);
    EXPECT_EQ(recs[471].value(9), 650);
    EXPECT_EQ(recs[501].value(9), 734); // (817 + 650) / 2 = 733.5
    EXPECT_EQ(recs[472].value(9), 702);
}

TEST(ColumnStatistics, GroupDeviationAsMeanOfTheMembers)
{
    auto recs = result::initialRecords(1);
    recs[453].setValue(0, 150);
    recs[453].setValue(2, 120);
    recs[453].setValue(4, -200);
    // The -200 member adds nothing, yet the sum is still divided by three: (150 + 120) / 3 = 90.
    EXPECT_EQ(stats::meanOfMemberDeviations(recs, groupMembers(9), 3), 90);
}

TEST(ColumnStatistics, EqualValuesShareARank)
{
    // Equal values share the better rank, and the next rank skips past them; the negative value
    // gets no rank.
    const auto r = stats::ranks(column({{0, 90}, {1, 90}, {2, 80}, {3, -3}}), std::vector<bool>(450, true));
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[2], 3);
    EXPECT_EQ(r[3], -200);
}

TEST(ColumnStatistics, ClassAverageOfAFullGroupClass)
{
    ColumnValues v(450, -200);
    for (int r = 0; r < 50; ++r)
        v[r] = 850;
    auto recs = result::initialRecords(1);
    stats::columnFigures(recs, 9, v, Scale::Tenths, 3);
    // Fifty equal values in class 1 average 850 with a standard deviation of 0, and a zero
    // deviation leaves every deviation value at -200.
    EXPECT_EQ(recs[501].value(9), 850);
    EXPECT_EQ(recs[453].value(9), 0);
    stats::deviationValues(recs, 9, v, Scale::Tenths, false);
    EXPECT_EQ(recs[0].deviation(9), -200); // no spread: no deviation values
}

TEST(ColumnStatistics, OneValueHasNoStandardDeviationNorDeviationValue)
{
    auto recs = result::initialRecords(1);
    const auto values = column({{5, 77}});
    stats::columnFigures(recs, 3, values, Scale::Points, 0);
    stats::deviationValues(recs, 3, values, Scale::Points, false);
    // A lone 77 gives mean 770, count 1 and rank 1, but no standard deviation and so no deviation
    // value.
    EXPECT_EQ(recs[450].value(3), 770);
    EXPECT_EQ(recs[452].value(3), 1);
    EXPECT_EQ(recs[453].value(3), -200);
    EXPECT_EQ(recs[5].rank(3), 1);
    EXPECT_EQ(recs[5].deviation(3), -200);
}

TEST(ColumnStatistics, BySexSubjectRanksAndFiguresPerSex)
{
    auto recs = result::initialRecords(1);
    // boys 50 and 70 (class 1 and 2), girls 90 and 30 (class 1)
    const auto values = column({{0, 50}, {50, 70}, {25, 90}, {26, 30}});
    // Ranks are counted within each sex. Records 450 and 452 hold the boys' mean (50 + 70) / 2 =
    // 60.0 and their count; 455 and 457 hold the girls' (90 + 30) / 2 = 60.0 and count; 458 holds
    // the girls' standard deviation √1800 = 42.4.
    stats::bySexFigures(recs, 7, values);
    EXPECT_EQ(recs[0].rank(7), 2);
    EXPECT_EQ(recs[50].rank(7), 1);
    EXPECT_EQ(recs[25].rank(7), 1);
    EXPECT_EQ(recs[26].rank(7), 2);
    EXPECT_EQ(recs[450].value(7), 600);
    EXPECT_EQ(recs[452].value(7), 2);
    EXPECT_EQ(recs[455].value(7), 600);
    EXPECT_EQ(recs[457].value(7), 2);
    EXPECT_EQ(recs[458].value(7), 424);
    EXPECT_EQ(recs[470].value(7), 500);
    EXPECT_EQ(recs[471].value(7), 600);
    EXPECT_EQ(recs[472].value(7), 700);
    // Whole-class averages stay -200 for a column taken by sex.
    for (int c = 1; c <= 9; ++c)
        EXPECT_EQ(recs[result::classAverage(c)].value(7), -200);
    // With true the deviation value is taken within the girls: 50 + 10·(90 − 60)/42.4 = 57.08 →
    // 571.
    stats::deviationValues(recs, 7, values, Scale::Points, true);
    EXPECT_EQ(recs[25].deviation(7), 571); // among girls: 60 ± 42.4
}

TEST(ColumnStatistics, Bands)
{
    struct Case
    {
        int value;
        Scale scale;
        int band;
    };
    // Points from 90 to 100 fall in band 0, and each ten below falls in the next band, down to 0–9
    // in band 9. Values above 100 or below 0 give -1. Tenths follow the same bands up to 1009, so
    // 1010 is out.
    for (const Case &k : {Case{100, Scale::Points, 0}, Case{90, Scale::Points, 0}, Case{89, Scale::Points, 1},
                          Case{10, Scale::Points, 8}, Case{0, Scale::Points, 9}, Case{101, Scale::Points, -1},
                          Case{200, Scale::Points, -1}, Case{-1, Scale::Points, -1}, Case{1009, Scale::Tenths, 0},
                          Case{1010, Scale::Tenths, -1}, Case{899, Scale::Tenths, 1}, Case{99, Scale::Tenths, 9},
                          Case{32767, Scale::Tenths, -1}})
        EXPECT_EQ(stats::bandOf(k.value, k.scale), k.band) << k.value;
}

TEST(ColumnStatistics, LargeSumKeepsItsLow16BitsAndCorruptTotalsSaturate)
{
    auto recs = result::initialRecords(1);
    ColumnValues v(450, -200);
    // 450 scores of 100 sum to 45000, which kept in 16 bits reads 45000 − 65536 = −20536; the mean
    // of 100.0 still reads 1000.
    for (int r = 0; r < 450; ++r)
        v[r] = 100;
    stats::columnFigures(recs, 0, v, Scale::Points, 0);
    EXPECT_EQ(recs[451].value(0), -20536); // 45000
    EXPECT_EQ(recs[450].value(0), 1000);

    auto corrupt = result::initialRecords(1);
    // 32000, 32000 and 0 give a mean of 21333.3, far beyond 16 bits in tenths, so both the mean
    // and the standard deviation are held at 32767.
    const auto big = column({{0, 32000}, {1, 32000}, {2, 0}});
    stats::columnFigures(corrupt, 0, big, Scale::Points, 0);
    stats::deviationValues(corrupt, 0, big, Scale::Points, false);
    EXPECT_EQ(corrupt[450].value(0), 32767);
    EXPECT_EQ(corrupt[453].value(0), 32767);
    // Only the 0 lands in a band (band 9, record 469). The out-of-range 32000s are counted in no
    // band, so band 0 in record 460 stays 0.
    stats::frequencyBands(corrupt, 0, big, Scale::Points, false);
    EXPECT_EQ(corrupt[469].value(0), 1);
    EXPECT_EQ(corrupt[460].value(0), 0);
}

TEST(Processing, OptionsRecordAndUnprocessedColumns)
{
    Options o = checked({0, 1, 2, 3, 4, 7});
    o.peBySex = true;
    o.techBySex = true; // 技術家庭 unchecked: its option does not count
    o.sdFromTotals = true;
    const auto recs = processTest(3, o, noTotals());
    const TKekkaRec &opt = recs[459];
    // In the options record, subject 7, checked with peBySex, reads 2. techBySex changes no entry
    // because its subject is unchecked.
    const int expected[15] = {1, 1, 1, 1, 1, 0, 0, 2, 0, 1, -200, -200, -200, 0, 0};
    for (int c = 0; c < 15; ++c)
        EXPECT_EQ(opt.value(c), expected[c]) << c;
    // no scores at all: statistics −200, bands of checked subjects and groups 0
    for (int rec = 450; rec <= 550; ++rec) {
        for (int c = 0; c <= 12; ++c) {
            // Band records 460–469 start at 0 for checked subjects and for columns 9 to 11. The
            // girls' bands 490–499 start at 0 for column 7. Every other summary value stays -200.
            const bool band = rec >= 460 && rec <= 469 && ((c < 9 && o.subjects[c]) || (c >= 9 && c <= 11));
            const bool girlsBand = rec >= 490 && rec <= 499 && c == 7;
            if (rec == 459)
                continue;
            EXPECT_EQ(recs[rec].value(c), band || girlsBand ? 0 : -200) << rec << " " << c;
        }
    }
    // Each record carries the grade passed to processTest.
    EXPECT_EQ(recs[0].grade(), 3);
}

TEST(Processing, GaugeStepsInOrder)
{
    std::vector<int> steps;
    Options all = checked({0, 1, 2, 3, 4, 5, 6, 7, 8});
    // With all nine subjects checked, the callback receives these 19 gauge positions in this
    // order.
    processTest(1, all, noTotals(), [&](int s) { steps.push_back(s); });
    const std::vector<int> expected = {3, 6, 12, 18, 24, 30, 36, 42, 49, 54, 60, 66, 72, 78, 84, 87, 90, 93, 96};
    EXPECT_EQ(steps, expected);
}
