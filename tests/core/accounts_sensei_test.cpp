/*
 * Drives the Tsenseit teacher-master screen through AccountScreens. Each test starts from
 * teacherMasterBytes built with new-user password "Zud" and administrator password "3859", and
 * patches records with setRecord. open writes that master, plus Tavrino.ini when given, before the
 * screen reads it. Controls are found by object name: BitBtn1 and BitBtn2 step back and forward
 * and save the shown record, BitBtn5 resets after a yes, and BitBtn6 returns to the menu. record
 * reads the file again, so checks see what the screen wrote.
 */
#include "core/screennames.h"
#include "core/sensei.h"

#include "core/lib/accounts.h"
#include "core/lib/filecheck.h"
#include "core/lib/settings.h"
#include "platform/codec.h"
#include "platform/recordfile.h"
#include "tests/core/accounts_screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

namespace {

const QString Master = QStringLiteral("data/teacher/master.dat");

class SenseiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Security security;
        security.newPassword = "Zud";
        security.adminPassword = "3859";
        master = teacherMasterBytes(security);
    }

    // Puts record i into the master to be written.
    void setRecord(int i, const TSenseiRec &r)
    {
        // Record i is 0-based and takes Size bytes at i * Size. This changes only the in-memory
        // master, so it must come before open.
        master.replace(i * TSenseiRec::Size, TSenseiRec::Size, r.raw().bytes());
    }
    TSenseiRec record(int i) const
    {
        return TSenseiRec(Record(s.dir.read(Master).mid(i * TSenseiRec::Size, TSenseiRec::Size)));
    }

    Tsenseit *open(const QByteArray &ini = QByteArray())
    {
        if (!ini.isEmpty())
            s.dir.write(QStringLiteral("Tavrino.ini"), ini);
        s.dir.write(Master, master);
        return s.open<Tsenseit>(screen::Tsenseit);
    }
    template <typename T> T *control(Tsenseit *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(Tsenseit *w, const char *button) { control<QPushButton>(w, button)->click(); }

    test::AccountScreens s;
    QByteArray master;
};

} // namespace

TEST_F(SenseiTest, WalksTeachers1To60AndWritesEachVisitBackUnchanged)
{
    // Teacher 4 goes in record 3 with values no control can show: subject code 13, gender 'x' and
    // homeroom grade 7.
    TSenseiRec odd = TSenseiRec::newRecord(4, "pw");
    odd.setTeacherName(sj("高橋"));
    odd.setSubjectCode("13"); // no radio stands for it
    odd.setGenderScope('x');
    odd.setHomeroomGrade(7);
    odd.setDailyItemName(1, sj("提出物"));
    setRecord(3, odd);
    TSenseiRec hoken = TSenseiRec::newRecord(3, "Zud");
    hoken.setSubjectCode("82");
    setRecord(2, hoken);

    Tsenseit *w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(s.menu.isVisible());
    EXPECT_EQ(control<QLabel>(w, "Label5")->text(), QStringLiteral("1"));
    EXPECT_EQ(control<QLineEdit>(w, "Edit1")->text(), QStringLiteral("ｼｽﾃﾑ管理者"));
    EXPECT_FALSE(control<QPushButton>(w, "BitBtn1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(w, "BitBtn2")->isEnabled());

    int writes = 0;
    const QByteArray before = s.dir.read(Master);
    {
        WriterHooks hooks;
        // Counts each write the screen makes. The 18 moves make 18 writes, yet the bytes stay the
        // same, so each move saves the shown record unchanged.
        hooks.setFailureHook([&](const QString &) {
            ++writes;
            return true;
        });
        for (int i = 0; i < 9; ++i)
            click(w, "BitBtn2");
        for (int i = 0; i < 9; ++i)
            click(w, "BitBtn1");
        EXPECT_EQ(writes, 18);
        EXPECT_EQ(s.dir.read(Master), before);

        // Record 3's subject code leaves every radio unchecked, after record 2's RBk82.
        click(w, "BitBtn2");
        click(w, "BitBtn2");
        EXPECT_TRUE(control<QRadioButton>(w, "RBk82")->isChecked());
        click(w, "BitBtn2");
        EXPECT_EQ(control<QLabel>(w, "Label5")->text(), QStringLiteral("4"));
        EXPECT_FALSE(control<QRadioButton>(w, "RBk82")->isChecked());
        EXPECT_FALSE(control<QRadioButton>(w, "RBmw")->isChecked());
        EXPECT_EQ(control<QComboBox>(w, "ComboBox1")->currentText(), QString());

        // Stepping forward stops at the last record, index 59, labelled 60.
        while (control<QPushButton>(w, "BitBtn2")->isEnabled())
            click(w, "BitBtn2");
    }
    EXPECT_EQ(w->currentIndex(), 59);
    EXPECT_EQ(control<QLabel>(w, "Label5")->text(), QStringLiteral("60"));
    EXPECT_TRUE(control<QPushButton>(w, "BitBtn1")->isEnabled());
    EXPECT_EQ(s.dir.read(Master), before);
    EXPECT_TRUE(s.dialogs.shown().empty());
}

TEST_F(SenseiTest, ControlsSaveIntoTheRecordWithTheClassCountsAndElectiveNames)
{
    TSenseiRec t = TSenseiRec::newRecord(2, "Zud");
    t.setTeacherName(sj("鈴木"));
    t.setClassFlag(1, 6, true);
    t.setHomeroomGrade(2);
    t.setHomeroomClass(5);
    setRecord(1, t);
    // ClassFirst=4 enables grade-1 boxes 1..4, and with no ClassSecond key grade 2 enables 1..3.
    // The Kyoukaname keys name the RBk82 radio and the elective boxes.
    Tsenseit *w = open(sj("[Basic]\r\nClassFirst=4\r\n[Kyoukaname]\r\ntaii2=保健Ａ\r\nS1801=ダンス\r\nS3812=水泳\r\n"));

    EXPECT_EQ(control<QRadioButton>(w, "RBk82")->text(), QStringLiteral("保健Ａ"));
    EXPECT_EQ(control<QRadioButton>(w, "RBk11")->text(), QStringLiteral("国語"));
    EXPECT_EQ(control<QCheckBox>(w, "CB15")->text(), QStringLiteral("１年５組"));
    EXPECT_EQ(control<QCheckBox>(w, "CBS101")->text(), QStringLiteral("選択1"));
    for (int c = 1; c <= 9; ++c) {
        EXPECT_EQ(control<QCheckBox>(w, QStringLiteral("CB1%1").arg(c).toLatin1().constData())->isEnabled(), c <= 4)
            << c;
        EXPECT_TRUE(control<QCheckBox>(w, QStringLiteral("CB2%1").arg(c).toLatin1().constData())->isEnabled()
                    == (c <= 3));
    }

    // Moving to record 1 shows its class 1-6 flag, which stays checked although that box is
    // disabled, and homeroom 2-5.
    click(w, "BitBtn2");
    EXPECT_TRUE(control<QCheckBox>(w, "CB16")->isChecked());
    EXPECT_EQ(control<QComboBox>(w, "ComboBox1")->currentText(), QStringLiteral("2"));
    EXPECT_EQ(control<QComboBox>(w, "ComboBox2")->currentText(), QStringLiteral("5"));

    control<QRadioButton>(w, "RBk82")->click();
    // Once RBk82 is chosen, S1801 and S3812 name boxes CBS101 and CBS312. CBS102 has no key and
    // keeps its default label.
    EXPECT_EQ(control<QCheckBox>(w, "CBS101")->text(), QStringLiteral("ダンス"));
    EXPECT_EQ(control<QCheckBox>(w, "CBS102")->text(), QStringLiteral("選択2"));
    EXPECT_EQ(control<QCheckBox>(w, "CBS312")->text(), QStringLiteral("水泳"));
    control<QLineEdit>(w, "Edit1")->setText(QStringLiteral("山田太郎花子三")); // 14 bytes
    control<QCheckBox>(w, "CB39")->setChecked(true);
    control<QCheckBox>(w, "CBS205")->setChecked(true);
    control<QCheckBox>(w, "CBK2")->setChecked(true);
    control<QRadioButton>(w, "RBw")->click();
    control<QComboBox>(w, "ComboBox1")->setCurrentIndex(0);
    control<QCheckBox>(w, "CBST")->setChecked(true);
    click(w, "BitBtn1");

    const TSenseiRec saved = record(1);
    // The name is cut to its first 12 encoded bytes, six characters here.
    EXPECT_EQ(saved.teacherName(), sj("山田太郎花子"));
    EXPECT_EQ(saved.subjectCode(), QByteArray("82"));
    EXPECT_TRUE(saved.classFlag(1, 6)); // disabled box, still saved
    EXPECT_TRUE(saved.classFlag(3, 9));
    EXPECT_TRUE(saved.electiveFlag(2, 5));
    EXPECT_TRUE(saved.gradeAdminFlag(2));
    EXPECT_EQ(saved.genderScope(), 'w');
    // Combo index 0 stores homeroom grade 0. The homeroom class and the teacher number stay as
    // loaded.
    EXPECT_EQ(saved.homeroomGrade(), 0);
    EXPECT_EQ(saved.homeroomClass(), 5);
    EXPECT_TRUE(saved.careerFlag());
    EXPECT_EQ(saved.teacherNo(), 2);
    EXPECT_EQ(saved.role(), QByteArray("teacher"));
    // The slice(115, 300) bytes, which the screen does not edit, match the record as set up.
    EXPECT_EQ(saved.raw().slice(115, 300), t.raw().slice(115, 300));
}

TEST_F(SenseiTest, PasswordIsMaskedAndHoldsTenBytes)
{
    Tsenseit *w = open();
    QLineEdit *edit = control<QLineEdit>(w, "Edit3");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->text(), QStringLiteral("3859"));
    edit->clear();
    // Twelve characters are typed and the edit keeps 10; stepping forward saves them into record
    // 0.
    QTest::keyClicks(edit, QStringLiteral("abcdefghijkl"));
    EXPECT_EQ(edit->text(), QStringLiteral("abcdefghij"));
    click(w, "BitBtn2");
    EXPECT_EQ(record(0).password(), QByteArray("abcdefghij"));
}

TEST_F(SenseiTest, ANameCp932LacksStopsTheMoveAndWritesNothing)
{
    Tsenseit *w = open();
    const QByteArray before = s.dir.read(Master);
    // An emoji has no CP932 form, so the save fails: one error naming 氏名, no move and no write.
    control<QLineEdit>(w, "Edit1")->setText(QStringLiteral("😀"));
    click(w, "BitBtn2");
    ASSERT_EQ(s.dialogs.errors().size(), 1);
    EXPECT_TRUE(s.dialogs.errors().at(0).startsWith(QStringLiteral("氏名")));
    EXPECT_EQ(w->currentIndex(), 0);
    EXPECT_EQ(s.dir.read(Master), before);
}

TEST_F(SenseiTest, ResetAfterYesRebuildsTheMasterWithThePasswordsOfTheSettings)
{
    Tsenseit *w = open(QByteArray("[Security]\r\nNewPassword=Abc\r\nResetPassword=r1\r\n"));
    click(w, "BitBtn2");
    click(w, "BitBtn2");
    control<QLineEdit>(w, "Edit1")->setText(QStringLiteral("typed"));

    // No leaves both the file and the current record alone, so the typed name is not saved either.
    s.dialogs.answerNo();
    const QByteArray before = s.dir.read(Master);
    click(w, "BitBtn5");
    EXPECT_EQ(s.dir.read(Master), before);
    EXPECT_EQ(w->currentIndex(), 2);

    s.dialogs.answerYes();
    click(w, "BitBtn5");
    EXPECT_EQ(s.dialogs.questions().last(), QStringLiteral("すべての先生情報を削除します\r実行してよろしいですか？"));
    // Yes rebuilds the master from the settings' Security section. Record 0 gets ResetPassword,
    // and record 2 gets NewPassword and the name Noname.
    EXPECT_EQ(s.dir.read(Master), resetTeacherMasterBytes(Security::read(s.dir.path())));
    EXPECT_EQ(record(0).password(), QByteArray("r1"));
    EXPECT_EQ(record(0).teacherName(), sj("ｼｽﾃﾑ管理者"));
    EXPECT_EQ(record(2).teacherName(), QByteArray("Noname"));
    EXPECT_EQ(record(2).password(), QByteArray("Abc"));
    for (int k = 1; k <= 12; ++k)
        EXPECT_TRUE(record(60).electiveFlag(3, k));

    // The screen goes back to record 0. Stepping on rewrites the same bytes, so the typed name is
    // gone.
    EXPECT_EQ(w->currentIndex(), 0);
    EXPECT_EQ(control<QLabel>(w, "Label5")->text(), QStringLiteral("1"));
    EXPECT_FALSE(control<QPushButton>(w, "BitBtn1")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(w, "BitBtn2")->isEnabled());
    const QByteArray reset = s.dir.read(Master);
    click(w, "BitBtn2");
    EXPECT_EQ(s.dir.read(Master), reset);
}

TEST_F(SenseiTest, ReturnSavesClosesAndWakesTheMainMenu)
{
    Tsenseit *w = open();
    click(w, "BitBtn2");
    control<QLineEdit>(w, "Edit1")->setText(QStringLiteral("佐藤"));
    w->close(); // no close box: only the return button leaves
    EXPECT_TRUE(w->isVisible());

    // Return saves record 1's new name. After settle the window is gone, the menu shows, and it is
    // woken once.
    click(w, "BitBtn6");
    s.settle();
    EXPECT_EQ(record(1).teacherName(), sj("佐藤"));
    EXPECT_EQ(s.windows.find(screen::Tsenseit), nullptr);
    EXPECT_TRUE(s.menu.isVisible());
    EXPECT_EQ(s.wakeups, 1);
}

TEST_F(SenseiTest, AFailedSaveOnReturnOffersToLeaveWithoutSaving)
{
    Tsenseit *w = open();
    const QByteArray before = s.dir.read(Master);
    control<QLineEdit>(w, "Edit1")->setText(QStringLiteral("😀"));
    // With No, the failed save keeps the window open after one error. With Yes, the screen leaves
    // with the master unchanged.
    s.dialogs.answerNo();
    click(w, "BitBtn6");
    EXPECT_EQ(s.dialogs.errors().size(), 1);
    EXPECT_TRUE(w->isVisible());

    s.dialogs.answerYes();
    click(w, "BitBtn6");
    s.settle();
    EXPECT_EQ(s.windows.find(screen::Tsenseit), nullptr);
    EXPECT_EQ(s.dir.read(Master), before);
    EXPECT_EQ(s.wakeups, 1);
}
