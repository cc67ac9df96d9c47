/*
 * Drives the class grade list screen through the test host. Each test writes a session naming the
 * homeroom grade and class, opens the screen as the menu does, then checks buttons, captions,
 * dialogs and the jobs the recording device receives. The session is written before each open
 * because the checks made right after opening depend on it. Grade files are written between
 * clicks, so one screen is seen both without them and with them.
 */
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "homeroom/classh.h"
#include "homeroom/screens.h"
#include "platform/inifile.h"
#include "platform/linefile.h"
#include "platform/ui/guard.h"
#include "tests/support/screenhost.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::test;

namespace {

// The class grade list registered over a program folder, opened the way the
// homeroom menu opens it, with the homeroom grade and class of the session.
struct ClassListScreen : ::testing::Test, ScreenHost
{
    // The host starts on the menu screen, and the homeroom screens are registered with its windows
    // and context so that openNamed can build Tclasshw by name.
    ClassListScreen() : ScreenHost(screen::Ttmenuw) { registerHomeroomScreens(windows, context); }

    void session(const QByteArray &grade, const QByteArray &cls) const
    {
        // Indexes 35 and 36 are overwritten directly, so the default lines must already reach
        // index 36, or the assignment goes out of range.
        QList<QByteArray> lines = session::defaultLines();
        lines[35] = grade;
        lines[36] = cls;
        linefile::save(session::path(dir.path()), lines);
    }

    Tclasshw *open()
    {
        // The menu's button runs the opening inside its guard.
        Tclasshw *w = nullptr;
        // If an error inside the guarded opening leaves w null, the window is looked up by name,
        // so a screen that complained while opening is still returned.
        runGuarded(dialogs, [&] {
            w = dynamic_cast<Tclasshw *>(windows.openNamed(screen::Tclasshw, &menu, entry::classhstart));
        });
        return w ? w : dynamic_cast<Tclasshw *>(windows.find(screen::Tclasshw));
    }
};

} // namespace

TEST_F(ClassListScreen, ASessionWithoutAHomeroomClassReadsAndPrintsNothing)
{
    struct Case
    {
        QByteArray grade, cls;
        QString error;
    };
    // Class 0 and a non-numeric class both give the class error; grade 4 gives the grade error.
    for (const Case &c : {Case{"1", "0", QStringLiteral("担任のクラスが正しくありません")},
                          Case{"1", "x", QStringLiteral("担任のクラスが正しくありません")},
                          Case{"4", "3", QStringLiteral("担任の学年が正しくありません")}}) {
        SCOPED_TRACE(c.grade.toStdString() + " " + c.cls.toStdString());
        session(c.grade, c.cls);
        dialogs.clearShown();
        Tclasshw *w = open();
        ASSERT_TRUE(w);
        EXPECT_EQ(dialogs.errors(), QStringList{c.error});
        // BitBtn2 and BitBtn3 stay disabled while BitBtn4 stays enabled.
        EXPECT_FALSE(w->BitBtn2->isEnabled());
        EXPECT_FALSE(w->BitBtn3->isEnabled());
        EXPECT_TRUE(w->BitBtn4->isEnabled());
        // Leaving the window and flushing deferred deletes makes the next case open a fresh window
        // instead of finding the old one.
        windows.leave(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // No case reaches the printer.
    EXPECT_EQ(device.jobs(), 0);
}

TEST_F(ClassListScreen, LettersCaptionsAndAFailedPrintLeaveTheScreenUsable)
{
    session("2", "3");
    // With classno off, class 3 is shown as the letter C on the label and as a full-width Ｃ on the
    // page.
    context.classno = false;
    // Only the first radio of the second pair takes the grade 2 caption from the settings; RBsB
    // keeps its default.
    IniFile(settingsPath(dir.path()))
        .writeString(QStringLiteral("Hyoutei"), QStringLiteral("Aname2"), QStringLiteral("観点"));
    Tclasshw *w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("C"));
    EXPECT_EQ(w->RB[1][0]->text(), QStringLiteral("観点"));
    EXPECT_EQ(w->RBsB->text(), QStringLiteral("５段階"));

    // No grade files at all: the error box, no question, no job, and the screen usable again.
    w->BitBtn2->click();
    EXPECT_EQ(dialogs.errors().size(), 1);
    // The error names the grade 2 roster file, the first file the print needs.
    EXPECT_TRUE(dialogs.errors()[0].contains(QStringLiteral("tvr2.dat"))) << dialogs.errors()[0].toStdString();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(device.jobs(), 0);

    // With the files, B4 in grade 2 class C.
    QByteArray roster;
    // Every file is sized for whole records: the roster for SlotsPerGrade records, and the nine
    // subject files and the attendance summary for 500 zero-filled records each.
    for (int slot = 0; slot < SlotsPerGrade; ++slot)
        roster += TMeiboRec::created(2, slot).raw().bytes();
    dir.write(QStringLiteral("data/second/tvr2.dat"), roster);
    for (int s = 1; s <= 9; ++s)
        dir.write(QStringLiteral("data/second/tvr2%1.dat").arg(s), QByteArray(TKyoukaRec::Size * 500, '\0'));
    dir.write(QStringLiteral("data/second/tvr2s.dat"), QByteArray(TSyukketuRec::Size * 500, '\0'));
    w->RBB4->click();
    // A yes is queued before the click, because the print asks its question before starting.
    dialogs.answerYes();
    w->BitBtn2->click();
    EXPECT_EQ(device.jobs(), 1);
    EXPECT_EQ(device.paper(), PaperSize::B4);
    bool classShown = false;
    for (const DrawCall &c : device.calls(DrawCall::Text))
        classShown = classShown || c.text == QStringLiteral("Ｃ");
    EXPECT_TRUE(classShown);
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(ClassListScreen, AbsencesBeyondTheSchoolDaysAreNamedOnceAfterThePrint)
{
    session("1", "2");
    QByteArray roster, summary;
    for (int slot = 0; slot < SlotsPerGrade; ++slot) {
        TMeiboRec rec = TMeiboRec::created(1, slot);
        TSyukketuRec days;
        // Slots 50, 51 and 52 are students 1, 2 and 3 of class 2, as the printed names show.
        if (slot == 50 || slot == 51 || slot == 52) {
            rec.setEnrolled(true);
            rec.setFamilyName(sj(slot == 50 ? "山田" : slot == 51 ? "林" : "佐藤"));
            rec.setGivenName(sj(slot == 50 ? "太郎" : slot == 51 ? "翔" : "陽菜"));
            days.setMonthTotal(1, 1, slot == 50 ? 30 : slot == 51 ? 99 : 2); // 病欠 in April
        }
        roster += rec.raw().bytes();
        summary += days.raw().bytes();
    }
    dir.write(QStringLiteral("data/first/tvr1.dat"), roster);
    for (int s = 1; s <= 9; ++s)
        dir.write(QStringLiteral("data/first/tvr1%1.dat").arg(s), QByteArray(TKyoukaRec::Size * 500, '\0'));
    dir.write(QStringLiteral("data/first/tvr1s.dat"), summary);
    Tclasshw *w = open();
    ASSERT_TRUE(w);
    w->CheckBox3->click();
    w->CB[0]->click();
    // After these clicks the days field must read 20. Thirty and 99 days exceed it and 2 does not,
    // so only the first two students are named.
    ASSERT_EQ(w->SEN->text(), QStringLiteral("20"));

    dialogs.answerYes();
    w->BitBtn2->click();
    EXPECT_EQ(device.jobs(), 1);
    EXPECT_EQ(
        dialogs.messages(),
        (QStringList{QStringLiteral("欠席日数が出席すべき日数を超えているため、次の生徒の出席日数は印刷していません"
                                    "\r2組 1番 山田太郎\r2組 2番 林　翔"),
                     QStringLiteral("処理を終了しました")}));
    // No text starting with a minus sign is drawn, so no negative attendance count reaches the
    // page.
    for (const DrawCall &c : device.calls(DrawCall::Text))
        EXPECT_FALSE(c.text.startsWith(QLatin1Char('-'))) << c.text.toStdString();

    // Without the attendance the page names no one.
    dialogs.clearShown();
    // Unticking CheckBox3 and ticking CheckBox1 still prints one job, and only the closing message
    // follows.
    w->CheckBox3->click();
    w->CheckBox1->click();
    dialogs.answerYes();
    w->BitBtn2->click();
    EXPECT_EQ(device.jobs(), 2);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("処理を終了しました")});
}
