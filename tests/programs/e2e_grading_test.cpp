#include "core/lib/records.h"
#include "e2e_fixture.h"
#include "grading/hyotei.h"
#include "grading/lib/calcsettings.h"
#include "platform/recordfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace tvr;
using namespace tvr::test;

namespace {

const char *const families[] = {"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤"};
const char *const boys[] = {"太郎", "翔", "大輝", "蓮", "悠真"};
const char *const girls[] = {"花子", "陽菜", "結衣", "美咲", "さくら"};

// Grade 1: nine classes of twenty boys and twenty girls, all taught 国語 by
// teacher 2 ("山田"), with three tests and one daily item entered.
void prepareFullGrade(const ProgramRun &run)
{
    makeTeacher(run, 1, "山田", "11", [](TSenseiRec &r) {
        for (int c = 1; c <= 9; ++c)
            r.setClassFlag(1, c, true);
    });
    makeRoster(run.p, 1, [](int slot, TMeiboRec &rec) {
        const int place = placeOfSlot(slot);
        if (slot >= ShownSlots || (place >= 20 && place < 25) || place >= 45)
            return;
        const bool girl = place >= 25;
        enrol(rec, families[slot % 10], girl ? girls[slot % 5] : boys[slot % 5], "やまだ", "たろう", place % 25 + 1);
        rec.setEvalCol(1, 1, true);
    });
    RecordFile subjects(subjectPath(run.p.path(), 1, 1), TKyoukaRec::Size, RecordFile::ReadWrite);
    for (int slot = 0; slot < ShownSlots; ++slot)
        subjects.update(slot, [slot](Record &raw) {
            TKyoukaRec k(raw);
            for (int test = 1; test <= 3; ++test)
                for (int sub = 1; sub <= 3; ++sub)
                    k.setScore(test, TKyoukaRec::Combined, sub, qint16((slot * 7 + test * 13 + sub * 5) % 34));
            k.setScore(TestCount + 1, TKyoukaRec::Combined, 1, qint16(slot % 6));
            raw = k.raw();
        });
}

// The program started on that grade, teacher 2 logged in.
void startAsTheTeacher(ProgramRun &run)
{
    installDataFiles(run.p);
    prepareFullGrade(run);
    ASSERT_TRUE(run.startProgram());
    run.tryLogin(1, QStringLiteral("pw"), 1);
    ASSERT_TRUE(run.main().isVisible());
    run.main().Timer1->stop();
}

// Types text into a cell the way the keyboard does.
void typeInto(Grid *grid, int col, int row, const QString &text)
{
    ASSERT_TRUE(grid->setCurrent(col, row));
    for (QChar c : text) {
        QWidget *target = grid->cellEditor() ? grid->cellEditor() : static_cast<QWidget *>(grid);
        QTest::keyClicks(target, QString(c));
    }
    if (QWidget *editor = grid->cellEditor())
        QTest::keyClick(editor, Qt::Key_Return);
}

// The wizard keeps its one client area of 552 × 483 on every page, its
// layout needs no more room than that, every control of the page shown lies
// inside it, and every control the layouts size (not one of a fixed size, nor
// a part of a grid or a box) has no less than its least size, a wrapped text
// no less than the height its width needs: nothing is cut.
void expectPageFits(THyoteiw *wizard, const char *page)
{
    SCOPED_TRACE(page);
    QCoreApplication::processEvents();
    EXPECT_EQ(wizard->size(), QSize(552, 483));
    const QSize need = wizard->layout()->totalMinimumSize();
    EXPECT_LE(need.width(), 552);
    EXPECT_LE(need.height(), 483);
    for (const QWidget *control : wizard->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(wizard) || control->isWindow())
            continue;
        const QRect at(control->mapTo(wizard, QPoint(0, 0)), control->size());
        const QWidget *parent = control->parentWidget();
        const bool laidOut
            = (parent == wizard || parent->parentWidget() == wizard || qobject_cast<const QGroupBox *>(parent))
              && control->minimumSize() != control->maximumSize();
        const QSize least = !laidOut ? QSize(0, 0)
                            : qobject_cast<const QLabel *>(control) && control->hasHeightForWidth()
                                ? QSize(control->minimumSizeHint().width(), control->heightForWidth(at.width()))
                                : control->minimumSizeHint();
        EXPECT_TRUE(wizard->rect().contains(at) && at.width() >= least.width() && at.height() >= least.height())
            << control->metaObject()->className() << " " << control->objectName().toStdString() << " at " << at.x()
            << "," << at.y() << " " << at.width() << "x" << at.height() << ", needs " << least.width() << "x"
            << least.height();
    }
}

} // namespace

TEST(EndToEndGrading, ATeacherCalculatesAFullGradesGradesAndSavesThem)
{
    setupApplication(*qApp);
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(startAsTheTeacher(run));
    Tmain &main = run.main();

    auto *wizard = dynamic_cast<THyoteiw *>(
        run.openFrom(&main, main.BitBtn8, screen::THyoteiw, QStringLiteral("THyoteiw_page1")));
    ASSERT_TRUE(wizard);
    expectPageFits(wizard, "page 1");
    EXPECT_FALSE(main.idleOn());
    EXPECT_EQ(wizard->Label52->text(), QStringLiteral("国語科"));
    EXPECT_TRUE(wizard->RB[0]->isChecked());

    // Page 2: nothing ticked yet, so "次へ" stays.
    wizard->BBP12->click();
    ASSERT_TRUE(wizard->Panel2->isVisible());
    EXPECT_EQ(wizard->table().size(), 360u);
    wizard->BBP22->click();
    EXPECT_TRUE(wizard->Panel2->isVisible());
    wizard->CBK[0]->click();
    wizard->CBH1->click();
    wizard->CBH2->click();
    EXPECT_TRUE(wizard->SGB10->isVisible());
    EXPECT_EQ(wizard->SGB10->cells(1, 1), QStringLiteral("360"));
    run.picture(wizard, QStringLiteral("THyoteiw_page2"));
    expectPageFits(wizard, "page 2");
    wizard->BBP22->click();
    ASSERT_TRUE(wizard->Panel3->isVisible());

    // Page 3: weights; a slip with "-" is refused.
    typeInto(wizard->SGT, 1, 1, QStringLiteral("-"));
    QCoreApplication::processEvents();
    EXPECT_EQ(run.dialogs.messages(), QStringList{QStringLiteral("その文字は使用できません")});
    run.dialogs.clearShown();
    for (int test = 1; test <= 3; ++test)
        for (int col : {1, 6, 7})
            typeInto(wizard->SGT, col, test, QStringLiteral("2"));
    typeInto(wizard->SGN, 7, 1, QStringLiteral("3"));
    EXPECT_EQ(wizard->SGT->cells(6, 2), QStringLiteral("2"));
    run.picture(wizard, QStringLiteral("THyoteiw_page3"));
    expectPageFits(wizard, "page 3");
    wizard->BBP32->click();
    ASSERT_TRUE(wizard->Panel4->isVisible());
    EXPECT_TRUE(wizard->calcdone());
    run.picture(wizard, QStringLiteral("THyoteiw_page4"));
    expectPageFits(wizard, "page 4");

    int counted = 0;
    for (QLabel *l : wizard->LM[0])
        counted += l->text().toInt();
    EXPECT_EQ(counted, 360);
    const QString before = wizard->LM[0][0]->text();
    wizard->SEM[0][0]->setValue(wizard->SEM[0][0]->value() - 100);
    EXPECT_GE(wizard->LM[0][0]->text().toInt(), before.toInt());
    wizard->RBSort[MarkB]->click();
    EXPECT_EQ(wizard->SG0->cells(11, 1), QStringLiteral("1"));

    // A slip: "いいえ" to the confirmation writes nothing.
    const QByteArray subjectsBefore = run.p.read(QStringLiteral("data/first/tvr11.dat"));
    run.dialogs.answerNo();
    wizard->BBP42->click();
    EXPECT_EQ(run.p.read(QStringLiteral("data/first/tvr11.dat")), subjectsBefore);
    EXPECT_TRUE(wizard->isVisible());

    run.dialogs.answerYes();
    wizard->BBP42->click();
    run.settle();
    EXPECT_FALSE(run.windows().find(screen::THyoteiw));
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.idleOn());
    EXPECT_EQ(run.dialogs.questions().last(),
              QStringLiteral("設定した条件で評定していきます\r指定した評定は上書きされます\r実行してよろしいですか？"));

    RecordFile subjects(subjectPath(run.p.path(), 1, 1), TKyoukaRec::Size);
    const TKyoukaRec first(subjects.read(0));
    EXPECT_NE(first.markB(1), 0);
    EXPECT_GE(first.rank(1, 1), 1);
    EXPECT_EQ(TKyoukaRec(subjects.read(20)).markB(1), 0) << "an empty slot outside the grid";
    EXPECT_TRUE(run.p.exists(QStringLiteral("data/teacher/2山田11.ini")));
    EXPECT_EQ(calcsettings::load(run.p.file(QStringLiteral("data/teacher/2山田11.ini")))[600], "3");
    EXPECT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();

    // Opened again, the wizard starts on page 1 and restores the saved targets.
    wizard = dynamic_cast<THyoteiw *>(
        run.openFrom(&main, main.BitBtn8, screen::THyoteiw, QStringLiteral("THyoteiw_again")));
    ASSERT_TRUE(wizard);
    wizard->BBP12->click();
    EXPECT_TRUE(wizard->CBH2->isChecked());
    EXPECT_TRUE(wizard->RBB[2]->isChecked());
    expectPageFits(wizard, "page 2 again");

    // Every target ticked and both marks relative: page 2 at its fullest; then
    // both marks absolute in five steps: page 4 with every limit box.
    for (QCheckBox *box : wizard->CBK)
        if (!box->isChecked())
            box->click();
    for (QCheckBox *box : {wizard->CBH1, wizard->CBH2})
        if (!box->isChecked())
            box->click();
    wizard->RBA[2]->click();
    EXPECT_TRUE(wizard->SGA10->isVisible() && wizard->SGB10->isVisible());
    run.picture(wizard, QStringLiteral("THyoteiw_page2_full"));
    expectPageFits(wizard, "page 2 with both grids");
    wizard->RBA[1]->click();
    wizard->RBB[1]->click();
    wizard->BBP22->click();
    ASSERT_TRUE(wizard->Panel3->isVisible());
    wizard->BBP32->click();
    ASSERT_TRUE(wizard->Panel4->isVisible());
    EXPECT_TRUE(wizard->SEV[4][1]->isVisible() && wizard->SEM[1][3]->isVisible());
    run.picture(wizard, QStringLiteral("THyoteiw_page4_full"));
    expectPageFits(wizard, "page 4 with every limit");
    run.leaveBy(wizard, "BitBtn1", &main);
    EXPECT_TRUE(main.idleOn());
}

// The mark boxes of page 2 follow a tick made by the keyboard or by an
// assistive tool as they follow a click: the scheme box shows, and with a
// relative scheme its grid with the head count.
TEST(EndToEndGrading, AKeyboardOrAssistiveTickShowsTheSchemeAsAClickDoes)
{
    setupApplication(*qApp);
    ProgramRun run;
    ASSERT_NO_FATAL_FAILURE(startAsTheTeacher(run));
    Tmain &main = run.main();
    auto *wizard = dynamic_cast<THyoteiw *>(run.openFrom(&main, main.BitBtn8, screen::THyoteiw));
    ASSERT_TRUE(wizard);
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard));
    wizard->BBP12->click();
    ASSERT_TRUE(wizard->Panel2->isVisible());
    EXPECT_FALSE(wizard->GroupBox9->isVisible());
    EXPECT_FALSE(wizard->GroupBox10->isVisible());

    // 評定Ａ by the space bar: its scheme box with the absolute scheme, no grid.
    pressSpaceOn(wizard->CBH1);
    EXPECT_TRUE(wizard->CBH1->isChecked());
    EXPECT_TRUE(wizard->GroupBox9->isVisible());
    EXPECT_FALSE(wizard->SGA10->isVisible());
    // Its relative ten steps by the space bar: the grid.
    pressSpaceOn(wizard->RBA[2]);
    EXPECT_TRUE(wizard->SGA10->isVisible());
    EXPECT_EQ(wizard->SGA10->cells(1, 1), QStringLiteral("360"));
    // 評定Ｂ as an assistive tool ticks it: its box and its grid.
    toggleAsAssistiveTool(wizard->CBH2);
    EXPECT_TRUE(wizard->CBH2->isChecked());
    EXPECT_TRUE(wizard->GroupBox10->isVisible());
    EXPECT_TRUE(wizard->SGB10->isVisible());
    EXPECT_EQ(wizard->SGB10->cells(1, 1), QStringLiteral("360"));
    run.picture(wizard, QStringLiteral("THyoteiw_ticked"));
    // Set off as a tool sets a state: the box goes.
    wizard->CBH2->setChecked(false);
    EXPECT_FALSE(wizard->GroupBox10->isVisible());
    wizard->CBH1->setChecked(false);
    EXPECT_FALSE(wizard->GroupBox9->isVisible());
    run.leaveBy(wizard, "BitBtn1", &main);
}
