/*
 * Tests the input-status screen Tncheckw, which shows, for a chosen grade and test, OK or NG for
 * each class in each subject row, with captions laid out over the grid. The fixture builds grade 2
 * with 30 students in class 1, nine subject files, combined test-1 totals for 21 students in
 * subject 3, ClassSecond 5, a name for test 1, and a grade-2 administrator session. Other tests
 * cover grade choice by session rights, the erase button and its access word, returning to the
 * menu, and the main menu opening both screens and getting them back.
 */
#include "scores/ncheck.h"

#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "platform/linefile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/grid.h"
#include "scores/lib/inputstatus.h"
#include "scores/screens.h"
#include "tests/scores/import_fixture.h"
#include "tests/support/loginsession.h"
#include "tests/support/screenhost.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <gtest/gtest.h>

using namespace tvr;

namespace {

// Grade 2 with 30 enrolled students in class 1 and ClassSecond 5, a session
// of a grade administrator of grade 2.
struct NcheckScreen : ::testing::Test, test::ScreenHost
{
    test::ImportGrade grade{dir, 2};

    NcheckScreen()
    {
        // Slots 0–29 with numbers 1–30.
        for (int k = 0; k < 30; ++k)
            grade.enrol(k, k + 1, "生徒", "名");
        grade.writeRoster();
        for (int s = 1; s <= 9; ++s)
            grade.writeSubject(s);
        std::vector<TKyoukaRec> records = grade.subject(3);
        // Slots 0–20, 21 students in all, get a combined test-1 total of 50 in subject 3.
        for (int k = 0; k < 21; ++k)
            records[size_t(k)].setTotal(1, TKyoukaRec::Combined, 50);
        grade.writeSubject(3, records);
        Settings::in(grade.folder.path()).ini().writeInteger(QStringLiteral("Basic"), QStringLiteral("ClassSecond"), 5);
        Settings::in(grade.folder.path())
            .ini()
            .writeString(QStringLiteral("Testname"), QStringLiteral("No01"), QStringLiteral("中間テスト"));
        writeSession({false, true, false}, false);
    }

    void writeSession(std::array<bool, 3> gradeAdmin, bool administrator)
    {
        // Only the prefix is replaced; tvr2 selects grade 2.
        QList<QByteArray> lines = test::sessionLines(administrator ? "schoolmaster" : "teacher", gradeAdmin);
        lines[0] = "tvr2";
        test::writeSessionFile(grade.folder.path(), lines);
    }
};

} // namespace

TEST_F(NcheckScreen, AGradeAdministratorOfGradeTwoSeesGradeTwo)
{
    Tncheckw w(context);
    w.show();
    w.windowstart();
    EXPECT_FALSE(w.RBG1->isEnabled());
    EXPECT_TRUE(w.RBG2->isEnabled());
    EXPECT_FALSE(w.RBG3->isEnabled());
    EXPECT_TRUE(w.RBG2->isChecked());
    // RB[0] takes the Testname No01 entry, while RB[14] falls back to テスト15.
    EXPECT_EQ(w.RB[0]->text(), QStringLiteral("中間テスト"));
    EXPECT_EQ(w.RB[14]->text(), QStringLiteral("テスト15"));
    for (QRadioButton *rb : w.RB) {
        EXPECT_TRUE(rb->isEnabled());
        EXPECT_FALSE(rb->isChecked());
    }
    EXPECT_EQ(w.SG1->cells(0, 2), QString());

    checkAndFire(w.RB[0], true);
    EXPECT_EQ(w.SG1->cells(0, 2), QStringLiteral("OK")); // 数学, class 1: 21 of 30
    EXPECT_EQ(w.SG1->cells(0, 0), QStringLiteral("NG")); // 国語
    EXPECT_EQ(w.SG1->cells(1, 2), QStringLiteral("NG")); // no students, no totals
    EXPECT_EQ(w.SG1->cells(4, 10), QStringLiteral("NG"));
    // Columns 5–8, for classes 6–9, stay blank in all 11 rows with ClassSecond set to 5.
    for (int c = 5; c < 9; ++c)
        for (int r = 0; r < 11; ++r)
            EXPECT_EQ(w.SG1->cells(c, r), QString()) << c << "," << r;
    // The column width is 40 at 96 DPI, scaled to the window's logical DPI.
    EXPECT_EQ(w.SG1->colWidth(0), std::lround(w.logicalDpiX() * 40.0 / 96.0));

    // Choosing the grade again empties the table and asks for a test.
    w.RBGClick(2);
    EXPECT_EQ(w.SG1->cells(0, 2), QString());
    EXPECT_FALSE(w.RB[0]->isChecked());
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(NcheckScreen, EachCaptionStandsOverItsOwnClassAndSubject)
{
    Tncheckw w(context);
    w.show();
    w.windowstart();
    checkAndFire(w.RB[0], true);
    const auto labelNamed = [&w](const QString &text) -> QLabel * {
        for (QLabel *label : w.findChildren<QLabel *>())
            if (label->text() == text)
                return label;
        return nullptr;
    };
    // Maps a rectangle from a child widget into window coordinates so captions and cells are
    // compared in one space.
    const auto inWindow = [&w](QWidget *from, const QRect &r) { return QRect(from->mapTo(&w, r.topLeft()), r.size()); };
    for (int c = 1; c <= 9; ++c) {
        QLabel *label = labelNamed(classCaption(c, true));
        ASSERT_NE(label, nullptr) << c;
        // Column c-1 holds class c, and its caption must share the column's left and right edges.
        const QRect column = inWindow(w.SG1, w.SG1->cellRect(c - 1, 0));
        const QRect caption = inWindow(label, label->rect());
        EXPECT_EQ(caption.left(), column.left()) << c;
        EXPECT_EQ(caption.right(), column.right()) << c;
    }
    // The window stands in the middle of the screen.
    EXPECT_LE(
        (w.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center()).manhattanLength(), 4);
    for (int r = 1; r <= 11; ++r) {
        QLabel *label = labelNamed(inputstatus::rowLabel(r));
        ASSERT_NE(label, nullptr) << r;
        // Row r-1 holds row label r, and the label must share the row's top and bottom.
        const QRect row = inWindow(w.SG1, w.SG1->cellRect(0, r - 1));
        const QRect caption = inWindow(label, label->rect());
        EXPECT_EQ(caption.top(), row.top()) << r;
        EXPECT_EQ(caption.bottom(), row.bottom()) << r;
    }
}

TEST_F(NcheckScreen, WithoutAnyGradeRightGradeThreeIsChosen)
{
    writeSession({false, false, false}, false);
    // Gives grade 3 a roster by copying grade 2's roster to grade 3's path.
    grade.folder.write(QStringLiteral("data/third/tvr3.dat"), grade.folder.read(grade.rosterFile()));
    Tncheckw w(context);
    w.show();
    w.windowstart();
    EXPECT_TRUE(w.RBG3->isChecked());
    // With no grade rights the teacher lands on grade 3 and cannot change it.
    EXPECT_FALSE(w.RBG3->isEnabled());

    // The administrator may choose every grade; grade 1 comes first. Its
    // roster is missing: the error box, and the test radios stay off.
    writeSession({false, false, false}, true);
    Tncheckw admin(context);
    admin.show();
    admin.windowstart();
    EXPECT_TRUE(admin.RBG1->isChecked() && admin.RBG2->isEnabled() && admin.RBG3->isEnabled());
    // One error, for grade 1's missing roster.
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_FALSE(admin.RB[0]->isEnabled());
}

TEST_F(NcheckScreen, TheEraseButtonNeedsTheAccessWordAndErasesNothing)
{
    const struct
    {
        QStringList arguments;
        QString accessWord; // empty: not set
        bool visible;
    } cases[] = {
        {{}, {}, false},
        {{QStringLiteral("/zentrova")}, {}, true},
        {{QStringLiteral("zentrova")}, {}, false},
        {{QStringLiteral("/zentrova"), QStringLiteral("x")}, {}, true},
        {{QStringLiteral("x"), QStringLiteral("/zentrova")}, {}, false},
        {{QStringLiteral("/zentrova")}, QStringLiteral("kagi"), false},
        {{QStringLiteral("/kagi")}, QStringLiteral("kagi"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // The ini write persists into the later cases, so the cases without an access word must
        // come first.
        if (!c.accessWord.isEmpty())
            Settings::in(grade.folder.path())
                .ini()
                .writeString(QStringLiteral("Security"), QStringLiteral("AccessWord"), c.accessWord);
        context.arguments = c.arguments;
        Tncheckw w(context);
        w.show();
        // The button shows only when the first argument is a slash followed by the access word;
        // while none is set, /zentrova opens it.
        EXPECT_EQ(w.BitBtn2->isVisible(), c.visible);
    }

    context.arguments = {QStringLiteral("/kagi")};
    Tncheckw w(context);
    w.show();
    // The first two clicks, with no grade and then with no test, give the two prompts in order.
    // The third shows none, unchecks the test and leaves the table and subject 3's file unchanged.
    w.BitBtn2Click();
    w.windowstart();
    w.BitBtn2Click();
    checkAndFire(w.RB[0], true);
    const QByteArray before = grade.folder.read(grade.subjectFile(3));
    w.BitBtn2Click();
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("消去する学年とテストを選択して下さい"),
                                               QStringLiteral("消去するテストを選択して下さい")}));
    EXPECT_FALSE(w.RB[0]->isChecked());
    EXPECT_EQ(w.SG1->cells(0, 2), QStringLiteral("OK"));
    EXPECT_EQ(grade.folder.read(grade.subjectFile(3)), before);
}

TEST_F(NcheckScreen, ReturningEmptiesTheChoices)
{
    Tncheckw w(context);
    w.show();
    w.windowstart();
    checkAndFire(w.RB[0], true);
    // Returning clears the grade and test, turns the test radios off and blanks the table before
    // hiding the window.
    w.BitBtn1Click();
    EXPECT_FALSE(w.RBG2->isChecked());
    EXPECT_FALSE(w.RB[0]->isChecked());
    EXPECT_FALSE(w.RB[0]->isEnabled());
    EXPECT_EQ(w.SG1->cells(0, 2), QString());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(NcheckScreen, TheMainMenuOpensBothScreensAndGetsThemBack)
{
    // Registers both screens and their start entries with the window list.
    registerScoresScreens(windows, context);
    EXPECT_TRUE(windows.hasEntry(screen::Tncheckw, entry::windowstart));
    EXPECT_TRUE(windows.hasEntry(screen::Tinportw, entry::windowstart));
    EXPECT_TRUE(windows.hasEntry(screen::Tinportw, entry::windowstart2));

    for (ScreenId className : {screen::Tncheckw, screen::Tinportw}) {
        // Opening a screen hides the menu; BitBtn1 brings the menu back and removes the screen
        // from the list.
        QWidget *w = windows.openNamed(className, &menu, entry::windowstart);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(menu.isVisible());
        w->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        EXPECT_TRUE(menu.isVisible());
        EXPECT_EQ(windows.find(className), nullptr);
    }
    // One wakeup per return, two in all.
    EXPECT_EQ(wakeups, 2);
    EXPECT_TRUE(dialogs.errors().isEmpty());
}
