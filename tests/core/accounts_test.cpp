/*
 * Tests the teacher account editor's round trip between a stored TSenseiRec and the TeacherEntry
 * the screen edits, and the saving of one record into the teacher master file. teacherEntry turns
 * a record into control values, applyTeacherEntry writes them back, and fieldBytes turns edited
 * text into stored bytes. readEditableTeacher, saveTeacherEntry and resetTeacherMaster work on
 * data/teacher/master.dat under a given folder. The checks require that anything the screen
 * neither shows nor changes comes back byte for byte, and that bad indexes or short files fail
 * with Error before the file changes.
 */
#include "core/lib/accounts.h"

#include "platform/codec.h"
#include "platform/error.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

namespace {

// Path of the master relative to a test folder; every master test writes and reads it through
// TempFolder.
const QString Master = QStringLiteral("data/teacher/master.dat");

// A record with values the editor cannot show and bytes it never touches.
TSenseiRec oddRecord()
{
    // Subject code "13", gender 'x', grade 7 and class 12 are values teacherEntry shows as empty,
    // 0, -1 and -1, so a save must keep them although the controls cannot show them.
    TSenseiRec r = TSenseiRec::newRecord(7, "Zud");
    r.setTeacherName(sj("山田"));
    r.setSubjectCode("13");
    r.setGenderScope('x');
    r.setHomeroomGrade(7);
    r.setHomeroomClass(12);
    // Bytes 28 and 113 are set only through raw(); the save test expects both unchanged after a
    // save.
    r.raw().setByte(28, 0x55);
    r.raw().setByte(113, 0x66);
    r.setDailyItemName(3, sj("小テスト"));
    // Record flags are 1-based: class flag (2, 4) appears in the entry as classes[1][3], and
    // elective (3, 12) as electives[2][11].
    r.setClassFlag(2, 4, true);
    r.setElectiveFlag(3, 12, true);
    return r;
}

// Concatenates each record's raw bytes in list order, so record i starts at i * TSenseiRec::Size
// in the file.
void writeMaster(const test::TempFolder &folder, const QList<TSenseiRec> &records)
{
    QByteArray bytes;
    for (const TSenseiRec &r : records)
        bytes += r.raw().bytes();
    folder.write(Master, bytes);
}

QList<TSenseiRec> newMaster()
{
    QList<TSenseiRec> records;
    // TSenseiRec::Count records numbered from 1 upward, the master length that the read and save
    // calls accept.
    for (int i = 0; i < TSenseiRec::Count; ++i)
        records.append(TSenseiRec::newRecord(i + 1, "Zud"));
    return records;
}

} // namespace

TEST(AccountsEntry, ShowingAndSavingUntouchedKeepsEveryByte)
{
    const TSenseiRec original = oddRecord();
    const TeacherEntry e = teacherEntry(original);
    EXPECT_TRUE(e.subjectCode.isEmpty());
    EXPECT_EQ(e.genderScope, 0);
    EXPECT_EQ(e.homeroomGrade, -1);
    EXPECT_EQ(e.homeroomClass, -1);
    EXPECT_TRUE(e.classes[1][3]);
    EXPECT_TRUE(e.electives[2][11]);

    TSenseiRec saved = original;
    // With no control changed, applyTeacherEntry must leave every byte as it was, including the
    // values the entry showed as empty or -1.
    applyTeacherEntry(saved, e);
    EXPECT_EQ(saved.raw().bytes(), original.raw().bytes());
}

TEST(AccountsEntry, SaveWritesTheControlsIntoTheEditableFieldsOnly)
{
    const TSenseiRec original = oddRecord();
    TeacherEntry e = teacherEntry(original);
    e.subjectCode = "82";
    e.genderScope = 'w';
    e.homeroomGrade = 0;
    e.homeroomClass = 9;
    e.classes[1][3] = false;
    e.classes[0][8] = true;
    // Index 2 of gradeAdmin is saved as grade admin flag 3, the same 0-based to 1-based shift that
    // the class and elective arrays use.
    e.gradeAdmin[2] = true;
    e.career = true;

    TSenseiRec saved = original;
    applyTeacherEntry(saved, e);
    EXPECT_EQ(saved.subjectCode(), QByteArray("82"));
    EXPECT_EQ(saved.genderScope(), 'w');
    EXPECT_EQ(saved.homeroomGrade(), 0);
    EXPECT_EQ(saved.homeroomClass(), 9);
    EXPECT_FALSE(saved.classFlag(2, 4));
    EXPECT_TRUE(saved.classFlag(1, 9));
    EXPECT_TRUE(saved.gradeAdminFlag(3));
    EXPECT_TRUE(saved.careerFlag());
    // Not on the screen: written back as read.
    EXPECT_EQ(saved.teacherNo(), 7);
    // role() comes from newRecord, since oddRecord never sets it.
    EXPECT_EQ(saved.role(), QByteArray("teacher"));
    EXPECT_EQ(saved.raw().byte(28), 0x55);
    EXPECT_EQ(saved.raw().byte(113), 0x66);
    // Bytes 115 to 414 are the rest of the record and must match the original.
    EXPECT_EQ(saved.raw().slice(115, 300), original.raw().slice(115, 300));
}

TEST(AccountsEntry, NameAndPasswordAreCutAtAWholeCharacter)
{
    struct Case
    {
        QByteArray name, savedName, password, savedPassword;
    };
    // Names are cut to 12 bytes and passwords to 10. In the second case a 12-byte cut would split
    // the last character, so 11 bytes are kept. Half-width text and an empty password are stored
    // as given.
    const Case cases[] = {
        {sj("山田太郎花子三"), sj("山田太郎花子"), "abcdefghijkl", "abcdefghij"}, // 14 bytes → 12
        {sj("a山田太郎花子"), sj("a山田太郎花"), "0123456789", "0123456789"},     // 13 bytes → 11
        {sj("ｼｽﾃﾑ管理者"), sj("ｼｽﾃﾑ管理者"), "", ""},
    };
    for (const Case &c : cases) {
        TSenseiRec r = TSenseiRec::newRecord(2, "Zud");
        TeacherEntry e = teacherEntry(r);
        e.name = c.name;
        e.password = c.password;
        applyTeacherEntry(r, e);
        EXPECT_EQ(r.teacherName(), c.savedName);
        EXPECT_EQ(r.password(), c.savedPassword);
    }
}

TEST(AccountsEntry, FieldBytesKeepWhatWasShownAndRefuseWhatCp932Lacks)
{
    const QByteArray nec = QByteArray::fromHex("ed40"); // an IBM extension in its NEC-selected code
    // When the text equals what decoding the shown bytes gives, fieldBytes returns those bytes
    // unchanged, so a code that would encode differently and a trailing lone lead byte both
    // survive.
    EXPECT_EQ(fieldBytes(sjis::decode(nec), nec, QStringLiteral("氏名")), nec);
    const QByteArray lone = QByteArray("ab") + char(0x82);
    EXPECT_EQ(fieldBytes(sjis::decode(lone), lone, QStringLiteral("氏名")), lone);
    // Changed text is encoded afresh.
    EXPECT_EQ(fieldBytes(QStringLiteral("田中"), sj("山田"), QStringLiteral("氏名")), sj("田中"));
    try {
        // Text with no code in the target set throws an Error whose message begins with the field
        // label passed as the third argument.
        fieldBytes(QStringLiteral("😀"), sj("山田"), QStringLiteral("氏名"));
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("氏名"))) << e.message().toStdString();
    }
}

TEST(AccountsMaster, SaveRewritesOneRecordAndStaysInTheEditorsRange)
{
    test::TempFolder folder;
    QList<TSenseiRec> records = newMaster();
    records[5] = oddRecord();
    writeMaster(folder, records);
    const QByteArray before = folder.read(Master);

    // A save with the controls left as read must leave the file byte-identical.
    TeacherEntry e = teacherEntry(readEditableTeacher(folder.path(), 5));
    saveTeacherEntry(folder.path(), 5, e);
    EXPECT_EQ(folder.read(Master), before);

    e.name = sj("佐藤");
    saveTeacherEntry(folder.path(), 5, e);
    const QByteArray after = folder.read(Master);
    // Only the sixth record, bytes 5 * Size up to 6 * Size, may change; the bytes on both sides of
    // it are compared.
    EXPECT_EQ(after.left(5 * TSenseiRec::Size), before.left(5 * TSenseiRec::Size));
    EXPECT_EQ(after.mid(6 * TSenseiRec::Size), before.mid(6 * TSenseiRec::Size));
    EXPECT_EQ(readEditableTeacher(folder.path(), 5).teacherName(), sj("佐藤"));

    // Index 59 is the last record the editor may open. Index -1 and indexes from 60 up throw for
    // both read and save, and the file stays equal to after.
    EXPECT_NO_THROW(readEditableTeacher(folder.path(), 59));
    for (int index : {-1, 60, 61}) {
        EXPECT_THROW(readEditableTeacher(folder.path(), index), Error);
        EXPECT_THROW(saveTeacherEntry(folder.path(), index, e), Error);
    }
    EXPECT_EQ(folder.read(Master), after);
}

TEST(AccountsMaster, AShortOrMissingMasterIsRefusedBeforeAnyWrite)
{
    test::TempFolder folder;
    // With no master at all, reading throws.
    EXPECT_THROW(readEditableTeacher(folder.path(), 0), Error);
    // One record short of TSenseiRec::Count; the save throws and the file keeps its bytes.
    const QByteArray shortFile(60 * TSenseiRec::Size, 'x');
    folder.write(Master, shortFile);
    EXPECT_THROW(saveTeacherEntry(folder.path(), 0, TeacherEntry{}), Error);
    EXPECT_EQ(folder.read(Master), shortFile);
}

TEST(AccountsMaster, ResetMakesTheInitialMasterWithPasswordsFromTheSettings)
{
    test::TempFolder folder;
    writeMaster(folder, newMaster());
    Security security;
    security.newPassword = "New1";
    security.adminPassword = "3859";
    resetTeacherMaster(folder.path(), security);
    const QByteArray bytes = folder.read(Master);
    ASSERT_EQ(bytes.size(), TSenseiRec::Count * TSenseiRec::Size);

    // Cuts record i out of the file bytes to read it back through TSenseiRec.
    auto record = [&](int i) { return TSenseiRec(Record(bytes.mid(i * TSenseiRec::Size, TSenseiRec::Size))); };
    const TSenseiRec admin = record(0);
    // The expected administrator record is resetAdministrator built with newPassword and an empty
    // second argument, so its password reads back empty.
    EXPECT_EQ(admin.raw().bytes(), TSenseiRec::resetAdministrator("New1", "").raw().bytes());
    EXPECT_EQ(admin.teacherName(), sj("ｼｽﾃﾑ管理者"));
    EXPECT_EQ(admin.password(), QByteArray());
    EXPECT_TRUE(admin.careerFlag());
    for (int i = 1; i < TSenseiRec::Count; ++i) {
        const TSenseiRec r = record(i);
        EXPECT_EQ(r.teacherNo(), i + 1);
        EXPECT_EQ(r.teacherName(), QByteArray("Noname"));
        EXPECT_EQ(r.password(), QByteArray("New1"));
        // Elective flags for every grade and slot are expected set only on record 60, the last
        // one, and clear on records 1 to 59.
        for (int g = 1; g <= 3; ++g)
            for (int k = 1; k <= 12; ++k)
                EXPECT_EQ(r.electiveFlag(g, k), i == 60) << i;
    }
}
