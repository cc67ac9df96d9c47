/*
 * Checks headCounts, which splits n students over ten or five steps by percentage, rounds each
 * share and corrects the total at the middle steps. It also checks defaultPercents, which reads
 * each step set from the settings' Hyoutei section and falls back to the defaults below.
 */
#include "core/lib/settings.h"
#include "grading/lib/headcount.h"
#include "platform/inifile.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace tvr;

namespace {

// With 31 students these shares round to 1, 1, 3, 5, 6, 6, 5, 3, 1, 1, which is 32, so step 5
// gives one back.
const StepPercents tenDefault{3, 4, 9, 15, 19, 19, 15, 9, 4, 3};
// The five-step set keeps zeros in steps 6 to 10, so every five-step result ends in five zeros.
const StepPercents fiveDefault{7, 24, 38, 24, 7, 0, 0, 0, 0, 0};

struct Case
{
    const char *what;
    StepPercents percents;
    int n;
    bool tenStep;
    StepCounts expected;
};

} // namespace

TEST(HeadCounts, SharesRoundedAndCorrectedAtTheMiddleSteps)
{
    // For 35, the default shares round to 1, 1, 3, 5, 7, 7, 5, 3, 1, 1, which is 34, so step 6
    // takes the missing one.
    const Case cases[] = {
        {"31: one too many, taken off step 5", tenDefault, 31, true, {1, 1, 3, 5, 5, 6, 5, 3, 1, 1}},
        {"35: one short, put onto step 6", tenDefault, 35, true, {1, 1, 3, 5, 7, 8, 5, 3, 1, 1}},
        {"40: two too many off step 5", tenDefault, 40, true, {1, 2, 4, 6, 6, 8, 6, 4, 2, 1}},
        {"1: the one student on step 6", tenDefault, 1, true, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"0 students", tenDefault, 0, true, {}},
        {"5-step 30: step 3 takes the missing one", fiveDefault, 30, false, {2, 7, 12, 7, 2, 0, 0, 0, 0, 0}},
        {"10-step, all 0: Trunc(N/10 + 0.5) each", {}, 40, true, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
        {"10-step, all 0, 35: five too many off steps 5 and 6", {}, 35, true, {4, 4, 4, 4, 0, 3, 4, 4, 4, 4}},
        {"5-step, all 0: steps 1..5 only", {}, 32, false, {6, 6, 8, 6, 6, 0, 0, 0, 0, 0}},
        {"5-step ignores what steps 6..10 hold",
         {7, 24, 38, 24, 7, 50, 50, 0, 0, 9},
         30,
         false,
         {2, 7, 12, 7, 2, 0, 0, 0, 0, 0}},
        {"excess beyond step 5 goes on to the nearest middle steps",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         5,
         true,
         {1, 1, 0, 0, 0, 0, 0, 1, 1, 1}},
    };
    // In the all-zero case with 35 students, 35 / 10 + 0.5 truncates to 4 on every step, 40 in
    // all. Step 5 falls to 0 and step 6 gives up the fifth.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const StepCounts counts = headCounts(c.percents, c.n, c.tenStep);
        EXPECT_EQ(counts, c.expected);
        // Whatever the rounding does, each split must add up to n, including 0.
        EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), c.n);
    }
}

TEST(HeadCounts, DefaultPercentagesComeFromTheSettingsWithTheirDefaults)
{
    test::TempFolder folder;
    Settings settings = Settings::in(folder.path());
    EXPECT_EQ(defaultPercents(settings, true), tenDefault);
    EXPECT_EQ(defaultPercents(settings, false), fiveDefault);
    // The two checks below show A10 read as step 10 of the ten-step set and B01 as step 1 of the
    // five-step set.
    settings.ini().writeInteger(QStringLiteral("Hyoutei"), QStringLiteral("A10"), 5);
    settings.ini().writeInteger(QStringLiteral("Hyoutei"), QStringLiteral("B01"), 10);
    EXPECT_EQ(defaultPercents(settings, true)[9], 5);
    EXPECT_EQ(defaultPercents(settings, false)[0], 10);
}
