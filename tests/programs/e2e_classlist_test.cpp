#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "e2e_fixture.h"
#include "full_grade.h"
#include "homeroom/classh.h"
#include "homeroom/shohon.h"
#include "platform/codec.h"
#include "platform/inifile.h"
#include "platform/linefile.h"
#include "platform/ui/fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

using namespace tvr;
using namespace tvr::test;

namespace {

// Replaces a file of the program folder (breaking a link to the shared installation).
void replaceFile(const TempFolder &p, const QString &relative, const QByteArray &bytes)
{
    QFile::remove(p.file(relative));
    p.write(relative, bytes);
}

// Grade 1 in full, with marks of period 1 in every subject (mark A 1..10, mark
// B 1..5), elective 1 of 国語 and elective 5 of 数学 (category 2, mark A 1..10),
// and in class 3 April and May attendance in the monthly files.
void prepareGradeOne(const ProgramRun &run)
{
    writeFullGrade(run.p, 1);
    const std::vector<GradeStudent> students = fullGradeStudents();
    for (int s = 1; s <= SubjectCount; ++s) {
        QByteArray bytes;
        for (int slot = 0; slot < SlotsPerGrade; ++slot) {
            TKyoukaRec rec = TKyoukaRec::created(1, classOfSlot(slot), storedNumber(placeOfSlot(slot)));
            rec.setMarkA(1, qint16(1 + (slot + s) % 10));
            rec.setMarkB(1, qint16(1 + (slot + s) % 5));
            if (s == 1)
                rec.setMarkA(4 + 1, qint16(slot % 4 == 0 ? 0 : 1 + slot % 10));
            if (s == 3)
                rec.setMarkA(4 + 5, qint16(11 * (1 + slot % 3)));
            bytes += rec.raw().bytes();
        }
        replaceFile(run.p, QStringLiteral("data/first/tvr1%1.dat").arg(s), bytes);
    }
    for (int m = 1; m <= 2; ++m) {
        QByteArray bytes;
        for (int slot = 0; slot < SlotsPerGrade; ++slot) {
            TSyussekiRec rec;
            if (classOfSlot(slot) == 3 && placeOfSlot(slot) % 7 == 1) {
                rec.setCount(1, 1, m);     // 病欠
                rec.setCount(2, 4, 3 * m); // 遅刻
                rec.setCount(3, 6, 1);     // 忌引
            }
            bytes += rec.raw().bytes();
        }
        replaceFile(run.p, QStringLiteral("data/first/tvr1s%1.dat").arg(m), bytes);
    }
    IniFile ini(settingsPath(run.p.path()));
    ini.writeInteger(QStringLiteral("Basic"), QStringLiteral("101g"), 18);
    ini.writeString(QStringLiteral("Kyoukaname"), QStringLiteral("S1101"), QStringLiteral("古典"));
    ini.writeString(QStringLiteral("Kyoukaname"), QStringLiteral("S1305"), QStringLiteral("数学探究"));
    ini.writeInteger(QStringLiteral("Sentakusyurui"), QStringLiteral("S1101"), 2);
    ini.writeInteger(QStringLiteral("Sentakusyurui"), QStringLiteral("S1305"), 2);
}

QListWidgetItem *item(Tclasshw *w, int subject, int group) { return w->CLB[size_t(subject - 1)]->item(group - 1); }

// Logs in as 佐藤, the homeroom teacher of 1年3組, and stops the main menu's clock.
void startAsTheHomeroomTeacher(ProgramRun &run)
{
    installDataFiles(run.p);
    prepareGradeOne(run);
    makeTeacher(run, 1, "佐藤", "11", [](TSenseiRec &r) {
        r.setClassFlag(1, 3, true);
        r.setHomeroomGrade(1);
        r.setHomeroomClass(3);
    });
    ASSERT_TRUE(run.startProgram());
    run.tryLogin(1, QStringLiteral("pw"), 1);
    ASSERT_TRUE(run.main().isVisible());
    run.main().Timer1->stop();
}

} // namespace

TEST(EndToEndClassList, TheHomeroomTeacherPrintsAndExportsTheClassGradeList)
{
    setupApplication(*qApp);
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(startAsTheHomeroomTeacher(run));
    Tmain &main = run.main();
    QWidget *menu = run.openFrom(&main, main.BitBtn12, screen::Ttmenuw, QStringLiteral("Ttmenuw_grade1"));
    ASSERT_TRUE(menu);

    // From the attendance screen: it stores the class's year, then hands over to the list.
    QWidget *attendance = run.openFrom(menu, run.button(menu, "BitBtn1"), screen::Ttsyussekiw);
    ASSERT_TRUE(attendance);
    auto *w = dynamic_cast<Tclasshw *>(run.openFrom(attendance, run.button(attendance, "BBi"), screen::Tclasshw));
    ASSERT_TRUE(w);
    ASSERT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(w->Label1->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("3"));
    EXPECT_EQ(w->Label6->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->GroupBox1->isVisible());
    EXPECT_EQ(w->RB[0][0]->text(), QStringLiteral("10段階"));
    EXPECT_EQ(item(w, 1, 1)->text(), QStringLiteral("古典"));
    run.leaveBy(w, "BitBtn4", menu);

    // From the homeroom menu: period 1, mark A, and the attendance of April and May.
    w = dynamic_cast<Tclasshw *>(run.openFrom(menu, run.button(menu, "BitBtn2"), screen::Tclasshw));
    ASSERT_TRUE(w);
    w->CheckBox1->click();
    w->CheckBox3->click();
    w->CB[0]->click();
    w->CB[1]->click();
    EXPECT_EQ(w->SEN->text(), QStringLiteral("38"));
    w->CB[0]->click();
    EXPECT_EQ(w->SEN->text(), QStringLiteral("20"));
    w->CB[0]->click();
    w->Edit1->setText(QStringLiteral("第１学期　成績一覧表"));
    w->Edit3->setText(QStringLiteral("佐藤　一郎"));
    w->RadioButton3->click();
    run.picture(w, QStringLiteral("Tclasshw_subjects"));

    // A slip: No to the question prints nothing; then the list on the PDF printer.
    w->ComboBox1->setCurrentIndex(w->ComboBox1->count() - 1);
    run.dialogs.answerNo();
    w->BitBtn2->click();
    const QDir printed(run.p.file(QStringLiteral("print")));
    EXPECT_TRUE(printed.entryList(QDir::Files).isEmpty());
    run.dialogs.answerYes();
    w->BitBtn2->click();
    ASSERT_EQ(printed.entryList(QDir::Files).size(), 1);
    // Kept for a person to look at.
    const QString pdf = outputFolder() + QStringLiteral("/e2e_Tclasshw_subjects.pdf");
    QFile::remove(pdf);
    QFile::copy(printed.filePath(printed.entryList(QDir::Files).first()), pdf);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(run.dialogs.messages().last(), QStringLiteral("処理を終了しました"));

    // The export in mixed order.
    w->RBK->click();
    run.dialogs.answerYes();
    w->BitBtn3->click();
    const QList<QByteArray> subjects = linefile::load(run.p.file(QStringLiteral("data/exp/1年3組 評価１10段階.csv")));
    ASSERT_EQ(subjects.size(), 51);
    const GradeStudent first = fullGradeStudents()[2 * 40 + 0]; // class 3, boy 1, mixed number 1
    const QList<QByteArray> line = subjects[1].split(',');
    ASSERT_EQ(line.size(), 34);
    EXPECT_EQ(line[2], "1");
    EXPECT_EQ(line[3], first.family + first.given);
    // Boy 2 (place 1) was ill 1 + 2 days, late 9 times and away 2 days of 38.
    const QList<QByteArray> second = subjects[3].split(',');
    EXPECT_EQ(second.mid(23, 9), (QList<QByteArray>{"38", "2", "36", "3", "33", "0", "9", "0", "0"}));

    // Electives: "グループ２" ticks 古典 and 数学探究; 31 ticked are refused.
    w->RadioButton2->click();
    EXPECT_FALSE(w->GroupBox1->isVisible());
    EXPECT_FALSE(w->CheckBox1->isEnabled());
    w->CBS[1]->click();
    EXPECT_EQ(w->Label6->text(), QStringLiteral("2"));
    EXPECT_EQ(item(w, 1, 1)->checkState(), Qt::Checked);
    EXPECT_EQ(item(w, 3, 5)->checkState(), Qt::Checked);
    run.picture(w, QStringLiteral("Tclasshw_electives"));
    for (int s = 1; s <= 3; ++s)
        for (int g = 1; g <= ElectiveCount; ++g)
            item(w, s, g)->setCheckState(Qt::Checked);
    EXPECT_EQ(w->Label6->text(), QStringLiteral("36"));
    const int before = int(run.dialogs.messages().size());
    w->BitBtn2->click();
    w->BitBtn3->click();
    EXPECT_EQ(run.dialogs.messages().mid(before),
              (QStringList{QStringLiteral("チェックしている選択授業が多すぎます"),
                           QStringLiteral("チェックしている選択授業が多すぎます")}));
    EXPECT_EQ(printed.entryList(QDir::Files).size(), 1);
    w->CBS[1]->click(); // unticking the group clears the hand ticks too
    EXPECT_EQ(w->Label6->text(), QStringLiteral("0"));
    w->CBS[1]->click();
    w->RBM->click();
    run.dialogs.answerYes();
    w->BitBtn3->click();
    const QList<QByteArray> electives = linefile::load(run.p.file(QStringLiteral("data/exp/1年3組 選択10段階.csv")));
    ASSERT_EQ(electives.size(), 51);
    EXPECT_TRUE(electives[0].startsWith(sj("組,番,混合,氏名,古典,数学探究,,")));
    EXPECT_EQ(electives[1].split(',').mid(0, 6),
              (QList<QByteArray>{"", "1", "1", first.family + first.given, "", "B"}));
    run.dialogs.answerYes();
    w->BitBtn2->click();
    EXPECT_EQ(printed.entryList(QDir::Files).size(), 2);

    run.leaveBy(w, "BitBtn4", menu);
    EXPECT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();
    run.leaveBy(menu, "BitBtn4", &main);
}

// The homeroom teacher's slips on a full grade: 30 and 99 days ill typed into
// one April week, then the grade list printed from the attendance screen with
// Enter on every box, and an abstract dated 2月31日 after a month typed 13.
// The list leaves those two students' days empty and names them; the
// abstract is refused until the date exists.
TEST(EndToEndClassList, AHomeroomTeachersSlipsPrintNoImpossibleDaysOrDate)
{
    setupApplication(*qApp);
    ProgramRun run;
    RealBoxes boxes(run.dialogs);
    run.boxes = &boxes;
    boxes.answerWithEnter(QStringLiteral("Tclasshw_days"));
    ASSERT_NO_FATAL_FAILURE(startAsTheHomeroomTeacher(run));
    Tmain &main = run.main();
    QWidget *menu = run.openFrom(&main, main.BitBtn12, screen::Ttmenuw);
    ASSERT_TRUE(menu);

    QWidget *entry = run.openFrom(menu, run.button(menu, "BitBtn1"), screen::Ttsyussekiw);
    ASSERT_TRUE(entry);
    entry->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
    auto *grid = entry->findChild<Grid *>(QStringLiteral("StringGrid"));
    ASSERT_TRUE(grid);
    const auto month = [entry](int m) { return entry->findChild<QRadioButton *>(QStringLiteral("RBm%1").arg(m)); };
    ASSERT_TRUE(month(1)->isChecked());
    for (const auto &[row, keys] : {std::pair{1, "30"}, std::pair{2, "99"}}) {
        ASSERT_TRUE(grid->setCurrent(2, row)); // 病欠 of week 1
        grid->setFocus();
        for (const char *key = keys; *key; ++key) // the first key opens the cell's editor
            QTest::keyClicks(QApplication::focusWidget(), QString(QLatin1Char(*key)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_EQ(grid->cells(2, 1), QStringLiteral("30"));
    EXPECT_EQ(grid->cells(2, 2), QStringLiteral("99"));
    // May by the keyboard and back: April's week shows its counts again, not May's.
    pressSpaceOn(month(2));
    EXPECT_EQ(grid->cells(2, 1), QString());
    pressSpaceOn(month(1));
    EXPECT_EQ(grid->cells(2, 2), QStringLiteral("99"));
    EXPECT_TRUE(showsItsData(grid, QStringLiteral("Ttsyussekiw_april_again")));
    run.picture(entry, QStringLiteral("Ttsyussekiw_ill_30_99"));

    // Straight to the grade list: April's attendance on the PDF printer.
    auto *list = dynamic_cast<Tclasshw *>(run.openFrom(entry, run.button(entry, "BBi"), screen::Tclasshw));
    ASSERT_TRUE(list);
    list->CheckBox3->click();
    list->CB[0]->click();
    EXPECT_EQ(list->SEN->text(), QStringLiteral("18"));
    list->ComboBox1->setCurrentIndex(list->ComboBox1->count() - 1);
    run.dialogs.clearShown();
    list->BitBtn2->click();
    ASSERT_TRUE(boxes.waitForPressed(3));
    run.settle();
    ASSERT_EQ(boxes.asked().size(), 1u);
    EXPECT_TRUE(boxes.asked()[0].answer) << "Enter prints";
    const QStringList shown = run.dialogs.messages();
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('\n')).toStdString();
    const QStringList named = shown[0].split(QLatin1Char('\r'));
    ASSERT_EQ(named.size(), 3) << shown[0].toStdString();
    EXPECT_EQ(named[0], QStringLiteral("欠席日数が出席すべき日数を超えているため、次の生徒の出席日数は印刷していません"));
    const std::vector<GradeStudent> students = fullGradeStudents();
    EXPECT_TRUE(named[1].startsWith(QStringLiteral("3組 1番 ") + sjis::decode(students[80].family)));
    EXPECT_TRUE(named[2].startsWith(QStringLiteral("3組 2番 ") + sjis::decode(students[81].family)));
    EXPECT_EQ(shown[1], QStringLiteral("処理を終了しました"));
    const QDir printed(run.p.file(QStringLiteral("print")));
    ASSERT_EQ(printed.entryList(QDir::Files).size(), 1);
    const QString pdf = outputFolder() + QStringLiteral("/e2e_Tclasshw_days.pdf");
    QFile::remove(pdf);
    QFile::copy(printed.filePath(printed.entryList(QDir::Files).first()), pdf);
    run.picture(list, QStringLiteral("Tclasshw_days"));
    run.leaveBy(list, "BitBtn4", menu);

    // The abstract of the first student: 13 typed for the month is 12 once
    // the box is left, then 2月31日 is refused naming the field.
    auto *abstract = dynamic_cast<Tshohonw *>(run.openFrom(menu, run.button(menu, "BitBtn6"), screen::Tshohonw));
    ASSERT_TRUE(abstract);
    abstract->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(abstract));
    abstract->ComboBox1->setCurrentIndex(abstract->ComboBox1->count() - 1);
    const auto typeNumber = [](QSpinBox *box, const char *keys) {
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(keys));
        QTest::keyClick(box, Qt::Key_Tab);
    };
    typeNumber(abstract->SES[0], "17");
    typeNumber(abstract->SES[1], "13");
    EXPECT_EQ(abstract->SES[1]->text(), QStringLiteral("12"));
    typeNumber(abstract->SES[1], "2");
    typeNumber(abstract->SES[2], "31");
    run.picture(abstract, QStringLiteral("Tshohonw_feb31"));
    run.dialogs.clearShown();
    const int before = boxes.pressed();
    abstract->BitBtn2->click();
    ASSERT_TRUE(boxes.waitForPressed(before + 1));
    EXPECT_EQ(run.dialogs.messages(),
              QStringList{QStringLiteral("卒業年月日の「平成17年2月31日」は存在しない日付です\r正しい日付を入力して下さい")});
    EXPECT_EQ(printed.entryList(QDir::Files).size(), 1);
    abstract->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(abstract));
    typeNumber(abstract->SES[2], "28");
    abstract->BitBtn2->click();
    run.settle();
    EXPECT_EQ(printed.entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();
    run.leaveBy(abstract, "BitBtn4", menu);
    run.leaveBy(menu, "BitBtn4", &main);
}
