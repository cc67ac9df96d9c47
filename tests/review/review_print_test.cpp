/*
 * Drives the grid screen Tsyuuseiw and its sub-windows through ScreenHost. Its buttons open
 * TsyuuseiIw for the grade list, TsyuuseiPw for the learning record and Ttvspeechhw for reading
 * aloud; the grade-list and learning-record windows open only after a Yes answered in advance
 * through dialogs. The options and read-aloud windows disable the grid window, and closing or
 * printing enables it again. Prints go to a recording device whose BeginJob calls count the jobs.
 * The fixture writes 120 enrolled students to files, with classes 1 and 3 in charge.
 */
#include "review/syuusei.h"
#include "review/syuuseiI.h"
#include "review/syuuseiP.h"
#include "review/tvspeechh.h"

#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/grid.h"
#include "review/screens.h"
#include "tests/scores/entry_fixture.h"
#include "tests/support/screenhost.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace tvr;
using test::EntryFixture;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// A control of an options window by its name (and number: "CBT", 3 is CBT3).
template <typename T> T *part(const QWidget *window, const char *name, int number = 0)
{
    const QString full = QLatin1String(name) + (number ? QString::number(number) : QString());
    T *control = window->findChild<T *>(full);
    // EXPECT_NE records a failure without stopping, and the control is returned as found, null
    // included.
    EXPECT_NE(control, nullptr) << full.toStdString();
    return control;
}

// Grade 1 国語, teacher 2 in charge of classes 1 and 3: 40 students in
// each of classes 1..3, readings "やまだ"; period 2 holds codes.
struct PrintScreens : ::testing::Test, test::ScreenHost
{
    EntryFixture f{dir.path()};

    PrintScreens()
    {
        context.defaultPrinter = 7; // beyond the list: the first printer
        registerReviewScreens(windows, context);
        // Each class gets 20 boys at places 0..19 with mixed numbers 1..20 and 20 girls at places
        // 25..44 with mixed numbers 21..40. Only the boys get period 2's MarkA 22 and viewpoint 1
        // = 3.
        for (int cls = 1; cls <= 3; ++cls)
            for (int k = 0; k < 20; ++k) {
                f.enroll(slotOf(cls, k), "山田", "太郎", "やまだ", k + 1);
                f.enroll(slotOf(cls, 25 + k), "林", "花", "はやし", k + 21);
                TKyoukaRec rec = f.subjectRecord(slotOf(cls, k));
                rec.setMarkA(2, 22);
                rec.setViewpoint(2, 1, 3);
                f.setSubjectRecord(slotOf(cls, k), rec);
            }
        // Class 2 is outside the charge, so prints, class boxes and reading cover the 80 students
        // of classes 1 and 3.
        f.setClassesInCharge({1, 3});
        f.write();
    }
    Tsyuuseiw *openPeriod(int period)
    {
        auto *w = dynamic_cast<Tsyuuseiw *>(windows.openNamed(screen::Tsyuuseiw, &menu, entry::windowstart));
        if (w)
            checkAndFire(w->RB[size_t(period - 1)], true);
        return w;
    }
    template <typename T> T *sub(ScreenId name) const { return windows.find<T>(name); }
    // Each print job starts with one BeginJob call, so their count is the number of jobs.
    int jobs() const { return int(device.calls(DrawCall::BeginJob).size()); }
};

TEST_F(PrintScreens, TheGradeListOptionsCountWhatFits)
{
    Tsyuuseiw *w = openPeriod(2);
    dialogs.answerNo();
    // BitBtn4 asks first; after No, no options window exists.
    w->BitBtn4->click();
    EXPECT_FALSE(sub<TsyuuseiIw>(screen::TsyuuseiIw)) << "No: nothing opens";
    dialogs.answerYes();
    w->BitBtn4->click();
    auto *o = sub<TsyuuseiIw>(screen::TsyuuseiIw);
    ASSERT_TRUE(o && o->isVisible());
    EXPECT_FALSE(w->isEnabled());
    // Label9 shows the chosen count and Label14 the limit. With nothing chosen, printing is off
    // and the at-least-one warning shows.
    EXPECT_EQ(part<QLabel>(o, "Label9")->text(), u("0"));
    EXPECT_EQ(part<QLabel>(o, "Label14")->text(), u("17"));
    EXPECT_FALSE(part<QPushButton>(o, "BitBtn1")->isEnabled());
    EXPECT_EQ(part<QLabel>(o, "Label3")->text(), u("少なくとも１つの項目を選んでください"));
    EXPECT_EQ(part<QLabel>(o, "Lh")->text(), u("(40～52)"));
    EXPECT_EQ(part<QLabel>(o, "Lt1")->text(), u("テスト１"));
    EXPECT_EQ(part<QComboBox>(o, "ComboBox1")->currentIndex(), 0);

    // Two marks, 15 test totals and N1 make 18 items, one over the limit of 17.
    part<QCheckBox>(o, "CBH1")->click();
    part<QCheckBox>(o, "CBH2")->click();
    for (int t = 0; t < 15; ++t)
        part<QCheckBox>(o, "CBT", t + 1)->click();
    part<QCheckBox>(o, "CBN1")->click();
    EXPECT_EQ(part<QLabel>(o, "Label9")->text(), u("18"));
    EXPECT_EQ(part<QLabel>(o, "Label3")->text(), u("選択している項目数が多すぎます"));
    EXPECT_FALSE(part<QPushButton>(o, "BitBtn1")->isEnabled());
    // RBB4 raises the limit to 26, the value printableItems gives for (false, 80), so printing is
    // allowed again.
    part<QRadioButton>(o, "RBB4")->click();
    EXPECT_EQ(part<QLabel>(o, "Label14")->text(), u("26"));
    EXPECT_TRUE(part<QPushButton>(o, "BitBtn1")->isEnabled());
    EXPECT_EQ(part<QLabel>(o, "Label3")->text(), QString());
    // SEh accepts 60 under RBB4, but RBA4 clamps it to 52; back on RBB4, the shown range widens to
    // 40～60.
    part<QSpinBox>(o, "SEh")->setValue(60);
    part<QRadioButton>(o, "RBA4")->click();
    EXPECT_EQ(part<QSpinBox>(o, "SEh")->value(), 52);
    part<QRadioButton>(o, "RBB4")->click();
    EXPECT_EQ(part<QLabel>(o, "Lh")->text(), u("(40～60)"));
    // SEc sets the size: 50 gives 42 under RBB4 and 100 gives 14 under RBA4, matching
    // printableItems(false, 50) and printableItems(true, 100).
    part<QSpinBox>(o, "SEc")->setValue(50);
    EXPECT_EQ(part<QLabel>(o, "Label14")->text(), u("42"));
    part<QRadioButton>(o, "RBA4")->click();
    part<QSpinBox>(o, "SEc")->setValue(100);
    EXPECT_EQ(part<QLabel>(o, "Label14")->text(), u("14"));

    part<QPushButton>(o, "BitBtn2")->click();
    // The grid window is checked only after pending events have run.
    QApplication::processEvents();
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(PrintScreens, TheGradeListPrintsAPagePerClassInCharge)
{
    Tsyuuseiw *w = openPeriod(2);
    w->SG1->setCurrent(GridCol::MarkA, 1);
    // The typed "9" exists only in the grid; the last check shows the print writes it back to the
    // table.
    w->SG1->setCells(GridCol::MarkA, 1, u("9")); // typed, not written back
    dialogs.answerYes();
    w->BitBtn4->click();
    auto *o = sub<TsyuuseiIw>(screen::TsyuuseiIw);
    ASSERT_TRUE(o);
    part<QCheckBox>(o, "CBH1")->click();
    part<QCheckBox>(o, "CBH3")->click();
    dialogs.answerYes();
    part<QPushButton>(o, "BitBtn1")->click();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.questions().last(),
              u("Ａ４用紙をセットして「はい」をクリックしてください\r「いいえ」をクリックすると印刷を中止します"));
    // There is one job per class in charge, and the job title joins year, subject, teacher and
    // period label.
    EXPECT_EQ(jobs(), 2) << "classes 1 and 3";
    EXPECT_EQ(device.calls(DrawCall::BeginJob)[0].text, u("1年 国語科 佐藤 先生 評価２"));
    QStringList texts;
    for (const DrawCall &c : device.calls(DrawCall::Text))
        texts << c.text;
    EXPECT_TRUE(texts.contains(u("9")));
    // "B" is the stored 22 shown as a letter.
    EXPECT_TRUE(texts.contains(u("B")));
    EXPECT_TRUE(texts.contains(u("KA")));
    EXPECT_FALSE(sub<TsyuuseiIw>(screen::TsyuuseiIw) && sub<TsyuuseiIw>(screen::TsyuuseiIw)->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->reviewTable().cell(0, ReviewCol::code(2, ReviewCol::MarkA)), "9") << "written back first";
}

TEST_F(PrintScreens, StudentsWithoutAPlaceAreNamedAfterTheMixedOrderPrint)
{
    // Place 3 has mixed number 0 and place 4 has 60, so a print by mixed number has no line for
    // either.
    f.enroll(slotOf(1, 3), "木村", "四郎", "きむら", 0);
    f.enroll(slotOf(1, 4), "工藤", "五郎", "くどう", 60);
    f.write();
    Tsyuuseiw *w = openPeriod(2);
    w->findChild<QPushButton *>(QStringLiteral("BBs1"))->click();
    dialogs.answerYes();
    w->BitBtn4->click();
    auto *o = sub<TsyuuseiIw>(screen::TsyuuseiIw);
    ASSERT_TRUE(o);
    part<QCheckBox>(o, "CBH1")->click();
    dialogs.answerYes();
    part<QPushButton>(o, "BitBtn1")->click();
    EXPECT_EQ(jobs(), 2);
    ASSERT_EQ(dialogs.messages().size(), 1);
    // Both students left out are named in one message by class and place + 1, so place 3 appears
    // as 4番.
    EXPECT_EQ(dialogs.messages()[0],
              u("混合番号がないか50を超えるため、次の生徒は印刷していません\r1組4番 木村四郎\r1組5番 工藤五郎"));
}

TEST_F(PrintScreens, AFailedPrintLeavesBothWindowsUsable)
{
    Tsyuuseiw *w = openPeriod(2);
    dialogs.answerYes();
    w->BitBtn4->click();
    auto *o = sub<TsyuuseiIw>(screen::TsyuuseiIw);
    ASSERT_TRUE(o);
    part<QCheckBox>(o, "CBH1")->click();
    // Without the subject file the print fails before any job starts; one error shows and both
    // windows come back usable.
    deleteFile(f.subjectPath());
    dialogs.answerYes();
    part<QPushButton>(o, "BitBtn1")->click();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(jobs(), 0);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(o->isVisible());
}

TEST_F(PrintScreens, ALearningRecordInAnOrderItCannotPlaceIsRefused)
{
    Tsyuuseiw *w = openPeriod(2);
    // BBsA1 puts the grid in an order the learning record cannot place, so BitBtn1 below only
    // shows a message.
    w->findChild<QPushButton *>(QStringLiteral("BBsA1"))->click();
    dialogs.answerYes();
    w->BitBtn8->click();
    auto *o = sub<TsyuuseiPw>(screen::TsyuuseiPw);
    ASSERT_TRUE(o && o->isVisible());
    EXPECT_EQ(part<QLineEdit>(o, "Edit1")->text(), u("学習記録"));
    EXPECT_EQ(part<QRadioButton>(o, "RBhyo2")->text(), u("５段階"));
    // Only classes in charge show a box, checked by default; class 2's CBC2 is hidden.
    EXPECT_TRUE(part<QCheckBox>(o, "CBC1")->isVisible() && part<QCheckBox>(o, "CBC1")->isChecked());
    EXPECT_FALSE(part<QCheckBox>(o, "CBC2")->isVisible());
    EXPECT_TRUE(part<QCheckBox>(o, "CheckBox1")->isChecked() && part<QCheckBox>(o, "CheckBox2")->isChecked());
    EXPECT_FALSE(part<QCheckBox>(o, "CheckBox3")->isChecked());
    EXPECT_FALSE(part<QLineEdit>(o, "Edit4")->isVisible());
    part<QPushButton>(o, "BitBtn1")->click();
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(o->isVisible()) << "the window stays open";
    EXPECT_EQ(jobs(), 0);
    part<QPushButton>(o, "BitBtn2")->click();
    QApplication::processEvents();

    // BBs0 returns the grid to an order the record can place.
    w->findChild<QPushButton *>(QStringLiteral("BBs0"))->click();
    dialogs.answerYes();
    w->BitBtn8->click();
    o = sub<TsyuuseiPw>(screen::TsyuuseiPw);
    ASSERT_TRUE(o);
    part<QCheckBox>(o, "CBC1")->setChecked(false);
    part<QCheckBox>(o, "CBC3")->setChecked(false);
    part<QPushButton>(o, "BitBtn1")->click();
    // With every class box off, a message asks for a class and nothing prints.
    EXPECT_EQ(dialogs.messages().last(), u("少なくとも１つはクラスを指定してください"));
    part<QCheckBox>(o, "CBC3")->setChecked(true);
    dialogs.answerYes();
    part<QPushButton>(o, "BitBtn1")->click();
    QApplication::processEvents();
    EXPECT_EQ(
        dialogs.questions().last(),
        u("学級別の学習記録を印刷します\rＡ４用紙をセットして「はい」をクリックしてください\r「いいえ」をクリックすると印刷を中止します"));
    // Only class 1 is left ticked, so there is one job.
    EXPECT_EQ(jobs(), 1);
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(PrintScreens, TheReadAloudSpeaksTheGridInItsOrderAndStartsAgainOnReopening)
{
    Tsyuuseiw *w = openPeriod(2);
    // No question is asked before the read-aloud window opens.
    w->BitBtn3->click();
    auto *speech = sub<Ttvspeechhw>(screen::Ttvspeechhw);
    ASSERT_TRUE(speech && speech->isVisible());
    EXPECT_FALSE(w->isEnabled());
    speech->CheckBox[0]->click();
    speech->CheckBox[2]->click();
    speech->BitBtn1->click();
    // The reading comes first, then MarkA's 22 as "B" and viewpoint 1's 3, each followed by "、".
    EXPECT_EQ(speaker.spoken, QStringList{u("やまだ、B、3、")});
    EXPECT_EQ(speech->BitBtn1->text(), u("次を読む"));
    for (int i = 0; i < 100; ++i)
        speech->BitBtn1->click();
    // The grid holds 80 rows, so clicks after the last row read nothing more and the button turns
    // off.
    EXPECT_EQ(speaker.spoken.size(), 80);
    // The last row is a class 3 girl with no codes, so both ticked cells read "0".
    EXPECT_EQ(speaker.spoken.last(), u("はやし、0、0、"));
    EXPECT_FALSE(speech->BitBtn1->isEnabled());
    speech->BitBtn3->click();
    EXPECT_TRUE(w->isEnabled());

    w->BitBtn3->click();
    // Reopening starts again from the first row and keeps the boxes ticked.
    EXPECT_TRUE(speech->BitBtn1->isEnabled());
    EXPECT_EQ(speech->BitBtn1->text(), u("読み上げ"));
    EXPECT_TRUE(speech->CheckBox[0]->isChecked());
    speech->BitBtn1->click();
    EXPECT_EQ(speaker.spoken.last(), u("やまだ、B、3、"));
    speech->BitBtn3->click();
}

TEST_F(PrintScreens, OneLearningRecordPageToPdfForAPersonToLookAt)
{
    // With no recording device the page is printed for real. Choosing the last ComboBox1 entry
    // must leave a PDF file, which is copied to the output folder to be looked at.
    printers.setRecordingDevice(nullptr);
    IniFile(settingsPath(f.folder())).writeString(QStringLiteral("Kanten"), QStringLiteral("koku1"), u("関心・意欲"));
    Tsyuuseiw *w = openPeriod(2);
    dialogs.answerYes();
    w->BitBtn8->click();
    auto *o = sub<TsyuuseiPw>(screen::TsyuuseiPw);
    ASSERT_TRUE(o);
    // Class 3 is unticked, so only class 1 prints, with 佐藤 in Edit3.
    part<QCheckBox>(o, "CBC3")->setChecked(false);
    part<QLineEdit>(o, "Edit3")->setText(u("佐藤"));
    part<QComboBox>(o, "ComboBox1")->setCurrentIndex(part<QComboBox>(o, "ComboBox1")->count() - 1);
    dialogs.answerYes();
    part<QPushButton>(o, "BitBtn1")->click();
    const QString pdf = printers.lastPdfFile();
    ASSERT_FALSE(pdf.isEmpty());
    const QString copy = test::outputFolder() + QStringLiteral("/review_learning_record.pdf");
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(pdf, copy));
}

} // namespace
