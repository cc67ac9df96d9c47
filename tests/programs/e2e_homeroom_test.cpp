/*
 * An end-to-end test writes a grade 3 roster directly as bytes and a career folder of example
 * schools with the grade's fields cleared. It then logs in a teacher who is homeroom teacher of
 * 3-3 and opens the career input screen from the teacher menu. Through the grid handlers it fills
 * in choices for all forty students, enters a wrong type code and a legal name, sorts, exports,
 * and prints to the PDF printer. Leaving is refused until the code is mended. After that the test
 * checks the career records, an untouched record of another class, the roster and a settings flag,
 * and finally ends the program.
 */
#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "e2e_fixture.h"
#include "homeroom/tvsinput3.h"
#include "platform/linefile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid.h"
#include "tests/homeroom/career_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTimer>

using namespace tvr;
using namespace tvr::test;

namespace {

// Grade 3 in full: nine classes of 20 boys and 20 girls with Japanese names.
void makeFullGradeThree(const TempFolder &p)
{
    static const char *const families[]
        = {"佐藤", "鈴木", "高橋",   "田中", "伊藤", "渡辺", "山本", "中村", "小林", "加藤",
           "吉田", "山田", "佐々木", "山口", "松本", "井上", "木村", "林",   "斎藤", "清水"};
    static const char *const familyKana[]
        = {"さとう",   "すずき",   "たかはし", "たなか", "いとう",   "わたなべ", "やまもと",
           "なかむら", "こばやし", "かとう",   "よしだ", "やまだ",   "ささき",   "やまぐち",
           "まつもと", "いのうえ", "きむら",   "はやし", "さいとう", "しみず"};
    static const char *const boys[] = {"太郎", "健一", "大輔", "翔太", "拓也"};
    static const char *const girls[] = {"花子", "美咲", "陽菜", "結衣", "さくら"};
    // Every slot of the grade gets a record, empty ones included, so the file holds SlotsPerGrade
    // records in slot order.
    QByteArray bytes;
    for (int slot = 0; slot < SlotsPerGrade; ++slot) {
        TMeiboRec rec = TMeiboRec::created(3, slot);
        const int cls = classOfSlot(slot);
        const int place = placeOfSlot(slot);
        const int k = place % 25;
        // k < 20 keeps places 0–19 and 25–44 of classes 1–9. Places 20–24 and 45 onward stay
        // empty.
        if (cls <= 9 && k < 20) {
            const bool girl = place >= 25;
            // Adding the class to k shifts the family names from class to class. Girls are
            // numbered from 21: girl k = 0 gets 20 + 0 + 1 = 21.
            enrol(rec, families[(k + cls) % 20], girl ? girls[k % 5] : boys[k % 5], familyKana[(k + cls) % 20],
                  girl ? "はなこ" : "たろう", (girl ? 20 : 0) + k + 1);
        }
        bytes += rec.raw().bytes();
    }
    p.write(QStringLiteral("data/third/tvr3.dat"), bytes);
}

} // namespace

TEST(EndToEndHomeroom, TheGradeThreeHomeroomTeacherEntersCareerDataAndLeaves)
{
    setupApplication(*qApp);
    ProgramRun run;
    installDataFiles(run.p);
    makeFullGradeThree(run.p);
    CareerFolder files{run.p};
    files.writeAll(exampleSchools());
    files.clearFields(3);
    // A record of class 4, which this teacher does not hold, is kept so the test can compare it
    // after saving.
    const QByteArray untouched = files.sinro(150).bytes(); // class 4
    // Giving the teacher class 3 of grade 3 and the homeroom 3-3 is what makes the screen open on
    // class 3.
    makeTeacher(run, 1, "佐藤", "31", [](TSenseiRec &r) {
        r.setClassFlag(3, 3, true);
        r.setHomeroomGrade(3);
        r.setHomeroomClass(3);
    });
    ASSERT_TRUE(run.startProgram());

    Tmain &main = run.main();
    run.tryLogin(1, QStringLiteral("pw"), 3);
    ASSERT_TRUE(main.isVisible());
    main.Timer1->stop();
    QWidget *menu = run.openFrom(&main, main.BitBtn12, screen::Ttmenuw, QStringLiteral("Ttmenuw_grade3"));
    ASSERT_TRUE(menu);

    auto *w = dynamic_cast<Ttvsinput3w *>(run.openFrom(menu, run.button(menu, "BitBtn5"), screen::Ttvsinput3w));
    ASSERT_TRUE(w);
    ASSERT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();
    Grid *g = w->StringGrid1;
    // The grid has a header row plus one row for each of the 40 students.
    ASSERT_EQ(g->rowCount(), 41);
    EXPECT_EQ(g->cells(1, 21), QString::number(Settings::in(run.p.path()).woman()));

    // The teacher shows the first survey and the legal names, and fills in choices.
    for (int group : {1, 3, 9, 10, 24})
        w->CheckBox[size_t(group - 1)]->click();
    run.picture(w, QStringLiteral("Ttvsinput3w_groups"));
    for (int row = 1; row <= 40; ++row) {
        // Every third row gets 12 and the rest get 1. Row 3 is one of the 12s, which is why column
        // 5 of row 3 shows "併" below.
        g->setCells(4, row, row % 3 ? QStringLiteral("1") : QStringLiteral("12"));
        w->StringGrid1SetEditText(4, row);
        // Column 7 opens the school list, and row % 2 picks its entry. Even rows such as row 2 get
        // "青葉 普通".
        w->StringGrid1MouseUp(7, row);
        w->StringGrid2MouseUp(1, row % 2);
        w->StringGrid2DblClick();
        g->setCells(32, row, QStringLiteral("A%1").arg(row));
        w->StringGrid1SetEditText(32, row);
        w->StringGrid1DblClick(33, row);
    }
    EXPECT_EQ(g->cells(5, 3), QStringLiteral("併"));
    EXPECT_EQ(g->cells(7, 2), QStringLiteral("青葉 普通"));
    // A slip: 300 in a type code, then a legal name typed for the girl of row 21.
    g->setCells(28, 5, QStringLiteral("300"));
    w->StringGrid1SetEditText(28, 5);
    g->setCells(80, 21, QStringLiteral("本田"));
    w->StringGrid1SetEditText(80, 21);
    // After sorting, the wrong code is no longer surely in row 5. That is why the mending loop
    // below searches every row for "300".
    w->StringGrid1DblClick(7, 0); // sort by the school of the first choice
    run.picture(w, QStringLiteral("Ttvsinput3w_sorted"));

    // The export and the list on the PDF printer.
    run.dialogs.answerYes();
    w->BitBtn3->click();
    EXPECT_EQ(linefile::load(run.p.file(QStringLiteral("data/exp/Sinro3組.csv"))).size(), 41);
    w->CheckBox[23]->click();
    w->CheckBox[9]->click();
    w->ComboBox1->setCurrentIndex(w->ComboBox1->count() - 1);
    run.dialogs.answerYes();
    w->BitBtn2->click();
    EXPECT_FALSE(QDir(run.p.file(QStringLiteral("print"))).entryList(QDir::Files).isEmpty());

    // Leaving: the slip is named and the teacher stays to mend it.
    run.dialogs.answerYes().answerNo();
    run.button(w, "BitBtn1")->click();
    run.settle();
    ASSERT_TRUE(w->isVisible());
    ASSERT_EQ(run.dialogs.errors().size(), 1);
    EXPECT_TRUE(run.dialogs.errors()[0].contains(QStringLiteral("府内私立 ｺｰﾄﾞ」の値「300」")));
    for (int row = 1; row <= 40; ++row)
        if (g->cells(28, row) == QStringLiteral("300")) {
            g->setCells(28, row, QStringLiteral("3"));
            w->StringGrid1SetEditText(28, row);
        }
    run.dialogs.answerYes();
    run.leaveBy(w, "BitBtn1", menu);

    EXPECT_EQ(files.sinro(100).int32(4), 1233);
    EXPECT_EQ(files.sinro(101).int32(4), 1231);
    EXPECT_EQ(files.sinro(102).byte(2), 12);
    EXPECT_EQ(files.sinro(104).byte(48), 3);
    EXPECT_EQ(files.sinro(100).string(56, 20), QByteArray("A1"));
    EXPECT_EQ(files.sinro(100).string(77, 20), sj("○"));
    // Saving class 3 must leave the class 4 record byte for byte as it was.
    EXPECT_EQ(files.sinro(150).bytes(), untouched);
    // Slot 125 is the roster record whose legal family name was typed in row 21.
    EXPECT_EQ(readRoster(run.p.file(QStringLiteral("data/third/tvr3.dat")))[125].realFamilyName(), sj("本田"));
    EXPECT_TRUE(Settings::in(run.p.path()).ini().readBool(QStringLiteral("Sinro"), QStringLiteral("Data1"), false));

    run.leaveBy(menu, "BitBtn4", &main);
    // Ending the program adds no error: the only one is still the wrong code named earlier.
    main.BitBtn3->click();
    EXPECT_TRUE(run.startup->ended());
    EXPECT_EQ(run.dialogs.errors().size(), 1);
}
