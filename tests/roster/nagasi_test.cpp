/*
 * Drives the roster import screen Tmeibo through its buttons and grid, then checks the dialogs it
 * raised and the roster file it left on disk. Each test writes a session and an ini through
 * RosterScreens and opens the screen. It then creates a new roster, which enables BBopen, and
 * imports a Shift-JIS CSV through the faked open-file dialog. Results are read from the grid
 * marks, the count label and the records loaded with RosterImage.
 */
#include "core/screennames.h"
#include "roster/nagasi.h"

#include "platform/ui/grid.h"
#include "tests/roster/screens_fixture.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::control;
using tvr::test::sj;

namespace {

class NagasiTest : public ::testing::Test
{
protected:
    // The admin flags give per-grade rights, index 0 for grade 1. With the default flags only
    // grade 2 may be picked, so the screen starts on grade 2. Session and ini are written before
    // the screen is opened. Woman=31 makes girls' numbers start at 31.
    Tmeibo *open(std::array<bool, 3> admin = {false, true, false}, const QByteArray &role = "teacher")
    {
        s.writeSession(role, admin);
        s.writeIni("[Basic]\r\nWoman=31\r\n");
        w = s.open<Tmeibo>(screen::Tmeibo, entry::windowstart);
        return w;
    }
    QPushButton *button(const char *name) { return control<QPushButton>(w, QString::fromLatin1(name)); }
    QString chlabel() { return control<QLabel>(w, QStringLiteral("chlabel"))->text(); }
    Grid *grid() { return control<Grid>(w, QStringLiteral("StringGrid1")); }
    // Answers the confirmation with Yes before clicking, so the creation goes ahead. Returns the
    // path of the selected grade's roster, which the tests later load with RosterImage.
    QString newRoster()
    {
        s.dialogs.answerYes();
        button("BitBtn2")->click();
        return rosterPath(s.dir.path(), w->grade());
    }
    // Lines are joined with CRLF and always written to the same file name, so each call replaces
    // the previous CSV. An empty list writes an empty file. The open-file dialog is answered
    // before BBopen is clicked, since the click asks for it.
    void openCsv(const QList<QByteArray> &lines)
    {
        s.dir.write(QStringLiteral("students.csv"), lines.join("\r\n"));
        s.dialogs.answerOpenFile(s.dir.file(QStringLiteral("students.csv")));
        button("BBopen")->click();
    }

    test::RosterScreens s;
    Tmeibo *w = nullptr;
};

} // namespace

// Column 0 holds the pass mark and columns 1 to 7 the seven CSV fields in order. Column 2 is the
// number, column 4 the family name and column 7 the given-name reading.
TEST_F(NagasiTest, GradesFollowTheRightsAndButtonsFollowTheWork)
{
    open();
    EXPECT_FALSE(control<QRadioButton>(w, QStringLiteral("RadioButton12"))->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(w, QStringLiteral("RadioButton13"))->isChecked());
    EXPECT_FALSE(control<QRadioButton>(w, QStringLiteral("RadioButton14"))->isEnabled());
    EXPECT_EQ(w->grade(), 2);
    for (const char *name : {"BBopen", "BBcheck", "BBwrite"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    // One heading row plus 451 data rows, the most lines a CSV import takes.
    EXPECT_EQ(grid()->rowCount(), 452);
    EXPECT_EQ(grid()->cells(7, 0), QStringLiteral("ふりがな(名)"));

    // No: nothing is created.
    s.dialogs.answerNo();
    button("BitBtn2")->click();
    EXPECT_EQ(s.dialogs.messages().last(), QStringLiteral("処理を中止しました"));
    EXPECT_FALSE(s.dir.exists(QStringLiteral("data/second/tvr2.dat")));
    EXPECT_FALSE(button("BBopen")->isEnabled());

    // A 7-byte file already stands where the roster goes; creation must replace it with the
    // full-size template.
    s.dir.write(QStringLiteral("data/second/tvr2.dat"), QByteArray(7, 'x'));
    newRoster();
    const QString question = s.dialogs.questions().last();
    // The question is one text with CR between its five lines. Part 3 contains the grade folder's
    // full path, so only its end is compared.
    const QStringList parts = question.split(QLatin1Char('\r'));
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts[0], QStringLiteral("2年生の名簿ファイルを削除して作り直します"));
    EXPECT_EQ(parts[1], QStringLiteral("こと操作では素点などのデータファイルは削除されません"));
    EXPECT_EQ(parts[2], QStringLiteral("素点データも含めてすべて初期化するためには、Tavrinoを終了してから"));
    EXPECT_TRUE(parts[3].endsWith(QStringLiteral("second") + QDir::separator()
                                  + QStringLiteral("フォルダ内のファイルをすべて削除してください")));
    EXPECT_EQ(parts[4], QStringLiteral("処理を続けますか？"));
    EXPECT_EQ(s.dialogs.messages().last(), QStringLiteral("2年生の名簿を新規作成しました"));
    EXPECT_EQ(s.dir.size(QStringLiteral("data/second/tvr2.dat")), 174000);
    EXPECT_TRUE(button("BBopen")->isEnabled());
    EXPECT_FALSE(button("BBcheck")->isEnabled());
}

// All three grade rights start the screen on grade 1.
TEST_F(NagasiTest, OpenCheckWriteWithTypedMarksNotTrusted)
{
    open({true, true, true});
    EXPECT_EQ(w->grade(), 1);
    const QString roster = newRoster();
    // The third line's family name is 10 bytes and fails, so only two rows pass. Row 4 has no CSV
    // line and is also marked ×.
    openCsv({sj("1,1,3,山田,太郎,やまだ,たろう"), sj("1,31,4,山田,花子,やまだ,はなこ"),
             sj("1,2,5,山田太郎花,次郎,やまだ,じろう")});
    EXPECT_EQ(s.dialogs.errors(), QStringList());
    EXPECT_EQ(chlabel(), QStringLiteral("2人"));
    EXPECT_EQ(grid()->cells(0, 1), QStringLiteral("○"));
    EXPECT_EQ(grid()->cells(0, 3), QStringLiteral("×"));
    EXPECT_EQ(grid()->cells(0, 4), QStringLiteral("×"));
    EXPECT_EQ(grid()->cells(4, 3), QStringLiteral("山田太郎花"));
    EXPECT_TRUE(button("BBcheck")->isEnabled());
    EXPECT_TRUE(button("BBwrite")->isEnabled());
    // Selecting a failed row shows its reason in reasonLabel.
    grid()->setCurrent(1, 3);
    EXPECT_TRUE(control<QLabel>(w, QStringLiteral("reasonLabel"))->text().contains(QStringLiteral("姓が8バイト")));

    // A typed "○" on a bad row and a cell spoiled after the check: the write checks again.
    grid()->setCells(0, 3, QStringLiteral("○"));
    // Row 3 is typed to ○ and row 2's number becomes 99, which Woman 31 gives no place. The write
    // checks the cells again, so only row 1 is stored, row 3 goes back to × and the count falls to
    // 1. Slot 25, where row 2's girl would have gone, stays unenrolled.
    grid()->setCells(2, 2, QStringLiteral("99"));
    button("BBwrite")->click();
    EXPECT_EQ(s.dialogs.messages().last(), QStringLiteral("1年生の名簿へ書き込みました"));
    EXPECT_EQ(chlabel(), QStringLiteral("1人"));
    EXPECT_EQ(grid()->cells(0, 3), QStringLiteral("×"));
    const RosterImage image = RosterImage::load(roster);
    EXPECT_TRUE(image.record(0).enrolled());
    // The mixed number is the third CSV field, 3 for row 1.
    EXPECT_EQ(image.record(0).mixedNo(), 3);
    EXPECT_FALSE(image.record(1).enrolled());
    EXPECT_FALSE(image.record(25).enrolled());
}

TEST_F(NagasiTest, ARowMarkedCrossByHandIsNotWritten)
{
    open({true, false, false});
    const QString roster = newRoster();
    openCsv({sj("1,1,3,山田,太郎,やまだ,たろう"), sj("1,31,4,山田,花子,やまだ,はなこ")});
    EXPECT_EQ(chlabel(), QStringLiteral("2人"));
    // The administrator keeps the girl out of this import by marking her row.
    grid()->setCells(0, 2, QStringLiteral("×"));
    // A hand-set × survives the write, unlike a hand-set ○ on a failing row. The row is skipped,
    // so slot 25 gets neither enrolment nor a name.
    button("BBwrite")->click();
    EXPECT_EQ(s.dialogs.messages().last(), QStringLiteral("1年生の名簿へ書き込みました"));
    EXPECT_EQ(grid()->cells(0, 1), QStringLiteral("○"));
    EXPECT_EQ(grid()->cells(0, 2), QStringLiteral("×"));
    EXPECT_EQ(chlabel(), QStringLiteral("1人"));
    const RosterImage image = RosterImage::load(roster);
    EXPECT_TRUE(image.record(0).enrolled());
    EXPECT_FALSE(image.record(25).enrolled());
    EXPECT_TRUE(image.record(25).familyName().isEmpty());

    // "チェック" marks the row again from its cells; then it is written.
    button("BBcheck")->click();
    // Check derives the mark again from the row's cells, which still pass, so the next write
    // stores the girl.
    EXPECT_EQ(grid()->cells(0, 2), QStringLiteral("○"));
    button("BBwrite")->click();
    EXPECT_TRUE(RosterImage::load(roster).record(25).enrolled());
}

TEST_F(NagasiTest, EmptyFileMarksAll451RowsAndWritesNothing)
{
    open({false, false, true});
    const QString roster = newRoster();
    const QByteArray before = s.dir.read(QStringLiteral("data/third/tvr3.dat"));
    openCsv({});
    EXPECT_EQ(chlabel(), QStringLiteral("0人"));
    for (int r = 1; r <= 451; ++r)
        ASSERT_EQ(grid()->cells(0, r), QStringLiteral("×")) << r;
    // All 451 rows failed, yet the write still reports success and leaves the new roster byte for
    // byte as created.
    button("BBwrite")->click();
    EXPECT_EQ(s.dialogs.messages().last(), QStringLiteral("3年生の名簿へ書き込みました"));
    EXPECT_EQ(s.dir.read(QStringLiteral("data/third/tvr3.dat")), before);
}

TEST_F(NagasiTest, AFileSavedAsUtf8IsRefusedWhole)
{
    open({true, false, false});
    newRoster();
    openCsv({sj("1,1,3,山田,太郎,やまだ,たろう")});
    const QByteArray before = s.dir.read(QStringLiteral("data/first/tvr1.dat"));
    const QString utf8 = QString::fromUtf8("1,1,1,山田,佐藤,あい,けん\r\n1,2,2,山田,佐藤,あい,けん");
    // UTF-8 with and without a byte-order mark is refused as a whole. Each attempt raises one
    // error naming the file and asking for Shift-JIS CSV. The grid keeps the rows of the valid
    // file read first.
    for (const QByteArray &bytes : {utf8.toUtf8(), QByteArray("\xEF\xBB\xBF") + utf8.toUtf8()}) {
        s.dir.write(QStringLiteral("utf8.csv"), bytes);
        s.dialogs.answerOpenFile(s.dir.file(QStringLiteral("utf8.csv")));
        button("BBopen")->click();
        ASSERT_FALSE(s.dialogs.errors().isEmpty());
        EXPECT_TRUE(s.dialogs.errors().last().contains(QStringLiteral("utf8.csv")));
        EXPECT_TRUE(s.dialogs.errors().last().contains(QStringLiteral("Shift-JIS（CSV）")));
        // The grid still holds the file read before; nothing is written.
        EXPECT_EQ(grid()->cells(4, 1), QStringLiteral("山田"));
        EXPECT_EQ(grid()->cells(4, 2), QString());
        EXPECT_EQ(chlabel(), QStringLiteral("1人"));
    }
    // Exactly two errors show that the first, valid import raised none.
    EXPECT_EQ(s.dialogs.errors().size(), 2);
    EXPECT_EQ(s.dir.read(QStringLiteral("data/first/tvr1.dat")), before);
}

TEST_F(NagasiTest, ReturnClearsAndGoesBackToTheMenu)
{
    // A schoolmaster with no grade rights still opens on grade 1.
    open({false, false, false}, "schoolmaster");
    EXPECT_EQ(w->grade(), 1);
    button("BitBtn5")->click();
    // Runs queued events so the closed window is gone from s.windows and the menu has been woken
    // exactly once.
    test::RosterScreens::settle();
    EXPECT_EQ(s.windows.find(screen::Tmeibo), nullptr);
    EXPECT_TRUE(s.menu.isVisible());
    EXPECT_EQ(s.wakeups, 1);
}
