#include "core/lib/loginlog.h"
#include "core/lib/network.h"
#include "core/lib/records.h"
#include "e2e_fixture.h"
#include "full_grade.h"
#include "platform/atomicwrite.h"
#include "platform/filelock.h"
#include "platform/recordfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"
#include "platform/ui/printer.h"
#include "settings/settei.h"
#include "tests/support/children.h"
#include "tests/support/clientpc.h"

#include <QElapsedTimer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <utime.h>

using namespace tvr;
using namespace tvr::test;

namespace {

// The server PC's program folder, which is the data folder: 青木 in class 1 of
// grade 1, and 山田 (国語1, class 1-1, password "pw") in record 1.
void prepareServer(ProgramRun &server)
{
    installDataFiles(server.p);
    server.p.write(executableName(QStringLiteral("Tavrino")), "exe");
    makeRoster(server.p, 1, [](int slot, TMeiboRec &rec) {
        if (slot == 0) {
            enrol(rec, "青木", "一郎", "あおき", "いちろう", 1);
            rec.setEvalCol(1, 1, true);
        }
    });
    makeTeacher(server, 1, "山田", "11", [](TSenseiRec &r) { r.setClassFlag(1, 1, true); });
}

// A client PC on the server's folder, started, with 山田 logged in on grade 1.
void startClientOf(ProgramRun &client, const ProgramRun &server)
{
    writeClientSettings(client.p, server.p.path());
    ASSERT_TRUE(client.startProgram());
    client.tryLogin(1, QStringLiteral("pw"), 1);
    ASSERT_TRUE(client.main().isVisible());
    client.main().Timer1->stop();
}

int logoutLines(const ProgramRun &server)
{
    int n = 0;
    for (const QByteArray &line : loginlog::load(server.p.path()))
        n += line.endsWith(",Logout") ? 1 : 0;
    return n;
}

} // namespace

// The school's server PC (stand-alone, its program folder is the data folder)
// and a client PC on that folder. On the server the administrator enters
// 国語 of grade 1 through the bulk entry; on the client the 国語 teacher of
// grade 1 enters the same student's test at the same time. Both saves keep
// both sub-scores and the total counts them both.
TEST(EndToEnd, TwoPcsEnteringOneStudentKeepBothScoresAndTheTotal)
{
    setupApplication(*qApp);
    ProgramRun server;
    prepareServer(server);
    ASSERT_TRUE(server.startProgram());
    server.tryLogin(0, QStringLiteral("3859"), 2); // the administrator works on grade 2
    Tmain &serverMain = server.main();
    ASSERT_TRUE(serverMain.isVisible());
    serverMain.Timer1->stop();

    ProgramRun client;
    ASSERT_NO_FATAL_FAILURE(startClientOf(client, server));
    Tmain &clientMain = client.main();

    // Server: bulk entry of grade 1, 国語1; A of test 1 := 22.
    QWidget *menu = server.openFrom(&serverMain, serverMain.BitBtn13, screen::Tkanriw);
    ASSERT_TRUE(menu);
    checkAndFire(menu->findChild<QRadioButton *>(QStringLiteral("RadioButton1")), true);
    checkAndFire(menu->findChild<QRadioButton *>(QStringLiteral("RB1")), true);
    QWidget *bulk = server.openFrom(menu, server.button(menu, "BitBtn2"), screen::Tinputwindow,
                                    QStringLiteral("Tinputwindow_server"));
    ASSERT_TRUE(bulk);
    auto *bulkGrid = bulk->findChild<Grid *>(QStringLiteral("SG1"));
    ASSERT_TRUE(bulkGrid && bulkGrid->rowCount() >= 2);
    bulkGrid->setCells(6, 1, QStringLiteral("22"));

    // Client: the teacher's own entry; B of test 1 := 11, saved first.
    QWidget *entry
        = client.openFrom(&clientMain, clientMain.BitBtn7, screen::Tinputwindow, QStringLiteral("Tinputwindow_client"));
    ASSERT_TRUE(entry);
    auto *grid = entry->findChild<Grid *>(QStringLiteral("SG1"));
    ASSERT_TRUE(grid && grid->rowCount() >= 2);
    grid->setCells(7, 1, QStringLiteral("11"));
    client.leaveBy(entry, "SB3", &clientMain);

    server.leaveBy(bulk, "SB1", menu);
    server.leaveBy(menu, "BitBtn1", &serverMain);

    RecordFile file(subjectPath(server.p.path(), 1, 1), TKyoukaRec::Size);
    const TKyoukaRec rec(file.read(0));
    EXPECT_EQ(rec.score(1, 0, 1), 22);
    EXPECT_EQ(rec.score(1, 0, 2), 11);
    EXPECT_EQ(rec.total(1, 0), 33);
    EXPECT_EQ(rec.total(1, 2), 33);
    EXPECT_TRUE(server.dialogs.errors().isEmpty()) << server.dialogs.errors().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(client.dialogs.errors().isEmpty()) << client.dialogs.errors().join(QLatin1Char('|')).toStdString();

    clientMain.BitBtn3->click();
    serverMain.BitBtn3->click();
    EXPECT_EQ(server.shared().user(), 0);
    EXPECT_FALSE(server.shared().subjectLock(1, 1));
    EXPECT_FALSE(server.shared().subjectLock(2, 1));
}

// The client PC is switched off while 山田 works: its count and the lock of
// 国語 of grade 1 stay in the shared settings file. The next start on that PC
// gives back exactly that, once, and 山田 logs in again; the server's own
// login keeps its count.
TEST(EndToEnd, ARunKilledOnAClientPcIsGivenBackOnceAtItsNextStart)
{
    setupApplication(*qApp);
    ProgramRun server;
    prepareServer(server);
    ASSERT_TRUE(server.startProgram());
    server.tryLogin(0, QStringLiteral("3859"), 2);
    ASSERT_TRUE(server.main().isVisible());
    server.main().Timer1->stop();

    ProgramRun client;
    ASSERT_NO_FATAL_FAILURE(startClientOf(client, server));
    EXPECT_EQ(server.shared().user(), 2);
    EXPECT_TRUE(server.shared().subjectLock(1, 1));

    client.startup.reset(); // the run ends without its close
    ProgramRun::settle();
    EXPECT_EQ(server.shared().user(), 2);
    EXPECT_TRUE(server.shared().subjectLock(1, 1));
    EXPECT_EQ(logoutLines(server), 0);

    ASSERT_TRUE(client.startProgram());
    EXPECT_EQ(server.shared().user(), 1);
    EXPECT_FALSE(server.shared().subjectLock(1, 1));
    EXPECT_EQ(logoutLines(server), 1);
    client.tryLogin(1, QStringLiteral("pw"), 1);
    ASSERT_TRUE(client.main().isVisible());
    client.main().Timer1->stop();
    ProgramRun::picture(&client.main(), QStringLiteral("twopcs_after_kill"));
    EXPECT_EQ(server.shared().user(), 2);
    EXPECT_TRUE(server.shared().subjectLock(1, 1));
    EXPECT_TRUE(client.dialogs.errors().isEmpty()) << client.dialogs.errors().join(QLatin1Char('|')).toStdString();

    client.main().BitBtn3->click();
    server.main().BitBtn3->click();
    EXPECT_EQ(server.shared().user(), 0);
    EXPECT_FALSE(server.shared().subjectLock(1, 1));
    EXPECT_EQ(logoutLines(server), 3);
}

// A stale lock file of the shared subject file that cannot be deleted (here a
// folder in its place): the client's save says so, naming it, after a short
// wait, and the entry screen stays with the typed score; once the lock file is
// gone the same save stores it.
TEST(EndToEnd, AnUndeletableLockFileOfTheSubjectFileIsReportedAndTheEntryGoesOn)
{
    setupApplication(*qApp);
    ProgramRun server;
    prepareServer(server);
    ProgramRun client;
    ASSERT_NO_FATAL_FAILURE(startClientOf(client, server));
    Tmain &clientMain = client.main();

    QWidget *entry = client.openFrom(&clientMain, clientMain.BitBtn7, screen::Tinputwindow,
                                     QStringLiteral("Tinputwindow_lockfile"));
    ASSERT_TRUE(entry);
    auto *grid = entry->findChild<Grid *>(QStringLiteral("SG1"));
    ASSERT_TRUE(grid && grid->rowCount() >= 2);
    grid->setCells(7, 1, QStringLiteral("11"));

    const QString subject = subjectPath(server.p.path(), 1, 1);
    const QByteArray before = readWholeFile(subject);
    const QString lock = FileLock::lockPath(subject);
    ASSERT_TRUE(QDir().mkpath(lock + QStringLiteral("/x")));
    const QDateTime old = QDateTime::currentDateTime().addSecs(-600);
    const utimbuf times{old.toSecsSinceEpoch(), old.toSecsSinceEpoch()};
    ASSERT_EQ(::utime(QFile::encodeName(lock).constData(), &times), 0);
    const FileLock::Timing usual = FileLock::defaultTiming();
    FileLock::setDefaultTiming({30, 300});

    client.dialogs.answerNo(); // leave without saving? No
    QElapsedTimer waited;
    waited.start();
    client.button(entry, "SB3")->click();
    EXPECT_LT(waited.elapsed(), 5000); // the wait is bounded, not endless
    ASSERT_EQ(client.dialogs.errors().size(), 1);
    EXPECT_TRUE(client.dialogs.errors().at(0).contains(QDir::toNativeSeparators(lock)));
    EXPECT_TRUE(client.dialogs.errors().at(0).contains(QStringLiteral("削除できません")));
    EXPECT_TRUE(entry->isVisible());
    EXPECT_EQ(readWholeFile(subject), before);

    QDir(lock).removeRecursively();
    client.leaveBy(entry, "SB3", &clientMain);
    FileLock::setDefaultTiming(usual);
    const TKyoukaRec rec(RecordFile(subject, TKyoukaRec::Size).read(0));
    EXPECT_EQ(rec.score(1, 0, 2), 11);
    EXPECT_EQ(rec.total(1, 0), 11);
    EXPECT_FALSE(QFileInfo::exists(lock));

    clientMain.BitBtn3->click();
    EXPECT_EQ(server.shared().user(), 0);
    EXPECT_FALSE(server.shared().subjectLock(1, 1));
}

// Another PC was switched off in the middle of its save of two grades'
// rosters (after the first rename), and someone left a journal of an older
// build in the data folder. A client PC's start finishes the save, so both
// rosters are the new ones, sets the other journal aside and says so in one
// box; the teacher then logs in as usual.
TEST(EndToEnd, AClientsStartFinishesAnotherPcsStoppedSaveAndSetsAsideAJournalNotItsOwn)
{
    setupApplication(*qApp);
    ProgramRun server;
    prepareServer(server);
    const auto renamed = [&](int grade) {
        RosterImage roster = RosterImage::load(rosterPath(server.p.path(), grade));
        TMeiboRec rec = roster.record(1);
        enrol(rec, "佐々木", "花子", "ささき", "はなこ", 2);
        roster.setRecord(1, rec);
        return roster.bytes();
    };
    const QByteArray first = renamed(1), second = renamed(2);
    ASSERT_TRUE(stoppedAfterRenames(1, [&] {
        detail::setMachineId("pc-b");
        AtomicBatch batch;
        batch.add(rosterPath(server.p.path(), 1), first);
        batch.add(rosterPath(server.p.path(), 2), second);
        batch.commit(SaveLock(batch.files()));
    }));
    ASSERT_NE(readWholeFile(rosterPath(server.p.path(), 2)), second) << "stopped half-way";
    server.p.write(QStringLiteral("data/old.dat.0badf00d.jnl"), "TavrinoBatch 2\nPC pc-c\n../../x\tx\nEND 1 0\n");

    ProgramRun client;
    RealBoxes boxes(client.dialogs);
    client.boxes = &boxes;
    boxes.answerWithEnter(QStringLiteral("twopcs_left_saves"));
    ASSERT_NO_FATAL_FAILURE(startClientOf(client, server));
    EXPECT_EQ(readWholeFile(rosterPath(server.p.path(), 1)), first);
    EXPECT_EQ(readWholeFile(rosterPath(server.p.path(), 2)), second);
    EXPECT_EQ(readWholeFile(rosterPath(client.p.path(), 2)), second) << "the client's copy is the finished roster";
    ASSERT_EQ(client.dialogs.errors().size(), 1);
    EXPECT_TRUE(client.dialogs.errors().first().contains(QStringLiteral("old.dat.0badf00d.jnl.refused")));
    EXPECT_TRUE(server.p.exists(QStringLiteral("data/old.dat.0badf00d.jnl.refused")));
    EXPECT_TRUE(QDir(server.p.file(QStringLiteral("data"))).entryList({QStringLiteral("*.jnl")}).isEmpty());
    client.main().BitBtn3->click();
}

// 山田 works on 国語 of grade 1 on a client PC of the first school server; at
// his close the share is away (the lock of its settings file cannot be had),
// so his hold stays raised there and recorded on the PC. The administrator
// points the PC at the second server with the settings program (typing a
// relative path first), where 佐藤 works on 国語 of grade 1, and the PC
// starts: nothing of 佐藤's hold is lowered. Once the first server answers
// again, the administrator points the PC back, and its start gives 山田's
// hold back there, once.
TEST(EndToEnd, APcPointedAtAnotherDataFolderGivesBackItsHoldOnlyWhereItWasRaised)
{
    setupApplication(*qApp);
    ProgramRun first;
    prepareServer(first);
    writeFullGrade(first.p, 1);
    ProgramRun second;
    prepareServer(second);
    writeFullGrade(second.p, 1);
    makeTeacher(second, 2, "佐藤", "12", [](TSenseiRec &r) { r.setClassFlag(1, 1, true); });
    ASSERT_TRUE(second.startProgram());
    second.tryLogin(2, QStringLiteral("pw"), 1);
    ASSERT_TRUE(second.main().isVisible());
    second.main().Timer1->stop();
    const QByteArray secondSettings = second.p.read(QStringLiteral("Tavrino.ini"));
    ASSERT_TRUE(second.shared().subjectLock(1, 1));

    ProgramRun pc;
    ASSERT_NO_FATAL_FAILURE(startClientOf(pc, first));
    EXPECT_EQ(first.shared().user(), 1);
    EXPECT_TRUE(first.shared().subjectLock(1, 1));

    // The share is away at the close: a stale lock file that cannot be removed.
    const QString away = NetworkLock::lockPath(first.p.path());
    ASSERT_TRUE(QDir().mkpath(away + QStringLiteral("/x")));
    const QDateTime old = QDateTime::currentDateTime().addSecs(-600);
    const utimbuf times{old.toSecsSinceEpoch(), old.toSecsSinceEpoch()};
    ASSERT_EQ(::utime(QFile::encodeName(away).constData(), &times), 0);
    NetworkLock::setTiming(5, 200);
    pc.dialogs.answerNo(); // try again? No
    pc.main().BitBtn3->click();
    NetworkLock::setTiming(5, 6000);
    ASSERT_EQ(pc.dialogs.questions().size(), 1);
    EXPECT_TRUE(pc.startup->ended());
    EXPECT_TRUE(pc.p.exists(QStringLiteral("held.ini"))) << "kept for a later give-back";
    pc.startup.reset();
    ProgramRun::settle();

    const PrinterLayer printers(pc.p.path());
    // The client settings of the settings program: a folder typed (after a
    // slip, when one is given), and the question whether to go on answered yes.
    const auto pointAt = [&](const QString &folder, const QString &slip, const QString &tag) {
        std::unique_ptr<Tsetteiw> w
            = Tsetteiw::start(pc.p.path(), {QStringLiteral("zentrova")}, pc.dialogs, printers.printers());
        ASSERT_TRUE(w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->PageControl1->setCurrentWidget(w->BBDir->parentWidget());
        ProgramRun::picture(w.get(), tag);
        if (!slip.isEmpty()) {
            pc.dialogs.answerInput(slip);
            w->BBDir->click();
            EXPECT_EQ(pc.dialogs.messages().last(), QStringLiteral("フォルダの指定が正しくありません"));
            EXPECT_FALSE(w->finished());
        }
        pc.dialogs.answerInput(folder).answerYes();
        w->BBDir->click();
        EXPECT_TRUE(w->finished());
    };
    ASSERT_NO_FATAL_FAILURE(
        pointAt(second.p.path(), QStringLiteral("server2/Tavrino"), QStringLiteral("twopcs_point_at_second")));
    EXPECT_EQ(settleFolders(pc.p.path()).data, second.p.path());

    ASSERT_TRUE(pc.startProgram());
    EXPECT_TRUE(pc.dialogs.errors().isEmpty()) << pc.dialogs.errors().join(QLatin1Char('|')).toStdString();
    pc.login().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pc.login()));
    ProgramRun::picture(&pc.login(), QStringLiteral("twopcs_start_at_second"));
    EXPECT_EQ(second.p.read(QStringLiteral("Tavrino.ini")), secondSettings) << "佐藤's hold stays";
    EXPECT_EQ(logoutLines(second), 0);
    EXPECT_EQ(first.shared().user(), 1);
    pc.startup.reset();
    ProgramRun::settle();

    const int firstLogouts = logoutLines(first);
    ASSERT_TRUE(QDir(away).removeRecursively()); // the first server answers again
    ASSERT_NO_FATAL_FAILURE(pointAt(first.p.path(), QString(), QStringLiteral("twopcs_point_back")));
    ASSERT_TRUE(pc.startProgram());
    EXPECT_TRUE(pc.dialogs.errors().isEmpty()) << pc.dialogs.errors().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(first.shared().user(), 0);
    EXPECT_FALSE(first.shared().subjectLock(1, 1));
    EXPECT_EQ(logoutLines(first), firstLogouts + 1);
    EXPECT_FALSE(pc.p.exists(QStringLiteral("held.ini")));
    EXPECT_EQ(second.p.read(QStringLiteral("Tavrino.ini")), secondSettings);
    second.main().BitBtn3->click();
}
