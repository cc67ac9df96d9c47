#include "core/lib/loginlog.h"
#include "core/lib/network.h"
#include "core/lib/records.h"
#include "e2e_fixture.h"
#include "full_grade.h"
#include "platform/atomicwrite.h"
#include "platform/filelock.h"
#include "platform/fileops.h"
#include "platform/recordfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"
#include "platform/ui/printer.h"
#include "scores/input.h"
#include "scores/lib/entryload.h"
#include "scores/lib/entrysheet.h"
#include "scores/lib/gradetable.h"
#include "settings/settei.h"
#include "tests/support/children.h"
#include "tests/support/clientpc.h"

#include <QElapsedTimer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <set>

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

// Keys go where a user's keys go: to the widget that has the focus.
void typeKeys(const QString &keys)
{
    for (QChar ch : keys)
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
}

// Another PC's score entry of 国語 of grade 1 on the data folder, saving Ａ of
// test 1 of the student in `slot`: loaded and saved as the entry screen does,
// under the subject file's lock. No widget is touched.
void saveAScoreAsAnotherPc(const QString &dataFolder, int slot, qint16 score)
{
    EntrySetup setup;
    setup.programFolder = dataFolder;
    setup.dataFolder = dataFolder;
    setup.grade = 1;
    setup.subject = 1;
    setup.column = 1;
    GradeTable table;
    loadGradeTable(table, setup);
    table.setValue(slot + 1, GradeTable::scoreColumn(1, 0, 0), score);
    table.save(setup.subjectPath());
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

// On a full grade, 山田 (国語 of grade 1, class 1) types test 1's scores of
// class 1 on a client PC, with two slips the entry refuses (a Ｂ that takes
// the total over 100, a letter for a digit), and leaves with
// 「メインメニューに戻る」. His PC stands still in the middle of that save past
// the age at which a lock counts as left, and the server PC takes the lock of
// 国語's file over and saves another student's score. His save then stores
// nothing: the box says that the lock moved to another PC, Enter on the
// question whether to leave without saving gives いいえ, and the screen stays
// with what he typed while the file holds only the server's score. His next
// press stores his scores beside the server's.
TEST(EndToEnd, ASaveWhoseLockMovedToAnotherPcKeepsTheTypedScoresUntilTheNextSave)
{
    setupApplication(*qApp);
    ProgramRun server;
    prepareServer(server);
    writeFullGrade(server.p, 1);
    ProgramRun client;
    RealBoxes boxes(client.dialogs);
    client.boxes = &boxes;
    ASSERT_NO_FATAL_FAILURE(startClientOf(client, server));
    Tmain &clientMain = client.main();

    auto *entry = qobject_cast<Tinputwindow *>(client.openFrom(&clientMain, clientMain.BitBtn7, screen::Tinputwindow,
                                                               QStringLiteral("twopcs_entry_full_grade")));
    ASSERT_TRUE(entry);
    Grid *grid = entry->findChild<Grid *>(QStringLiteral("SG1"));
    entry->RBtest[0]->click();
    ASSERT_EQ(grid->rowCount(), 41);
    const auto typeAt = [&](int col, int row, const QString &keys) {
        entry->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
        grid->setFocus();
        ASSERT_TRUE(grid->setCurrent(col, row));
        typeKeys(keys);
    };
    const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
    constexpr int A = EntryCol::FirstSub, B = EntryCol::FirstSub + 1;

    // Row 1: Ａ 62, then Ｂ 50 is refused (112) and 28 typed instead.
    ASSERT_NO_FATAL_FAILURE(typeAt(A, 1, QStringLiteral("62")));
    enter();
    ASSERT_NO_FATAL_FAILURE(typeAt(B, 1, QStringLiteral("50")));
    ASSERT_TRUE(boxes.waitForPressed(1));
    EXPECT_EQ(grid->cells(B, 1), QString());
    ASSERT_NO_FATAL_FAILURE(typeAt(B, 1, QStringLiteral("28")));
    enter();
    // Row 2: "7", then "o" for "0": the letter is refused, the "7" stays,
    // and the cell is typed again.
    ASSERT_NO_FATAL_FAILURE(typeAt(A, 2, QStringLiteral("7o")));
    ASSERT_TRUE(boxes.waitForPressed(2));
    EXPECT_EQ(grid->cells(A, 2), QStringLiteral("7"));
    ASSERT_NO_FATAL_FAILURE(typeAt(A, 2, QStringLiteral("70")));
    enter();
    // Row 3 and the first girl, 山﨑 花子.
    ASSERT_NO_FATAL_FAILURE(typeAt(A, 3, QStringLiteral("55")));
    enter();
    ASSERT_NO_FATAL_FAILURE(typeAt(B, 3, QStringLiteral("40")));
    enter();
    ASSERT_NO_FATAL_FAILURE(typeAt(A, 21, QStringLiteral("83")));
    enter();
    EXPECT_EQ(client.dialogs.messages(),
              (QStringList{QStringLiteral("合計点が100点を超えています"), QStringLiteral("その文字は使用できません")}));
    const std::vector<std::pair<int, int>> typed = {{1, 90}, {2, 70}, {3, 95}, {21, 83}}; // row, total
    for (const auto &[row, total] : typed)
        EXPECT_EQ(grid->cells(EntryCol::Total, row), QString::number(total)) << "row " << row;

    // His save stands still in its durable write; meanwhile the server PC
    // finds his lock no longer renewed, takes it over (moved aside, then
    // deleted) and saves Ａ of 吉田 葵, the second girl of class 1. That PC
    // is a process made before the save takes its lock, so that it holds
    // nothing of this PC's.
    const QString subject = subjectPath(server.p.path(), 1, 1);
    const QString lock = FileLock::lockPath(subject);
    const int otherStudent = slotOf(1, 26);
    Meeting go, saved;
    Children serverPc(1, [&](int) {
        go.await();
        detail::setHostName("server");
        int code = 0;
        try {
            saveAScoreAsAnotherPc(server.p.path(), otherStudent, 64);
        } catch (const Error &) {
            code = 1;
        }
        saved.say();
        return code;
    });
    bool tookOver = false;
    bool serverPcLetGo = false;
    QByteArray afterServerPc;
    {
        WriterHooks hooks;
        hooks.setSyncHook([&] {
            if (tookOver || !QFileInfo::exists(lock))
                return;
            tookOver = true;
            const QString aside = lock + QStringLiteral(".0badcafe.stale");
            EXPECT_TRUE(QFile::rename(lock, aside));
            EXPECT_TRUE(QFile::remove(aside));
            go.say();
            serverPcLetGo = true;
            saved.await();
            afterServerPc = readWholeFile(subject);
        });
        boxes.answerWithEnter(QStringLiteral("twopcs_lock_moved"));
        client.button(entry, "SB3")->click();
        ProgramRun::settle();
    }
    if (!serverPcLetGo)
        go.say();
    EXPECT_EQ(serverPc.wait(), std::vector<int>{0}) << "the server PC's save went through";
    ASSERT_TRUE(tookOver) << "his save took the subject file's lock";
    const QString moved = QDir::toNativeSeparators(QFileInfo(subject).canonicalFilePath())
                          + QStringLiteral(" のロックが他のコンピュータに移ったため、保存しませんでした\r"
                                           "しばらくしてからやり直して下さい");
    EXPECT_EQ(client.dialogs.errors(), QStringList{moved});
    ASSERT_EQ(boxes.asked().size(), 1u);
    EXPECT_EQ(boxes.asked()[0].text, QStringLiteral("素点を保存できませんでした\r保存しないで終了しますか"));
    EXPECT_EQ(boxes.asked()[0].defaultAnswer, Dialogs::NoByDefault);
    EXPECT_FALSE(boxes.asked()[0].answer);
    ASSERT_TRUE(entry->isVisible()) << "the entry screen stays";
    ProgramRun::picture(entry, QStringLiteral("twopcs_lock_moved_entry"));
    EXPECT_EQ(grid->cells(A, 1), QStringLiteral("62"));
    EXPECT_EQ(grid->cells(B, 1), QStringLiteral("28"));
    for (const auto &[row, total] : typed)
        EXPECT_EQ(grid->cells(EntryCol::Total, row), QString::number(total)) << "row " << row;
    EXPECT_EQ(readWholeFile(subject), afterServerPc) << "nothing of his is written";
    const std::vector<TKyoukaRec> serverSaved = readSubjectFile(subject);
    EXPECT_EQ(serverSaved.at(otherStudent).score(1, 0, 1), 64);
    EXPECT_EQ(serverSaved.at(otherStudent).total(1, 2), 64);
    EXPECT_EQ(serverSaved.at(slotOf(1, 0)).score(1, 0, 1), NoScore);
    const QString besideSubject = QFileInfo(subject).fileName() + QStringLiteral(".*");
    EXPECT_EQ(QDir(QFileInfo(subject).path()).entryList({besideSubject}, QDir::Files | QDir::Hidden), QStringList())
        << "no temporary or lock file is left";

    // Saved again: his scores beside the server's, every other word as the server left it.
    client.leaveBy(entry, "SB3", &clientMain);
    EXPECT_EQ(client.dialogs.errors().size(), 1);
    const std::vector<TKyoukaRec> merged = readSubjectFile(subject);
    struct Saved
    {
        int slot;
        qint16 a, b, total;
    };
    const Saved expected[] = {{slotOf(1, 0), 62, 28, 90},
                              {slotOf(1, 1), 70, NoScore, 70},
                              {slotOf(1, 2), 55, 40, 95},
                              {slotOf(1, 25), 83, NoScore, 83},
                              {otherStudent, 64, NoScore, 64}};
    for (const Saved &s : expected) {
        SCOPED_TRACE(s.slot);
        EXPECT_EQ(merged.at(size_t(s.slot)).score(1, 0, 1), s.a);
        EXPECT_EQ(merged.at(size_t(s.slot)).score(1, 0, 2), s.b);
        EXPECT_EQ(merged.at(size_t(s.slot)).total(1, 0), s.total);
        EXPECT_EQ(merged.at(size_t(s.slot)).total(1, 2), s.total);
    }
    const std::set<int> his = {slotOf(1, 0), slotOf(1, 1), slotOf(1, 2), slotOf(1, 25)};
    for (int slot = 0; slot < int(merged.size()); ++slot)
        if (!his.count(slot)) {
            EXPECT_EQ(merged[size_t(slot)].raw().bytes(), serverSaved[size_t(slot)].raw().bytes()) << "record " << slot;
        }
    EXPECT_EQ(QDir(QFileInfo(subject).path()).entryList({besideSubject}, QDir::Files | QDir::Hidden), QStringList());

    clientMain.BitBtn3->click();
    EXPECT_EQ(boxes.asked().size(), 1u) << "no other question";
    EXPECT_EQ(server.shared().user(), 0);
    EXPECT_FALSE(server.shared().subjectLock(1, 1));
}
