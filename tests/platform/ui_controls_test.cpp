/*
 * Checks setUpScreen and makeGrid. setUpScreen names a window after its screen and titles it. With
 * Placement::Centred it runs the set-up callback at a show and then centres the window at the size
 * that callback gave it. Opening::First does this only at the first show; Opening::Each does it at
 * every show. Minimising and restoring is not an opening. Without a placement the window stays
 * where it was moved. makeGrid adds a named Grid child with the given counts, and its current cell
 * starts past the fixed headings.
 */
#include "core/screennames.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tvr;

namespace {

// How far the window's middle stands from the middle of the screen (a window
// frame of the platform's may add a few pixels).
int offCentre(const QWidget &w)
{
    // The x and y distances between the two centres are added; callers allow up to 4 pixels of
    // slack for a frame.
    return (w.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center()).manhattanLength();
}

// Each state change is followed by processEvents so the window system acts on it before the test
// looks at the window.
void minimiseAndRestore(QWidget &w)
{
    w.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    w.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
}

} // namespace

TEST(SetUpScreen, NameTitleAndASetUpThatSizesTheWindowBeforeItIsCentred)
{
    QWidget w(nullptr, ScreenWindowFlags);
    int runs = 0;
    bool visibleWhenRun = false;
    // The set-up records how often it runs and whether the window was visible then, and it resizes
    // the window to 300x200.
    setUpScreen(&w, screen::Topeningw, QStringLiteral("見本"), Placement::Centred, Opening::First, [&] {
        ++runs;
        visibleWhenRun = w.isVisible();
        w.setFixedSize(300, 200);
    });
    EXPECT_EQ(w.objectName(), screen::Topeningw.name());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("見本"));
    // Nothing runs when setUpScreen is called; the set-up waits for the first show.
    EXPECT_EQ(runs, 0);

    w.show();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(visibleWhenRun);
    // The window is centred at 300x200, so centring happens after the set-up has sized it.
    EXPECT_LE(offCentre(w), 4) << "centred at the size the set-up gave it";
}

TEST(SetUpScreen, OpeningSaysWhichShowsRunTheSetUpAndCentre)
{
    struct Case
    {
        Opening opening;
        int runsAfterSecondShow;
        bool centredAgain;
    };
    // With First, the second show neither runs the set-up again nor re-centres, so the window
    // stays at (10, 10). With Each, the set-up runs twice and the window is centred again.
    for (const Case c : {Case{Opening::First, 1, false}, Case{Opening::Each, 2, true}}) {
        QWidget w(nullptr, ScreenWindowFlags);
        int runs = 0;
        setUpScreen(&w, screen::Topeningw, QStringLiteral("見本"), Placement::Centred, c.opening, [&runs] { ++runs; });
        w.setFixedSize(240, 160);
        w.show();
        EXPECT_LE(offCentre(w), 4);

        // Moving the window to a corner lets the test see whether a later show centres it again.
        w.move(10, 10);
        const QPoint moved = w.pos();
        minimiseAndRestore(w); // no opening: nothing runs, nothing moves
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(w.pos(), moved);

        w.hide();
        w.show();
        EXPECT_EQ(runs, c.runsAfterSecondShow);
        EXPECT_EQ(offCentre(w) <= 4, c.centredAgain) << int(c.opening);
    }
}

TEST(SetUpScreen, AWindowAsPlacedStaysWhereItWasPut)
{
    QWidget w(nullptr, ScreenWindowFlags);
    // With only the required arguments, the window keeps the position it was given before the
    // show.
    setUpScreen(&w, screen::Topeningw, QStringLiteral("見本"));
    w.setFixedSize(240, 160);
    w.move(10, 10);
    const QPoint placed = w.pos();
    w.show();
    EXPECT_EQ(w.pos(), placed);
}

TEST(MakeGrid, NamesTheGridAndGivesItItsCellsAndHeadings)
{
    struct Case
    {
        int cols, rows, fixedCols, fixedRows;
    };
    // A new grid has one fixed row and column; a grid without headings drops them.
    for (const Case c : {Case{21, 2, 14, 1}, Case{4, 5, 0, 0}}) {
        QWidget parent;
        // The first case has 21 columns and 2 rows with 14 fixed columns and 1 fixed row; the
        // second has no fixed cells at all.
        Grid *grid = makeGrid(&parent, "SG1", c.cols, c.rows, c.fixedCols, c.fixedRows);
        EXPECT_EQ(parent.findChild<Grid *>(QStringLiteral("SG1")), grid);
        EXPECT_EQ(grid->colCount(), c.cols);
        EXPECT_EQ(grid->rowCount(), c.rows);
        EXPECT_EQ(grid->fixedCols(), c.fixedCols);
        EXPECT_EQ(grid->fixedRows(), c.fixedRows);
    }
}

TEST(MakeGrid, AGridWithHeadingsStartsOnTheFirstCellPastThem)
{
    QWidget parent;
    // The current cell starts at (14, 1): the first column after the 14 fixed ones and the first
    // row after the heading.
    Grid *grid = makeGrid(&parent, QStringLiteral("SG1"), 21, 2, 14, 1);
    EXPECT_EQ(grid->col(), 14);
    EXPECT_EQ(grid->row(), 1);
}
