/*
 * Drives the real score entry, review and attendance screens with key presses sent to the focused
 * widget and clicks on radio circles. It checks one slip: a number typed but not confirmed with
 * Enter must survive a switch of class, period or week. The single test logs in as the
 * administrator, whose teacher record gets subject code 11, grade-1 class flags 1 to 9 and
 * homeroom 1-2. It then visits the three screens from the main menu in turn. Each block types into
 * a cell, switches away, checks what is shown, switches back, leaves, and reads the stored record
 * from the data file.
 */
#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "e2e_fixture.h"
#include "full_grade.h"
#include "platform/recordfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"
#include "review/lib/reviewgrid.h"
#include "scores/input.h"
#include "scores/lib/entrysheet.h"

#include <QRadioButton>
#include <QTest>

using namespace tvr;
using namespace tvr::test;

namespace {

// Keys go where a user's keys go: to the widget that has the focus.
void typeKeys(const char *keys)
{
    // Walks the C string up to its terminating zero and sends each character as its own key click.
    // The focus is looked up again for every key, so a focus change partway through the string
    // takes the remaining keys elsewhere.
    for (; *keys; ++keys)
        QTest::keyClick(QApplication::focusWidget(), *keys);
}

// A click on a radio's circle, where the user clicks.
void clickRadio(QRadioButton *radio)
{
    // A fatal assertion in a void helper returns only from the helper, so the caller goes on after
    // a null radio.
    ASSERT_TRUE(radio);
    // Eight pixels in from the left at half height lands on the indicator rather than the caption,
    // so the click passes through the same hit test a user's click does.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
    // The short wait lets the events the click posts run before the caller checks the result.
    QTest::qWait(20);
}

} // namespace

// A slip of every day: a number typed into a cell, and before Enter the
// teacher clicks another class, slot or week. The number lands nowhere in
// what is shown then, stays in its own cell when the teacher comes back, and
// is stored there alone when the screen is left.
TEST(EndToEndSlips, ANumberTypedWithoutEnterStaysWhenTheClassSlotOrWeekIsSwitched)
{
    setupApplication(*qApp);
    ProgramRun run;
    RealBoxes boxes(run.dialogs);
    run.boxes = &boxes;
    installDataFiles(run.p);
    // The data files are installed before the start, and the grade and the teacher record are
    // written after it.
    ASSERT_TRUE(run.startProgram());
    writeFullGrade(run.p, 1);
    run.editTeacher(0, [](TSenseiRec &r) {
        r.setSubjectCode("11");
        for (int c = 1; c <= 9; ++c)
            r.setClassFlag(1, c, true);
        r.setHomeroomGrade(1);
        r.setHomeroomClass(2);
    });
    Tmain &main = run.main();
    run.tryLogin(0, QString::fromLatin1(Security::read(run.p.path()).adminPassword), 1);
    ASSERT_TRUE(main.isVisible());
    // With the idle timer stopped, no tick can fire between the scripted steps.
    main.Timer1->stop();
    // The window is activated first because typeKeys sends keys to QApplication::focusWidget().
    // The last check makes sure the keys left an open cell editor rather than a committed value,
    // which every slip below needs. A failed ASSERT here returns only from the lambda.
    const auto startTyping = [](QWidget *window, Grid *grid, int col, int row, const char *keys) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(grid->setCurrent(col, row));
        grid->setFocus();
        typeKeys(keys);
        ASSERT_NE(grid->cellEditor(), nullptr) << "the cell is still being typed into";
    };

    {
        SCOPED_TRACE("score entry: class 2 clicked");
        auto *entry = qobject_cast<Tinputwindow *>(run.openFrom(&main, main.BitBtn7, screen::Tinputwindow));
        ASSERT_TRUE(entry);
        auto *grid = entry->findChild<Grid *>(QStringLiteral("SG1"));
        // The first test is chosen before typing, so the typed number belongs to test 1's Ａ of the
        // first row.
        entry->RBtest[0]->click();
        startTyping(entry, grid, EntryCol::FirstSub, 1, "42");
        clickRadio(entry->RBC[1]);
        EXPECT_TRUE(entry->RBC[1]->isChecked());
        EXPECT_EQ(grid->cellEditor(), nullptr);
        // Row 1 of class 2 must stay blank: the pending 42 must not follow the grid to the class
        // that is now shown.
        EXPECT_EQ(grid->cells(EntryCol::FirstSub, 1), QString()) << "class 2's first boy";
        clickRadio(entry->RBC[0]);
        EXPECT_EQ(grid->cells(EntryCol::FirstSub, 1), QStringLiteral("42"));
        // The total already counts the kept number, so it was taken into the row and not merely
        // redrawn.
        EXPECT_EQ(grid->cells(EntryCol::Total, 1), QStringLiteral("42"));
        run.leaveBy(entry, "SB3", &main);
        // The file is read only after leaving, so it holds what the leave stored: 42 in class 1's
        // first slot and NoScore in class 2's first slot.
        const std::vector<TKyoukaRec> scores = readSubjectFile(subjectPath(run.p.path(), 1, 1));
        EXPECT_EQ(scores.at(slotOf(1, 0)).score(1, 0, 1), 42);
        EXPECT_EQ(scores.at(slotOf(2, 0)).score(1, 0, 1), NoScore);
    }
    {
        SCOPED_TRACE("review: 評価２ clicked");
        QWidget *review = run.openFrom(&main, main.BitBtn11, screen::Tsyuuseiw);
        ASSERT_TRUE(review);
        const auto radio = [review](int n) {
            return review->findChild<QRadioButton *>(QStringLiteral("RB%1").arg(n));
        };
        auto *grid = review->findChild<Grid *>(QStringLiteral("SG1"));
        clickRadio(radio(1));
        startTyping(review, grid, GridCol::MarkA, 1, "7");
        clickRadio(radio(2));
        EXPECT_TRUE(radio(2)->isChecked());
        EXPECT_EQ(grid->cellEditor(), nullptr);
        // Period 2 shows its own stored value, 0, rather than the 7 typed under period 1.
        EXPECT_EQ(grid->cells(GridCol::MarkA, 1), QStringLiteral("0")) << "period 2";
        clickRadio(radio(1));
        EXPECT_EQ(grid->cells(GridCol::MarkA, 1), QStringLiteral("7"));
        run.picture(review, QStringLiteral("Tsyuuseiw_typed_kept"));
        run.leaveBy(review, "BitBtn1", &main);
        // Record 0 is the first student's; period 1 must hold 7 and period 2 must keep its 0.
        const TKyoukaRec first = readSubjectFile(subjectPath(run.p.path(), 1, 1)).at(0);
        EXPECT_EQ(first.markA(1), 7);
        EXPECT_EQ(first.markA(2), 0);
    }
    {
        SCOPED_TRACE("attendance entry: 第2週 clicked");
        QWidget *menu = run.openFrom(&main, main.BitBtn12, screen::Ttmenuw);
        ASSERT_TRUE(menu);
        QWidget *entry = run.openFrom(menu, run.button(menu, "BitBtn1"), screen::Ttsyussekiw);
        ASSERT_TRUE(entry);
        auto *grid = entry->findChild<Grid *>(QStringLiteral("StringGrid"));
        const auto week = [entry](int n) {
            return entry->findChild<QRadioButton *>(QStringLiteral("RB%1w").arg(n));
        };
        // Column 2 of row 1 is typed into before any week radio is clicked, so it is week 1's
        // cell.
        startTyping(entry, grid, 2, 1, "3"); // 病欠 of the first boy
        clickRadio(week(2));
        EXPECT_EQ(grid->cellEditor(), nullptr);
        EXPECT_EQ(grid->cells(2, 1), QString());
        clickRadio(week(1));
        EXPECT_EQ(grid->cells(2, 1), QStringLiteral("3"));
        // Column 10 adds up the row; with this single 3 entered, it must read 3 as well.
        EXPECT_EQ(grid->cells(10, 1), QStringLiteral("3")) << "April's subtotal";
        run.picture(entry, QStringLiteral("Ttsyussekiw_typed_kept"));
        run.leaveBy(entry, "BitBtn2", menu);
        // Class 2's first slot is read because the teacher's homeroom is 1-2; week 1 must count 3
        // and week 2 must count 0.
        const TSyussekiRec april(
            RecordFile(monthlyPath(run.p.path(), 1, 1), TSyussekiRec::Size).read(slotOf(2, 0)));
        EXPECT_EQ(april.count(1, 1), 3);
        EXPECT_EQ(april.count(2, 1), 0);
        // The homeroom menu is left last, after the attendance screen has returned to it.
        run.leaveBy(menu, "BitBtn4", &main);
    }
    // Any box raised during the slips fails the test, and the joined text of the boxes is printed.
    EXPECT_TRUE(run.dialogs.messages().isEmpty()) << run.dialogs.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();
}
