/*
 * Drives the program end to end through its roster screens with the fixture's ProgramRun. Each
 * test starts the program, writes ClassFirst into the settings file, logs in as administrator and
 * opens screens from the main window's buttons, then checks grid cells, labels, stored records and
 * pictures. The first test runs roster creation, roster management and score import in that order,
 * and each step relies on the roster the previous one wrote. The second test has RealBoxes answer
 * a refused save with Enter, and checks that the screen keeps its edits and the file is unchanged
 * until the bad number is mended.
 */
#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "e2e_fixture.h"
#include "full_grade.h"
#include "platform/codec.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"
#include "roster/lib/management.h"
#include "scores/inport.h"

#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace tvr;
using namespace tvr::test;

namespace {

// Double-clicks a cell with the mouse, wherever the grid draws it.
void doubleClickCell(Grid *grid, int col, int row)
{
    // The clicks go to the child widget under the cell's centre, in that child's own coordinates,
    // and a single click comes before the double-click as a user's first press would.
    const QPoint at = grid->cellRect(col, row).center();
    QWidget *target = grid->childAt(at);
    // ASSERT_TRUE in this void helper returns only from the helper, so the calling test goes on
    // after a failure.
    ASSERT_TRUE(target);
    const QPoint local = target->mapFrom(grid, at);
    QTest::mouseClick(target, Qt::LeftButton, {}, local);
    QTest::mouseDClick(target, Qt::LeftButton, {}, local);
}

QRect fixedPart(Grid *grid)
{
    // QRect::right() is inclusive, hence the +1: if the last fixed column spans x 0 to 119,
    // right() is 119 and the width is 120.
    return QRect(0, 0, grid->cellRect(grid->fixedCols() - 1, 0).right() + 1, grid->height());
}

} // namespace

TEST(EndToEndRoster, TheAdministratorImportsAFullGradeManagesItAndImportsItsScores)
{
    setupApplication(*qApp);
    ProgramRun run;
    RealBoxes boxes(run.dialogs);
    run.boxes = &boxes;
    ASSERT_TRUE(run.startProgram());
    IniFile(settingsPath(run.p.path()))
        .writeString(QStringLiteral("Basic"), QStringLiteral("ClassFirst"), QStringLiteral("9"));
    // Teacher 0 gets setClassFlag(1, c) for c from 1 to 9, the same nine written to ClassFirst.
    run.editTeacher(0, [](TSenseiRec &r) {
        for (int c = 1; c <= 9; ++c)
            r.setClassFlag(1, c, true);
    });
    Tmain &main = run.main();
    run.tryLogin(0, QString::fromLatin1(Security::read(run.p.path()).adminPassword), 1);
    ASSERT_TRUE(main.isVisible());
    // Timer1 is stopped so nothing it triggers can interleave with the scripted steps.
    main.Timer1->stop();
    const std::vector<GradeStudent> students = fullGradeStudents();
    const GradeStudent &yamazaki = students[20]; // 﨑 as ED 95

    {
        SCOPED_TRACE("名簿作成");
        QWidget *meibo = run.openFrom(&main, main.BitBtn10, screen::Tmeibo);
        ASSERT_TRUE(meibo);
        // The queued answer has to be in place before the click that raises the question.
        run.dialogs.answerYes();
        run.button(meibo, "BitBtn2")->click();
        const QList<QByteArray> csv = fullGradeRosterCsv();
        // Saved as "CSV UTF-8" by a spreadsheet: refused whole, nothing read.
        run.p.write(QStringLiteral("students_utf8.csv"),
                    QByteArray("\xEF\xBB\xBF") + sjis::decode(csv.join("\r\n")).toUtf8());
        // This snapshot lets the refused import prove that it wrote nothing.
        const QByteArray before = run.p.read(QStringLiteral("data/first/tvr1.dat"));
        run.dialogs.answerOpenFile(run.p.file(QStringLiteral("students_utf8.csv")));
        run.button(meibo, "BBopen")->click();
        // Exactly one error is expected here, and the final check expects the count to still be
        // one, so no later step may raise an error.
        ASSERT_EQ(run.dialogs.errors().size(), 1);
        EXPECT_TRUE(run.dialogs.errors().last().contains(QStringLiteral("students_utf8.csv")));
        EXPECT_EQ(meibo->findChild<Grid *>(QStringLiteral("StringGrid1"))->cells(4, 1), QString());
        EXPECT_EQ(run.p.read(QStringLiteral("data/first/tvr1.dat")), before);
        // The same list in Shift-JIS, with a slip: one line's class is a letter.
        QList<QByteArray> slipped = csv;
        slipped[5].replace(0, 1, "x");
        run.p.write(QStringLiteral("students.csv"), slipped.join("\r\n") + "\r\n");
        run.dialogs.answerOpenFile(run.p.file(QStringLiteral("students.csv")));
        run.button(meibo, "BBopen")->click();
        EXPECT_EQ(meibo->findChild<QLabel *>(QStringLiteral("chlabel"))->text(), QStringLiteral("359人"));
        run.picture(meibo, QStringLiteral("Tmeibo_fullgrade"));
        run.button(meibo, "BBwrite")->click();
        // The pressed count runs over the whole test, so it includes the boxes raised earlier in
        // this step.
        ASSERT_TRUE(boxes.waitForPressed(3));
        const TMeiboRec stored = recordAt(rosterPath(run.p.path(), 1), yamazaki.slot);
        EXPECT_TRUE(stored.enrolled());
        EXPECT_EQ(stored.familyName(), yamazaki.family); // ED 95 as the file had it
        EXPECT_FALSE(recordAt(rosterPath(run.p.path(), 1), students[5].slot).enrolled());
        run.leaveBy(meibo, "BitBtn5", &main);
    }

    {
        SCOPED_TRACE("名簿管理");
        QWidget *manage = run.openFrom(&main, main.BitBtn9, screen::Tnewrec);
        ASSERT_TRUE(manage);
        manage->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(manage));
        // RB2 selects the view whose columns, from FirstElective on, are checked below.
        manage->findChild<QRadioButton *>(QStringLiteral("RB2"))->click();
        auto *grid = manage->findChild<Grid *>(QStringLiteral("SG1"));
        ASSERT_TRUE(grid);
        const QFontMetrics metrics(grid->font());
        // Each elective column must be at least as wide as its heading in the grid's font, so no
        // heading is cut off.
        for (int c = manage::FirstElective; c < manage::ColumnCount; ++c)
            EXPECT_GE(grid->colWidth(c), metrics.horizontalAdvance(grid->cells(c, 0))) << c;
        // 在 is a fixed column in this view: a double-click shows 無 at once.
        doubleClickCell(grid, manage::Enrolled, 1);
        EXPECT_EQ(grid->cells(manage::Enrolled, 1), QStringLiteral("無"));
        EXPECT_TRUE(showsItsData(grid, QStringLiteral("Tnewrec_absent"), fixedPart(grid)));
        run.picture(manage, QStringLiteral("Tnewrec_elective"));
        doubleClickCell(grid, manage::Enrolled, 1);
        EXPECT_EQ(grid->cells(manage::Enrolled, 1), QStringLiteral("在"));
        EXPECT_TRUE(showsItsData(grid, QStringLiteral("Tnewrec_present"), fixedPart(grid)));
        run.leaveBy(manage, "BitBtn2", &main);
        // Slot 0 is enrolled again, so the second toggle back to 在 is what was saved.
        EXPECT_TRUE(recordAt(rosterPath(run.p.path(), 1), 0).enrolled());
        // Leaving saved every row; the untouched name kept its code.
        EXPECT_EQ(recordAt(rosterPath(run.p.path(), 1), yamazaki.slot).familyName(), yamazaki.family);
    }

    {
        SCOPED_TRACE("インポート");
        auto *import = qobject_cast<Tinportw *>(run.openFrom(&main, main.BitBtn5, screen::Tinportw));
        ASSERT_TRUE(import);
        QByteArray scores;
        // Forty score lines take the form class,shown,mixed,family,given,30,20. students[5] is
        // among them and is absent from the roster, which leaves 39.
        for (int k = 0; k < 40; ++k) {
            const GradeStudent &s = students[size_t(k)];
            scores += QByteArray::number(s.cls) + ',' + QByteArray::number(s.shown) + ',' + QByteArray::number(s.mixed)
                      + ',' + s.family + ',' + s.given + ",30,20\r\n";
        }
        run.p.write(QStringLiteral("scores.csv"), scores);
        run.dialogs.answerOpenFile(run.p.file(QStringLiteral("scores.csv")));
        import->BitBtn2->click();
        // The student left out of the roster by the slip above is refused.
        EXPECT_EQ(import->chlabel->text(), QStringLiteral("39人のデータをインポートします"));
        // students[k] is row k+1 of the grid: students[5] is row 6 and is refused, while
        // students[20] is row 21.
        EXPECT_EQ(import->SG1->cells(0, 6), QStringLiteral("×"));
        EXPECT_EQ(import->SG1->cells(0, 21), QStringLiteral("○")); // 山﨑 花子
        run.picture(import, QStringLiteral("Tinportw_fullgrade"));
        run.leaveBy(import, "BitBtn1", &main);
    }
    EXPECT_EQ(run.dialogs.errors().size(), 1);
}

// A slip on saving 名簿管理: a student renamed, another's mixed number typed
// "abc". Enter on the message and Enter again on the question leave the
// screen up with the rename; once the number is mended the save stores it.
TEST(EndToEndRoster, EnterTwiceAfterARefusedSaveKeepsTheEdits)
{
    setupApplication(*qApp);
    ProgramRun run;
    RealBoxes boxes(run.dialogs);
    run.boxes = &boxes;
    // From here on, each box is answered with Enter, and the picture is taken under that name.
    boxes.answerWithEnter(QStringLiteral("Tnewrec_refused"));
    ASSERT_TRUE(run.startProgram());
    writeFullGrade(run.p, 1);
    IniFile(settingsPath(run.p.path()))
        .writeString(QStringLiteral("Basic"), QStringLiteral("ClassFirst"), QStringLiteral("9"));
    Tmain &main = run.main();
    run.tryLogin(0, QString::fromLatin1(Security::read(run.p.path()).adminPassword), 1);
    ASSERT_TRUE(main.isVisible());
    main.Timer1->stop();
    // Compared after the refused save to prove that nothing was written.
    const QByteArray rosterBefore = run.p.read(QStringLiteral("data/first/tvr1.dat"));

    QWidget *manage = run.openFrom(&main, main.BitBtn9, screen::Tnewrec);
    ASSERT_TRUE(manage);
    manage->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(manage));
    auto *grid = manage->findChild<Grid *>(QStringLiteral("SG1"));
    ASSERT_TRUE(grid);
    typeIntoCell(grid, manage::Family, 1, QStringLiteral("大和田"));
    typeIntoCell(grid, manage::Mixed, 2, QStringLiteral("abc"));
    EXPECT_EQ(grid->cells(manage::Family, 1), QStringLiteral("大和田"));
    EXPECT_EQ(grid->cells(manage::Mixed, 2), QStringLiteral("abc"));

    run.button(manage, "BitBtn2")->click();
    // Two presses: the refusal message, then the question.
    ASSERT_TRUE(boxes.waitForPressed(2));
    run.settle();
    ASSERT_EQ(boxes.asked().size(), 1u);
    EXPECT_EQ(boxes.asked()[0].text, QStringLiteral("保存せずにメインメニューに戻りますか？"));
    // The question defaults to No, so Enter answers No, and the screen stays up instead of
    // returning to the main menu.
    EXPECT_EQ(boxes.asked()[0].defaultAnswer, Dialogs::NoByDefault);
    EXPECT_FALSE(boxes.asked()[0].answer);
    // The window is still the one registered for Tnewrec, not a fresh copy, so its edits survive.
    ASSERT_EQ(run.windows().find(screen::Tnewrec), manage);
    EXPECT_TRUE(manage->isVisible());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(grid->cells(manage::Family, 1), QStringLiteral("大和田"));
    EXPECT_EQ(run.p.read(QStringLiteral("data/first/tvr1.dat")), rosterBefore);
    run.picture(manage, QStringLiteral("Tnewrec_kept"));

    manage->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(manage));
    // The mended number is all the save needed; the rename typed earlier is still in the cell.
    typeIntoCell(grid, manage::Mixed, 2, QStringLiteral("3"));
    run.leaveBy(manage, "BitBtn2", &main);
    // Grid row 1 is record 0 and row 2 is record 1. sj gives the name in the stored encoding.
    EXPECT_EQ(recordAt(rosterPath(run.p.path(), 1), 0).familyName(), sj("大和田"));
    EXPECT_EQ(recordAt(rosterPath(run.p.path(), 1), 1).mixedNo(), 3);
}
