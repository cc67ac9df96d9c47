#include "attendance/lib/attendancefiles.h"
#include "core/lib/records.h"
#include "e2e_fixture.h"
#include "full_grade.h"
#include "platform/atomicwrite.h"
#include "platform/fileops.h"
#include "platform/recordfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"
#include "tests/support/children.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <chrono>
#include <thread>

using namespace tvr;
using namespace tvr::test;

namespace {

// The school's server PC with a full grade 1, where 佐藤 is the homeroom
// teacher of 1-2 (password "pw").
void prepareServer(ProgramRun &server)
{
    installDataFiles(server.p);
    writeFullGrade(server.p, 1);
    makeTeacher(server, 1, "佐藤", "11", [](TSenseiRec &r) {
        r.setHomeroomGrade(1);
        r.setHomeroomClass(2);
    });
}

// Another PC's save of the attendance of 1-2: 3 days sick for its first boy
// in week 1 of April.
void saveFirstBoySick(const QString &folder)
{
    ClassAttendance year = loadClassAttendance(folder, 1, 2);
    year.setText(1, countByte(1, 1), 0, QStringLiteral("3"));
    writeBackAttendance(folder, year);
}

// 佐藤 logs in on the server (mistyping the password once), opens the
// attendance of 1-2 and finds the other PC's whole save: its count of week 1
// of April, the month's subtotal and the summary; the screen is pictured as
// `tag`.
void expectWholeSaveOnScreen(ProgramRun &server, const QString &tag)
{
    server.tryLogin(1, QStringLiteral("pq"), 1);
    EXPECT_EQ(server.dialogs.messages(), QStringList{QStringLiteral("正しく入力して下さい")});
    server.tryLogin(1, QStringLiteral("pw"), 1);
    ASSERT_TRUE(server.main().isVisible());
    Tmain &main = server.main();
    main.Timer1->stop();
    QWidget *menu = server.openFrom(&main, main.BitBtn12, screen::Ttmenuw);
    ASSERT_TRUE(menu);
    QWidget *entry = server.openFrom(menu, server.button(menu, "BitBtn1"), screen::Ttsyussekiw);
    ASSERT_TRUE(entry);
    auto *grid = entry->findChild<Grid *>(QStringLiteral("StringGrid"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(entry->findChild<QLabel *>(QStringLiteral("Label30"))->text(), QStringLiteral("2"));
    EXPECT_TRUE(entry->findChild<QRadioButton *>(QStringLiteral("RBm1"))->isChecked());
    EXPECT_EQ(grid->cells(2, 1), QStringLiteral("3")) << "the other PC's count of week 1";
    EXPECT_EQ(grid->cells(10, 1), QStringLiteral("3")) << "and the month's subtotal";
    server.picture(entry, tag);
    const std::vector<TSyukketuRec> summary = readSummaries(server.p.path(), 1);
    EXPECT_EQ(summary[size_t(SlotsPerClass)].monthTotal(1, 1), 3) << "the summary changed with the month";
    server.leaveBy(entry, "BitBtn2", menu);
}

} // namespace

// The school's server PC holds a full grade; on another PC the homeroom
// teacher of 1-2 saves the month's attendance, and the share hesitates
// between the renames of its twelve files just as the server PC starts. The
// start waits for that save instead of taking it for one a stopped PC left,
// says nothing, and the homeroom teacher of 1-2 logging in on the server
// (after mistyping the password once) finds the whole save.
TEST(EndToEndLeftSaves, AStartDuringAnotherPcsSaveWaitsForItAndShowsTheWholeSave)
{
    setupApplication(*qApp);
    ProgramRun server;
    RealBoxes boxes(server.dialogs);
    server.boxes = &boxes;
    prepareServer(server);
    const QString folder = server.p.path();

    PausedSave otherPc(6, [&] { saveFirstBoySick(folder); });
    ASSERT_TRUE(otherPc.held());
    // The share answers again a little after the server PC's start began.
    std::thread share([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        otherPc.resume();
    });
    const bool started = server.startProgram();
    share.join();
    EXPECT_TRUE(otherPc.endedWell()) << "the other PC's save reported a failure";
    ASSERT_TRUE(started);
    EXPECT_TRUE(server.dialogs.errors().isEmpty()) << server.dialogs.errors().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QDir(server.p.file(QStringLiteral("data/first"))).entryList({QStringLiteral("*.jnl")}).isEmpty());

    expectWholeSaveOnScreen(server, QStringLiteral("leftsaves_attendance_after_other_pcs_save"));
}

// The school's server PC holds a full grade. On another PC the homeroom
// teacher of 1-2 writes back the month's attendance, and that PC is switched
// off after six of the twelve renames. The server PC starts a moment later:
// the other PC's locks are too young to be taken over, so the start names
// the files of the save it could not finish. Started again once they are
// past the stale age, it finishes the save in one watch of all twelve locks
// and says nothing, and 佐藤 of 1-2 (after mistyping the password once)
// finds the whole save.
TEST(EndToEndLeftSaves, AStartRightAfterAnotherPcWasSwitchedOffInItsSaveNamesItThenFinishesIt)
{
    setupApplication(*qApp);
    const FileLock::Timing timing = FileLock::defaultTiming();
    FileLock::setDefaultTiming({10, 6000}); // stale after 10 s, watched for 3 s, waited for 6 s
    ProgramRun server;
    RealBoxes boxes(server.dialogs);
    boxes.answerWithEnter(QStringLiteral("leftsaves_switched_off"));
    server.boxes = &boxes;
    prepareServer(server);
    const QString folder = server.p.path();

    ASSERT_TRUE(stoppedAfterRenames(6, [&] {
        detail::setHostName("pc-2");
        saveFirstBoySick(folder);
    }));

    ASSERT_TRUE(server.startProgram());
    ASSERT_EQ(server.dialogs.errors().size(), 1);
    const QString said = server.dialogs.errors().front();
    EXPECT_TRUE(said.startsWith(QStringLiteral("前回中断した保存を完了できませんでした"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("tvr1s1.dat"))) << said.toStdString();
    EXPECT_EQ(QDir(server.p.file(QStringLiteral("data/first"))).entryList({QStringLiteral("*.jnl")}).size(), 1);

    // A little later the other PC's locks are past the stale age.
    server.startup.reset();
    const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
    for (const QFileInfo &lock :
         QDir(server.p.file(QStringLiteral("data/first"))).entryInfoList({QStringLiteral("*.lock")}, QDir::Files)) {
        QFile file(lock.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(server.startProgram());
    EXPECT_EQ(server.dialogs.errors().size(), 1) << "the second start says nothing";
    EXPECT_TRUE(QDir(server.p.file(QStringLiteral("data/first"))).entryList({QStringLiteral("*.jnl")}).isEmpty());
    EXPECT_TRUE(QDir(server.p.file(QStringLiteral("data/first"))).entryList({QStringLiteral("*.lock")}).isEmpty());
    FileLock::setDefaultTiming(timing);

    expectWholeSaveOnScreen(server, QStringLiteral("leftsaves_attendance_after_switched_off_pc"));
}
