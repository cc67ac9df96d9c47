/*
 * Drives one class's attendance entry window through the test fixture: it opens the screen by name
 * from the menu, finds children by object name, types into the grid and clicks the leave button.
 * It then checks the grid's cells, the dialogs shown and the bytes of the grade's monthly and
 * summary files. The helpers for names, rows and row numbers are checked first without a window.
 * Grid columns as these tests use them: 0 is the number, 1 the name, 1 + category the count of the
 * shown week, and 9 + category the month's subtotal.
 */
#include "attendance/lib/entrylist.h"
#include "attendance/tsyusseki.h"
#include "core/screennames.h"
#include "platform/ui/checkfire.h"
#include "tests/attendance/fixture.h"
#include "tests/support/screen.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace tvr;
using namespace tvr::test;

// Joining uses the Shift-JIS byte length of both parts together: 山田 + 花子 is 8 bytes, above six, so
// they join with no space; 林 + 花子 is exactly 6, so a full-width space goes between; two empty
// parts give the space alone.
TEST(EntryList, NamesJoinedDirectlyOnlyWhenLongerThanSixBytes)
{
    const struct
    {
        const char *family, *given, *joined;
    } cases[] = {
        {"山田", "花子", "山田花子"}, // 8 bytes
        {"林", "希", "林　希"},       // 4 bytes
        {"林", "花子", "林　花子"},   // 6 bytes
        {"", "", "　"},
        {"abc", "defg", "abcdefg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(entryName(sjis::bytes(c.family), sjis::bytes(c.given)), sjis::bytes(c.joined)) << c.joined;
}

TEST(EntryList, RowsOfTheTwoOrders)
{
    // Each entry is {enrolled, mixed number, name} for one place of the class, as the cases below
    // read it.
    ClassStudents students{};
    students[0] = {true, 2, "a"};
    students[3] = {true, 2, "b"};
    students[4] = {false, 1, "c"}; // not enrolled: no row in mixed order
    students[30] = {true, 0, "d"}; // no mixed number
    students[31] = {true, 51, "e"};
    // In number order row r is place r - 1, enrolled or not, so row 5 gives place 4 (c, not
    // enrolled); in mixed order a row lists every enrolled place with that mixed number: row 2
    // gives places 0 and 3, and row 1 gives none because its only student is not enrolled.
    EXPECT_EQ(placesOfRow(students, false, 5), std::vector<int>{4});
    EXPECT_EQ(placesOfRow(students, true, 2), (std::vector<int>{0, 3}));
    EXPECT_TRUE(placesOfRow(students, true, 1).empty());
    // shownPlace takes the later of the shared places (3) and gives -1 where the place has no
    // enrolled student, while subtotalPlace still gives place 4 in number order, so an empty place
    // shows its subtotals.
    EXPECT_EQ(shownPlace(students, true, 2), 3);
    EXPECT_EQ(shownPlace(students, false, 5), -1);
    EXPECT_EQ(subtotalPlace(students, false, 5), 4);
    EXPECT_EQ(subtotalPlace(students, true, 1), -1);
    // Place 30 has mixed number 0 and must not fall on any mixed row.
    for (int row = 1; row <= 50; ++row)
        for (bool mixed : {false, true})
            for (int k : placesOfRow(students, mixed, row))
                EXPECT_NE(k, mixed ? 30 : -1);

    const struct
    {
        bool mixed;
        int row;
        int woman;
        const char *text;
    } numbers[] = {
        {false, 1, 31, "1"},   {false, 25, 31, "25"}, {false, 26, 31, "31"}, {false, 50, 31, "55"},
        {false, 26, 41, "41"}, {false, 50, 41, "65"}, {true, 26, 41, "26"},  {true, 50, 31, "50"},
    };
    // In number order, rows 26..50 are numbered from woman on: with woman 31, row 26 is 31 and row
    // 50 is 31 + 24 = 55; with woman 41 they are 41 and 65. Mixed order shows the row number
    // itself.
    for (const auto &n : numbers)
        EXPECT_EQ(rowNumberText(n.mixed, n.row, n.woman), QLatin1String(n.text)) << n.row << " " << n.woman;
}

namespace {

// Grade 2, class 3, with a few students; the homeroom teacher of that class logged in.
struct EntryScreen : AttendanceScreens
{
    // Places 0..49 of class 3 are slots Base..Base + 49 of the grade's files, which is why later
    // checks compare the summary outside that range.
    static constexpr int Grade = 2;
    static constexpr int Class = 3;
    static constexpr int Base = 100;

    EntryScreen()
    {
        setSession("teacher", {false, false, false}, Grade, Class);
        // The last argument is the mixed number: 1, 3, 2 and 0, so in mixed order 山田 is row 1, 上田
        // row 2, 林 row 3, and place 49 has no row.
        enrol(Grade, Base + 0, "山田", "太郎", 1);
        enrol(Grade, Base + 1, "林", "希", 3);
        enrol(Grade, Base + 25, "上田", "花子", 2);
        enrol(Grade, Base + 49, "", "", 0);
    }

    Ttsyussekiw *open()
    {
        // The window is opened through the registry by its screen name, with the menu as the
        // caller, and settle() runs before it is returned.
        auto *w = dynamic_cast<Ttsyussekiw *>(windows.openNamed(screen::Ttsyussekiw, &menu, {}));
        settle();
        return w;
    }
    template <typename T> T *child(QWidget *w, const QString &name) const
    {
        T *c = w->findChild<T *>(name);
        // A missing child fails the test with its name printed, and nullptr is still returned.
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    Grid *grid(QWidget *w) const { return child<Grid>(w, QStringLiteral("StringGrid")); }
    QRadioButton *radio(QWidget *w, const QString &name) const { return child<QRadioButton>(w, name); }
    void leave(QWidget *w)
    {
        // BitBtn2 is the leave button; leaving runs the write-back, so several tests check the
        // files only after this call.
        child<QPushButton>(w, QStringLiteral("BitBtn2"))->click();
        settle();
    }
};

} // namespace

TEST_F(EntryScreen, SetUpShowsTheClassInNumberOrderAtAprilWeekOne)
{
    TSyussekiRec april;
    april.setCount(1, 4, 2); // 遅刻 week 1
    april.setCount(3, 4, 5); // 遅刻 week 3
    april.setCount(4, 8, 6); // 他 week 4: byte 31
    april.setCount(4, 7, 9); // 不在 week 4: byte 30
    setMonthly(Grade, 1, Base + 0, april);
    // Counts at place 2, which has no student: its row still shows their subtotal (cell 10, 3 is
    // 4) but no name and no counts.
    TSyussekiRec notEnrolled;
    notEnrolled.setCount(2, 1, 4);
    setMonthly(Grade, 1, Base + 2, notEnrolled);

    Ttsyussekiw *w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->loaded());
    // Label28 and Label30 show the session's grade and class; the window opens in number order, at
    // April, week 1.
    EXPECT_EQ(child<QLabel>(w, QStringLiteral("Label28"))->text(), QStringLiteral("2"));
    EXPECT_EQ(child<QLabel>(w, QStringLiteral("Label30"))->text(), QStringLiteral("3"));
    EXPECT_TRUE(radio(w, QStringLiteral("RadioButton1"))->isChecked());
    EXPECT_TRUE(radio(w, QStringLiteral("RBm1"))->isChecked());
    EXPECT_TRUE(radio(w, QStringLiteral("RB1w"))->isChecked());
    EXPECT_EQ(child<QLabel>(w, QStringLiteral("StaticText1"))->text(), QStringLiteral("４月の小計"));
    EXPECT_FALSE(child<QPushButton>(w, QStringLiteral("BBi"))->isEnabled()); // no class grade list here

    Grid *g = grid(w);
    // 山田太郎 is 8 bytes and joins directly; 林希 is only 4, so it gets the full-width space; place
    // 49's empty names show the space alone.
    EXPECT_EQ(g->cells(1, 1), QStringLiteral("山田太郎"));
    EXPECT_EQ(g->cells(1, 2), QStringLiteral("林　希"));
    EXPECT_EQ(g->cells(1, 50), QStringLiteral("　"));
    // Row 26 is place 25, the first row numbered from woman, which is 31 here.
    EXPECT_EQ(g->cells(0, 26), QStringLiteral("31"));
    EXPECT_EQ(g->cells(0, 50), QStringLiteral("55"));
    EXPECT_EQ(g->cells(5, 1), QStringLiteral("2"));  // 遅刻 of week 1
    EXPECT_EQ(g->cells(2, 1), QString());            // 0 shows empty
    // The subtotal adds all of the month's weeks: 2 in week 1 and 5 in week 3 give 7.
    EXPECT_EQ(g->cells(13, 1), QStringLiteral("7")); // 遅刻 subtotal
    // A place without a student: its subtotals, no name, no counts, not editable.
    EXPECT_EQ(g->cells(1, 3), QString());
    EXPECT_EQ(g->cells(2, 3), QString());
    EXPECT_EQ(g->cells(10, 3), QStringLiteral("4"));
    // A count cell can be edited only where a student is enrolled, even one with empty names; the
    // subtotal column cannot be edited.
    EXPECT_FALSE(g->gridModel()->canEdit(2, 3));
    EXPECT_TRUE(g->gridModel()->canEdit(2, 50));
    EXPECT_FALSE(g->gridModel()->canEdit(10, 1));

    // Week 4 shows bytes 30 and 31: 不在 in column 8 and 他 in column 9.
    checkAndFire(radio(w, QStringLiteral("RB4w")), true);
    EXPECT_EQ(g->cells(9, 1), QStringLiteral("6")); // 他
    EXPECT_EQ(g->cells(8, 1), QStringLiteral("9")); // 不在

    // Switching to month 6 returns to week 1 and relabels the subtotal heading; the subtotal,
    // which came from April only, is now empty.
    checkAndFire(radio(w, QStringLiteral("RBm6")), true);
    EXPECT_TRUE(radio(w, QStringLiteral("RB1w"))->isChecked());
    EXPECT_EQ(child<QLabel>(w, QStringLiteral("StaticText1"))->text(), QStringLiteral("１０月の小計"));
    EXPECT_EQ(g->cells(13, 1), QString());
    // qWait(0) lets posted events run before the test checks that no message appeared.
    QTest::qWait(0);
    EXPECT_TRUE(dialogs.shown().empty());
    leave(w);
}

TEST_F(EntryScreen, TheRuleUnderEveryFifthRowLeavesItsNumberAndNameWhole)
{
    // Rows 3 and 5 show the same name and count; only row 5 has the rule under it.
    enrol(Grade, Base + 2, "山田", "太郎", 5);
    enrol(Grade, Base + 4, "山田", "太郎", 6);
    TSyussekiRec april;
    april.setCount(1, 2, 8);
    setMonthly(Grade, 1, Base + 2, april);
    setMonthly(Grade, 1, Base + 4, april);
    Ttsyussekiw *w = open();
    ASSERT_NE(w, nullptr);
    Grid *g = grid(w);
    ASSERT_EQ(g->cells(1, 5), g->cells(1, 3));
    // Rows 3 and 5 have the same contents, so equal pixel copies of their cells mean the rule
    // drawn under row 5 lies outside the cells.
    const QImage shown = test::onScreen(g);
    for (int col : {1, 3}) {
        const QRect third = g->cellRect(col, 3), fifth = g->cellRect(col, 5);
        EXPECT_EQ(shown.copy(fifth), shown.copy(third)) << col;
    }
    // Two pixels under the heading and under row 5, across the number, the
    // name and the counts; none under row 3.
    const auto black = [&](int x, int y) { return shown.pixelColor(x, y) == QColor(Qt::black); };
    for (int col : {0, 1, 3, 12}) {
        for (int row : {0, 5}) {
            const QRect cell = g->cellRect(col, row);
            EXPECT_TRUE(black(cell.center().x(), cell.bottom() + 1) && black(cell.center().x(), cell.bottom() + 2))
                << col << "," << row;
        }
        const QRect third = g->cellRect(col, 3);
        EXPECT_FALSE(black(third.center().x(), third.bottom() + 1)) << col;
    }
    leave(w);
}

TEST_F(EntryScreen, GirlsNumbersFollowWoman)
{
    // The Basic/Woman setting is written before each opening, and each window shows the new
    // numbering; rows 1..25 keep their own numbers.
    for (const auto &[woman, first, last] : {std::tuple{31, "31", "55"}, std::tuple{41, "41", "65"}}) {
        setting(QStringLiteral("Basic"), QStringLiteral("Woman"), QString::number(woman));
        Ttsyussekiw *w = open();
        EXPECT_EQ(grid(w)->cells(0, 25), QStringLiteral("25"));
        EXPECT_EQ(grid(w)->cells(0, 26), QLatin1String(first));
        EXPECT_EQ(grid(w)->cells(0, 50), QLatin1String(last));
        leave(w);
    }
}

TEST_F(EntryScreen, TypedCountsAreKeptAsTypedAndStoredOnClose)
{
    Ttsyussekiw *w = open();
    Grid *g = grid(w);
    g->setCurrent(5, 1); // 遅刻 of 山田
    // The cell keeps the text as typed ("007"), while the subtotal reads it as 7.
    type(g, QStringLiteral("007"));
    EXPECT_EQ(g->cells(5, 1), QStringLiteral("007"));
    EXPECT_EQ(g->cells(13, 1), QStringLiteral("7"));
    key(g, Qt::Key_Return);
    checkAndFire(radio(w, QStringLiteral("RB2w")), true);
    g->setCurrent(5, 1);
    type(g, QStringLiteral("3"));
    // Week 2's 3 joins week 1's 7 to make 10; an emptied cell counts as 0, so the subtotal falls
    // back to 7.
    EXPECT_EQ(g->cells(13, 1), QStringLiteral("10"));
    key(g, Qt::Key_Backspace); // emptied: stored "0"
    EXPECT_EQ(g->cells(5, 1), QString());
    EXPECT_EQ(g->cells(13, 1), QStringLiteral("7"));
    key(g, Qt::Key_Return);
    // Another month and back: what was typed is still there, week 1 shown.
    checkAndFire(radio(w, QStringLiteral("RBm2")), true);
    EXPECT_EQ(g->cells(5, 1), QString());
    checkAndFire(radio(w, QStringLiteral("RBm1")), true);
    EXPECT_EQ(g->cells(5, 1), QStringLiteral("007"));
    leave(w);

    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(menu.isVisible());
    // After leaving, April holds 7 in week 1 and 0 in week 2, and the summary's April total and
    // year total for 遅刻 follow.
    EXPECT_EQ(monthly(Grade, 1, Base).count(1, 4), 7);
    EXPECT_EQ(monthly(Grade, 1, Base).count(2, 4), 0);
    EXPECT_EQ(summary(Grade, Base).monthTotal(1, 4), 7);
    EXPECT_EQ(summary(Grade, Base).yearTotal(4), 7);

    // Reopened: the stored count, as a number.
    w = open();
    // Reopened, the stored byte shows as a plain number, without the leading zeros.
    EXPECT_EQ(grid(w)->cells(5, 1), QStringLiteral("7"));
    EXPECT_TRUE(radio(w, QStringLiteral("RBm1"))->isChecked());
    leave(w);
}

TEST_F(EntryScreen, WhatIsNoCountIsRefusedWithItsMessage)
{
    Ttsyussekiw *w = open();
    Grid *g = grid(w);
    g->setCurrent(2, 1);
    // Cell 2, 1 is category 1 of week 1; its text "25" is the base against which each refused key
    // is tried.
    type(g, QStringLiteral("25"));
    const struct
    {
        const char *typed;
        const char *message;
    } keys[] = {
        {"a", "その文字は使用できません"},
        {"-", "その文字は使用できません"},
        {" ", "その文字は使用できません"},
        {"6", "255を超える数は入力できません"},
    };
    // "6" would make 256, so it gets the limit message rather than the character message.
    for (const auto &k : keys) {
        dialogs.clearShown();
        type(g, QLatin1String(k.typed));
        EXPECT_EQ(g->cells(2, 1), QStringLiteral("25")) << k.typed;
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(k.message)}) << k.typed;
    }
    // Full-width digits come as text of the input method.
    dialogs.clearShown();
    QKeyEvent fullWidth(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("１"));
    QApplication::sendEvent(g->cellEditor(), &fullWidth);
    settle();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("その文字は使用できません")});

    auto *editor = qobject_cast<QLineEdit *>(g->cellEditor());
    ASSERT_NE(editor, nullptr);
    // Pasted whole texts are checked the same way: a letter, a number above 255 and one too long
    // for an int each bring one message, and the editor returns to 25.
    for (const char *pasted : {"12a", "300", "99999999999"}) {
        dialogs.clearShown();
        editor->selectAll();
        editor->insert(QLatin1String(pasted));
        settle();
        EXPECT_EQ(g->cells(2, 1), QStringLiteral("25")) << pasted;
        EXPECT_EQ(editor->text(), QStringLiteral("25")) << pasted;
        EXPECT_EQ(dialogs.messages().size(), 1) << pasted;
    }
    key(g, Qt::Key_Return);

    // A count that would take the month total past 255.
    checkAndFire(radio(w, QStringLiteral("RB2w")), true);
    g->setCurrent(2, 1);
    dialogs.clearShown();
    type(g, QStringLiteral("231"));
    EXPECT_EQ(g->cells(2, 1), QStringLiteral("23"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("255を超える数は入力できません")});
    key(g, Qt::Key_Return);
    leave(w);
    // Counts are stored per week: 25 in week 1 and 23 in week 2 of category 1.
    EXPECT_EQ(monthly(Grade, 1, Base).count(1, 1), 25);
    EXPECT_EQ(monthly(Grade, 1, Base).count(2, 1), 23);
}

TEST_F(EntryScreen, ArrowsStepBetweenTheCountColumnsOnly)
{
    Ttsyussekiw *w = open();
    Grid *g = grid(w);
    // Column 9 is the last count column and column 2 the first; the arrows stop there, and
    // setCurrent refuses the subtotal column 10.
    g->setCurrent(9, 1);
    key(g, Qt::Key_Right);
    EXPECT_EQ(g->col(), 9);
    key(g, Qt::Key_Left);
    EXPECT_EQ(g->col(), 8);
    g->setCurrent(2, 1);
    key(g, Qt::Key_Left);
    EXPECT_EQ(g->col(), 2);
    EXPECT_FALSE(g->setCurrent(10, 1));
    leave(w);
}

TEST_F(EntryScreen, MixedOrderListsByMixedNumberAndSharedRowsStoreForBoth)
{
    // 林 at place 1 and 木村 at place 26 share mixed number 3, so both fall on mixed row 3.
    enrol(Grade, Base + 26, "木村", "一", 3); // shares mixed number 3 with 林
    Ttsyussekiw *w = open();
    Grid *g = grid(w);
    // In mixed order the number column shows the row itself (26), and rows are filled by mixed
    // number.
    checkAndFire(radio(w, QStringLiteral("RadioButton2")), true);
    EXPECT_EQ(g->cells(0, 26), QStringLiteral("26"));
    EXPECT_EQ(g->cells(1, 1), QStringLiteral("山田太郎"));
    EXPECT_EQ(g->cells(1, 2), QStringLiteral("上田花子"));
    EXPECT_EQ(g->cells(1, 3), QStringLiteral("木村　一")); // the later slot
    for (int row = 4; row <= 50; ++row)
        EXPECT_EQ(g->cells(1, row), QString()) << row; // the student of mixed number 0 has no row
    g->setCurrent(3, 3);
    // A count typed on a shared row goes to every place of that row: back in number order, both 林
    // (row 2) and 木村 (row 27) show it, and both are stored.
    type(g, QStringLiteral("4"));
    key(g, Qt::Key_Return);
    EXPECT_EQ(g->cells(11, 3), QStringLiteral("4"));
    checkAndFire(radio(w, QStringLiteral("RadioButton1")), true);
    EXPECT_EQ(g->cells(1, 50), QStringLiteral("　"));
    EXPECT_EQ(g->cells(3, 2), QStringLiteral("4"));
    EXPECT_EQ(g->cells(3, 27), QStringLiteral("4"));
    leave(w);
    EXPECT_EQ(monthly(Grade, 1, Base + 1).count(1, 2), 4);
    EXPECT_EQ(monthly(Grade, 1, Base + 26).count(1, 2), 4);
}

TEST_F(EntryScreen, ACloseWithoutEditsKeepsEveryCountAndMakesTheTotalsAgree)
{
    // Counts in another class, a class slot whose summary disagrees with its months.
    TSyussekiRec other;
    // Slot 7 lies outside this class's slots Base..Base + 49.
    other.setCount(5, 8, 200);
    setMonthly(Grade, 2, 7, other);
    TSyussekiRec mine;
    mine.setCount(1, 1, 3);
    // Month 9, week 1, category 1 at place 2, which has no student; its summary holds a wrong
    // month total and a marked reserved byte.
    setMonthly(Grade, 9, Base + 2, mine);
    TSyukketuRec stale;
    stale.setMonthTotal(9, 1, 99);
    stale.raw().setByte(130, 0x5A);
    setSummary(Grade, Base + 2, stale);
    // attendanceBytes lists the MonthCount monthly files and then the summary, so index MonthCount
    // is the summary.
    const QList<QByteArray> before = attendanceBytes(Grade);
    const QList<QByteArray> gradeOne = attendanceBytes(1);

    // Leaving without edits must keep every monthly file byte for byte and may change the summary
    // only inside this class's 50 slots.
    leave(open());
    const QList<QByteArray> after = attendanceBytes(Grade);
    for (int m = 0; m < MonthCount; ++m)
        EXPECT_EQ(after[m], before[m]) << m + 1;
    const int rs = TSyukketuRec::Size;
    EXPECT_EQ(after[MonthCount].left(Base * rs), before[MonthCount].left(Base * rs));
    EXPECT_EQ(after[MonthCount].mid((Base + 50) * rs), before[MonthCount].mid((Base + 50) * rs));
    // Inside those slots the totals are recomputed from the months: month 9 and term 3 both become
    // 3, and reserved byte 130 keeps its value.
    EXPECT_EQ(summary(Grade, Base + 2).monthTotal(9, 1), 3);
    EXPECT_EQ(summary(Grade, Base + 2).termTotal(3, 1), 3);
    EXPECT_EQ(summary(Grade, Base + 2).raw().byte(130), 0x5A);
    // Grade 1's files are not touched.
    EXPECT_EQ(attendanceBytes(1), gradeOne);
}

TEST_F(EntryScreen, ASetUpThatFailedNeverWritesBack)
{
    const struct
    {
        const char *what;
        std::function<void()> spoil;
    } cases[] = {
        {"missing tvr2s7.dat", [this] { QFile::remove(monthlyPath(dir.path(), Grade, 7)); }},
        {"a monthly file of 49 records",
         [this] { dir.write(rel(monthlyPath(QString(), Grade, 4)), QByteArray(49 * TSyussekiRec::Size, '\0')); }},
    };
    for (const auto &c : cases) {
        // Each case spoils the folder and expects a failed set-up with one error; leaving must
        // then return to the menu without writing any byte.
        c.spoil();
        const QList<QByteArray> before = attendanceBytes(Grade);
        dialogs.clearShown();
        Ttsyussekiw *w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->loaded()) << c.what;
        EXPECT_EQ(dialogs.errors().size(), 1) << c.what;
        leave(w);
        EXPECT_TRUE(menu.isVisible()) << c.what;
        EXPECT_EQ(attendanceBytes(Grade), before) << c.what;
        // Every monthly file is rewritten whole and zeroed, so the next case starts with only its
        // own spoil.
        for (int m = 1; m <= MonthCount; ++m)
            dir.write(rel(monthlyPath(QString(), Grade, m)), QByteArray(SlotsPerGrade * TSyussekiRec::Size, '\0'));
    }
}

TEST_F(EntryScreen, AFailedWriteBackLetsTheTeacherStayOrLeaveWithoutSaving)
{
    Ttsyussekiw *w = open();
    Grid *g = grid(w);
    g->setCurrent(2, 1);
    type(g, QStringLiteral("1"));
    key(g, Qt::Key_Return);
    // Removing the summary after the set-up makes the write-back on leaving fail.
    QFile::remove(summaryPath(dir.path(), Grade));

    // Answering no to the question keeps the teacher in the window, with the menu still hidden.
    dialogs.answerNo();
    leave(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(dialogs.questions(), QStringList{QStringLiteral("出欠を保存できませんでした\r保存しないで終了しますか")});

    // With a whole summary back, the next leave writes both the monthly count and its summary
    // total.
    dir.write(rel(summaryPath(QString(), Grade)), QByteArray(SlotsPerGrade * TSyukketuRec::Size, '\0'));
    leave(w); // the whole write-back again, now whole
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(monthly(Grade, 1, Base).count(1, 1), 1);
    EXPECT_EQ(summary(Grade, Base).monthTotal(1, 1), 1);

    w = open();
    // With month 3's file gone and yes answered, the window closes and the menu returns without
    // saving.
    QFile::remove(monthlyPath(dir.path(), Grade, 3));
    dialogs.answerYes();
    leave(w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(menu.isVisible());
}

TEST_F(EntryScreen, TheGradeListButtonStoresTheYearBeforeTheListReadsIt)
{
    int seen = -1;
    // Registering the grade list screen and an entry for it enables BBi; the entry callback reads
    // the summary at the moment the list starts.
    windows.add(screen::Tclasshw, [] { return new QWidget; });
    windows.addEntry(screen::Tclasshw, entry::classhstart, [this, &seen](QWidget *) {
        seen = readSummaries(dir.path(), Grade)[size_t(Base)].monthTotal(1, 6);
    });
    Ttsyussekiw *w = open();
    auto *bbi = child<QPushButton>(w, QStringLiteral("BBi"));
    EXPECT_TRUE(bbi->isEnabled());
    Grid *g = grid(w);
    g->setCurrent(7, 1); // 忌引
    type(g, QStringLiteral("2"));
    key(g, Qt::Key_Return);
    // The click must write back first: at its start the list sees the 2 typed into category 6 of
    // April as that month's total.
    bbi->click();
    settle();
    EXPECT_EQ(seen, 2);
    // The entry window hides while the list shows, and leaving the list returns to the menu.
    EXPECT_FALSE(w->isVisible());
    QWidget *list = windows.find(screen::Tclasshw);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    windows.leave(list);
    settle();
    EXPECT_TRUE(menu.isVisible());
}
