/*
 * Drives the conference-sheet print screen for a grade administrator of grade 2, with three
 * students in class 3, subject files, one processed test and the attendance fixture. open shows
 * the screen from the plain menu window, and leave closes it with BitBtn1 and flushes deferred
 * deletes so the menu comes back. The tests cover the defaults the screen loads, the checks on a
 * typed student, a class run answered no and yes, the single message that names students whose
 * absences exceed the school days, and runs that fail on a missing or short file yet leave the
 * screen usable.
 */
#include "core/screennames.h"
#include "gradeyear/lib/resultfile.h"
#include "platform/ui/checkfire.h"
#include "reports/gkimatu.h"
#include "reports/lib/conferencesettings.h"
#include "reports/screens.h"
#include "tests/attendance/fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

namespace {

// Grade 2 with three students of class 3, its subject files, summary and one
// processed test; the main menu is a plain window.
struct ConferenceScreen : test::AttendanceScreens
{
    ConferenceScreen()
    {
        registerReportsScreens(windows, context);
        // One subject file is written for each subject, named tvr2 plus the subject number.
        for (int s = 1; s <= SubjectCount; ++s)
            dir.write(gradeFolder(2) + QStringLiteral("/tvr2%1.dat").arg(s), subjectFileBytes(2));
        result::writeResultFile(result::resultPath(dir.path(), 2, 1), result::initialRecords(2));
        setSession("teacher", {false, true, false}, 0, 0);
        enrol(2, 100, "山田", "花子");
        enrol(2, 104, "林", "一");
        enrol(2, 125, "上田", "葵");
    }

    Tgkimatuw *open()
    {
        // The menu window is passed as the opener, and processEvents lets the screen finish
        // loading before the checks.
        auto *w = dynamic_cast<Tgkimatuw *>(windows.openNamed(screen::Tgkimatuw, &menu, entry::windowstart));
        QApplication::processEvents();
        return w;
    }
    void leave(Tgkimatuw *w)
    {
        w->BitBtn1->click();
        QApplication::processEvents();
        // Deleting the screen's window now makes the menu's return visible to the checks that
        // follow.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(ConferenceScreen, AGradeAdministratorGetsTheirGradeWithItsDefaults)
{
    Tgkimatuw *w = open();
    ASSERT_NE(w, nullptr);
    // Only the session's grade can be chosen; the other grade buttons are disabled.
    EXPECT_FALSE(w->RBgrade[0]->isEnabled());
    EXPECT_TRUE(w->RBgrade[1]->isChecked());
    EXPECT_FALSE(w->RBgrade[2]->isEnabled());
    EXPECT_EQ(w->chosenGrade(), 2);
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("＊学期懇談資料"));
    QStringList marks;
    for (int i = 0; i < w->CBhyo[0]->count(); ++i)
        marks << w->CBhyo[0]->itemText(i);
    // Nine entries: なし, then each of four evaluations in 10 and 5 steps.
    EXPECT_EQ(marks,
              (QStringList{QStringLiteral("なし"), QStringLiteral("評価１ 10段階"), QStringLiteral("評価１ ５段階"),
                           QStringLiteral("評価２ 10段階"), QStringLiteral("評価２ ５段階"),
                           QStringLiteral("評価３ 10段階"), QStringLiteral("評価３ ５段階"),
                           QStringLiteral("評価４ 10段階"), QStringLiteral("評価４ ５段階")}));
    EXPECT_EQ(w->CBhyo[7]->currentText(), QStringLiteral("なし"));
    EXPECT_EQ(w->CBtest[9]->currentText(), QStringLiteral("なし"));
    // Entry 0 is なし, so entry 16 is テスト16.
    EXPECT_EQ(w->CBtest[0]->itemText(16), QStringLiteral("テスト16"));
    for (QCheckBox *b : {w->CheckBox2, w->CheckBox1, w->CheckBox3, w->CheckBox5, w->CheckBox4, w->CheckBox33})
        EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
    for (QCheckBox *b : w->CBitem)
        EXPECT_TRUE(b->isChecked());
    EXPECT_TRUE(w->RadioButton6->isChecked());
    EXPECT_TRUE(w->RBh1->isChecked());
    EXPECT_EQ(w->CBn->count(), 3);
    EXPECT_EQ(w->CBn->itemText(0), QStringLiteral("3組 山田花子"));
    // The student box is disabled until one-student mode is chosen.
    EXPECT_FALSE(w->CBn->isEnabled());
    EXPECT_TRUE(w->CBclass[2]->isVisible());
    EXPECT_FALSE(w->CBclass[3]->isVisible());
    EXPECT_EQ(w->ES[1]->text(), QStringLiteral("２学期"));
    // A click on the grade already chosen reloads nothing.
    w->Edit3->setText(QStringLiteral("面談資料"));
    w->RBgrade[1]->click();
    // The edited title surviving the click shows that nothing was reloaded.
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("面談資料"));
    leave(w);
    EXPECT_TRUE(menu.isVisible());
    // Leaving wakes the menu once.
    EXPECT_EQ(wakeups, 1);
}

TEST_F(ConferenceScreen, TheStudentBoxNamesExactlyOneStudent)
{
    enrol(2, 105, "林", "一"); // two of class 3 with one name
    context.classno = false;
    Tgkimatuw *w = open();
    EXPECT_EQ(w->CBclass[2]->text(), QStringLiteral("Ｃ組"));
    EXPECT_EQ(w->CBn->itemText(0), QStringLiteral("C組 山田花子"));
    // RadioButton5 turns on one-student mode: the student box is enabled and the class boxes are
    // disabled.
    checkAndFire(w->RadioButton5, true);
    EXPECT_TRUE(w->CBn->isEnabled());
    EXPECT_FALSE(w->CBclass[0]->isEnabled());
    // With letters in use, a 3組 entry fails just like the empty, unknown, partial and shared
    // names.
    for (const char *typed : {"", "J組 山田花子", "C組 山田", "C組 林一", "3組 山田花子"}) {
        dialogs.clearShown();
        w->CBn->setEditText(QString::fromUtf8(typed));
        w->BitBtn2->click();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("印刷対象の生徒を正しく指定して下さい")}) << typed;
    }
    // A rejected student saves no settings file and prints nothing.
    EXPECT_FALSE(QFile::exists(conferenceSettingsPath(dir.path(), 2)));
    EXPECT_EQ(device.jobs(), 0);

    // The chosen entry prints one sheet on B4.
    dialogs.clearShown();
    w->CBn->setCurrentIndex(0);
    checkAndFire(w->RBB4, true);
    w->BitBtn2->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("プリンタにＢ４用紙をセットして下さい"),
                                               QStringLiteral("処理を終了しました")}));
    EXPECT_EQ(device.jobs(), 1);
    EXPECT_EQ(device.paper(), PaperSize::B4);
    EXPECT_EQ(device.orientation(), Orientation::Landscape);
    // B4 sets the print scale to 1.2238.
    EXPECT_DOUBLE_EQ(printing.printscale, 1.2238);
    leave(w);
}

TEST_F(ConferenceScreen, AClassRunAnsweredNoSavesTheSettingsAndPrintsNothing)
{
    Tgkimatuw *w = open();
    dialogs.clearShown();
    w->BitBtn2->click();
    // With no class ticked and no student, the run stops at the same message.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("印刷対象の生徒を正しく指定して下さい")});
    checkAndFire(w->CBclass[2], true);
    w->CBtest[3]->setCurrentIndex(16);
    w->CBtest[4]->setCurrentIndex(0);
    w->Edit3->setText(QStringLiteral("２学期懇談資料"));
    checkAndFire(w->RadioButton7, true);
    dialogs.clearShown();
    // The answer is queued before the click; a No after the paper message saves the settings but
    // prints nothing.
    dialogs.answerNo();
    w->BitBtn2->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("プリンタにＡ４用紙をセットして下さい"),
                                               QStringLiteral("処理を終了しました")}));
    EXPECT_EQ(device.jobs(), 0);
    const ConferenceSettings saved = readConferenceSettings(conferenceSettingsPath(dir.path(), 2));
    EXPECT_EQ(saved.title, QStringLiteral("２学期懇談資料"));
    EXPECT_EQ(saved.tests[3], 16);
    // RadioButton7 saves averages as false.
    EXPECT_FALSE(saved.averages);
    EXPECT_TRUE(w->isEnabled());

    // Yes: the class's enrolled students, one job each; rows on test 16 or なし stay empty.
    w->CBtest[0]->setCurrentIndex(1);
    dialogs.answerYes();
    w->BitBtn2->click();
    EXPECT_EQ(device.jobs(), 3);
    bool test16 = false;
    for (const DrawCall &c : device.calls(DrawCall::Text))
        test16 = test16 || c.text == QStringLiteral("テスト16");
    // No drawn text is テスト16, so that row's label is not printed either.
    EXPECT_FALSE(test16);
    leave(w);
}

TEST_F(ConferenceScreen, AbsencesBeyondTheSchoolDaysAreNamedOnceAfterTheRun)
{
    // 病欠 in April beyond the first term's 80 school days for 山田 and 上田;
    // 林's 70 leave him 10 days.
    for (const auto &[slot, absent] : {std::pair{100, 90}, std::pair{104, 70}, std::pair{125, 99}}) {
        TSyukketuRec days;
        days.setMonthTotal(1, 1, absent);
        setSummary(2, slot, days);
    }
    Tgkimatuw *w = open();
    checkAndFire(w->CBclass[2], true);
    dialogs.clearShown();
    dialogs.answerYes();
    w->BitBtn2->click();
    EXPECT_EQ(device.jobs(), 3);
    // The names come together in one message between the paper message and the end, joined by \r,
    // and 林 is not among them.
    EXPECT_EQ(
        dialogs.messages(),
        (QStringList{QStringLiteral("プリンタにＡ４用紙をセットして下さい"),
                     QStringLiteral("欠席日数が出席すべき日数を超えているため、次の生徒の出席日数は印刷していません"
                                    "\r3組 山田花子\r3組 上田葵"),
                     QStringLiteral("処理を終了しました")}));
    for (const DrawCall &c : device.calls(DrawCall::Text))
        EXPECT_FALSE(c.text.startsWith(QLatin1Char('-'))) << c.text.toStdString();
    leave(w);
}

TEST_F(ConferenceScreen, ARunThatFailsLeavesTheScreenUsable)
{
    Tgkimatuw *w = open();
    checkAndFire(w->CBclass[2], true);
    // With subject file 7 missing, the run reports one error and starts no job.
    QFile::remove(dir.file(gradeFolder(2) + QStringLiteral("/tvr27.dat")));
    dialogs.clearShown();
    w->BitBtn2->click();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(device.jobs(), 0);
    // A short attendance summary: the same.
    dir.write(gradeFolder(2) + QStringLiteral("/tvr27.dat"), subjectFileBytes(2));
    // The summary holds only 10 records, and the run gives one error.
    dir.write(gradeFolder(2) + QStringLiteral("/tvr2s.dat"), QByteArray(10 * TSyukketuRec::Size, '\0'));
    dialogs.clearShown();
    w->BitBtn2->click();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(device.jobs(), 0);
    // A full summary of SlotsPerGrade records restores the fixture before the next case.
    dir.write(gradeFolder(2) + QStringLiteral("/tvr2s.dat"), QByteArray(SlotsPerGrade * TSyukketuRec::Size, '\0'));
    // A short result file of a test row: the same.
    dir.write(gradeFolder(2) + QStringLiteral("/tvr27.dat"), subjectFileBytes(2));
    // A result file of 100 records of 94 bytes is too short for row 1's test, and the run gives
    // one error.
    dir.write(gradeFolder(2) + QStringLiteral("/tvr2t1.dat"), QByteArray(100 * 94, '\0'));
    w->CBtest[0]->setCurrentIndex(1);
    dialogs.clearShown();
    dialogs.answerYes();
    w->BitBtn2->click();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(w->isEnabled());
    leave(w);
}
