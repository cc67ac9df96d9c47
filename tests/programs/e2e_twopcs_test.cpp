#include "core/lib/loginlog.h"
#include "core/lib/records.h"
#include "e2e_fixture.h"
#include "platform/atomicwrite.h"
#include "platform/filelock.h"
#include "platform/recordfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"
#include "tests/support/children.h"
#include "tests/support/clientpc.h"

#include <QElapsedTimer>
#include <QRadioButton>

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
