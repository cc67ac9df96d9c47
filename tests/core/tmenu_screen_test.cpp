/*
 * Drives the homeroom menu Ttmenuw through the shared account-screen host: each test logs in a
 * homeroom teacher, opens the menu and clicks its buttons. Screens of other subsystems are
 * registered as bare widgets, and their entry records the screen and the homeroomClass property it
 * was given. A button stays disabled while its target screen is unregistered, and BitBtn4 closes
 * the menu, after which settle lets the host finish before the next open.
 */
#include "core/screennames.h"
#include "core/tmenu.h"

#include "core/lib/clientstart.h"
#include "core/lib/records.h"
#include "core/lib/session.h"
#include "tests/core/accounts_screens.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

namespace {

class TmenuTest : public ::testing::Test
{
protected:
    // Logs in a homeroom teacher of (grade, class) and opens the menu.
    Ttmenuw *open(int grade, int cls)
    {
        TSenseiRec r = TSenseiRec::newRecord(8, "Zud");
        r.setTeacherName(sj("田中"));
        r.setSubjectCode("31");
        r.setHomeroomGrade(grade);
        r.setHomeroomClass(cls);
        // The login is always for grade 1 with subject 31, whatever the homeroom grade.
        session::writeLogin(s.dir.path(), r, 1);
        return s.open<Ttmenuw>(screen::Ttmenuw);
    }
    // Stands in for a screen of a later subsystem; records its entry.
    void registerScreen(ScreenId className, EntryId entry)
    {
        s.windows.add(className, [] { return new QWidget; });
        // homeroomClass is read from the new widget, so a screen given no class records 0.
        s.windows.addEntry(className, entry, [this, className](QWidget *w) {
            entered.append(className);
            classNumbers.append(w->property("homeroomClass").toInt());
        });
    }
    QPushButton *button(Ttmenuw *w, const char *name) { return w->findChild<QPushButton *>(QString::fromLatin1(name)); }

    test::AccountScreens s;
    QList<ScreenId> entered;
    QList<int> classNumbers;
};

} // namespace

TEST_F(TmenuTest, ShowsTheHomeroomClassAndKeepsButtonsOfMissingScreensDisabled)
{
    Ttmenuw *w = open(3, 4);
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("3年4組"));
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("田中 先生"));
    // Nothing is registered here, so all five screen buttons stay disabled and only BitBtn4, which
    // closes the menu, is live.
    for (const char *name : {"BitBtn1", "BitBtn2", "BitBtn6", "BitBtn3", "BitBtn5"})
        EXPECT_FALSE(button(w, name)->isEnabled()) << name;
    EXPECT_TRUE(button(w, "BitBtn4")->isEnabled());
    // With the career button off, the class number stays 0; in the next test, with the program
    // present, it is 4.
    EXPECT_EQ(w->homeroomClassNumber(), 0);
}

TEST_F(TmenuTest, CareerDataNeedsGrade3TheProgramAndItsFilesAndGetsTheClassNumber)
{
    registerScreen(screen::Ttvsinput3w, entry::Start);
    s.dir.write(executableName(QStringLiteral("TVSinro")), "");
    Ttmenuw *w = open(3, 4);
    ASSERT_TRUE(button(w, "BitBtn5")->isEnabled());
    EXPECT_EQ(w->homeroomClassNumber(), 4);

    // The program alone enables the button, but a click without the four data files only shows the
    // message and opens nothing.
    button(w, "BitBtn5")->click();
    EXPECT_EQ(
        s.dialogs.messages(),
        QStringList{QStringLiteral(
            "進路指導データをインプットする準備ができていません\r進路指導担当者かシステム管理者に連絡して下さい")});
    EXPECT_TRUE(entered.isEmpty());

    for (const char *file :
         {"data/sinro/koukou.dat", "data/sinro/tvs.dat", "data/sinro/tvsj.dat", "data/sinro/syoken.dat"})
        s.dir.write(QString::fromLatin1(file), "x");
    button(w, "BitBtn5")->click();
    EXPECT_EQ(entered, QList<ScreenId>{screen::Ttvsinput3w});
    EXPECT_EQ(classNumbers, QList<int>{4});
    // Entering another screen hides this menu.
    EXPECT_FALSE(w->isVisible());

    // The career screen returns to this menu; the main menu stays hidden.
    s.windows.leave(s.windows.find(screen::Ttvsinput3w));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(s.menu.isVisible());
    // Returning from that screen shows this menu again and does not wake the main menu.
    EXPECT_EQ(s.wakeups, 0);

    button(w, "BitBtn4")->click();
    s.settle();
    Ttmenuw *grade2 = open(2, 4);
    // Homeroom grade 2 keeps the career button off, even with the program still in the folder.
    EXPECT_FALSE(button(grade2, "BitBtn5")->isEnabled());
}

TEST_F(TmenuTest, ClassChangeGateRefusesInOrderAndOpensTheCategories)
{
    registerScreen(screen::Tbunruiw, entry::windowstarta);
    Ttmenuw *w = open(3, 1);
    ASSERT_TRUE(button(w, "BitBtn3")->isEnabled());
    button(w, "BitBtn3")->click();
    EXPECT_EQ(s.dialogs.messages(), QStringList{QStringLiteral("この処理は１､２年の担任以外実行できません")});
    // The menu is closed after the grade 3 refusal, and the shown messages are cleared before
    // reopening as grade 1 class 2.
    button(w, "BitBtn4")->click();
    s.settle();

    s.dialogs.clearShown();
    w = open(1, 2);
    // There is no onetwo.ini yet, which gives the not-ready message.
    button(w, "BitBtn3")->click();
    s.dir.write(QStringLiteral("data/class/onetwo.ini"), sj("[Bunrui]\r\nNo3=部活動\r\n"));
    s.dir.write(QStringLiteral("data/class/onetwo2.dat"), "");
    // A named category now exists, but so does the marker, giving the second message.
    button(w, "BitBtn3")->click();
    EXPECT_EQ(
        s.dialogs.messages(),
        (QStringList{QStringLiteral("まだクラス替えの準備が出来ていません｡学年管理者に連絡して下さい"),
                     QStringLiteral("すでにクラス替え作業に入っています\rデータの修正は学年管理者に依頼して下さい")}));
    EXPECT_TRUE(entered.isEmpty());

    QFile::remove(s.dir.file(QStringLiteral("data/class/onetwo2.dat")));
    // Without the marker the categories screen opens and the menu hides.
    button(w, "BitBtn3")->click();
    EXPECT_EQ(entered, QList<ScreenId>{screen::Tbunruiw});
    EXPECT_FALSE(w->isVisible());
}

TEST_F(TmenuTest, ScreensOpenFromTheMenuAndTheReturnWakesTheMainMenu)
{
    registerScreen(screen::Tclasshw, entry::classhstart);
    registerScreen(screen::Tshohonw, entry::shohonstart);
    // Ttsyussekiw is registered with no entry, so it opens but adds nothing to entered.
    s.windows.add(screen::Ttsyussekiw, [] { return new QWidget; });
    Ttmenuw *w = open(2, 5);
    ASSERT_TRUE(button(w, "BitBtn1")->isEnabled());
    button(w, "BitBtn1")->click();
    EXPECT_TRUE(s.windows.find(screen::Ttsyussekiw)->isVisible());
    EXPECT_FALSE(w->isVisible());
    s.windows.leave(s.windows.find(screen::Ttsyussekiw));
    button(w, "BitBtn2")->click();
    s.windows.leave(s.windows.find(screen::Tclasshw));
    button(w, "BitBtn6")->click();
    s.windows.leave(s.windows.find(screen::Tshohonw));
    EXPECT_EQ(entered, (QList<ScreenId>{screen::Tclasshw, screen::Tshohonw}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(s.menu.isVisible());

    // The menu ignores a plain close and stays visible.
    w->close(); // no close box
    EXPECT_TRUE(w->isVisible());
    button(w, "BitBtn4")->click();
    s.settle();
    EXPECT_EQ(s.windows.find(screen::Ttmenuw), nullptr);
    EXPECT_TRUE(s.menu.isVisible());
    // Only BitBtn4 brings the main menu back, waking it once.
    EXPECT_EQ(s.wakeups, 1);
}
