/*
 * Checks the helpers behind the data management menu: which grades a session may choose, and how
 * each of the eighteen subject buttons maps to a two-digit column code with its subject and column
 * digits.
 */
#include "core/lib/bulkentry.h"

#include "core/lib/session.h"

#include <gtest/gtest.h>

using namespace tvr;

TEST(KanriChoices, GradesFollowTheRoleAndTheGradeAdministratorFlags)
{
    // With role "teacher" and session entry 33 set to "t", only grade 2 is allowed; role
    // "schoolmaster" allows all three grades even with entry 33 set to "f".
    QList<QByteArray> lines = session::defaultLines();
    lines[31] = "teacher";
    lines[33] = "t";
    const Session gradeAdmin2(lines);
    EXPECT_FALSE(bulkEntryGradeAllowed(gradeAdmin2, 1));
    EXPECT_TRUE(bulkEntryGradeAllowed(gradeAdmin2, 2));
    EXPECT_FALSE(bulkEntryGradeAllowed(gradeAdmin2, 3));

    lines[31] = "schoolmaster";
    lines[33] = "f";
    const Session admin(lines);
    for (int g = 1; g <= 3; ++g)
        EXPECT_TRUE(bulkEntryGradeAllowed(admin, g));
}

TEST(KanriChoices, ButtonsStandForTheEighteenSubjectColumns)
{
    const char *codes[]
        = {"11", "12", "21", "22", "31", "32", "41", "42", "51", "52", "61", "62", "71", "72", "81", "82", "91", "92"};
    // Codes pair each subject digit 1 to 9 with column 1 or 2; n = 7 gives "41" (subject 4, column
    // 1), and n = 18 gives "92".
    for (int n = 1; n <= 18; ++n) {
        EXPECT_EQ(bulkEntryColumnCode(n), QByteArray(codes[n - 1])) << n;
        EXPECT_EQ(bulkEntrySubject(n), codes[n - 1][0] - '0') << n;
        EXPECT_EQ(bulkEntryColumn(n), codes[n - 1][1] - '0') << n;
    }
}
