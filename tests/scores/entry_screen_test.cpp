/*
 * Drives the score-entry screen end to end on the screen-test host. A fixture folder is written,
 * the screen is opened from the host's menu, and keys and clicks are sent through QTest. The tests
 * then read back grid cells, labels, the messages and errors the host's dialogs recorded, the
 * speaker, the print device and the subject records saved on disk. Students, settings and teacher
 * changes must be set in the fixture before open(), which writes the fixture at that moment.
 * settle() must run after a screen closes before input() can report it gone.
 */
#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/screennames.h"
#include "platform/canvas.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"
#include "platform/ui/speaker.h"
#include "scores/heijyo.h"
#include "scores/input.h"
#include "scores/screens.h"
#include "scores/tvspeechs.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"
#include "tests/scores/entry_fixture.h"
#include "tests/support/screenhost.h"
#include "tests/support/tempfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::EntryFixture;
using tvr::test::sj;

namespace {

// The score screens registered over a fixture folder, opened from the host's
// menu (standing for the main menu or the bulk-entry menu).
struct EntryScreens : ::testing::Test, test::ScreenHost
{
    // dir belongs to the ScreenHost base, which is built before this member, so the path already
    // exists when the fixture is made.
    EntryFixture f{dir.path()};

    EntryScreens()
    {
        context.schoolName = QStringLiteral("○○市立△△中学校");
        registerScoresScreens(windows, context);
        // Teacher 2 gets classes 1 and 2. Class 3 stays outside the teacher's classes unless a
        // test calls setClassesInCharge itself.
        f.setClassesInCharge({1, 2});
    }

    // Writes the fixture first, so any later change to f is not seen by this screen. dynamic_cast
    // gives null if the opened window is not a Tinputwindow.
    Tinputwindow *open(EntryId entry = entry::windowstart)
    {
        f.write();
        return dynamic_cast<Tinputwindow *>(windows.openNamed(screen::Tinputwindow, &menu, entry));
    }
    // Null once the screen has closed and its deferred delete has run.
    Tinputwindow *input() const { return windows.find<Tinputwindow>(screen::Tinputwindow); }
    // The entry grid of the screen, by its name.
    static Grid *grid(const Tinputwindow *w) { return w->findChild<Grid *>(QStringLiteral("SG1")); }
    // processEvents lets queued reactions, such as a close, run first. Sending DeferredDelete then
    // destroys the closed screens, so input() and find() stop returning them.
    static void settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Keys go where a teacher's keys go: into the open cell editor, else the grid.
    void type(Grid *grid, const QString &text)
    {
        // The target is chosen again for each character, because the first key may open a cell
        // editor that must receive the rest. Only ASCII text is typed, since toLatin1 is used.
        for (QChar ch : text) {
            QWidget *target = grid->cellEditor() ? grid->cellEditor() : static_cast<QWidget *>(grid);
            QTest::keyClick(target, ch.toLatin1());
        }
    }
    void key(Grid *grid, Qt::Key k)
    {
        // Events are processed afterwards, so the screen's queued reactions to the key are done
        // before the checks.
        QTest::keyClick(grid->cellEditor() ? grid->cellEditor() : static_cast<QWidget *>(grid), k);
        QApplication::processEvents();
    }
    // Reads the slot straight from the subject file on disk: this shows what the screen saved, not
    // the fixture's copy in memory.
    TKyoukaRec saved(int slot) const
    {
        RecordFile file(f.subjectPath(), TKyoukaRec::Size);
        return TKyoukaRec(file.read(slot));
    }
};

} // namespace

TEST_F(EntryScreens, TypingShowsTheRunningTotalAndLeavingSavesTheScores)
{
    f.enroll(0, "山田", "太郎", "やまだ");
    f.enroll(1, "林", "希", "はやし");
    Tinputwindow *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label53->text(), QStringLiteral("１年"));
    EXPECT_EQ(w->Label52->text(), QStringLiteral("国語科"));
    EXPECT_EQ(w->Label54->text(), QStringLiteral("佐藤 先生"));
    // SB1 is hidden when the screen is opened through windowstart, unlike the bulk-entry opening
    // below.
    EXPECT_FALSE(w->SB1->isVisibleTo(w));
    EXPECT_TRUE(w->RBC[0]->isChecked());
    EXPECT_FALSE(w->RBC[1]->isEnabled()); // in charge, but nobody enrolled
    EXPECT_FALSE(w->RBC[2]->isEnabled()); // not in charge
    EXPECT_TRUE(w->RBtest[0]->isChecked());
    // Two enrolled students give three rows. The students sit at rows 1 and 2, and column 6 is
    // their first score cell.
    ASSERT_EQ(grid(w)->rowCount(), 3);

    Grid *g = grid(w);
    g->setCurrent(6, 1);
    type(g, QStringLiteral("40"));
    key(g, Qt::Key_Right);
    type(g, QStringLiteral("50"));
    key(g, Qt::Key_Right);
    type(g, QStringLiteral("-30"));
    // The total cell at column 5 shows 90 = 40 + 50. The -30 stays in its cell but is not added
    // in.
    EXPECT_EQ(g->cells(5, 1), QStringLiteral("90"));
    EXPECT_EQ(w->Lkeim->text(), QStringLiteral("90"));

    // 9 then 5 in a row whose other counted cell holds 10.
    g->setCurrent(6, 2);
    type(g, QStringLiteral("10"));
    key(g, Qt::Key_Right);
    type(g, QStringLiteral("9"));
    EXPECT_EQ(g->cells(5, 2), QStringLiteral("19"));
    type(g, QStringLiteral("5"));
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("合計点が100点を超えています"));
    EXPECT_EQ(g->cells(7, 2), QString());
    EXPECT_EQ(g->cells(5, 2), QStringLiteral("10"));
    // Letters and a "-" after digits are refused as typed.
    type(g, QStringLiteral("a"));
    type(g, QStringLiteral("3-"));
    EXPECT_EQ(dialogs.messages().mid(1), QStringList(2, QStringLiteral("その文字は使用できません")));
    EXPECT_EQ(g->cells(7, 2), QStringLiteral("3"));

    // SB3 closes the screen and saves. The menu is shown again, and wakeups counts one return to
    // the opener.
    QTest::mouseClick(w->SB3, Qt::LeftButton);
    settle();
    EXPECT_EQ(input(), nullptr);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(wakeups, 1);
    const TKyoukaRec first = saved(0);
    EXPECT_EQ(first.score(1, 0, 1), 40);
    EXPECT_EQ(first.score(1, 0, 2), 50);
    EXPECT_EQ(first.score(1, 0, 3), -30);
    EXPECT_EQ(first.total(1, 0), 90);
    EXPECT_EQ(first.total(1, 2), 90);
    // 13 = 10 + 3 from the second row typed above.
    EXPECT_EQ(saved(1).total(1, 0), 13);
}

TEST_F(EntryScreens, EstimatesOnlyAveragesAndCombinedValues)
{
    f.enroll(0, "山田", "太郎");
    f.enroll(1, "林", "希");
    f.enroll(2, "森", "崇");
    for (int slot : {0, 1}) {
        TKyoukaRec k = f.subjectRecord(slot);
        k.setTotal(1, 0, slot ? 71 : 70);
        k.setScore(2, 1, 1, 20); // the other column's A of test 2
        f.setSubjectRecord(slot, k);
    }
    Tinputwindow *w = open();
    // Lkeim shows the first row's stored 70, Lkeimk the sum 141 = 70 + 71 of both stored totals,
    // and Lkeiw stays empty.
    EXPECT_EQ(w->Lkeim->text(), QStringLiteral("70"));
    EXPECT_EQ(w->Lkeimk->text(), QStringLiteral("141"));
    EXPECT_EQ(w->Lkeiw->text(), QString());

    Grid *g = grid(w);
    // The third student's only typed value is -5, and the total cell stays empty rather than
    // showing it.
    g->setCurrent(6, 3);
    type(g, QStringLiteral("-5"));
    EXPECT_EQ(g->cells(5, 3), QString());

    QTest::mouseClick(w->RBtest[1], Qt::LeftButton); // test 2: commits test 1
    // Column 16 shows the other column's score 20 set in the fixture for test 2.
    EXPECT_EQ(g->cells(16, 1), QStringLiteral("20"));
    g->setCurrent(6, 1);
    type(g, QStringLiteral("-30"));
    // Switching to a daily-score item hides Panel1. The first row's total cell empties and its
    // first score cell reads 0.
    QTest::mouseClick(w->RBtest[15], Qt::LeftButton); // a daily-score item
    EXPECT_FALSE(w->Panel1->isVisibleTo(w));
    EXPECT_EQ(g->cells(5, 1), QString());
    EXPECT_EQ(g->cells(6, 1), QStringLiteral("0"));
    QTest::mouseClick(w->SB3, Qt::LeftButton);
    settle();
    // All three values are read from the saved file after leaving.
    EXPECT_EQ(saved(2).total(1, 0), -200);
    EXPECT_EQ(saved(2).score(1, 0, 1), -5);
    EXPECT_EQ(saved(0).score(2, 2, 1), -10);
}

TEST_F(EntryScreens, RefusedCommitNamesTheCellAndKeepsTheGroup)
{
    f.enroll(0, "山田", "太郎");
    f.enroll(50, "林", "希");
    Tinputwindow *w = open();
    Grid *g = grid(w);
    // A lone "-" in column 8 is refused when the class switch commits. The one message names
    // class, number, name and the Ｃ欄. Class 1 stays selected, and the cursor stays in column 8.
    g->setCurrent(8, 1);
    type(g, QStringLiteral("-"));
    QTest::mouseClick(w->RBC[1], Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains(QString::fromUtf8("１組 1番 山田太郎 のＣ欄")));
    EXPECT_TRUE(w->RBC[0]->isChecked());
    EXPECT_EQ(g->cells(1, 1), QStringLiteral("1"));
    EXPECT_EQ(g->col(), 8);

    // Corrected, the switch goes through and the class keeps what was typed.
    g->setCells(8, 1, QStringLiteral("-4"));
    QTest::mouseClick(w->RBC[1], Qt::LeftButton);
    EXPECT_EQ(g->cells(3, 1), sjis::decode(sj("林　希")));
    QTest::mouseClick(w->RBC[0], Qt::LeftButton);
    EXPECT_EQ(g->cells(8, 1), QStringLiteral("-4"));
}

TEST_F(EntryScreens, FromTheBulkEntryMenuAndWithLetterClasses)
{
    // Slot 100 is the only student, and class 3 the only class in charge. With classno false, the
    // class shows as a letter on the radio and in the grid.
    f.enroll(100, "山田", "太郎");
    f.setClassesInCharge({3});
    context.classno = false;
    Tinputwindow *w = open(entry::inputkanri);
    // Opened through inputkanri, SB1 and BBE show while SB3 and SB2 are hidden.
    EXPECT_TRUE(w->SB1->isVisibleTo(w));
    EXPECT_FALSE(w->SB3->isVisibleTo(w));
    EXPECT_FALSE(w->SB2->isVisibleTo(w));
    EXPECT_TRUE(w->BBE->isVisibleTo(w));
    EXPECT_EQ(w->RBC[2]->text(), QStringLiteral("Ｃ組"));
    EXPECT_EQ(grid(w)->cells(0, 1), QStringLiteral("C"));
    grid(w)->setCurrent(6, 1);
    type(grid(w), QStringLiteral("8"));
    // SB1 leaves the screen, returns to the menu and saves the typed 8.
    QTest::mouseClick(w->SB1, Qt::LeftButton);
    settle();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(saved(100).score(1, 0, 1), 8);
}

TEST_F(EntryScreens, NothingToEnterOrNothingLoadedReturnsAtOnce)
{
    // No student is enrolled, so the screen shows one message, closes itself and the menu comes
    // back.
    open();
    settle();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("対象となる生徒が存在しません")});
    EXPECT_EQ(input(), nullptr);
    EXPECT_TRUE(menu.isVisible());

    // A roster that went missing: the error box, back to the opener, nothing written.
    dialogs.clearShown();
    // The fixture is written with a student, then the roster file is removed before opening. One
    // error is shown, no screen stays, and the other data file keeps its bytes.
    f.enroll(0, "山田", "太郎");
    f.write();
    const QByteArray before = dir.read(QStringLiteral("data/first/tvr11.dat"));
    QFile::remove(f.rosterPath());
    windows.openNamed(screen::Tinputwindow, &menu, entry::windowstart);
    settle();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(input(), nullptr);
    EXPECT_EQ(dir.read(QStringLiteral("data/first/tvr11.dat")), before);
}

TEST_F(EntryScreens, RenamingADailyItemReopensTheScreenWithTheNewName)
{
    f.enroll(0, "山田", "太郎");
    Tinputwindow *w = open(entry::inputkanri);
    grid(w)->setCurrent(6, 1);
    type(grid(w), QStringLiteral("7"));
    // BitBtn1 saves the typed 7, then closes the entry screen and opens the daily-item editor. The
    // menu stays hidden meanwhile.
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    settle();
    EXPECT_EQ(input(), nullptr);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(saved(0).score(1, 0, 1), 7); // saved before the editor opened

    auto *editor = windows.find<Theijyow>(screen::Theijyow);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    // Rows 0 and 1 of column 3 both show the third item's current name. Row 1 is the editable one
    // set below.
    EXPECT_EQ(editor->SG->cells(0, 3), QStringLiteral("平常点３"));
    EXPECT_EQ(editor->SG->cells(1, 3), QStringLiteral("平常点３"));
    editor->SG->setCells(1, 3, QStringLiteral("小テスト"));
    editor->SG->setCells(1, 4, QStringLiteral("一二三四五六七八九十"));
    // Closing the editor writes the names to the teacher master on disk and opens the entry screen
    // again.
    editor->close(); // the close box
    settle();

    EXPECT_EQ(f.teacher().dailyItemName(3), sj("平常点３")); // the fixture's copy is the old one
    RecordFile master(f.masterPath(), TSenseiRec::Size);
    const TSenseiRec rec(master.read(f.teacherNo() - 1));
    EXPECT_EQ(rec.dailyItemName(3), sj("小テスト"));
    // The ten-character name is stored as its first seven characters.
    EXPECT_EQ(rec.dailyItemName(4), sj("一二三四五六七"));
    Tinputwindow *again = input();
    ASSERT_NE(again, nullptr);
    // The reopened screen reads the new name, and it keeps the bulk-entry opening, so SB1 is
    // shown.
    EXPECT_EQ(again->RBtest[17]->text(), QStringLiteral("小テスト"));
    EXPECT_TRUE(again->SB1->isVisibleTo(again)); // back through the bulk-entry entry
    QTest::mouseClick(again->SB1, Qt::LeftButton);
    settle();
    EXPECT_TRUE(menu.isVisible());
}

TEST_F(EntryScreens, ReadAloudSpeaksTheTickedScoresAndStopsAfterTheLastRow)
{
    f.enroll(0, "山田", "太郎", "やまだ");
    f.enroll(1, "林", "希", "はやし");
    Tinputwindow *w = open();
    grid(w)->setCurrent(6, 1);
    type(grid(w), QStringLiteral("40"));
    // BitBtn2 opens the read-aloud window and disables the entry screen until that window is
    // hidden.
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    auto *speech = windows.find<Ttvspeechsw>(screen::Ttvspeechsw);
    ASSERT_NE(speech, nullptr);
    EXPECT_FALSE(w->isEnabled());
    QTest::mouseClick(speech->CheckBox[0], Qt::LeftButton);
    QTest::mouseClick(speech->CheckBox[1], Qt::LeftButton);
    QTest::mouseClick(speech->BitBtn1, Qt::LeftButton);
    // Each ticked item is spoken with the kana, an empty score is read as なし, and the total
    // follows.
    EXPECT_EQ(speaker.spoken.value(0), QString::fromUtf8("やまだ、40点、なし、計40点、"));
    EXPECT_EQ(speech->BitBtn1->text(), QStringLiteral("次を読む"));
    QTest::mouseClick(speech->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(speaker.spoken.value(1), QString::fromUtf8("はやし、なし、なし、計なし、"));
    // After the last row there is nothing left to read, so the button is disabled.
    EXPECT_FALSE(speech->BitBtn1->isEnabled());

    // BitBtn3 hides the window rather than deleting it, and it enables the entry screen again.
    QTest::mouseClick(speech->BitBtn3, Qt::LeftButton);
    EXPECT_FALSE(speech->isVisible());
    EXPECT_TRUE(w->isEnabled());
    // Opening again reuses the same window. Its button is reset, its ticks are kept, and reading
    // restarts from the first row.
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(windows.find<Ttvspeechsw>(screen::Ttvspeechsw), speech); // kept
    EXPECT_TRUE(speech->BitBtn1->isEnabled());
    EXPECT_EQ(speech->BitBtn1->text(), QStringLiteral("読み上げ"));
    EXPECT_TRUE(speech->CheckBox[1]->isChecked());
    QTest::mouseClick(speech->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(speaker.spoken.size(), 3);
    EXPECT_TRUE(speaker.spoken[2].startsWith(QString::fromUtf8("やまだ")));
    QTest::mouseClick(speech->BitBtn3, Qt::LeftButton);
}

TEST_F(EntryScreens, PrintsTheSheetAndExportsTheCsv)
{
    f.enroll(0, "山田", "太郎");
    f.enroll(25, "林", "希");
    Tinputwindow *w = open();
    grid(w)->setCurrent(6, 1);
    type(grid(w), QStringLiteral("33"));

    // Answering No to the print question makes no job, and Yes makes exactly one.
    dialogs.answerNo();
    QTest::mouseClick(w->SB2, Qt::LeftButton);
    EXPECT_EQ(device.jobs(), 0);
    dialogs.answerYes();
    QTest::mouseClick(w->SB2, Qt::LeftButton);
    EXPECT_EQ(device.jobs(), 1);
    bool printed = false;
    // One text call that draws "33" with y1 above 321 and y2 below 392 is enough.
    for (const DrawCall &c : device.calls(DrawCall::Text))
        printed = printed || (c.text == QStringLiteral("33") && c.y1 > 250 + 71 && c.y2 < 250 + 2 * 71);
    EXPECT_TRUE(printed);

    dialogs.answerYes();
    // With Yes, BBE writes the CSV under data/exp, named from the grade, subject and teacher
    // labels, the item caption and the class.
    QTest::mouseClick(w->BBE, Qt::LeftButton);
    const QString name = QString::fromUtf8("data/exp/１年 国語科 佐藤 先生 テスト１１組.csv");
    ASSERT_TRUE(dir.exists(name));
    const auto lines = linefile::split(dir.read(name));
    ASSERT_EQ(lines.size(), 3);
    // The first student's line holds eight fields, padded with empty fields to twenty and joined
    // by commas.
    QList<QByteArray> fields = {"1", "1", "0", sj("山田"), sj("太郎"), sj("男"), "33", "33"};
    while (fields.size() < 20)
        fields.append(QByteArray());
    EXPECT_EQ(lines[1], fields.join(','));
    EXPECT_TRUE(dialogs.questions().last().contains(QString::fromUtf8("テスト１１組.csv」")));
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("処理を終了しました"));
}

TEST_F(EntryScreens, SettingsShapeTheChoiceControls)
{
    // Slot 25 is put in elective group 2, and the teacher handles groups 2 and 3 with scope 'w'.
    // The settings choose the daily item, the sort and the girls' number, along with a print value
    // and an empty subject-name key.
    f.enroll(25, "林", "希"); // a girl of class 1
    f.enroll(0, "山田", "太郎");
    TMeiboRec member = f.student(25);
    member.setElective(1, 2, true);
    f.setStudent(25, member);
    f.setElectivesInCharge({2, 3});
    f.setGenderScope('w');
    f.setting(QStringLiteral("Basic"), QStringLiteral("DTest"), QStringLiteral("16"));
    f.setting(QStringLiteral("Basic"), QStringLiteral("DSort"), QStringLiteral("1"));
    f.setting(QStringLiteral("Basic"), QStringLiteral("Woman"), QStringLiteral("26"));
    f.setting(QStringLiteral("Insatu"), QStringLiteral("Gyoukan"), QStringLiteral("60"));
    f.setting(QStringLiteral("Kyoukaname"), QStringLiteral("S1103"), QString());
    Tinputwindow *w = open();
    EXPECT_TRUE(w->RBtest[15]->isChecked());
    // Scope 'w' fixes the gender choice: RBsexk is disabled and RBsex is checked.
    EXPECT_FALSE(w->RBsexk->isEnabled());
    EXPECT_TRUE(w->RBsex->isChecked());
    EXPECT_EQ(w->SEh->value(), 52);
    EXPECT_EQ(w->RBSC[1]->text(), QStringLiteral("選択2"));
    EXPECT_TRUE(w->RBSC[1]->isVisibleTo(w));
    EXPECT_TRUE(w->RBSC[1]->isEnabled());
    EXPECT_EQ(w->RBSC[2]->text(), QString());
    EXPECT_TRUE(w->RBSC[2]->isVisibleTo(w));
    // Group 3 is handled but has no member, so its radio shows and is disabled.
    EXPECT_FALSE(w->RBSC[2]->isEnabled());    // handled, but no member
    EXPECT_FALSE(w->RBSC[0]->isVisibleTo(w)); // not handled
    // One row beyond the single girl: slot 0 is left out by the gender scope.
    ASSERT_EQ(grid(w)->rowCount(), 2);        // girls only
    EXPECT_EQ(grid(w)->cells(1, 1), QStringLiteral("26"));
    EXPECT_FALSE(w->Panel1->isVisibleTo(w));
}

TEST_F(EntryScreens, AFailedSaveOffersToLeaveWithoutSaving)
{
    f.enroll(0, "山田", "太郎");
    Tinputwindow *w = open();
    grid(w)->setCurrent(6, 1);
    type(grid(w), QStringLiteral("5"));
    // The data file is replaced by 100 zero bytes, so the save on leaving fails its size check.
    dir.write(QStringLiteral("data/first/tvr11.dat"), QByteArray(100, '\0'));
    // No at the offer to leave keeps the screen open, with one size error shown.
    dialogs.answerNo();
    QTest::mouseClick(w->SB3, Qt::LeftButton);
    settle();
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors()[0].contains(QStringLiteral("ファイルの大きさが正しくありません")));
    EXPECT_EQ(input(), w);
    EXPECT_EQ(dir.size(QStringLiteral("data/first/tvr11.dat")), 100);
    // Yes leaves without saving: the menu returns and the broken file stays 100 bytes.
    dialogs.answerYes();
    QTest::mouseClick(w->SB3, Qt::LeftButton);
    settle();
    EXPECT_EQ(input(), nullptr);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(dir.size(QStringLiteral("data/first/tvr11.dat")), 100);
}

TEST_F(EntryScreens, ArrowKeysWalkTheScoreCellsRowByRow)
{
    for (int slot = 0; slot < 4; ++slot)
        f.enroll(slot, "山田", "太郎");
    Tinputwindow *w = open();
    Grid *g = grid(w);
    ASSERT_EQ(g->rowCount(), 5);
    // Right from column 11 wraps to column 6 of the next row, and Left from there wraps back.
    g->setCurrent(11, 3);
    key(g, Qt::Key_Right);
    EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(6, 4));
    key(g, Qt::Key_Left);
    EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(11, 3));
    g->setCurrent(11, 4);
    // On the last row and first row, a wrap with no row to go to leaves the cursor where it is.
    key(g, Qt::Key_Right); // the last row: nothing
    EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(11, 4));
    g->setCurrent(6, 1);
    key(g, Qt::Key_Left); // row 1, column Ａ: nothing
    EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(6, 1));
    // Also while a cell is being typed in.
    type(g, QStringLiteral("5"));
    key(g, Qt::Key_Right);
    EXPECT_EQ(std::make_pair(g->col(), g->row()), std::make_pair(7, 1));
    EXPECT_EQ(g->cells(6, 1), QStringLiteral("5"));
}

TEST_F(EntryScreens, BackspaceDeletesAScoreAndTypingReplacesIt)
{
    f.enroll(0, "山田", "太郎");
    TKyoukaRec k = f.subjectRecord(0);
    k.setScore(1, 0, 1, 40);
    k.setScore(1, 0, 2, 30);
    k.setTotal(1, 0, 70);
    f.setSubjectRecord(0, k);
    Tinputwindow *w = open();
    Grid *g = grid(w);
    // Typing into the cell holding 30 replaces it: the total becomes 45 = 40 + 5.
    g->setCurrent(7, 1);
    type(g, QStringLiteral("5"));
    EXPECT_EQ(g->cells(7, 1), QStringLiteral("5"));
    EXPECT_EQ(g->cells(5, 1), QStringLiteral("45"));
    g->setCurrent(6, 1);
    ASSERT_EQ(g->cellEditor(), nullptr);
    // With no editor open, Backspace empties the cell. The total becomes 5, and no message is
    // shown.
    key(g, Qt::Key_Backspace);
    EXPECT_EQ(g->cells(6, 1), QString());
    EXPECT_EQ(g->cells(5, 1), QStringLiteral("5"));
    EXPECT_EQ(dialogs.messages(), QStringList());
    QTest::mouseClick(w->SB3, Qt::LeftButton);
    settle();
    // The emptied score is saved as -200, and the saved total is 5.
    EXPECT_EQ(saved(0).score(1, 0, 1), -200);
    EXPECT_EQ(saved(0).total(1, 0), 5);
}
