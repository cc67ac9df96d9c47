#include "platform/error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "tests/support/screen.h"

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tvr;

namespace {

// A score-entry-like grid: one heading row, three fixed columns, numbers in 3..5.
struct GridTest : ::testing::Test
{
    GridTest()
    {
        grid.setObjectName(QStringLiteral("SG1"));
        grid.setColCount(6);
        grid.setRowCount(31);
        grid.setFixedRows(1);
        grid.setFixedCols(3);
        grid.setDefaultRowHeight(16);
        for (int c = 0; c < 6; ++c)
            grid.setColWidth(c, 32);
        for (int r = 0; r < 31; ++r)
            for (int c = 0; c < 6; ++c)
                grid.setCells(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
        grid.resize(300, 200);
        grid.show();
        grid.setFocus();
        QApplication::processEvents();
    }

    QLineEdit *editor() const { return qobject_cast<QLineEdit *>(grid.cellEditor()); }
    // Keys go where the user's keys would: into the open editor, else the grid.
    void type(const QString &text)
    {
        for (QChar ch : text)
            QTest::keyClick(grid.cellEditor() ? grid.cellEditor() : static_cast<QWidget *>(&grid), ch.toLatin1());
    }

    Grid grid;
};

} // namespace

TEST_F(GridTest, CurrentCellStartsAtFirstMovableCellAndNeverOnFixedOnes)
{
    EXPECT_EQ(grid.col(), 3);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_FALSE(grid.setCurrent(2, 5)); // fixed column
    EXPECT_FALSE(grid.setCurrent(4, 0)); // fixed row
    EXPECT_TRUE(grid.setCurrent(4, 5));
    EXPECT_EQ(grid.col(), 4);
    EXPECT_EQ(grid.row(), 5);
    QTest::keyClick(&grid, Qt::Key_Left);
    QTest::keyClick(&grid, Qt::Key_Left); // would enter fixed column 2
    EXPECT_EQ(grid.col(), 3);
}

TEST_F(GridTest, WidthZeroHidesAColumnAndKeysSkipIt)
{
    grid.setColWidth(4, 0);
    EXPECT_TRUE(grid.isColumnHidden(4));
    EXPECT_EQ(grid.colWidth(4), 0);
    EXPECT_TRUE(grid.cellRect(4, 1).isEmpty());
    grid.setCurrent(3, 1);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.col(), 5);
    grid.setColWidth(4, 20);
    EXPECT_FALSE(grid.isColumnHidden(4));
    EXPECT_EQ(grid.cellRect(4, 1).width(), 20);
}

TEST_F(GridTest, FixedRowsAndColumnsAreNeverEditable)
{
    grid.setEditing(true);
    auto *model = grid.gridModel();
    EXPECT_FALSE(model->flags(model->index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(5, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(5, 4)) & Qt::ItemIsEditable);
    grid.setEditing(false);
    EXPECT_FALSE(model->flags(model->index(5, 4)) & Qt::ItemIsEditable);
}

TEST_F(GridTest, TypingEditsCellAndEveryKeystrokeIsAnnounced)
{
    grid.setEditing(true);
    grid.setInputMethodOff(4, true);
    grid.setCurrent(4, 2);
    QSignalSpy edited(&grid, &Grid::cellEdited);
    QSignalSpy done(&grid, &Grid::editDone);
    type(QStringLiteral("95"));
    ASSERT_NE(editor(), nullptr);
    EXPECT_FALSE(editor()->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(grid.cells(4, 2), QStringLiteral("95")); // the typed text replaced the old one
    EXPECT_EQ(edited.count(), 2);

    // A change made by a handler while the editor is open shows in the editor.
    grid.setCells(4, 2, QString());
    EXPECT_EQ(editor()->text(), QString());

    QTest::keyClick(editor(), Qt::Key_Return);
    QApplication::processEvents(); // the editor closes on a queued call
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.first().at(0).toInt(), 4);
    EXPECT_EQ(grid.cellEditor(), nullptr);
}

// Enter commits and closes the editor on a queued call; a screen whose key
// handling moves on at Enter has closed that editor already by then. The
// cell keeps what was typed, the edit ends once, and the stale editor is
// neither committed nor closed a second time.
TEST_F(GridTest, EnterThatMovesOnEndsTheEditOnce)
{
    grid.setEditing(true);
    grid.setKeyHook([&](QKeyEvent *e) {
        if (e->key() == Qt::Key_Return)
            grid.setCurrent(grid.col(), grid.row() + 1);
        return false;
    });
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtWarningMsg)
            warnings << text;
    });
    grid.setCurrent(4, 2);
    QSignalSpy done(&grid, &Grid::editDone);
    type(QStringLiteral("95"));
    QTest::keyClick(editor(), Qt::Key_Return);
    QApplication::processEvents();
    qInstallMessageHandler(previous);

    EXPECT_EQ(grid.cells(4, 2), QStringLiteral("95"));
    EXPECT_EQ(grid.row(), 3);
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(warnings, QStringList());
}

TEST_F(GridTest, EditPermissionRefusesAnEdit)
{
    grid.setEditing(true);
    grid.setCanEdit([](int col, int row) { return !(col == 5 && row == 3); });
    grid.setCurrent(5, 3);
    type(QStringLiteral("7"));
    EXPECT_EQ(grid.cellEditor(), nullptr);
    EXPECT_EQ(grid.cells(5, 3), QStringLiteral("5,3"));
    grid.setCurrent(5, 4);
    type(QStringLiteral("7"));
    EXPECT_EQ(grid.cells(5, 4), QStringLiteral("7"));
}

TEST_F(GridTest, KeyHookSwallowsKeysInGridAndEditor)
{
    grid.setEditing(true);
    QStringList refused;
    grid.setKeyHook([&](QKeyEvent *e) {
        if (e->key() == Qt::Key_Right) { // the screen moves by itself
            grid.setCurrent(grid.col() == 5 ? 3 : grid.col() + 1, grid.col() == 5 ? grid.row() + 1 : grid.row());
            return true;
        }
        const QString t = e->text();
        if (!t.isEmpty() && !t.at(0).isDigit() && t != QStringLiteral("-") && t.at(0).isPrint()) {
            refused << t;
            return true;
        }
        return false;
    });
    grid.setCurrent(5, 1);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.col(), 3);
    EXPECT_EQ(grid.row(), 2);

    type(QStringLiteral("a1x2"));
    EXPECT_EQ(grid.cells(3, 2), QStringLiteral("12"));
    EXPECT_EQ(refused, (QStringList{QStringLiteral("a"), QStringLiteral("x")}));
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(editor(), Qt::Key_Right); // seen once, while editing
    EXPECT_EQ(grid.col(), 4);

    // A key the editor does not use reaches the grid, still seen once.
    int downs = 0;
    grid.setKeyHook([&](QKeyEvent *e) {
        downs += e->key() == Qt::Key_Down;
        return false;
    });
    type(QStringLiteral("3"));
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(editor(), Qt::Key_Down);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(grid.row(), 3);
}

TEST_F(GridTest, SelectHookCanRefuseAMoveAndItsErrorIsShown)
{
    ScriptedDialogs dialogs;
    grid.setDialogs(&dialogs);
    grid.setSelectHook([](int col, int row) {
        if (row == 9)
            throw Error(QStringLiteral("読めません"));
        return col != 5;
    });
    EXPECT_FALSE(grid.setCurrent(5, 2));
    EXPECT_EQ(grid.col(), 3);
    EXPECT_FALSE(grid.setCurrent(3, 9));
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("読めません")});
    EXPECT_TRUE(grid.setCurrent(4, 2));
}

TEST_F(GridTest, DrawsCentredTextBelowTheTopAndHooksDrawOverDefault)
{
    QFont font = grid.font();
    font.setPixelSize(10);
    grid.setFont(font);
    grid.setCentered(true);
    grid.setTextTop(3);
    grid.setCells(4, 1, QStringLiteral("W"));
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        grid.drawCellDefault(p, QRect(0, 0, 40, 20), 4, 2, {}); // paint the cell's background
        p.end();
    }
    image.fill(Qt::white);
    {
        QPainter p(&image);
        grid.setCells(4, 2, QStringLiteral("W"));
        grid.drawCellDefault(p, QRect(0, 0, 40, 20), 4, 2, {});
    }
    // The ink lies around the middle and starts no higher than 3 pixels down.
    int left = 40, right = -1, top = 20;
    const QRgb base = grid.palette().color(QPalette::Base).rgb();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            if (image.pixel(x, y) != base) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
    ASSERT_GE(right, 0);
    EXPECT_NEAR((left + right) / 2.0, 19.5, 2.0);
    EXPECT_GE(top, 3);

    // A draw hook decides alone; the grid paints every cell through it, headings too.
    QSet<QPair<int, int>> drawn;
    grid.setDrawHook([&](QPainter &, const QRect &, int col, int row, Grid::CellState state) {
        if (state.fixed != (col < 3 || row < 1))
            ADD_FAILURE() << "wrong fixed state at " << col << "," << row;
        drawn.insert({col, row});
    });
    grid.grab();
    EXPECT_TRUE(drawn.contains({0, 0})); // corner
    EXPECT_TRUE(drawn.contains({4, 0})); // heading row
    EXPECT_TRUE(drawn.contains({1, 3})); // fixed column
    EXPECT_TRUE(drawn.contains({4, 3})); // body
}

TEST_F(GridTest, FixedCellsStayInPlaceWhileScrollingAndAnswerTheMouse)
{
    grid.setTopRow(10);
    EXPECT_EQ(grid.topRow(), 10);
    const QRect heading = grid.cellRect(4, 0);
    const QRect fixedCol = grid.cellRect(1, 12);
    EXPECT_EQ(grid.cellAt(heading.center()), QPoint(4, 0));
    EXPECT_EQ(grid.cellAt(fixedCol.center()), QPoint(1, 12));
    EXPECT_EQ(grid.cellAt(grid.cellRect(1, 0).center()), QPoint(1, 0));
    EXPECT_LT(heading.bottom(), grid.cellRect(4, 10).top());

    QSignalSpy released(&grid, &Grid::cellMouseReleased);
    QSignalSpy doubled(&grid, &Grid::cellDoubleClicked);
    // Clicks go to the widget under the point (header, corner or viewport).
    auto target = [&](QPoint p) {
        QWidget *w = grid.childAt(p);
        return std::make_pair(w, w->mapFrom(&grid, p));
    };
    auto [w1, p1] = target(fixedCol.center());
    QTest::mouseClick(w1, Qt::LeftButton, {}, p1);
    QTest::mouseDClick(w1, Qt::LeftButton, {}, p1);
    ASSERT_GE(released.count(), 1);
    EXPECT_EQ(released.first(), (QList<QVariant>{1, 12}));
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.first(), (QList<QVariant>{1, 12}));
    EXPECT_EQ(grid.row(), 1); // a fixed cell is never current

    auto [w2, p2] = target(grid.cellRect(5, 11).center());
    QTest::mouseClick(w2, Qt::LeftButton, {}, p2);
    EXPECT_EQ(released.last(), (QList<QVariant>{5, 11}));
    EXPECT_EQ(grid.col(), 5);
    EXPECT_EQ(grid.row(), 11);
}

TEST_F(GridTest, AtTheEndOfTheScrollTheTopRowIsWhole)
{
    // However far the grid scrolls, the top row starts right under the headings
    // (the last rows may leave space at the bottom), and the left column right
    // beside the fixed columns.
    grid.resize(300, 205);
    for (int c = 3; c < 6; ++c)
        grid.setColWidth(c, 90);
    QApplication::processEvents();
    for (int top : {1, 10, 40}) {
        grid.setTopRow(top);
        grid.setLeftCol(5);
        QApplication::processEvents();
        SCOPED_TRACE(top);
        const QRect first = grid.cellRect(grid.leftCol(), grid.topRow());
        EXPECT_EQ(first.top(), grid.cellRect(grid.leftCol(), 0).bottom() + 2); // one grid line between
        EXPECT_EQ(first.left(), grid.cellRect(2, grid.topRow()).right() + 2);
        EXPECT_EQ(grid.cellAt(first.topLeft()), QPoint(grid.leftCol(), grid.topRow()));
    }
    EXPECT_EQ(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->maximum());
}

TEST_F(GridTest, BoxesRaisedFromTheEditorWaitUntilItHasReturned)
{
    // A box's event loop inside the editor's own handler can destroy the editor
    // under it (the over-100 message of score entry did). The boxes of the
    // edit signal, of the key hook and of a hook's error come after the
    // handler, and its outcome stands.
    QtDialogs dialogs;
    grid.setDialogs(&dialogs);
    grid.setEditing(true);
    grid.setCurrent(4, 2);
    bool inHandler = false;
    QStringList shownInHandler, shown;
    QTimer okPresser;
    QObject::connect(&okPresser, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            (inHandler ? shownInHandler : shown) << box->text();
            box->accept();
        }
    });
    okPresser.start(5);
    QObject::connect(&grid, &Grid::cellEdited, [&](int col, int row) {
        inHandler = true;
        if (grid.cells(col, row) == QStringLiteral("95")) {
            dialogs.message(QStringLiteral("over"));
            grid.setCells(col, row, QString());
        }
        inHandler = false;
    });
    grid.setKeyHook([&](QKeyEvent *key) {
        if (key->text() == QStringLiteral("x")) {
            inHandler = true;
            dialogs.message(QStringLiteral("refused"));
            inHandler = false;
            return true;
        }
        if (key->text() == QStringLiteral("e"))
            throw Error(QStringLiteral("failed"));
        return false;
    });

    type(QStringLiteral("9x5e"));
    for (int i = 0; i < 100 && shown.size() < 3; ++i)
        QTest::qWait(10);
    EXPECT_EQ(shownInHandler, QStringList());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("refused"), QStringLiteral("over"), QStringLiteral("failed")}));
    EXPECT_EQ(grid.cells(4, 2), QString());
    type(QStringLiteral("7")); // typing goes on in the same cell

    EXPECT_EQ(grid.cells(4, 2), QStringLiteral("7"));
}

TEST_F(GridTest, FixedCellsShowEveryChangeOfTheirCells)
{
    // Fixed columns and rows are drawn apart from the scrolling cells; a change
    // of their texts (a new class in the same rows, a double-click that
    // toggles a fixed cell) must reach the screen without a resize or scroll.
    const QImage before = test::onScreen(&grid);
    for (int r = 0; r < 31; ++r)
        grid.setCells(1, r, QStringLiteral("n%1").arg(r));
    grid.setCells(4, 0, QStringLiteral("H"));
    const QImage shown = test::onScreen(&grid);
    EXPECT_NE(shown, before);
    EXPECT_EQ(shown, test::repaintedOnScreen(&grid));

    grid.setRowCount(20);
    grid.setCells(0, 5, QStringLiteral("x"));
    EXPECT_EQ(test::onScreen(&grid), test::repaintedOnScreen(&grid));
}

TEST_F(GridTest, RowRulesLieOnTheGridLineAcrossTheColumnsAndFollowTheScroll)
{
    grid.setRowRules([](int row) { return row % 5 == 0 ? 2 : 0; });
    QImage shown = test::onScreen(&grid);
    const auto black = [&](int x, int y) { return shown.pixelColor(x, y) == QColor(Qt::black); };
    for (int col : {1, 4}) {
        for (int row : {0, 5}) {
            const QRect cell = grid.cellRect(col, row);
            const int x = cell.center().x();
            EXPECT_FALSE(black(x, cell.bottom())) << col << "," << row;
            EXPECT_TRUE(black(x, cell.bottom() + 1) && black(x, cell.bottom() + 2)) << col << "," << row;
        }
        const QRect fourth = grid.cellRect(col, 4);
        EXPECT_FALSE(black(fourth.center().x(), fourth.bottom() + 1)) << col;
    }
    // Nothing right of the last column.
    const QRect last = grid.cellRect(5, 5);
    ASSERT_LT(last.right() + 4, grid.viewport()->geometry().right());
    EXPECT_TRUE(black(last.right() + 1, last.bottom() + 1));
    EXPECT_FALSE(black(last.right() + 4, last.bottom() + 1));

    // Scrolled by rows either way, no part of a rule stays behind.
    for (int top : {3, 7, 1}) {
        grid.setTopRow(top);
        EXPECT_TRUE(test::showsItsData(&grid, QStringLiteral("row_rules_%1").arg(top))) << top;
    }
    shown = test::onScreen(&grid);
    const QRect fifth = grid.cellRect(4, 5);
    EXPECT_TRUE(black(fifth.center().x(), fifth.bottom() + 1));
}

TEST(GridModel, RowsSortWholeAndStably)
{
    GridModel model(3, 5);
    const QStringList rows[] = {{QStringLiteral("h")},
                                {QStringLiteral("b"), QStringLiteral("1")},
                                {QStringLiteral("a"), QStringLiteral("2")},
                                {QStringLiteral("b"), QStringLiteral("3")},
                                {QStringLiteral("a"), QStringLiteral("4")}};
    for (int r = 0; r < 5; ++r)
        model.setRowTexts(r, rows[r]);
    model.sortRows(1, 4, [](const QStringList &x, const QStringList &y) { return x[0] < y[0]; });
    QStringList order;
    for (int r = 0; r < 5; ++r)
        order << model.cell(1, r);
    EXPECT_EQ(order, (QStringList{QString(), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("1"),
                                  QStringLiteral("3")}));
    EXPECT_THROW(model.setCell(3, 0, QStringLiteral("x")), std::out_of_range);
    EXPECT_EQ(model.cell(3, 0), QString());
}

TEST_F(GridTest, CellsLeftPlainWithoutTheFocusLoseTheHighlightAndTheCurrentOneHasAFocusRectangle)
{
    grid.setRangeSelect(true);
    grid.setPlainWhenUnfocused([](int col, int) { return col >= 4; });
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    ASSERT_TRUE(grid.setCurrent(3, 2));
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier); // (3, 2)..(5, 2) selected, (5, 2) current
    ASSERT_EQ(grid.col(), 5);
    const QColor base = grid.palette().color(QPalette::Base);
    const QColor highlight = grid.palette().color(QPalette::Highlight);
    // A pixel of a cell inside its border, and whether any pixel of its border differs from `base`.
    auto inside = [this](int col, int row) {
        const QRect r = grid.cellRect(col, row);
        return grid.grab(r).toImage().pixelColor(r.width() - 3, r.height() - 3);
    };
    auto framed = [this, base](int col, int row) {
        const QImage image = grid.grab(grid.cellRect(col, row)).toImage();
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, image.height() - 1) != base || image.pixelColor(x, 0) != base)
                return true;
        return false;
    };
    for (int col = 3; col <= 5; ++col)
        EXPECT_EQ(inside(col, 2), highlight) << col;

    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    ASSERT_FALSE(grid.hasFocus());
    EXPECT_EQ(inside(3, 2), highlight) << "a column the rule leaves out keeps its highlight";
    EXPECT_EQ(inside(4, 2), base);
    EXPECT_FALSE(framed(4, 2));
    EXPECT_EQ(inside(5, 2), base);
    EXPECT_TRUE(framed(5, 2));
    EXPECT_EQ(inside(4, 3), base);
}
