#include "roster/lib/rostercsv.h"

#include "platform/error.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"
#include "tests/roster/fixture.h"

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

namespace {

RosterCsvLine fields(const char *utf8Line) { return splitRosterCsv({sj(utf8Line)}).front(); }

struct RowCase
{
    const char *line;
    int woman;
    bool ok;
    int slot;        // when ok
    const char *why; // a part of the reason when not ok
};

} // namespace

TEST(RosterCsv, RowCheckTable)
{
    const RowCase cases[] = {
        {"1,1,1,山田,太郎,やまだ,たろう", 31, true, 0, ""},
        {"2,25,3,山田,太郎,やまだ,たろう", 31, true, 74, ""},
        {"3,31,4,山田,花子,やまだ,はなこ", 31, true, 125, ""}, // girl 31 → place 25
        {"3,55,4,山田,花子,やまだ,はなこ", 31, true, 149, ""}, // girl 55 → place 49
        {"1,41,4,山田,花子,やまだ,はなこ", 41, true, 25, ""},
        {"1,56,4,山田,花子,やまだ,はなこ", 32, true, 49, ""},             // Woman 32: girls 32..56
        {"1,56,4,山田,花子,やまだ,はなこ", 31, false, 0, "女子(31～55)"}, // names no place
        {"1,30,4,山田,花子,やまだ,はなこ", 31, false, 0, "番号"},
        {"1,26,4,山田,花子,やまだ,はなこ", 41, false, 0, "番号"},
        {"1,57,4,山田,花子,やまだ,はなこ", 41, false, 0, "1～56"}, // Woman 41: 57..65 out of range
        {"0,1,1,山田,太郎,やまだ,たろう", 31, false, 0, "組"},
        {"10,1,1,山田,太郎,やまだ,たろう", 31, false, 0, "組"},
        {"a,1,1,山田,太郎,やまだ,たろう", 31, false, 0, "組"},
        {"１,1,1,山田,太郎,やまだ,たろう", 31, false, 0, "組"}, // full-width digit
        {"1,1,0,山田,太郎,やまだ,たろう", 31, false, 0, "混合番号"},
        {"1,1,51,山田,太郎,やまだ,たろう", 31, false, 0, "混合番号"},
        {"1, 1,1,山田,太郎,やまだ,たろう", 31, false, 0, "番号"},         // spaces are kept
        {"1,1,1,山田太郎花,太郎,やまだ,たろう", 31, false, 0, "8バイト"}, // 10 bytes
        {"1,1,1,山田太郎 ,太郎,やまだ,たろう", 31, false, 0, "8バイト"},  // 8 bytes + a space
        {"1,1,1,山田太郎,太郎,やまだたろうあ,たろう", 31, false, 0, "12バイト"},
        {"1,1,1,山田,太郎,やまだ,たろうやまだ", 31, true, 0, ""}, // 12 bytes: fits
        {"1,1,1,,太郎,やまだ,たろう", 31, false, 0, "姓がありません"},
        {"1,1,1,山田,太郎,やまだ", 31, false, 0, "ふりがな(名)"}, // six fields
        {"1,1,1,山田,太郎,やまだ,たろう,x,y", 31, true, 0, ""},   // extra fields ignored
        {"", 31, false, 0, "組"},
        // A spreadsheet's quotes are no part of a field; control characters are no name.
        {"\"1\",\"1\",\"1\",\"山田\",\"太郎\",\"やまだ\",\"たろう\"", 31, true, 0, ""},
        {"1,1,1,\"山田太郎 \",太郎,やまだ,たろう", 31, false, 0, "8バイト"},
        {"1,1,1,山\t田,太郎,やまだ,たろう", 31, false, 0, "姓に制御文字"},
        {"1,1,1,山田,太郎,やまだ,\"た\x7fろう\"", 31, false, 0, "ふりがな(名)に制御文字"},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.line);
        const RosterRowCheck check = checkRosterLine(fields(c.line), c.woman);
        EXPECT_EQ(check.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(check.student.slot, c.slot);
            EXPECT_TRUE(check.reason.isEmpty());
        } else {
            EXPECT_TRUE(check.reason.contains(QString::fromUtf8(c.why))) << check.reason.toStdString();
        }
    }
}

TEST(RosterCsv, SplitsTheFirst451LinesOnly)
{
    QList<QByteArray> lines;
    for (int i = 0; i < 460; ++i)
        lines << QByteArray("1,1,1,a,b,c,d");
    lines[3] = "1,2";
    const auto rows = splitRosterCsv(lines);
    ASSERT_EQ(rows.size(), size_t(RosterCsvRows));
    EXPECT_EQ(rows[3][1], QStringLiteral("2"));
    EXPECT_TRUE(rows[3][2].isEmpty());
    EXPECT_EQ(rows[450][6], QStringLiteral("d"));
}

TEST(RosterCsv, BytesThatAreNotCp932AreRefused)
{
    // 0xFF is no CP932 byte; 0x82 before the comma is a lead byte without its
    // second byte (as "あ" in UTF-8 is cut by a comma: e3 81 82).
    const auto rows = splitRosterCsv({QByteArray("1,1,1,\xff\xfe,b,c,d"), QByteArray("1,2,1,a,\xe3\x81\x82,c,d")});
    const RosterRowCheck first = checkRosterLine(rows[0], 31);
    EXPECT_FALSE(first.ok);
    EXPECT_TRUE(first.reason.contains(QStringLiteral("姓に使用できない文字")));
    const RosterRowCheck second = checkRosterLine(rows[1], 31);
    EXPECT_FALSE(second.ok);
    EXPECT_TRUE(second.reason.contains(QStringLiteral("名に使用できない文字")));
}

TEST(RosterCsv, NamesKeepTheFilesBytes)
{
    // 﨑 has two codes, ED 95 (NEC-selected) and FA B1 (IBM); the file's code
    // is stored, whichever it is. A doubled quote inside quotes is one quote.
    const QByteArray necSaki = sj("山") + QByteArray("\xED\x95");
    const RosterCsvBytes source
        = splitRosterCsvBytes({QByteArray("1,1,1,\"") + necSaki + "\"," + sj("\"山\"\"田\",やまざき,はなこ")}).front();
    const RosterRowCheck check = checkRosterLine(decodeRosterLine(source), 31, &source);
    ASSERT_TRUE(check.ok) << check.reason.toStdString();
    EXPECT_EQ(check.student.familyName, necSaki);
    EXPECT_EQ(check.student.givenName, sj("山\"田"));
    // A name typed over in the grid is the typed text.
    RosterCsvLine edited = decodeRosterLine(source);
    edited[3] = QStringLiteral("山崎");
    EXPECT_EQ(checkRosterLine(edited, 31, &source).student.familyName, sj("山崎"));
}

TEST(RosterCsv, EmptyFileMarksEveryRowAndWritesNothing)
{
    test::TempFolder folder;
    const QString roster = test::makeRoster(folder, 1);
    const QByteArray before = folder.read(QStringLiteral("data/first/tvr1.dat"));

    const auto checks = checkRosterLines(splitRosterCsv({}), 31);
    ASSERT_EQ(checks.size(), size_t(451));
    EXPECT_EQ(passedRows(checks), 0);
    for (const auto &c : checks)
        EXPECT_EQ(rowMark(c.ok), QStringLiteral("×"));
    EXPECT_EQ(importStudents(roster, checks), 0);
    EXPECT_EQ(folder.read(QStringLiteral("data/first/tvr1.dat")), before);
}

TEST(RosterCsv, NewRosterIsTheCreationTemplateWrittenWhole)
{
    test::TempFolder folder;
    const QString roster = test::makeRoster(folder, 2, [](int slot, TMeiboRec &rec) {
        if (slot == 7)
            test::enrol(rec, "山田", "太郎", "やまだ", "たろう", 3);
    });
    createRosterFile(roster, 2);
    ASSERT_EQ(folder.size(QStringLiteral("data/second/tvr2.dat")), 174000);
    const RosterImage image = RosterImage::load(roster);
    for (int slot : {0, 24, 25, 49, 449, 499}) {
        EXPECT_EQ(image.record(slot).raw(), TMeiboRec::created(2, slot).raw()) << slot;
    }
    EXPECT_FALSE(image.record(7).enrolled());
    EXPECT_EQ(image.record(30).sex(), sj("女"));
    EXPECT_EQ(image.record(30).number(), 36);

    // A failed write leaves the old file whole and no temporary behind.
    {
        WriterHooks hooks;
        hooks.setFailureHook([](const QString &) { return false; });
        EXPECT_THROW(createRosterFile(folder.file(QStringLiteral("data/second/tvr2.dat")), 3), Error);
    }
    EXPECT_EQ(RosterImage::load(roster).record(0).grade(), 2);
}

TEST(RosterCsv, ImportWritesThePassedRowsLaterLineWins)
{
    test::TempFolder folder;
    const QString roster = test::makeRoster(folder, 1, [](int slot, TMeiboRec &rec) {
        if (slot == 125) {
            rec.setRealFamilyName(test::sj("本田"));
            rec.setClassChange(2, true);
        }
    });
    const QList<QByteArray> lines = {
        sj("3,31,4,山田,花子,やまだ,はなこ"), sj("3,32,5,佐藤,一郎,さとう,いちろう,余分"),
        sj("3,31,9,鈴木,二子,すずき,ふたこ"),   // same slot as the first: wins
        sj("3,99,9,田中,三郎,たなか,さぶろう"), // ×: never written
    };
    const auto checks = checkRosterLines(splitRosterCsv(lines), 31);
    EXPECT_EQ(passedRows(checks), 3);
    EXPECT_EQ(importStudents(roster, checks), 3);

    const TMeiboRec girl = test::recordAt(roster, 125);
    EXPECT_TRUE(girl.enrolled());
    EXPECT_EQ(girl.familyName(), sj("鈴木"));
    EXPECT_EQ(girl.givenKana(), sj("ふたこ"));
    EXPECT_EQ(girl.mixedNo(), 9);
    EXPECT_EQ(girl.realFamilyName(), sj("本田")); // untouched fields stay
    EXPECT_TRUE(girl.classChange(2));
    EXPECT_EQ(girl.number(), 31);
    EXPECT_EQ(test::recordAt(roster, 126).familyName(), sj("佐藤"));
    EXPECT_FALSE(test::recordAt(roster, 127).enrolled());

    // A second file adds its students to the same roster.
    const auto more = checkRosterLines(splitRosterCsv({sj("1,1,1,木村,拓,きむら,たく")}), 31);
    importStudents(roster, more);
    EXPECT_TRUE(test::recordAt(roster, 0).enrolled());
    EXPECT_TRUE(test::recordAt(roster, 125).enrolled());
}

TEST(RosterCsv, ImportIntoAMissingRosterFailsWithoutCreatingIt)
{
    test::TempFolder folder;
    const auto checks = checkRosterLines(splitRosterCsv({sj("1,1,1,木村,拓,きむら,たく")}), 31);
    EXPECT_THROW(importStudents(folder.file(QStringLiteral("data/first/tvr1.dat")), checks), Error);
    EXPECT_FALSE(folder.exists(QStringLiteral("data/first/tvr1.dat")));
}
