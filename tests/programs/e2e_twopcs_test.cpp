#include "core/lib/records.h"
#include "e2e_fixture.h"
#include "platform/recordfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"

#include <QRadioButton>

using namespace tvr;
using namespace tvr::test;

// The school's server PC (stand-alone, its program folder is the data folder)
// and a client PC on that folder. On the server the administrator enters
// 国語 of grade 1 through the bulk entry; on the client the 国語 teacher of
// grade 1 enters the same student's test at the same time. Both saves keep
// both sub-scores and the total counts them both.
TEST(EndToEnd, TwoPcsEnteringOneStudentKeepBothScoresAndTheTotal)
{
    setupApplication(*qApp);
    ProgramRun server;
    installDataFiles(server.p);
    server.p.write(executableName(QStringLiteral("Tavrino")), "exe");
    makeRoster(server.p, 1, [](int slot, TMeiboRec &rec) {
        if (slot == 0) {
            enrol(rec, "青木", "一郎", "あおき", "いちろう", 1);
            rec.setEvalCol(1, 1, true);
        }
    });
    makeTeacher(server, 1, "山田", "11", [](TSenseiRec &r) { r.setClassFlag(1, 1, true); });
    ASSERT_TRUE(server.startProgram());
    server.tryLogin(0, QStringLiteral("3859"), 2); // the administrator works on grade 2
    Tmain &serverMain = server.main();
    ASSERT_TRUE(serverMain.isVisible());
    serverMain.Timer1->stop();

    ProgramRun client;
    client.p.write(QStringLiteral("Tavrino.ini"),
                   "[Network]\r\nMode=1\r\nDir=" + QFile::encodeName(server.p.path()) + "\r\n");
    ASSERT_TRUE(client.startProgram());
    client.tryLogin(1, QStringLiteral("pw"), 1);
    Tmain &clientMain = client.main();
    ASSERT_TRUE(clientMain.isVisible());
    clientMain.Timer1->stop();

    // Server: bulk entry of grade 1, 国語1; A of test 1 := 22.
    QWidget *menu = server.openFrom(&serverMain, serverMain.BitBtn13, QStringLiteral("Tkanriw"));
    ASSERT_TRUE(menu);
    checkAndFire(menu->findChild<QRadioButton *>(QStringLiteral("RadioButton1")), true);
    checkAndFire(menu->findChild<QRadioButton *>(QStringLiteral("RB1")), true);
    QWidget *bulk = server.openFrom(menu, server.button(menu, "BitBtn2"), QStringLiteral("Tinputwindow"),
                                    QStringLiteral("Tinputwindow_server"));
    ASSERT_TRUE(bulk);
    auto *bulkGrid = bulk->findChild<Grid *>(QStringLiteral("SG1"));
    ASSERT_TRUE(bulkGrid && bulkGrid->rowCount() >= 2);
    bulkGrid->setCells(6, 1, QStringLiteral("22"));

    // Client: the teacher's own entry; B of test 1 := 11, saved first.
    QWidget *entry = client.openFrom(&clientMain, clientMain.BitBtn7, QStringLiteral("Tinputwindow"),
                                     QStringLiteral("Tinputwindow_client"));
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
