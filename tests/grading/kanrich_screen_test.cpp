/*
 * Tests the Tkanrichw check screen. For a chosen mark and period it counts the grades in each
 * subject beside the expected counts, exports the grade to CSV, and locks or unlocks the period in
 * the settings. The KanrichScreen fixture writes grade 3 with 30 students, nine subject files, a
 * session, a mark B label and the export folder. Each test then opens the window from the menu and
 * drives it through its radio buttons, buttons and the dialog stub. settle flushes events and
 * deferred deletes so a window that closed itself can be checked as gone.
 */
#include "grading/kanrich.h"

#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/screennames.h"
#include "grading/screens.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/grid.h"
#include "tests/scores/import_fixture.h"
#include "tests/support/otherpc.h"
#include "tests/support/screenhost.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace tvr;

namespace {

// The expected texts are written as UTF-8 literals and converted here to compare with the window's
// strings.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// The \r separators are part of the expected dialog text, which is why they appear inside the
// literal.
const QString finished = u(
    "評定のチェックが終了しました\r基準評定人数に合っている評定は青字で\r基準評定人数に合っていない評定は赤字で表示します");

// Grade 3 with 30 enrolled students in class 1; mark B of period 2 in 国語
// gives 5 to ten of them and 11 to one.
struct KanrichScreen : ::testing::Test, test::ScreenHost
{
    test::ImportGrade grade{dir, 3};

    KanrichScreen()
    {
        for (int k = 0; k < 30; ++k)
            grade.enrol(k < 20 ? k : k + 5, k + 1, "生徒", "名");
        grade.writeRoster();
        for (int s = 1; s <= 9; ++s)
            grade.writeSubject(s);
        std::vector<TKyoukaRec> records = grade.subject(1);
        for (int k = 0; k < 10; ++k)
            records[size_t(k)].setMarkB(2, 5);
        records[10].setMarkB(2, 11);
        grade.writeSubject(1, records);
        // tvr3 matches grade 3. ABadSessionOrAShortFileSaysSoAndLeaves writes tvr4 instead and
        // expects the window to refuse.
        writeSession("tvr3");
        Settings::in(grade.folder.path())
            .ini()
            .writeString(QStringLiteral("Hyoutei"), QStringLiteral("Bname3"), u("五段階"));
        // The export writes into data/exp. TheExportWrites... removes this folder later to make
        // the export fail.
        QDir().mkpath(grade.folder.file(QStringLiteral("data/exp")));
        registerGradingScreens(windows, context);
    }
    void writeSession(const QByteArray &prefix)
    {
        QList<QByteArray> lines = session::defaultLines();
        lines[0] = prefix;
        linefile::save(session::path(grade.folder.path()), lines);
    }
    Tkanrichw *open()
    {
        return dynamic_cast<Tkanrichw *>(windows.openNamed(screen::Tkanrichw, &menu, entry::windowstart));
    }
    static void settle()
    {
        // Events are processed first so that any close they trigger has posted its deletion before
        // the deferred deletes are flushed.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(KanrichScreen, ACheckShowsCountsBesideTheExpectedOnes)
{
    // Locking period 4 is expected to paint both period 4 radios, indexes 3 and 7, red, while
    // period 2 stays unmarked.
    Settings::in(grade.folder.path()).ini().writeString(QStringLiteral("Hyoutei"), QStringLiteral("3-4-ALock"), u("1"));
    Tkanrichw *w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->RadioButton[0]->text(), u("10段階"));
    EXPECT_EQ(w->RadioButton[5]->text(), u("五段階"));
    EXPECT_TRUE(w->RadioButton[3]->styleSheet().contains(QStringLiteral("red")));
    EXPECT_TRUE(w->RadioButton[7]->styleSheet().contains(QStringLiteral("red")));
    EXPECT_FALSE(w->RadioButton[1]->styleSheet().contains(QStringLiteral("red")));
    // Export and lock stay disabled until a check has run.
    EXPECT_FALSE(w->BitBtn2->isEnabled());
    EXPECT_FALSE(w->BitBtn3->isEnabled());

    checkAndFire(w->RadioButton[5], true); // mark B, period 2
    EXPECT_EQ(dialogs.messages(), QStringList{finished});
    EXPECT_EQ(w->SG->cells(1, 5), u("10")) << "subject 1, grade 5";
    // Of the 30 students, ten have 5 and one has 11 (which counts nowhere), so 30 - 10 - 1 = 19
    // remain on code 0.
    EXPECT_EQ(w->SG->cells(1, 10), u("19")) << "code 0; the letter counts nowhere";
    EXPECT_EQ(w->SG->cells(3, 10), u("30"));
    // o = 30: 1, 1, 3, 5, 6, 4, 5, 3, 1, 1
    const char *expected[] = {"1", "1", "3", "5", "6", "4", "5", "3", "1", "1"};
    // The default ten-step split of 30 rounds to 1, 1, 3, 5, 6, 6, 5, 3, 1, 1, which is 32. Two
    // come off step 5, and the list runs from step 10 down, so index 5 holds 4.
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(w->SG->cells(0, j), u(expected[j])) << j;
        EXPECT_EQ(w->SG->cells(18, j), u(expected[j])) << j;
    }
    EXPECT_EQ(w->SG->cells(0, 10), u("0"));
    EXPECT_EQ(w->SG->cells(19, 4), u("19"));
    EXPECT_TRUE(w->BitBtn2->isEnabled());
    EXPECT_TRUE(w->BitBtn3->isEnabled());
    // After the check, the progress gauge is hidden again and the window is enabled again.
    EXPECT_FALSE(w->SGauge1->isVisible());
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(KanrichScreen, RatiosSummingToZeroAreRefusedButTheCountsShow)
{
    // arg pads j to two digits, so the loop writes A01 to A10, each as 0.
    for (int j = 1; j <= 10; ++j)
        Settings::in(grade.folder.path())
            .ini()
            .writeString(QStringLiteral("Hyoutei"), QStringLiteral("A%1").arg(j, 2, 10, QLatin1Char('0')), u("0"));
    Tkanrichw *w = open();
    checkAndFire(w->RadioButton[1], true);
    EXPECT_EQ(dialogs.messages(), QStringList{u("評定比率の設定が不正です")});
    // Mark A was never set, so all 30 students count on code 0 even though the shares are refused.
    // The expected column stays empty.
    EXPECT_EQ(w->SG->cells(1, 10), u("30"));
    EXPECT_EQ(w->SG->cells(0, 0), QString());
    EXPECT_TRUE(w->BitBtn2->isEnabled());
}

TEST_F(KanrichScreen, TheExportWritesTheWholeGradeAndKeepsAnOldFileOnFailure)
{
    Tkanrichw *w = open();
    checkAndFire(w->RadioButton[5], true);
    w->BitBtn2->click();
    // The file name carries the grade, the period and the mark B label.
    const QString path = grade.folder.file(u("data/exp/3年評価2五段階.csv"));
    const QList<QByteArray> lines = linefile::load(path);
    // One header line plus one line per slot of the 450-record subject file, whether or not the
    // slot is enrolled.
    ASSERT_EQ(lines.size(), 451);
    EXPECT_EQ(lines[1], test::sj("1,1,1,生徒,名,5,,,,,,,,"));
    EXPECT_EQ(lines[21], QByteArray(",,,,,,,,,,,"));
    EXPECT_EQ(dialogs.messages().last(), u("処理が終了しました"));
    const QByteArray before = readWholeFile(path);

    // The disk refuses the new file: a message, the old file stays.
    {
        WriterHooks hooks;
        // The hook fails every write while it lives. Its scope ends before the next export, so
        // that export meets the missing folder alone.
        hooks.setFailureHook([](const QString &) { return false; });
        w->BitBtn2->click();
    }
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(readWholeFile(path), before);
    EXPECT_TRUE(w->isEnabled());

    QDir(grade.folder.file(QStringLiteral("data/exp"))).removeRecursively();
    w->BitBtn2->click();
    // Without the export folder the export reports a second error instead of creating the folder.
    EXPECT_EQ(dialogs.errors().size(), 2);
}

TEST_F(KanrichScreen, TheLockAsksAndWritesTheKeyOfThePeriod)
{
    Tkanrichw *w = open();
    checkAndFire(w->RadioButton[1], true);
    dialogs.answerNo();
    // Answering No leaves the period unlocked, though the question is still counted below.
    w->BitBtn3->click();
    EXPECT_FALSE(Settings::in(grade.folder.path()).periodLocked(3, 2));
    dialogs.answerYes();
    {
        // Another PC's login writes the settings file meanwhile: the lock waits and keeps its count.
        test::OtherPcWrite other(settingsPath(grade.folder.path()),
                                 [](QByteArray &b) { b += "[Network]\r\nUser=1\r\n"; });
        w->BitBtn3->click();
    }
    // The other PC's User=1 must survive the lock's own write to the same settings file.
    EXPECT_EQ(Settings::in(grade.folder.path()).user(), 1);
    // The question is asked once for the No and once for the Yes.
    EXPECT_EQ(dialogs.questions(), (QStringList{u("評定をロックし､変更不可にします\r実行してよろしいですか？"),
                                                u("評定をロックし､変更不可にします\r実行してよろしいですか？")}));
    EXPECT_TRUE(Settings::in(grade.folder.path()).periodLocked(3, 2));
    EXPECT_TRUE(linefile::load(settingsPath(grade.folder.path())).contains(QByteArray("3-2-ALock=1")));
    // The lock belongs to the period, so the mark B radio of period 2 turns red as well.
    EXPECT_TRUE(w->RadioButton[5]->styleSheet().contains(QStringLiteral("red")));

    dialogs.answerYes();
    w->BitBtn3->click();
    // A click on a locked period asks to unlock instead. The radio then shows in black again.
    EXPECT_EQ(dialogs.questions().last(), u("評定のロックを解除し､変更可能にします\r実行してよろしいですか？"));
    EXPECT_FALSE(Settings::in(grade.folder.path()).periodLocked(3, 2));
    EXPECT_TRUE(w->RadioButton[1]->styleSheet().contains(QStringLiteral("black")));
}

// The eight radios sit in four boxes, but one mark is checked at a time: the
// lock acts on the period shown, not on one checked before.
TEST_F(KanrichScreen, OneMarkIsCheckedAtATimeAndTheLockActsOnThePeriodShown)
{
    Tkanrichw *w = open();
    checkAndFire(w->RadioButton[1], true); // period 2, mark A
    w->RadioButton[2]->click();            // period 3, mark A
    EXPECT_FALSE(w->RadioButton[1]->isChecked());
    // Each check shows its own completion message, so checking a second radio makes two.
    EXPECT_EQ(dialogs.messages().size(), 2);
    dialogs.answerYes();
    w->BitBtn3->click();
    // The lock follows the radio checked last, period 3, and leaves period 2 untouched.
    EXPECT_TRUE(Settings::in(grade.folder.path()).periodLocked(3, 3));
    EXPECT_FALSE(Settings::in(grade.folder.path()).periodLocked(3, 2));
}

TEST_F(KanrichScreen, LeavingEmptiesTheWindowAndShowsTheMenu)
{
    Tkanrichw *w = open();
    checkAndFire(w->RadioButton[0], true);
    w->BitBtn1->click();
    settle();
    EXPECT_FALSE(windows.find(screen::Tkanrichw));
    EXPECT_TRUE(menu.isVisible());
}

TEST_F(KanrichScreen, ABadSessionOrAShortFileSaysSoAndLeaves)
{
    // Each round breaks the data one way and expects the open to fail with one error and return to
    // the menu.
    for (const char *what : {"grade", "short"}) {
        if (QLatin1String(what) == QLatin1String("grade"))
            writeSession("tvr4");
        else {
            writeSession("tvr3");
            // Subject 5 gets 449 zeroed records, one short of the 450 the other subject files
            // hold.
            grade.folder.write(grade.subjectFile(5), QByteArray(449 * TKyoukaRec::Size, '\0'));
        }
        // Clearing the shown dialogs makes each round count only its own error.
        dialogs.clearShown();
        open();
        settle();
        EXPECT_EQ(dialogs.errors().size(), 1) << what;
        EXPECT_FALSE(windows.find(screen::Tkanrichw)) << what;
        EXPECT_TRUE(menu.isVisible());
    }
}

} // namespace
