#include "core/lib/clientstart.h"
#include "core/lib/settings.h"
#include "platform/inifile.h"
#include "platform/ui/dialogs.h"
#include "settings/settei.h"
#include "tests/support/tempfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::test;

namespace {

struct Window
{
    TempFolder own;
    ScriptedDialogs dialogs;
    std::unique_ptr<Tsetteiw> w;

    Window()
    {
        dialogs.setFailureHandler([](const QString &q) { ADD_FAILURE() << q.toStdString(); });
    }
    Tsetteiw &open()
    {
        w = std::make_unique<Tsetteiw>(own.path(), dialogs, QStringList{QStringLiteral("Printer A"), QStringLiteral("PDF")});
        w->show();
        return *w;
    }
};

} // namespace

TEST(SetteiScreen, ShowsTheDefaultsAndKeepsTheTotalsAndCaptionsCurrent)
{
    Window x;
    Tsetteiw &w = x.open();
    EXPECT_EQ(w.PageControl1->currentIndex(), 0);
    EXPECT_EQ(w.Lschool->text(), QStringLiteral("○○市立△△中学校"));
    EXPECT_TRUE(w.Lkanri->text().isEmpty());
    EXPECT_EQ(w.SpinEditClass[0]->value(), 3);
    EXPECT_TRUE(w.CheckBox[0]->isChecked() && w.CheckBox[1]->isChecked() && w.CheckBox[2]->isChecked());
    EXPECT_EQ(w.Edit52->value(), 10);
    EXPECT_EQ(w.Edit51->value(), 31);
    EXPECT_TRUE(w.RB123->isChecked());
    EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(w.LTotal[1][3]->text(), QStringLiteral("220 日"));
    w.SEN[0][5]->setValue(25);
    EXPECT_EQ(w.LTotal[0][1]->text(), QStringLiteral("85 日"));
    EXPECT_EQ(w.LTotal[0][3]->text(), QStringLiteral("225 日"));
    w.EditTest[9]->setText(QStringLiteral("期末２"));
    EXPECT_EQ(w.RadioButtonTest[9]->text(), QStringLiteral("期末２"));
}

TEST(SetteiScreen, ClosingNeedsAGradeAndThenSavesEveryTab)
{
    Window x;
    Tsetteiw &w = x.open();
    for (QCheckBox *box : w.CheckBox)
        box->setChecked(false);
    w.BitBtn1->click();
    EXPECT_EQ(x.dialogs.messages(), QStringList{QStringLiteral("このＰＣで処理する学年を少なくとも１つ選択して下さい")});
    EXPECT_FALSE(x.own.exists(QStringLiteral("Tavrino.ini")));
    EXPECT_FALSE(w.finished());

    x.dialogs.clearShown();
    w.CheckBox[1]->setChecked(true);
    w.Edit52->setValue(2);
    w.Ek[0]->clear();
    w.BitBtn1->click();
    EXPECT_EQ(x.dialogs.messages(), QStringList{QStringLiteral("設定を有効にするためにTavrinoを一旦終了します")});
    EXPECT_TRUE(w.finished());
    const IniFile ini(settingsPath(x.own.path()));
    EXPECT_EQ(ini.readInteger(QStringLiteral("End"), QStringLiteral("Time"), 0), 120);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Basic"), QStringLiteral("First"), 9), 0);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Basic"), QStringLiteral("Second"), 9), 1);
    EXPECT_EQ(ini.readString(QStringLiteral("Kyoukaname"), QStringLiteral("koku1"), QStringLiteral("x")), QString());
}

TEST(SetteiScreen, ATooLongNameIsRefusedAndTheAdministratorMayLeaveWithoutSaving)
{
    Window x;
    Tsetteiw &w = x.open();
    w.Ek[4]->setText(QStringLiteral("数学数学"));
    x.dialogs.answerNo();
    w.BitBtn1->click();
    EXPECT_EQ(x.dialogs.errors().size(), 1);
    EXPECT_FALSE(w.finished());
    EXPECT_FALSE(x.own.exists(QStringLiteral("Tavrino.ini")));
    x.dialogs.answerYes();
    w.BitBtn1->click();
    EXPECT_TRUE(w.finished());
    EXPECT_FALSE(x.own.exists(QStringLiteral("Tavrino.ini")));
}

TEST(SetteiScreen, TheClientModeSwitchChecksTheFolderBeforeAnythingIsDeleted)
{
    Window x;
    TempFolder server;
    server.write(executableName(QStringLiteral("Tavrino")), "x");
    x.own.write(QStringLiteral("data/first/tvr1.dat"), "x");
    x.own.write(QStringLiteral("data/first/tvr1s.dat"), "x");
    Tsetteiw &w = x.open();
    w.Ek[0]->setText(QStringLiteral("こくご"));

    x.dialogs.answerInput(QStringLiteral("relative/server"));
    w.BBDir->click();
    x.dialogs.answerInput(x.own.path());
    w.BBDir->click();
    EXPECT_EQ(x.dialogs.messages(), QStringList(2, QStringLiteral("フォルダの指定が正しくありません")));
    x.dialogs.answerInput(server.path()).answerNo();
    w.BBDir->click();
    EXPECT_EQ(x.dialogs.messages().last(), QStringLiteral("処理を中断しました"));
    EXPECT_TRUE(x.own.exists(QStringLiteral("data/first/tvr1.dat")));
    EXPECT_FALSE(w.finished());

    x.dialogs.answerInput(server.path().chopped(1)).answerYes();
    w.BBDir->click();
    EXPECT_TRUE(w.finished());
    EXPECT_FALSE(x.own.exists(QStringLiteral("data/first/tvr1.dat")));
    EXPECT_TRUE(x.own.exists(QStringLiteral("data/first/tvr1s.dat")));
    const Settings settings = Settings::in(x.own.path());
    EXPECT_TRUE(settings.mode());
    EXPECT_EQ(settings.dir(), server.path());
    const IniFile ini(settingsPath(x.own.path()));
    EXPECT_EQ(ini.readString(QStringLiteral("Kyoukaname"), QStringLiteral("koku1"), QStringLiteral("none")),
              QStringLiteral("none"))
        << "the other tabs are not saved";
}
