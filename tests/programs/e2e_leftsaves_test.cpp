#include "attendance/lib/attendancefiles.h"
#include "core/lib/records.h"
#include "e2e_fixture.h"
#include "full_grade.h"
#include "platform/atomicwrite.h"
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

// The school's server PC holds a full grade; on another PC the homeroom
// teacher of class 1-2 saves the month's attendance, and the share hesitates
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
    installDataFiles(server.p);
    writeFullGrade(server.p, 1);
    makeTeacher(server, 1, "佐藤", "11", [](TSenseiRec &r) {
        r.setHomeroomGrade(1);
        r.setHomeroomClass(2);
    });
    const QString folder = server.p.path();

    // The other PC: 3 days sick for the first boy of 1-2 in week 1 of April.
    PausedSave otherPc(6, [&] {
        ClassAttendance year = loadClassAttendance(folder, 1, 2);
        year.setText(1, countByte(1, 1), 0, QStringLiteral("3"));
        writeBackAttendance(folder, year);
    });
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
    server.picture(entry, QStringLiteral("leftsaves_attendance_after_other_pcs_save"));
    const std::vector<TSyukketuRec> summary = readSummaries(folder, 1);
    EXPECT_EQ(summary[size_t(SlotsPerClass)].monthTotal(1, 1), 3) << "the summary changed with the month";
    server.leaveBy(entry, "BitBtn2", menu);
}
