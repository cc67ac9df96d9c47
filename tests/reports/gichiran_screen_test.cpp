/*
 * Drives the class-list print screen through the grade-year screen, in a grade with three enrolled
 * students and four classes set in the main settings. openList checks test 12, runs the grade-year
 * processing, and opens the list window from it. The tests then check how the window opens and
 * closes, which class boxes show, and that each ticked class prints one job on the chosen paper,
 * while a missing result file prints nothing.
 */
#include "reports/gichiran.h"
#include "reports/screens.h"
#include "tests/gradeyear/fixture.h"

#include "core/lib/settings.h"
#include "core/screennames.h"
#include "platform/inifile.h"
#include "platform/ui/checkfire.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace tvr;
using tvr::test::sj;

namespace {

struct GichiranScreen : test::GradeYearScreens
{
    GichiranScreen()
    {
        registerReportsScreens(windows, context);
        for (int k : {0, 1, 25})
            grade.enrol(k, k + 1, "山田", "太郎");
        grade.writeRoster();
        // ClassSecond 4 is why boxes 0 to 3 show below and box 4 is hidden.
        IniFile(settingsPath(grade.folder.path()))
            .writeInteger(QStringLiteral("Basic"), QStringLiteral("ClassSecond"), 4);
    }

    Tgichiranw *openList()
    {
        Tgsyoriw &s = open();
        checkAndFire(testButton(12), true);
        // BitBtn2 and BitBtn3 are only checked as enabled after BitBtn1 has run the processing.
        s.BitBtn1->click();
        EXPECT_TRUE(s.BitBtn2->isEnabled());
        EXPECT_TRUE(s.BitBtn3->isEnabled());
        s.BitBtn2->click();
        return windows.find<Tgichiranw>(screen::Tgichiranw);
    }
};

} // namespace

TEST_F(GichiranScreen, OpensFromTheGradeYearScreenWithItsTestAndClasses)
{
    Tgichiranw *list = openList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    // The grade-year window stays disabled while the list is open.
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(list->windowTitle(), QStringLiteral("テスト12 一覧表印刷"));
    EXPECT_FALSE(list->classBoxes[3]->isHidden());
    EXPECT_TRUE(list->classBoxes[4]->isHidden());
    EXPECT_TRUE(list->RadioButton3->isChecked());

    checkAndFire(list->RadioButton1, true);
    EXPECT_FALSE(list->GroupBox2->isHidden());

    list->BitBtn2->click();
    // The window is only deleted once the deferred delete runs, so find would still see it without
    // this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windows.find(screen::Tgichiranw));
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(GichiranScreen, PrintsOneJobPerCheckedClass)
{
    Tgichiranw *list = openList();
    ASSERT_TRUE(list);
    dialogs.clearShown();
    list->BitBtn1->click();
    // With no class ticked the only result is a message, and no job is started.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("クラスが選択されていません")});
    EXPECT_EQ(device.jobs(), 0);

    list->classBoxes[0]->setChecked(true);
    list->classBoxes[2]->setChecked(true);
    list->RBB4->setChecked(true);
    list->CheckBox20->setChecked(true);
    list->SpinEdit1->setValue(2);
    list->BitBtn1->click();
    // Index 0 is the earlier no-class message, so only the later messages are compared.
    EXPECT_EQ(dialogs.messages().mid(1), (QStringList{QStringLiteral("プリンタにＢ４用紙をセットして下さい"),
                                                      QStringLiteral("処理が終了しました")}));
    EXPECT_EQ(device.jobs(), 2);
    EXPECT_EQ(device.paper(), PaperSize::B4);
    EXPECT_EQ(device.orientation(), Orientation::Landscape);
    // The spin box value becomes the copy count of each job.
    EXPECT_EQ(device.copies(), 2);
    EXPECT_EQ(printers.selected(), 1);
    EXPECT_TRUE(list->isEnabled());
    // The first text drawn is the page title, which here reads 素点＋席次.
    EXPECT_EQ(device.calls(DrawCall::Text).front().text, QStringLiteral("＜学級別成績一覧表 テスト12 素点＋席次＞"));
}

TEST_F(GichiranScreen, AResultFileDeletedAfterTheChoicePrintsNothing)
{
    Tgichiranw *list = openList();
    ASSERT_TRUE(list);
    list->classBoxes[0]->setChecked(true);
    // The file is removed after the choice but before the click, and the click must end in one
    // error, no job and a usable window.
    QFile::remove(resultFile());
    list->BitBtn1->click();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(device.jobs(), 0);
    EXPECT_TRUE(list->isEnabled());
}
