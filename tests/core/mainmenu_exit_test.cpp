/*
 * Checks how the main menu ends a session and gives back what the login took: the user count, the
 * homeroom count of grade 3, the subject lock (2, 8), the session file and its backup, and
 * held.ini. It covers the exit button, the idle limit, the settings button, a close during bulk
 * entry, and a session left by a killed run that the next start must release. A settings lock file
 * that cannot be deleted is also covered: the user is asked, and the session is kept in held.ini
 * for a later start. Helpers log 山田 in and check that everything is released.
 */
#include "core/lib/login.h"
#include "core/lib/loginlog.h"
#include "core/lib/network.h"
#include "core/lib/session.h"
#include "core/screennames.h"
#include "platform/linefile.h"
#include "tests/support/programstart.h"

#include <QDir>
#include <QFileInfo>

#include <utime.h>

using namespace tvr;
using namespace tvr::test;

namespace {

// 山田: 体育 "81", homeroom teacher of 3-2.
void loginYamada(ProgramStart &m, int grade = 2)
{
    // Gives 山田 homeroom 3-2 and a class in the chosen grade, then logs in. Each ASSERT here leaves
    // only this helper, and the calling test goes on.
    makeTeacher(m, 1, "山田", "81", [grade](TSenseiRec &r) {
        r.setHomeroomGrade(3);
        r.setHomeroomClass(2);
        r.setClassFlag(grade, 1, true);
    });
    ASSERT_TRUE(m.start());
    m.tryLogin(1, QStringLiteral("pw"), grade);
    ASSERT_TRUE(m.main().isVisible());
}

// The login of loginYamada takes the user count, the grade 3 homeroom count and the subject lock
// (2, 8); all must be back to zero, and none of the three files may remain.
void expectReleased(const ProgramStart &m)
{
    EXPECT_EQ(m.shared().user(), 0);
    EXPECT_EQ(m.shared().homeroomCounter(3), 0);
    EXPECT_FALSE(m.shared().subjectLock(2, 8));
    EXPECT_FALSE(m.p.exists(QStringLiteral("qorel.ini")));
    EXPECT_FALSE(m.p.exists(QStringLiteral("qorel.bak")));
    EXPECT_FALSE(m.p.exists(QStringLiteral("held.ini")));
}

// A stale lock file beside the settings file that cannot be deleted (a folder in its place).
void blockSettingsLock(const QString &dataFolder)
{
    // A folder with a child in place of the lock file, so that deleting the lock fails.
    ASSERT_TRUE(QDir(dataFolder).mkpath(QStringLiteral("Tavrino.ini.lock/x")));
    // Backdated by 60 seconds so the lock looks stale.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
    const utimbuf times{old.toSecsSinceEpoch(), old.toSecsSinceEpoch()};
    ASSERT_EQ(::utime(QFile::encodeName(NetworkLock::lockPath(dataFolder)).constData(), &times), 0);
}

} // namespace

TEST(MainMenuExit, ExitLogsOutReleasesAndEndsTheProgram)
{
    ProgramStart m;
    installDataFiles(m.p);
    loginYamada(m);
    EXPECT_EQ(m.shared().user(), 1);
    EXPECT_EQ(m.shared().homeroomCounter(3), 1);
    EXPECT_TRUE(m.shared().subjectLock(2, 8));

    // 75 seconds after the login, the Logout line shows a time 1 minute 15 seconds later than the
    // Login line.
    m.clock.advance(75);
    m.main().BitBtn3->click();
    EXPECT_TRUE(m.startup->ended());
    EXPECT_FALSE(m.main().isVisible());
    expectReleased(m);
    EXPECT_EQ(loginlog::load(m.p.path()), (QList<QByteArray>{sj("2,山田,81,2024/06/03,08:30:00,Login"),
                                                             QByteArray(",,,2024/06/03,08:31:15,Logout")}));
}

// With Time=5, the first five timer ticks leave the program running and the sixth ends it, with
// the same release and Logout line as exit.
TEST(MainMenuExit, TheIdleLimitEndsTheProgramAsExitDoes)
{
    ProgramStart m;
    installDataFiles(m.p);
    m.p.write(QStringLiteral("Tavrino.ini"), "[End]\r\nTime=5\r\n");
    loginYamada(m);
    Tmain &main = m.main();
    for (int tick = 1; tick <= 5; ++tick)
        main.Timer1Timer();
    EXPECT_FALSE(m.startup->ended());
    main.Timer1Timer();
    EXPECT_TRUE(m.startup->ended());
    expectReleased(m);
    EXPECT_TRUE(loginlog::load(m.p.path()).last().endsWith("Logout"));
}

TEST(MainMenuExit, NoIdleExitWhileAScreenIsOpen)
{
    ProgramStart m;
    installDataFiles(m.p);
    m.p.write(QStringLiteral("Tavrino.ini"), "[End]\r\nTime=5\r\n");
    loginYamada(m);
    Tmain &main = m.main();
    // This tick happens before the screen opens; the checks below show it is not carried over
    // after the screen closes.
    main.Timer1Timer();
    main.BitBtn7->click();
    QWidget *screen = m.windows().find(screen::Tinputwindow);
    ASSERT_NE(screen, nullptr);
    for (int tick = 0; tick < 1000; ++tick)
        main.Timer1Timer();
    EXPECT_FALSE(m.startup->ended());
    EXPECT_EQ(loginlog::load(m.p.path()).size(), 1);

    m.windows().leave(screen); // back to the menu: the count starts again
    for (int tick = 1; tick <= 5; ++tick)
        main.Timer1Timer();
    EXPECT_FALSE(m.startup->ended());
    main.Timer1Timer();
    EXPECT_TRUE(m.startup->ended());
}

TEST(MainMenuExit, NothingIsCountedBeforeTheLogin)
{
    ProgramStart m;
    installDataFiles(m.p);
    // Even a limit of one tick does nothing before a login, and the count stays at zero.
    m.p.write(QStringLiteral("Tavrino.ini"), "[End]\r\nTime=1\r\n");
    ASSERT_TRUE(m.start());
    for (int tick = 0; tick < 10; ++tick)
        m.main().Timer1Timer();
    EXPECT_FALSE(m.startup->ended());
    EXPECT_EQ(m.main().idleCount(), 0);
}

TEST(MainMenuExit, SettingsClosesWithoutALogLineAndStartsTheSettingsProgramWithTheAccessWord)
{
    ProgramStart m;
    installDataFiles(m.p);
    m.p.write(QStringLiteral("Tavrino.ini"), "[Security]\r\nAccessWord=opensesame\r\n");
    ASSERT_TRUE(m.start());
    QString program;
    QStringList arguments;
    bool endedFirst = false;
    // Replaces the process start so the test can record the program, its arguments and whether the
    // program had already ended when the settings program was started.
    m.main().setProcessStarter([&](const QString &p, const QStringList &a) {
        program = p;
        arguments = a;
        endedFirst = m.startup->ended();
        return true;
    });
    m.tryLogin(0, QStringLiteral("3859"), 1);
    m.main().BitBtn4->click();
    EXPECT_TRUE(endedFirst);
    EXPECT_EQ(program, m.p.path() + executableName(QStringLiteral("TVRcfg")));
    EXPECT_EQ(arguments, QStringList{QStringLiteral("opensesame")});
    // Settings releases the locks and the session file but writes no Logout line.
    EXPECT_EQ(loginlog::load(m.p.path()).size(), 1); // the Login line only
    EXPECT_EQ(m.shared().user(), 0);
    EXPECT_FALSE(m.shared().subjectLock(1, 1));
    EXPECT_FALSE(m.p.exists(QStringLiteral("qorel.ini")));
}

TEST(MainMenuExit, TheCloseDuringBulkEntryReleasesTheRealSession)
{
    ProgramStart m;
    installDataFiles(m.p);
    loginYamada(m);
    // The real session goes to the backup, and a bulk-entry profile (grade 1, "41") replaces the
    // session file.
    session::saveBackup(m.p.path());
    session::writeBulkEntry(m.p.path(), 1, "41");
    Settings::in(m.p.path())
        .ini()
        .writeBool(QStringLiteral("Network"), QStringLiteral("1Rika"), true); // someone else's
    m.main().close();
    expectReleased(m);
    EXPECT_TRUE(m.shared().subjectLock(1, 4));
}

TEST(MainMenuExit, ASessionLeftByAKilledRunIsReleasedAtTheStartAndTheCloseGivesBackOnlyItsOwn)
{
    ProgramStart m;
    installDataFiles(m.p);
    // An earlier run of this PC was killed during bulk entry: its real session
    // (grade 2, 国語) stayed as the copy, beside the bulk-entry profile of
    // grade 1 理科, and its count and lock 2Koku stayed recorded.
    QList<QByteArray> left = session::defaultLines();
    left[0] = "tvr2";
    left[3] = "11";
    linefile::save(session::backupPath(m.p.path()), left);
    left[0] = "tvr1";
    left[3] = "41";
    linefile::save(session::path(m.p.path()), left);
    // held.ini lists what this PC holds, User and 2Koku, together with the data folder; the start
    // reads it to give them back.
    m.p.write(QStringLiteral("held.ini"), "User\r\n2Koku\r\nDir=" + m.p.path().toUtf8() + "\r\n");
    IniFile ini = Settings::in(m.p.path()).ini();
    ini.writeInteger(QStringLiteral("Network"), QStringLiteral("User"), 1);
    ini.writeBool(QStringLiteral("Network"), QStringLiteral("2Koku"), true);

    // The start releases the left session first, which logs a Logout and clears 2Koku; the new
    // login then takes the user count again.
    loginYamada(m);
    EXPECT_FALSE(m.shared().subjectLock(2, 1));
    EXPECT_EQ(m.shared().user(), 1);
    EXPECT_EQ(loginlog::load(m.p.path()), (QList<QByteArray>{QByteArray(",,,2024/06/03,08:30:00,Logout"),
                                                             sj("2,山田,81,2024/06/03,08:30:00,Login")}));
    // The session file is deleted mid-session: the close still gives back the login's take.
    QFile::remove(session::path(m.p.path()));
    m.main().close();
    expectReleased(m);
}

TEST(MainMenuExit, ALockFileThatCannotBeDeletedAtTheCloseAsksAndKeepsTheSessionForTheNextStart)
{
    ProgramStart m;
    installDataFiles(m.p);
    loginYamada(m);
    // Sets smaller NetworkLock timing values for the blocked lock; the call after the click sets
    // them back to 5 and 6000.
    NetworkLock::setTiming(5, 200);
    blockSettingsLock(m.p.path());

    // Yes retries the deletion once and No gives up, which makes exactly two questions.
    m.dialogs.answerYes().answerNo(); // try again once, then give up
    m.main().BitBtn3->click();
    NetworkLock::setTiming(5, 6000);
    ASSERT_EQ(m.dialogs.questions().size(), 2);
    EXPECT_TRUE(m.dialogs.questions().at(0).contains(QStringLiteral("削除できません")));
    EXPECT_TRUE(m.startup->ended());
    EXPECT_EQ(m.shared().user(), 1);
    // The login's take is recorded in held.ini: the user count, the 2Taii lock and the grade 3
    // count.
    EXPECT_EQ(m.p.read(QStringLiteral("held.ini")), "User\r\n2Taii\r\n3Grade\r\nDir=" + m.p.path().toUtf8() + "\r\n")
        << "recorded for the next start";

    // Once the lock file is gone, the next start on this PC gives the session back.
    QDir(NetworkLock::lockPath(m.p.path())).removeRecursively();
    const Folders folders = m.main().folders();
    // With the lock folder gone, releaseLeftSession succeeds and clears the count and the lock.
    EXPECT_TRUE(releaseLeftSession(folders, QDateTime::currentDateTime()));
    EXPECT_EQ(m.shared().user(), 0);
    EXPECT_FALSE(m.shared().subjectLock(2, 8));
}

TEST(MainMenuExit, AStartThatCannotGiveBackALeftSessionKeepsItAndEndsTakingNothing)
{
    ProgramStart m;
    installDataFiles(m.p);
    makeTeacher(m, 1, "山田", "81", [](TSenseiRec &r) { r.setClassFlag(2, 1, true); });
    // A run of this PC was killed while 山田 worked on 体育 of grade 2.
    QList<QByteArray> left = session::defaultLines();
    left[0] = "tvr2";
    left[3] = "81";
    left[35] = "3";
    linefile::save(session::path(m.p.path()), left);
    m.p.write(QStringLiteral("held.ini"), "User\r\n2Taii\r\n3Grade\r\nDir=" + m.p.path().toUtf8() + "\r\n");
    IniFile ini = Settings::in(m.p.path()).ini();
    ini.writeInteger(QStringLiteral("Network"), QStringLiteral("User"), 1);
    ini.writeInteger(QStringLiteral("Network"), QStringLiteral("3Grade"), 1);
    ini.writeBool(QStringLiteral("Network"), QStringLiteral("2Taii"), true);
    // Snapshots held.ini and the settings so the failed start can be shown to change neither of
    // them.
    const QByteArray leftRecord = m.p.read(QStringLiteral("held.ini"));
    const QByteArray settingsBefore = m.p.read(QStringLiteral("Tavrino.ini"));

    NetworkLock::setTiming(5, 200);
    blockSettingsLock(m.p.path());
    m.dialogs.answerYes().answerNo(); // try again once, then give up
    // start returns false when it cannot release the left session: one error is shown, both files
    // stay byte for byte, and no log line is written.
    EXPECT_FALSE(m.start());
    NetworkLock::setTiming(5, 6000);
    ASSERT_EQ(m.dialogs.questions().size(), 2);
    EXPECT_TRUE(m.dialogs.questions().at(1).contains(QStringLiteral("削除できません")));
    ASSERT_EQ(m.dialogs.errors().size(), 1);
    EXPECT_TRUE(
        m.dialogs.errors().at(0).startsWith(QStringLiteral("前回正常に終了しなかったログインを解除できませんでした")));
    EXPECT_EQ(m.p.read(QStringLiteral("held.ini")), leftRecord);
    EXPECT_EQ(m.p.read(QStringLiteral("Tavrino.ini")), settingsBefore);
    EXPECT_TRUE(loginlog::load(m.p.path()).isEmpty());

    // Once the lock file is gone, the next start gives the session back once and the teacher logs in.
    QDir(NetworkLock::lockPath(m.p.path())).removeRecursively();
    // The retried start releases the left session once; its Logout is the first log line, before
    // 山田's Login.
    ASSERT_TRUE(m.start());
    EXPECT_EQ(m.shared().user(), 0);
    EXPECT_EQ(m.shared().homeroomCounter(3), 0);
    EXPECT_FALSE(m.shared().subjectLock(2, 8));
    m.tryLogin(1, QStringLiteral("pw"), 2);
    EXPECT_TRUE(m.main().isVisible());
    EXPECT_EQ(loginlog::load(m.p.path()), (QList<QByteArray>{QByteArray(",,,2024/06/03,08:30:00,Logout"),
                                                             sj("2,山田,81,2024/06/03,08:30:00,Login")}));
    m.main().close();
    EXPECT_EQ(m.shared().user(), 0);
}

TEST(MainMenuExit, AMenuThatCannotBeSetUpAfterTheLoginEndsTheProgramAndReleases)
{
    ProgramStart m;
    installDataFiles(m.p);
    makeTeacher(m, 1, "山田", "81", [](TSenseiRec &r) {
        r.setHomeroomGrade(3);
        r.setHomeroomClass(2);
        // With teacher number 0, no master record matches the teacher, so setting up the menu
        // fails after the login. An error is shown, the program ends, and everything the login
        // took is released.
        r.raw().setByte(0, 0); // teacher number 0: no record of the master is its own
    });
    ASSERT_TRUE(m.start());
    m.tryLogin(1, QStringLiteral("pw"), 2);
    EXPECT_EQ(m.dialogs.errors().size(), 1);
    EXPECT_FALSE(m.main().isVisible());
    EXPECT_TRUE(m.startup->ended());
    expectReleased(m);
}
