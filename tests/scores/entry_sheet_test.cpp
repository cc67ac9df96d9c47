/*
 * Tests printing of score entry sheets and the helpers around them. Rows are built with
 * studentRow, turned into a ScoreSheet by sheetOf and printed onto a RecordingDevice, whose
 * recorded draw calls and golden dumps are checked. Other tests cover the sheet title, CSV export
 * and file names, the read-aloud text and slots, and storing a teacher's daily item names while
 * another PC writes the same master file.
 */
#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/filenames.h"
#include "platform/linefile.h"
#include "scores/lib/dailynames.h"
#include "scores/lib/readaloud.h"
#include "scores/lib/scoresheet.h"
#include "tests/scores/entry_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/otherpc.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::EntryFixture;
using tvr::test::sj;

namespace {

// Builds a class 1 row at the given slot with a fixed name, mixed number 0 and sub-score A set to
// a, which is empty by default.
EntryRow studentRow(int slot, const char *number, const char *sex, const char *a = "")
{
    EntryRow r;
    r.slot = slot;
    r.cells[EntryCol::Class] = "1";
    r.cells[EntryCol::Number] = number;
    r.cells[EntryCol::Mixed] = "0";
    r.cells[EntryCol::Name] = sj("山田太郎");
    r.cells[EntryCol::Sex] = sj(sex);
    r.sub(0) = a;
    return r;
}

// Uses the 50/90 geometry, makes one line per row for column 1 with the flag true, and plans jobs
// from the same rows, so changing the geometry afterwards affects only printing.
ScoreSheet sheetOf(const std::vector<EntryRow> &rows, bool elective, bool mixed)
{
    ScoreSheet s;
    s.geometry = SheetGeometry::of(50, 90);
    s.schoolName = sj("○○市立△△中学校");
    s.title = sj("１年 国語科 佐藤 先生 テスト１");
    for (const auto &r : rows)
        s.lines.push_back(sheetLine(r, 1, true));
    s.jobs = sheetJobs(rows, elective, mixed);
    return s;
}

} // namespace

TEST(EntrySheet, GeometryFromThePitches)
{
    // The expected numbers agree with right = 730 + 15·cp (730 + 15·128 = 2650, 730 + 15·171 =
    // 3295) and bottom = 250 + 51·rp (250 + 51·71 = 3871). The drawing test measures positions
    // from the same 730 and 250.
    const SheetGeometry g = SheetGeometry::of(50, 90);
    EXPECT_EQ(g.rp, 71);
    EXPECT_EQ(g.cp, 128);
    EXPECT_EQ(g.right(), 2650);
    EXPECT_EQ(g.bottom(), 3871);
    EXPECT_EQ(SheetGeometry::of(40, 80).rp, 57);
    EXPECT_EQ(SheetGeometry::of(52, 120).cp, 171);
    EXPECT_EQ(SheetGeometry::of(52, 120).right(), 3295);
}

TEST(EntrySheet, ClassPageOnTheRecordingDevice)
{
    // 男女別: 3 boys and 2 girls go on lines 1..3 and 26..27.
    std::vector<EntryRow> rows = {studentRow(0, "1", "男", "40"), studentRow(1, "2", "男"), studentRow(2, "3", "男"),
                                  studentRow(25, "31", "女"), studentRow(26, "32", "女")};
    // Not elective and not mixed, so the five rows form a single class job.
    const ScoreSheet sheet = sheetOf(rows, false, false);
    ASSERT_EQ(sheet.jobs.size(), 1u);
    std::vector<int> lines;
    for (const auto &[row, line] : sheet.jobs[0].lines)
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 26, 27}));

    RecordingDevice device;
    Printing printing(&device);
    printing.paperset(false, true); // the sheet sets A4 itself
    printScoreSheet(printing, sheet);
    EXPECT_EQ(device.jobs(), 1);
    EXPECT_EQ(device.paper(), PaperSize::A4);
    // The sheet itself chooses A4 and leaves the print scale at 1.0.
    EXPECT_DOUBLE_EQ(printing.printscale, 1.0);

    // The bounds start at extremes so the first rule sets them, and heavy counts the rules drawn
    // with pen width 5.
    int minX = 1 << 30, maxX = 0, minY = 1 << 30, maxY = 0, heavy = 0;
    const auto drawn = device.calls(DrawCall::Line);
    for (const DrawCall &c : drawn) {
        minX = std::min({minX, c.x1, c.x2});
        maxX = std::max({maxX, c.x1, c.x2});
        minY = std::min({minY, c.y1, c.y2});
        maxY = std::max({maxY, c.y1, c.y2});
        heavy += c.penWidth == 5;
    }
    // With a fixed geometry the rule count is exact, so any added or dropped rule fails here as
    // well as in the golden dump.
    EXPECT_EQ(drawn.size(), 4u + 50u + 4u + 15u);
    EXPECT_EQ(minX, 150);
    EXPECT_EQ(maxX, 2650);
    EXPECT_EQ(minY, 250);
    EXPECT_EQ(maxY, 3871);
    EXPECT_EQ(heavy, 4 + 10 + 3); // frame, every fifth rule, 730 / 730+cp / 730+8cp

    // The first girl's number sits in line 26, the 40 of A1 in line 1.
    auto textAt = [&](const QString &text) {
        for (const DrawCall &c : device.calls(DrawCall::Text))
            if (c.text == text)
                return c;
        return DrawCall{};
    };
    const DrawCall girl = textAt(QStringLiteral("31"));
    EXPECT_GT(girl.y1, 250 + 26 * 71);
    EXPECT_LT(girl.y2, 250 + 27 * 71);
    const DrawCall a = textAt(QStringLiteral("40"));
    // Sub-score A lies in x 730 + 2·128 = 986 to 730 + 3·128 = 1114, below the top band ending at
    // 321.
    EXPECT_GT(a.x1, 730 + 2 * 128);
    EXPECT_LT(a.x2, 730 + 3 * 128);
    EXPECT_GT(a.y1, 250 + 71);
    EXPECT_EQ(textAt(QString::fromUtf8("○○市立△△中学校")).fontSize, 8);
    EXPECT_EQ(textAt(QString::fromUtf8("１年 国語科 佐藤 先生 テスト１")).fontSize, 14);
    test::expectGolden(device.dump(), QStringLiteral("scoresheet_class"));
}

TEST(EntrySheet, ElectiveGroupsPrintAJobPerFiftyRows)
{
    // Each pair gives a row count and the expected number of jobs. For 30 rows there is one job of
    // 30 lines, and for 60 rows the jobs have 50 and 10 lines. Exactly 50 rows give a second,
    // empty job, and 0 rows still give one empty job.
    for (const auto &[count, jobs] : std::vector<std::pair<int, int>>{{30, 1}, {50, 2}, {60, 2}, {0, 1}}) {
        std::vector<EntryRow> rows;
        for (int k = 0; k < count; ++k)
            rows.push_back(studentRow(k, "1", "男"));
        const auto planned = sheetJobs(rows, true, false);
        ASSERT_EQ(int(planned.size()), jobs) << count;
        EXPECT_EQ(int(planned.back().lines.size()), count % 50 == 0 && count ? 0 : count % 50) << count;
    }
    // An elective title adds the group and the test name. Without elective, both are dropped but
    // the space after the teacher stays.
    EXPECT_EQ(sheetTitle(QStringLiteral("２年"), QStringLiteral("英語科"), QStringLiteral("佐藤 先生"), true,
                         QStringLiteral("選択８"), QStringLiteral("テスト２")),
              QStringLiteral("２年 英語科 佐藤 先生 選択８ テスト２"));
    EXPECT_EQ(sheetTitle(QStringLiteral("２年"), QStringLiteral("英語科"), QStringLiteral("佐藤 先生"), false,
                         QString(), QString()),
              QStringLiteral("２年 英語科 佐藤 先生 "));
}

TEST(EntrySheet, ElectiveGroupOfFiftyTwoOnTwoPages)
{
    std::vector<EntryRow> rows;
    for (int k = 0; k < 52; ++k)
        rows.push_back(studentRow(k, QByteArray::number(k % 25 + 1).constData(), k % 2 ? "女" : "男",
                                  k % 7 ? QByteArray::number(k).constData() : ""));
    // The 52 rows repeat numbers 1 to 25, alternate sex, and leave A empty on every seventh row.
    // The 40/120 geometry is set after the jobs were planned, and printing still yields two jobs.
    ScoreSheet sheet = sheetOf(rows, true, false);
    sheet.geometry = SheetGeometry::of(40, 120);
    RecordingDevice device;
    Printing printing(&device);
    printScoreSheet(printing, sheet);
    EXPECT_EQ(device.jobs(), 2);
    test::expectGolden(device.dump(), QStringLiteral("scoresheet_elective_two_jobs"));
}

TEST(EntrySheet, TeacherOfColumnTwoPrintsColumnOneFirst)
{
    // Here the teacher works in column 2. The sheet puts the other column's total 30 and sub-score
    // 30 in cells 6 and 7, the own total 7 and A in cells 13 and 14, and the combined 37 in cell
    // 5.
    EntryRow r = studentRow(0, "1", "男", "7");
    r.cells[EntryCol::Total] = "7";
    r.cells[EntryCol::OtherTotal] = "30";
    r.cells[EntryCol::FirstOtherSub] = "30";
    r.cells[EntryCol::Combined] = "37";
    const SheetLine line = sheetLine(r, 2, true);
    EXPECT_EQ(line[5], "37");
    EXPECT_EQ(line[6], "30"); // 計1: column 1 = the other column
    EXPECT_EQ(line[7], "30");
    EXPECT_EQ(line[13], "7"); // 計2
    EXPECT_EQ(line[14], "7");
    // With the flag false, the combined value at cell 5 and the own total at cell 13 come out
    // empty.
    const SheetLine daily = sheetLine(r, 2, false);
    EXPECT_EQ(daily[5], QByteArray());
    EXPECT_EQ(daily[13], QByteArray());
}

TEST(EntrySheet, CsvExportWithRosterNamesAndASafeFileName)
{
    test::TempFolder dir;
    EntryFixture f(dir.path());
    f.enroll(0, "山田", "太郎");
    f.write();
    // Class "A" is written out as it stands. Because the exported column is 2, OtherTotal 12 goes
    // under 1計, the own -5 goes under 2Ａ, and 2計 stays empty.
    EntryRow r = studentRow(0, "1", "男", "-5");
    r.cells[EntryCol::Class] = "A";
    r.cells[EntryCol::OtherTotal] = "12";
    const QString name
        = scoreCsvFileName(QStringLiteral("１年"), QStringLiteral("国語科"), QString::fromUtf8("佐/藤 先生"),
                           QStringLiteral("テスト１"), false, QStringLiteral("１組"));
    EXPECT_EQ(name, QString::fromUtf8("１年 国語科 佐_藤 先生 テスト１１組.csv"));
    EXPECT_EQ(scoreCsvFileName(QStringLiteral("２年"), QStringLiteral("英語科"), QStringLiteral("佐藤 先生"),
                               QStringLiteral("テスト１"), true, QStringLiteral("選択１")),
              QString::fromUtf8("２年 英語科 佐藤 先生 テスト１ 選択１.csv"));
    // The leading dot and each of : * ? " < > |, as well as the tab, become an underscore, so the
    // name keeps its 12 characters.
    EXPECT_EQ(safeFileName(QStringLiteral(".a:b*c?\"<>|\t")), QStringLiteral("_a_b_c______"));

    const QString path = scoreCsvPath(f.folder(), name);
    // The family and given names come from the roster file, not from the row's name cell.
    exportScoreCsv(path, f.rosterPath(), {r}, 2);
    const auto lines = linefile::load(path);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], sj("組,番,混合,姓,名,性,1計,1Ａ,1Ｂ,1Ｃ,1Ｄ,1Ｅ,1Ｆ,2計,2Ａ,2Ｂ,2Ｃ,2Ｄ,2Ｅ,2Ｆ"));
    EXPECT_EQ(lines[1], sj("A,1,0,山田,太郎,男,12,,,,,,,,-5,,,,,"));

    // A roster that cannot be read leaves no file behind.
    const QString other = scoreCsvPath(f.folder(), QStringLiteral("x.csv"));
    // The unreadable roster throws before any file is written.
    EXPECT_THROW(exportScoreCsv(other, f.folder() + QStringLiteral("missing.dat"), {r}, 1), Error);
    EXPECT_FALSE(QFile::exists(other));
}

TEST(EntryReadAloud, SpeechTextOfOneStudent)
{
    // The flags choose which sub-scores are read. A holds 40 and is read as 40点. B is flagged but
    // empty, so it is read as なし. C holds 9 but is not flagged, so it is skipped. With no flags
    // only the name and the total are read, an empty total becomes 計なし, and a negative value is
    // read as typed.
    EXPECT_EQ(speechText(sj("やまだ"), {"40", "", "9", "", "", ""}, {true, true, false, false, false, false}, "40"),
              sj("やまだ、40点、なし、計40点、"));
    EXPECT_EQ(speechText(sj("やまだ"), {"-5", "", "", "", "", ""}, {}, ""), sj("やまだ、計なし、"));
    EXPECT_EQ(speechText(sj("やまだ"), {"-5", "", "", "", "", ""}, {true}, ""), sj("やまだ、-5点、計なし、"));
}

TEST(EntryReadAloud, SlotOfAGridRowFromItsClassAndNumberCells)
{
    struct Case
    {
        const char *cls, *number;
        int woman;
        std::optional<int> slot;
    } cases[] = {
        {"1", "1", 31, 0},
        {"3", "25", 31, 124},
        {"3", "31", 31, 125},
        {"B", "27", 27, 75},
        {"I", "51", 27, 449},
        {"9", "55", 31, 449},
        {"3", "26", 31, std::nullopt},
        {"1", "0", 31, std::nullopt},
        {"10", "1", 31, std::nullopt},
        {"J", "1", 31, std::nullopt},
        {"", "1", 31, std::nullopt},
    };
    // The cases agree with slot = 50·(class−1) + number−1 for numbers up to 25, and 50·(class−1) +
    // 25 + number − woman for numbers from woman on. Class is 1..9 or A..I. For example, "3",
    // "31", 31 gives 100 + 25 = 125, and "I", "51", 27 gives 400 + 49 = 449. Numbers from 26 to
    // woman−1, number 0, class 10, J or an empty class give no slot.
    for (const Case &c : cases)
        EXPECT_EQ(speechSlot(QString::fromLatin1(c.cls), QString::fromLatin1(c.number), c.woman), c.slot)
            << c.cls << "-" << c.number;
}

TEST(EntryDailyNames, StoredCutToFourteenBytesInTheTeachersRecordOnly)
{
    test::TempFolder dir, data;
    EntryFixture f(dir.path());
    f.write();
    EntryFixture shared(data.path());
    shared.write();
    // The raw master bytes are kept to check afterwards which bytes the save changed.
    const QByteArray before = dir.read(QStringLiteral("data/teacher/master.dat"));

    DailyNames stored = readDailyItemNames(f.folder(), 2);
    EXPECT_EQ(stored[2], sj("平常点３"));
    std::array<QString, 20> shown;
    for (int k = 0; k < 20; ++k)
        shown[size_t(k)] = sjis::decode(stored[size_t(k)]);
    shown[2] = QString::fromUtf8("小テスト");
    // These 20 bytes are cut to 14 when stored, so only the first seven characters remain.
    shown[3] = QString::fromUtf8("一二三四五六七八九十"); // 20 bytes
    shown[4] = QString();
    {
        // Another PC renames teacher 6 meanwhile: the save waits for it and keeps it.
        test::OtherPcWrite other(
            teacherMasterPath(shared.folder()),
            test::changeRecord<TSenseiRec>(5, [](TSenseiRec &r) { r.setTeacherName(sj("鈴木")); }));
        // The other PC's write stays open across the save, so the save has to wait for it and
        // merge rather than overwrite teacher 6.
        saveDailyItemNames(f.folder(), shared.folder(), true, 2, dailyNameBytes(shown, stored));
    }
    EXPECT_EQ(readTeacherMaster(teacherMasterPath(shared.folder()))[5].teacherName(), sj("鈴木"));

    // Both folders now hold the new names. The emptied name stays empty, and names not edited,
    // such as index 5, keep their old text.
    for (const QString &folder : {f.folder(), shared.folder()}) {
        const DailyNames now = readDailyItemNames(folder, 2);
        EXPECT_EQ(now[2], sj("小テスト"));
        EXPECT_EQ(now[3], sj("一二三四五六七"));
        EXPECT_EQ(now[4], QByteArray());
        EXPECT_EQ(now[5], sj("平常点６"));
    }
    const QByteArray after = dir.read(QStringLiteral("data/teacher/master.dat"));
    // Record 0, every record from 2 on and the first 115 bytes of record 1 are unchanged, so only
    // the rest of the second record was rewritten.
    EXPECT_EQ(after.left(TSenseiRec::Size), before.left(TSenseiRec::Size));
    EXPECT_EQ(after.mid(2 * TSenseiRec::Size), before.mid(2 * TSenseiRec::Size));
    EXPECT_EQ(after.mid(TSenseiRec::Size, 115), before.mid(TSenseiRec::Size, 115));

    // A character with no Shift JIS encoding makes the byte conversion throw, and teacher number
    // 62 is refused by the reader.
    shown[0] = QString::fromUtf8("😀");
    EXPECT_THROW(dailyNameBytes(shown, stored), Error);
    EXPECT_THROW(readDailyItemNames(f.folder(), 62), Error);
}
