#include "core/lib/network.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "platform/inifile.h"
#include "tests/support/tempfolder.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::TempFolder;

namespace {

QByteArray networkValue(const TempFolder &d, const char *key)
{
    return IniFile(d.file(QStringLiteral("Tavrino.ini"))).readBytes(QStringLiteral("Network"), QLatin1String(key));
}

} // namespace

TEST(Network, LoginTakesCountersAndLockAndTheReleaseGivesThemBack)
{
    TempFolder d;
    Network net(d.path());
    ASSERT_TRUE(net.takeLogin(2, 8, 3));
    EXPECT_EQ(networkValue(d, "User"), "1");
    EXPECT_EQ(networkValue(d, "3Grade"), "1");
    EXPECT_EQ(networkValue(d, "2Taii"), "1");
    EXPECT_FALSE(d.exists(QStringLiteral("Tavrino.ini.lock")));

    // 保健 (82) shares 体育's lock in the same grade; another grade is free.
    EXPECT_TRUE(Settings::in(d.path()).subjectLock(2, 8));
    EXPECT_FALSE(net.takeLogin(2, 8, 0));
    EXPECT_EQ(networkValue(d, "User"), "1");
    EXPECT_TRUE(net.takeLogin(1, 8, 0));
    EXPECT_EQ(Settings::in(d.path()).user(), 2);

    SessionHold hold;
    hold.loggedIn = true;
    hold.grade = 2;
    hold.subject = 8;
    hold.homeroomGrade = 3;
    net.release(hold);
    EXPECT_EQ(Settings::in(d.path()).user(), 1);
    EXPECT_EQ(Settings::in(d.path()).homeroomCounter(3), 0);
    EXPECT_EQ(networkValue(d, "2Taii"), "0");
    EXPECT_TRUE(Settings::in(d.path()).subjectLock(1, 8));
}

TEST(Network, CountersNeverGoBelowZeroAndTextReadsAsDefault)
{
    TempFolder d;
    d.write(QStringLiteral("Tavrino.ini"), "[Network]\r\nUser=abc\r\n1Grade=0\r\n1Koku=yes\r\n");
    Network net(d.path());
    EXPECT_EQ(Settings::in(d.path()).user(), 0);
    EXPECT_FALSE(Settings::in(d.path()).subjectLock(1, 1));
    SessionHold hold = SessionHold::of(Session({"tvr1", "tvr111.dat", "x", "11"}));
    net.release(hold);
    EXPECT_EQ(networkValue(d, "User"), "0");
    EXPECT_EQ(networkValue(d, "1Grade"), "0");
    // The text lock reads false, so a login takes it.
    EXPECT_TRUE(net.takeLogin(1, 1, 1));
    EXPECT_EQ(networkValue(d, "1Grade"), "1");
}

TEST(Network, SessionHoldFromTheLinesOfTheSessionFile)
{
    QList<QByteArray> lines(39, "f");
    lines[0] = "tvr3";
    lines[3] = "92";
    lines[35] = "2";
    SessionHold h = SessionHold::of(Session(lines));
    EXPECT_TRUE(h.loggedIn);
    EXPECT_EQ(h.grade, 3);
    EXPECT_EQ(h.subject, 9);
    EXPECT_EQ(h.homeroomGrade, 2);

    QList<QByteArray> defaults(38, "f");
    defaults[0] = defaults[1] = defaults[2] = defaults[3] = "0";
    defaults[35] = "0";
    h = SessionHold::of(Session(defaults));
    EXPECT_FALSE(h.loggedIn);
    EXPECT_EQ(h.grade, 0);
    EXPECT_EQ(h.subject, 0);
    EXPECT_EQ(h.homeroomGrade, 0);

    h = SessionHold::of(Session({}));
    EXPECT_FALSE(h.loggedIn);
}

TEST(Network, ReleaseOfTheDefaultSessionWritesNothing)
{
    TempFolder d;
    Network(d.path()).release(SessionHold::of(Session(session::defaultLines())));
    EXPECT_FALSE(d.exists(QStringLiteral("Tavrino.ini")));
}

TEST(Network, HomeroomGateIgnoresOnlyTheOwnLock)
{
    TempFolder d;
    Network net(d.path());
    ASSERT_TRUE(net.takeLogin(2, 3, 2)); // this teacher: grade 2, 数学, homeroom of grade 2
    EXPECT_TRUE(net.homeroomFree(2, 2, 3));
    ASSERT_TRUE(net.takeLogin(2, 4, 0)); // someone else on grade 2 理科
    EXPECT_FALSE(net.homeroomFree(2, 2, 3));
    EXPECT_TRUE(net.homeroomFree(1, 2, 3));

    TempFolder e;
    Network two(e.path());
    ASSERT_TRUE(two.takeLogin(1, 1, 3));
    ASSERT_TRUE(two.takeLogin(2, 1, 3)); // a second homeroom teacher of grade 3
    EXPECT_FALSE(two.homeroomFree(3, 1, 1));
}

TEST(Network, AStaleLockFileIsTakenOverAndAFreshOneWaitedFor)
{
    TempFolder d;
    NetworkLock::setTiming(5, 300);
    const QString lock = NetworkLock::lockPath(d.path());
    d.write(QStringLiteral("Tavrino.ini.lock"), "");
    QFile f(lock);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_TRUE(Network(d.path()).takeLogin(1, 1, 0));
    EXPECT_FALSE(QFile::exists(lock));

    // A fresh lock that nobody releases ends the wait with a message naming
    // the settings file; nothing is written and the lock file is left.
    d.write(QStringLiteral("Tavrino.ini.lock"), "");
    EXPECT_THROW(Network(d.path()).takeLogin(1, 2, 0), FileBusy);
    EXPECT_TRUE(QFile::exists(lock));
    EXPECT_EQ(Settings::in(d.path()).user(), 1);
    NetworkLock::setTiming(5, 6000);
}
