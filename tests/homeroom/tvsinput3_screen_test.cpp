/*
 * Tests of the career input screen. Each test builds a program folder holding the career files and
 * class 3, opens the screen from the menu for one class, and works it by calling its grid,
 * checkbox and button handlers directly. It then checks the grids, the dialogs asked and the bytes
 * on disk. Dialog answers are queued before the action that asks for them. After leaving the
 * screen, settle() must run before the menu and the window list are checked.
 */
#include "core/lib/settings.h"
#include "homeroom/screens.h"
#include "homeroom/tvsinput3.h"
#include "platform/inifile.h"
#include "platform/linefile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "tests/homeroom/career_fixture.h"
#include "tests/support/screenhost.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::test;

namespace {

// The career screen registered over a program folder with the career files and
// class 3 of grade 3, opened the way the homeroom menu opens it.
struct CareerScreen : ::testing::Test, ScreenHost
{
    // The base ScreenHost is built before this member, so dir already exists when CareerFolder
    // takes it.
    CareerFolder files{dir};

    CareerScreen() : ScreenHost(screen::Ttmenuw)
    {
        files.writeAll(exampleSchools());
        files.clearFields(3);
        makeClassThree(dir);
        // Registration makes screen::Ttvsinput3w known to windows, which create() and openNamed()
        // in open() need.
        registerHomeroomScreens(windows, context);
    }

    Ttvsinput3w *open(int cls = 3)
    {
        // The class number is set on the created window before it is opened, so the Start entry
        // loads that class. The default of 3 is the class that makeClassThree writes; a class such
        // as 5 has no students.
        windows.create(screen::Ttvsinput3w)->setProperty("homeroomClass", cls);
        // The cast yields null if the opened window is not a Ttvsinput3w, so tests guard with
        // ASSERT_TRUE(w).
        return dynamic_cast<Ttvsinput3w *>(windows.openNamed(screen::Ttvsinput3w, &menu, entry::Start));
    }
    static void settle()
    {
        QApplication::processEvents();
        // processEvents does not run deferred deletions; this pass destroys windows closed with
        // deleteLater, so windows.find returns null afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Types a cell's whole text the way the editor reports it.
    static void typeInto(Ttvsinput3w *w, int col, int row, const QString &text)
    {
        w->StringGrid1->setCells(col, row, text);
        // Setting the cell alone fires no handler, so the edit handler is called as the grid
        // editor would call it.
        w->StringGrid1SetEditText(col, row);
    }
    bool sinroKey(int n) const
    {
        // Reads key DataN of section Sinro and gives false when it is absent. N is one past the
        // checkbox index: CheckBox[0] is Data1 and CheckBox[23] is Data24.
        return Settings::in(dir.path()).ini().readBool(QStringLiteral("Sinro"), QStringLiteral("Data%1").arg(n), false);
    }
};

} // namespace

TEST_F(CareerScreen, StartShowsTheClassListsAndStoredGroups)
{
    // Written before the screen opens, so CheckBox[0] starts checked.
    IniFile(settingsPath(dir.path())).writeBool(QStringLiteral("Sinro"), QStringLiteral("Data1"), true);
    // The values stored in record 100 are what the expectations below find in row 1 of the grid.
    files.setSinro(100, [](Record &r) {
        r.setByte(2, 12);
        r.setInt32(4, 1231);
    });
    Ttvsinput3w *w = open();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(QLatin1Char('\n')).toStdString();
    Grid *g = w->StringGrid1;
    // One heading row plus one row per student of the class.
    EXPECT_EQ(g->rowCount(), 7);
    EXPECT_EQ(g->cells(5, 1), QStringLiteral("併"));
    EXPECT_EQ(g->cells(7, 1), QStringLiteral("青葉 普通"));
    EXPECT_EQ(g->cells(1, 5), QStringLiteral("31"));
    EXPECT_TRUE(w->CheckBox[0]->isChecked());
    EXPECT_GT(g->colWidth(7), 0);
    EXPECT_EQ(g->colWidth(12), 0);
    EXPECT_EQ(w->StringGrid2->rowCount(), 3);
    EXPECT_EQ(w->StringGrid3->rowCount(), 3);
    EXPECT_EQ(w->StringGrid2->cells(2, 0), QStringLiteral("男女"));
}

TEST_F(CareerScreen, AClassWithoutStudentsShowsOneEmptyRowAndSavesNothing)
{
    const QByteArray tvs = dir.read(QStringLiteral("data/sinro/tvs.dat"));
    Ttvsinput3w *w = open(5);
    ASSERT_TRUE(w);
    // A class without students still gets one empty row under the heading.
    EXPECT_EQ(w->StringGrid1->rowCount(), 2);
    dialogs.answerYes();
    w->BitBtn1Click();
    settle();
    EXPECT_TRUE(menu.isVisible());
    // tvs.dat is byte-for-byte what it was before opening, although Yes was answered.
    EXPECT_EQ(dir.read(QStringLiteral("data/sinro/tvs.dat")), tvs);
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(CareerScreen, EditsPicksAndSortsAreSavedOnLeavingWithYes)
{
    Ttvsinput3w *w = open();
    ASSERT_TRUE(w);
    // checkAndFire both sets the box and runs its handler, as a click would.
    checkAndFire(w->CheckBox[0], true);
    Grid *g = w->StringGrid1;
    typeInto(w, 4, 2, QStringLiteral("12"));
    EXPECT_EQ(g->cells(5, 2), QStringLiteral("併"));
    // Click the school cell of row 2, then double-click the second private row.
    w->StringGrid1MouseUp(7, 2);
    // Selects the second private row; the double-click then copies its code and name into the cell
    // clicked in StringGrid1.
    w->StringGrid2MouseUp(1, 1);
    w->StringGrid2DblClick();
    EXPECT_EQ(g->cells(6, 2), QStringLiteral("1233"));
    EXPECT_EQ(g->cells(7, 2), QStringLiteral("青葉 商業"));
    w->StringGrid1DblClick(33, 1);
    EXPECT_EQ(g->cells(33, 1), QStringLiteral("○"));
    typeInto(w, 80, 5, QStringLiteral("上村"));
    // Sorting by the school heading puts the one chosen school first (an empty code leaves the class first).
    w->StringGrid1DblClick(7, 0);
    // After the sort, the student numbered 2 is in row 1 and the one numbered 1 is in row 2.
    EXPECT_EQ(g->cells(1, 1), QStringLiteral("2"));
    EXPECT_EQ(g->cells(1, 2), QStringLiteral("1"));

    dialogs.answerYes();
    w->BitBtn1Click();
    settle();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(windows.find(screen::Ttvsinput3w), nullptr);
    EXPECT_EQ(dialogs.questions(), QStringList{QStringLiteral("データを保存しますか？")});
    // The edits follow the students across the sort into their own records.
    EXPECT_EQ(files.sinro(101).byte(2), 12);
    EXPECT_EQ(files.sinro(101).int32(4), 1233);
    EXPECT_EQ(files.sinro(100).string(77, 20), sj("○"));
    EXPECT_EQ(readRoster(dir.file(QStringLiteral("data/third/tvr3.dat")))[125].realFamilyName(), sj("上村"));
    // The checkbox states are stored on leaving as well: Data1 is on and Data2 is off.
    EXPECT_TRUE(sinroKey(1));
    EXPECT_FALSE(sinroKey(2));
}

TEST_F(CareerScreen, NoKeepsTheFilesButStoresTheGroups)
{
    const QByteArray tvs = dir.read(QStringLiteral("data/sinro/tvs.dat"));
    Ttvsinput3w *w = open();
    ASSERT_TRUE(w);
    checkAndFire(w->CheckBox[23], true);
    typeInto(w, 80, 1, QStringLiteral("本田"));
    typeInto(w, 6, 1, QStringLiteral("1231"));
    dialogs.answerNo();
    w->close(); // the close box
    settle();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(dir.read(QStringLiteral("data/sinro/tvs.dat")), tvs);
    // Even after No, the checked group is stored.
    EXPECT_TRUE(sinroKey(24));
}

TEST_F(CareerScreen, ARefusedSaveSaysWhyAndMayStay)
{
    const QByteArray tvs = dir.read(QStringLiteral("data/sinro/tvs.dat"));
    Ttvsinput3w *w = open();
    ASSERT_TRUE(w);
    typeInto(w, 6, 1, QStringLiteral("1231"));
    typeInto(w, 4, 2, QStringLiteral("300"));
    // Two answers are queued: Yes to the save question, then No to the question after the error,
    // so the screen stays open.
    dialogs.answerYes().answerNo();
    w->BitBtn1Click();
    settle();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(dialogs.errors()[0],
              QStringLiteral("3組2番 井上二郎の「第一回希望調査 私立第１希望 ｺｰﾄﾞ」の値「300」が正しくありません"));
    EXPECT_EQ(dir.read(QStringLiteral("data/sinro/tvs.dat")), tvs);
    // Once the bad cell is corrected, the same leave-with-Yes path saves.
    typeInto(w, 4, 2, QStringLiteral("3"));
    dialogs.answerYes();
    w->BitBtn1Click();
    settle();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(files.sinro(100).int32(4), 1231);
}

TEST_F(CareerScreen, AMissingFileStopsStartAndNothingIsWrittenOnLeaving)
{
    QFile::remove(dir.file(QStringLiteral("data/sinro/tvsj.dat")));
    // runGuarded lets the start error go to the dialogs instead of out of the test, and the window
    // still opens.
    runGuarded(dialogs, [this] { open(); });
    auto *w = windows.find<Ttvsinput3w>(screen::Ttvsinput3w);
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(dialogs.errors().size(), 1);
    w->BitBtn1Click();
    settle();
    EXPECT_TRUE(menu.isVisible());
    // When the start failed, leaving asks no save question.
    EXPECT_TRUE(dialogs.questions().isEmpty());
}

TEST_F(CareerScreen, ExportWritesTheGridAsShown)
{
    // The export folder has to exist before the export.
    QDir().mkpath(dir.file(QStringLiteral("data/exp")));
    Ttvsinput3w *w = open();
    ASSERT_TRUE(w);
    typeInto(w, 4, 1, QStringLiteral("1"));
    dialogs.answerYes();
    w->BitBtn3Click();
    EXPECT_EQ(dialogs.questions().last(),
              QDir::toNativeSeparators(dir.path() + QStringLiteral("data/exp/"))
                  + QStringLiteral(" フォルダに\rファイル名 Sinro3組.csv で保存します\r実行してよろしいですか"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("処理を終了しました")});
    const QList<QByteArray> lines = linefile::load(dir.file(QStringLiteral("data/exp/Sinro3組.csv")));
    // One CSV line per grid row, heading included, which matches the 7 grid rows.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[1].startsWith(sj("3,1,1,青木一郎,1,専,")));
    EXPECT_TRUE(w->isEnabled());
    dialogs.answerNo();
    w->BitBtn1Click();
}

TEST_F(CareerScreen, PrintChecksTheWidthThenPrintsTheShownColumns)
{
    Ttvsinput3w *w = open();
    ASSERT_TRUE(w);
    for (int g : {1, 2, 5, 6})
        checkAndFire(w->CheckBox[size_t(g - 1)], true);
    w->BitBtn2Click();
    // The width check depends on the screen DPI, so its message is asserted only at 96.
    if (w->logicalDpiX() == 96) {
        EXPECT_EQ(dialogs.messages().last(),
                  QStringLiteral("選択している項目が多すぎます\r項目を減らしてから再度印刷を実行して下さい"));
    }
    EXPECT_EQ(device.jobs(), 0);
    for (int g : {2, 5, 6})
        checkAndFire(w->CheckBox[size_t(g - 1)], false);
    w->SpinEdit1->setValue(2);
    dialogs.answerYes();
    w->BitBtn2Click();
    EXPECT_EQ(dialogs.questions().last(), QStringLiteral("印刷を実行してよろしいですか？"));
    EXPECT_EQ(device.jobs(), 1);
    EXPECT_EQ(device.copies(), 2);
    // Worked number: 250 + 70 × 7 = 740, the bottom of the outer rectangle.
    EXPECT_EQ(device.calls(DrawCall::Rectangle).at(0).y2, 250 + 70 * 7);
    EXPECT_TRUE(w->isEnabled());
    dialogs.answerNo();
    w->BitBtn1Click();
}
