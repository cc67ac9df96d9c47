/*
 * Drives the grade-year processing screen Tgsyoriw through the GradeYearScreens fixture. Each test
 * opens the screen with open(), picks a test with checkAndFire on its button and clicks BitBtn
 * buttons. It then checks widget states, the dialogs the fixture records, the grade-2 result file
 * data/second/tvr2t12.dat and the jobs of the recording printer device. Processing with BitBtn1
 * must come before any result button is enabled. Those buttons are expected to follow the file as
 * it is whenever the test is chosen again or the screen comes back from another screen. Printing
 * goes through the Tpsetteiw chooser, which keeps this screen disabled until it closes.
 */
#include "gradeyear/gsyori.h"
#include "tests/gradeyear/fixture.h"
#include "gradeyear/lib/resultfile.h"
#include "gradeyear/psettei.h"
#include "gradeyear/screens.h"

#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/screennames.h"
#include "platform/canvas.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"
#include "tests/scores/import_fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

using GsyoriScreen = test::GradeYearScreens;

// With the fixture's first session only grade 2 is offered and chosen, and no test is picked, so
// BitBtn1 is disabled and no subject is checked. The session written afterwards also offers grade
// 3 and chooses grade 1.
TEST_F(GsyoriScreen, GradesFollowTheSessionsRights)
{
    Tgsyoriw &s = open();
    EXPECT_FALSE(gradeButton(1)->isEnabled());
    EXPECT_TRUE(gradeButton(2)->isEnabled());
    EXPECT_FALSE(gradeButton(3)->isEnabled());
    EXPECT_TRUE(gradeButton(2)->isChecked());
    EXPECT_FALSE(s.BitBtn1->isEnabled());
    for (QCheckBox *box : s.subjects)
        EXPECT_FALSE(box->isChecked());
    // The screen is left before the new session is written, so the second open() builds it again
    // from that session.
    windows.leave(w);

    writeSession("schoolmaster", {false, false, false});
    open();
    EXPECT_TRUE(gradeButton(3)->isEnabled());
    EXPECT_TRUE(gradeButton(1)->isChecked());
}

TEST_F(GsyoriScreen, AShortSessionFileStopsTheOpeningWithAMessage)
{
    // The trailing argument changes the file writeSession produces, and opening on that file is
    // expected to throw instead of showing the screen.
    writeSession("teacher", {false, true, false}, 34);
    EXPECT_ANY_THROW(open());
}

TEST_F(GsyoriScreen, ProcessingATestEnablesItsResultsAndRestoresItsOptions)
{
    Tgsyoriw &s = open();
    // Choosing test 12 enables processing but not BitBtn7, names the fixture's result file and
    // checks the default subjects: the first is on and the sixth is off.
    checkAndFire(testButton(12), true);
    EXPECT_TRUE(s.BitBtn1->isEnabled());
    EXPECT_FALSE(s.BitBtn7->isEnabled());
    EXPECT_EQ(s.resultFileName, resultFile());
    EXPECT_TRUE(s.subjects[0]->isChecked());
    EXPECT_FALSE(s.subjects[5]->isChecked());

    // nothing checked: a message and no file
    for (QCheckBox *box : s.subjects)
        box->setChecked(false);
    // With no subject checked, the click shows exactly this one message and writes nothing.
    s.BitBtn1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("教科が選択されていません")});
    EXPECT_FALSE(fileExists(resultFile()));

    // Subjects 0, 2, 4 and 7, together with CheckBox23 and RBk2, are the options checked again
    // when test 12 is chosen at the end.
    for (int i : {0, 2, 4, 7})
        s.subjects[size_t(i)]->setChecked(true);
    s.CheckBox23->setChecked(true);
    s.RBk2->setChecked(true);
    s.BitBtn1->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("処理が終了しました"));
    EXPECT_FALSE(s.SGauge1->isVisible());
    // 51794 bytes is 551 records of 94 bytes each, which is the whole file.
    EXPECT_EQ(grade.folder.size(QStringLiteral("data/second/tvr2t12.dat")), 51794);
    const QByteArray first = grade.folder.read(QStringLiteral("data/second/tvr2t12.dat"));
    const auto records = result::readResultFile(resultFile());
    EXPECT_EQ(records[0].value(9), 800);
    // Record 459 holds the options; column 7 reads 2 here, where subject 7 was checked with
    // CheckBox23 on.
    EXPECT_EQ(records[459].value(7), 2);
    EXPECT_TRUE(s.BitBtn7->isEnabled());
    EXPECT_TRUE(s.CheckBox1->isEnabled());
    // Processing the same input a second time must write the same bytes.
    s.BitBtn1->click();
    EXPECT_EQ(grade.folder.read(QStringLiteral("data/second/tvr2t12.dat")), first);

    // another test without a result: the five subjects, RBk2 kept
    checkAndFire(testButton(1), true);
    EXPECT_TRUE(s.subjects[1]->isChecked());
    EXPECT_FALSE(s.subjects[7]->isChecked());
    // For a test without a result, CheckBox23 goes back to off with the subjects while RBk2 keeps
    // its state, and BitBtn5 stays disabled.
    EXPECT_FALSE(s.CheckBox23->isChecked());
    EXPECT_TRUE(s.RBk2->isChecked());
    EXPECT_FALSE(s.BitBtn5->isEnabled());
    // back to test 12: its options come back
    checkAndFire(testButton(12), true);
    EXPECT_TRUE(s.subjects[7]->isChecked());
    EXPECT_TRUE(s.CheckBox23->isChecked());
    EXPECT_FALSE(s.subjects[1]->isChecked());
    // Switching between tests shows no error dialog.
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(GsyoriScreen, AMissingSubjectFileStopsTheRunAndKeepsThePreviousResult)
{
    Tgsyoriw &s = open();
    checkAndFire(testButton(12), true);
    s.BitBtn1->click();
    // The file from the first successful run is kept to compare with after the failing run.
    const QByteArray before = grade.folder.read(QStringLiteral("data/second/tvr2t12.dat"));
    // Deleting subject file 2 makes the second run fail.
    QFile::remove(grade.folder.file(grade.subjectFile(2)));
    s.BitBtn1->click();
    // A failed run shows one error, leaves the earlier file byte for byte, hides the gauge and
    // enables the screen again.
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(grade.folder.read(QStringLiteral("data/second/tvr2t12.dat")), before);
    EXPECT_FALSE(s.SGauge1->isVisible());
    EXPECT_TRUE(s.isEnabled());
}

TEST_F(GsyoriScreen, PrinterChooserPrintsTheResultListAndTheDistribution)
{
    Tgsyoriw &s = open();
    checkAndFire(testButton(12), true);
    s.BitBtn1->click();

    // BitBtn7 asks for the result list, so the chooser shows BitBtn2 and hides BitBtn3, and this
    // screen stays disabled while the chooser is open.
    s.BitBtn7->click();
    auto *chooser = windows.find<Tpsetteiw>(screen::Tpsetteiw);
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_FALSE(s.isEnabled());
    EXPECT_TRUE(chooser->BitBtn2->isVisible());
    EXPECT_FALSE(chooser->BitBtn3->isVisible());
    // The chooser starts at entry 1 with one copy; the three copies set here reach the device as
    // the job's copy count.
    EXPECT_EQ(chooser->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(chooser->SpinEdit1->value(), 1);
    chooser->SpinEdit1->setValue(3);
    // choice() reports the combo box index as the printer.
    EXPECT_EQ(chooser->choice().printer, 1);
    chooser->BitBtn2->click();
    // Pending events are run before checking, so any work posted by the click has finished.
    QCoreApplication::processEvents();
    // The paper message is shown, one job is recorded with three copies on printer 1, and the
    // screen is enabled once the chooser has closed.
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("プリンタにＡ４用紙をセットして下さい"));
    EXPECT_EQ(device.jobs(), 1);
    EXPECT_EQ(device.copies(), 3);
    EXPECT_EQ(printers.selected(), 1);
    EXPECT_TRUE(s.isEnabled());
    // The first text drawn on the page is the list title for grade 2, test 12.
    EXPECT_EQ(device.calls(DrawCall::Text).front().text, QStringLiteral("＜2年 テスト12 結果一覧表＞"));

    // distribution: a typed name that is no printer goes to the first printer
    s.BitBtn6->click();
    chooser = windows.find<Tpsetteiw>(screen::Tpsetteiw);
    ASSERT_TRUE(chooser);
    // For the distribution the chooser shows BitBtn3 and hides BitBtnc2.
    EXPECT_TRUE(chooser->BitBtn3->isVisible());
    EXPECT_FALSE(chooser->BitBtnc2->isVisible());
    chooser->ComboBox1->setEditText(QStringLiteral("どこにもない"));
    // Clearing the recording makes front() below return the first text of the second job, while
    // jobs() goes on counting from the first job.
    device.recording().clear();
    // A name that matches no printer yields -1, and the print click then selects printer 0.
    EXPECT_EQ(chooser->choice().printer, -1);
    chooser->BitBtn3->click();
    EXPECT_EQ(printers.selected(), 0);
    EXPECT_EQ(device.jobs(), 2);
    EXPECT_EQ(device.calls(DrawCall::Text).front().text, QStringLiteral("＜2年 テスト12度数分布表＞"));
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(GsyoriScreen, AResultFileDeletedAfterTheChoicePrintsNothing)
{
    Tgsyoriw &s = open();
    checkAndFire(testButton(12), true);
    s.BitBtn1->click();
    // BitBtn6 still opens the chooser after the deletion; the missing file only shows when
    // printing is asked for.
    QFile::remove(resultFile());
    s.BitBtn6->click();
    auto *chooser = windows.find<Tpsetteiw>(screen::Tpsetteiw);
    ASSERT_TRUE(chooser);
    chooser->BitBtn3->click();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(device.jobs(), 0);
    // After the failed print the chooser stays open; BitBtnc3 closes it and gives the screen back
    // without starting a job.
    EXPECT_TRUE(chooser->isVisible());
    chooser->BitBtnc3->click();
    EXPECT_TRUE(s.isEnabled());
    EXPECT_EQ(device.jobs(), 0);
}

// A result file short of its 551 records (cut at 400, or at 460 so that its
// options record still reads) offers no result: choosing its test names the
// size and leaves every result button disabled, ready to process it again.
TEST_F(GsyoriScreen, AShortResultFileOffersNoResultButtons)
{
    Tgsyoriw &s = open();
    checkAndFire(testButton(12), true);
    s.CheckBox23->setChecked(true);
    s.BitBtn1->click();
    const QByteArray whole = grade.folder.read(QStringLiteral("data/second/tvr2t12.dat"));
    // Cut at 400 or 460 records, the file holds 37600 or 43240 bytes, both below 51794.
    for (int records : {400, 460}) {
        SCOPED_TRACE(records);
        grade.folder.write(QStringLiteral("data/second/tvr2t12.dat"), whole.left(records * TKekkaRec::Size));
        // Choosing test 1 and then test 12 again makes the screen read the cut file. Clearing the
        // dialogs first leaves only the errors from that reread.
        checkAndFire(testButton(1), true);
        dialogs.clearShown();
        checkAndFire(testButton(12), true);
        ASSERT_EQ(dialogs.errors().size(), 1);
        EXPECT_TRUE(dialogs.errors().first().startsWith(QStringLiteral("ファイルの大きさが正しくありません")))
            << dialogs.errors().first().toStdString();
        // The message names the full size, which is 551 records of 94 bytes.
        EXPECT_TRUE(dialogs.errors().first().contains(QStringLiteral("51794 バイト必要")));
        EXPECT_TRUE(s.BitBtn1->isEnabled());
        for (QWidget *w : std::initializer_list<QWidget *>{s.BitBtn2, s.BitBtn3, s.BitBtn5, s.BitBtn6, s.BitBtn7,
                                                           s.BitBtn8, s.CheckBox1})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // The options fall back to those of a test that was never processed, so subject 1 is
        // checked and CheckBox23 is cleared.
        EXPECT_TRUE(s.subjects[1]->isChecked()) << "the five subjects, as for a test not processed";
        EXPECT_FALSE(s.CheckBox23->isChecked());
    }
    // Processing it again makes it whole and its results are offered.
    s.BitBtn1->click();
    EXPECT_TRUE(s.BitBtn7->isEnabled());
    // After a new run the file is whole again at result::FileSize, the same 51794 bytes checked
    // above.
    EXPECT_EQ(grade.folder.size(QStringLiteral("data/second/tvr2t12.dat")), result::FileSize);
}

// Each time the screen is back from a report screen or the printer chooser,
// the result buttons follow the file as it is then.
TEST_F(GsyoriScreen, TheResultButtonsFollowTheFileWhenTheScreenIsBack)
{
    // A plain widget registered under Tgichiranw, with an empty windowstart entry, gives BitBtn2 a
    // screen to open.
    windows.add(screen::Tgichiranw, [] { return new QWidget; });
    windows.addEntry(screen::Tgichiranw, entry::windowstart, [](QWidget *) {});
    Tgsyoriw &s = open();
    checkAndFire(testButton(12), true);
    s.BitBtn1->click();
    ASSERT_TRUE(s.BitBtn2->isEnabled());

    s.BitBtn2->click();
    QWidget *report = windows.find(screen::Tgichiranw);
    ASSERT_TRUE(report);
    EXPECT_FALSE(s.isEnabled());
    // The file is deleted while the report screen is open. Leaving that screen makes this one
    // check the file again, so every result button goes off and only processing stays on.
    QFile::remove(resultFile());
    windows.leave(report);
    EXPECT_TRUE(s.isEnabled());
    for (QWidget *w :
         std::initializer_list<QWidget *>{s.BitBtn2, s.BitBtn5, s.BitBtn6, s.BitBtn7, s.BitBtn8, s.CheckBox1})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(s.BitBtn1->isEnabled());

    // Processed again: back from the printer chooser everything is still
    // offered; cut short while the chooser is open, nothing is.
    s.BitBtn1->click();
    s.BitBtn6->click();
    auto *chooser = windows.find<Tpsetteiw>(screen::Tpsetteiw);
    ASSERT_TRUE(chooser);
    // Closing the chooser with BitBtnc3 while the file is whole leaves the result buttons on.
    chooser->BitBtnc3->click();
    EXPECT_TRUE(s.BitBtn7->isEnabled());
    EXPECT_TRUE(s.BitBtn2->isEnabled());
    s.BitBtn7->click();
    chooser = windows.find<Tpsetteiw>(screen::Tpsetteiw);
    ASSERT_TRUE(chooser);
    const QByteArray whole = grade.folder.read(QStringLiteral("data/second/tvr2t12.dat"));
    // The file is cut to 460 records while the chooser is open, so the check on return sees a
    // short file; closing with BitBtnc2 turns the buttons off without showing an error dialog.
    grade.folder.write(QStringLiteral("data/second/tvr2t12.dat"), whole.left(460 * TKekkaRec::Size));
    chooser->BitBtnc2->click();
    EXPECT_TRUE(s.isEnabled());
    EXPECT_FALSE(s.BitBtn7->isEnabled());
    EXPECT_FALSE(s.BitBtn2->isEnabled());
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(GsyoriScreen, ExportsNeedTheExportFolder)
{
    Tgsyoriw &s = open();
    checkAndFire(testButton(12), true);
    s.BitBtn1->click();
    dialogs.clearShown();
    // With no data/exp folder, the export shows one error and no completion message.
    s.BitBtn5->click();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // Writing an empty file creates data/exp. After that, BitBtn5 and BitBtn8 each finish with a
    // completion message and write a csv file named after grade 2 and test 12.
    grade.folder.write(QStringLiteral("data/exp/keep"), QByteArray());
    s.BitBtn5->click();
    s.BitBtn8->click();
    EXPECT_EQ(dialogs.messages(),
              (QStringList{QStringLiteral("処理が終了しました"), QStringLiteral("処理が終了しました")}));
    EXPECT_TRUE(grade.folder.exists(QStringLiteral("data/exp/2年ﾃｽﾄ12.csv")));
    EXPECT_TRUE(grade.folder.exists(QStringLiteral("data/exp/2年結果ﾃｽﾄ12.csv")));
}

TEST_F(GsyoriScreen, PdfPagesOfBothPrintoutsForAPersonToLookAt)
{
    // Without a recording device or system printers the pages are written as PDF files, with
    // printer 0 being the entry the chooser shows as PDF.
    printers.setRecordingDevice(nullptr);
    printers.setSystemPrinters({});
    context.defaultPrinter = 0; // "PDF"
    Tgsyoriw &s = open();
    checkAndFire(testButton(12), true);
    // All nine subjects are checked, so both printouts carry every subject.
    for (int i = 0; i < 9; ++i)
        s.subjects[size_t(i)]->setChecked(true);
    s.BitBtn1->click();
    const char *names[2] = {"gradeyear_result_list.pdf", "gradeyear_distribution.pdf"};
    for (int k = 0; k < 2; ++k) {
        (k == 0 ? s.BitBtn7 : s.BitBtn6)->click();
        auto *chooser = windows.find<Tpsetteiw>(screen::Tpsetteiw);
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser->ComboBox1->currentText(), QStringLiteral("PDF"));
        (k == 0 ? chooser->BitBtn2 : chooser->BitBtn3)->click();
        const QString pdf = printers.lastPdfFile();
        ASSERT_FALSE(pdf.isEmpty());
        const QString target = test::outputFolder() + QLatin1Char('/') + QLatin1String(names[k]);
        // QFile::copy does not overwrite an existing file, so any target left from an earlier run
        // is removed first.
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(pdf, target)) << target.toStdString();
    }
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(QLatin1Char('\n')).toStdString();
}
