/*
 * Drives the Tgkohyouw result-sheet screen through its parent processing screen, using one grade's
 * roster, results and settings, and checks what the screen shows, enables and prints. The fixture
 * enrols five students and writes a class count of 4 into the settings file. openSheets then picks
 * test 12 on the parent, confirms it and opens the sheet screen, which keeps the parent disabled
 * until it closes. Jobs and messages go to the fixture's recording device and dialogs, whose
 * counts add up over a test, so later checks compare running totals.
 */
#include "core/screennames.h"
#include "reports/gkohyou.h"
#include "reports/screens.h"
#include "tests/gradeyear/fixture.h"
#include "tests/support/tempfolder.h"

#include "core/lib/settings.h"
#include "platform/inifile.h"
#include "platform/ui/checkfire.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tvr;

namespace {

// Class 1 of grade 2: three boys with scores (two of one name), a girl, and a
// former student who left.
struct KohyouScreen : test::GradeYearScreens
{
    KohyouScreen()
    {
        registerReportsScreens(windows, context);
        grade.enrol(0, 1, "山田", "太郎");
        grade.enrol(1, 3, "佐藤", "翔");
        grade.enrol(2, 5, "佐藤", "翔");
        grade.enrol(25, 2, "林", "陽菜");
        // Slot 4 is left out of the student list, so the list holds four entries. Typing this name
        // still finds the student and gives the not-enrolled message.
        grade.enrol(4, 7, "鈴木", "一郎").setEnrolled(false);
        grade.writeRoster();
        setClasses(QStringLiteral("4"));
    }

    void setClasses(const QString &value)
    {
        // Writes the class count as text, so negative, zero or too large values reach the screen
        // unchanged. The tests set it before each openSheets.
        IniFile(settingsPath(grade.folder.path()))
            .writeString(QStringLiteral("Basic"), QStringLiteral("ClassSecond"), value);
    }

    Tgkohyouw *openSheets()
    {
        // Order matters: test 12 must be ticked and BitBtn1 clicked before BitBtn3, which opens
        // the sheet screen, becomes enabled.
        Tgsyoriw &s = open();
        checkAndFire(testButton(12), true);
        s.BitBtn1->click();
        EXPECT_TRUE(s.BitBtn3->isEnabled());
        s.BitBtn3->click();
        // Returns null when no sheet screen opened, which callers check with ASSERT_TRUE.
        return windows.find<Tgkohyouw>(screen::Tgkohyouw);
    }

    // Closes the sheet screen, then the parent, and flushes deferred deletes after each.
    // windows.find then no longer sees them, and the next openSheets starts from a new parent.
    void leave(Tgkohyouw *sheets)
    {
        sheets->BitBtn2->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        windows.leave(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // isHidden reports only each box's own hidden state, not whether its window is shown.
    int visibleClasses(Tgkohyouw *sheets) const
    {
        int n = 0;
        for (QCheckBox *box : sheets->classBoxes)
            n += !box->isHidden();
        return n;
    }
};

} // namespace

TEST_F(KohyouScreen, OpensWithItsTestClassesAndStudents)
{
    Tgkohyouw *sheets = openSheets();
    ASSERT_TRUE(sheets);
    EXPECT_TRUE(sheets->isVisible());
    // The parent stays disabled while the sheet screen is open and is enabled again once it
    // closes, as the end of this test checks.
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(sheets->windowTitle(), QStringLiteral("テスト12 個人成績票印刷"));
    EXPECT_EQ(visibleClasses(sheets), 4);
    // Box labels use full-width digits, while list entries use ordinary digits.
    EXPECT_EQ(sheets->classBoxes[0]->text(), QStringLiteral("１組"));
    ASSERT_EQ(sheets->CBn->count(), 4);
    EXPECT_EQ(sheets->CBn->itemText(0), QStringLiteral("1組 山田太郎"));
    EXPECT_EQ(sheets->CBn->itemText(3), QStringLiteral("1組 林陽菜"));
    // Printing by classes is the default, so the student list starts disabled and GroupBox10
    // hidden.
    EXPECT_TRUE(sheets->RadioButton2->isChecked());
    EXPECT_FALSE(sheets->CBn->isEnabled());
    EXPECT_TRUE(sheets->GroupBox10->isHidden());
    EXPECT_EQ(sheets->ComboBox1->currentIndex(), 1);

    // One student: one a page, the graph and panel options shown.
    checkAndFire(sheets->RadioButton1, true);
    EXPECT_TRUE(sheets->CBn->isEnabled());
    EXPECT_TRUE(sheets->RadioButton12->isChecked());
    // While one student is chosen, seven a page cannot be picked and the class boxes are disabled.
    EXPECT_FALSE(sheets->RadioButton13->isEnabled());
    EXPECT_FALSE(sheets->classBoxes[0]->isEnabled());
    EXPECT_FALSE(sheets->GroupBox10->isHidden());
    // Back to classes: one a page stays until seven a page is chosen.
    checkAndFire(sheets->RadioButton2, true);
    EXPECT_TRUE(sheets->RadioButton12->isChecked());
    EXPECT_FALSE(sheets->GroupBox11->isHidden());
    checkAndFire(sheets->RadioButton13, true);
    EXPECT_TRUE(sheets->GroupBox11->isHidden());
    checkAndFire(sheets->CheckBox12, false);
    EXPECT_FALSE(sheets->CheckBox13->isEnabled());

    // The screen is closed by hand rather than through leave, so the parent can still be checked
    // afterwards.
    sheets->BitBtn2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windows.find(screen::Tgkohyouw));
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(KohyouScreen, ClassCountsOutOfRangeAndLetters)
{
    // Each raw setting is paired with the number of boxes shown: 12 is capped at nine, -1 and 0
    // show none, and the list keeps all four students either way.
    const struct
    {
        const char *value;
        int shown;
    } cases[] = {{"12", 9}, {"-1", 0}, {"0", 0}};
    for (const auto &c : cases) {
        setClasses(QString::fromLatin1(c.value));
        Tgkohyouw *sheets = openSheets();
        ASSERT_TRUE(sheets);
        EXPECT_EQ(visibleClasses(sheets), c.shown) << c.value;
        EXPECT_EQ(sheets->CBn->count(), 4) << c.value;
        // Each case opens a new sheet screen, so the last one and its parent are closed first.
        leave(sheets);
    }
    // With class numbers off, classes are named by letters: box 8, the ninth class, is I, and
    // class 1 becomes A in the list.
    context.classno = false;
    Tgkohyouw *sheets = openSheets();
    ASSERT_TRUE(sheets);
    EXPECT_EQ(sheets->classBoxes[8]->text(), QStringLiteral("Ｉ組"));
    EXPECT_EQ(sheets->CBn->itemText(0), QStringLiteral("A組 山田太郎"));
}

TEST_F(KohyouScreen, PrintsAPageAJobForTheTickedClasses)
{
    Tgkohyouw *sheets = openSheets();
    ASSERT_TRUE(sheets);
    dialogs.clearShown();
    // With no class ticked, only the not-selected message appears and nothing prints.
    sheets->BitBtn1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("印刷対象が選択されていません")});
    EXPECT_EQ(device.jobs(), 0);

    // Seven a page: the boys' first page and the girls' first page.
    sheets->classBoxes[0]->setChecked(true);
    sheets->classBoxes[1]->setChecked(true);
    sheets->RBright->setChecked(true);
    sheets->BitBtn1->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("処理が終了しました"));
    // Class 2 has no students, so both jobs come from class 1. With RBright checked, the first
    // rectangle starts at x 50.
    EXPECT_EQ(device.jobs(), 2);
    EXPECT_EQ(device.paper(), PaperSize::A4);
    EXPECT_EQ(device.orientation(), Orientation::Portrait);
    EXPECT_EQ(printers.selected(), 1);
    EXPECT_TRUE(sheets->isEnabled());
    EXPECT_EQ(device.calls(DrawCall::Rectangle).front().x1, 50);

    // One a page: a job for each of the four students.
    checkAndFire(sheets->RadioButton12, true);
    sheets->BitBtn1->click();
    // Jobs add up: the two earlier jobs plus one for each of the four listed students.
    EXPECT_EQ(device.jobs(), 6);
}

TEST_F(KohyouScreen, OneStudentFromTheListAndTheSlipsOfTypedText)
{
    Tgkohyouw *sheets = openSheets();
    ASSERT_TRUE(sheets);
    checkAndFire(sheets->RadioButton1, true);
    // The second of two namesakes picked in the list is the one printed.
    sheets->CBn->setCurrentIndex(2);
    dialogs.clearShown();
    sheets->BitBtn1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("処理が終了しました")});
    EXPECT_EQ(device.jobs(), 1);
    // Index 2 is slot 2, printed as number 3, so finding this text shows that the pick decided
    // which namesake printed.
    bool second = false;
    for (const DrawCall &t : device.calls(DrawCall::Text))
        second = second || t.text == QStringLiteral("1組 3番 佐藤  翔");
    EXPECT_TRUE(second);

    // An empty text or an invalid class fails the class check, an unknown name finds no one, and
    // two namesakes need a pick from the list.
    const struct
    {
        const char *typed, *message;
    } slips[] = {
        {"", "印刷対象の生徒を正しく指定して下さい"},
        {"J組 x", "印刷対象の生徒を正しく指定して下さい"},
        {"1組 nobody", "指定した生徒は名簿にありません\r一覧から生徒を選択して下さい"},
        {"1組 佐藤翔", "同じ氏名の生徒が複数います\r一覧から生徒を選択して下さい"},
    };
    sheets->CBn->setCurrentIndex(0);
    for (const auto &slip : slips) {
        dialogs.clearShown();
        sheets->CBn->setEditText(QString::fromUtf8(slip.typed));
        sheets->BitBtn1->click();
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(slip.message)}) << slip.typed;
        // After each failed attempt the screen is enabled again.
        EXPECT_TRUE(sheets->isEnabled());
    }
    // A typed former student: said so, nothing printed.
    dialogs.clearShown();
    sheets->CBn->setEditText(QStringLiteral("1組 鈴木一郎"));
    sheets->BitBtn1->click();
    EXPECT_EQ(dialogs.messages(),
              (QStringList{QStringLiteral("選択した生徒は在籍していません"), QStringLiteral("処理が終了しました")}));
    // Still one job: the former student printed nothing, though the run ended with the finished
    // message.
    EXPECT_EQ(device.jobs(), 1);
}

TEST_F(KohyouScreen, TypedTextOfNamesakesPrintsNoOneEvenWhenItIsAnEntrysText)
{
    Tgkohyouw *sheets = openSheets();
    ASSERT_TRUE(sheets);
    checkAndFire(sheets->RadioButton1, true);
    // Text is committed through an input method event, as a Japanese input method sends it, after
    // selecting all so that it replaces the current text.
    QLineEdit *edit = sheets->CBn->lineEdit();
    const auto typeName = [&] {
        edit->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("1組 佐藤翔"));
        QCoreApplication::sendEvent(edit, &commit);
    };
    // Collects class-prefixed texts from every job so far, so the list grows with each print.
    const auto printedNames = [&] {
        QStringList names;
        for (const DrawCall &t : device.calls(DrawCall::Text))
            if (t.text.startsWith(QStringLiteral("1組 ")))
                names << t.text;
        return names;
    };
    const QString many = QStringLiteral("同じ氏名の生徒が複数います\r一覧から生徒を選択して下さい");

    // Typed over the first namesake's own entry: the text equals that entry.
    sheets->CBn->setCurrentIndex(1);
    typeName();
    // The text equals entry 1, yet it still counts as typed, and the namesake check rejects it.
    ASSERT_EQ(sheets->CBn->currentText(), sheets->CBn->itemText(1));
    dialogs.clearShown();
    sheets->BitBtn1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{many});
    EXPECT_EQ(device.jobs(), 0);

    // Typed over another entry and ended by Return: the box moves to the
    // first namesake's entry by itself, which is no pick.
    sheets->CBn->setCurrentIndex(0);
    typeName();
    QTest::keyClick(edit, Qt::Key_Return);
    // On Return the combo box selects the entry matching the text, index 1.
    EXPECT_EQ(sheets->CBn->currentIndex(), 1);
    dialogs.clearShown();
    sheets->BitBtn1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{many});
    EXPECT_EQ(device.jobs(), 0);

    // A pick from the list by the arrow key prints exactly that student.
    QTest::keyClick(edit, Qt::Key_Down);
    // Down changes the list's own selection, which counts as a pick.
    EXPECT_EQ(sheets->CBn->currentIndex(), 2);
    dialogs.clearShown();
    sheets->BitBtn1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("処理が終了しました")});
    EXPECT_EQ(printedNames(), QStringList{QStringLiteral("1組 3番 佐藤  翔")});
    // And back up to the first of them.
    QTest::keyClick(edit, Qt::Key_Up);
    sheets->BitBtn1->click();
    // Up returns to index 1, and the new print adds slot 1's sheet, numbered 2, after the earlier
    // one.
    EXPECT_EQ(printedNames(), (QStringList{QStringLiteral("1組 3番 佐藤  翔"), QStringLiteral("1組 2番 佐藤  翔")}));
    EXPECT_EQ(device.jobs(), 2);
}

TEST_F(KohyouScreen, AResultFileDeletedAfterTheChoicePrintsNothing)
{
    Tgkohyouw *sheets = openSheets();
    ASSERT_TRUE(sheets);
    sheets->classBoxes[0]->setChecked(true);
    // The file is removed after the class is ticked, so the failure comes at print time: one
    // error, no job, and the screen enabled again.
    QFile::remove(resultFile());
    sheets->BitBtn1->click();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(device.jobs(), 0);
    EXPECT_TRUE(sheets->isEnabled());
}

TEST_F(KohyouScreen, PdfPagesOfBothSheetsForAPersonToLookAt)
{
    // With no recording device and no system printers, printer 0 writes a PDF file, whose path
    // lastPdfFile returns.
    printers.setRecordingDevice(nullptr);
    printers.setSystemPrinters({});
    context.defaultPrinter = 0; // "PDF"
    Tgkohyouw *sheets = openSheets();
    ASSERT_TRUE(sheets);
    sheets->CheckBox20->setChecked(true);
    sheets->CheckBox24->setChecked(true);
    sheets->classBoxes[0]->setChecked(true);
    // The first pass prints seven a page; the second switches to one student and RBGS first.
    const char *names[2] = {"reports_resultsheet_seven.pdf", "reports_resultsheet_one.pdf"};
    for (int k = 0; k < 2; ++k) {
        if (k == 1) {
            checkAndFire(sheets->RadioButton1, true);
            checkAndFire(sheets->RBGS, true);
        }
        sheets->BitBtn1->click();
        const QString pdf = printers.lastPdfFile();
        ASSERT_FALSE(pdf.isEmpty());
        const QString target = test::outputFolder() + QLatin1Char('/') + QLatin1String(names[k]);
        // QFile::copy does not overwrite, so any older copy is removed first.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(pdf, target)) << target.toStdString();
    }
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(QLatin1Char('\n')).toStdString();
}
