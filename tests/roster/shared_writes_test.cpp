#include "roster/lib/classchange.h"
#include "roster/lib/management.h"
#include "roster/lib/rostercsv.h"

#include "tests/roster/fixture.h"
#include "tests/support/otherpc.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

// Another PC ticks a class-change category of a student of class 5 while it
// holds the roster between its read and its write. Each roster writer of
// class 1 waits for it: both changes stay.
TEST(RosterSharedWrites, EachWriterWaitsForAnotherPcsWriteAndKeepsItsChange)
{
    struct Writer
    {
        const char *name;
        std::function<void(const QString &folder, const QString &roster)> write;
        std::function<bool(const TMeiboRec &first)> written;
    };
    const auto renamed = [](const TMeiboRec &r) { return r.familyName() == sj("木村"); };
    const Writer writers[] = {
        {"class-change ticks",
         [](const QString &, const QString &roster) {
             Ticks ticks{};
             ticks[0][0] = true;
             writeTicks({roster}, 0, ticks);
         },
         [](const TMeiboRec &r) { return r.classChange(1); }},
        {"CSV import",
         [](const QString &, const QString &roster) {
             importStudents(roster, checkRosterLines(splitRosterCsv({sj("1,1,1,木村,拓,きむら,たく")}), 31));
         },
         renamed},
        {"roster management",
         [](const QString &folder, const QString &roster) {
             auto rows = manage::gradeRows(RosterImage::load(roster), 1, 9, 31);
             rows[0][manage::Family] = QStringLiteral("木村");
             manage::save(folder, rows, 31);
         },
         renamed},
    };
    for (const auto &[name, write, written] : writers) {
        SCOPED_TRACE(name);
        test::TempFolder folder;
        const QString roster = test::makeRoster(folder, 1, [](int slot, TMeiboRec &rec) {
            if (slot == 0)
                test::enrol(rec, "山田", "太郎", "やまだ", "たろう", 1);
        });
        {
            test::OtherPcWrite other(
                roster, test::changeRecord<TMeiboRec>(200, [](TMeiboRec &r) { r.setClassChange(3, true); }));
            write(folder.path(), roster);
        }
        EXPECT_TRUE(written(test::recordAt(roster, 0)));
        EXPECT_TRUE(test::recordAt(roster, 200).classChange(3));
        EXPECT_FALSE(QFile::exists(FileLock::lockPath(roster)));
    }
}
