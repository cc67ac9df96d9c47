/*
 * Checks the grade distribution for one grade, period and mark. expectedCounts spreads the rated
 * students over ten grades by ratio. countDistribution counts enrolled students per subject by
 * their stored code. distributionCells lays both out as text cells, an expected and an actual
 * column per subject. The same roster and subject records feed distributionCsvLines, which writes
 * one line per slot after a header, and distributionCsvPath names the export file. The last test
 * reads lock flags and ten-step ratios through Settings, which falls back to defaults when keys
 * are absent.
 */
#include "grading/lib/distribution.h"

#include "core/lib/settings.h"
#include "platform/codec.h"
#include "platform/inifile.h"
#include "tests/scores/import_fixture.h"

#include <gtest/gtest.h>

using namespace tvr;

namespace {

using Counts = std::array<int, 10>;
// Ratios for grades 10 down to 1, summing to 100. Settings also returns these when no ratios are
// set.
constexpr Counts DefaultRatios = {3, 4, 9, 15, 19, 19, 15, 9, 4, 3};

struct ExpectedCase
{
    Counts ratios;
    int rated;
    Counts expected; // grades 10..1
};

class ExpectedCounts : public ::testing::TestWithParam<ExpectedCase>
{
};

TEST_P(ExpectedCounts, FollowTheRatiosAndAddUpToTheRatedStudents)
{
    const auto e = expectedCounts(GetParam().ratios, GetParam().rated);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(*e, GetParam().expected);
}

// Trace for 30 students: 30 × ratio / 100 gives 0.9, 1.2, 2.7, 4.5, 5.7, 5.7, 4.5, 2.7, 1.2 and
// 0.9. Rounded with halves up, that is 1, 1, 3, 5, 6, 6, 5, 3, 1, 1, which sums to 32. For 7
// students the rounded counts sum to 6, and grade 6 gains the missing one.
INSTANTIATE_TEST_SUITE_P(Cases, ExpectedCounts,
                         ::testing::Values(ExpectedCase{DefaultRatios, 100, {3, 4, 9, 15, 19, 19, 15, 9, 4, 3}},
                                           // 32 before grade 5 loses 2
                                           ExpectedCase{DefaultRatios, 30, {1, 1, 3, 5, 6, 4, 5, 3, 1, 1}},
                                           // 34 before grade 6 gains 1
                                           ExpectedCase{DefaultRatios, 35, {1, 1, 3, 5, 8, 7, 5, 3, 1, 1}},
                                           ExpectedCase{DefaultRatios, 7, {0, 0, 1, 1, 2, 1, 1, 1, 0, 0}},
                                           ExpectedCase{DefaultRatios, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                                           // ten equal halves round up to 10 for 5 students: the excess
                                           // empties grade 5 and goes on to 6, 4, 7, 3, never below 0
                                           ExpectedCase{
                                               {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 5, {1, 1, 1, 0, 0, 0, 0, 0, 1, 1}}));

TEST(ExpectedCountsRefused, WhenTheRatiosSumToZeroOrLess)
{
    // The empty ratios sum to 0 and the second list to -1, so neither gives counts.
    EXPECT_FALSE(expectedCounts({}, 30).has_value());
    EXPECT_FALSE(expectedCounts({5, -5, 0, 0, 0, 0, 0, 0, 0, -1}, 30).has_value());
}

// Grade 2: slots 0..3 enrolled, slot 4 enrolled but rated in no column of
// subject 2, slot 60 not enrolled; period 3 mark B.
struct Grade
{
    test::ImportGrade grade{2};
    GradeSubjects subjects;
    CheckedMark mark{3, true};

    Grade()
    {
        grade.enrol(0, 5, "山田", "花子");
        grade.enrol(1, 6, "林", "一");
        grade.enrol(2, 0, "佐藤", "次郎");
        grade.enrol(3, 0, "鈴木", "三郎");
        TMeiboRec &unrated = grade.enrol(4, 0, "田中", "四郎");
        unrated.setEvalCol(2, 1, false);
        unrated.setEvalCol(2, 2, false);
        // Every subject gets a newly created record for each slot of the grade, so codes never set
        // count as 0.
        for (auto &records : subjects)
            for (int slot = 0; slot < SlotsPerGrade; ++slot)
                records.push_back(TKyoukaRec::created(2, classOfSlot(slot), storedNumber(placeOfSlot(slot))));
        code(1, 0, 5);
        code(1, 1, 5);
        code(1, 2, 11); // a letter counts nowhere
        code(1, 3, 10);
        code(1, 60, 7); // not enrolled
        code(9, 0, 3);
        subjects[0][0].setMarkA(3, 9); // the other mark
    }
    // Writes the code into mark B of the checked period, 3, in the given subject's record. Subject
    // numbers start at 1.
    void code(int subject, int slot, qint16 v) { subjects[size_t(subject - 1)][size_t(slot)].setMarkB(mark.period, v); }
};

TEST(Distribution, CountsEnrolledStudentsByCodeAndTheUnratedBySubject)
{
    Grade g;
    // Only the five enrolled slots count: slots 0 and 1 give two 5s, slot 3 a 10 and slot 4 a 0,
    // while slot 60's 7 is ignored.
    const GradeDistribution d = countDistribution(g.grade.roster, g.subjects, g.mark);
    EXPECT_EQ(d.enrolled, 5);
    EXPECT_EQ(d.counts[0][5], 2);
    EXPECT_EQ(d.counts[0][10], 1);
    EXPECT_EQ(d.counts[0][0], 1); // slot 4; the letter of slot 2 is nowhere
    EXPECT_EQ(d.counts[0][7], 0);
    EXPECT_EQ(d.counts[0][9], 0);
    // Subject 9 has code 3 in slot 0 and nothing in slots 1 to 4.
    EXPECT_EQ(d.counts[8][3], 1);
    EXPECT_EQ(d.counts[8][0], 4);
    // Slot 4 is unrated in subject 2 only.
    EXPECT_EQ(d.notRated[1], 1);
    EXPECT_EQ(d.notRated[0], 0);

    // Cells are indexed by column, then row. Odd column 1 holds subject 1's counts, and even
    // column 2 holds subject 2's expected counts.
    const DistributionCells cells = distributionCells(d, DefaultRatios);
    EXPECT_EQ(cells[1][5], QStringLiteral("2"));  // subject 1, grade 5
    EXPECT_EQ(cells[1][10], QStringLiteral("1")); // "無"
    EXPECT_EQ(cells[2][10], QStringLiteral("1")); // subject 2's unrated student
    EXPECT_EQ(cells[0][10], QStringLiteral("0"));
    EXPECT_EQ(cells[18][10], QStringLiteral("0"));
    EXPECT_EQ(cells[19][0], QStringLiteral("3"));
    EXPECT_EQ(cells[19][10], QString());
    int sum = 0;
    for (int j = 0; j < 10; ++j)
        sum += cells[2][size_t(j)].toInt();
    EXPECT_EQ(sum, 4); // subject 2 expects its four rated students
}

TEST(Distribution, NobodyRatedOrNobodyEnrolled)
{
    Grade g;
    // Switching off both columns of subject 4 for all five enrolled slots leaves nobody rated
    // there.
    for (int slot = 0; slot < 5; ++slot) {
        g.grade.roster[size_t(slot)].setEvalCol(4, 1, false);
        g.grade.roster[size_t(slot)].setEvalCol(4, 2, false);
    }
    DistributionCells cells = distributionCells(countDistribution(g.grade.roster, g.subjects, g.mark), DefaultRatios);
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(cells[6][size_t(j)], QStringLiteral("0"));
    // Row 10 of that expected column holds all five students as unrated.
    EXPECT_EQ(cells[6][10], QStringLiteral("5"));

    // With an empty roster for the same grade, every cell in columns 0 to 18 reads 0.
    test::ImportGrade empty(2);
    cells = distributionCells(countDistribution(empty.roster, g.subjects, g.mark), DefaultRatios);
    for (int c = 0; c < 19; ++c)
        for (int r = 0; r <= 10; ++r)
            EXPECT_EQ(cells[size_t(c)][size_t(r)], QStringLiteral("0")) << c << "," << r;
}

TEST(Distribution, InvalidRatiosLeaveTheExpectedColumnsEmpty)
{
    Grade g;
    // All-zero ratios give no expected counts, so every expected column is empty, while the actual
    // counts stay.
    const DistributionCells cells = distributionCells(countDistribution(g.grade.roster, g.subjects, g.mark), {});
    for (int i = 0; i <= 9; ++i)
        for (int r = 0; r <= 10; ++r)
            EXPECT_TRUE(cells[size_t(2 * i)][size_t(r)].isEmpty());
    EXPECT_EQ(cells[1][5], QStringLiteral("2"));
}

TEST(DistributionExport, OneLinePerSlotAfterTheHeader)
{
    Grade g;
    const QList<QByteArray> lines = distributionCsvLines(g.grade.roster, g.subjects, g.mark);
    // The header and one line per slot make 451 lines.
    ASSERT_EQ(lines.size(), 451);
    EXPECT_EQ(lines[0], test::sj("組,番,混合,姓,名,国語,社会,数学,理科,英語,音楽,美術,体育,技家"));
    // The ninth subject's code ends with its comma; without it the line ends
    // after the eighth subject's comma; a letter is written as its number.
    EXPECT_EQ(lines[1], test::sj("1,1,5,山田,花子,5,,,,,,,,3,"));
    EXPECT_EQ(lines[3], test::sj("1,3,0,佐藤,次郎,11,,,,,,,,"));
    // Slot 60 is not enrolled, so its line holds only the commas.
    EXPECT_EQ(lines[61], QByteArray(",,,,,,,,,,,"));
    // Enrolling slot 30 after the first export shows that each call reads the current roster.
    g.grade.enrol(30, 0, "高橋", "花");
    EXPECT_EQ(distributionCsvLines(g.grade.roster, g.subjects, g.mark)[31], test::sj("1,36,0,高橋,花,,,,,,,,,"))
        << "girls keep their stored number";
}

TEST(DistributionExport, FileNameFromGradePeriodAndCaption)
{
    // The name is built from the grade, the 年評価 text, the period and the caption, under data/exp.
    EXPECT_EQ(distributionCsvPath(QStringLiteral("/p/"), 2, 3, QStringLiteral("５段階")),
              QStringLiteral("/p/data/exp/2年評価3５段階.csv"));
    // Only the caption's slash is replaced, and its dots stay.
    EXPECT_EQ(distributionCsvPath(QStringLiteral("/p/"), 1, 1, QStringLiteral("../x")),
              QStringLiteral("/p/data/exp/1年評価1.._x.csv"));
}

TEST(EvaluationSettings, LocksAndRatiosReadWithTheirDefaults)
{
    test::TempFolder p;
    Settings settings = Settings::in(p.path());
    // With nothing written, locks read false and the ratios are the defaults.
    EXPECT_FALSE(settings.periodLocked(3, 2));
    EXPECT_EQ(settings.tenStepRatios(), DefaultRatios);
    IniFile &ini = settings.ini();
    const QString hyoutei = QStringLiteral("Hyoutei");
    // A lock value of yes does not lock, while 2 does. The key 2-S3-BLock locks elective 3 only,
    // and A05 sets index 5 of the ratios to 20.
    ini.writeString(hyoutei, QStringLiteral("3-2-ALock"), QStringLiteral("yes"));
    ini.writeString(hyoutei, QStringLiteral("1-1-ALock"), QStringLiteral("2"));
    ini.writeString(hyoutei, QStringLiteral("2-S3-BLock"), QStringLiteral("1"));
    ini.writeString(hyoutei, QStringLiteral("A05"), QStringLiteral("20"));
    EXPECT_FALSE(settings.periodLocked(3, 2));
    EXPECT_TRUE(settings.periodLocked(1, 1));
    EXPECT_TRUE(settings.electiveLocked(2, 3));
    EXPECT_FALSE(settings.electiveLocked(2, 4));
    EXPECT_EQ(settings.tenStepRatios()[5], 20);
    // The key builders give the same texts that the writes above used.
    EXPECT_EQ(periodLockKey(3, 2), QStringLiteral("3-2-ALock"));
    EXPECT_EQ(electiveLockKey(1, 12), QStringLiteral("1-S12-BLock"));
}

} // namespace
