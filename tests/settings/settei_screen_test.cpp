/*
 * Drives the settings window through its widgets and a scripted dialog host. It covers the
 * defaults and live totals, the close button that checks and then saves every tab, and how each
 * number box is held in range. It also covers the refusal of names that are too long, the client
 * mode switch and the elective grids. Window builds a Tsetteiw over the host's temporary program
 * folder, and typeInto edits grid cells through real key and input method events. Each test reads
 * back the Tavrino.ini written into that folder, or checks that none was written.
 */
#include "core/lib/clientstart.h"
#include "core/lib/settings.h"
#include "core/lib/records.h"
#include "platform/inifile.h"
#include "platform/recordfile.h"
#include "platform/ui/grid.h"
#include "settings/settei.h"
#include "tests/support/screenhost.h"
#include "tests/support/tempfolder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::test;

namespace {

// The settings window over the host's program folder and dialogs (the settings
// program opens it without a registry or a context).
struct Window : ScreenHost
{
    std::unique_ptr<Tsetteiw> w;

    Tsetteiw &open()
    {
        // The window reads the folder's files when it is built, so a test writes any file before
        // calling open.
        w = std::make_unique<Tsetteiw>(dir.path(), dialogs,
                                       QStringList{QStringLiteral("Printer A"), QStringLiteral("PDF")});
        w->show();
        return *w;
    }
};

// Types into a cell as the keyboard does: digits key by key (the first opens
// the editor), Japanese as the input method commits it into the editor that
// F2 opened; Return closes the editor.
void typeInto(Grid *grid, int col, int row, const QString &text)
{
    ASSERT_TRUE(grid->setCurrent(col, row));
    // The editor is looked up each time because the first key or F2 creates it; until then keys go
    // to the grid itself.
    const auto target = [grid] { return grid->cellEditor() ? grid->cellEditor() : static_cast<QWidget *>(grid); };
    // Any character at or above 0x80 sends the whole text through the input method path, since key
    // clicks cannot type it.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        for (QChar c : text)
            QTest::keyClicks(target(), QString(c));
    } else {
        // F2 opens the editor, and the commit event then puts the whole text in at once.
        QTest::keyClick(grid, Qt::Key_F2);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(target(), &commit);
    }
    // Return is sent only once an editor is open, and the editor must be closed afterwards even
    // when the text is refused.
    ASSERT_NE(grid->cellEditor(), nullptr);
    QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->cellEditor(), nullptr);
}

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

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
    // The default school days give 80, 80 and 60 per term and 220 for the year.
    EXPECT_EQ(w.LTotal[1][3]->text(), QStringLiteral("220 日"));
    // Raising month index 5 of row 0 from 20 to 25 adds 5 to the second term and to the year,
    // giving 85 and 225.
    w.SEN[0][5]->setValue(25);
    EXPECT_EQ(w.LTotal[0][1]->text(), QStringLiteral("85 日"));
    EXPECT_EQ(w.LTotal[0][3]->text(), QStringLiteral("225 日"));
    // A test name typed into the edit becomes the caption of the matching radio button at once.
    w.EditTest[9]->setText(QStringLiteral("期末２"));
    EXPECT_EQ(w.RadioButtonTest[9]->text(), QStringLiteral("期末２"));
}

TEST(SetteiScreen, ClosingNeedsAGradeAndThenSavesEveryTab)
{
    Window x;
    Tsetteiw &w = x.open();
    // With no grade enabled, closing shows one message and neither saves nor finishes.
    for (QCheckBox *box : w.CheckBox)
        box->setChecked(false);
    w.BitBtn1->click();
    EXPECT_EQ(x.dialogs.messages(),
              QStringList{QStringLiteral("このＰＣで処理する学年を少なくとも１つ選択して下さい")});
    EXPECT_FALSE(x.dir.exists(QStringLiteral("Tavrino.ini")));
    EXPECT_FALSE(w.finished());

    // The shown dialogs are cleared so the next check sees only the messages from the second
    // close.
    x.dialogs.clearShown();
    w.CheckBox[1]->setChecked(true);
    // Two minutes are saved as 120 seconds under End/Time, and the grade check boxes are saved as
    // 0 or 1.
    w.Edit52->setValue(2);
    // Clearing the first subject name saves koku1 as an empty string rather than dropping the key.
    w.Ek[0]->clear();
    w.BitBtn1->click();
    EXPECT_EQ(x.dialogs.messages(), QStringList{QStringLiteral("設定を有効にするためにTavrinoを一旦終了します")});
    EXPECT_TRUE(w.finished());
    const IniFile ini(settingsPath(x.dir.path()));
    EXPECT_EQ(ini.readInteger(QStringLiteral("End"), QStringLiteral("Time"), 0), 120);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Basic"), QStringLiteral("First"), 9), 0);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Basic"), QStringLiteral("Second"), 9), 1);
    EXPECT_EQ(ini.readString(QStringLiteral("Kyoukaname"), QStringLiteral("koku1"), QStringLiteral("x")), QString());
}

// Every number box the administrator can reach: typed past its upper limit,
// or below its lower one, each shows what was typed and "閉じる", pressed
// before any box is left, saves the nearer bound.
TEST(SetteiScreen, EveryNumberBoxSavesATypedNumberPulledToTheNearerBound)
{
    for (const char *typed : {"999", "-3"}) {
        SCOPED_TRACE(typed);
        Window x;
        Tsetteiw &w = x.open();
        QList<QSpinBox *> boxes;
        // SEx and SEy are left out, and every other enabled box counts: 3 class counts, 33
        // per-grade month boxes, Woman, time, 9 + 10 + 5 grading boxes and 2 print spacings make
        // 64.
        for (QSpinBox *box : w.findChildren<QSpinBox *>())
            if (box->isEnabled() && box != w.SEx && box != w.SEy)
                boxes << box;
        ASSERT_EQ(boxes.size(), 64);
        for (QSpinBox *box : boxes) {
            box->selectAll();
            // selectAll makes the typed text replace the shown value instead of adding to it.
            QTest::keyClicks(box, QString::fromLatin1(typed));
            EXPECT_EQ(box->text(), QString::fromLatin1(typed)) << box->objectName().toStdString();
        }
        w.BitBtn1->click();
        ASSERT_TRUE(w.finished());
        // The keys as written (reading them back through the settings would hold them in range).
        const bool high = typed[0] != '-';
        const IniFile ini(settingsPath(x.dir.path()));
        const auto key = [&ini](const char *section, const QString &name) {
            return ini.readInteger(QString::fromLatin1(section), name, -999);
        };
        // Each pair below is the upper bound for 999 and the lower bound for -3: class counts 9
        // and 0, month boxes 30 and 0, Woman 74 and 26, End/Time 3600 and 60 seconds.
        for (const char *name : {"ClassFirst", "ClassSecond", "ClassThird"})
            EXPECT_EQ(key("Basic", QString::fromLatin1(name)), high ? 9 : 0) << name;
        for (int g = 1; g <= 3; ++g)
            for (int m = 1; m <= 11; ++m)
                EXPECT_EQ(key("Basic", QStringLiteral("%1%2g").arg(g).arg(m, 2, 10, QLatin1Char('0'))), high ? 30 : 0);
        EXPECT_EQ(key("Basic", QStringLiteral("Woman")), high ? 74 : 26);
        EXPECT_EQ(key("End", QStringLiteral("Time")), high ? 3600 : 60);
        for (int s = 1; s <= 9; ++s)
            EXPECT_EQ(key("Hyoutei", QString::number(s)), high ? 10 : 0);
        for (int k = 1; k <= 10; ++k)
            EXPECT_EQ(key("Hyoutei", QStringLiteral("A%1").arg(k, 2, 10, QLatin1Char('0'))), high ? 450 : 0);
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(key("Hyoutei", QStringLiteral("B%1").arg(k, 2, 10, QLatin1Char('0'))), high ? 450 : 0);
        EXPECT_EQ(key("Insatu", QStringLiteral("Gyoukan")), high ? 52 : 40);
        EXPECT_EQ(key("Insatu", QStringLiteral("Kyoukakan")), high ? 150 : 50);
        // Printgx follows SEx, which was not typed into, so it keeps 0 in both runs.
        EXPECT_EQ(key("Basic", QStringLiteral("Printgx")), 0);
    }
}

TEST(SetteiScreen, ATooLongNameIsRefusedAndTheAdministratorMayLeaveWithoutSaving)
{
    Window x;
    Tsetteiw &w = x.open();
    // 数学数学 is four full-width characters, one over the limit of three.
    w.Ek[4]->setText(QStringLiteral("数学数学"));
    // The answer is queued before the click, and the question it answers is shown during the
    // click.
    x.dialogs.answerNo();
    w.BitBtn1->click();
    // The question names the value and why; its default answer keeps the settings open.
    const QString question = QStringLiteral("教科名（数学）が長すぎます（全角3文字以内）\r保存しないで終了しますか");
    EXPECT_EQ(x.dialogs.questionsNoByDefault(), QStringList{question});
    EXPECT_TRUE(x.dialogs.errors().isEmpty());
    EXPECT_FALSE(w.finished());
    EXPECT_FALSE(x.dir.exists(QStringLiteral("Tavrino.ini")));
    // Answering yes finishes the window without writing anything.
    x.dialogs.answerYes();
    w.BitBtn1->click();
    EXPECT_TRUE(w.finished());
    EXPECT_FALSE(x.dir.exists(QStringLiteral("Tavrino.ini")));
}

TEST(SetteiScreen, TheClientModeSwitchChecksTheFolderBeforeAnythingIsDeleted)
{
    Window x;
    TempFolder server;
    server.write(executableName(QStringLiteral("Tavrino")), "x");
    x.dir.write(QStringLiteral("data/first/tvr1.dat"), "x");
    x.dir.write(QStringLiteral("data/first/tvr1s.dat"), "x");
    Tsetteiw &w = x.open();
    w.Ek[0]->setText(QStringLiteral("こくご"));

    // Each BBDir click asks for a folder through the input dialog; a relative path and the PC's
    // own folder both get the same message, and nothing more happens.
    x.dialogs.answerInput(QStringLiteral("relative/server"));
    w.BBDir->click();
    x.dialogs.answerInput(x.dir.path());
    w.BBDir->click();
    EXPECT_EQ(x.dialogs.messages(), QStringList(2, QStringLiteral("フォルダの指定が正しくありません")));
    // A valid server folder then asks for confirmation; answering no reports the stop and deletes
    // nothing.
    x.dialogs.answerInput(server.path()).answerNo();
    w.BBDir->click();
    EXPECT_EQ(x.dialogs.messages().last(), QStringLiteral("処理を中断しました"));
    EXPECT_TRUE(x.dir.exists(QStringLiteral("data/first/tvr1.dat")));
    EXPECT_FALSE(w.finished());

    // The server path typed without its trailing slash is accepted and recorded with the slash.
    x.dialogs.answerInput(server.path().chopped(1)).answerYes();
    w.BBDir->click();
    EXPECT_TRUE(w.finished());
    // The grade data file is deleted while tvr1s.dat stays, as in the client switch tests.
    EXPECT_FALSE(x.dir.exists(QStringLiteral("data/first/tvr1.dat")));
    EXPECT_TRUE(x.dir.exists(QStringLiteral("data/first/tvr1s.dat")));
    const Settings settings = Settings::in(x.dir.path());
    EXPECT_TRUE(settings.mode());
    EXPECT_EQ(settings.dir(), server.path());
    const IniFile ini(settingsPath(x.dir.path()));
    EXPECT_EQ(ini.readString(QStringLiteral("Kyoukaname"), QStringLiteral("koku1"), QStringLiteral("none")),
              QStringLiteral("none"))
        << "the other tabs are not saved";
}

TEST(SetteiScreen, TheGridsShowTheirHeadingsAndDefaults)
{
    Window x;
    Tsetteiw &w = x.open();
    const QStringList tabs = {u("選択授業設定1年"), u("選択授業設定2年"), u("選択授業設定3年"), u("教科別観点")};
    // The elective tabs sit at indexes 10 to 13.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.PageControl1->tabText(10 + i), tabs[i]);
    // Each grade grid has a heading row and column, and subject n is row n; group g uses column
    // 2g−1 for its name and 2g for its category, so group 12 fills columns 23 and 24.
    for (Grid *grid : w.SG) {
        EXPECT_EQ(grid->colCount(), 25);
        EXPECT_EQ(grid->rowCount(), 10);
        EXPECT_EQ(grid->cells(0, 9), u("技家"));
        EXPECT_EQ(grid->cells(23, 0), u("選12名"));
        EXPECT_EQ(grid->cells(24, 0), u("分類"));
        EXPECT_EQ(grid->colWidth(23), 48);
        EXPECT_EQ(grid->colWidth(24), 24);
        EXPECT_EQ(grid->cells(1, 1), u("選択1"));
        EXPECT_EQ(grid->cells(23, 9), u("選択12"));
        EXPECT_EQ(grid->cells(24, 9), QStringLiteral("0"));
    }
    // In SG4, column n is viewpoint n and row n is subject n, so cell (5,2) is subject 2's missing
    // fifth viewpoint.
    EXPECT_EQ(w.SG4->cells(5, 0), u("観点5"));
    EXPECT_EQ(w.SG4->colWidth(5), 250);
    EXPECT_EQ(w.SG4->cells(5, 1), u("言語についての知識・理解・技能"));
    EXPECT_EQ(w.SG4->cells(5, 2), QString());
    EXPECT_EQ(w.SG4->cells(1, 8), u("運動や健康・安全への関心・意欲・態度"));
}

TEST(SetteiScreen, ATooLongElectiveNameIsRefusedWhenItsEditorClosesAndTheGridsAreSaved)
{
    Window x;
    // The ini is written before the window opens, so grade 1, subject 1, group 1 starts with
    // category 3.
    x.dir.write(QStringLiteral("Tavrino.ini"), "[Sentakusyurui]\r\nS1101=3\r\n");
    Tsetteiw &w = x.open();
    Grid *grade3 = w.SG[2];
    // Column 23, row 9 is the name of group 12 of subject 9 in grade 3; six full-width characters
    // are over the limit, so the editor closes with a message and the old name stays.
    typeInto(grade3, 23, 9, u("情報技術基礎"));
    EXPECT_EQ(x.dialogs.messages(), QStringList{u("３年技術家庭の選12名が長すぎます（全角4文字以内）")});
    EXPECT_EQ(grade3->cells(23, 9), u("選択12")) << "the cell shows its former name again";
    typeInto(grade3, 23, 9, u("情報基礎"));
    typeInto(grade3, 24, 9, QStringLiteral("2"));
    // Column 2, row 1 of grade 1 is the category of S1101; the full-width ７ is not saved, so the 3
    // from the file stays.
    typeInto(w.SG[0], 2, 1, u("７"));
    // SG4 column 1, row 5 is viewpoint 1 of subject 5, saved under eigo1.
    typeInto(w.SG4, 1, 5, u("英語で伝え合う態度"));
    // Only the refused name gave a message; the other four edits were taken.
    EXPECT_EQ(x.dialogs.messages().size(), 1);

    w.BitBtn1->click();
    EXPECT_TRUE(w.finished());
    const IniFile ini(settingsPath(x.dir.path()));
    EXPECT_EQ(ini.readString(u("Kyoukaname"), QStringLiteral("S3912"), QString()), u("情報基礎"));
    EXPECT_EQ(ini.readString(u("Sentakusyurui"), QStringLiteral("S3912"), QString()), QStringLiteral("2"));
    EXPECT_EQ(ini.readString(u("Sentakusyurui"), QStringLiteral("S1101"), QString()), QStringLiteral("3"))
        << "a category other than 0..6 leaves its key";
    EXPECT_EQ(ini.readString(u("Kanten"), QStringLiteral("eigo1"), QString()), u("英語で伝え合う態度"));
    // Grade 2's untouched grid is saved with its default names as well.
    EXPECT_EQ(ini.readString(u("Kyoukaname"), QStringLiteral("S2101"), QString()), u("選択1"));
}

TEST(SetteiScreen, ABrokenSchoolRecordIsReportedAndTheSettingsStillLoad)
{
    Window x;
    // A five-byte tvrreg.dat makes the window report one error and show the default school name,
    // yet the ini below still loads.
    x.dir.write(QStringLiteral("data/tvrreg.dat"), "short");
    // Woman=41 shows in Edit51, and koku1 stored empty shows as an empty cell rather than its
    // default.
    x.dir.write(QStringLiteral("Tavrino.ini"), "[Basic]\r\nWoman=41\r\n[Kanten]\r\nkoku1=\r\n");
    Tsetteiw &w = x.open();
    EXPECT_EQ(x.dialogs.errors().size(), 1);
    EXPECT_EQ(w.Lschool->text(), u("○○市立△△中学校"));
    EXPECT_EQ(w.Edit51->value(), 41);
    EXPECT_EQ(w.SG4->cells(1, 1), QString()) << "a name stored empty shows empty";
    EXPECT_EQ(w.SG[1]->cells(1, 1), u("選択1"));
}
