#include "attendance/lib/attendancefiles.h"
#include "attendance/syukketu.h"
#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "e2e_fixture.h"
#include "full_grade.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace tvr;
using namespace tvr::test;

namespace {

// Columns of the entry grid: the counts of the week, then the month's subtotals.
constexpr int FirstCount = 2;
constexpr int FirstTotal = 10;

// Grade 1 in full; teacher 2 "佐藤" is the homeroom teacher of class 2 and the
// grade's administrator. Earlier months left a few totals in classes 5 and 7.
void prepareGrade(ProgramRun &run)
{
    installDataFiles(run.p);
    writeFullGrade(run.p, 1);
    makeTeacher(run, 1, "佐藤", "11", [](TSenseiRec &r) {
        r.setHomeroomGrade(1);
        r.setHomeroomClass(2);
        r.setGradeAdminFlag(1, true);
    });
    RecordFile summaries(summaryPath(run.p.path(), 1), TSyukketuRec::Size, RecordFile::ReadWrite);
    summaries.update(4 * SlotsPerClass + 3, [](Record &raw) { // class 5, number 4: late twice in May
        TSyukketuRec r(raw);
        r.setMonthTotal(2, 4, 2);
        raw = r.raw();
    });
    summaries.update(6 * SlotsPerClass + 30, [](Record &raw) { // class 7, number 36
        TSyukketuRec r(raw);
        r.setMonthTotal(1, 1, 4);
        r.setMonthTotal(2, 2, 1);
        raw = r.raw();
    });
}

// The program started on that grade, teacher 2 logged in.
void startAsTheGradeAdministrator(ProgramRun &run)
{
    prepareGrade(run);
    ASSERT_TRUE(run.startProgram());
    run.tryLogin(1, QStringLiteral("pw"), 1);
    ASSERT_TRUE(run.main().isVisible());
    run.main().Timer1->stop();
}

// Keys go where a user's keys go: to the widget that has the focus.
void typeKeys(const QString &keys)
{
    for (QChar ch : keys)
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Brings the window back to the front after a box, as the user's click does.
void backTo(QWidget *window, Grid *grid)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    grid->setFocus();
}

// The records of a file outside one class's fifty slots.
QByteArray otherClasses(const QByteArray &file, int recordSize, int cls)
{
    QByteArray out = file;
    out.remove((cls - 1) * SlotsPerClass * recordSize, SlotsPerClass * recordSize);
    return out;
}

} // namespace

TEST(EndToEndAttendance, TheHomeroomTeacherEntersAWeekAndTheGradeAdministratorListsPrintsAndExports)
{
    setupApplication(*qApp);
    ProgramRun run;
    RealBoxes boxes(run.dialogs);
    run.boxes = &boxes;
    ASSERT_NO_FATAL_FAILURE(startAsTheGradeAdministrator(run));
    Tmain &main = run.main();
    const QByteArray summaryBefore = run.p.read(QStringLiteral("data/first/tvr1s.dat"));
    const QByteArray mayBefore = run.p.read(QStringLiteral("data/first/tvr1s2.dat"));

    {
        SCOPED_TRACE("attendance entry from the homeroom menu");
        QWidget *menu = run.openFrom(&main, main.BitBtn12, screen::Ttmenuw);
        ASSERT_TRUE(menu);
        QWidget *entry = run.openFrom(menu, run.button(menu, "BitBtn1"), screen::Ttsyussekiw);
        ASSERT_TRUE(entry);
        entry->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(entry));
        auto *grid = entry->findChild<Grid *>(QStringLiteral("StringGrid"));
        ASSERT_TRUE(grid);
        EXPECT_EQ(entry->findChild<QLabel *>(QStringLiteral("Label30"))->text(), QStringLiteral("2"));
        EXPECT_TRUE(entry->findChild<QRadioButton *>(QStringLiteral("RadioButton1"))->isChecked());
        EXPECT_TRUE(entry->findChild<QRadioButton *>(QStringLiteral("RBm1"))->isChecked());
        EXPECT_EQ(grid->cells(1, 1), QStringLiteral("松本大翔"));
        EXPECT_EQ(grid->cells(0, 26), QStringLiteral("31"));
        EXPECT_EQ(grid->cells(1, 26), QStringLiteral("松本　葵"));
        EXPECT_EQ(grid->cells(1, 21), QString()) << "places 21..25 hold no boy";
        // The whole week and its subtotals fit beside the names.
        EXPECT_LE(grid->cellRect(FirstTotal + 7, 1).right(), grid->viewport()->geometry().right());

        // Week 2 of May.
        entry->findChild<QRadioButton *>(QStringLiteral("RBm2"))->click();
        entry->findChild<QRadioButton *>(QStringLiteral("RB2w"))->click();
        EXPECT_EQ(entry->findChild<QLabel *>(QStringLiteral("StaticText1"))->text(), QStringLiteral("５月の小計"));
        backTo(entry, grid);
        const struct
        {
            int row, category;
            const char *keys;
        } week[] = {
            {1, 1, "2"},  {3, 2, "1"},  {10, 3, "2"}, {5, 4, "007"},
            {26, 4, "1"}, {27, 4, "3"}, {27, 5, "1"}, {40, 8, "1"},
        };
        for (const auto &w : week) {
            ASSERT_TRUE(grid->setCurrent(FirstCount + w.category - 1, w.row)) << w.row;
            typeKeys(QString::fromLatin1(w.keys));
            pressKey(Qt::Key_Return);
        }
        EXPECT_EQ(grid->cells(FirstCount + 3, 5), QStringLiteral("007"));
        EXPECT_EQ(grid->cells(FirstTotal + 3, 5), QStringLiteral("7"));
        EXPECT_EQ(grid->cells(FirstTotal, 1), QStringLiteral("2"));
        EXPECT_TRUE(run.dialogs.messages().isEmpty()) << run.dialogs.messages().join(QLatin1Char('\n')).toStdString();

        // A slip: 300 days sick. The third key is refused, the box says why
        // once the editor has returned, and the count stays 30.
        ASSERT_TRUE(grid->setCurrent(FirstCount, 2));
        typeKeys(QStringLiteral("300"));
        ASSERT_TRUE(boxes.waitForPressed(1));
        EXPECT_EQ(run.dialogs.messages(), QStringList{QStringLiteral("255を超える数は入力できません")});
        EXPECT_EQ(grid->cells(FirstCount, 2), QStringLiteral("30"));
        EXPECT_EQ(grid->cells(FirstTotal, 2), QStringLiteral("30"));
        // The teacher meant 3.
        backTo(entry, grid);
        ASSERT_TRUE(grid->setCurrent(FirstCount, 2));
        typeKeys(QStringLiteral("3"));
        pressKey(Qt::Key_Return);
        EXPECT_EQ(grid->cells(FirstCount, 2), QStringLiteral("3"));
        EXPECT_EQ(grid->cells(FirstTotal, 2), QStringLiteral("3"));

        // Another: a letter typed into a count.
        run.dialogs.clearShown();
        ASSERT_TRUE(grid->setCurrent(FirstCount + 1, 1));
        typeKeys(QStringLiteral("x"));
        ASSERT_TRUE(boxes.waitForPressed(2));
        EXPECT_EQ(run.dialogs.messages(), QStringList{QStringLiteral("その文字は使用できません")});
        EXPECT_EQ(grid->cells(FirstCount + 1, 1), QString());

        // And text pasted into an open cell: refused, the cell keeps its count.
        backTo(entry, grid);
        run.dialogs.clearShown();
        QGuiApplication::clipboard()->setText(QStringLiteral("12a"));
        ASSERT_TRUE(grid->setCurrent(FirstCount + 1, 3));
        pressKey(Qt::Key_F2);
        ASSERT_TRUE(grid->cellEditor());
        pressKey(Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(boxes.waitForPressed(3));
        EXPECT_EQ(run.dialogs.messages(), QStringList{QStringLiteral("その文字は使用できません")});
        EXPECT_EQ(grid->cells(FirstCount + 1, 3), QStringLiteral("1"));
        backTo(entry, grid);
        run.picture(entry, QStringLiteral("Ttsyussekiw_may_week2"));

        // Week 1 shows none of it; the May subtotals stay.
        entry->findChild<QRadioButton *>(QStringLiteral("RB1w"))->click();
        EXPECT_EQ(grid->cells(FirstCount, 1), QString());
        EXPECT_EQ(grid->cells(FirstTotal, 1), QStringLiteral("2"));

        run.leaveBy(entry, "BitBtn2", menu);
        const std::vector<TSyukketuRec> summary = readSummaries(run.p.path(), 1);
        const struct
        {
            int slot, category, total;
        } totals[] = {
            {50, 1, 2}, {51, 1, 3}, {52, 2, 1}, {54, 4, 7}, {59, 3, 2}, {75, 4, 1}, {76, 4, 3}, {76, 5, 1}, {89, 8, 1},
        };
        for (const auto &t : totals) {
            EXPECT_EQ(summary[size_t(t.slot)].monthTotal(2, t.category), t.total) << t.slot;
            EXPECT_EQ(summary[size_t(t.slot)].termTotal(1, t.category), t.total) << t.slot;
            EXPECT_EQ(summary[size_t(t.slot)].yearTotal(t.category), t.total) << t.slot;
        }
        EXPECT_EQ(TSyussekiRec(RecordFile(monthlyPath(run.p.path(), 1, 2), TSyussekiRec::Size).read(54)).count(2, 4),
                  7);
        EXPECT_EQ(otherClasses(run.p.read(QStringLiteral("data/first/tvr1s.dat")), TSyukketuRec::Size, 2),
                  otherClasses(summaryBefore, TSyukketuRec::Size, 2));
        EXPECT_EQ(otherClasses(run.p.read(QStringLiteral("data/first/tvr1s2.dat")), TSyussekiRec::Size, 2),
                  otherClasses(mayBefore, TSyussekiRec::Size, 2));
        run.leaveBy(menu, "BitBtn4", &main);
    }

    {
        SCOPED_TRACE("attendance statistics from the main menu");
        auto *stats = dynamic_cast<Tsyukketuw *>(run.openFrom(&main, main.BitBtn2, screen::Tsyukketuw));
        ASSERT_TRUE(stats);
        EXPECT_TRUE(stats->CBa[0]->isEnabled());
        EXPECT_FALSE(stats->CBa[1]->isEnabled()) << "grade 2 is not this teacher's";
        EXPECT_FALSE(stats->CheckBox[9]->isEnabled());
        const int shown = boxes.pressed();

        // Slips: a search without a class, then without a month.
        run.dialogs.clearShown();
        stats->BBkensaku->click();
        stats->CBa[0]->click();
        stats->BBkensaku->click();
        ASSERT_TRUE(boxes.waitForPressed(shown + 2));
        EXPECT_EQ(run.dialogs.messages(), (QStringList{QStringLiteral("検索する組を少なくとも１つ選んで下さい"),
                                                       QStringLiteral("検索する月を少なくとも１つ選んで下さい")}));

        // Late at least once in May, the latest first.
        stats->CB[1]->click();
        stats->RBc->click();
        stats->SpinEdit2->setValue(1);
        run.dialogs.clearShown();
        stats->BBsDown[3]->click();
        EXPECT_TRUE(run.dialogs.messages().isEmpty()) << run.dialogs.messages().join(QLatin1Char('\n')).toStdString();
        Grid *grid = stats->StringGrid;
        ASSERT_EQ(grid->rowCount(), 5);
        EXPECT_EQ(grid->gridModel()->rowTexts(1).join(QLatin1Char(',')),
                  QStringLiteral("  1,1,2,5,9,山本樹,  0,  0,  0,  7,  0,  0,  0"));
        QStringList lateness;
        for (int row = 1; row <= 4; ++row)
            lateness << grid->cells(2, row) + QLatin1Char('-') + grid->cells(3, row) + QLatin1Char(':')
                            + grid->cells(9, row).trimmed();
        EXPECT_EQ(lateness, (QStringList{QStringLiteral("2-5:7"), QStringLiteral("2-32:3"), QStringLiteral("5-4:2"),
                                         QStringLiteral("2-31:1")}));
        run.picture(stats, QStringLiteral("Tsyukketuw_late"));

        // Printed on the PDF printer.
        const int pdfsBefore = QDir(run.p.file(QStringLiteral("print"))).entryList(QDir::Files).size();
        stats->ComboBox1->setCurrentIndex(stats->ComboBox1->count() - 1);
        ASSERT_EQ(stats->ComboBox1->currentText(), QStringLiteral("PDF"));
        run.dialogs.clearShown();
        stats->BBinsatu->click();
        EXPECT_EQ(run.dialogs.messages(), (QStringList{QStringLiteral("プリンタにＡ４用紙をセットして下さい"),
                                                       QStringLiteral("出力を終了しました")}));
        EXPECT_EQ(QDir(run.p.file(QStringLiteral("print"))).entryList(QDir::Files).size(), pdfsBefore + 1);
        EXPECT_TRUE(stats->isEnabled());

        // Absent three days or more in April and May; 皆勤賞 ticked afterwards
        // does not rename the file of that search.
        stats->CB[0]->click();
        stats->RBk->click();
        stats->SpinEdit1->setValue(3);
        stats->BBkensaku->click();
        ASSERT_EQ(grid->rowCount(), 3);
        stats->RBk2->click();
        run.dialogs.clearShown();
        stats->BBcsv->click();
        EXPECT_EQ(run.dialogs.messages().value(1), QStringLiteral("データを書き出しました"));
        const QList<QByteArray> absent = linefile::load(run.p.file(QStringLiteral("data/exp/kesseki.csv")));
        ASSERT_EQ(absent.size(), 3);
        EXPECT_EQ(absent[1], sj("  1,1,2,2,3,林悠真,  3,  0,  0,  0,  0,  0,  0"));
        EXPECT_TRUE(absent[2].startsWith(sj("  2,1,7,36,12,"))) << absent[2].toStdString();
        EXPECT_TRUE(absent[2].endsWith(sj(",  4,  1,  0,  0,  0,  0,  0")));
        EXPECT_FALSE(run.p.exists(QStringLiteral("data/exp/kaikin.csv")));

        // Perfect attendance over April and May: the grade but the eight.
        stats->BBkensaku->click();
        EXPECT_EQ(grid->rowCount(), 1 + 9 * 40 - 8);
        EXPECT_EQ(grid->cells(0, 352), QStringLiteral("352"));
        run.picture(stats, QStringLiteral("Tsyukketuw_perfect"));
        stats->BBcsv->click();
        EXPECT_EQ(linefile::load(run.p.file(QStringLiteral("data/exp/kaikin.csv"))).size(), 1 + 352);

        run.leaveBy(stats, "BBclose", &main);
        EXPECT_TRUE(main.idleOn());
    }

    EXPECT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();
    main.BitBtn3->click();
    EXPECT_TRUE(run.startup->ended());
}

// The statistics screen's grade box follows a tick made by an assistive tool
// or the keyboard as it follows a click: the grade's classes are ticked and
// searched.
TEST(EndToEndAttendance, AGradeBoxTickedByTheKeyboardOrAnAssistiveToolTicksItsClasses)
{
    setupApplication(*qApp);
    ProgramRun run;
    RealBoxes boxes(run.dialogs);
    run.boxes = &boxes;
    ASSERT_NO_FATAL_FAILURE(startAsTheGradeAdministrator(run));
    Tmain &main = run.main();
    auto *stats = dynamic_cast<Tsyukketuw *>(run.openFrom(&main, main.BitBtn2, screen::Tsyukketuw));
    ASSERT_TRUE(stats);
    stats->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(stats));
    const auto ticked = [stats] {
        return std::count_if(stats->CheckBox.begin(), stats->CheckBox.end(),
                             [](QCheckBox *b) { return b->isChecked(); });
    };

    toggleAsAssistiveTool(stats->CBa[0]);
    EXPECT_TRUE(stats->CBa[0]->isChecked());
    EXPECT_EQ(ticked(), 9);
    pressSpaceOn(stats->CBa[0]);
    EXPECT_EQ(ticked(), 0);
    pressSpaceOn(stats->CBa[0]);
    EXPECT_EQ(ticked(), 9);

    // 皆勤賞 in April: the grade but the one absent four days.
    pressSpaceOn(stats->CB[0]);
    pressSpaceOn(stats->RBk2);
    run.dialogs.clearShown();
    stats->BBkensaku->click();
    EXPECT_TRUE(run.dialogs.messages().isEmpty()) << run.dialogs.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stats->StringGrid->rowCount(), 1 + 359);
    run.picture(stats, QStringLiteral("Tsyukketuw_keyboard"));

    // Set off as a tool sets a state: the classes go with it.
    stats->CBa[0]->setChecked(false);
    EXPECT_EQ(ticked(), 0);
    run.leaveBy(stats, "BBclose", &main);
}
