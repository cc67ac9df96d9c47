/*
 * Checks that the entry setup read back from a written fixture folder keeps the fixture's column
 * and gives one subject label per subject, and that the score CSV name and the printed sheet title
 * are built from that setup's labels.
 */
#include "scores/lib/entryload.h"
#include "scores/lib/scoresheet.h"
#include "tests/scores/entry_fixture.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::EntryFixture;

// The subject label names the 科 once, also for 理科, and the sheet title and
// the CSV file name take it as shown.
TEST(EntryLabels, SubjectLabelOfEverySubject)
{
    const struct
    {
        int subject, column;
        const char *label;
    } cases[] = {
        {1, 1, "国語科"}, {2, 1, "社会科"}, {3, 1, "数学科"}, {4, 1, "理科"},       {4, 2, "理科"},
        {5, 1, "英語科"}, {6, 1, "音楽科"}, {7, 1, "美術科"}, {8, 2, "保健体育科"}, {9, 1, "技術家庭科"},
    };
    for (const auto &c : cases) {
        // Each case gets a fresh folder, so no file from an earlier subject can feed the next
        // setup.
        test::TempFolder dir;
        EntryFixture f(dir.path(), 2, c.subject, c.column);
        f.write();
        const EntrySetup s = readEntrySetup(f.folder(), f.folder(), true);
        EXPECT_EQ(s.column, c.column) << c.subject;
        EXPECT_EQ(s.subjectLabel(), QString::fromUtf8(c.label)) << c.subject;
    }

    // Grade 1, subject 4 and column 1: the caption of item 1 is followed directly by the class
    // label in the file name, with no space.
    test::TempFolder dir;
    EntryFixture f(dir.path(), 1, 4, 1);
    f.write();
    const EntrySetup s = readEntrySetup(f.folder(), f.folder(), true);
    EXPECT_EQ(scoreCsvFileName(s.gradeLabel(), s.subjectLabel(), s.teacherLabel(), s.itemCaption(1), false,
                               QStringLiteral("１組")),
              QString::fromUtf8("１年 理科 佐藤 先生 テスト１１組.csv"));
    EXPECT_EQ(sheetTitle(s.gradeLabel(), s.subjectLabel(), s.teacherLabel(), false, QString(), s.itemCaption(1)),
              QString::fromUtf8("１年 理科 佐藤 先生 テスト１"));
}
