#include "roster/lib/classchange.h"
#include "roster/lib/management.h"
#include "roster/lib/rostercsv.h"

#include "tests/roster/fixture.h"
#include "tests/support/otherpc.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tvr;
using tvr::test::sj;

namespace {

struct Writer
{
    const char *name;
    std::function<void(const QString &folder, const QString &roster)> write;
    std::function<bool(const TMeiboRec &first)> written;
};

// Each roster writer of class 1, with how its change shows in the first record.
std::vector<Writer> rosterWriters()
{
    const auto renamed = [](const TMeiboRec &r) { return r.familyName() == sj("木村"); };
    return {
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
}

QString gradeOneRoster(const test::TempFolder &folder)
{
    return test::makeRoster(folder, 1, [](int slot, TMeiboRec &rec) {
        if (slot == 0)
            test::enrol(rec, "山田", "太郎", "やまだ", "たろう", 1);
    });
}

} // namespace

// Another PC ticks a class-change category of a student of class 5 while it
// holds the roster between its read and its write. Each roster writer of
// class 1 waits for it: both changes stay.
TEST(RosterSharedWrites, EachWriterWaitsForAnotherPcsWriteAndKeepsItsChange)
{
    for (const auto &[name, write, written] : rosterWriters()) {
        SCOPED_TRACE(name);
        test::TempFolder folder;
        const QString roster = gradeOneRoster(folder);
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

// Another PC takes the roster's lock over between the writer's lock and its
// write (this PC stood still past the stale age): the writer writes nothing.
TEST(RosterSharedWrites, AWriterWhoseLockWasTakenOverWritesNothing)
{
    for (const auto &[name, write, written] : rosterWriters()) {
        SCOPED_TRACE(name);
        test::TempFolder folder;
        const QString roster = gradeOneRoster(folder);
        const QByteArray before = readWholeFile(roster);
        detail::setLockHadHook([](const QString &lockPath) {
            QFile::remove(lockPath);
            QFile other(lockPath);
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("another-pc\n77\n");
        });
        EXPECT_THROW(write(folder.path(), roster), FileBusy);
        detail::setLockHadHook({});
        EXPECT_EQ(readWholeFile(roster), before);
    }
}
