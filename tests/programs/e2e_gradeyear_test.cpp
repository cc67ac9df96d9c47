/*
 * An end-to-end test builds a full grade 1 with totals for test 1, then logs in as the
 * administrator and drives the grade processing screen. On that screen it is refused with no
 * subject ticked, processes the test, prints through the printer chooser, exports, and prints the
 * class and ranking lists. The recording device is shared by every step, so its job count only
 * grows: 1, 1, 2, 4, then 6. Finally the result file is cut short, and the screen must offer no
 * output until the test is processed again.
 */
#include "core/lib/settings.h"
#include "e2e_fixture.h"
#include "gradeyear/lib/resultfile.h"
#include "platform/canvas.h"
#include "platform/inifile.h"
#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/fonts.h"
#include "platform/ui/printer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

using namespace tvr;
using namespace tvr::test;

namespace {

// Grade 1 in full: nine classes of 20 boys and 20 girls with Japanese names,
// and the totals of test 1 in all nine subjects (a few students absent).
void prepareFullGrade(const ProgramRun &run)
{
    static const char *const families[]
        = {"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤"};
    static const char *const boys[] = {"翔太", "大輔", "健一", "拓也", "直樹"};
    static const char *const girls[] = {"美咲", "陽子", "愛", "真由美", "花子"};
    // The callback runs once per slot; returning early leaves that slot unenrolled.
    makeRoster(run.p, 1, [](int slot, TMeiboRec &rec) {
        const int place = placeOfSlot(slot);
        // Only places 0–19 (boys) and 25–44 (girls) of classes 1–9 are filled, giving 360
        // students.
        if (classOfSlot(slot) > 9 || (place >= 20 && place < 25) || place >= 45)
            return;
        const bool girl = place >= 25;
        // The student number runs on across the two halves: boy place 0 gets 1, and girl place 25
        // gets 25 − 4 = 21.
        enrol(rec, families[slot % 10], girl ? girls[slot % 5] : boys[slot % 5], "さとう", "しょうた",
              girl ? place - 4 : place + 1);
    });
    for (int s = 1; s <= 9; ++s) {
        RecordFile file(subjectPath(run.p.path(), 1, s), TKyoukaRec::Size, RecordFile::ReadWrite);
        // Each subject skips the empty places and every slot where slot % 97 equals the subject.
        // For subject 1 those are slots 1, 98, 195, 292 and 389, which makes those students
        // absent.
        for (int slot = 0; slot < 450; ++slot) {
            const int place = placeOfSlot(slot);
            if ((place >= 20 && place < 25) || place >= 45 || slot % 97 == s)
                continue;
            file.update(slot, [&](Record &raw) {
                TKyoukaRec rec(raw);
                // Totals fall in 0..100. For example, slot 3 in subject 2 gives (21 + 26) % 101 =
                // 47.
                rec.setTotal(1, TKyoukaRec::Combined, qint16((slot * 7 + s * 13) % 101));
                raw = rec.raw();
            });
        }
    }
    // This value is written after the roster and totals, but before the login that opens the
    // screen.
    IniFile(settingsPath(run.p.path()))
        .writeString(QStringLiteral("Basic"), QStringLiteral("ClassFirst"), QStringLiteral("9"));
}

} // namespace

TEST(EndToEndGradeYear, TheAdministratorProcessesPrintsAndExportsATestOfAFullGrade)
{
    setupApplication(*qApp);
    ProgramRun run;
    ASSERT_TRUE(run.startProgram());
    prepareFullGrade(run);
    Tmain &main = run.main();
    // The password is read from the security data in the run's folder, not typed in the test.
    run.tryLogin(0, QString::fromLatin1(Security::read(run.p.path()).adminPassword), 1);
    ASSERT_TRUE(main.isVisible());
    main.Timer1->stop();
    RecordingDevice device;
    // All printing from here goes to the device, which counts jobs and copies. The device is
    // detached again before the test ends.
    main.context().printers->setRecordingDevice(&device);

    QWidget *screen = run.openFrom(&main, main.BitBtn6, screen::Tgsyoriw);
    ASSERT_TRUE(screen);
    // The main window stays off idle while the screen is open, and turns back on after leaving.
    EXPECT_FALSE(main.idleOn());
    auto radio = [&](const char *name) { return screen->findChild<QRadioButton *>(QLatin1String(name)); };
    auto box = [&](const char *name) { return screen->findChild<QCheckBox *>(QLatin1String(name)); };
    EXPECT_TRUE(radio("RadioButton1")->isChecked());

    // A slip: the test chosen, every subject unticked, then processing.
    checkAndFire(radio("RB1"), true);
    // CheckBox10 to CheckBox18 are the nine subject boxes.
    for (int n = 10; n <= 18; ++n)
        box(QStringLiteral("CheckBox%1").arg(n).toLatin1().constData())->setChecked(false);
    run.button(screen, "BitBtn1")->click();
    EXPECT_EQ(run.dialogs.messages().last(), QStringLiteral("教科が選択されていません"));
    // A refused run must leave no result file behind.
    EXPECT_FALSE(run.p.exists(QStringLiteral("data/first/tvr1t1.dat")));

    // All nine subjects, 保健体育 by sex, the group deviation from the totals.
    for (int n = 10; n <= 18; ++n)
        box(QStringLiteral("CheckBox%1").arg(n).toLatin1().constData())->setChecked(true);
    box("CheckBox23")->setChecked(true);
    radio("RBk2")->setChecked(true);
    run.button(screen, "BitBtn1")->click();
    EXPECT_EQ(run.dialogs.messages().last(), QStringLiteral("処理が終了しました"));
    // 51794 bytes is 551 records of 94 bytes each, matching the record count named further down.
    EXPECT_EQ(run.p.size(QStringLiteral("data/first/tvr1t1.dat")), 51794);
    const auto results = result::readResultFile(run.p.file(QStringLiteral("data/first/tvr1t1.dat")));
    // Fewer than 360 are counted, because of the absences, but more than 300.
    EXPECT_GT(results[result::Count].value(0), 300);
    EXPECT_GT(results[result::GirlsCount].value(7), 150);
    run.picture(screen, QStringLiteral("Tgsyoriw_processed"));

    // The result list, through the printer chooser.
    run.button(screen, "BitBtn7")->click();
    QWidget *chooser = run.windows().find(screen::Tpsetteiw);
    ASSERT_TRUE(chooser && chooser->isVisible());
    // The chooser is modal in effect: the screen is disabled until printing ends.
    EXPECT_FALSE(screen->isEnabled());
    run.picture(chooser, screen::Tpsetteiw.name());
    // A slip: 1000 copies typed into a box of 1..999 become 999 when it is
    // left; then 2 typed and printed at once.
    auto *copies = chooser->findChild<QSpinBox *>(QStringLiteral("SpinEdit1"));
    // The window must be active so that the focus moves and the Tab that makes the box clamp the
    // value are delivered.
    chooser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chooser));
    copies->setFocus(Qt::MouseFocusReason);
    copies->selectAll();
    QTest::keyClicks(copies, QStringLiteral("1000"));
    EXPECT_EQ(copies->text(), QStringLiteral("1000"));
    QTest::keyClick(copies, Qt::Key_Tab);
    // The box accepts 1000 while typing and clamps it to its maximum only once focus leaves.
    EXPECT_EQ(copies->text(), QStringLiteral("999"));
    run.picture(chooser, QStringLiteral("Tpsetteiw_copies"));
    copies->setFocus(Qt::MouseFocusReason);
    copies->selectAll();
    QTest::keyClicks(copies, QStringLiteral("2"));
    run.button(chooser, "BitBtn2")->click();
    run.settle();
    // The single job carries the 2 copies typed last.
    EXPECT_EQ(device.jobs(), 1);
    EXPECT_EQ(device.copies(), 2);
    EXPECT_TRUE(screen->isEnabled());

    // A second slip: the distribution chooser cancelled prints nothing.
    run.button(screen, "BitBtn6")->click();
    chooser = run.windows().find(screen::Tpsetteiw);
    ASSERT_TRUE(chooser);
    // BitBtnc3 cancels, so the job count stays at 1 and the screen is enabled again.
    run.button(chooser, "BitBtnc3")->click();
    run.settle();
    EXPECT_EQ(device.jobs(), 1);
    EXPECT_TRUE(screen->isEnabled());
    // Then the distribution with the two lowest bands together.
    box("CheckBox1")->setChecked(true);
    run.button(screen, "BitBtn6")->click();
    chooser = run.windows().find(screen::Tpsetteiw);
    ASSERT_TRUE(chooser);
    run.button(chooser, "BitBtn3")->click();
    run.settle();
    EXPECT_EQ(device.jobs(), 2);

    // Both exports into data/exp.
    run.button(screen, "BitBtn5")->click();
    run.button(screen, "BitBtn8")->click();
    // The export has one line more than the 450 slots of the grade.
    EXPECT_EQ(run.p.read(QStringLiteral("data/exp/1年ﾃｽﾄ1.csv")).count("\r\n"), 451);
    EXPECT_EQ(run.p.read(QStringLiteral("data/exp/1年結果ﾃｽﾄ1.csv")).count("\r\n"), 54);
    EXPECT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();

    // The class result lists: a slip (no class ticked), then classes 1 and 9.
    run.button(screen, "BitBtn2")->click();
    QWidget *lists = run.windows().find(screen::Tgichiranw);
    ASSERT_TRUE(lists && lists->isVisible());
    EXPECT_FALSE(screen->isEnabled());
    // The title names the test chosen on the screen.
    EXPECT_EQ(lists->windowTitle(), QStringLiteral("テスト１ 一覧表印刷"));
    run.picture(lists, screen::Tgichiranw.name());
    run.button(lists, "BitBtn1")->click();
    EXPECT_EQ(run.dialogs.messages().last(), QStringLiteral("クラスが選択されていません"));
    lists->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
    lists->findChild<QCheckBox *>(QStringLiteral("CheckBox9"))->setChecked(true);
    lists->findChild<QCheckBox *>(QStringLiteral("CheckBox21"))->setChecked(true);
    checkAndFire(lists->findChild<QRadioButton *>(QStringLiteral("RadioButton1")), true);
    run.button(lists, "BitBtn1")->click();
    EXPECT_EQ(run.dialogs.messages().last(), QStringLiteral("処理が終了しました"));
    // The job count rises by two, from 2 to 4, with classes 1 and 9 ticked.
    EXPECT_EQ(device.jobs(), 4);
    // The ranking list of the whole grade: 360 students take two pages.
    checkAndFire(lists->findChild<QRadioButton *>(QStringLiteral("RadioButton4")), true);
    run.picture(lists, QStringLiteral("Tgichiranw_ranking"));
    run.button(lists, "BitBtn1")->click();
    EXPECT_EQ(run.dialogs.messages().last(), QStringLiteral("処理が終了しました"));
    // The two pages of the ranking add two jobs, taking the count from 4 to 6.
    EXPECT_EQ(device.jobs(), 6);
    // Meanwhile the result file is cut short (460 of its 551 records): back
    // from the lists, no result is offered, and choosing the test again
    // names the size, until the test is processed again.
    const QString resultFile = QStringLiteral("data/first/tvr1t1.dat");
    const QByteArray whole = run.p.read(resultFile);
    QFile::remove(run.p.file(resultFile));
    // Keeping 460 records leaves the file short of the 51794 bytes the screen expects.
    run.p.write(resultFile, whole.left(460 * TKekkaRec::Size));
    run.button(lists, "BitBtn2")->click();
    run.settle();
    EXPECT_FALSE(run.windows().find(screen::Tgichiranw));
    EXPECT_TRUE(screen->isEnabled());
    EXPECT_TRUE(screen->isVisible());
    // These six buttons are the outputs the screen enables only when a complete result file
    // exists.
    const auto offered = [&] {
        QStringList names;
        for (const char *name : {"BitBtn2", "BitBtn3", "BitBtn5", "BitBtn6", "BitBtn7", "BitBtn8"})
            if (run.button(screen, name)->isEnabled())
                names << QLatin1String(name);
        return names;
    };
    EXPECT_EQ(offered(), QStringList());
    // Choosing another test and then test 1 again makes the screen check the file anew. That check
    // is what raises the one error naming the needed size.
    checkAndFire(radio("RB2"), true);
    checkAndFire(radio("RB1"), true);
    ASSERT_EQ(run.dialogs.errors().size(), 1);
    EXPECT_TRUE(run.dialogs.errors().first().contains(QStringLiteral("51794 バイト必要")))
        << run.dialogs.errors().first().toStdString();
    EXPECT_EQ(offered(), QStringList());
    run.picture(screen, QStringLiteral("Tgsyoriw_short"));
    // Processing again rewrites the full file, and all six outputs are offered once more.
    run.button(screen, "BitBtn1")->click();
    EXPECT_EQ(run.p.size(resultFile), 51794);
    EXPECT_EQ(offered().size(), 6);

    run.leaveBy(screen, "BitBtn4", &main);
    EXPECT_TRUE(main.idleOn());
    main.context().printers->setRecordingDevice(nullptr);
}
