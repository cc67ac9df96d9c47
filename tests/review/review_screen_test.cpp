/*
 * Drives the Tsyuuseiw screen through a screen host. The fixture writes grade data to disk, opens
 * the screen by name from the menu, and then fires its radio buttons and buttons, types into its
 * grid, and reads back both the shown cells and the subject file. Edits stay in the screen's
 * review table until a period switch or leaving writes them back, so most tests change a cell,
 * then switch or close, then check the table or the saved record. Dialog answers are queued on the
 * host before the click that asks, and its recorded messages, questions and errors are checked
 * after.
 */
#include "review/syuusei.h"
#include "review/syuuseik.h"

#include "core/lib/session.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/grid.h"
#include "review/screens.h"
#include "tests/scores/entry_fixture.h"
#include "tests/support/screenhost.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tvr;
using test::EntryFixture;
using test::sj;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// Grade 1, 国語 column 1, teacher 2 in charge of classes 1 and 2; 40 named
// students a class in classes 1..3 (boys 0..19, girls 25..44 of each).
struct ReviewScreen : ::testing::Test, test::ScreenHost
{
    // Holds the grade's files under the host's folder; nothing reaches the disk until open or an
    // explicit write calls f.write(), so changes made before that are what the screen loads.
    EntryFixture f{dir.path()};

    // Registers the screens, enrols 120 students over classes 1 to 3, puts classes 1 and 2 in
    // charge and seeds three codes; with classes 1 and 2 shown, the grid has 80 student rows below
    // its header.
    ReviewScreen()
    {
        registerReviewScreens(windows, context);
        for (int cls = 1; cls <= 3; ++cls)
            for (int k = 0; k < 20; ++k) {
                // Boy k gets number k+1 and girl k gets number k+21, so each class numbers its 40
                // students 1..40.
                f.enroll(slotOf(cls, k), "山田", "太郎", "やまだ", k + 1);
                f.enroll(slotOf(cls, 25 + k), "林", "花", "はやし", k + 21);
            }
        f.setClassesInCharge({1, 2});
        setCode(0, 2, 5, 3);  // class 1 boy 1: period 2 mark A 3
        setCode(1, 2, 5, 11); // boy 2: A
        // Girl 1 of class 1 gets a mark B of 22 in period 1, away from the period the tests edit.
        setCode(25, 1, 6, 22);
    }

    // j picks the field: 5 is mark A, 6 is mark B, and 0..4 are viewpoints 1..5. For example,
    // setCode(0, 2, 5, 3) gives slot 0 a mark A of 3 in period 2.
    void setCode(int slot, int period, int j, qint16 code)
    {
        TKyoukaRec k = f.subjectRecord(slot);
        if (j == 5)
            k.setMarkA(period, code);
        else if (j == 6)
            k.setMarkB(period, code);
        else
            k.setViewpoint(period, j + 1, code);
        f.setSubjectRecord(slot, k);
    }

    // Writes the fixture first so the screen loads the seeded codes; the dynamic_cast gives null
    // if no window opens or it is of another type, which ASSERT_TRUE then catches.
    Tsyuuseiw *open(EntryId entry = entry::windowstart)
    {
        f.write();
        return dynamic_cast<Tsyuuseiw *>(windows.openNamed(screen::Tsyuuseiw, &menu, entry));
    }
    Tsyuuseiw *review() const { return windows.find<Tsyuuseiw>(screen::Tsyuuseiw); }
    // Runs queued events and then deferred deletes, so a screen closed by a click is really gone
    // before review() looks for it.
    static void settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Each character goes to the cell editor once one is open, and to the grid before that. The
    // first key can open the editor, and the rest go into it; toLatin1 limits the keys to
    // single-byte characters.
    static void type(Grid *grid, const QString &text)
    {
        for (QChar ch : text) {
            QWidget *target = grid->cellEditor() ? grid->cellEditor() : static_cast<QWidget *>(grid);
            QTest::keyClick(target, ch.toLatin1());
        }
        QApplication::processEvents();
    }
    static void key(Grid *grid, Qt::Key k)
    {
        QTest::keyClick(grid->cellEditor() ? grid->cellEditor() : static_cast<QWidget *>(grid), k);
        QApplication::processEvents();
    }
    // Reads straight from the subject file rather than the screen, to prove what a save actually
    // wrote.
    TKyoukaRec saved(int slot) const
    {
        RecordFile file(f.subjectPath(), TKyoukaRec::Size);
        return TKyoukaRec(file.read(slot));
    }
    // The SG1 row showing a review-table row.
    static int rowOf(Tsyuuseiw *w, int slot)
    {
        // Row 0 is the header. The slot is matched as text in the ReviewRow column, and -1 means
        // no row shows it.
        for (int r = 1; r < w->SG1->rowCount(); ++r)
            if (w->SG1->cells(GridCol::ReviewRow, r) == QString::number(slot))
                return r;
        return -1;
    }
};

TEST_F(ReviewScreen, BothEntriesLoadAndReturnToTheirOpener)
{
    // Groups 2 and 3 are in charge, and only slot 3 joins group 2, so the checks below expect
    // group 2 shown, group 3 hidden for lack of members, and group 1 hidden as not in charge.
    f.setElectivesInCharge({2, 3});
    TMeiboRec m = f.student(3);
    m.setElective(1, 2, true);
    f.setStudent(3, m);
    for (EntryId entry : {entry::windowstart, entry::syuuseikanri}) {
        Tsyuuseiw *w = open(entry);
        ASSERT_TRUE(w);
        // Each entry shows its own close button, and both closes hand back to the menu; two runs
        // therefore give the two wakeups counted at the end.
        const bool main = entry == entry::windowstart;
        EXPECT_EQ(w->BitBtn1->isVisible(), main);
        EXPECT_EQ(w->BitBtn7->isVisible(), !main);
        EXPECT_EQ(w->Label1->text(), u("1年"));
        EXPECT_EQ(w->Label2->text(), u("国語科"));
        EXPECT_EQ(w->Label3->text(), u("佐藤 先生"));
        EXPECT_TRUE(w->RB[0]->isEnabled());
        EXPECT_TRUE(w->RB[5]->isVisible()) << "group 2: in charge, one member";
        EXPECT_FALSE(w->RB[6]->isVisible()) << "group 3: in charge, no member";
        EXPECT_FALSE(w->RB[4]->isVisible());
        // Nothing is chosen at open, so the grid stays hidden until a radio button is fired.
        EXPECT_FALSE(w->SG1->isVisible());
        EXPECT_TRUE(std::none_of(w->RB.begin(), w->RB.end(), [](QRadioButton *rb) { return rb->isChecked(); }));
        EXPECT_FALSE(menu.isVisible());
        (main ? w->BitBtn1 : w->BitBtn7)->click();
        settle();
        EXPECT_FALSE(review());
        EXPECT_TRUE(menu.isVisible());
    }
    EXPECT_EQ(wakeups, 2);
}

TEST_F(ReviewScreen, AFailedLoadClosesWithoutSaving)
{
    const auto spoil = [this](const char *what) {
        if (QLatin1String(what) == QLatin1String("short"))
            dir.write(QStringLiteral("data/first/tvr11.dat"), f.subjectBytes().left(449 * TKyoukaRec::Size));
        else {
            QList<QByteArray> lines = linefile::load(session::path(dir.path()));
            lines[37] = "x";
            linefile::save(session::path(dir.path()), lines);
        }
    };
    for (const char *what : {"short", "gender"}) {
        f.write();
        spoil(what);
        // The snapshot is taken after spoiling, so the check below proves the failed load wrote
        // nothing at all.
        const QByteArray before = readWholeFile(f.subjectPath());
        dialogs.clearShown();
        // Opened directly rather than through open, so the fixture does not rewrite the spoiled
        // files first.
        windows.openNamed(screen::Tsyuuseiw, &menu, entry::windowstart);
        settle();
        EXPECT_EQ(dialogs.errors().size(), 1) << what;
        EXPECT_FALSE(review()) << what;
        EXPECT_TRUE(menu.isVisible());
        EXPECT_EQ(readWholeFile(f.subjectPath()), before);
    }
}

TEST_F(ReviewScreen, TypedCodesBecomeLettersAndAreCounted)
{
    Tsyuuseiw *w = open();
    // The second radio button shows period 2, where slots 0 and 1 were seeded with 3 and 11; 11 is
    // shown as A.
    checkAndFire(w->RB[1], true);
    ASSERT_TRUE(w->SG1->isVisible());
    // Header plus 40 students in each of classes 1 and 2.
    EXPECT_EQ(w->SG1->rowCount(), 81);
    EXPECT_EQ(w->SG1->cells(GridCol::MarkA, 1), u("3"));
    EXPECT_EQ(w->SG1->cells(GridCol::MarkA, 2), u("A"));
    // SG3 row 1 tallies the shown column. The test reads column 7 as the count of 3s, column 10 as
    // the count of As, and column 13 as the students still at 0, 78 of the 80.
    EXPECT_EQ(w->SG3->cells(1, 7), u("1")) << "one 3";
    EXPECT_EQ(w->SG3->cells(1, 10), u("1")) << "one A";
    EXPECT_EQ(w->SG3->cells(1, 13), u("78"));
    EXPECT_EQ(w->SG1->col(), GridCol::MarkA);
    EXPECT_EQ(w->SG1->row(), 1);

    // The first digit replaces the cell. The second builds 11, shown as A, and the tally moves
    // from column 9 to column 10.
    type(w->SG1, QStringLiteral("1"));
    EXPECT_EQ(w->SG1->cells(GridCol::MarkA, 1), u("1"));
    EXPECT_EQ(w->SG3->cells(1, 9), u("1"));
    type(w->SG1, QStringLiteral("1"));
    EXPECT_EQ(w->SG1->cells(GridCol::MarkA, 1), u("A"));
    EXPECT_EQ(w->SG3->cells(1, 10), u("2"));
    EXPECT_EQ(w->SG3->cells(1, 9), u("0"));
    key(w->SG1, Qt::Key_Return);

    // 33 is shown as C. 70 stays as digits, and it leaves the zero tally, which drops 78 to 77,
    // without being added to any other column.
    w->SG1->setCurrent(GridCol::MarkB, 3);
    type(w->SG1, QStringLiteral("33"));
    EXPECT_EQ(w->SG1->cells(GridCol::MarkB, 3), u("C"));
    key(w->SG1, Qt::Key_Return);
    w->SG1->setCurrent(GridCol::MarkA, 4);
    type(w->SG1, QStringLiteral("70"));
    EXPECT_EQ(w->SG1->cells(GridCol::MarkA, 4), u("70"));
    EXPECT_EQ(w->SG3->cells(1, 13), u("77")) << "70 is counted nowhere";
    key(w->SG1, Qt::Key_Return);
    // A letter key is refused with one message.
    type(w->SG1, QStringLiteral("a"));
    settle();
    EXPECT_EQ(dialogs.messages(), QStringList{u("その文字は使用できません")});

    // Pasted text keeps only its digits.
    w->SG1->setCurrent(GridCol::MarkA, 5);
    // F2 opens the editor, so text can be inserted the way a paste would insert it.
    key(w->SG1, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(w->SG1->cellEditor());
    ASSERT_TRUE(editor);
    editor->selectAll();
    editor->insert(u("x5")); // as a paste does
    settle();
    EXPECT_EQ(w->SG1->cells(GridCol::MarkA, 5), u("5"));
    // The stripped paste raises a second message.
    EXPECT_EQ(dialogs.messages().size(), 2);
    key(w->SG1, Qt::Key_Return);

    checkAndFire(w->RB[0], true); // another slot writes the shown one back
    // The table keeps codes as text. The A typed in slot 0 is stored as 11, while the 70 typed in
    // slot 3 comes back as 0 and is saved as 0.
    EXPECT_EQ(w->reviewTable().cell(0, ReviewCol::code(2, ReviewCol::MarkA)), "11");
    EXPECT_EQ(w->reviewTable().cell(2, ReviewCol::code(2, ReviewCol::MarkB)), "33");
    EXPECT_EQ(w->reviewTable().cell(3, ReviewCol::code(2, ReviewCol::MarkA)), "0");
    w->BitBtn1->click();
    settle();
    EXPECT_EQ(saved(0).markA(2), 11);
    EXPECT_EQ(saved(3).markA(2), 0);
    EXPECT_EQ(saved(2).markB(2), 33);
}

TEST_F(ReviewScreen, ArrowsWrapWithinTheCodeColumnsAndStayAtTheEnds)
{
    Tsyuuseiw *w = open();
    checkAndFire(w->RB[0], true);
    Grid *g = w->SG1;
    // At the first code cell of row 1, Left has no earlier row to wrap to.
    key(g, Qt::Key_Left);
    EXPECT_EQ(std::pair(g->col(), g->row()), std::pair(GridCol::MarkA, 1)) << "first row: stays";
    g->setCurrent(GridCol::LastCode, 1);
    key(g, Qt::Key_Right);
    EXPECT_EQ(std::pair(g->col(), g->row()), std::pair(GridCol::MarkA, 2));
    key(g, Qt::Key_Left);
    EXPECT_EQ(std::pair(g->col(), g->row()), std::pair(GridCol::LastCode, 1));
    const int last = g->rowCount() - 1;
    g->setCurrent(GridCol::LastCode, last);
    key(g, Qt::Key_Right);
    EXPECT_EQ(std::pair(g->col(), g->row()), std::pair(GridCol::LastCode, last)) << "last row: stays";
    key(g, Qt::Key_End);
    // Columns from EditFlag on can neither become current nor be edited, and End leaves the cursor
    // inside the code columns.
    for (int col = GridCol::EditFlag; col < GridCol::Count; ++col) {
        EXPECT_FALSE(g->setCurrent(col, 1)) << col;
        EXPECT_FALSE(g->gridModel()->canEdit(col, 1)) << col;
    }
    EXPECT_LE(g->col(), GridCol::LastCode);
}

TEST_F(ReviewScreen, ALockedSlotIsReadOnlyAndTheLockComesFromTheDataFolder)
{
    // A program folder of its own (session, teacher master) beside the data folder.
    test::TempFolder program;
    // The data folder is written first and its session and teacher master are copied into the
    // program folder. The two then differ: period 1 is locked only in the program folder's
    // settings, and period 2 only in the data folder's.
    f.write();
    program.write(QStringLiteral("qorel.ini"), readWholeFile(session::path(dir.path())));
    program.write(QStringLiteral("data/teacher/master.dat"), readWholeFile(f.masterPath()));
    context.programFolder = program.path();
    IniFile(settingsPath(program.path())).writeString(QStringLiteral("Hyoutei"), QStringLiteral("1-1-ALock"), u("1"));
    f.setting(QStringLiteral("Hyoutei"), QStringLiteral("1-2-ALock"), u("1"));
    f.setting(QStringLiteral("Hyoutei"), QStringLiteral("1-S3-BLock"), u("yes"));
    auto *w = dynamic_cast<Tsyuuseiw *>(windows.openNamed(screen::Tsyuuseiw, &menu, entry::windowstart));
    ASSERT_TRUE(w);
    checkAndFire(w->RB[0], true);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << "period 1 is locked only in the other folder's copy";
    // 14 fixed columns while a period is editable. The locked period fixes 7 more, giving 21.
    EXPECT_EQ(w->SG1->fixedCols(), 14);
    checkAndFire(w->RB[1], true);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(
        dialogs.messages()[0],
        u("この評定は管理者によりロックされています\r評定を変更することはできません\r変更したい場合は管理者に連絡して下さい"));
    EXPECT_EQ(w->SG1->fixedCols(), 21);
    for (int col = GridCol::MarkA; col <= GridCol::LastCode; ++col)
        EXPECT_FALSE(w->SG1->gridModel()->canEdit(col, 1));
    // Typing into the locked period leaves the seeded 3 in place.
    type(w->SG1, QStringLiteral("5"));
    EXPECT_EQ(w->SG1->cells(GridCol::MarkA, 1), u("3"));
    EXPECT_TRUE(w->sortBar->isVisible());
    // Going back to the unlocked period restores the editable layout.
    checkAndFire(w->RB[0], true);
    EXPECT_EQ(w->SG1->fixedCols(), 14);
}

TEST_F(ReviewScreen, ASaveThatFailsOffersToLeaveWithoutSaving)
{
    Tsyuuseiw *w = open();
    checkAndFire(w->RB[1], true);
    w->SG1->setCells(GridCol::MarkA, 1, u("8"));
    // A file cut to 450 records makes the save fail.
    const QByteArray shortFile = f.subjectBytes().left(450 * TKyoukaRec::Size);
    dir.write(QStringLiteral("data/first/tvr11.dat"), shortFile);
    // No is queued for the question that follows the error, so the screen must stay open with its
    // unsaved edit.
    dialogs.answerNo();
    w->BitBtn1->click();
    settle();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(dialogs.questions(), QStringList{u("評定を保存できませんでした\r保存しないで終了しますか")});
    ASSERT_TRUE(review() && review()->isVisible()) << "No: the screen stays with its data";
    EXPECT_EQ(w->SG1->cells(GridCol::MarkA, 1), u("8"));
    // With the full file back, the second leave saves and closes.
    dir.write(QStringLiteral("data/first/tvr11.dat"), f.subjectBytes());
    w->BitBtn1->click();
    settle();
    EXPECT_FALSE(review());
    EXPECT_EQ(saved(0).markA(2), 8) << "leaving again saves";
}

TEST_F(ReviewScreen, ClosingWithoutASlotLeavesTheFileAsItWas)
{
    // Leaving before any period is shown must leave the subject file byte-identical.
    Tsyuuseiw *w = open();
    const QByteArray before = readWholeFile(f.subjectPath());
    w->BitBtn1->click();
    settle();
    EXPECT_EQ(readWholeFile(f.subjectPath()), before);
}

TEST_F(ReviewScreen, AllStudentsShowsOthersReadOnlyAndIsUntickedOnLeaving)
{
    Tsyuuseiw *w = open();
    checkAndFire(w->RB[1], true);
    // Ticking CBall adds class 3, which is not in charge: 120 students plus the header.
    checkAndFire(w->CBall, true);
    EXPECT_EQ(w->SG1->rowCount(), 121);
    const int other = rowOf(w, 100);
    ASSERT_GT(other, 0);
    EXPECT_FALSE(w->SG1->gridModel()->canEdit(GridCol::MarkA, other));
    // Set directly to get past the read-only check; the save must still not write slot 100.
    w->SG1->setCells(GridCol::MarkA, other, u("9")); // even if it got there
    w->SG1->setCells(GridCol::MarkA, 1, u("8"));
    w->BitBtn1->click();
    settle();
    EXPECT_EQ(saved(100).markA(2), 0);
    EXPECT_EQ(saved(0).markA(2), 8);
}

TEST_F(ReviewScreen, EditsAfterASortReachTheRightStudent)
{
    Tsyuuseiw *w = open();
    checkAndFire(w->RB[1], true);
    auto *desc = w->findChild<QPushButton *>(QStringLiteral("BBsA1"));
    ASSERT_TRUE(desc);
    // 34 named sort buttons exist; BBsA1 is checked by its tooltip text.
    EXPECT_EQ(w->sortButtons.size(), 34u);
    EXPECT_EQ(desc->toolTip(), u("３学期評定で降順･昇順ソートします"));
    // Descending puts slot 1 with A (11) above slot 0 with 3, and the cursor returns to row 1,
    // mark A.
    desc->click();
    EXPECT_EQ(w->orderMode(), 3);
    EXPECT_EQ(w->SG1->cells(GridCol::ReviewRow, 1), u("1")) << "A first";
    EXPECT_EQ(w->SG1->cells(GridCol::ReviewRow, 2), u("0"));
    EXPECT_EQ(std::pair(w->SG1->col(), w->SG1->row()), std::pair(GridCol::MarkA, 1));
    // Row 2 now shows slot 0, so the 6 must land in slot 0, not in the slot row 2 held at load.
    w->SG1->setCurrent(GridCol::MarkA, 2);
    type(w->SG1, QStringLiteral("6"));
    key(w->SG1, Qt::Key_Return);
    // BBs1 and BBs0 switch the order to modes 2 and 1; mode 1 puts slot 0 back in row 1.
    w->findChild<QPushButton *>(QStringLiteral("BBs1"))->click();
    EXPECT_EQ(w->orderMode(), 2);
    w->findChild<QPushButton *>(QStringLiteral("BBs0"))->click();
    EXPECT_EQ(w->orderMode(), 1);
    EXPECT_EQ(w->SG1->cells(GridCol::ReviewRow, 1), u("0"));
    // Switching period writes the shown one back: 6 for slot 0, and 11 untouched for slot 1.
    checkAndFire(w->RB[2], true);
    EXPECT_EQ(w->reviewTable().cell(0, ReviewCol::code(2, ReviewCol::MarkA)), "6");
    EXPECT_EQ(w->reviewTable().cell(1, ReviewCol::code(2, ReviewCol::MarkA)), "11");
}

TEST_F(ReviewScreen, TheExportAsksNamesItsFileAndWritesTheGrid)
{
    Tsyuuseiw *w = open();
    checkAndFire(w->RB[1], true);
    // The file name joins the three labels with the period's name and a fixed suffix.
    const QString name = u("1年 国語科 佐藤 先生 評価２評定.csv");
    const QString path = dir.file(QStringLiteral("data/exp/") + name);
    // No is answered first, and nothing may be written.
    dialogs.answerNo();
    w->BitBtn2->click();
    EXPECT_EQ(dialogs.questions(), QStringList{u("現在表示しているデータを\rファイル名「") + name
                                               + u("」\rで保存します\r処理を実行してよろしいですか")});
    EXPECT_FALSE(QFile::exists(path));

    dialogs.answerYes();
    w->BitBtn2->click();
    const QList<QByteArray> lines = linefile::load(path);
    // One header line plus the 80 rows shown.
    ASSERT_EQ(lines.size(), 81);
    EXPECT_EQ(
        lines[0],
        sj("組,番,混合,姓,名,A合計,Aテスト,B合計,Bテスト,観A計,観B計,観C計,観D計,観E計,評A,評B,観A,観B,観C,観D,観E"));
    // Slot 0 exports its seeded mark A of 3 and zeros for the other codes, with the total and test
    // columns empty.
    EXPECT_EQ(lines[1], sj("1,1,1,山田,太郎,,,,,,,,,,3,0,0,0,0,0,0"));
    EXPECT_EQ(dialogs.messages().last(), u("処理が終了しました"));

    // A missing folder: a message, nothing written.
    QDir(dir.file(QStringLiteral("data/exp"))).removeRecursively();
    dialogs.answerYes();
    w->BitBtn2->click();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ReviewScreen, ThePerStudentViewShowsTheUnsavedEditOfTheShownPeriod)
{
    // Slot 0 also gets 22 as period 1 mark A and 4 as period 3 mark B, so the view holds values in
    // three periods.
    setCode(0, 1, 5, 22);
    setCode(0, 3, 6, 4);
    Tsyuuseiw *w = open();
    // With period 3 shown, the 9 typed for slot 0 is still unsaved; the view must show it anyway.
    checkAndFire(w->RB[2], true);
    w->SG1->setCurrent(GridCol::MarkA, 1);
    type(w->SG1, QStringLiteral("9"));
    key(w->SG1, Qt::Key_Return);
    // Only a student row of the RightName column opens the view. The Name column and the header
    // row open nothing.
    emit w->SG1->cellDoubleClicked(GridCol::Name, 1);
    EXPECT_FALSE(windows.find(screen::Tsyuuseikw) && windows.find(screen::Tsyuuseikw)->isVisible());
    emit w->SG1->cellDoubleClicked(GridCol::RightName, 0);
    EXPECT_FALSE(windows.find(screen::Tsyuuseikw) && windows.find(screen::Tsyuuseikw)->isVisible());

    emit w->SG1->cellDoubleClicked(GridCol::RightName, 1);
    auto *view = windows.find<Tsyuuseikw>(screen::Tsyuuseikw);
    ASSERT_TRUE(view && view->isVisible());
    EXPECT_FALSE(w->isEnabled());
    // The view's grid has periods as rows and mark A and mark B as columns 1 and 2. Row 3 shows
    // the unsaved 9 and the saved 4, row 1 shows 22 as B, row 2 shows the 3, and a 0 shows empty.
    EXPECT_EQ(view->SGk->cells(1, 3), u("9"));
    EXPECT_EQ(view->SGk->cells(2, 3), u("4"));
    EXPECT_EQ(view->SGk->cells(1, 1), u("B"));
    EXPECT_EQ(view->SGk->cells(1, 2), u("3"));
    EXPECT_EQ(view->SGk->cells(2, 1), QString());
    EXPECT_EQ(view->SGk->cells(0, 1), u("評価１"));
    EXPECT_EQ(view->Label1->text(), u("1組1番"));
    EXPECT_EQ(view->Label2->text(), u("山田太郎"));
    // Previous at row 1 stays put and next moves to row 2. A hundred nexts stop at the last row,
    // 80.
    view->BitBtn2->click();
    EXPECT_EQ(view->gridRow(), 1);
    view->BitBtn3->click();
    EXPECT_EQ(view->gridRow(), 2);
    EXPECT_EQ(view->Label1->text(), u("1組2番"));
    for (int i = 0; i < 100; ++i)
        view->BitBtn3->click();
    EXPECT_EQ(view->gridRow(), 80);
    EXPECT_EQ(view->Label1->text(), u("2組50番"));
    // Closing the view re-enables the screen, and its grid is unchanged.
    view->BitBtn1->click();
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->SG1->cells(GridCol::MarkA, 1), u("9")) << "the view changes nothing";
}

TEST_F(ReviewScreen, AnElectiveShownOpensNoPerStudentView)
{
    // Group 1 is in charge with slot 3 as its only member, so showing it gives a single student
    // row.
    f.setElectivesInCharge({1});
    TMeiboRec m = f.student(3);
    m.setElective(1, 1, true);
    f.setStudent(3, m);
    Tsyuuseiw *w = open();
    checkAndFire(w->RB[4], true);
    EXPECT_EQ(w->SG1->rowCount(), 2);
    // For an elective the view is refused with a message, and the screen is never disabled.
    emit w->SG1->cellDoubleClicked(GridCol::RightName, 1);
    EXPECT_EQ(dialogs.messages(), QStringList{u("他の選択授業の評定は表示できません")});
    EXPECT_TRUE(w->isEnabled());
}

} // namespace
