/*
 * Drives the score import window Tinportw through a fixture that writes a grade-1 roster, subject
 * files 1 and 8, a score CSV and a login session, then answers the file dialog and clicks the
 * window's buttons. The tests cover which grade, subject and column the session lets a user
 * choose. They follow the flow from the choice page P1 to the preview page P2, with its grids and
 * count label, and on to the write into the subject file. Locked evaluations, refused files,
 * client mode and the start state of a fresh window are covered too. Each test that changes rights
 * rewrites the session before it builds its window.
 */
#include "scores/inport.h"

#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "platform/codec.h"
#include "platform/linefile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/grid.h"
#include "scores/lib/importwrite.h"
#include "tests/scores/import_fixture.h"
#include "tests/support/loginsession.h"
#include "tests/support/screenhost.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

namespace {

// Grade 1 with 32 students in classes 1 and 2 (16 each), every subject file
// new; the session of the administrator.
struct InportScreen : ::testing::Test, test::ScreenHost
{
    test::ImportGrade grade{dir, 1};
    QByteArray csv;

    InportScreen()
    {
        for (int i = 0; i < 32; ++i) {
            // Students 0–15 go to slots 0–15 and students 16–31 to slots 50–65; for example, i =
            // 17 gives 1*50 + 1 = 51. The CSV addresses the same students by class i/16+1 and
            // number i%16+1.
            const int slot = (i / 16) * 50 + i % 16;
            grade.enrol(slot, i + 1, "生徒", "名").setFamilyName(sj("生徒") + QByteArray::number(i));
            // Each line carries class, number, enrol number, family and given name, then A,30,20
            // in the value columns, so each of the 32 lines matches its student.
            csv += QByteArray::number(i / 16 + 1) + ',' + QByteArray::number(i % 16 + 1) + ','
                   + QByteArray::number(i + 1) + ',' + sj("生徒") + QByteArray::number(i) + ',' + sj("名")
                   + ",A,30,20\r\n";
        }
        // A 33rd line for class 1, number 1, whose family name differs from 生徒0. The preview marks
        // it × and the accepted count stays at 32.
        csv += sj("1,1,1,誰か,名,30\r\n");
        // Only roster slot 0 takes elective 7 of subject 1, which is why the locked-elective test
        // sees a single accepted line.
        grade.roster[0].setElective(1, 7, true);
        grade.writeRoster();
        // Only subjects 1 and 8 get files, so CB1 index 2 points at a subject without one, which
        // the missing-file case relies on.
        grade.writeSubject(1);
        grade.writeSubject(8);
        grade.folder.write(QStringLiteral("scores.csv"), csv);
        // Default session: the administrator, with all three classes of grade 1 in charge and
        // subject code 11.
        writeSession("tvr1", "11", {true, true, true}, {false, false, false}, true);
    }

    // Rewrites the session from the stock lines. Entry 0 takes the prefix, entry 3 the subject
    // code, and the three class flags of grade g go to entries 4 + 9*(g-1) + c; for example,
    // prefix tvr2 fills entries 13 to 15.
    void writeSession(const QByteArray &prefix, const QByteArray &code, std::array<bool, 3> classes,
                      std::array<bool, 3> gradeAdmin, bool administrator)
    {
        QList<QByteArray> lines = test::sessionLines(administrator ? "schoolmaster" : "teacher", gradeAdmin);
        lines[0] = prefix;
        lines[3] = code;
        // g is the prefix's last digit. A prefix not ending in a digit gives 0, and the g >= 1
        // guard then leaves the class entries alone.
        const int g = prefix.right(1).toInt();
        for (int c = 0; c < 3 && g >= 1; ++c)
            lines[4 + 9 * (g - 1) + c] = classes[size_t(c)] ? "t" : "f";
        test::writeSessionFile(grade.folder.path(), lines);
    }

    QString csvPath() const { return grade.folder.file(QStringLiteral("scores.csv")); }

    // "次へ" with a file chosen in the dialog.
    void next(Tinportw &w, const QString &path)
    {
        // The answer must be queued before the click, because the click is when the screen asks
        // for the file.
        dialogs.answerOpenFile(path);
        w.BitBtn2->click();
    }
};

} // namespace

TEST_F(InportScreen, ImportOfAGradeAdministratorOffersHisGradeOnly)
{
    // The prefix names grade 1, but the grade-2 administrator flag decides which grade radio is
    // usable, and all nine classes count as in charge.
    writeSession("tvr1", "11", {true, true, true}, {false, true, false}, false);
    Tinportw w(context);
    w.show();
    w.windowstart();
    EXPECT_FALSE(w.RadioButton1->isEnabled());
    EXPECT_TRUE(w.RadioButton2->isEnabled() && w.RadioButton2->isChecked());
    EXPECT_FALSE(w.RadioButton3->isEnabled());
    EXPECT_TRUE(w.columnChoice());
    EXPECT_EQ(w.RBt1->text(), QStringLiteral("国語1"));
    for (int c = 1; c <= 9; ++c)
        EXPECT_TRUE(w.classInCharge(c));

    // The column radios follow the data kind while the column may be chosen.
    checkAndFire(w.RBhyo[1], true);
    // An evaluation kind leaves no column to pick, so both column radios turn off; choosing a test
    // kind turns them back on.
    EXPECT_FALSE(w.RBt1->isEnabled() || w.RBt2->isEnabled());
    checkAndFire(w.RBtest[0], true);
    EXPECT_TRUE(w.RBt1->isEnabled() && w.RBt2->isEnabled());
    w.CB1->setCurrentIndex(7);
    // QComboBox::setCurrentIndex does not emit activated, so the signal is raised by hand to make
    // the column captions follow subject 8.
    emit w.CB1->activated(7);
    EXPECT_EQ(w.RBt2->text(), QStringLiteral("体育2"));
}

TEST_F(InportScreen, TheTeachersOwnImportFixesGradeSubjectAndColumn)
{
    // Teacher's own import: code 82 fixes subject 体育 and column 2, and the grade-2 class flags put
    // classes 1 and 3 in charge.
    writeSession("tvr2", "82", {true, false, true}, {false, false, false}, false);
    Tinportw w(context);
    w.show();
    w.windowstart2();
    EXPECT_TRUE(w.RadioButton2->isChecked());
    EXPECT_EQ(w.CB1->currentText(), QStringLiteral("体育"));
    EXPECT_TRUE(w.RBt2->isChecked());
    EXPECT_EQ(w.RBt2->text(), QStringLiteral("体育2"));
    for (QWidget *c :
         std::initializer_list<QWidget *>{w.RadioButton1, w.RadioButton2, w.RadioButton3, w.CB1, w.RBt1, w.RBt2})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    // With the column fixed, no data kind turns the column radios back on, as the two radios
    // checked next show.
    EXPECT_FALSE(w.columnChoice());
    for (int c = 1; c <= 9; ++c)
        EXPECT_EQ(w.classInCharge(c), c == 1 || c == 3) << c;
    checkAndFire(w.RBhyo[1], true);
    checkAndFire(w.RBtest[3], true);
    EXPECT_FALSE(w.RBt1->isEnabled() || w.RBt2->isEnabled());

    // Subject code "31" checks column 1 of 数学.
    writeSession("tvr3", "31", {true, true, true}, {false, false, false}, false);
    Tinportw other(context);
    other.show();
    other.windowstart2();
    // Prefix tvr3 selects grade 3.
    EXPECT_TRUE(other.RadioButton3->isChecked());
    EXPECT_EQ(other.CB1->currentText(), QStringLiteral("数学"));
    EXPECT_TRUE(other.RBt1->isChecked());
}

TEST_F(InportScreen, NextMarksTheLinesAndWriteStoresThem)
{
    Tinportw w(context);
    w.show();
    w.windowstart();
    checkAndFire(w.RBtest[16], true); // daily-score item 2
    next(w, csvPath());
    // The errors are joined into the failure text so that a refused file shows why.
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(w.P1->isVisible());
    EXPECT_TRUE(w.P2->isVisible());
    // importKind is 1 after a test item; the evaluation run below gives 2.
    EXPECT_EQ(context.importKind, 1);
    // "A" is no daily score: every line is refused.
    EXPECT_EQ(w.chlabel->text(), QStringLiteral("インポートできるデータがありません"));
    EXPECT_FALSE(w.BBwrite->isEnabled());

    // BitBtn3 returns to the choice page without closing the window.
    w.BitBtn3->click();
    EXPECT_TRUE(w.P1->isVisible());
    checkAndFire(w.RBhyo[0], true); // evaluation period 1
    next(w, csvPath());
    EXPECT_EQ(context.importKind, 2);
    EXPECT_EQ(w.chlabel->text(), QStringLiteral("32人のデータをインポートします"));
    EXPECT_TRUE(w.BBwrite->isEnabled());
    // 34 rows: a header plus all 33 CSV lines, the refused one included. Cells are addressed
    // column first, then row.
    EXPECT_EQ(w.SG1->rowCount(), 34);
    EXPECT_EQ(w.SG1->colCount(), 13);
    // Row 1 is student 0, accepted (○). Row 33 is the 誰か line, refused (×), with its family name
    // in column 4.
    EXPECT_EQ(w.SG1->cells(0, 1), QStringLiteral("○"));
    EXPECT_EQ(w.SG1->cells(0, 33), QStringLiteral("×"));
    EXPECT_EQ(w.SG1->cells(4, 33), QStringLiteral("誰か"));
    EXPECT_EQ(w.SG1->cells(11, 0), QStringLiteral("評A"));
    // SG2 shows the stored data, so column 6 still holds 0 before the write.
    EXPECT_EQ(w.SG2->rowCount(), 32);
    EXPECT_EQ(w.SG2->cells(4, 17), QStringLiteral("生徒17"));
    EXPECT_EQ(w.SG2->cells(6, 0), QStringLiteral("0"));

    w.BBwrite->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("1年生の名簿へ書き込みました")});
    const auto records = grade.subject(1);
    // A is stored as code 11 for slot 0 (student 0) and for slot 65 (student 31).
    EXPECT_EQ(records[0].viewpoint(1, 1), 11);
    EXPECT_EQ(records[65].viewpoint(1, 1), 11);
    EXPECT_EQ(records[65].viewpoint(1, 2), 0); // "30" names no code
    // The file stays at 500 slots of 2064 bytes after the write.
    EXPECT_EQ(grade.folder.size(grade.subjectFile(1)), 1032000);
    // The current data is not refreshed until "次へ" again.
    EXPECT_EQ(w.SG2->cells(6, 0), QStringLiteral("0"));
}

TEST_F(InportScreen, RestoringAMinimizedWindowKeepsThePreview)
{
    Tinportw w(context);
    w.show();
    w.windowstart();
    checkAndFire(w.RBhyo[0], true);
    next(w, csvPath());
    ASSERT_TRUE(w.P2->isVisible());
    const QString count = w.chlabel->text();
    ASSERT_EQ(count, QStringLiteral("32人のデータをインポートします"));
    // processEvents lets each state change reach the window before the test checks that the
    // preview page, the write button and the count survive.
    w.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    w.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.P2->isVisible());
    EXPECT_TRUE(w.BBwrite->isEnabled());
    EXPECT_EQ(w.chlabel->text(), count);
}

TEST_F(InportScreen, ALockedEvaluationIsNotWritten)
{
    // The key names grade 1, elective 7 and its B column, the same target as RBhyo[10].
    Settings::in(grade.folder.path()).ini().writeBool(QStringLiteral("Hyoutei"), QStringLiteral("1-S7-BLock"), true);
    Tinportw w(context);
    w.show();
    w.windowstart();
    checkAndFire(w.RBhyo[10], true); // elective 7, second column of electives
    next(w, csvPath());
    EXPECT_EQ(context.importKind, 2);
    // Only student 0 takes elective 7, so one line is accepted.
    EXPECT_EQ(w.chlabel->text(), QStringLiteral("1人のデータをインポートします"));
    // Compared after the click: the locked write must leave every byte as it was.
    const QByteArray before = grade.folder.read(grade.subjectFile(1));
    w.BBwrite->click();
    EXPECT_EQ(dialogs.messages(), QStringList{scoreimport::lockedMessage()});
    EXPECT_EQ(grade.folder.read(grade.subjectFile(1)), before);
}

TEST_F(InportScreen, CancelledMissingAndEmptyFiles)
{
    Tinportw w(context);
    w.show();
    w.windowstart();
    // A cancelled dialog keeps the choice page and raises no error.
    dialogs.answerOpenFile(std::nullopt);
    w.BitBtn2->click();
    EXPECT_TRUE(w.P1->isVisible());

    // A missing subject file stops "次へ" on the choices.
    w.CB1->setCurrentIndex(2);
    next(w, csvPath());
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(w.P1->isVisible());
    w.CB1->setCurrentIndex(0);
    // A chosen file that does not exist gives the second error.
    next(w, grade.folder.file(QStringLiteral("missing.csv")));
    EXPECT_EQ(dialogs.errors().size(), 2);
    EXPECT_TRUE(w.P1->isVisible());

    // A score file saved as UTF-8 is refused before any line is read.
    grade.folder.write(QStringLiteral("utf8.csv"), sjis::decode(csv).toUtf8());
    next(w, grade.folder.file(QStringLiteral("utf8.csv")));
    ASSERT_EQ(dialogs.errors().size(), 3);
    EXPECT_TRUE(dialogs.errors().last().contains(QStringLiteral("utf8.csv")));
    EXPECT_TRUE(w.P1->isVisible());

    // An empty file still reaches the preview, but only the header row appears and writing stays
    // off.
    grade.folder.write(QStringLiteral("empty.csv"), QByteArray());
    next(w, grade.folder.file(QStringLiteral("empty.csv")));
    EXPECT_TRUE(w.P2->isVisible());
    EXPECT_FALSE(w.BBwrite->isEnabled());
    EXPECT_EQ(w.chlabel->text(), QStringLiteral("インポートできるデータがありません"));
    EXPECT_EQ(w.SG1->rowCount(), 1);
}

TEST_F(InportScreen, AClientImportsIntoTheDataFolder)
{
    // The data folder holds the files and Woman 35; the program folder only the session.
    test::TempFolder program;
    QFile::copy(session::path(grade.folder.path()), session::path(program.path()));
    Settings::in(program.path()).ini().writeInteger(QStringLiteral("Basic"), QStringLiteral("Woman"), 31);
    Settings::in(grade.folder.path()).ini().writeInteger(QStringLiteral("Basic"), QStringLiteral("Woman"), 35);
    // A girl at slot 75 with enrol number 40. In class 2, number 35 equals the data folder's Woman
    // base and resolves to this slot, as GirlsAreWrittenAtTheirSlot shows.
    grade.enrol(75, 40, "佐藤", "花子");
    grade.writeRoster();
    grade.folder.write(QStringLiteral("girl.csv"), sj("2,35,40,佐藤,花子,70\r\n"));
    context.programFolder = program.path();
    context.clientMode = true;

    Tinportw w(context);
    w.show();
    w.windowstart();
    // The Woman base is read from the data folder (35), not from the program folder (31).
    EXPECT_EQ(w.womanBase(), 35);
    next(w, grade.folder.file(QStringLiteral("girl.csv")));
    EXPECT_EQ(w.chlabel->text(), QStringLiteral("1人のデータをインポートします"));
    w.BBwrite->click();
    EXPECT_EQ(grade.subject(1)[75].total(1, TKyoukaRec::Combined), 70);
    // The write creates no subject file in the program folder.
    EXPECT_FALSE(program.exists(QStringLiteral("data/first/tvr11.dat")));
}

TEST_F(InportScreen, ANewWindowStartsWithTheFirstChoices)
{
    {
        Tinportw w(context);
        w.show();
        w.windowstart();
        w.CB1->setCurrentIndex(4);
        checkAndFire(w.RBhyo[12], true);
        checkAndFire(w.RBt2, true);
        next(w, csvPath());
        EXPECT_EQ(context.importKind, 2);
        // BitBtn1 closes the window, and the end of the block destroys it.
        w.BitBtn1->click();
    }
    Tinportw again(context);
    again.show();
    again.windowstart();
    // The second window starts again from the first test kind, 国語 and column 1, on the choice
    // page.
    EXPECT_TRUE(again.RBtest[0]->isChecked());
    EXPECT_EQ(again.CB1->currentText(), QStringLiteral("国語"));
    EXPECT_TRUE(again.RBt1->isChecked());
    EXPECT_TRUE(again.P1->isVisible());
    // Fixed size, centred on the primary screen to within 4 pixels.
    EXPECT_EQ(again.size(), QSize(552, 420));
    EXPECT_LE(
        (again.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center()).manhattanLength(),
        4);
    // importKind lives in the shared context, so it keeps the value from the last preview.
    EXPECT_EQ(context.importKind, 2);
}

TEST_F(InportScreen, TheSessionDecidesTheGradeSubjectAndColumnThatMayBeImported)
{
    struct Case
    {
        const char *what;
        bool administrator;
        std::array<bool, 3> gradeAdmin;
        bool administration; // opened by "インポート"
        int grade;           // the radio checked before "次へ", 0: as opened
        int subjectIndex;    // CB1, -1: as opened
        bool column2;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"plain teacher through the hidden administration button",
         false,
         {false, false, false},
         true,
         0,
         2,
         false,
         false},
        {"grade administrator of grade 2 on a disabled grade 3",
         false,
         {false, true, false},
         true,
         3,
         -1,
         false,
         false},
        {"grade administrator of grade 2 on grade 2, any subject",
         false,
         {false, true, false},
         true,
         2,
         2,
         false,
         true},
        {"teacher's own import with the subject box changed", false, {false, false, false}, false, 0, 2, false, false},
        {"teacher's own import with the other column", false, {false, false, false}, false, 0, -1, true, false},
        {"teacher's own import as opened", false, {false, false, false}, false, 0, -1, false, true},
        {"administrator, any grade and subject", true, {false, false, false}, true, 3, 2, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeSession("tvr1", "11", {true, true, true}, c.gradeAdmin, c.administrator);
        // Clears the previous case's messages so that the count below is per case.
        dialogs.clearShown();
        Tinportw w(context);
        w.show();
        c.administration ? w.windowstart() : w.windowstart2();
        // setChecked sets the choice programmatically, even on a disabled radio, so the test shows
        // that 次へ checks the choice again.
        QRadioButton *const grades[] = {w.RadioButton1, w.RadioButton2, w.RadioButton3};
        if (c.grade)
            grades[c.grade - 1]->setChecked(true);
        if (c.subjectIndex >= 0)
            w.CB1->setCurrentIndex(c.subjectIndex);
        (c.column2 ? w.RBt2 : w.RBt1)->setChecked(true);
        // An allowed choice opens the file dialog and consumes the cancel answer queued here. A
        // zero pendingAnswers therefore shows that the dialog came exactly when allowed, while a
        // refused choice shows one message instead.
        if (c.allowed)
            dialogs.answerOpenFile(std::nullopt);
        w.BitBtn2->click();
        EXPECT_EQ(dialogs.messages().size(), c.allowed ? 0 : 1);
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        EXPECT_TRUE(w.P1->isVisible());
    }
}
