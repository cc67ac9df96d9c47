#include "core/lib/network.h"
#include "core/sentaku.h"
#include "e2e_fixture.h"
#include "full_grade.h"
#include "platform/atomicwrite.h"
#include "platform/ui/fonts.h"
#include "tests/support/clientpc.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>

#include <utime.h>

using namespace tvr;
using namespace tvr::test;

namespace {

// Picks the name with the mouse, types the password key by key, clicks the
// grade and then OK, as the teacher does.
void loginAsATeacher(Tsentakuw &w, int row, const QString &password, int grade)
{
    QListWidget *list = w.ListBox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    w.Edit1->clear();
    QTest::keyClicks(w.Edit1, password);
    QRadioButton *radios[] = {w.RadioButton1, w.RadioButton2, w.RadioButton3};
    QTest::mouseClick(radios[grade - 1], Qt::LeftButton, {}, QPoint(8, radios[grade - 1]->height() / 2));
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QTest::qWait(20);
}

// A stale lock beside the settings file that the folder does not let anyone
// move (here a folder in its place): a share that refuses writes for a while.
void refuseTheSettingsLock(const QString &dataFolder)
{
    const QString lock = NetworkLock::lockPath(dataFolder);
    QDir().mkpath(lock + QStringLiteral("/x"));
    const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
    const utimbuf times{old.toSecsSinceEpoch(), old.toSecsSinceEpoch()};
    ::utime(QFile::encodeName(lock).constData(), &times);
}

} // namespace

// The school's server PC, with a full grade 1, where 山田 (国語 "11") logs in;
// a client PC where 佐藤 (国語 "12") works on grade 1 for a while. 山田 mistypes
// the password, is refused while 佐藤 works, meets a share that refuses writes
// right after his keys were raised (the box comes within a moment, and his
// hold stays recorded), and then logs in, the recorded hold given back first.
TEST(EndToEndLogin, ATeacherLogsInPastATypoAnotherPcsLockAndAShareThatRefusesWrites)
{
    setupApplication(*qApp);
    ProgramRun server;
    installDataFiles(server.p);
    writeFullGrade(server.p, 1);
    server.p.write(executableName(QStringLiteral("Tavrino")), "exe");
    makeTeacher(server, 1, "山田", "11", [](TSenseiRec &r) {
        r.setHomeroomGrade(1);
        r.setHomeroomClass(3);
        for (int c = 1; c <= 9; ++c)
            r.setClassFlag(1, c, true);
    });
    makeTeacher(server, 2, "佐藤", "12", [](TSenseiRec &r) { r.setClassFlag(1, 1, true); });
    RealBoxes boxes(server.dialogs);
    server.boxes = &boxes;
    ASSERT_TRUE(server.startProgram());
    Tsentakuw &w = server.login();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // A typo.
    loginAsATeacher(w, 1, QStringLiteral("pv"), 1);
    EXPECT_EQ(server.dialogs.messages(), QStringList{QStringLiteral("正しく入力して下さい")});
    EXPECT_TRUE(w.isVisible());

    // 佐藤 works on 国語 of grade 1 on the client PC: 山田 is refused there.
    ProgramRun client;
    writeClientSettings(client.p, server.p.path());
    ASSERT_TRUE(client.startProgram());
    client.tryLogin(2, QStringLiteral("pw"), 1);
    ASSERT_TRUE(client.main().isVisible());
    client.main().Timer1->stop();
    loginAsATeacher(w, 1, QStringLiteral("pw"), 1);
    EXPECT_EQ(server.dialogs.messages().last(),
              QStringLiteral("他の先生がネットワーク上で作業中です\rしばらくしてから起動しなおして下さい"));
    EXPECT_EQ(server.shared().user(), 1);
    client.main().BitBtn3->click();
    ASSERT_TRUE(client.startup->ended());
    EXPECT_EQ(server.shared().user(), 0);

    // Right after the take, the share refuses: the session file cannot be
    // written, nor can the lock of the settings file be had to give the keys
    // back. A whole wait for that lock would be 20 s.
    NetworkLock::setTiming(5, 20000);
    const QString session = server.p.file(QStringLiteral("qorel.ini"));
    bool pictured = false;
    QElapsedTimer waited;
    {
        WriterHooks hooks;
        hooks.setFailureHook([&](const QString &path) {
            if (path != session)
                return true;
            if (!pictured) {
                pictured = true;
                EXPECT_FALSE(w.BitBtn1->isEnabled());
                ProgramRun::picture(&w, QStringLiteral("login_waiting"));
                refuseTheSettingsLock(server.p.path());
            }
            return false;
        });
        waited.start();
        loginAsATeacher(w, 1, QStringLiteral("pw"), 1);
    }
    EXPECT_LT(waited.elapsed(), 10000) << "bounded: not one whole wait for the lock";
    NetworkLock::setTiming(5, 6000);
    EXPECT_TRUE(pictured);
    ASSERT_EQ(server.dialogs.errors().size(), 1);
    EXPECT_EQ(server.dialogs.errors().first(),
              QStringLiteral("書き込みに失敗しました: ") + QDir::toNativeSeparators(session));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.BitBtn1->isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(server.shared().user(), 1) << "still held, and recorded";
    EXPECT_EQ(Network(server.main().folders()).held(), (SessionHold{true, 1, 1, 1}));

    // The share answers again: the same login gives the recorded hold back and logs in.
    QDir(NetworkLock::lockPath(server.p.path())).removeRecursively();
    loginAsATeacher(w, 1, QStringLiteral("pw"), 1);
    ASSERT_TRUE(server.main().isVisible());
    server.main().Timer1->stop();
    ProgramRun::picture(&server.main(), QStringLiteral("login_after_refusal"));
    EXPECT_EQ(server.shared().user(), 1);
    EXPECT_EQ(server.shared().homeroomCounter(1), 1);
    EXPECT_TRUE(server.shared().subjectLock(1, 1));
    EXPECT_EQ(server.dialogs.errors().size(), 1);

    server.main().BitBtn3->click();
    EXPECT_EQ(server.shared().user(), 0);
    EXPECT_EQ(server.shared().homeroomCounter(1), 0);
    EXPECT_FALSE(server.shared().subjectLock(1, 1));
    EXPECT_FALSE(server.p.exists(QStringLiteral("held.ini")));
}
