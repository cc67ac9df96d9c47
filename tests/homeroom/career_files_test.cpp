/*
 * Tests the career-guidance file layer. pickLists turns high-school records into private and
 * public course lists. shownName, cellNumber and cellString turn names and cells into display text
 * and stored bytes. loadClass and saveClass move one class between grid rows and the sinro, kojin
 * and roster files. The CareerFiles fixture writes the example schools and class 3 into a
 * temporary folder. Its save hands saveClass the edited rows together with the loaded rows keyed
 * by slot, so each row goes back to the slot it came from whatever its position. The tests check
 * that only edited records change, that one bad cell refuses the whole save, and that short or
 * missing files stop the load.
 */
#include "homeroom/lib/careerfiles.h"
#include "homeroom/lib/careergrid.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "tests/homeroom/career_fixture.h"

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::career;
using namespace tvr::test;

namespace {

// Builds one high-school record per fixture school, in the given order.
std::vector<TKoukouRec> koukou(const std::vector<School> &schools)
{
    std::vector<TKoukouRec> records;
    for (const School &s : schools)
        records.emplace_back(koukouRecord(s));
    return records;
}

// Keeps only the cell text, in load order: what the grid would hand back with no edits.
QList<QStringList> rowsOf(const std::vector<LoadedRow> &loaded)
{
    QList<QStringList> rows;
    for (const LoadedRow &r : loaded)
        rows.append(r.cells);
    return rows;
}

// Keyed by slot, so a later row with the same slot replaces an earlier one.
std::map<int, LoadedRow> bySlot(const std::vector<LoadedRow> &loaded)
{
    std::map<int, LoadedRow> map;
    for (const LoadedRow &r : loaded)
        map[r.slot] = r;
    return map;
}

struct CareerFiles : ::testing::Test
{
    TempFolder p;
    CareerFolder files{p};

    CareerFiles()
    {
        files.writeAll(exampleSchools());
        makeClassThree(p);
    }

    std::vector<LoadedRow> load() const { return loadClass(p.path(), 3, 31); }
    void save(const QList<QStringList> &rows, const std::vector<LoadedRow> &loaded,
              const QString &dataFolder = QString()) const
    {
        // ClientModeWritesLegalNames... passes a second folder here and expects that folder's
        // roster written too.
        saveClass(SaveTarget{p.path(), dataFolder, 31}, rows, bySlot(loaded));
    }
};

} // namespace

TEST(CareerPickLists, CoursesOfEachSchoolWithUndecidedRowAndTheirList)
{
    const PickLists lists = pickLists(koukou(exampleSchools()));
    ASSERT_EQ(lists.privateList.size(), 3);
    const auto expectRow = [](const PickRow &r, const char *code, const char *name, const char *sex) {
        EXPECT_EQ(r.code, QString::fromUtf8(code));
        EXPECT_EQ(r.name, QString::fromUtf8(name));
        EXPECT_EQ(r.sex, QString::fromUtf8(sex));
    };
    // Each course code is the school code times ten plus the course number. The undecided row
    // comes last with course 0 and no sex.
    expectRow(lists.privateList[0], "1231", "青葉 普通", "男女");
    expectRow(lists.privateList[1], "1233", "青葉 商業", "女");
    expectRow(lists.privateList[2], "1230", "青葉 未定", "");
    // 緑: kind 2 drops course 1, its only course. 白川: category 2 is public, no sexes there.
    ASSERT_EQ(lists.publicList.size(), 3);
    expectRow(lists.publicList[0], "2001", "白川 普通", "");
    expectRow(lists.publicList[2], "2000", "白川 未定", "");
}

TEST(CareerPickLists, EmptyRecordsAreSkippedAndLargeCodesDoNotOverflow)
{
    const PickLists lists = pickLists(koukou({
        {0, "空", 1, 1, {{1, "普通", 1}}},
        {-5, "負", 1, 1, {{1, "普通", 1}}},
        {77, "種別なし", 0, 1, {{1, "普通", 1}}},
        {300000000, "大", 1, 3, {{9, "国際", 7}}},
    }));
    // The schools with codes 0 and -5 and the one of kind 0 are all skipped, leaving one private
    // school and no public ones.
    ASSERT_EQ(lists.privateList.size(), 1);
    // 300000000 × 10 + 9 = 3000000009 lies beyond the signed 32-bit range, yet the code comes out
    // whole.
    EXPECT_EQ(lists.privateList[0].code, QStringLiteral("3000000009"));
    EXPECT_EQ(lists.privateList[0].sex, QString());
    EXPECT_TRUE(lists.publicList.isEmpty());
    EXPECT_EQ(pickName(lists.privateList, QStringLiteral("3000000009")), QStringLiteral("大 国際"));
    // A code missing from the list gives an empty name.
    EXPECT_EQ(pickName(lists.privateList, QStringLiteral("1")), QString());
}

TEST(CareerPickLists, ShortFileIsRefusedAndLongLengthBytesAreClamped)
{
    TempFolder p;
    CareerFolder files{p};
    files.writeKoukou(exampleSchools(), 399);
    // 399 records are one short of the 400 the file must hold, so the read throws.
    EXPECT_THROW(readKoukou(p.path()), Error);

    files.writeKoukou(exampleSchools());
    QByteArray bytes = p.read(QStringLiteral("data/sinro/koukou.dat"));
    bytes[8] = char(200); // length byte of the first school's name
    p.write(QStringLiteral("data/sinro/koukou.dat"), bytes);
    const std::vector<TKoukouRec> records = readKoukou(p.path());
    ASSERT_EQ(records.size(), 400u);
    // The oversized length byte is cut to the name field's 24 characters instead of reading past
    // it.
    EXPECT_EQ(records[0].highSchoolName().size(), 24);
}

TEST(CareerNames, ShownNameJoinsLongNamesAndSpacesShortOnes)
{
    EXPECT_EQ(shownName(sj("山田"), sj("花")), sj("山田　花"));
    // Both family names have two characters, and only the one-character given name gets the
    // full-width space, so the spacing depends on more than the family name.
    EXPECT_EQ(shownName(sj("宇佐"), sj("誠一")), sj("宇佐誠一"));
    EXPECT_EQ(shownName(sj("宇佐美"), sj("誠一郎")), sj("宇佐美誠一郎"));
    EXPECT_EQ(shownName(QByteArray(), sj("誠")), sj("　誠"));
    EXPECT_EQ(shownName(QByteArray(), QByteArray()), QByteArray());
}

TEST(CareerCells, NumbersOfByteAndInt32Fields)
{
    struct Case
    {
        const char *cell;
        Field::Kind kind;
        std::optional<qint32> value;
    };
    // Byte cells accept an empty cell as 0 and a trailing space, but not a leading space,
    // decimals, a sign, values above 255 or full-width digits. Int32 cells take the whole signed
    // 32-bit range and nothing beyond it.
    const Case cases[] = {
        {"", Field::Byte, 0},
        {"12", Field::Byte, 12},
        {"12 ", Field::Byte, 12},
        {" 12", Field::Byte, {}},
        {"1.5", Field::Byte, {}},
        {"-3", Field::Byte, {}},
        {"300", Field::Byte, {}},
        {"255", Field::Byte, 255},
        {"１２", Field::Byte, {}},
        {"-3", Field::Int32, -3},
        {"1231", Field::Int32, 1231},
        {"-", Field::Int32, {}},
        {"2147483647", Field::Int32, 2147483647},
        {"2147483648", Field::Int32, {}},
        {"-2147483648", Field::Int32, -2147483647 - 1},
        {"99999999999", Field::Int32, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cellNumber(QString::fromUtf8(c.cell), c.kind), c.value) << c.cell;
    EXPECT_EQ(cellString(QStringLiteral("1234567890123456789012345"), 20), QByteArray("12345678901234567890"));
    // Eleven kana take 22 Shift_JIS bytes. Cutting at 20 keeps ten whole characters rather than
    // splitting one.
    EXPECT_EQ(cellString(QStringLiteral("あいうえおかきくけこさ"), 20), sj("あいうえおかきくけこ"));
    // The emoji has no Shift_JIS form, so the cell gives no bytes at all.
    EXPECT_EQ(cellString(QStringLiteral("😀"), 20), std::nullopt);
}

TEST_F(CareerFiles, LoadShowsEnrolledStudentsWithTheirFields)
{
    // Offsets 2, 4, 16, 20 and 56 are expected in columns 4, 6, 12, 14 and 32 of the row.
    files.setSinro(100, [](Record &r) {
        r.setByte(2, 12);
        r.setInt32(4, 1231);
        r.setInt32(16, 0);
        r.setInt32(20, -7);
        r.setString(56, 20, "A-15");
    });
    files.setKojin(125, [](Record &r) { r.setString(12, 40, sj("京都市")); });
    const std::vector<LoadedRow> rows = load();
    // Six enrolled students load, starting at slot 100. Slot 125 appears as the fifth row.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].slot, 100);
    EXPECT_EQ(rows[0].cells.mid(0, 4),
              (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("青木一郎")}));
    EXPECT_EQ(rows[0].cells[4], QStringLiteral("12"));
    EXPECT_EQ(rows[0].cells[6], QStringLiteral("1231"));
    // A stored int32 of 0 is shown as an empty cell, not as "0".
    EXPECT_EQ(rows[0].cells[12], QString());
    EXPECT_EQ(rows[0].cells[14], QStringLiteral("-7"));
    EXPECT_EQ(rows[0].cells[32], QStringLiteral("A-15"));
    EXPECT_EQ(rows[2].cells[3], QStringLiteral("宇佐美誠一郎"));
    EXPECT_EQ(rows[4].slot, 125);
    EXPECT_EQ(rows[4].cells[1], QStringLiteral("31")); // stored 31, shown as Woman
    EXPECT_EQ(rows[4].cells[74], QStringLiteral("京都市"));
    EXPECT_EQ(loadClass(p.path(), 3, 26)[5].cells[1], QStringLiteral("27"));
}

TEST_F(CareerFiles, MissingOrShortFilesStopTheLoad)
{
    // With the class cut short, the load throws instead of showing a partial class.
    p.write(QStringLiteral("data/sinro/tvs.dat"), patternFile(110, SinroSize, 1)); // ends inside class 3
    EXPECT_THROW(load(), Error);
    QFile::remove(p.file(QStringLiteral("data/sinro/tvsj.dat")));
    // tvs.dat is rewritten whole and tvsj.dat removed again, so the second load fails on the
    // missing file alone.
    files.writeRecords();
    QFile::remove(p.file(QStringLiteral("data/sinro/tvsj.dat")));
    EXPECT_THROW(load(), Error);
}

TEST_F(CareerFiles, SavingWithoutEditsKeepsEveryByte)
{
    // A negative code and a length byte above the field size must survive an unedited save byte
    // for byte.
    files.setSinro(100, [](Record &r) {
        r.setInt32(4, -1231);
        r.setByte(56, 200); // a length byte above the field's size
    });
    const QByteArray tvs = p.read(QStringLiteral("data/sinro/tvs.dat"));
    const QByteArray tvsj = p.read(QStringLiteral("data/sinro/tvsj.dat"));
    const QByteArray roster = p.read(QStringLiteral("data/third/tvr3.dat"));
    const std::vector<LoadedRow> rows = load();
    save(rowsOf(rows), rows);
    EXPECT_EQ(p.read(QStringLiteral("data/sinro/tvs.dat")), tvs);
    EXPECT_EQ(p.read(QStringLiteral("data/sinro/tvsj.dat")), tvsj);
    EXPECT_EQ(p.read(QStringLiteral("data/third/tvr3.dat")), roster);
}

TEST_F(CareerFiles, EveryFieldRoundTripsAndNothingElseMoves)
{
    const QByteArray tvsBefore = p.read(QStringLiteral("data/sinro/tvs.dat"));
    const QByteArray tvsjBefore = p.read(QStringLiteral("data/sinro/tvsj.dat"));
    const std::vector<LoadedRow> rows = load();
    QList<QStringList> edited = rowsOf(rows);
    // Row 1 (slot 101) gets a new value in every field; a sort put it first.
    QStringList &row = edited[1];
    Record expectSinro = files.sinro(101);
    Record expectKojin = files.kojin(101);
    int n = 0;
    // Field n gets byte n, int32 -1000 × n, or the string "記" followed by n, so each written value
    // is distinct and traceable.
    for (const Field &f : fields()) {
        ++n;
        Record &expect = f.file == Field::Sinro ? expectSinro : expectKojin;
        if (f.kind == Field::Byte) {
            row[f.column] = QString::number(n);
            expect.setByte(f.offset, quint8(n));
        } else if (f.kind == Field::Int32) {
            row[f.column] = QString::number(-1000 * n);
            expect.setInt32(f.offset, -1000 * n);
        } else {
            const QByteArray text = sj("記") + QByteArray::number(n);
            row[f.column] = sjis::decode(text);
            expect.setString(f.offset, f.size, text);
        }
    }
    // Columns 80 and 83 hold real names. They come back below as the first and fourth of
    // realNames.
    row[80] = QStringLiteral("本田");
    row[83] = QStringLiteral("じろう");
    // The swap checks that save matches rows by slot, not by position.
    edited.swapItemsAt(0, 1);
    save(edited, rows);

    EXPECT_EQ(files.sinro(101), expectSinro);
    EXPECT_EQ(files.kojin(101), expectKojin);
    // Only slot 101's record may change in each file. The bytes before and after it must stay the
    // same.
    const int at = 101 * SinroSize;
    const QByteArray tvs = p.read(QStringLiteral("data/sinro/tvs.dat"));
    EXPECT_EQ(tvs.left(at), tvsBefore.left(at));
    EXPECT_EQ(tvs.mid(at + SinroSize), tvsBefore.mid(at + SinroSize));
    const QByteArray tvsj = p.read(QStringLiteral("data/sinro/tvsj.dat"));
    EXPECT_EQ(tvsj.left(101 * KojinSize), tvsjBefore.left(101 * KojinSize));
    EXPECT_EQ(tvsj.mid(102 * KojinSize), tvsjBefore.mid(102 * KojinSize));

    // The reloaded row must show each field as fieldText renders the expected record.
    const std::vector<LoadedRow> again = load();
    for (const Field &f : fields())
        EXPECT_EQ(again[1].cells[f.column], fieldText(f.file == Field::Sinro ? expectSinro : expectKojin, f))
            << "column " << f.column;
    EXPECT_EQ(again[1].realNames,
              (QStringList{QStringLiteral("本田"), QString(), QString(), QStringLiteral("じろう")}));
}

TEST_F(CareerFiles, ChoiceCodeBytesAndExamNumberCut)
{
    const std::vector<LoadedRow> rows = load();
    QList<QStringList> edited = rowsOf(rows);
    edited[0][6] = QStringLiteral("1231");
    edited[0][32] = QStringLiteral("1234567890123456789012345");
    save(edited, rows);
    const QByteArray tvs = p.read(QStringLiteral("data/sinro/tvs.dat"));
    // 1231 is 0x04CF, stored little-endian as CF 04 00 00.
    EXPECT_EQ(tvs.mid(100 * SinroSize + 4, 4), QByteArray::fromHex("CF040000"));
    // The exam number is cut to the field's 20 bytes rather than refused.
    EXPECT_EQ(files.sinro(100).string(56, 20), QByteArray("12345678901234567890"));
}

TEST_F(CareerFiles, NotEnrolledStudentsAndRowsWithoutClassAreLeftAlone)
{
    // Slot 104 is not among the loaded rows, so a change applied to every row must not reach it.
    const QByteArray before = files.sinro(104).bytes();
    const std::vector<LoadedRow> rows = load();
    QList<QStringList> edited = rowsOf(rows);
    for (QStringList &row : edited)
        row[6] = QStringLiteral("1233");
    edited.append(QStringList(QList<QString>(ColumnCount))); // the empty row of a class without students
    save(edited, rows);
    EXPECT_EQ(files.sinro(104).bytes(), before);
    // An enrolled slot such as 103 does get the new code.
    EXPECT_EQ(files.sinro(103).int32(4), 1233);
}

TEST_F(CareerFiles, BadCellsRefuseTheWholeSaveNamingStudentAndColumn)
{
    struct Case
    {
        int column;
        const char *cell;
        const char *message;
    };
    const Case cases[] = {
        {4, " 12", "3組1番 青木一郎の「第一回希望調査 私立第１希望 ｺｰﾄﾞ」の値「 12」が正しくありません"},
        {4, "1.5", "3組1番 青木一郎の「第一回希望調査 私立第１希望 ｺｰﾄﾞ」の値「1.5」が正しくありません"},
        {28, "-3", "3組1番 青木一郎の「私立受験校 府内私立 ｺｰﾄﾞ」の値「-3」が正しくありません"},
        {34, "300", "3組1番 青木一郎の「私立受験校 合否 ｺｰﾄﾞ」の値「300」が正しくありません"},
        {58, "12a", "3組1番 青木一郎の「公立受験校 前期選抜 コード」の値「12a」が正しくありません"},
        {74, "京都😀", "3組1番 青木一郎の「個人データ 住所 住所１」に使用できない文字が含まれています"},
        {80, "😀", "3組1番 青木一郎の「個人データ 本名 本名姓」に使用できない文字が含まれています"},
    };
    // The three files are read before the loop, and every case must leave them exactly as they
    // were.
    const QByteArray tvs = p.read(QStringLiteral("data/sinro/tvs.dat"));
    const QByteArray tvsj = p.read(QStringLiteral("data/sinro/tvsj.dat"));
    const QByteArray roster = p.read(QStringLiteral("data/third/tvr3.dat"));
    const std::vector<LoadedRow> rows = load();
    for (const Case &c : cases) {
        QList<QStringList> edited = rowsOf(rows);
        edited[1][6] = QStringLiteral("1231"); // a good change in another row is not written either
        edited[1][80] = QStringLiteral("井上");
        // Each case puts one bad cell in the first student's row. The message names class, number,
        // name and the column's title.
        edited[0][c.column] = QString::fromUtf8(c.cell);
        try {
            save(edited, rows);
            // Reaching this line means the bad cell was accepted.
            ADD_FAILURE() << c.cell << " was saved";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(p.read(QStringLiteral("data/sinro/tvs.dat")), tvs) << c.cell;
        EXPECT_EQ(p.read(QStringLiteral("data/sinro/tvsj.dat")), tvsj) << c.cell;
        EXPECT_EQ(p.read(QStringLiteral("data/third/tvr3.dat")), roster) << c.cell;
    }
}

TEST_F(CareerFiles, AFileShortForASlotIsReportedBeforeAnyWrite)
{
    const std::vector<LoadedRow> rows = load();
    QList<QStringList> edited = rowsOf(rows);
    edited[0][80] = QStringLiteral("本田");
    const QByteArray roster = p.read(QStringLiteral("data/third/tvr3.dat"));
    // With only 120 kojin records the file is too short for slot 125. The save throws before
    // writing anything, even though the edit is on another slot.
    p.write(QStringLiteral("data/sinro/tvsj.dat"), patternFile(120, KojinSize, 5));
    EXPECT_THROW(save(edited, rows), Error);
    EXPECT_EQ(p.read(QStringLiteral("data/third/tvr3.dat")), roster);
}

TEST_F(CareerFiles, ClientModeWritesLegalNamesToTheDataFolderRosterToo)
{
    TempFolder data;
    // Writes class 3 into the data folder as well, so both rosters can be compared after the save.
    makeClassThree(p, data.path());
    const std::vector<LoadedRow> rows = load();
    QList<QStringList> edited = rowsOf(rows);
    edited[4][80] = QStringLiteral("上村");
    edited[4][82] = QStringLiteral("うえむら");
    save(edited, rows, data.path());
    for (const QString &folder : {p.path(), data.path()}) {
        const TMeiboRec rec = readRoster(folder + QStringLiteral("data/third/tvr3.dat"))[125];
        EXPECT_EQ(rec.realFamilyName(), sj("上村")) << folder.toStdString();
        EXPECT_EQ(rec.realFamilyKana(), sj("うえむら"));
        // Only the real-name fields change. The family name shown in the roster stays as it was.
        EXPECT_EQ(rec.familyName(), sj("上田"));
    }

    // The program folder's files meet a full disk: the data folder's roster keeps the save before.
    const QByteArray shared = data.read(QStringLiteral("data/third/tvr3.dat"));
    edited[4][80] = QStringLiteral("上野");
    {
        WriterHooks hooks;
        // The hook fails only writes under the program folder, so writes to the data folder would
        // succeed.
        hooks.setFailureHook([this](const QString &path) { return !path.startsWith(p.path()); });
        EXPECT_THROW(save(edited, rows, data.path()), Error);
    }
    // The data folder's roster is compared with its state after the first save, so the failed save
    // must not have reached it.
    EXPECT_EQ(data.read(QStringLiteral("data/third/tvr3.dat")), shared);
}
