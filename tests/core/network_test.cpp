#include "core/lib/network.h"
#include "core/lib/settings.h"
#include "platform/atomicwrite.h"
#include "platform/filelock.h"
#include "platform/inifile.h"
#include "tests/support/clientpc.h"
#include "tests/support/tempfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::ClientPc;
using tvr::test::TempFolder;

namespace {

QByteArray networkValue(const TempFolder &d, const char *key)
{
    return IniFile(d.file(QStringLiteral("Tavrino.ini"))).readBytes(QStringLiteral("Network"), QLatin1String(key));
}

SessionHold holdOf(int grade, int subject, int homeroomGrade)
{
    return SessionHold{true, grade, subject, homeroomGrade};
}

// Lock files, journals and temporaries left in a folder.
QStringList leftovers(const TempFolder &folder)
{
    return QDir(folder.path())
        .entryList({QStringLiteral("*.lock"), QStringLiteral("*.jnl"), QStringLiteral("*.tmp")},
                   QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

TEST(Network, ATakeRaisesTheKeysAndRecordsThemAndTheGiveBackLowersExactlyThatOnce)
{
    TempFolder d; // the server, stand-alone
    ClientPc other(d.path());
    ASSERT_TRUE(Network(settleFolders(d.path())).takeLogin(2, 8, 3));
    EXPECT_EQ(networkValue(d, "User"), "1");
    EXPECT_EQ(networkValue(d, "3Grade"), "1");
    EXPECT_EQ(networkValue(d, "2Taii"), "1");
    EXPECT_EQ(d.read(QStringLiteral("held.ini")), "User\r\n2Taii\r\n3Grade\r\nDir=" + d.path().toUtf8() + "\r\n");
    EXPECT_TRUE(leftovers(d).isEmpty()) << leftovers(d).join(QLatin1Char(' ')).toStdString();

    // 保健 (82) shares 体育's lock in the same grade: refused, nothing written;
    // another grade is free.
    const QByteArray before = d.read(QStringLiteral("Tavrino.ini"));
    EXPECT_FALSE(Network(other.folders()).takeLogin(2, 8, 0));
    EXPECT_EQ(d.read(QStringLiteral("Tavrino.ini")), before);
    EXPECT_FALSE(other.p.exists(QStringLiteral("held.ini")));
    EXPECT_TRUE(Network(other.folders()).takeLogin(1, 8, 0));
    EXPECT_EQ(Settings::in(d.path()).user(), 2);
    EXPECT_EQ(Network(other.folders()).held(), holdOf(1, 8, 0));

    EXPECT_TRUE(Network(settleFolders(d.path())).releaseHeld());
    EXPECT_EQ(Settings::in(d.path()).user(), 1);
    EXPECT_EQ(networkValue(d, "3Grade"), "0");
    EXPECT_EQ(networkValue(d, "2Taii"), "0");
    EXPECT_TRUE(Settings::in(d.path()).subjectLock(1, 8));
    EXPECT_FALSE(d.exists(QStringLiteral("held.ini")));
    EXPECT_TRUE(leftovers(d).isEmpty()) << leftovers(d).join(QLatin1Char(' ')).toStdString();

    // Given back once: a second give-back takes nothing, and no lock.
    const QByteArray after = d.read(QStringLiteral("Tavrino.ini"));
    EXPECT_FALSE(Network(settleFolders(d.path())).releaseHeld());
    EXPECT_EQ(d.read(QStringLiteral("Tavrino.ini")), after);
}

TEST(Network, CountersNeverGoBelowZeroAndTextReadsAsDefault)
{
    TempFolder d;
    d.write(QStringLiteral("Tavrino.ini"), "[Network]\r\nUser=abc\r\n1Grade=0\r\n1Koku=yes\r\n");
    d.write(QStringLiteral("held.ini"), "User\r\n1Koku\r\n1Grade\r\nDir=" + d.path().toUtf8() + "\r\n");
    const Folders folders = settleFolders(d.path());
    EXPECT_EQ(Settings::in(d.path()).user(), 0);
    EXPECT_FALSE(Settings::in(d.path()).subjectLock(1, 1));
    EXPECT_TRUE(Network(folders).releaseHeld());
    EXPECT_EQ(networkValue(d, "User"), "0");
    EXPECT_EQ(networkValue(d, "1Grade"), "0");
    EXPECT_EQ(networkValue(d, "1Koku"), "0");
    // A text lock reads false, so a login takes it.
    d.write(QStringLiteral("Tavrino.ini"), "[Network]\r\n1Koku=yes\r\n");
    EXPECT_TRUE(Network(folders).takeLogin(1, 1, 1));
    EXPECT_EQ(networkValue(d, "1Koku"), "1");
    EXPECT_EQ(networkValue(d, "1Grade"), "1");
}

TEST(Network, TheRecordNamesTheKeysRaised)
{
    const struct
    {
        SessionHold hold;
        QByteArray bytes;
    } cases[] = {
        {SessionHold(), ""},
        {holdOf(1, 1, 0), "User\r\n1Koku\r\n"},
        {holdOf(3, 9, 2), "User\r\n3Gika\r\n2Grade\r\n"},
        {holdOf(2, 0, 1), "User\r\n1Grade\r\n"}, // a teacher without a subject takes no lock
    };
    for (const auto &c : cases) {
        EXPECT_EQ(holdrecord::bytes(c.hold), c.bytes);
        EXPECT_EQ(holdrecord::parse(c.bytes).none(), c.hold.none());
        EXPECT_EQ(holdrecord::bytes(holdrecord::parse(c.bytes)), c.bytes);
    }
    // Read as the keys are: without regard to case, on any line end; lines
    // that name no key of a take are passed over.
    const SessionHold read = holdrecord::parse("user\n2taii\r3GRADE\r\n\r\nUser=1\r\n4Koku\r\n1Mode\r\n");
    EXPECT_TRUE(read.loggedIn);
    EXPECT_EQ(read.grade, 2);
    EXPECT_EQ(read.subject, 8);
    EXPECT_EQ(read.homeroomGrade, 3);
    EXPECT_TRUE(holdrecord::parse("Dir\r\nUser=1\r\n").none());
}

TEST(Network, AGiveBackWithoutARecordTouchesNothing)
{
    TempFolder d;
    d.write(QStringLiteral("Tavrino.ini"), "[Network]\r\nUser=2\r\n1Koku=1\r\n");
    EXPECT_FALSE(Network(settleFolders(d.path())).releaseHeld());
    EXPECT_EQ(d.read(QStringLiteral("Tavrino.ini")), "[Network]\r\nUser=2\r\n1Koku=1\r\n");
    EXPECT_TRUE(leftovers(d).isEmpty());

    // An empty record holds nothing either; it goes.
    d.write(QStringLiteral("held.ini"), "");
    EXPECT_FALSE(Network(settleFolders(d.path())).releaseHeld());
    EXPECT_EQ(d.read(QStringLiteral("Tavrino.ini")), "[Network]\r\nUser=2\r\n1Koku=1\r\n");
    EXPECT_FALSE(d.exists(QStringLiteral("held.ini")));
}

// A hold that a failed login kept is given back by the next take in the same
// write, before its subject lock is tested: the same login is not refused by
// its own kept lock, and a refused one still gives the kept hold back.
TEST(Network, ATakeGivesBackAKeptHoldFirst)
{
    TempFolder d;
    ClientPc other(d.path());
    const Folders server = settleFolders(d.path());
    ASSERT_TRUE(Network(server).takeLogin(1, 1, 2)); // kept: its login failed afterwards
    ASSERT_TRUE(Network(server).takeLogin(1, 1, 2)); // the same login again
    EXPECT_EQ(Settings::in(d.path()).user(), 1);
    EXPECT_EQ(Settings::in(d.path()).homeroomCounter(2), 1);
    EXPECT_TRUE(Settings::in(d.path()).subjectLock(1, 1));
    EXPECT_EQ(Network(server).held(), holdOf(1, 1, 2));

    // Another teacher holds 国語 of grade 2; this PC's login to it is refused,
    // and its kept hold of grade 1 goes back all the same.
    ASSERT_TRUE(Network(other.folders()).takeLogin(2, 1, 0));
    EXPECT_FALSE(Network(settleFolders(d.path())).takeLogin(2, 1, 0));
    EXPECT_EQ(Settings::in(d.path()).user(), 1);
    EXPECT_EQ(Settings::in(d.path()).homeroomCounter(2), 0);
    EXPECT_FALSE(Settings::in(d.path()).subjectLock(1, 1));
    EXPECT_TRUE(Settings::in(d.path()).subjectLock(2, 1));
    EXPECT_TRUE(Network(server).held().none());
    EXPECT_FALSE(d.exists(QStringLiteral("held.ini")));
}

TEST(Network, HomeroomGateIgnoresOnlyTheOwnLock)
{
    TempFolder d;
    d.write(QStringLiteral("Tavrino.ini"), "[Network]\r\n2Grade=1\r\n2Math=1\r\n"); // this teacher: grade 2, 数学
    EXPECT_TRUE(homeroomFree(d.path(), 2, 2, 3));
    d.write(QStringLiteral("Tavrino.ini"), "[Network]\r\n2Grade=1\r\n2Math=1\r\n2Rika=1\r\n"); // someone on 理科
    EXPECT_FALSE(homeroomFree(d.path(), 2, 2, 3));
    EXPECT_TRUE(homeroomFree(d.path(), 1, 2, 3));
    d.write(QStringLiteral("Tavrino.ini"), "[Network]\r\n3Grade=2\r\n"); // a second homeroom teacher of grade 3
    EXPECT_FALSE(homeroomFree(d.path(), 3, 1, 1));
}

TEST(Network, AStaleLockFileIsTakenOverAndAFreshOneWaitedFor)
{
    TempFolder d;
    const Folders folders = settleFolders(d.path());
    // Watched for three renewals (a second and a half) before it is taken.
    NetworkLock::setTiming(5, 3000);
    const QString lock = NetworkLock::lockPath(d.path());
    d.write(QStringLiteral("Tavrino.ini.lock"), "");
    QFile f(lock);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_TRUE(Network(folders).takeLogin(1, 1, 0));
    EXPECT_FALSE(QFile::exists(lock));

    // A fresh lock that nobody releases ends the wait with a message naming
    // the settings file; nothing is written and the lock file is left.
    NetworkLock::setTiming(5, 300);
    d.write(QStringLiteral("Tavrino.ini.lock"), "");
    EXPECT_THROW(Network(folders).takeLogin(1, 2, 0), FileBusy);
    EXPECT_THROW(Network(folders).releaseHeld(), FileBusy);
    EXPECT_TRUE(QFile::exists(lock));
    EXPECT_EQ(Settings::in(d.path()).user(), 1);
    EXPECT_EQ(Network(folders).held(), holdOf(1, 1, 0));
    NetworkLock::setTiming(5, 6000);
}

// Another PC takes the lock of Tavrino.ini over right after this one had it
// (as one does from a PC that stood still past the stale age): the take and
// the give-back write nothing, neither the keys nor the record.
TEST(Network, ATakeOrGiveBackWhoseLockWasTakenOverWritesNothing)
{
    const std::pair<const char *, std::function<void(Network &)>> steps[] = {
        {"take", [](Network &n) { n.takeLogin(1, 1, 0); }},
        {"give-back", [](Network &n) { n.releaseHeld(); }},
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        TempFolder d;
        d.write(QStringLiteral("Tavrino.ini"), "[Network]\r\nUser=1\r\n2Koku=1\r\n");
        const QByteArray record = "User\r\n2Koku\r\nDir=" + d.path().toUtf8() + "\r\n";
        d.write(QStringLiteral("held.ini"), record);
        const QString lock = NetworkLock::lockPath(d.path());
        bool takenOver = false;
        detail::setLockHadHook([&](const QString &had) {
            if (had != lock || takenOver)
                return;
            takenOver = true;
            QFile::rename(had, had + QStringLiteral(".aside"));
            QFile other(had);
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("other-pc\n4242\n");
        });
        Network network(settleFolders(d.path()));
        EXPECT_THROW(step(network), FileBusy);
        detail::setLockHadHook({});
        EXPECT_TRUE(takenOver);
        EXPECT_EQ(d.read(QStringLiteral("Tavrino.ini")), "[Network]\r\nUser=1\r\n2Koku=1\r\n");
        EXPECT_EQ(d.read(QStringLiteral("held.ini")), record);
        EXPECT_EQ(QDir(d.path()).entryList({QStringLiteral("*.tmp"), QStringLiteral("*.jnl")}, QDir::Files),
                  QStringList());
    }
}
