/*
 * Checks the main menu (Tmain) after a login: which blocks and buttons each role sees
 * (administrator, plain teacher, grade administrator, client PC) and the window sizes in
 * DPI-scaled pixels. It also checks that buttons follow the registered screens, that the school
 * record gives the name and the caption, what AppContext holds, and that a status-tip event
 * reaches the status bar. Each test installs data files, starts the program, usually logs in
 * through tryLogin, and then inspects the widgets of m.main().
 */
#include "core/lib/printing.h"
#include "core/lib/session.h"
#include "core/screennames.h"
#include "tests/support/programstart.h"
#include "tests/support/clientpc.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>

#include <cmath>

using namespace tvr;
using namespace tvr::test;

namespace {

// Converts a size laid out at 96 dpi to the widget's logical DPI, rounding to the nearest pixel;
// at 144 dpi, 541 becomes 811.5 and rounds to 812.
int scaled(const QWidget &w, int v) { return int(std::lround(v * w.logicalDpiY() / 96.0)); }

// Sorted object names of the enabled push buttons under the menu, so that counts and lists compare
// regardless of child order.
QStringList enabledButtons(const Tmain &main)
{
    QStringList names;
    for (QPushButton *b : main.findChildren<QPushButton *>())
        if (b->isEnabled())
            names.append(b->objectName());
    names.sort();
    return names;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Record 1: a plain teacher; record 2: grade administrator of grade 2; both
// 数学 with classes in grade 2 only.
void makeStaff(const ProgramStart &m)
{
    // Record 1 gets the class flag for grade 2, class 3; record 2 gets the grade administrator
    // flag for grade 2.
    makeTeacher(m, 1, "山田", "31", [](TSenseiRec &r) { r.setClassFlag(2, 3, true); });
    makeTeacher(m, 2, "佐藤", "32", [](TSenseiRec &r) { r.setGradeAdminFlag(2, true); });
}

} // namespace

TEST(MainMenuBlocks, TheAdministratorSeesBothBlocksWithTheAdministratorButtons)
{
    ProgramStart m;
    installDataFiles(m.p);
    ASSERT_TRUE(m.start());
    m.tryLogin(0, QStringLiteral("3859"), 1);
    Tmain &main = m.main();
    EXPECT_TRUE(main.Bevel2->isVisibleTo(&main));
    // The administrator gets the tall layout that has room for the lower block, Bevel2.
    EXPECT_EQ(main.height(), scaled(main, 541));
    EXPECT_EQ(main.Panel1->height(), scaled(main, 441));
    EXPECT_TRUE(main.BitBtn1->isEnabled());  // 先生情報
    EXPECT_TRUE(main.BitBtn4->isEnabled());  // 各種設定
    EXPECT_TRUE(main.BitBtn10->isEnabled()); // 新規名簿
    // All 19 enabled push buttons, the three administrator buttons among them.
    EXPECT_EQ(enabledButtons(main).size(), 19);
    EXPECT_EQ(main.SpeedButton1->text(), QStringLiteral("○○市立△△中学校"));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("TavrinoV3 メインメニュー"));
    EXPECT_EQ(main.Label1->text(), QStringLiteral("08:30"));
    EXPECT_EQ(main.Label2->text(), QStringLiteral("2024/06/03"));
}

TEST(MainMenuBlocks, APlainTeacherSeesTheUpperBlockAndAGradeAdministratorBothWithoutAdministratorButtons)
{
    {
        ProgramStart m;
        installDataFiles(m.p);
        makeStaff(m);
        ASSERT_TRUE(m.start());
        m.tryLogin(1, QStringLiteral("pw"), 2);
        Tmain &main = m.main();
        EXPECT_FALSE(main.Bevel2->isVisibleTo(&main));
        // A plain teacher gets the short layout without the lower block.
        EXPECT_EQ(main.height(), scaled(main, 294));
        EXPECT_EQ(main.Panel1->height(), scaled(main, 193));
        for (QPushButton *b :
             {main.BitBtn7, main.BitBtn8, main.BitBtn15, main.BitBtn11, main.BitBtn20, main.BitBtn12, main.BitBtn3})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // The hidden block is off, and its handlers refuse even a click that
        // reaches them: nothing opens, the menu stays.
        for (QPushButton *b : main.Bevel2->findChildren<QPushButton *>()) {
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
            // Emitting clicked directly reaches the handler even though the button is disabled, so
            // this checks the handler's own refusal.
            emit b->clicked(false);
            EXPECT_TRUE(main.isVisible()) << b->objectName().toStdString();
        }
        EXPECT_TRUE(m.dialogs.shown().empty());
        // The session file remains, so the refused clicks did not log the teacher out.
        EXPECT_TRUE(m.p.exists(QStringLiteral("qorel.ini")));
    }
    {
        ProgramStart m;
        installDataFiles(m.p);
        makeStaff(m);
        ASSERT_TRUE(m.start());
        m.tryLogin(2, QStringLiteral("pw"), 2);
        Tmain &main = m.main();
        EXPECT_TRUE(main.Bevel2->isVisibleTo(&main));
        // A grade administrator sees the lower block, but the buttons for the administrator alone
        // stay off.
        EXPECT_FALSE(main.BitBtn1->isEnabled());
        EXPECT_FALSE(main.BitBtn4->isEnabled());
        EXPECT_FALSE(main.BitBtn10->isEnabled());
        EXPECT_TRUE(main.BitBtn9->isEnabled());
        EXPECT_TRUE(main.BitBtn19->isEnabled());
    }
}

TEST(MainMenuBlocks, AClientPcShowsTheUpperBlockWhoeverLogsIn)
{
    ProgramStart m;
    TempFolder d;
    // The data folder d is separate from the program folder; writeClientSettings points the
    // program folder's settings at d, which holds the data files and an executable named Tavrino.
    installDataFiles(d);
    d.write(executableName(QStringLiteral("Tavrino")), "exe");
    writeClientSettings(m.p, d.path());
    ASSERT_TRUE(m.start());
    m.tryLogin(0, QStringLiteral("3859"), 3);
    Tmain &main = m.main();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(main.Bevel2->isVisibleTo(&main));
    // The locks and the log are the data folder's.
    EXPECT_EQ(Settings::in(d.path()).user(), 1);
    EXPECT_TRUE(d.exists(QStringLiteral("Tavrino.log")));
    EXPECT_FALSE(m.p.exists(QStringLiteral("Tavrino.log")));
}

TEST(MainMenuBlocks, ButtonsOfScreensNotBuiltYetStayDisabled)
{
    ProgramStart m;
    // With stubs off, no screens are registered, so only buttons the core serves itself are
    // enabled.
    m.stubs = false;
    installDataFiles(m.p);
    ASSERT_TRUE(m.start());
    m.tryLogin(0, QStringLiteral("3859"), 1);
    // Only what the core holds: exit, settings, login history.
    EXPECT_EQ(enabledButtons(m.main()),
              sorted({QStringLiteral("BitBtn3"), QStringLiteral("BitBtn4"), QStringLiteral("BitBtn19")}));

    // A screen registered later turns its button on; a missing entry keeps it off.
    m.windows().add(screen::Tinportw, [] { return new QWidget; });
    m.windows().addEntry(screen::Tinportw, entry::windowstart, [](QWidget *) {});
    m.main().mbshow();
    EXPECT_TRUE(m.main().BitBtn5->isEnabled());
    EXPECT_FALSE(m.main().BitBtn15->isEnabled());
}

TEST(MainMenuBlocks, TheSchoolRecordGivesTheNameAndTheCaption)
{
    ProgramStart m;
    installDataFiles(m.p);
    // A school record of full size, with two 40-byte strings at offsets 23 and 64; the
    // expectations show the second forming the school name and the first the name in the caption.
    Record school(TSchoolRec::Size);
    school.setString(23, 40, sj("校長 一郎"));
    school.setString(64, 40, sj("市立北"));
    m.p.write(QStringLiteral("data/tvrreg.dat"), school.bytes());
    ASSERT_TRUE(m.start());
    EXPECT_EQ(m.main().SpeedButton1->text(), QStringLiteral("市立北中学校"));
    EXPECT_EQ(m.main().context().schoolName, QStringLiteral("市立北中学校"));
    EXPECT_EQ(m.main().windowTitle(), QStringLiteral("TavrinoV3 メインメニュー : 管理者 校長 一郎先生"));

    // A record too short for record 0 reads as no record.
    ProgramStart s;
    installDataFiles(s.p);
    // Five bytes are too short for record 0, so the default school name is shown.
    s.p.write(QStringLiteral("data/tvrreg.dat"), "short");
    ASSERT_TRUE(s.start());
    EXPECT_EQ(s.main().SpeedButton1->text(), QStringLiteral("○○市立△△中学校"));
}

TEST(MainMenuBlocks, TheContextHoldsTheSettingsOfThisPcAndTheShared)
{
    ProgramStart m;
    installDataFiles(m.p);
    // Settings read into the context: classno=0 turns classno off, and the two print offsets keep
    // their signs.
    m.p.write(QStringLiteral("Tavrino.ini"), "[Basic]\r\nclassno=0\r\nPrintgx=12\r\nPrintgy=-7\r\n["
                                             "Insatu]\r\nDP=-3\r\n[End]\r\nTime=0\r\n");
    ASSERT_TRUE(m.start());
    const AppContext &c = m.main().context();
    EXPECT_EQ(c.programFolder, m.p.path());
    EXPECT_EQ(c.dataFolder, m.p.path());
    EXPECT_FALSE(c.clientMode);
    EXPECT_FALSE(c.classno);
    EXPECT_EQ(c.defaultPrinter, 0);
    ASSERT_NE(c.printing, nullptr);
    EXPECT_EQ(c.printing->Printgx, 12);
    EXPECT_EQ(c.printing->Printgy, -7);
    EXPECT_EQ(m.main().idleLimit(), 600);
    EXPECT_EQ(c.speaker, &m.speaker);
    EXPECT_EQ(c.windows, &m.windows());
    // No one is logged in yet, so idle counting is off.
    EXPECT_FALSE(m.main().idleOn());
}

TEST(MainMenuBlocks, TheStatusBarShowsTheHintOfTheControlUnderTheMouse)
{
    ProgramStart m;
    installDataFiles(m.p);
    ASSERT_TRUE(m.start());
    // Sends the button's status-tip event directly, as hovering would, and the status bar shows
    // the tip.
    QStatusTipEvent tip(m.main().BitBtn19->statusTip());
    QCoreApplication::sendEvent(m.main().BitBtn19, &tip);
    EXPECT_EQ(m.main().StatusBar1->currentMessage(), QStringLiteral("ログイン履歴を表示します"));
}
