#include "core/lib/records.h"
#include "e2e_fixture.h"
#include "full_grade.h"
#include "platform/codec.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"
#include "scores/input.h"
#include "scores/lib/entrysheet.h"

#include <QRadioButton>

using namespace tvr;
using namespace tvr::test;

namespace {

// The fixed columns of a grid as the screen shows them, and as they look when
// everything is painted afresh from the cells: the two differ when the fixed
// part missed a change.
void fixedColumnsShowTheCells(Grid *grid, const char *step)
{
    const QRect fixed(0, 0, grid->cellRect(grid->fixedCols() - 1, 0).right() + 1, grid->height());
    EXPECT_TRUE(showsItsData(
        grid, QStringLiteral("Tinputwindow_") + QString::fromUtf8(step).replace(QLatin1Char(' '), QLatin1Char('_')),
        fixed))
        << "the fixed columns show stale cells: " << step;
}

// Keys go where a user's keys go: to the widget that has the focus.
void typeKeys(const QString &keys)
{
    for (QChar ch : keys)
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
}

} // namespace

TEST(EndToEndScores, ATeacherEntersAFullGradeWithASlipOverOneHundredAndSwitchesClasses)
{
    setupApplication(*qApp);
    ProgramRun run;
    RealBoxes boxes(run.dialogs);
    run.boxes = &boxes;
    ASSERT_TRUE(run.startProgram());
    writeFullGrade(run.p, 1);
    run.editTeacher(0, [](TSenseiRec &r) {
        for (int c = 1; c <= 9; ++c)
            r.setClassFlag(1, c, true);
    });
    Tmain &main = run.main();
    run.tryLogin(0, QString::fromLatin1(Security::read(run.p.path()).adminPassword), 1);
    ASSERT_TRUE(main.isVisible());
    main.Timer1->stop();

    auto *entry = qobject_cast<Tinputwindow *>(
        run.openFrom(&main, main.BitBtn7, screen::Tinputwindow, QStringLiteral("Tinputwindow_fullgrade")));
    ASSERT_TRUE(entry);
    entry->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
    Grid *grid = entry->findChild<Grid *>(QStringLiteral("SG1"));
    entry->RBtest[0]->click();
    ASSERT_EQ(grid->rowCount(), 41);
    fixedColumnsShowTheCells(grid, "class 1");

    // 10 in Ａ, then 9 and 5 in Ｂ: the total follows each key; 95 takes it
    // over 100, the box says so, Ｂ is emptied and the total is Ａ's again.
    grid->setCurrent(EntryCol::FirstSub, 1);
    typeKeys(QStringLiteral("10"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    typeKeys(QStringLiteral("9"));
    EXPECT_EQ(grid->cells(EntryCol::Total, 1), QStringLiteral("19"));
    fixedColumnsShowTheCells(grid, "the running total");
    typeKeys(QStringLiteral("5"));
    ASSERT_TRUE(boxes.waitForPressed(1));
    EXPECT_EQ(run.dialogs.messages(), QStringList{QStringLiteral("合計点が100点を超えています")});
    EXPECT_EQ(grid->cells(EntryCol::FirstSub + 1, 1), QString());
    EXPECT_EQ(grid->cells(EntryCol::Total, 1), QStringLiteral("10"));
    fixedColumnsShowTheCells(grid, "after the box");
    // Typing goes on after the box (back in the window, as a click on it does).
    entry->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
    grid->setFocus();
    grid->setCurrent(EntryCol::FirstSub + 1, 1);
    typeKeys(QStringLiteral("45"));
    EXPECT_EQ(grid->cells(EntryCol::Total, 1), QStringLiteral("55"));

    // Each switch shows the new rows' names and totals beside the new scores.
    entry->RBC[1]->click();
    EXPECT_EQ(grid->cells(3, 1), sjis::decode(fullGradeStudents()[40].family + fullGradeStudents()[40].given));
    fixedColumnsShowTheCells(grid, "class 2");
    entry->RBsexk->click();
    fixedColumnsShowTheCells(grid, "mixed order");
    entry->RBtest[1]->click();
    fixedColumnsShowTheCells(grid, "test 2");
    entry->RBtest[0]->click();
    entry->RBsex->click();
    entry->RBC[0]->click();
    EXPECT_EQ(grid->cells(EntryCol::FirstSub, 1), QStringLiteral("10"));
    EXPECT_EQ(grid->cells(EntryCol::Total, 1), QStringLiteral("55"));
    fixedColumnsShowTheCells(grid, "class 1 again");

    // Down to the last student: the top row stays whole under the headings.
    grid->setCurrent(EntryCol::FirstSub, 40);
    QApplication::processEvents();
    EXPECT_EQ(grid->cellRect(EntryCol::FirstSub, grid->topRow()).top(),
              grid->cellRect(EntryCol::FirstSub, 0).bottom() + 2);
    run.picture(entry, QStringLiteral("Tinputwindow_row40"));

    run.leaveBy(entry, "SB3", &main);
    const TKyoukaRec first = readSubjectFile(subjectPath(run.p.path(), 1, 1)).at(0);
    EXPECT_EQ(first.score(1, 0, 1), 10);
    EXPECT_EQ(first.score(1, 0, 2), 45);
    EXPECT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(boxes.pressed(), 1);
}
