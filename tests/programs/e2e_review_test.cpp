/*
 * End-to-end tests of the review of marks. A full grade 1 is written into the started run's
 * folder, and the administrator logs in. The review, the per-student view, the prints, read-aloud,
 * the export, the distribution check and the period lock are then driven through their buttons.
 * Results are checked in the subject file tvr11.dat, the exported CSV files and the shared state.
 * prepareFullGrade runs after startProgram because it writes into that run's folder. typeInto and
 * keyInto feed keys to the grid the way a teacher types. The second test checks that choosing an
 * elective moves a typed mark into the elective's slot and leaves period 2 alone.
 */
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "e2e_fixture.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"
#include "review/lib/reviewgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace tvr;
using namespace tvr::test;

namespace {

// Turns a UTF-8 literal into a QString so Japanese text can be compared with widget captions and
// file names.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// A full grade 1: nine classes of 20 boys and 20 girls with Japanese names,
// every one rated in 国語; the administrator teaches 国語 in every class, and
// period 2 holds calculated codes (5 for everyone, 3 for the first boy of
// each class).
void prepareFullGrade(const ProgramRun &run)
{
    // Indexed by k, a student's position within the boys or within the girls of a class; kana
    // holds the matching reading at the same index, so both arrays must keep the same length and
    // order.
    static const char *const families[]
        = {"青木", "井上", "上田", "江藤", "小川", "加藤", "木村", "工藤", "小林", "佐藤",
           "清水", "鈴木", "高橋", "田中", "中村", "西田", "野口", "橋本", "藤田", "松本"};
    static const char *const kana[] = {"あおき",   "いのうえ", "うえだ", "えとう",   "おがわ", "かとう",   "きむら",
                                       "くどう",   "こばやし", "さとう", "しみず",   "すずき", "たかはし", "たなか",
                                       "なかむら", "にしだ",   "のぐち", "はしもと", "ふじた", "まつもと"};
    // Given names cycle by k % 5, e.g. k = 7 gives 工藤 翔 for a boy and 工藤 葵 for a girl.
    static const char *const boys[] = {"一郎", "健太", "翔", "大輝", "拓海"};
    static const char *const girls[] = {"花子", "美咲", "葵", "結衣", "陽菜"};
    // The administrator gets 国語's code "11" and a flag in each of the nine classes of grade 1.
    run.editTeacher(0, [](TSenseiRec &r) {
        r.setSubjectCode("11");
        for (int c = 1; c <= 9; ++c)
            r.setClassFlag(1, c, true);
    });
    makeRoster(run.p, 1, [](int slot, TMeiboRec &rec) {
        // Places below 25 hold boys and places from 25 on hold girls, so k is the index within
        // either half, e.g. place 27 is girl k = 2; slots of classes past nine, or halves past
        // twenty, stay empty.
        const int place = placeOfSlot(slot);
        const int k = place < 25 ? place : place - 25;
        if (classOfSlot(slot) > 9 || k >= 20)
            return;
        // Attendance numbers interleave the halves: boy k is number 2k+1 and girl k is 2k+2, so
        // place 0 is number 1 and place 25 is number 2.
        enrol(rec, families[k], place < 25 ? boys[k % 5] : girls[k % 5], kana[k], "",
              place < 25 ? 2 * k + 1 : 2 * k + 2);
        rec.setEvalCol(1, 1, true);
        rec.setEvalCol(1, 2, true);
    });
    const QString subject = run.p.file(QStringLiteral("data/first/tvr11.dat"));
    RecordFile file(subject, TKyoukaRec::Size, RecordFile::ReadWrite);
    // Every shown slot, empty ones included, gets marks. Period 2 mark A is 3 at place 0, each
    // class's first boy, and 5 elsewhere. Totals are 60 + slot % 40, so they run from 60 to 99.
    for (int slot = 0; slot < ShownSlots; ++slot)
        file.update(slot, [slot](Record &raw) {
            TKyoukaRec k(raw);
            k.setMarkA(2, placeOfSlot(slot) == 0 ? 3 : 5);
            k.setTotalMarkA(2, qint16(60 + slot % 40));
            raw = k.raw();
        });
    IniFile(settingsPath(run.p.path())).writeString(QStringLiteral("Basic"), QStringLiteral("ClassFirst"), u("9"));
}

// The first key goes to the grid, which may open a cell editor; each later key goes to that
// editor, so "11" ends up in one cell. Each QChar is sent through toLatin1, so only Latin-1 text
// can be typed this way.
void typeInto(Grid *grid, const QString &text)
{
    for (QChar ch : text) {
        QWidget *target = grid->cellEditor() ? grid->cellEditor() : static_cast<QWidget *>(grid);
        QTest::keyClick(target, ch.toLatin1());
    }
    // Lets the grid handle the queued keys before the caller reads cells or dialogs.
    QCoreApplication::processEvents();
}

// Sends one key, such as Return to commit a cell, to the editor if one is open, otherwise to the
// grid.
void keyInto(Grid *grid, Qt::Key key)
{
    QTest::keyClick(grid->cellEditor() ? grid->cellEditor() : static_cast<QWidget *>(grid), key);
    QCoreApplication::processEvents();
}

} // namespace

TEST(EndToEndReview, ATeacherReviewsAGradeAndTheAdministratorChecksAndLocksIt)
{
    setupApplication(*qApp);
    ProgramRun run;
    ASSERT_TRUE(run.startProgram());
    prepareFullGrade(run);
    Tmain &main = run.main();
    run.tryLogin(0, QString::fromLatin1(Security::read(run.p.path()).adminPassword), 1);
    ASSERT_TRUE(main.isVisible());
    main.Timer1->stop();
    // The per-student view is made at start, before anyone opens the review.
    ASSERT_TRUE(run.windows().find(screen::Tsyuuseikw));
    const QString subject = run.p.file(QStringLiteral("data/first/tvr11.dat"));

    {
        SCOPED_TRACE("review screen");
        QWidget *review = run.openFrom(&main, main.BitBtn11, screen::Tsyuuseiw);
        ASSERT_TRUE(review);
        auto *period2 = review->findChild<QRadioButton *>(QStringLiteral("RB2"));
        period2->click();
        auto *grid = review->findChild<Grid *>(QStringLiteral("SG1"));
        ASSERT_EQ(grid->rowCount(), 361);
        run.picture(review, QStringLiteral("Tsyuuseiw_period2"));

        // The first boy of class 1 gets a 4; a slip (a letter) is refused and
        // the teacher types the code for A instead.
        grid->setCurrent(14, 1);
        typeInto(grid, QStringLiteral("4"));
        keyInto(grid, Qt::Key_Return);
        grid->setCurrent(14, 2);
        typeInto(grid, QStringLiteral("a"));
        run.settle();
        EXPECT_EQ(run.dialogs.messages(), QStringList{u("その文字は使用できません")});
        run.dialogs.clearShown();
        // Code 11 is stored as typed and shown as A; the file check below reads 11 back from slot
        // 1.
        typeInto(grid, QStringLiteral("11"));
        keyInto(grid, Qt::Key_Return);
        EXPECT_EQ(grid->cells(14, 2), u("A"));

        // Sorted by total, the teacher looks at one student's periods.
        run.button(review, "BBs11")->click();
        // The highest total, 60 + 39 from prepareFullGrade, comes first after the sort.
        EXPECT_EQ(grid->cells(4, 1), u("99"));
        // The per-student view keeps the review disabled while it is open; BitBtn3 and then
        // BitBtn1 on the view bring the review back.
        emit grid->cellDoubleClicked(13, 1);
        QWidget *view = run.windows().find(screen::Tsyuuseikw);
        ASSERT_TRUE(view && view->isVisible());
        EXPECT_FALSE(review->isEnabled());
        run.picture(view, screen::Tsyuuseikw.name());
        run.button(view, "BitBtn3")->click();
        run.button(view, "BitBtn1")->click();
        EXPECT_TRUE(review->isEnabled());
        run.button(review, "BBs0")->click();

        {
            SCOPED_TRACE("grade-list print");
            run.dialogs.answerYes(); // print in the order shown
            run.button(review, "BitBtn4")->click();
            QWidget *options = run.windows().find(screen::TsyuuseiIw);
            ASSERT_TRUE(options && options->isVisible());
            EXPECT_FALSE(review->isEnabled());
            for (const char *box : {"CBH1", "CBH11", "CBH3"})
                run.button(options, box)->click();
            run.picture(options, screen::TsyuuseiIw.name());
            auto *printer = options->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
            printer->setCurrentIndex(printer->count() - 1); // "PDF"
            run.dialogs.answerYes();                        // the paper is set
            run.button(options, "BitBtn1")->click();
            run.settle();
            EXPECT_TRUE(review->isEnabled());
        }
        {
            SCOPED_TRACE("learning record");
            run.dialogs.answerYes();
            run.button(review, "BitBtn8")->click();
            QWidget *options = run.windows().find(screen::TsyuuseiPw);
            ASSERT_TRUE(options && options->isVisible());
            run.picture(options, screen::TsyuuseiPw.name());
            auto *printer = options->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
            printer->setCurrentIndex(printer->count() - 1);
            run.dialogs.answerYes();
            run.button(options, "BitBtn1")->click();
            run.settle();
            EXPECT_TRUE(review->isEnabled());
            EXPECT_EQ(QDir(run.p.file(QStringLiteral("print"))).entryList(QDir::Files).size(), 18)
                << "nine class pages of each print, a PDF each";
        }
        {
            SCOPED_TRACE("read-aloud");
            run.button(review, "BitBtn3")->click();
            QWidget *speech = run.windows().find(screen::Ttvspeechhw);
            ASSERT_TRUE(speech && speech->isVisible());
            run.button(speech, "CheckBox1")->click();
            run.picture(speech, screen::Ttvspeechhw.name());
            run.button(speech, "BitBtn1")->click();
            run.button(speech, "BitBtn1")->click();
            // Each of the two presses of BitBtn1 is expected to add one entry to the run's
            // speaker.
            EXPECT_EQ(run.speaker.spoken.size(), 2);
            run.button(speech, "BitBtn3")->click();
            EXPECT_TRUE(review->isEnabled());
        }

        run.dialogs.answerYes();
        run.button(review, "BitBtn2")->click();
        const QString teacher = review->findChild<QLabel *>(QStringLiteral("Label3"))->text();
        // The name is built from grade, subject, the teacher's name shown in Label3 and the slot's
        // caption 評価２; the 361 lines match the grid's 361 rows.
        const QString exported = reviewCsvFileName(u("1年"), u("国語科"), teacher, u("評価２"));
        EXPECT_EQ(linefile::load(run.p.file(QStringLiteral("data/exp/") + exported)).size(), 361);
        run.leaveBy(review, "BitBtn1", &main);
        RecordFile file(subject, TKyoukaRec::Size);
        // Slot 0 holds the typed 4, slot 1 holds 11 behind the shown A, and slot 2 keeps the
        // prepared 5.
        EXPECT_EQ(TKyoukaRec(file.read(0)).markA(2), 4);
        EXPECT_EQ(TKyoukaRec(file.read(1)).markA(2), 11);
        EXPECT_EQ(TKyoukaRec(file.read(2)).markA(2), 5);
    }

    {
        SCOPED_TRACE("distribution check and lock");
        QWidget *check = run.openFrom(&main, main.BitBtn18, screen::Tkanrichw);
        ASSERT_TRUE(check);
        check->findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->click();
        auto *grid = check->findChild<Grid *>(QStringLiteral("SG"));
        // The count is 360 students minus the nine first boys' 3s (one now a 4) minus the second
        // boy's 11, which gives 350.
        EXPECT_EQ(grid->cells(1, 5), u("350")) << "grade 5 in 国語";
        EXPECT_EQ(grid->cells(18, 5), u("68")) << "360 × 19 / 100, rounded";
        run.picture(check, QStringLiteral("Tkanrichw_period2"));
        run.dialogs.answerYes();
        run.button(check, "BitBtn3")->click();
        // Answering yes to BitBtn3 locks period 2 of grade 1 in the shared state; the bulk-entry
        // block below depends on that lock.
        EXPECT_TRUE(run.shared().periodLocked(1, 2));
        run.button(check, "BitBtn2")->click();
        EXPECT_TRUE(run.p.exists(u("data/exp/1年評価210段階.csv")));
        run.leaveBy(check, "BitBtn1", &main);
    }

    {
        SCOPED_TRACE("a locked period from the bulk-entry menu");
        QWidget *menu = run.openFrom(&main, main.BitBtn13, screen::Tkanriw);
        ASSERT_TRUE(menu);
        checkAndFire(menu->findChild<QRadioButton *>(QStringLiteral("RadioButton1")), true);
        checkAndFire(menu->findChild<QRadioButton *>(QStringLiteral("RB1")), true);
        // Clearing first makes the count below hold only what opening the locked period shows.
        run.dialogs.clearShown();
        QWidget *review
            = run.openFrom(menu, run.button(menu, "BitBtn3"), screen::Tsyuuseiw, QStringLiteral("Tsyuuseiw_kanri"));
        ASSERT_TRUE(review);
        review->findChild<QRadioButton *>(QStringLiteral("RB2"))->click();
        EXPECT_EQ(run.dialogs.messages().size(), 1) << "the lock message";
        auto *grid = review->findChild<Grid *>(QStringLiteral("SG1"));
        EXPECT_EQ(grid->fixedCols(), 21);
        run.picture(review, QStringLiteral("Tsyuuseiw_locked"));
        run.leaveBy(review, "BitBtn7", menu);
        run.leaveBy(menu, "BitBtn1", &main);
    }

    // No error dialog may have appeared anywhere in the run.
    EXPECT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();
    main.BitBtn3->click();
    // BitBtn3 on the main window ends the program's run.
    EXPECT_TRUE(run.startup->ended());
}

// The four periods and the electives sit in two boxes, but one slot is chosen
// at a time: after 評価２, a click on the elective shows the elective, and a
// mark typed then lands in the elective's slot, not in period 2's. Going back
// by the keyboard or an assistive tool shows the period again.
TEST(EndToEndReview, OneSlotIsChosenAtATimeAndAMarkLandsInTheSlotShown)
{
    setupApplication(*qApp);
    ProgramRun run;
    ASSERT_TRUE(run.startProgram());
    prepareFullGrade(run);
    // 国語選択Ａ: group 1 of 国語, taught by the administrator; ten boys of
    // class 1 and ten of class 2 take it.
    IniFile(settingsPath(run.p.path()))
        .writeString(QStringLiteral("Kyoukaname"), electiveKey(1, 1, 1), u("国語選択Ａ"));
    // The administrator gets the flag of elective group 1 of 国語, and the test expects radio 5 to
    // show it.
    run.editTeacher(0, [](TSenseiRec &r) { r.setElectiveFlag(1, 1, true); });
    {
        RecordFile roster(rosterPath(run.p.path(), 1), TMeiboRec::Size, RecordFile::ReadWrite);
        for (int cls = 1; cls <= 2; ++cls)
            for (int k = 0; k < 10; ++k)
                roster.update(slotOf(cls, k), [](Record &raw) {
                    // Slots of places 0 to 9 are boys, and slot 0, the first member, holds a 3 in
                    // period 2.
                    TMeiboRec m(raw);
                    m.setElective(1, 1, true);
                    raw = m.raw();
                });
    }
    Tmain &main = run.main();
    run.tryLogin(0, QString::fromLatin1(Security::read(run.p.path()).adminPassword), 1);
    ASSERT_TRUE(main.isVisible());
    main.Timer1->stop();

    QWidget *review = run.openFrom(&main, main.BitBtn11, screen::Tsyuuseiw);
    ASSERT_TRUE(review);
    review->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(review));
    const auto radio = [review](int n) { return review->findChild<QRadioButton *>(QStringLiteral("RB%1").arg(n)); };
    // Collects every checked radio over all EvalSlotCount buttons in both boxes, so a
    // single-element result shows that only one slot is chosen.
    const auto checked = [&] {
        QList<int> on;
        for (int n = 1; n <= EvalSlotCount; ++n)
            if (radio(n)->isChecked())
                on << n;
        return on;
    };
    auto *grid = review->findChild<Grid *>(QStringLiteral("SG1"));
    ASSERT_TRUE(radio(5)->isVisible());
    EXPECT_EQ(radio(5)->text(), u("国語選択Ａ"));

    // A click on the circle, where the teacher clicks.
    const auto click = [](QRadioButton *r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2)); };
    click(radio(2));
    ASSERT_EQ(grid->rowCount(), 361);
    click(radio(5));
    EXPECT_EQ(checked(), QList<int>{5});
    // The header plus the elective's twenty members, against 361 rows for a period.
    ASSERT_EQ(grid->rowCount(), 21) << "the elective's twenty members";
    EXPECT_EQ(grid->cells(GridCol::ReviewRow, 1), QStringLiteral("0"));
    run.picture(review, QStringLiteral("Tsyuuseiw_elective"));

    // 5 in 評A of the first row: the first boy of class 1, whose period 2 holds a 3.
    grid->setCurrent(GridCol::MarkA, 1);
    // Focus goes to the grid so the keys typed next reach it and not the radio just clicked.
    grid->setFocus();
    typeInto(grid, QStringLiteral("5"));
    keyInto(grid, Qt::Key_Return);
    EXPECT_EQ(grid->cells(GridCol::MarkA, 1), QStringLiteral("5"));

    // The export's name follows the slot shown.
    run.dialogs.answerYes();
    run.button(review, "BitBtn2")->click();
    const QString teacher = review->findChild<QLabel *>(QStringLiteral("Label3"))->text();
    // The file name takes the elective's caption, and its 21 lines match the elective's grid.
    EXPECT_EQ(linefile::load(run.p.file(QStringLiteral("data/exp/")
                                        + reviewCsvFileName(u("1年"), u("国語科"), teacher, u("国語選択Ａ"))))
                  .size(),
              21);

    // Back to period 1 by the keyboard, then period 2 as an assistive tool does.
    pressSpaceOn(radio(1));
    EXPECT_EQ(checked(), QList<int>{1});
    EXPECT_EQ(grid->rowCount(), 361);
    toggleAsAssistiveTool(radio(2));
    EXPECT_EQ(checked(), QList<int>{2});
    EXPECT_EQ(grid->rowCount(), 361);
    // The first boy still shows 3 in period 2, because the 5 went only into the elective's slot.
    EXPECT_EQ(grid->cells(GridCol::MarkA, 1), QStringLiteral("3"));
    run.picture(review, QStringLiteral("Tsyuuseiw_period2_again"));

    run.leaveBy(review, "BitBtn1", &main);
    // Leaving the review writes the marks, so the file is read only after leaveBy.
    RecordFile file(run.p.file(QStringLiteral("data/first/tvr11.dat")), TKyoukaRec::Size);
    const TKyoukaRec first(file.read(0));
    EXPECT_EQ(first.markA(5), 5) << "the elective's slot";
    EXPECT_EQ(first.markA(2), 3) << "period 2 as it was";
    EXPECT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();
}
