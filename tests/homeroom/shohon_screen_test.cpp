/*
 * Exercises the transcript screen. The fixture writes grade 1's roster, nine subject files and a
 * session for grade 1 class 2 into a temporary folder. Each test opens the screen from the menu,
 * changes its controls and clicks BitBtn2 to print. It then checks captions, the student combo
 * box, questions and error boxes, and what the recording device drew. Dialog answers are queued
 * before the click that asks. After leaving, deferred deletes are flushed so a later open builds a
 * new window.
 */
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "homeroom/screens.h"
#include "homeroom/shohon.h"
#include "platform/inifile.h"
#include "platform/linefile.h"
#include "tests/roster/fixture.h"
#include "tests/support/screenhost.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::test;

namespace {

// Every slot of the grade starts as a created record; edit may change each one before its bytes
// are appended. The whole roster is saved as the grade's stem plus .dat inside the grade's folder.
void writeRoster(const TempFolder &p, int grade, const std::function<void(int slot, TMeiboRec &rec)> &edit)
{
    QByteArray bytes;
    for (int slot = 0; slot < SlotsPerGrade; ++slot) {
        TMeiboRec rec = TMeiboRec::created(grade, slot);
        edit(slot, rec);
        bytes += rec.raw().bytes();
    }
    p.write(gradeFolder(grade) + QStringLiteral("/") + gradeStem(grade) + QStringLiteral(".dat"), bytes);
}

// Class 2 of grade 1: 32 enrolled students in slots 50..65 and 75..90, two of
// them (slots 53 and 80) with the same name; the nine subject files give
// student k of the class mark A k % 10 + 1 in period 1 of every subject.
struct TranscriptScreen : ::testing::Test, ScreenHost
{
    TranscriptScreen() : ScreenHost(screen::Ttmenuw)
    {
        registerHomeroomScreens(windows, context);
        writeRoster(dir, 1, [](int slot, TMeiboRec &rec) {
            const int place = placeOfSlot(slot);
            // A place is kept only when place % 25 is below 16. That keeps places 0..15 and 25..40
            // of class 2 (slots 50..65 and 75..90), which is 32 students.
            if (classOfSlot(slot) != 2 || (place % 25) >= 16)
                return;
            // Places below 25 are named 翔 and the rest 陽菜, and each student's number is place + 1.
            enrol(rec, "高橋", place < 25 ? "翔" : "陽菜", "たかはし", "しょう", place + 1);
            if (slot == 53 || slot == 80)
                rec.setGivenName(sj("同名"));
        });
        for (int s = 1; s <= 9; ++s) {
            QByteArray bytes;
            for (int slot = 0; slot < SlotsPerGrade; ++slot) {
                TKyoukaRec rec;
                // Mark A of period 1 is place % 10 + 1 in every subject: place 3 gives 4 and place
                // 40 gives 1. Mark B of period 3 is 11 for every slot.
                rec.setMarkA(1, qint16(placeOfSlot(slot) % 10 + 1));
                rec.setMarkB(3, 11);
                bytes += rec.raw().bytes();
            }
            dir.write(QStringLiteral("data/first/tvr1%1.dat").arg(s), bytes);
        }
        setSession("1", "2");
    }

    void setSession(const QByteArray &grade, const QByteArray &cls)
    {
        QList<QByteArray> lines = session::defaultLines();
        // The default lines are padded with "0" up to LoginLineCount, so indexes 35 and 36 always
        // exist.
        while (lines.size() < session::LoginLineCount)
            lines << "0";
        lines[35] = grade;
        lines[36] = cls;
        linefile::save(session::path(dir.path()), lines);
    }

    Tshohonw *open()
    {
        return dynamic_cast<Tshohonw *>(windows.openNamed(screen::Tshohonw, &menu, entry::shohonstart));
    }
    int jobs() const { return device.jobs(); }
};

} // namespace

TEST_F(TranscriptScreen, SetsUpTheClassAndPrintsItWholeAfterTheQuestion)
{
    // The Aname setting appears on the first radio of the third pair; RBsB keeps its default.
    IniFile(settingsPath(dir.path()))
        .writeString(QStringLiteral("Hyoutei"), QStringLiteral("Aname"), QStringLiteral("十段階"));
    Tshohonw *w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Label1->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("2"));
    EXPECT_EQ(w->LSname->text(), QStringLiteral("○○市立△△中学校"));
    EXPECT_EQ(w->RB[2][0]->text(), QStringLiteral("十段階"));
    EXPECT_EQ(w->RBsB->text(), QStringLiteral("５段階"));
    ASSERT_EQ(w->CBn->count(), 32);
    EXPECT_EQ(w->CBn->itemText(0), QStringLiteral("2組 高橋翔"));
    // The last elective list holds twelve items captioned 選択1 to 選択12.
    EXPECT_EQ(w->CLB[8]->item(11)->text(), QStringLiteral("選択12"));

    // Choosing the whole class disables the student combo box.
    w->RBAll->click();
    EXPECT_FALSE(w->CBn->isEnabled());
    // A no answer leaves no job and the screen enabled.
    dialogs.answerNo();
    w->BitBtn2->click();
    EXPECT_EQ(jobs(), 0);
    EXPECT_TRUE(w->isEnabled());

    dialogs.answerYes();
    w->BitBtn2->click();
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(QLatin1Char('\n')).toStdString();
    // One job is printed per enrolled student, in slot order.
    EXPECT_EQ(jobs(), 32);
    // Slot order: the boy named 同名 (slot 53) is the 4th job, the girl (slot 80) the 22nd.
    std::vector<int> namesakes;
    int job = 0;
    // Counting BeginJob calls gives the current job number. 同名 is drawn one character at a time,
    // so a lone 同 marks the namesake's job. Slot 53 is place 3, the 4th student. Slot 80 is place
    // 30, which comes after the 16 boys and is the 6th girl, making it the 22nd.
    for (const DrawCall &c : device.calls()) {
        job += c.kind == DrawCall::BeginJob;
        if (c.kind == DrawCall::Text && c.text == QStringLiteral("同"))
            namesakes.push_back(job);
    }
    EXPECT_EQ(namesakes, (std::vector<int>{4, 22}));
    EXPECT_EQ(w->SG1()[0][0], QByteArray("1")); // the last, slot 90: place 40
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(TranscriptScreen, OneStudentIsTheChosenEntryAndTypedTextMustNameOne)
{
    Tshohonw *w = open();
    ASSERT_TRUE(w);
    // The two students named alike: each entry prints its own.
    const int first = w->CBn->findText(QStringLiteral("2組 高橋同名"));
    ASSERT_EQ(first, 3);
    EXPECT_EQ(w->entrySlots()[3], 53);
    w->CBn->setCurrentIndex(3);
    // No answer is queued, yet one job prints, so printing a single student is not held back by a
    // refusal.
    w->BitBtn2->click();
    EXPECT_EQ(jobs(), 1);
    EXPECT_EQ(w->SG1()[4][0], QByteArray("4"));

    // Mark B of period 3 is 11 for every student, printed as A.
    w->RB[2][1]->setChecked(true); // mark B of period 3
    // Entry 21 is 16 boys plus the 6th girl, which is slot 80.
    w->CBn->setCurrentIndex(21);   // slot 80
    EXPECT_EQ(w->entrySlots()[21], 80);
    w->BitBtn2->click();
    EXPECT_EQ(jobs(), 2);
    EXPECT_EQ(w->SG1()[4][0], QByteArray("A"));

    // Typed text matching no entry prints nothing and gives one message.
    w->CBn->setEditText(QStringLiteral("X組 誰か"));
    w->BitBtn2->click();
    EXPECT_EQ(jobs(), 2);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("生徒名がリストにありません")));
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(TranscriptScreen, TemplateHidesTheEvaluationsAndAMissingFileLeavesTheScreenUsable)
{
    Tshohonw *w = open();
    ASSERT_TRUE(w);
    // The window is shown so that isVisible reflects the hide done by the template choice.
    w->show();
    // Choosing the template hides GroupBox1 and disables the student combo box.
    w->RBhina->click();
    EXPECT_FALSE(w->GroupBox1->isVisible());
    EXPECT_FALSE(w->CBn->isEnabled());
    w->RBB4->setChecked(true);
    w->BitBtn2->click();
    EXPECT_EQ(jobs(), 1);
    EXPECT_EQ(device.paper(), PaperSize::B4);
    // The template draws no round rectangle.
    EXPECT_TRUE(device.calls(DrawCall::RoundRectangle).empty());

    QFile::remove(dir.file(QStringLiteral("data/first/tvr17.dat")));
    // With the template still chosen, a missing subject file fails the print with one error and
    // leaves the screen enabled.
    w->BitBtn2->click();
    EXPECT_EQ(jobs(), 1);
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(w->isEnabled());
    w->RBCojin->click();
    EXPECT_TRUE(w->GroupBox1->isVisible());
    EXPECT_TRUE(w->CBn->isEnabled());
}

TEST_F(TranscriptScreen, ADateThatDoesNotExistIsRefusedBeforePrinting)
{
    Tshohonw *w = open();
    ASSERT_TRUE(w);
    const auto setDate = [](const std::array<QSpinBox *, 3> &boxes, int y, int m, int d) {
        boxes[0]->setValue(y);
        boxes[1]->setValue(m);
        boxes[2]->setValue(d);
    };
    // Heisei 17 has no February 31, so the graduation date is refused before printing.
    setDate(w->SES, 17, 2, 31);
    w->BitBtn2->click();
    EXPECT_EQ(
        dialogs.messages(),
        QStringList{QStringLiteral("卒業年月日の「平成17年2月31日」は存在しない日付です\r正しい日付を入力して下さい")});
    EXPECT_EQ(jobs(), 0);
    EXPECT_TRUE(w->isEnabled());

    // Every student of the class: refused before the question.
    setDate(w->SES, 17, 2, 28);
    // Heisei 17 is not a leap year, so the date of writing is refused.
    setDate(w->SEK, 17, 2, 29);
    // With the whole class chosen, the refusal comes before the question, so no answer is needed.
    w->RBAll->click();
    dialogs.clearShown();
    w->BitBtn2->click();
    EXPECT_EQ(
        dialogs.messages(),
        QStringList{QStringLiteral("記載年月日の「平成17年2月29日」は存在しない日付です\r正しい日付を入力して下さい")});
    EXPECT_EQ(jobs(), 0);

    // The template prints no date; a leap day prints as typed.
    w->RBhina->click();
    w->BitBtn2->click();
    EXPECT_EQ(jobs(), 1);
    // Heisei 16 is a leap year, so February 29 is accepted and "29" is drawn once.
    setDate(w->SEK, 16, 2, 29);
    w->RBCojin->click();
    w->BitBtn2->click();
    EXPECT_EQ(jobs(), 2);
    EXPECT_EQ(device.texts(QStringLiteral("29")).size(), 1u);
}

TEST_F(TranscriptScreen, GroupBoxesTickTheElectivesOfTheirCategory)
{
    IniFile ini(settingsPath(dir.path()));
    // Each key is S, the subject, then the two-digit elective, with the category as its value.
    // S1102 is subject 1, elective 2, category 2. S1905 is subject 9, elective 5, category 3.
    // Category 7 is ticked by none of the boxes clicked here.
    ini.writeInteger(QStringLiteral("Sentakusyurui"), QStringLiteral("S1102"), 2);
    ini.writeInteger(QStringLiteral("Sentakusyurui"), QStringLiteral("S1905"), 3);
    ini.writeInteger(QStringLiteral("Sentakusyurui"), QStringLiteral("S1301"), 7);
    Tshohonw *w = open();
    ASSERT_TRUE(w);
    const auto ticked = [w] {
        QStringList t;
        for (int s = 0; s < 9; ++s)
            for (int k = 0; k < 12; ++k)
                if (w->CLB[size_t(s)]->item(k)->checkState() == Qt::Checked)
                    t << QStringLiteral("%1-%2").arg(s + 1).arg(k + 1);
        return t;
    };
    w->CLB[3]->item(0)->setCheckState(Qt::Checked); // by hand
    // Clicking CBS[1] ticks the category 2 elective and clears the hand tick on 4-1.
    w->CBS[1]->click();
    EXPECT_EQ(ticked(), QStringList{QStringLiteral("1-2")});
    w->CBS[2]->click();
    EXPECT_EQ(ticked(), (QStringList{QStringLiteral("1-2"), QStringLiteral("9-5")}));
    // Clicking both boxes again unticks their electives, leaving nothing ticked.
    w->CBS[1]->click();
    w->CBS[2]->click();
    EXPECT_TRUE(ticked().isEmpty());
}

TEST_F(TranscriptScreen, BadSessionLinesAndAShortSchoolRecord)
{
    // A 10-byte school record is too short, so a 学校データ message appears and the school caption
    // keeps its default.
    dir.write(QStringLiteral("data/tvrreg.dat"), QByteArray(10, 'x'));
    for (const char *cls : {"0", "x"}) {
        setSession("1", cls);
        dialogs.clearShown();
        Tshohonw *w = open();
        ASSERT_TRUE(w);
        // Each bad class gives two messages at opening, an empty student list, and a third message
        // instead of a job when printing.
        ASSERT_EQ(dialogs.messages().size(), 2) << cls;
        EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("学校データ")));
        EXPECT_EQ(dialogs.messages()[1], QStringLiteral("担任の学年・クラスが登録されていません"));
        EXPECT_EQ(w->LSname->text(), QStringLiteral("○○市立△△中学校"));
        EXPECT_EQ(w->CBn->count(), 0);
        w->BitBtn2->click();
        EXPECT_EQ(jobs(), 0);
        EXPECT_EQ(dialogs.messages().size(), 3);
        windows.leave(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TranscriptScreen, LetterClassesAndAGradeThreePersonalFile)
{
    writeRoster(dir, 3, [](int slot, TMeiboRec &rec) {
        if (slot == 100)
            enrol(rec, "鈴木", "蓮", "すずき", "れん", 1);
    });
    for (int s = 1; s <= 9; ++s)
        dir.write(QStringLiteral("data/third/tvr3%1.dat").arg(s), QByteArray(SlotsPerGrade * TKyoukaRec::Size, '\0'));
    // The personal record is 196 bytes: a 40-byte address at offset 12 and a 2-byte year "1" at
    // offset 187. It is placed at slot 100's offset in a file holding a record for every slot.
    Record kojin(196);
    kojin.setString(12, 40, sj("北町2-3"));
    kojin.setString(187, 2, "1");
    QByteArray personal(SlotsPerGrade * 196, '\0');
    personal.replace(100 * 196, 196, kojin.bytes());
    dir.write(QStringLiteral("data/sinro/tvsj.dat"), personal);
    setSession("3", "3");
    context.classno = false;
    Tshohonw *w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("C"));
    ASSERT_EQ(w->CBn->count(), 1);
    // The entry's letter shows that slot 100 belongs to class 3.
    EXPECT_EQ(w->CBn->itemText(0), QStringLiteral("C組 鈴木蓮"));
    w->BitBtn2->click();
    EXPECT_EQ(jobs(), 1);
    // Year "1" prints as 元, and the address from the personal file is drawn once.
    EXPECT_EQ(device.texts(QStringLiteral("元")).size(), 1u);
    EXPECT_EQ(device.texts(QStringLiteral("北町2-3")).size(), 1u);
}

TEST_F(TranscriptScreen, GradeTwoShowsItsMarkCaptionsOnAllTenRadios)
{
    writeRoster(dir, 2, [](int, TMeiboRec &) {});
    IniFile ini(settingsPath(dir.path()));
    // The grade 2 keys set the captions of every radio pair, the two elective radios and the third
    // group's title.
    ini.writeString(QStringLiteral("Hyoutei"), QStringLiteral("Aname2"), QStringLiteral("評定"));
    ini.writeString(QStringLiteral("Hyoutei"), QStringLiteral("Bname2"), QStringLiteral("観点"));
    ini.writeString(QStringLiteral("Hyoutei"), QStringLiteral("Hyo3name"), QStringLiteral("学年末"));
    setSession("2", "1");
    Tshohonw *w = open();
    ASSERT_TRUE(w);
    for (const auto &pair : w->RB) {
        EXPECT_EQ(pair[0]->text(), QStringLiteral("評定"));
        EXPECT_EQ(pair[1]->text(), QStringLiteral("観点"));
    }
    EXPECT_EQ(w->RBsA->text(), QStringLiteral("評定"));
    EXPECT_EQ(w->RBsB->text(), QStringLiteral("観点"));
    EXPECT_EQ(w->GP[2]->title(), QStringLiteral("学年末"));
    // The grade 2 roster has no enrolled student, so the list is empty.
    EXPECT_EQ(w->CBn->count(), 0);
}
