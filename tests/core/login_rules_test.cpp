#include "core/lib/accounts.h"
#include "core/lib/filecheck.h"
#include "core/lib/login.h"
#include "core/lib/loginlog.h"
#include "core/lib/network.h"
#include "core/lib/records.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "platform/atomicwrite.h"
#include "platform/error.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"
#include "tests/support/clientpc.h"
#include "tests/support/otherpc.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;
using tvr::test::TempFolder;

namespace {

const QDateTime At(QDate(2024, 6, 3), QTime(14, 7, 30));

// A stand-alone program folder with a new teacher master and two teachers:
// record 1 山田 (体育 "81", homeroom 3-1, class 2-1 and 2-2, elective 2 of
// grade 2) and record 2 佐藤 (保健 "82"), both with password "pw".
struct LoginFixture
{
    TempFolder p;
    Folders folders;

    LoginFixture()
    {
        p.write(QStringLiteral("data/teacher/master.dat"), teacherMasterBytes(Security::read(p.path())));
        folders = settleFolders(p.path());
        edit(1, [](TSenseiRec &r) {
            r.setTeacherName(sj("山田"));
            r.setPassword("pw");
            r.setSubjectCode("81");
            r.setHomeroomGrade(3);
            r.setHomeroomClass(1);
            r.setClassFlag(2, 1, true);
            r.setClassFlag(2, 2, true);
            r.setElectiveFlag(2, 2, true);
        });
        edit(2, [](TSenseiRec &r) {
            r.setTeacherName(sj("佐藤"));
            r.setPassword("pw");
            r.setSubjectCode("82");
        });
    }
    void edit(int index, const std::function<void(TSenseiRec &)> &change)
    {
        RecordFile f(teacherMasterPath(p.path()), TSenseiRec::Size, RecordFile::ReadWrite);
        f.update(index, [&](Record &raw) {
            TSenseiRec rec(raw);
            change(rec);
            raw = rec.raw();
        });
    }
    LoginOutcome login(int index, const char *name, const char *password, int grade)
    {
        folders = settleFolders(p.path());
        return tvr::login(folders, LoginRequest{index, sj(name), QString::fromUtf8(password), grade, At});
    }
    // Another PC on this folder, with a copy of the teacher master.
    std::unique_ptr<test::ClientPc> otherPc() const
    {
        auto pc = std::make_unique<test::ClientPc>(p.path());
        pc->p.write(QStringLiteral("data/teacher/master.dat"), p.read(QStringLiteral("data/teacher/master.dat")));
        return pc;
    }
    static LoginOutcome loginOn(const test::ClientPc &pc, int index, const char *name, int grade)
    {
        return tvr::login(pc.folders(), LoginRequest{index, sj(name), QStringLiteral("pw"), grade, At});
    }
    SessionHold held() const { return Network(folders).held(); }
    QList<QByteArray> log() const { return loginlog::load(p.path()); }
    Settings settings() const { return Settings::in(p.path()); }
};

} // namespace

TEST(LoginRules, TheTeacherListShowsFiftyRecordsAndUnusedSlotsAsUnset)
{
    LoginFixture f;
    const TeacherList list = teacherList(f.p.path());
    ASSERT_EQ(list.names.size(), 50);
    EXPECT_TRUE(list.problem.isEmpty());
    EXPECT_EQ(list.names[0], sj("ｼｽﾃﾑ管理者"));
    EXPECT_EQ(list.names[1], sj("山田"));
    EXPECT_EQ(list.names[49], sj("未設定"));

    // A short master lists what it holds; a missing one nothing, with a reason.
    QFile::resize(teacherMasterPath(f.p.path()), 10 * TSenseiRec::Size + 7);
    TeacherList shortList = teacherList(f.p.path());
    ASSERT_EQ(shortList.names.size(), 50);
    EXPECT_EQ(shortList.names[9], sj("未設定"));
    EXPECT_TRUE(shortList.names[10].isEmpty());
    EXPECT_FALSE(shortList.problem.isEmpty());

    TempFolder empty;
    TeacherList none = teacherList(empty.path());
    EXPECT_EQ(none.names, QList<QByteArray>(50));
    EXPECT_FALSE(none.problem.isEmpty());
}

TEST(LoginRules, RefusalsBeforeThePasswordWriteNothing)
{
    LoginFixture f;
    EXPECT_EQ(f.login(1, "山田", "pw", 0), LoginOutcome::NoGrade);
    EXPECT_EQ(f.login(1, "", "pw", 1), LoginOutcome::BadInput);
    EXPECT_EQ(f.login(5, "未設定", "Zud", 1), LoginOutcome::BadInput);
    EXPECT_EQ(f.login(1, "山田", "", 1), LoginOutcome::BadInput);
    EXPECT_FALSE(f.p.exists(QStringLiteral("Tavrino.log")));
    EXPECT_FALSE(f.p.exists(QStringLiteral("Tavrino.ini")));
    EXPECT_EQ(loginMessage(LoginOutcome::NoGrade), QStringLiteral("学年を選択して下さい"));
    EXPECT_EQ(loginMessage(LoginOutcome::BadInput), QStringLiteral("正しく入力されていません"));
}

TEST(LoginRules, AWrongPasswordLogsTheListedNameWithHoursAndMinutesOnly)
{
    LoginFixture f;
    EXPECT_EQ(f.login(1, "山田", "PW", 2), LoginOutcome::WrongPassword);
    EXPECT_EQ(f.log(), QList<QByteArray>{sj(",山田,,2024/06/03,14:07,Password不正")});
    EXPECT_FALSE(f.p.exists(QStringLiteral("Tavrino.ini")));
    EXPECT_FALSE(f.p.exists(QStringLiteral("qorel.ini")));
    EXPECT_EQ(loginMessage(LoginOutcome::WrongPassword), QStringLiteral("正しく入力して下さい"));
}

TEST(LoginRules, ALoginWritesTheSessionTakesTheLocksAndLogs)
{
    LoginFixture f;
    session::writeDefault(f.p.path());
    ASSERT_EQ(f.login(1, "山田", "pw", 2), LoginOutcome::LoggedIn);
    const Session s = Session::load(f.p.path());
    EXPECT_EQ(s.lineCount(), 39);
    EXPECT_EQ(s.gradePrefix(), "tvr2");
    EXPECT_EQ(s.teacherNo(), 2);
    EXPECT_EQ(f.settings().user(), 1);
    EXPECT_EQ(f.settings().homeroomCounter(3), 1);
    EXPECT_TRUE(f.settings().subjectLock(2, 8));
    EXPECT_EQ(f.log(), QList<QByteArray>{sj("2,山田,81,2024/06/03,14:07:30,Login")});
    EXPECT_EQ(f.held(), (SessionHold{true, 2, 8, 3}));

    // On another PC the teacher of the other column of the same subject is
    // refused for grade 2, and nothing of that PC is written ...
    const auto other = f.otherPc();
    session::writeDefault(other->p.path());
    EXPECT_EQ(LoginFixture::loginOn(*other, 2, "佐藤", 2), LoginOutcome::Locked);
    EXPECT_EQ(f.settings().user(), 1);
    EXPECT_EQ(f.log().size(), 1);
    EXPECT_EQ(Session::load(other->p.path()).lineCount(), 38);
    EXPECT_FALSE(other->p.exists(QStringLiteral("held.ini")));
    EXPECT_EQ(loginMessage(LoginOutcome::Locked),
              QStringLiteral("他の先生がネットワーク上で作業中です\rしばらくしてから起動しなおして下さい"));
    // ... but may work on grade 1.
    EXPECT_EQ(LoginFixture::loginOn(*other, 2, "佐藤", 1), LoginOutcome::LoggedIn);
    EXPECT_EQ(f.settings().user(), 2);
}

TEST(LoginRules, TheAdministratorLogsInWithThePasswordFromTheSettings)
{
    TempFolder p;
    p.write(QStringLiteral("Tavrino.ini"), "[Security]\r\nAdminPassword=k9#x\r\n");
    p.write(QStringLiteral("data/teacher/master.dat"), teacherMasterBytes(Security::read(p.path())));
    const Folders folders = settleFolders(p.path());
    EXPECT_EQ(login(folders, {0, sj("ｼｽﾃﾑ管理者"), QStringLiteral("3859"), 1, At}), LoginOutcome::WrongPassword);
    EXPECT_EQ(login(folders, {0, sj("ｼｽﾃﾑ管理者"), QStringLiteral("k9#x"), 1, At}), LoginOutcome::LoggedIn);
    EXPECT_TRUE(Settings::in(p.path()).subjectLock(1, 1)); // the administrator's "11"
}

TEST(LoginRules, AfterAResetTheAdministratorLogsInWithTheResetPassword)
{
    // Without a ResetPassword of its own the reset system takes the first
    // administrator password; a school's own ResetPassword wins.
    for (const QByteArray &ini : {QByteArray("[Security]\r\nAdminPassword=k9#x\r\n"),
                                  QByteArray("[Security]\r\nAdminPassword=k9#x\r\nResetPassword=r1\r\n")}) {
        TempFolder p;
        p.write(QStringLiteral("Tavrino.ini"), ini);
        QDir().mkpath(p.file(QStringLiteral("data/teacher")));
        resetTeacherMaster(p.path(), Security::read(p.path()));
        const Folders folders = settleFolders(p.path());
        const QString password = QString::fromLatin1(ini.contains("ResetPassword") ? "r1" : "k9#x");
        EXPECT_EQ(login(folders, {0, sj("ｼｽﾃﾑ管理者"), password, 1, At}), LoginOutcome::LoggedIn) << ini.toStdString();
    }
}

TEST(LoginRules, ALoginThatFailsToWriteTakesNothingAndLeavesTheDefaultSession)
{
    LoginFixture f;
    session::writeDefault(f.p.path());
    QDir().mkpath(f.p.file(QStringLiteral("Tavrino.log"))); // the log cannot be written
    EXPECT_THROW(f.login(1, "山田", "pw", 2), Error);
    EXPECT_EQ(Session::load(f.p.path()).lineCount(), 38);
    EXPECT_EQ(f.settings().user(), 0);
    EXPECT_EQ(f.settings().homeroomCounter(3), 0);
    EXPECT_FALSE(f.settings().subjectLock(2, 8));
    EXPECT_FALSE(f.p.exists(QStringLiteral("held.ini")));
}

TEST(LoginRules, ALoginWhoseLogAndFirstPutBackFailGivesBackEverythingItTook)
{
    // The log cannot be written, and the data folder's settings file refuses
    // the put-backs after the take (a share that fails for a while): `refusals` of them.
    const auto failedLogin = [](LoginFixture &f, int refusals) {
        session::writeDefault(f.p.path());
        QDir().mkpath(f.p.file(QStringLiteral("Tavrino.log")));
        const QString settings = f.p.file(QStringLiteral("Tavrino.ini"));
        int writes = 0;
        WriterHooks hooks;
        hooks.setFailureHook(
            [&](const QString &path) { return path != settings || ++writes == 1 || writes > 1 + refusals; });
        EXPECT_THROW(f.login(1, "山田", "pw", 2), Error);
        EXPECT_EQ(Session::load(f.p.path()).lineCount(), 38) << "the default session";
        QDir(f.p.file(QStringLiteral("Tavrino.log"))).removeRecursively();
    };
    const auto nothingHeld = [](const LoginFixture &f) {
        EXPECT_EQ(f.settings().user(), 0);
        EXPECT_EQ(f.settings().homeroomCounter(3), 0);
        EXPECT_FALSE(f.settings().subjectLock(2, 8));
        EXPECT_FALSE(f.p.exists(QStringLiteral("held.ini")));
    };
    // The first put-back is refused: the second try gives it back.
    {
        LoginFixture f;
        failedLogin(f, 1);
        nothingHeld(f);
    }
    // Every put-back is refused: what was taken stays recorded, and the next
    // login gives it back first, also when it is a login for another grade.
    {
        LoginFixture f;
        failedLogin(f, 100);
        EXPECT_EQ(f.settings().user(), 1) << "still held, and recorded for giving back";
        EXPECT_EQ(f.held(), (SessionHold{true, 2, 8, 3}));
        EXPECT_EQ(f.login(1, "山田", "pw", 1), LoginOutcome::LoggedIn);
        EXPECT_EQ(f.settings().user(), 1);
        EXPECT_EQ(f.settings().homeroomCounter(3), 1);
        EXPECT_FALSE(f.settings().subjectLock(2, 8));
        EXPECT_TRUE(f.settings().subjectLock(1, 8));
        EXPECT_EQ(f.held(), (SessionHold{true, 1, 8, 3}));
    }
    // Recorded, then the program is closed before any login: the close gives it back.
    {
        LoginFixture f;
        failedLogin(f, 100);
        EXPECT_TRUE(Network(f.folders).releaseHeld());
        nothingHeld(f);
    }
}

// A kept hold is given back by the same login before its subject lock is
// tested: the teacher is not refused by the lock of the login that failed.
TEST(LoginRules, TheSameLoginAfterAKeptHoldLogsInAndHoldsOnce)
{
    LoginFixture f;
    session::writeDefault(f.p.path());
    QDir().mkpath(f.p.file(QStringLiteral("Tavrino.log")));
    {
        WriterHooks hooks; // every put-back refused
        int writes = 0;
        hooks.setFailureHook(
            [&](const QString &path) { return path != f.p.file(QStringLiteral("Tavrino.ini")) || ++writes == 1; });
        EXPECT_THROW(f.login(1, "山田", "pw", 2), Error);
    }
    QDir(f.p.file(QStringLiteral("Tavrino.log"))).removeRecursively();
    ASSERT_TRUE(f.settings().subjectLock(2, 8));

    EXPECT_EQ(f.login(1, "山田", "pw", 2), LoginOutcome::LoggedIn);
    EXPECT_EQ(f.settings().user(), 1);
    EXPECT_EQ(f.settings().homeroomCounter(3), 1);
    EXPECT_TRUE(f.settings().subjectLock(2, 8));
    EXPECT_EQ(f.held(), (SessionHold{true, 2, 8, 3}));
    EXPECT_EQ(Session::load(f.p.path()).gradePrefix(), "tvr2");
}

// A put-back try that replaced its files and then failed (the folder's sync)
// left its journal: the next try finishes it and finds nothing more to give
// back, so another PC's hold of the same keys stays.
TEST(LoginRules, APutBackThatFailedAfterItsWriteIsNotGivenBackAgain)
{
    LoginFixture f;
    const auto other = f.otherPc();
    ASSERT_EQ(LoginFixture::loginOn(*other, 2, "佐藤", 2), LoginOutcome::LoggedIn); // User 1, 2Taii
    session::writeDefault(f.p.path());
    QFile::remove(f.p.file(QStringLiteral("Tavrino.log")));
    QDir().mkpath(f.p.file(QStringLiteral("Tavrino.log")));
    int batches = 0;
    {
        WriterHooks hooks;
        hooks.setCommitHook([&](int renamed) {
            batches += renamed == 0 ? 1 : 0;
            if (batches == 2 && renamed == 2)
                throw Error(QStringLiteral("書き込みに失敗しました: the folder's sync"));
        });
        EXPECT_THROW(f.login(1, "山田", "pw", 1), Error);
    }
    EXPECT_EQ(batches, 2) << "the take, then one put-back that wrote its files";
    EXPECT_EQ(f.settings().user(), 1);
    EXPECT_TRUE(f.settings().subjectLock(2, 8));
    EXPECT_FALSE(f.settings().subjectLock(1, 8));
    EXPECT_EQ(f.settings().homeroomCounter(3), 0);
    EXPECT_TRUE(f.held().none());
    EXPECT_TRUE(QDir(f.p.path()).entryList({QStringLiteral("*.jnl")}, QDir::Files).isEmpty());
    EXPECT_EQ(Network(other->folders()).held(), (SessionHold{true, 2, 8, 0}));
}

TEST(LoginRules, PasswordChangeChecksAndStores)
{
    LoginFixture f;
    EXPECT_EQ(checkPasswordChange(f.folders, 1, sj("山田"), QString()), PasswordChange::BadInput);
    EXPECT_EQ(checkPasswordChange(f.folders, 3, sj("未設定"), QStringLiteral("Zud")), PasswordChange::BadInput);
    EXPECT_EQ(checkPasswordChange(f.folders, 1, sj("山田"), QStringLiteral("px")), PasswordChange::WrongPassword);
    EXPECT_EQ(checkPasswordChange(f.folders, 1, sj("山田"), QStringLiteral("pw")), PasswordChange::Allowed);
    f.p.write(QStringLiteral("Tavrino.ini"), "[Network]\r\nUser=1\r\n");
    EXPECT_EQ(checkPasswordChange(f.folders, 1, sj("山田"), QStringLiteral("pw")), PasswordChange::OthersLoggedIn);

    EXPECT_TRUE(newPasswordProblem(QStringLiteral("abcdefghij")) == std::nullopt);
    EXPECT_EQ(newPasswordProblem(QStringLiteral("abcdefghijk")),
              QStringLiteral("パスワードは半角10文字以内で入力して下さい"));
    EXPECT_TRUE(newPasswordProblem(QString::fromUtf8("😀")).has_value());

    const QByteArray before = f.p.read(QStringLiteral("data/teacher/master.dat"));
    EXPECT_THROW(storePassword(f.folders, 1, QString::fromUtf8("あいうえおか")), Error); // 12 bytes
    EXPECT_EQ(f.p.read(QStringLiteral("data/teacher/master.dat")), before);

    storePassword(f.folders, 1, QString::fromUtf8("新しい"));
    const QByteArray after = f.p.read(QStringLiteral("data/teacher/master.dat"));
    EXPECT_EQ(TSenseiRec(Record(after.mid(TSenseiRec::Size, TSenseiRec::Size))).password(), sj("新しい"));
    EXPECT_EQ(after.left(TSenseiRec::Size), before.left(TSenseiRec::Size));
    EXPECT_EQ(after.mid(2 * TSenseiRec::Size), before.mid(2 * TSenseiRec::Size));
}

TEST(LoginRules, InClientModeTheNewPasswordReachesTheDataFolderAndTheLocalCopyTogether)
{
    LoginFixture f;
    TempFolder d;
    d.write(QStringLiteral("data/teacher/master.dat"), f.p.read(QStringLiteral("data/teacher/master.dat")));
    Folders client = f.folders;
    client.clientMode = true;
    client.data = d.path();
    storePassword(client, 1, QStringLiteral("neu"));
    for (const TempFolder *folder : {&f.p, &d})
        EXPECT_EQ(readTeacherMaster(teacherMasterPath(folder->path()))[1].password(), "neu");

    // The local copy that cannot be written keeps the data folder's master
    // as it was too.
    {
        WriterHooks hooks;
        hooks.setFailureHook([&](const QString &path) { return !path.startsWith(f.p.path()); });
        EXPECT_THROW(storePassword(client, 1, QStringLiteral("other")), Error);
    }
    for (const TempFolder *folder : {&f.p, &d})
        EXPECT_EQ(readTeacherMaster(teacherMasterPath(folder->path()))[1].password(), "neu");

    // A data folder without its master fails before the local copy changes.
    QFile::remove(teacherMasterPath(d.path()));
    EXPECT_THROW(storePassword(client, 1, QStringLiteral("other")), Error);
    EXPECT_EQ(readTeacherMaster(teacherMasterPath(f.p.path()))[1].password(), "neu");
}

// Another PC changes teacher 2 while it holds the master between its read and
// its write: a password change and an account edit of teacher 1 wait for it,
// and both changes stay, in the data folder's master and in the local copy.
TEST(LoginRules, TeacherMasterWritersWaitForAnotherPcsWriteAndKeepItsChange)
{
    const std::pair<const char *, std::function<void(const Folders &)>> writers[] = {
        {"password", [](const Folders &f) { storePassword(f, 1, QStringLiteral("neu")); }},
        {"account",
         [](const Folders &f) {
             TeacherEntry e = teacherEntry(readEditableTeacher(f.program, 1));
             e.password = "neu";
             saveTeacherEntry(f.program, 1, e);
         }},
    };
    for (const auto &[name, write] : writers) {
        SCOPED_TRACE(name);
        LoginFixture f;
        TempFolder d;
        d.write(QStringLiteral("data/teacher/master.dat"), f.p.read(QStringLiteral("data/teacher/master.dat")));
        Folders client = f.folders;
        client.clientMode = std::string(name) == "password";
        client.data = client.clientMode ? d.path() : f.p.path();
        {
            test::OtherPcWrite other(
                teacherMasterPath(client.data),
                test::changeRecord<TSenseiRec>(2, [](TSenseiRec &r) { r.setTeacherName(sj("鈴木")); }));
            write(client);
        }
        const auto shared = readTeacherMaster(teacherMasterPath(client.data));
        EXPECT_EQ(shared[1].password(), "neu");
        EXPECT_EQ(shared[2].teacherName(), sj("鈴木"));
        EXPECT_EQ(readTeacherMaster(teacherMasterPath(f.p.path()))[1].password(), "neu");
        EXPECT_FALSE(QFile::exists(FileLock::lockPath(teacherMasterPath(client.data))));
    }
}

TEST(LoginRules, CountsOfClassesInCharge)
{
    LoginFixture f;
    const TSenseiRec yamada = readTeacherMaster(teacherMasterPath(f.p.path()))[1];
    // Grade 2: classes 1 and 2 plus elective 2; grade 1: nothing.
    EXPECT_EQ(workingGradeCount(Session(session::loginLines(yamada, 2)), yamada), 3);
    EXPECT_EQ(workingGradeCount(Session(session::loginLines(yamada, 1)), yamada), 0);
    // All grades plus the homeroom class.
    EXPECT_EQ(overallCount(Session(session::loginLines(yamada, 1)), yamada), 4);

    // A homeroom teacher with nothing else in charge still counts one.
    f.edit(2, [](TSenseiRec &r) {
        r.setHomeroomGrade(1);
        r.setHomeroomClass(4);
    });
    const TSenseiRec sato = readTeacherMaster(teacherMasterPath(f.p.path()))[2];
    EXPECT_EQ(workingGradeCount(Session(session::loginLines(sato, 1)), sato), 0);
    EXPECT_EQ(overallCount(Session(session::loginLines(sato, 1)), sato), 1);
}

TEST(LoginRules, TheLowerBlockIsForAdministratorsOnAStandAlonePc)
{
    LoginFixture f;
    const auto rec = readTeacherMaster(teacherMasterPath(f.p.path()));
    const Session admin(session::loginLines(rec[0], 1));
    const Session plain(session::loginLines(rec[1], 1));
    TSenseiRec gradeAdmin = rec[2];
    gradeAdmin.setGradeAdminFlag(3, true);
    EXPECT_TRUE(showsAdministration(false, admin));
    EXPECT_FALSE(showsAdministration(true, admin));
    EXPECT_FALSE(showsAdministration(false, plain));
    EXPECT_TRUE(showsAdministration(false, Session(session::loginLines(gradeAdmin, 1))));
}

TEST(LoginRules, TheCloseReleasesWhatTheLoginTookAndDeletesTheSessionFiles)
{
    LoginFixture f;
    session::writeDefault(f.p.path());
    ASSERT_EQ(f.login(1, "山田", "pw", 2), LoginOutcome::LoggedIn);
    f.p.write(QStringLiteral("data/count.ini"), "x");
    f.p.write(QStringLiteral("data/qorel.ini"), "x");
    // The session file went missing meanwhile: what was taken is still known.
    QFile::remove(session::path(f.p.path()));
    EXPECT_TRUE(Network(f.folders).releaseHeld());
    closeDown(f.folders);
    EXPECT_EQ(f.settings().user(), 0);
    EXPECT_EQ(f.settings().homeroomCounter(3), 0);
    EXPECT_FALSE(f.settings().subjectLock(2, 8));
    for (const char *gone : {"qorel.ini", "qorel.bak", "held.ini", "data/count.ini", "data/qorel.ini"})
        EXPECT_FALSE(f.p.exists(QLatin1String(gone))) << gone;
    EXPECT_TRUE(f.p.exists(QStringLiteral("data/teacher/master.dat"))); // stand-alone: no snapshots to delete
}

TEST(LoginRules, TheCloseGivesBackTheLoginsTakeNotTheBulkEntryProfile)
{
    LoginFixture f;
    session::writeDefault(f.p.path());
    ASSERT_EQ(f.login(1, "山田", "pw", 2), LoginOutcome::LoggedIn);
    // Another teacher holds grade 1 数学; the bulk-entry profile names grade 1, subject 3.
    f.p.write(QStringLiteral("Tavrino.ini"), f.p.read(QStringLiteral("Tavrino.ini")) + "1Math=1\r\n");
    session::saveBackup(f.p.path());
    session::writeBulkEntry(f.p.path(), 1, "31");
    Network(f.folders).releaseHeld();
    closeDown(f.folders);
    EXPECT_FALSE(f.settings().subjectLock(2, 8));
    EXPECT_TRUE(f.settings().subjectLock(1, 3));
    EXPECT_EQ(f.settings().homeroomCounter(3), 0);
}

// Whatever the session files of the run that did not close say (the real
// session, a bulk-entry profile with the real one as its copy, a file cut
// short), the next start gives back what its record says, once.
TEST(LoginRules, ASessionLeftByARunThatDidNotCloseIsReleasedOnceAtTheNextStart)
{
    struct Case
    {
        const char *what;
        bool backup;   // stopped during bulk entry: the real session is the copy
        bool cutShort; // the file holds only lines 0..3
    };
    for (const Case c :
         {Case{"session file", false, false}, Case{"bulk entry", true, false}, Case{"cut short", false, true}}) {
        SCOPED_TRACE(c.what);
        LoginFixture f;
        session::writeDefault(f.p.path());
        ASSERT_EQ(f.login(1, "山田", "pw", 2), LoginOutcome::LoggedIn); // then killed
        if (c.backup) {
            session::saveBackup(f.p.path());
            session::writeBulkEntry(f.p.path(), 1, "31");
        }
        if (c.cutShort)
            linefile::save(session::path(f.p.path()), Session::load(f.p.path()).lines().mid(0, 4));
        const QDateTime later = At.addSecs(3600);
        EXPECT_TRUE(releaseLeftSession(f.folders, later));
        EXPECT_EQ(f.settings().user(), 0);
        EXPECT_FALSE(f.settings().subjectLock(2, 8));
        EXPECT_FALSE(f.settings().subjectLock(1, 3));
        EXPECT_EQ(f.settings().homeroomCounter(3), 0);
        EXPECT_EQ(f.log().size(), 2);
        EXPECT_TRUE(f.log().last().endsWith(",Logout"));
        EXPECT_FALSE(f.p.exists(QStringLiteral("held.ini")));
        // The teacher logs in again; nothing more is released.
        EXPECT_FALSE(releaseLeftSession(f.folders, later));
        EXPECT_EQ(f.log().size(), 2);
        EXPECT_EQ(f.login(1, "山田", "pw", 2), LoginOutcome::LoggedIn);
        EXPECT_EQ(f.settings().user(), 1);
    }

    // A run that ended before any login recorded nothing: nothing is released,
    // whatever its session file says.
    LoginFixture f;
    f.p.write(QStringLiteral("Tavrino.ini"), "[Network]\r\nUser=2\r\n");
    session::writeDefault(f.p.path());
    EXPECT_FALSE(releaseLeftSession(f.folders, At));
    linefile::save(session::path(f.p.path()), {"tvr1", "tvr111.dat", "x", "11"});
    EXPECT_FALSE(releaseLeftSession(f.folders, At));
    EXPECT_EQ(f.settings().user(), 2);
    EXPECT_TRUE(f.log().isEmpty());
}

TEST(LoginRules, TheCloseAfterACancelledLoginReleasesNothing)
{
    LoginFixture f;
    f.p.write(QStringLiteral("Tavrino.ini"), "[Network]\r\nUser=2\r\n1Grade=1\r\n");
    session::writeDefault(f.p.path());
    Folders client = f.folders;
    client.clientMode = true;
    closeDown(client);
    EXPECT_EQ(f.settings().user(), 2);
    EXPECT_EQ(f.settings().homeroomCounter(1), 1);
    EXPECT_FALSE(f.p.exists(QStringLiteral("qorel.ini")));
    EXPECT_FALSE(f.p.exists(QStringLiteral("data/teacher/master.dat"))); // client mode: snapshot deleted
}
