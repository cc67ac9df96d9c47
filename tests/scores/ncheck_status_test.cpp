/*
 * Tests the input-status count, which marks each class of a grade OK or NG by how many students
 * have a total for one subject row. It also covers the row-to-subject mapping, the mark texts, the
 * throw on unreadable files and which grades a session may use. The fixture writes a roster and
 * nine new subject files for grade 2. giveTotals rewrites one subject file, and row() rereads the
 * roster before counting, so each check sees the files as last written. The GradeRights test needs
 * no files.
 */
#include "scores/lib/inputstatus.h"

#include "core/lib/session.h"
#include "platform/error.h"
#include "tests/scores/import_fixture.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tvr;
using namespace tvr::inputstatus;

namespace {

// Grade 2 with class 1 of 30 enrolled students; the subject files are new
// (every total −200) unless a test gives totals.
struct InputStatusGrade : ::testing::Test
{
    test::ImportGrade grade{2};

    InputStatusGrade()
    {
        for (int k = 0; k < 30; ++k)
            grade.enrol(k, k + 1, "生徒", "名");
        grade.writeRoster();
        for (int s = 1; s <= 9; ++s)
            grade.writeSubject(s);
    }

    // Gives the first n students of class c a total of test 1 in a part.
    void giveTotals(int subject, int part, int cls, int n, qint16 total = 0)
    {
        // Reads the whole subject file, changes only the chosen slots and writes it all back, so
        // totals given by earlier calls stay; slotOf maps a class and a position to the record
        // index.
        std::vector<TKyoukaRec> records = grade.subject(subject);
        for (int k = 0; k < n; ++k)
            records[size_t(slotOf(cls, k))].setTotal(1, part, total);
        grade.writeSubject(subject, records);
    }

    std::array<Mark, 9> row(int r, int classCount = 3) const
    {
        // The roster is read again on each call, so the enrolment counts always match the files at
        // the time of the check.
        const ClassCounts enrolled = countEnrolled(grade.folder.file(grade.rosterFile()));
        return countRow(grade.folder.path(), 2, 1, r, classCount, enrolled);
    }
};

} // namespace

TEST_F(InputStatusGrade, AClassIsOkWhenMoreThanTwoThirdsHaveATotal)
{
    EXPECT_EQ(countEnrolled(grade.folder.file(grade.rosterFile()))[0], 30);
    // 21 of 30 is more than two-thirds (20), so class 1 turns OK.
    giveTotals(3, TKyoukaRec::Combined, 1, 21);
    EXPECT_EQ(row(3)[0], Mark::OK);
    giveTotals(3, TKyoukaRec::Combined, 1, 20);
    // The 21st record still holds the total from the call with 21, so it is set back to no total
    // to leave exactly 20; 20 of 30 is not more than two-thirds, so NG.
    std::vector<TKyoukaRec> records = grade.subject(3);
    records[20].setTotal(1, TKyoukaRec::Combined, -200);
    grade.writeSubject(3, records);
    EXPECT_EQ(row(3)[0], Mark::NG);
    // A negative total (estimates only) does not count; 0 does.
    giveTotals(3, TKyoukaRec::Combined, 1, 21, -5);
    EXPECT_EQ(row(3)[0], Mark::NG);

    // Classes without students: OK as soon as one record has a total.
    EXPECT_EQ(row(3)[1], Mark::NG);
    giveTotals(3, TKyoukaRec::Combined, 2, 1);
    EXPECT_EQ(row(3)[1], Mark::OK);
}

TEST_F(InputStatusGrade, SportsAndHealthAreTheTwoColumnsOfSubjectEight)
{
    // Only column 1 of subject 8 gets totals, so row 8 turns OK while row 9, which reads column 2
    // of the same file, stays NG.
    giveTotals(8, TKyoukaRec::Column1, 1, 25);
    EXPECT_EQ(row(8)[0], Mark::OK); // 体育
    EXPECT_EQ(row(9)[0], Mark::NG); // 保健
    EXPECT_EQ(rowLabel(8), QStringLiteral("体育"));
    EXPECT_EQ(rowLabel(9), QStringLiteral("保健"));
    EXPECT_EQ(rowSource(8).subject, 8);
    EXPECT_EQ(rowSource(9).part, TKyoukaRec::Column2);
    // Row 11 reads subject 9, so past subject 8 the row numbers no longer equal the subject
    // numbers.
    EXPECT_EQ(rowSource(11).subject, 9);
    EXPECT_EQ(rowSource(1).part, TKyoukaRec::Combined);
    // 国語 counts the combined total, not the columns.
    giveTotals(1, TKyoukaRec::Column1, 1, 25);
    EXPECT_EQ(row(1)[0], Mark::NG);
}

TEST_F(InputStatusGrade, ClassesAboveTheClassCountStayEmpty)
{
    // With a class count of 5, marks 0 to 4 are counted as OK or NG and the rest of the nine stay
    // Empty.
    const auto marks = row(1, 5);
    for (int c = 0; c < 5; ++c)
        EXPECT_NE(marks[size_t(c)], Mark::Empty) << c;
    for (int c = 5; c < 9; ++c)
        EXPECT_EQ(marks[size_t(c)], Mark::Empty) << c;
    EXPECT_EQ(markText(Mark::OK), QStringLiteral("OK"));
    EXPECT_EQ(markText(Mark::NG), QStringLiteral("NG"));
    EXPECT_EQ(markText(Mark::Empty), QString());
}

TEST_F(InputStatusGrade, AMissingOrShortFileStopsTheCount)
{
    // The subject file of subject 4 is replaced by zero bytes of another length; countRow must
    // throw rather than count it.
    grade.folder.write(grade.subjectFile(4), QByteArray(2064 * 449, '\0'));
    EXPECT_THROW(row(4), Error);
    // Without the roster there are no enrolment counts, so countEnrolled throws as well.
    QFile::remove(grade.folder.file(grade.rosterFile()));
    EXPECT_THROW(countEnrolled(grade.folder.file(grade.rosterFile())), Error);
}

TEST(InputStatusRights, TheFirstEnabledGradeIsChosenElseGradeThree)
{
    // firstGrade gives the 1-based number of the first enabled grade and falls back to 3 when none
    // is enabled.
    EXPECT_EQ((GradeRights{{false, true, false}}.firstGrade()), 2);
    EXPECT_EQ((GradeRights{{true, true, true}}.firstGrade()), 1);
    EXPECT_EQ((GradeRights{{false, false, false}}.firstGrade()), 3);

    // Rights come from the session lines: with these values at lines[31] and lines[33], a teacher
    // gets only grade 2, while schoolmaster enables all three.
    QList<QByteArray> lines = session::defaultLines();
    lines[31] = "teacher";
    lines[33] = "t";
    const GradeRights admin2 = GradeRights::of(Session(lines));
    EXPECT_EQ(admin2.enabled, (std::array<bool, 3>{false, true, false}));
    EXPECT_EQ(admin2.firstGrade(), 2);
    lines[31] = "schoolmaster";
    EXPECT_EQ(GradeRights::of(Session(lines)).enabled, (std::array<bool, 3>{true, true, true}));
}
