/*
 * Drives the THyoteiw grading wizard through its pages on a grade 2 entry fixture. Wizard
 * registers the grading screens, writes the fixture and opens the window from the menu. paste
 * edits a grid cell through its line editor and commits with Return, as a paste would. The tests
 * cover which slots page one offers under period locks and electives, how page two loads saved or
 * default percentages, the digit-only weight cells of page three, how the grids paint a current
 * cell with and without focus, and that building the scope again drops an earlier result.
 */
#include "core/screennames.h"
#include "grading/hyotei.h"
#include "grading/lib/calcsettings.h"
#include "grading/screens.h"
#include "platform/ui/grid.h"
#include "tests/scores/entry_fixture.h"
#include "tests/support/screenhost.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::EntryFixture;

namespace {

// Each Wizard has its own host folder and fixture, so the second and third Wizards in a test start
// from fresh data instead of the first window's state.
struct Wizard : test::ScreenHost
{
    EntryFixture f{dir.path(), 2};

    Wizard() { registerGradingScreens(windows, context); }

    THyoteiw *open()
    {
        // Settings and enrolments made through f only reach the window once written. Tests that
        // change data after opening therefore call f.write themselves before clicking on.
        f.write();
        // The cast yields null if the named screen did not open as a THyoteiw, which is why
        // callers assert on the result.
        return dynamic_cast<THyoteiw *>(windows.openNamed(screen::THyoteiw, &menu, entry::hyoteistart));
    }
};

// Puts text into a cell through its editor, as pasting does.
void paste(Grid *grid, int col, int row, const QString &text)
{
    // ASSERT_TRUE inside a void helper only returns from paste, so a failed setCurrent skips the
    // edit rather than the whole test.
    ASSERT_TRUE(grid->setCurrent(col, row));
    grid->edit(grid->model()->index(row, col));
    auto *editor = qobject_cast<QLineEdit *>(grid->cellEditor());
    ASSERT_TRUE(editor);
    // Selecting all first makes the insert replace the cell's old text instead of adding to it.
    editor->selectAll();
    editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
}

} // namespace

TEST(HyoteiScreen, PeriodLocksAndElectiveGroupsDecideTheSlotsOffered)
{
    Wizard w;
    // The grade 2 period 1 lock concerns the fixture's grade. The grade 1 period 2 lock is
    // expected to change nothing here, leaving the second entry offered and checked.
    w.f.setting(QStringLiteral("Hyoutei"), QStringLiteral("2-1-ALock"), QStringLiteral("1"));
    w.f.setting(QStringLiteral("Hyoutei"), QStringLiteral("1-2-ALock"), QStringLiteral("1"));
    THyoteiw *h = w.open();
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->RB[0]->isEnabled());
    EXPECT_TRUE(h->RB[1]->isEnabled() && h->RB[1]->isChecked());
    EXPECT_TRUE(h->Panel1->isVisible());
    EXPECT_EQ(h->Label53->text(), QStringLiteral("２年"));
    h->BitBtn1->click();
    // The close button deletes the window later. Flushing deferred deletes lets find see it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w.windows.find(screen::THyoteiw));
    EXPECT_TRUE(w.menu.isVisible());

    Wizard all;
    for (int n = 1; n <= 4; ++n)
        all.f.setting(QStringLiteral("Hyoutei"), QStringLiteral("2-%1-ALock").arg(n), QStringLiteral("1"));
    // With all four grade 2 periods locked, the expected slots come from the elective groups in
    // charge: groups 3 and 7 appear at indexes 2 and 6, and the first of them is checked.
    all.f.setElectivesInCharge({3, 7});
    h = all.open();
    EXPECT_TRUE(h->RBS[2]->isChecked());
    EXPECT_TRUE(h->RBS[6]->isEnabled());
    EXPECT_FALSE(h->RBS[0]->isEnabled());
    EXPECT_TRUE(h->BBP12->isEnabled());

    Wizard none;
    for (int n = 1; n <= 4; ++n)
        none.f.setting(QStringLiteral("Hyoutei"), QStringLiteral("2-%1-ALock").arg(n), QStringLiteral("1"));
    // With every period locked and no elective in charge, nothing is left to offer, so next on
    // page one stays disabled.
    none.f.setElectivesInCharge({});
    EXPECT_FALSE(none.open()->BBP12->isEnabled());
}

TEST(HyoteiScreen, NoStudentKeepsPageOneAndAFreshSlotStartsFromTheFormsDefaults)
{
    Wizard w;
    w.f.setClassesInCharge({1});
    THyoteiw *h = w.open();
    h->BBP12->click();
    // Class 1 is in charge but has no enrolled student yet, so next only shows the no-student
    // message and page one stays.
    EXPECT_EQ(w.dialogs.messages(), QStringList{QStringLiteral("担当する生徒が存在しません")});
    EXPECT_TRUE(h->Panel1->isVisible());

    // The enrolment is written before the second click, because the window only sees the student
    // through the written files.
    w.f.enroll(50 * 0 + 3, "青木", "一郎");
    w.f.write();
    h->BBP12->click();
    ASSERT_TRUE(h->Panel2->isVisible());
    // A slot with no saved settings starts with nothing ticked and the form's default choices and
    // values.
    for (QCheckBox *box : h->CBK)
        EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(h->RBA[1]->isChecked());
    EXPECT_TRUE(h->RBB[2]->isChecked());
    EXPECT_EQ(h->SEV[0][0]->value(), 100);
    EXPECT_EQ(h->SEM[1][3]->value(), 40);
    // Nothing ticked: "次へ" does nothing.
    h->BBP22->click();
    EXPECT_TRUE(h->Panel2->isVisible());
}

TEST(HyoteiScreen, PercentagesComeFromTheSavedSlotAndEditsRecountAtOnce)
{
    Wizard w;
    w.f.setClassesInCharge({1});
    for (int k = 0; k < 10; ++k)
        w.f.enroll(k, "青木", "一郎");
    QList<QByteArray> lines(calcsettings::LineCount);
    lines[500] = "3";
    for (int s = 1; s <= 10; ++s)
        lines[540 + s] = "10";
    w.f.write();
    calcsettings::save(calcsettings::path(w.f.folder(), 2, QStringLiteral("佐藤"), 2, 1), lines);
    THyoteiw *h = w.open();
    h->BBP12->click();
    ASSERT_TRUE(h->Panel2->isVisible());
    EXPECT_TRUE(h->CBH1->isChecked());
    EXPECT_TRUE(h->RBA[2]->isChecked());
    EXPECT_TRUE(h->GroupBox9->isVisible());
    // Ten students over ten steps at 10% each gives one student per step, hence the "1" in the
    // count row.
    EXPECT_EQ(h->SGA10->cells(11, 2), QStringLiteral("10"));
    EXPECT_EQ(h->SGA10->cells(11, 1), QStringLiteral("1"));
    h->RBA[3]->click(); // 5-step: line 500 is not "4", so the defaults
    EXPECT_EQ(h->SGA10->cells(2, 2), QStringLiteral("7"));
    EXPECT_EQ(h->SGA10->cells(11, 2), QStringLiteral("0"));
    h->RBA[2]->click();

    paste(h->SGA10, 11, 2, QStringLiteral("30"));
    // The total becomes 9 × 10 + 30 = 120. The step's count of 3 fits its share of ten students,
    // 10 × 30 / 120 = 2.5, rounded up.
    EXPECT_EQ(h->SGA10->cells(1, 2), QStringLiteral("120"));
    EXPECT_EQ(h->SGA10->cells(11, 1), QStringLiteral("3"));
    paste(h->SGA10, 11, 2, QStringLiteral("70000"));
    // The refusal of 70000 is checked only after pending events have run. The cell then holds the
    // last good value, with exactly one message shown.
    QCoreApplication::processEvents();
    EXPECT_EQ(h->SGA10->cells(11, 2), QStringLiteral("30"));
    EXPECT_EQ(w.dialogs.messages().size(), 1);
    h->CBH2->click(); // every scheme click reloads the saved percentages
    EXPECT_EQ(h->SGA10->cells(11, 2), QStringLiteral("10"));
}

TEST(HyoteiScreen, WeightsAreEditableOnlyForTickedTargetsAndOnlyDigits)
{
    Wizard w;
    w.f.setClassesInCharge({1});
    w.f.enroll(0, "青木", "一郎");
    THyoteiw *h = w.open();
    h->BBP12->click();
    h->CBK[0]->click();
    h->BBP22->click();
    ASSERT_TRUE(h->Panel3->isVisible());
    // Ticking the first target makes its weight column editable, while column 6 stays read-only.
    // The first target's fresh weight reads 0.
    EXPECT_TRUE(h->SGT->gridModel()->canEdit(1, 3));
    EXPECT_FALSE(h->SGT->gridModel()->canEdit(6, 3));
    EXPECT_EQ(h->SGT->cells(1, 3), QStringLiteral("0"));
    EXPECT_TRUE(h->SEM[0][0]->isHidden());
    EXPECT_FALSE(h->SEV[0][0]->isHidden());

    ASSERT_TRUE(h->SGT->setCurrent(7, 1));
    QTest::keyClick(h->SGT, Qt::Key_Right);
    // Right on the last column keeps the cursor there rather than wrapping or leaving the grid.
    EXPECT_EQ(h->SGT->col(), 7);
    paste(h->SGT, 1, 2, QStringLiteral("1x2"));
    QCoreApplication::processEvents();
    // The letter is dropped and the digits around it are kept, with one message about the refused
    // character.
    EXPECT_EQ(h->SGT->cells(1, 2), QStringLiteral("12"));
    EXPECT_EQ(w.dialogs.messages(), QStringList{QStringLiteral("その文字は使用できません")});

    paste(h->SGT, 1, 3, QStringLiteral("70000"));
    // A weight of 70000 is refused when moving on: one error, page three stays, and no calculation
    // is run.
    h->BBP32->click();
    EXPECT_EQ(w.dialogs.errors().size(), 1);
    EXPECT_TRUE(h->Panel3->isVisible());
    EXPECT_FALSE(h->calcdone());
}

TEST(HyoteiScreen, TheResultsAndWeightGridsShowTheirCurrentCellUnhighlightedWhenLeft)
{
    Wizard w;
    w.f.setClassesInCharge({1});
    for (int k = 0; k < 3; ++k)
        w.f.enroll(k, "青木", "一郎");
    THyoteiw *h = w.open();
    h->BBP12->click();
    h->CBK[0]->click();
    h->BBP22->click();
    h->BBP32->click();
    ASSERT_TRUE(h->Panel4->isVisible());
    h->activateWindow();
    // Highlight colors depend on the window being active, so the test waits for activation before
    // grabbing pixels.
    ASSERT_TRUE(QTest::qWaitForWindowActive(h));
    const QColor base = h->SG0->palette().color(QPalette::Base);
    const QColor highlight = h->SG0->palette().color(QPalette::Highlight);
    auto inside = [](Grid *g, int col, int row) {
        const QRect r = g->cellRect(col, row);
        // Samples a pixel three pixels in from the cell's bottom-right corner, inside the cell's
        // fill and clear of its text and grid lines.
        return g->grab(r).toImage().pixelColor(r.width() - 3, r.height() - 3);
    };
    ASSERT_TRUE(h->SG0->setCurrent(5, 2));
    h->SG0->setFocus();
    EXPECT_EQ(inside(h->SG0, 5, 2), highlight);
    h->BBP42->setFocus();
    // Moving focus to a button repaints the results grid's current cell in the base color rather
    // than the highlight.
    EXPECT_EQ(inside(h->SG0, 5, 2), base);
    h->BBP41->click();
    ASSERT_TRUE(h->Panel3->isVisible());
    ASSERT_TRUE(h->SGT->setCurrent(1, 1));
    // On returning to page three, the weight grid's current cell stays unhighlighted until the
    // grid itself takes focus.
    EXPECT_EQ(inside(h->SGT, 1, 1), base);
    h->SGT->setFocus();
    EXPECT_EQ(inside(h->SGT, 1, 1), highlight);
    h->BitBtn1->click();
}

TEST(HyoteiScreen, TheScopeBuiltAgainFromPageOneHasNoResultOfTheLastCalculation)
{
    Wizard w;
    w.f.setClassesInCharge({1});
    for (int k = 0; k < 3; ++k)
        w.f.enroll(k, "青木", "一郎");
    THyoteiw *h = w.open();
    h->BBP12->click();
    h->CBK[0]->click();
    h->BBP22->click();
    h->BBP32->click();
    ASSERT_TRUE(h->calcdone());
    // A finished calculation leaves a first grade in row 1. The back clicks below return to page
    // one without discarding anything yet.
    ASSERT_FALSE(h->SG0->cells(CalcCol::FirstGrade, 1).isEmpty());
    h->BBP41->click();
    h->BBP31->click();
    h->BBP21->click();
    ASSERT_TRUE(h->Panel1->isVisible());
    h->BBP12->click();
    // Pressing next on page one rebuilds the scope, which must clear the done flag and the grade
    // and total cells of all three students' rows.
    EXPECT_FALSE(h->calcdone());
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(h->SG0->cells(CalcCol::FirstGrade, row), QString()) << row;
        EXPECT_EQ(h->SG0->cells(CalcCol::FirstTotal, row), QString()) << row;
    }
    h->BitBtn1->click();
}
