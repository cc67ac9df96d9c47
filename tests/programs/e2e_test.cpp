/*
 * End-to-end runs of the whole program on a temporary data folder: the administrator opens and
 * leaves each screen reachable from the main menu, and a plain teacher gets only the daily set.
 * Each test builds a ProgramRun, prepares records with prepareGradeOne and the fixture helpers,
 * starts the program, logs in and stops the main timer. It then drives the screens with openFrom
 * and leaveBy, and after each return it checks that the main menu's idle state is back on. The set
 * of enabled main-menu buttons checks each role's rights. The end button must lower the user
 * count, homeroom counter and subject lock that the login raised, and must write a logout line.
 */
#include "core/lib/loginlog.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/screennames.h"
#include "e2e_fixture.h"
#include "platform/inifile.h"
#include "platform/linefile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"

#include <QFontMetrics>
#include <QRadioButton>
#include <QTimer>

using namespace tvr;
using namespace tvr::test;

namespace {

// The buttons a user can press: enabled, in a shown block.
QStringList enabledButtons(const Tmain &main)
{
    // A button counts only if it is enabled and visible inside the main window. A button in a
    // hidden block is left out even when it is enabled.
    QStringList names;
    for (QPushButton *b : main.findChildren<QPushButton *>())
        if (b->isEnabled() && b->isVisibleTo(&main))
            names.append(b->objectName());
    // Sorting makes the result independent of findChildren order. The order is string order, so
    // "BitBtn10" comes before "BitBtn2", and the expected lists are written that way.
    names.sort();
    return names;
}

// The administrator teaches 国語 in classes 1 and 2 of grade 1 and is the
// homeroom teacher of class 1; grade 1 has a few students in both classes;
// the class-change categories of grade 1 are prepared.
void prepareGradeOne(const ProgramRun &run)
{
    // Teacher record 0 gets grade-1 classes 1 and 2 and homeroom class 1-1.
    run.editTeacher(0, [](TSenseiRec &r) {
        r.setClassFlag(1, 1, true);
        r.setClassFlag(1, 2, true);
        r.setHomeroomGrade(1);
        r.setHomeroomClass(1);
    });
    // makeRoster calls the lambda once per slot, and only slots 0, 1, 25 and 50 are enrolled. Each
    // of them also gets grade-1 evaluation columns 1 and 2 set.
    makeRoster(run.p, 1, [](int slot, TMeiboRec &rec) {
        const auto take = [&](const char *family, const char *given, const char *kana, int mixed) {
            enrol(rec, family, given, kana, "たろう", mixed);
            rec.setEvalCol(1, 1, true);
            rec.setEvalCol(1, 2, true);
        };
        if (slot == 0)
            take("青木", "一郎", "あおき", 1);
        else if (slot == 1)
            take("井上", "二郎", "いのうえ", 2);
        else if (slot == 25)
            take("上田", "花子", "うえだ", 3);
        else if (slot == 50)
            take("江藤", "三郎", "えとう", 1);
    });
    // The category file is written through sj with one entry, No1.
    run.p.write(QStringLiteral("data/class/onetwo.ini"), sj("[Bunrui]\r\nNo1=運動部\r\n"));
    // The settings program writes the class counts; the name list shows no class without them.
    IniFile(settingsPath(run.p.path()))
        .writeString(QStringLiteral("Basic"), QStringLiteral("ClassFirst"), QStringLiteral("2"));
}

} // namespace

// The administrator, with grade 1 prepared after the start, visits the built screens, the
// sub-windows of score entry, the two menus and the About window. The test then ends the run and
// checks that nothing raised by the login is left.
TEST(EndToEnd, TheAdministratorOpensAndLeavesEveryBuiltScreenAndEnds)
{
    setupApplication(*qApp);
    ProgramRun run;
    ASSERT_TRUE(run.startProgram());
    // The main menu's filecheck made the data files of an empty folder.
    ASSERT_TRUE(run.p.exists(QStringLiteral("data/teacher/master.dat")));
    // The exact size is checked, so a file the start created short fails here.
    EXPECT_EQ(run.p.size(QStringLiteral("data/third/tvr39.dat")), 1032000);
    prepareGradeOne(run);

    Tmain &main = run.main();
    run.tryLogin(0, QString::fromLatin1(Security::read(run.p.path()).adminPassword), 1);
    ASSERT_TRUE(main.isVisible());
    EXPECT_FALSE(run.login().isVisible());
    // Bevel2 is shown to the administrator. The teacher test expects it hidden.
    EXPECT_TRUE(main.Bevel2->isVisibleTo(&main));
    // The test ticks the idle count itself.
    main.Timer1->stop();
    run.picture(&main, screen::Tmain.name());

    // Every button whose screen is built.
    QStringList built;
    // This is the expected list in sorted string order. BitBtn16 is absent, so that button must be
    // disabled or hidden.
    for (const char *name : {"BitBtn1", "BitBtn10", "BitBtn11", "BitBtn12", "BitBtn13", "BitBtn14", "BitBtn15",
                             "BitBtn17", "BitBtn18", "BitBtn19", "BitBtn2", "BitBtn20", "BitBtn3", "BitBtn4", "BitBtn5",
                             "BitBtn6", "BitBtn7", "BitBtn8", "BitBtn9"})
        built.append(QLatin1String(name));
    EXPECT_EQ(enabledButtons(main), built);

    // Screens of the main menu: the button, the class and the return button.
    struct Visit
    {
        QPushButton *press;
        ScreenId name;
        const char *back;
        const char *tag; // the picture's name when not the screen's
        // The default is empty, so only entries that give a fifth member run an extra step on the
        // open screen.
        std::function<void(QWidget *)> then = {};
    };
    const auto chooseTestOne = [&run](QWidget *status) {
        checkAndFire(status->findChild<QRadioButton *>(QStringLiteral("RB1")), true);
        run.picture(status, QStringLiteral("Tncheckw_test1"));
    };
    const auto readableTimes = [](QWidget *history) {
        // Every text of the table fits its column.
        auto *grid = history->findChild<Grid *>(QStringLiteral("SG"));
        ASSERT_TRUE(grid);
        const QFontMetrics metrics(grid->font());
        // Only row 1 of the first seven columns is measured. Each text's pixel advance in the
        // grid's font must not exceed its column width.
        for (int col = 0; col < 7; ++col)
            EXPECT_LE(metrics.horizontalAdvance(grid->cells(col, 1)), grid->colWidth(col))
                << grid->cells(col, 1).toStdString();
    };
    // Tinportw is reached from two buttons. The tag Tinportw_own keeps the picture from the first
    // button apart from the one from the second, which has an empty tag.
    const Visit visits[] = {
        {main.BitBtn7, screen::Tinputwindow, "SB3", ""},
        {main.BitBtn15, screen::Tinportw, "BitBtn1", "Tinportw_own"},
        {main.BitBtn20, screen::Tmeihyow, "BitBtn1", ""},
        {main.BitBtn14, screen::Tncheckw, "BitBtn1", "", chooseTestOne},
        {main.BitBtn5, screen::Tinportw, "BitBtn1", ""},
        {main.BitBtn1, screen::Tsenseit, "BitBtn6", ""},
        {main.BitBtn9, screen::Tnewrec, "BitBtn2", ""},
        {main.BitBtn10, screen::Tmeibo, "BitBtn5", ""},
        {main.BitBtn19, screen::Tlogcheckw, "BitBtn1", "", readableTimes},
    };
    for (const Visit &v : visits) {
        SCOPED_TRACE(v.name.name().toStdString() + " " + v.tag);
        // One tick before each visit gives the idle count something to clear, which the zero
        // checked after the return then shows.
        main.Timer1Timer();
        QWidget *screen = run.openFrom(&main, v.press, v.name, QString::fromLatin1(v.tag));
        EXPECT_FALSE(main.idleOn());
        // The extra step runs only when the screen actually opened.
        if (screen && v.then)
            v.then(screen);
        run.leaveBy(screen, v.back, &main);
        EXPECT_TRUE(main.idleOn());
        EXPECT_EQ(main.idleCount(), 0);
    }

    {
        SCOPED_TRACE("score entry's own windows");
        auto *entry = run.openFrom(&main, main.BitBtn7, screen::Tinputwindow, QStringLiteral("Tinputwindow_again"));
        ASSERT_TRUE(entry);
        // All the shown columns of the entry grid fit: it scrolls vertically only.
        auto *grid = entry->findChild<Grid *>(QStringLiteral("SG1"));
        ASSERT_TRUE(grid);
        // Column 11 is the last score column. A non-empty rectangle whose right edge lies within
        // the viewport means no horizontal scrolling is needed.
        const QRect lastScore = grid->cellRect(11, 1); // Ｆ of the first student
        EXPECT_FALSE(lastScore.isEmpty());
        EXPECT_LE(lastScore.right(), grid->viewport()->geometry().right());
        // The read-aloud window keeps the entry screen shown but disabled.
        run.button(entry, "BitBtn2")->click();
        QWidget *speech = run.windows().find(screen::Ttvspeechsw);
        ASSERT_TRUE(speech && speech->isVisible());
        EXPECT_TRUE(entry->isVisible());
        EXPECT_FALSE(entry->isEnabled());
        run.picture(speech, screen::Ttvspeechsw.name());
        run.button(speech, "BitBtn3")->click();
        run.settle();
        EXPECT_FALSE(speech->isVisible());
        EXPECT_TRUE(entry->isEnabled());
        // The name editor takes the entry screen's place and opens it afresh.
        run.button(entry, "BitBtn1")->click();
        run.settle();
        QWidget *names = run.windows().find(screen::Theijyow);
        ASSERT_TRUE(names && names->isVisible());
        EXPECT_FALSE(main.isVisible());
        run.picture(names, screen::Theijyow.name());
        run.button(names, "BitBtn1")->click();
        run.settle();
        // The entry screen is looked up again rather than reused, because the name editor's return
        // opens it afresh.
        entry = run.windows().find(screen::Tinputwindow);
        ASSERT_TRUE(entry && entry->isVisible());
        EXPECT_FALSE(main.isVisible());
        run.leaveBy(entry, "SB3", &main);
        EXPECT_TRUE(main.idleOn());
    }

    {
        SCOPED_TRACE("homeroom menu");
        QWidget *menu = run.openFrom(&main, main.BitBtn12, screen::Ttmenuw);
        ASSERT_TRUE(menu);
        // The category screen opens from the homeroom menu and returns to it.
        QWidget *ticks = run.openFrom(menu, run.button(menu, "BitBtn3"), screen::Tbunruiw);
        run.leaveBy(ticks, "BitBtn3", menu);
        run.leaveBy(menu, "BitBtn4", &main);
        EXPECT_TRUE(main.idleOn());
    }

    {
        SCOPED_TRACE("bulk-entry menu");
        QWidget *menu = run.openFrom(&main, main.BitBtn13, screen::Tkanriw);
        ASSERT_TRUE(menu);
        // Both radios are fired before the bulk entry opens, so the entry starts with that choice.
        checkAndFire(menu->findChild<QRadioButton *>(QStringLiteral("RadioButton1")), true);
        checkAndFire(menu->findChild<QRadioButton *>(QStringLiteral("RB1")), true);
        run.picture(menu, QStringLiteral("Tkanriw_chosen"));
        QWidget *entry = run.openFrom(menu, run.button(menu, "BitBtn2"), screen::Tinputwindow,
                                      QStringLiteral("Tinputwindow_kanri"));
        ASSERT_TRUE(entry);
        // The choice radios of the bulk entry neither overlap nor cut their captions.
        QList<QRadioButton *> groups;
        // Collects the visible radios named RBC1 to RBC12 and RBSC1 to RBSC12; 21 of them must be
        // shown.
        for (const char *prefix : {"RBC", "RBSC"})
            for (int k = 1; k <= 12; ++k)
                if (auto *r = entry->findChild<QRadioButton *>(QLatin1String(prefix) + QString::number(k)))
                    if (r->isVisible())
                        groups.append(r);
        EXPECT_EQ(groups.size(), 21);
        for (QRadioButton *a : std::as_const(groups)) {
            // A width below the size hint means the caption is cut. The a == b test skips
            // comparing a radio's geometry with itself.
            EXPECT_GE(a->width(), a->sizeHint().width()) << a->objectName().toStdString();
            for (QRadioButton *b : std::as_const(groups))
                EXPECT_TRUE(a == b || !a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " " << b->objectName().toStdString();
        }
        run.leaveBy(entry, "SB1", menu);
        run.leaveBy(menu, "BitBtn1", &main);
        EXPECT_TRUE(main.idleOn());
    }

    {
        SCOPED_TRACE("About window");
        run.button(&main, "SpeedButton1")->click();
        QWidget *about = run.windows().find(screen::Topeningw);
        ASSERT_TRUE(about && about->isVisible());
        // The About window disables the main menu until its button closes it.
        EXPECT_FALSE(main.isEnabled());
        run.picture(about, screen::Topeningw.name());
        run.button(about, "BitBtn1")->click();
        run.settle();
        EXPECT_TRUE(main.isEnabled());
        EXPECT_TRUE(main.idleOn());
    }

    EXPECT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(run.dialogs.messages().isEmpty()) << run.dialogs.messages().join(QLatin1Char('\n')).toStdString();

    // "終了する" releases what the login took and leaves no session behind.
    EXPECT_EQ(run.shared().user(), 1);
    EXPECT_EQ(run.shared().homeroomCounter(1), 1);
    EXPECT_TRUE(run.shared().subjectLock(1, 1));
    main.BitBtn3->click();
    EXPECT_TRUE(run.startup->ended());
    // Ending must remove both the session file and its backup, return the counts to zero and leave
    // "Logout" on the last line of the login log.
    EXPECT_FALSE(run.p.exists(QStringLiteral("qorel.ini")));
    EXPECT_FALSE(run.p.exists(QStringLiteral("qorel.bak")));
    EXPECT_EQ(run.shared().user(), 0);
    EXPECT_EQ(run.shared().homeroomCounter(1), 0);
    EXPECT_FALSE(run.shared().subjectLock(1, 1));
    const QList<QByteArray> log = linefile::load(loginlog::path(run.p.path()));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().contains("Logout")) << log.last().toStdString();
}

// A teacher with one class and no homeroom gets the daily buttons, sees only class 2's student in
// score entry, and is refused the homeroom menu with a single message.
TEST(EndToEnd, APlainTeacherGetsTheBuiltDailyWorkAndEntersScores)
{
    setupApplication(*qApp);
    ProgramRun run;
    installDataFiles(run.p); // the login list is read when the program starts
    prepareGradeOne(run);
    // Record 1 gets only class flag 1-2 on top of whatever makeTeacher sets.
    makeTeacher(run, 1, "山田", "11", [](TSenseiRec &r) { r.setClassFlag(1, 2, true); });
    ASSERT_TRUE(run.startProgram());

    Tmain &main = run.main();
    run.tryLogin(1, QStringLiteral("pw"), 1);
    ASSERT_TRUE(main.isVisible());
    main.Timer1->stop();
    EXPECT_FALSE(main.Bevel2->isVisibleTo(&main));
    QStringList daily;
    // Written in sorted string order to match enabledButtons.
    for (const char *name : {"BitBtn11", "BitBtn12", "BitBtn15", "BitBtn20", "BitBtn3", "BitBtn7", "BitBtn8"})
        daily.append(QLatin1String(name));
    EXPECT_EQ(enabledButtons(main), daily);
    run.picture(&main, QStringLiteral("Tmain_teacher"));

    QWidget *entry = run.openFrom(&main, main.BitBtn7, screen::Tinputwindow, QStringLiteral("Tinputwindow_teacher"));
    ASSERT_TRUE(entry);
    // Class 2 is the teacher's only class: its one student is shown.
    auto *grid = entry->findChild<Grid *>(QStringLiteral("SG1"));
    ASSERT_TRUE(grid);
    // Two rows means one row besides the first, for the single enrolled student of class 2.
    EXPECT_EQ(grid->rowCount(), 2);
    run.leaveBy(entry, "SB3", &main);
    EXPECT_TRUE(main.idleOn());

    // Not the homeroom teacher of any class.
    main.BitBtn12->click();
    // The refusal must be the only message, and the main menu stays shown.
    EXPECT_EQ(run.dialogs.messages(), QStringList{QStringLiteral("担任の先生以外は実行できません")});
    EXPECT_TRUE(main.isVisible());

    main.BitBtn3->click();
    EXPECT_TRUE(run.startup->ended());
    EXPECT_FALSE(run.p.exists(QStringLiteral("qorel.ini")));
    EXPECT_EQ(run.shared().user(), 0);
    EXPECT_TRUE(run.dialogs.errors().isEmpty());
}
