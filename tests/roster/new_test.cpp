/*
 * Exercises Tnewrec, a roster-editing screen, through its SG1 grid. The tests cover which grade
 * and view it shows, its double-click and arrow-key rules, and what a save writes. Each test
 * writes rosters with makeRoster and an ini giving class counts and Woman, then opens the screen.
 * It then edits cells and clicks BitBtn2. A successful save writes only the administered grade's
 * roster and closes the screen back to the menu. A failed check or an unreadable roster leaves the
 * files byte for byte as they were.
 */
#include "core/screennames.h"
#include "roster/new.h"

#include "platform/ui/grid.h"
#include "roster/lib/management.h"
#include "tests/roster/screens_fixture.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::control;
using tvr::test::sj;
namespace m = tvr::manage;

namespace {

class NewrecTest : public ::testing::Test
{
protected:
    // The default ini gives grade 2 two classes and Woman 41. Admin index 1 is grade 2.
    Tnewrec *open(std::array<bool, 3> admin, const char *ini = "[Basic]\r\nClassSecond=2\r\nWoman=41\r\n")
    {
        s.writeSession("teacher", admin);
        s.writeIni(ini);
        w = s.open<Tnewrec>(screen::Tnewrec, entry::start);
        return w;
    }
    Grid *grid() { return control<Grid>(w, QStringLiteral("SG1")); }
    void save() { control<QPushButton>(w, QStringLiteral("BitBtn2"))->click(); }
    // MouseUp selects the clicked cell first; DblClick then acts on that selection.
    void doubleClick(int col, int row)
    {
        w->SG1MouseUp(col, row);
        w->SG1DblClick();
    }
    // Calls the screen's key handler directly instead of going through the grid's own key hook,
    // which QTest::keyClick uses.
    void key(int k)
    {
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
        w->SG1KeyDown(&event);
    }

    test::RosterScreens s;
    Tnewrec *w = nullptr;
};

} // namespace

TEST_F(NewrecTest, AGradeAdministratorSeesHisGradeAndSavesOnlyThere)
{
    test::makeRoster(s.dir, 1);
    const QString roster2 = test::makeRoster(s.dir, 2, [](int slot, TMeiboRec &rec) {
        if (slot == 75)
            test::enrol(rec, "山田", "花子", "やまだ", "はなこ", 7);
        rec.setRealGivenName(sj("本名"));
    });
    const QByteArray before1 = s.dir.read(QStringLiteral("data/first/tvr1.dat"));
    open({false, true, false});
    // Two classes of 50 rows plus the heading, with row r holding slot r - 1. Row 76 is slot 75
    // and shows 41, because Woman 41 starts the girls at place 25. Row 100, place 49 of class 2,
    // shows 65.
    ASSERT_EQ(grid()->rowCount(), 1 + 100);
    EXPECT_EQ(grid()->cells(0, 0), QStringLiteral("年"));
    EXPECT_EQ(grid()->cells(2, 76), QStringLiteral("41"));
    EXPECT_EQ(grid()->cells(4, 76), QStringLiteral("山田"));
    EXPECT_EQ(grid()->cells(2, 100), QStringLiteral("65"));
    EXPECT_EQ(grid()->fixedCols(), 3);
    EXPECT_EQ(grid()->col(), 3);
    EXPECT_EQ(grid()->row(), 1);
    // The first view hides column 30 and shows column 12.
    EXPECT_EQ(grid()->colWidth(30), 0);
    EXPECT_GT(grid()->colWidth(12), 0);

    // Double-click rules on the grid.
    doubleClick(m::evalColumn(1, 1), 1); // a "無" row: no change
    EXPECT_EQ(grid()->cells(m::evalColumn(1, 1), 1), QStringLiteral("○"));
    doubleClick(m::Enrolled, 1);
    EXPECT_EQ(grid()->cells(m::Enrolled, 1), QStringLiteral("在"));
    doubleClick(m::evalColumn(1, 1), 1);
    EXPECT_EQ(grid()->cells(m::evalColumn(1, 1), 1), QStringLiteral("×"));
    doubleClick(0, 0); // the headings never change
    EXPECT_EQ(grid()->cells(0, 0), QStringLiteral("年"));
    grid()->setCells(m::Family, 100, QStringLiteral("最後"));

    save();
    test::RosterScreens::settle();
    EXPECT_EQ(s.windows.find(screen::Tnewrec), nullptr);
    EXPECT_EQ(s.wakeups, 1);
    // Only grade 2 was open for editing, so grade 1's roster is untouched. The real given name set
    // by makeRoster survives the save.
    EXPECT_EQ(s.dir.read(QStringLiteral("data/first/tvr1.dat")), before1);
    const RosterImage after = RosterImage::load(roster2);
    EXPECT_TRUE(after.record(0).enrolled());
    EXPECT_FALSE(after.record(0).evalCol(1, 1));
    EXPECT_EQ(after.record(99).familyName(), sj("最後")); // shown 65 → slot 99
    EXPECT_EQ(after.record(99).realGivenName(), sj("本名"));
    EXPECT_EQ(after.record(75).mixedNo(), 7);
}

TEST_F(NewrecTest, ViewsAndArrowKeysWrapWithinTheView)
{
    test::makeRoster(s.dir, 1);
    // One class gives 50 rows plus the heading.
    open({true, false, false}, "[Basic]\r\nClassFirst=1\r\n");
    ASSERT_EQ(grid()->rowCount(), 51);
    EXPECT_FALSE(grid()->editing() && grid()->gridModel()->canEdit(m::Sex, 1));
    EXPECT_TRUE(grid()->gridModel()->canEdit(m::Mixed, 1));
    // In this view column 27 is the last column the arrows move through. Right from it wraps to
    // column 3 of the next row, and Left from there wraps back.
    grid()->setCurrent(27, 1);
    QTest::keyClick(grid(), Qt::Key_Right); // through the grid's key hook
    EXPECT_EQ(grid()->col(), 3);
    EXPECT_EQ(grid()->row(), 2);
    key(Qt::Key_Left);
    EXPECT_EQ(grid()->col(), 27);
    EXPECT_EQ(grid()->row(), 1);
    // The keypad modifier does not change what the arrow does.
    QTest::keyClick(grid(), Qt::Key_Right, Qt::KeypadModifier); // the number pad's arrow
    EXPECT_EQ(grid()->col(), 3);
    EXPECT_EQ(grid()->row(), 2);
    grid()->setCurrent(27, 1);

    auto *rb2 = control<QRadioButton>(w, QStringLiteral("RB2"));
    // RB2's view fixes 10 columns and hides the reading and column 12.
    rb2->click();
    EXPECT_EQ(grid()->fixedCols(), 10);
    EXPECT_EQ(grid()->colWidth(m::FamilyKana), 0);
    EXPECT_EQ(grid()->colWidth(12), 0);
    // At least 30 pixels, and every elective heading ("国S10" .. "技S12") fits.
    const QFontMetrics metrics(grid()->font());
    for (int c = m::FirstElective; c < m::ColumnCount; ++c) {
        EXPECT_GE(grid()->colWidth(c), 30);
        EXPECT_GE(grid()->colWidth(c), metrics.horizontalAdvance(grid()->cells(c, 0)) + 2) << c;
    }
    // Column 27 is not in this view, so the current cell moved to column 28 on the same row.
    EXPECT_EQ(grid()->col(), 28);
    EXPECT_EQ(grid()->row(), 1);
    // Wrapping never leaves the data rows. Left at the start of row 1 and Right at the end of row
    // 50 both stay put.
    key(Qt::Key_Left); // row 1: no row before it
    EXPECT_EQ(grid()->col(), 28);
    grid()->setCurrent(135, 50);
    key(Qt::Key_Right); // last row: stays
    EXPECT_EQ(grid()->col(), 135);
    EXPECT_EQ(grid()->row(), 50);
}

TEST_F(NewrecTest, ABadMixedNumberIsNamedAndNothingIsWritten)
{
    test::makeRoster(s.dir, 3);
    const QByteArray before = s.dir.read(QStringLiteral("data/third/tvr3.dat"));
    open({false, false, true}, "[Basic]\r\nClassThird=1\r\n");
    control<QRadioButton>(w, QStringLiteral("RB2"))->click();
    grid()->setCells(m::Family, 3, QStringLiteral("変更"));
    // Row 30 is place 29, shown as number 35, and 51 lies outside 0..50. Answering No to leaving
    // keeps the screen open and unsaved, goes back to the RB1 view and selects the bad cell. The
    // family-name edit made before is not written either.
    grid()->setCells(m::Mixed, 30, QStringLiteral("51"));
    s.dialogs.answerNo();
    save();
    EXPECT_EQ(
        s.dialogs.messages().last(),
        QStringLiteral("3年1組35番の混合番号「51」が正しくありません\r混合番号は0～50の半角数字で入力してください"));
    EXPECT_EQ(s.dialogs.questions().last(), QStringLiteral("保存せずにメインメニューに戻りますか？"));
    EXPECT_EQ(s.dir.read(QStringLiteral("data/third/tvr3.dat")), before);
    EXPECT_NE(s.windows.find(screen::Tnewrec), nullptr);
    EXPECT_TRUE(control<QRadioButton>(w, QStringLiteral("RB1"))->isChecked());
    EXPECT_EQ(grid()->col(), m::Mixed);
    EXPECT_EQ(grid()->row(), 30);

    // Leaving without saving when asked.
    s.dialogs.answerYes();
    save();
    test::RosterScreens::settle();
    EXPECT_EQ(s.windows.find(screen::Tnewrec), nullptr);
    EXPECT_EQ(s.dir.read(QStringLiteral("data/third/tvr3.dat")), before);
}

TEST_F(NewrecTest, ARosterThatCannotBeReadIsReportedAndNeverWritten)
{
    // 100 bytes cannot be read as a roster. One error names the file, the grid keeps only its
    // heading, and saving closes the screen without writing.
    s.dir.write(QStringLiteral("data/first/tvr1.dat"), QByteArray(100, 'x'));
    open({true, false, false});
    ASSERT_EQ(s.dialogs.errors().size(), 1);
    EXPECT_TRUE(s.dialogs.errors().first().contains(QStringLiteral("tvr1.dat")));
    EXPECT_EQ(grid()->rowCount(), 1);
    save();
    test::RosterScreens::settle();
    EXPECT_EQ(s.windows.find(screen::Tnewrec), nullptr);
    EXPECT_EQ(s.dir.read(QStringLiteral("data/first/tvr1.dat")), QByteArray(100, 'x'));
}
