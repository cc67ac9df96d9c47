/*
 * Drives the main menu through ProgramStart and checks each button's outcome. Each test installs
 * the data files, usually writes the staff records, starts the program and logs in. It then clicks
 * menu buttons and reads three recorders: the dialog messages shown, the (screen, entry operation)
 * pairs in m.entered, and the window registry in m.windows(). Opening a screen hides the menu and
 * stops its idle timer. Leaving that screen through windows().leave() shows the menu again,
 * restarts the timer and resets its count.
 */
#include "core/lib/session.h"
#include "core/opening.h"
#include "core/screennames.h"
#include "tests/support/programstart.h"

#include <QLabel>
#include <QToolButton>

using namespace tvr;
using namespace tvr::test;

// 山田 teaches 数学 in grade 2 (class 3 and elective 1); 鈴木 is only the
// homeroom teacher of 1-4.
namespace {

// Writes two teacher records. Each test that uses it calls it after installDataFiles and before
// start().
void makeStaff(const ProgramStart &m)
{
    // The lambda edits teacher 1's record before it is stored. It gives him one class flag and one
    // elective flag, both in grade 2, and nothing in grade 1.
    makeTeacher(m, 1, "山田", "31", [](TSenseiRec &r) {
        r.setClassFlag(2, 3, true);
        r.setElectiveFlag(2, 1, true);
    });
    // Teacher 2 gets only a homeroom (grade 1, class 4), with no class or elective flags.
    makeTeacher(m, 2, "鈴木", "51", [](TSenseiRec &r) {
        r.setHomeroomGrade(1);
        r.setHomeroomClass(4);
    });
}

} // namespace

// Teacher 1 works on grade 1, where he holds nothing, so workingGradeCount is 0. Four buttons
// refuse with the same message, while BitBtn20 still opens its screen.
TEST(MainMenuOpen, DailyWorkIsRefusedWithoutClassesInTheWorkingGrade)
{
    ProgramStart m;
    installDataFiles(m.p);
    makeStaff(m);
    ASSERT_TRUE(m.start());
    m.tryLogin(1, QStringLiteral("pw"), 1);
    Tmain &main = m.main();
    EXPECT_EQ(main.workingGradeCount(), 0);
    for (QPushButton *b : {main.BitBtn7, main.BitBtn8, main.BitBtn15, main.BitBtn11})
        b->click();
    // QStringList(4, msg) holds four copies of the message: one refusal per button clicked above.
    EXPECT_EQ(m.dialogs.messages(), QStringList(4, QStringLiteral("担当クラスがありません")));
    EXPECT_TRUE(m.entered.isEmpty());
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.idleOn());

    // 名表の印刷 counts every grade: it opens (no entry operation).
    main.BitBtn20->click();
    // The count stays at 4, so BitBtn20 added no refusal of its own.
    EXPECT_EQ(m.dialogs.messages().size(), 4);
    ASSERT_NE(m.windows().find(screen::Tmeihyow), nullptr);
    EXPECT_TRUE(m.windows().find(screen::Tmeihyow)->isVisible());
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(main.idleOn());
}

// In grade 2 teacher 1 has class 3 and elective 1, which gives a working-grade count of 2.
TEST(MainMenuOpen, AScreenOpensWithItsEntryAndItsReturnWakesTheMenu)
{
    ProgramStart m;
    installDataFiles(m.p);
    makeStaff(m);
    ASSERT_TRUE(m.start());
    m.tryLogin(1, QStringLiteral("pw"), 2);
    Tmain &main = m.main();
    EXPECT_EQ(main.workingGradeCount(), 2);
    // Timer1Timer is called directly, twice, so that idleCount reaches 2. The reset to 0 after
    // leaving the screen can then be seen.
    main.Timer1Timer();
    main.Timer1Timer();
    EXPECT_EQ(main.idleCount(), 2);

    main.BitBtn15->click();
    // BitBtn15 opens Tinportw with windowstart2. BitBtn5 in the administration test opens the same
    // screen with windowstart.
    EXPECT_EQ(m.entered, (QList<ScreenEntry>{{screen::Tinportw, entry::windowstart2}}));
    QWidget *screen = m.windows().find(screen::Tinportw);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(main.idleOn());

    // Leaving the screen brings the menu back visible, with the idle timer on and its count back
    // at 0.
    m.windows().leave(screen);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.idleOn());
    EXPECT_EQ(main.idleCount(), 0);
}

TEST(MainMenuOpen, TheHomeroomGate)
{
    ProgramStart m;
    installDataFiles(m.p);
    makeStaff(m);
    ASSERT_TRUE(m.start());
    m.tryLogin(2, QStringLiteral("pw"), 1);
    Tmain &main = m.main();
    // A homeroom teacher with nothing else in charge may print name lists.
    main.BitBtn20->click();
    EXPECT_TRUE(m.dialogs.messages().isEmpty());
    // The name-list screen is left first, so that the next clicks come from a visible menu.
    m.windows().leave(m.windows().find(screen::Tmeihyow));

    // Another teacher works on grade 1 理科: the gate is closed.
    Settings::in(m.p.path()).ini().writeBool(QStringLiteral("Network"), QStringLiteral("1Rika"), true);
    main.BitBtn12->click();
    EXPECT_EQ(m.dialogs.messages(), QStringList{QStringLiteral("現在他の先生が作業中のため､実行できません")});
    Settings::in(m.p.path()).ini().writeBool(QStringLiteral("Network"), QStringLiteral("1Rika"), false);
    main.BitBtn12->click(); // the own lock 1Eigo does not count
    // Only Ttmenuw is recorded, because the BitBtn20 click earlier in this test added no entry.
    EXPECT_EQ(m.entered, (QList<ScreenEntry>{{screen::Ttmenuw, entry::windowstart}}));
}

// Teacher 1 has no homeroom grade in makeStaff, so BitBtn12 is refused and no screen is entered.
TEST(MainMenuOpen, TheHomeroomGateRefusesATeacherWithoutHomeroom)
{
    ProgramStart m;
    installDataFiles(m.p);
    makeStaff(m);
    ASSERT_TRUE(m.start());
    m.tryLogin(1, QStringLiteral("pw"), 2);
    m.main().BitBtn12->click();
    EXPECT_EQ(m.dialogs.messages(), QStringList{QStringLiteral("担任の先生以外は実行できません")});
    EXPECT_TRUE(m.entered.isEmpty());
}

TEST(MainMenuOpen, TheAboutWindowDisablesTheMenuUntilOk)
{
    ProgramStart m;
    installDataFiles(m.p);
    ASSERT_TRUE(m.start());
    // Teacher 0 is logged in without makeStaff. The same login is used for the administration
    // buttons below.
    m.tryLogin(0, QStringLiteral("3859"), 1);
    Tmain &main = m.main();
    main.SpeedButton1->click();
    Topeningw *about = m.startup->aboutWindow();
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(main.isVisible());
    // While the about window is shown, the menu stays visible but is disabled, with its idle timer
    // off.
    EXPECT_FALSE(main.isEnabled());
    EXPECT_FALSE(main.idleOn());

    QUrl opened;
    // The opener is replaced by a lambda that only records the URL and reports success.
    // Label10Click's request can then be compared with webAddress().
    about->setUrlOpener([&](const QUrl &url) {
        opened = url;
        return true;
    });
    about->Label10Click();
    EXPECT_EQ(opened, Topeningw::webAddress());

    about->BitBtn1->click();
    EXPECT_FALSE(about->isVisible());
    // The window is hidden, not destroyed: the registry still returns the same object.
    EXPECT_EQ(m.windows().find(screen::Topeningw), about); // hidden, kept
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(main.idleOn());
}

TEST(MainMenuOpen, TheAdministrationButtonsOpenTheirScreens)
{
    ProgramStart m;
    installDataFiles(m.p);
    ASSERT_TRUE(m.start());
    m.tryLogin(0, QStringLiteral("3859"), 1);
    Tmain &main = m.main();
    // The ten buttons are clicked one at a time, and each click must hide the menu.
    for (QPushButton *b : {main.BitBtn14, main.BitBtn6, main.BitBtn13, main.BitBtn5, main.BitBtn1, main.BitBtn18,
                           main.BitBtn9, main.BitBtn10, main.BitBtn17, main.BitBtn2}) {
        b->click();
        EXPECT_FALSE(main.isVisible()) << b->objectName().toStdString();
        // Every visible menu screen is left, so the menu is shown again before the next button is
        // clicked.
        for (const ScreenEntry &s : menuScreens())
            if (QWidget *w = m.windows().find(s.screen); w && w->isVisible())
                m.windows().leave(w);
        EXPECT_TRUE(main.isVisible());
    }
    // Ten buttons are clicked but nine entries are expected, so one of them opens its screen
    // without recording an entry operation.
    EXPECT_EQ(m.entered, (QList<ScreenEntry>{{screen::Tncheckw, entry::windowstart},
                                             {screen::Tgsyoriw, entry::windowstart},
                                             {screen::Tkanriw, entry::windowstart},
                                             {screen::Tinportw, entry::windowstart},
                                             {screen::Tsenseit, entry::windowstart},
                                             {screen::Tkanrichw, entry::windowstart},
                                             {screen::Tnewrec, entry::start},
                                             {screen::Tmeibo, entry::windowstart},
                                             {screen::Tgkimatuw, entry::windowstart}}));
}
