/*
 * Checks the fixed-size record layouts byte by byte. Records are built through their setters,
 * round-tripped through RecordFile, and the raw bytes are read at fixed offsets. The tests cover
 * the name scrambling and its self-inverse property, the creation templates and new-record
 * defaults, cutting strings at whole characters, and reading damaged length bytes. They also check
 * that file readers refuse files whose size does not fit.
 */
#include "core/lib/records.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

namespace {

// Writes one record through RecordFile and returns the file's bytes.
QByteArray roundTrip(const test::TempFolder &dir, const Record &rec)
{
    // The file is pre-filled with zeros of one record's size, because RecordFile writes into an
    // existing slot 0. The inner scope closes the file before its bytes are read back.
    const QString name = QStringLiteral("rec.dat");
    dir.write(name, QByteArray(rec.size(), '\0'));
    {
        RecordFile file(dir.file(name), rec.size(), RecordFile::ReadWrite);
        file.write(0, rec);
        EXPECT_EQ(file.read(0), rec);
    }
    return dir.read(name);
}

// Decodes a little-endian int16 straight from the bytes, so offsets are checked without Record's
// own accessors.
qint16 int16At(const QByteArray &bytes, int offset)
{
    return qint16(quint16(quint8(bytes.at(offset))) | quint16(quint8(bytes.at(offset + 1)) << 8));
}

// Offset and capacity of each name field: a length byte at the offset, then capacity bytes. 4 + 1
// + 20 = 25 chains to the next field, and the last field ends at 185 + 31 = 216.
const int nameFields[][2] = {{4, 20}, {25, 20}, {46, 20}, {67, 20}, {92, 30}, {123, 30}, {154, 30}, {185, 30}};

} // namespace

// All 256 byte values are checked, which shows scramble is its own inverse on every byte. A byte
// equal to ScrambleKey scrambles to 0.
TEST(Scramble, IsItsOwnInverseAndKeepsTheLength)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(scramble(scramble(all)), all);
    EXPECT_EQ(scramble(all).size(), all.size());
    EXPECT_EQ(scramble(QByteArray()), QByteArray());
    EXPECT_NE(ScrambleKey, 0);
    EXPECT_EQ(scramble(QByteArray(1, char(ScrambleKey))), QByteArray(1, '\0'));
}

// Offset 4 holds the length 3, and byte 6 is the key byte stored as 0. The read-back name is still
// all three bytes, so a stored 0 does not end the name.
TEST(TMeiboRec, NameByteEqualToTheKeyIsStoredAsZeroAndReadsBackWhole)
{
    TMeiboRec rec = TMeiboRec::created(1, 0);
    const QByteArray name = QByteArray("a") + char(ScrambleKey) + "b";
    rec.setFamilyName(name);
    EXPECT_EQ(rec.raw().byte(4), 3);
    EXPECT_EQ(rec.raw().byte(6), 0);
    test::TempFolder dir;
    const QByteArray bytes = roundTrip(dir, rec.raw());
    EXPECT_EQ(TMeiboRec(Record(bytes)).familyName(), name);
}

// The expectation starts from the blank template and changes only the eight name fields: a plain
// length byte, then each byte XORed with ScrambleKey. Sex at 89 stays unscrambled.
TEST(TMeiboRec, ExactlyTheEightNameFieldsAreScrambled)
{
    const TMeiboRec blank = TMeiboRec::created(2, 30);
    TMeiboRec rec = blank;
    rec.setFamilyName(sj("山田"));
    rec.setGivenName(sj("花子"));
    rec.setRealFamilyName(sj("本山"));
    rec.setRealGivenName(sj("はな"));
    rec.setFamilyKana(sj("やまだ"));
    rec.setGivenKana(sj("はなこ"));
    rec.setRealFamilyKana(sj("もとやま"));
    rec.setRealGivenKana(sj("はな"));

    QByteArray expected = blank.raw().bytes();
    const QList<QByteArray> plain
        = {sj("山田"), sj("花子"), sj("本山"), sj("はな"), sj("やまだ"), sj("はなこ"), sj("もとやま"), sj("はな")};
    for (int f = 0; f < 8; ++f) {
        const int offset = nameFields[f][0];
        expected[offset] = char(plain[f].size());
        for (int i = 0; i < plain[f].size(); ++i)
            expected[offset + 1 + i] = char(quint8(plain[f][i]) ^ ScrambleKey);
    }
    EXPECT_EQ(rec.raw().bytes(), expected);

    EXPECT_EQ(rec.familyName(), sj("山田"));
    EXPECT_EQ(rec.realGivenKana(), sj("はな"));
    // Slot 30 is a girl's place: sex reads plain whatever names the record holds.
    EXPECT_EQ(rec.sex(), sj("女"));
    EXPECT_EQ(rec.raw().slice(89, 2), sj("女"));
}

// Here 20 bytes would split the tenth kanji, so 19 are kept. Damaged length bytes of 200 and 31
// read as the fields' widths, 20 and 30.
TEST(TMeiboRec, NamesAreCutAtAWholeCharacterAndLongLengthBytesReadAsTheWidth)
{
    TMeiboRec rec = TMeiboRec::created(1, 0);
    // 22 bytes whose byte 20 would be the lead byte of the tenth kanji.
    const QByteArray name = "a" + sj("山田太郎山田太郎山田") + "b";
    ASSERT_EQ(name.size(), 22);
    rec.setFamilyName(name);
    EXPECT_EQ(rec.familyName(), "a" + sj("山田太郎山田太郎山"));
    EXPECT_EQ(rec.raw().byte(4), 19);

    rec.setGivenKana(QByteArray(31, 'k'));
    EXPECT_EQ(rec.givenKana(), QByteArray(30, 'k'));

    rec.raw().setByte(25, 200); // a damaged length byte
    EXPECT_EQ(rec.givenName().size(), 20);
    rec.raw().setByte(92, 31);
    EXPECT_EQ(rec.familyKana().size(), 30);
}

TEST(TMeiboRec, FlagOffsetsAndTheCreationTemplate)
{
    // Slot 449 gives class 9, number 55 and a girl. The template has enrolled 'f' at 91, zeros at
    // 216..221, 't' at 222..239 and 'f' at 240..347.
    TMeiboRec rec = TMeiboRec::created(3, 449);
    EXPECT_EQ(rec.grade(), 3);
    EXPECT_EQ(rec.classNumber(), 9);
    EXPECT_EQ(rec.number(), 55);
    EXPECT_TRUE(rec.isGirl());
    EXPECT_EQ(rec.mixedNo(), 0);
    EXPECT_FALSE(rec.enrolled());
    EXPECT_EQ(rec.raw().byte(91), 'f');
    for (int i = 216; i < 222; ++i)
        EXPECT_EQ(rec.raw().byte(i), 0) << i;
    for (int i = 222; i < 240; ++i)
        EXPECT_EQ(rec.raw().byte(i), 't') << i;
    for (int i = 240; i < 348; ++i)
        EXPECT_EQ(rec.raw().byte(i), 'f') << i;
    EXPECT_EQ(TMeiboRec::created(3, 24).sex(), sj("男"));

    // After the round trip: classChange(6) lands at 216 + 5 = 221. evalCol(9, 2) lands at 222 + 8
    // × 2 + 1 = 239. elective(9, 12) lands at 240 + 8 × 12 + 11 = 347, and mixedNo is stored at
    // byte 3.
    rec.setEnrolled(true);
    rec.setMixedNo(50);
    rec.setClassChange(6, true);
    rec.setEvalCol(1, 1, false);
    rec.setEvalCol(9, 2, false);
    rec.setElective(1, 1, true);
    rec.setElective(9, 12, true);
    test::TempFolder dir;
    const QByteArray bytes = roundTrip(dir, rec.raw());
    EXPECT_EQ(bytes.at(91), 't');
    EXPECT_EQ(quint8(bytes.at(3)), 50);
    EXPECT_EQ(bytes.at(221), 't');
    EXPECT_EQ(bytes.at(222), 'f');
    EXPECT_EQ(bytes.at(239), 'f');
    EXPECT_EQ(bytes.at(240), 't');
    EXPECT_EQ(bytes.at(347), 't');
    const TMeiboRec back{Record(bytes)};
    EXPECT_TRUE(back.classChange(6));
    EXPECT_FALSE(back.evalCol(9, 2));
    EXPECT_TRUE(back.evalCol(9, 1));
    EXPECT_TRUE(back.elective(9, 12));
    EXPECT_FALSE(back.elective(9, 11));
}

// Each offset is checked in the file's bytes, not through the getters. Totals for indexes 1 and 2
// in the combined column sit 42 bytes apart (58 and 100). A record is 2064 bytes.
TEST(TKyoukaRec, FieldOffsetsInTheFile)
{
    TKyoukaRec rec = TKyoukaRec::created(1, 1, 1);
    rec.setTotal(1, TKyoukaRec::Combined, 158);
    rec.setTotal(1, TKyoukaRec::Column1, 80);
    rec.setTotal(1, TKyoukaRec::Column2, 78);
    rec.setTotal(2, TKyoukaRec::Combined, -5);
    rec.setScore(16, TKyoukaRec::Column1, 1, 9); // daily-score item 1, sub-score A
    rec.setMarkA(1, 11);
    rec.setMarkB(16, 33);
    rec.setViewpoint(2, 5, 3);
    rec.setTotalMarkA(1, 321);
    rec.setRank(16, 1, 7);
    rec.setTestPart(16, 1, 8);
    test::TempFolder dir;
    const QByteArray bytes = roundTrip(dir, rec.raw());
    ASSERT_EQ(bytes.size(), 2064);
    EXPECT_EQ(int16At(bytes, 58), 158);
    EXPECT_EQ(int16At(bytes, 30), 80);
    EXPECT_EQ(int16At(bytes, 44), 78);
    EXPECT_EQ(int16At(bytes, 100), -5);
    EXPECT_EQ(int16At(bytes, 648), 9);
    EXPECT_EQ(int16At(bytes, 1498), 11);
    EXPECT_EQ(int16At(bytes, 1710), 33);
    EXPECT_EQ(int16At(bytes, 1502 + 8), 3);
    EXPECT_EQ(int16At(bytes, 1722), 321);
    EXPECT_EQ(int16At(bytes, 1998), 7);
    EXPECT_EQ(int16At(bytes, 2062), 8);
}

// Bytes 4..647 hold NoScore as int16, and 648..2063 are all zero. So a total reads NoScore while a
// score or mark reads 0.
TEST(TKyoukaRec, CreationTemplate)
{
    const TKyoukaRec rec = TKyoukaRec::created(2, 10, 55);
    EXPECT_EQ(rec.grade(), 2);
    EXPECT_EQ(rec.classNumber(), 10);
    EXPECT_EQ(rec.number(), 55);
    EXPECT_EQ(rec.raw().byte(3), 0);
    for (int offset = 4; offset < 648; offset += 2)
        ASSERT_EQ(rec.raw().int16(offset), NoScore) << offset;
    for (int offset = 648; offset < 2064; ++offset)
        ASSERT_EQ(rec.raw().byte(offset), 0) << offset;
    EXPECT_EQ(rec.total(15, TKyoukaRec::Combined), NoScore);
    EXPECT_EQ(rec.score(35, TKyoukaRec::Combined, 6), 0);
    EXPECT_EQ(rec.markB(16), 0);
}

// Strings are stored as a length byte followed by text. The name takes 1..13, the string given to
// newRecord 14..24, the subject code 25..27, and the role 92..104.
TEST(TSenseiRec, FieldOffsetsAndNewRecords)
{
    TSenseiRec rec = TSenseiRec::newRecord(12, "Zud");
    rec.setTeacherName(sj("佐藤"));
    rec.setSubjectCode("82");
    // The asserted flags fit 29 + (g - 1) × 9 + (c - 1) = 55 for class flags and 56 + (g - 1) × 12
    // + (k - 1) = 91 for elective flags. Grade-admin flag 3 is at 107.
    rec.setClassFlag(3, 9, true);
    rec.setElectiveFlag(3, 12, true);
    rec.setGradeAdminFlag(3, true);
    rec.setHomeroomGrade(2);
    rec.setHomeroomClass(4);
    rec.setGenderScope('w');
    rec.setCareerFlag(true);
    rec.setDailyItemName(20, sj("提出物"));
    test::TempFolder dir;
    const QByteArray b = roundTrip(dir, rec.raw());
    ASSERT_EQ(b.size(), 415);
    EXPECT_EQ(quint8(b.at(0)), 12);
    EXPECT_EQ(b.mid(1, 5), QByteArray("\x04", 1) + sj("佐藤"));
    EXPECT_EQ(b.mid(14, 4), QByteArray("\x03Zud"));
    EXPECT_EQ(b.mid(25, 3), QByteArray("\x02"
                                       "82"));
    EXPECT_EQ(b.at(28), 0);
    EXPECT_EQ(b.at(29), 'f');
    EXPECT_EQ(b.at(55), 't');
    EXPECT_EQ(b.at(91), 't');
    EXPECT_EQ(b.mid(92, 8), QByteArray("\x07teacher"));
    EXPECT_EQ(b.at(107), 't');
    EXPECT_EQ(b.at(108), 2);
    EXPECT_EQ(b.at(109), 4);
    EXPECT_EQ(b.at(110), 'w');
    EXPECT_EQ(b.at(111), 't');
    EXPECT_EQ(b.at(112), 'f');
    EXPECT_EQ(b.mid(113, 2), QByteArray(2, '\0'));
    // Daily item i starts at 115 + (i - 1) × 15. Item 10 is at 250, and item 20 at 400 runs to the
    // 415-byte end.
    EXPECT_EQ(b.mid(115, 9), QByteArray("\x08", 1) + sj("平常点１"));
    EXPECT_EQ(b.mid(115 + 15 * 9, 9), QByteArray("\x08", 1) + sj("平常点10"));
    EXPECT_EQ(b.mid(400, 7), QByteArray("\x06", 1) + sj("提出物"));

    const TSenseiRec fresh = TSenseiRec::newRecord(2, "Zud");
    EXPECT_EQ(fresh.dailyItemName(9), sj("平常点９"));
    EXPECT_EQ(fresh.dailyItemName(10), sj("平常点10"));
    EXPECT_EQ(fresh.role(), QByteArray("teacher"));
    EXPECT_EQ(fresh.genderScope(), 'b');
    EXPECT_EQ(fresh.homeroomGrade(), 0);

    TSenseiRec cut = fresh;
    // The name is 14 bytes and the field holds 12, so six double-byte characters remain. The
    // password field keeps 10 bytes.
    cut.setTeacherName(sj("長谷川左右衛門")); // 14 bytes into string[12]
    EXPECT_EQ(cut.teacherName(), sj("長谷川左右衛"));
    cut.setPassword("abcdefghijkl");
    EXPECT_EQ(cut.password(), QByteArray("abcdefghij"));
}

// createdAdministrator gives teacher 1 with every grade-admin flag set and no class flags.
// resetAdministrator additionally sets the career flag. bulkEntryProfile gives teacher 61 with
// every elective flag set and the name Noname.
TEST(TSenseiRec, AdministratorAndBulkEntryProfile)
{
    const TSenseiRec admin = TSenseiRec::createdAdministrator("Zud", "3859");
    EXPECT_EQ(admin.teacherNo(), 1);
    EXPECT_EQ(admin.teacherName(), sj("ｼｽﾃﾑ管理者"));
    EXPECT_EQ(admin.password(), QByteArray("3859"));
    EXPECT_TRUE(admin.isAdministrator());
    EXPECT_TRUE(admin.gradeAdminFlag(1) && admin.gradeAdminFlag(2) && admin.gradeAdminFlag(3));
    EXPECT_FALSE(admin.careerFlag());
    EXPECT_FALSE(admin.classFlag(1, 1));

    const TSenseiRec reset = TSenseiRec::resetAdministrator("Zud", "");
    EXPECT_EQ(reset.password(), QByteArray());
    EXPECT_TRUE(reset.careerFlag());

    // Behind the administrator's texts every byte is 0, whatever the new-record
    // values were: no new-record password stays behind an empty or shorter one.
    EXPECT_EQ(reset.raw().slice(14, 11), QByteArray(11, '\0'));
    // Bytes behind the short password and behind the administrator name must be zero, whatever the
    // template's new-record texts were.
    const TSenseiRec shortAdmin = TSenseiRec::createdAdministrator("Secret99", "12");
    EXPECT_EQ(shortAdmin.raw().slice(14, 11), QByteArray("\x02"
                                                         "12")
                                                  + QByteArray(8, '\0'));
    EXPECT_EQ(shortAdmin.raw().slice(1, 13), QByteArray("\x0a", 1) + sj("ｼｽﾃﾑ管理者") + QByteArray(2, '\0'));
    EXPECT_EQ(shortAdmin.raw().slice(92, 13), QByteArray("\x0cschoolmaster"));

    const TSenseiRec bulk = TSenseiRec::bulkEntryProfile("Zud");
    EXPECT_EQ(bulk.teacherNo(), 61);
    for (int g = 1; g <= 3; ++g)
        for (int k = 1; k <= 12; ++k)
            EXPECT_TRUE(bulk.electiveFlag(g, k));
    EXPECT_FALSE(bulk.classFlag(2, 1));
    EXPECT_EQ(bulk.teacherName(), QByteArray("Noname"));
}

// The offsets fit eight bytes per month, (2 - 1) × 8 + 0 = 8, with terms from 88 and the year from
// 112. In TSyussekiRec, (5 - 1) × 8 + 7 = 39.
TEST(AttendanceRecords, Offsets)
{
    TSyukketuRec sum;
    sum.setMonthTotal(2, 1, 3);
    sum.setTermTotal(3, 8, 4);
    sum.setYearTotal(8, 5);
    EXPECT_EQ(sum.raw().byte(8), 3);
    EXPECT_EQ(sum.raw().byte(88 + 16 + 7), 4);
    EXPECT_EQ(sum.raw().byte(119), 5);
    TSyussekiRec month;
    month.setCount(5, 8, 2);
    EXPECT_EQ(month.raw().byte(39), 2);
}

TEST(RecordFiles, AWholeGradeIsReadAndAFileOfTheWrongSizeRefused)
{
    test::TempFolder dir;
    // 500 slots of one grade, built from the creation template, make a whole roster file.
    QByteArray roster;
    for (int slot = 0; slot < 500; ++slot)
        roster += TMeiboRec::created(1, slot).raw().bytes();
    dir.write(QStringLiteral("tvr1.dat"), roster);
    const auto records = readRoster(dir.file(QStringLiteral("tvr1.dat")));
    ASSERT_EQ(records.size(), 500u);
    EXPECT_EQ(records[449].number(), 55);

    // Without a count a short file is refused. With a count of 287 it is read, since 287 records
    // of 348 bytes, 99876 bytes, fit in 100000.
    dir.write(QStringLiteral("short.dat"), roster.left(100000));
    EXPECT_THROW(readRoster(dir.file(QStringLiteral("short.dat"))), Error);
    EXPECT_EQ(readRoster(dir.file(QStringLiteral("short.dat")), 287).size(), 287u);
    EXPECT_THROW(readSubjectFile(dir.file(QStringLiteral("missing.dat"))), Error);
    // Sixty zeroed teacher records of 415 bytes are not a size readTeacherMaster accepts, so it
    // throws.
    dir.write(QStringLiteral("master.dat"), QByteArray(415 * 60, '\0'));
    EXPECT_THROW(readTeacherMaster(dir.file(QStringLiteral("master.dat"))), Error);
}

TEST(TSchoolRec, MissingFileGivesThePlaceholderName)
{
    test::TempFolder dir;
    // With no data/tvrreg.dat, read returns nullopt and the shown name is the placeholder.
    const auto none = TSchoolRec::read(dir.path());
    EXPECT_FALSE(none.has_value());
    EXPECT_EQ(TSchoolRec::shownSchoolName(none), QStringLiteral("○○市立△△中学校"));

    Record rec(TSchoolRec::Size);
    // The administrator name is at 23 and the school name at 64. The shown name appends 中学校 to the
    // stored text.
    rec.setString(23, 40, sj("山本一郎"));
    rec.setString(64, 40, sj("港区立青葉"));
    dir.write(QStringLiteral("data/tvrreg.dat"), rec.bytes());
    const auto school = TSchoolRec::read(dir.path());
    ASSERT_TRUE(school.has_value());
    EXPECT_EQ(school->adminName, sj("山本一郎"));
    EXPECT_EQ(TSchoolRec::shownSchoolName(school), QStringLiteral("港区立青葉中学校"));

    // A 100-byte file is not TSchoolRec::Size, so read throws instead of returning a partial
    // record.
    dir.write(QStringLiteral("data/tvrreg.dat"), QByteArray(100, '\0'));
    EXPECT_THROW(TSchoolRec::read(dir.path()), Error);
}
