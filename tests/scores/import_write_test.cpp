/*
 * Tests how checkLine and applyLine turn one CSV line into values in a subject record, and how
 * loadImportTable, checkLines and writeImport carry accepted lines into the subject file. The
 * record tests trace totals, combined values, daily scores and evaluation codes, and show that
 * only the byte range of the chosen target changes. The ImportWrite fixture builds a grade-1
 * roster of four students and a fresh subject 1 file, then checks which slots are written, locks,
 * short or missing files, and girls' slots. Empty score fields are expected as -200 in test items
 * and as 0 in daily scores.
 */
#include "scores/lib/importwrite.h"

#include "core/lib/settings.h"
#include "platform/error.h"
#include "tests/scores/import_fixture.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tvr;
using namespace tvr::scoreimport;
using tvr::test::sj;

namespace {

const Target test1 = Target::testRadio(1);
const Target test3 = Target::testRadio(3);
// Test radio 17 targets item 17, the item the daily-score test reads.
const Target daily2 = Target::testRadio(17);
const Target period2 = Target::evaluationRadio(2);
const Target elective3 = Target::evaluationRadio(7);

TKyoukaRec freshRecord() { return TKyoukaRec::created(1, 1, 5); }

// Runs one line through the same check-then-apply steps the import uses, at the given column.
void apply(TKyoukaRec &rec, const Target &target, int column, const char *line)
{
    applyLine(rec, target, column, checkLine(sj(line), target));
}

// The six scores of an item in one part: Column1, Column2 or Combined.
std::vector<qint16> part(const TKyoukaRec &rec, int item, int p)
{
    std::vector<qint16> v;
    for (int j = 1; j <= 6; ++j)
        v.push_back(rec.score(item, p, j));
    return v;
}

// The five viewpoint codes followed by marks A and B of one evaluation slot: seven values,
// matching the 14-byte evaluation range.
std::vector<qint16> slotCodes(const TKyoukaRec &rec, int slot)
{
    std::vector<qint16> v;
    for (int j = 1; j <= 5; ++j)
        v.push_back(rec.viewpoint(slot, j));
    v.push_back(rec.markA(slot));
    v.push_back(rec.markB(slot));
    return v;
}

} // namespace

TEST(ImportApply, ATestGetsItsTotalsAndCombinedValues)
{
    TKyoukaRec rec = freshRecord();
    apply(rec, test1, 1, "1,5,12,山田,太郎,10,20,,-5,0,");
    // Empty fields, including the trailing one that makes the sixth, become -200. The total sums
    // only the set scores: 10 + 20 - 5 + 0 = 25.
    EXPECT_EQ(part(rec, 1, TKyoukaRec::Column1), (std::vector<qint16>{10, 20, -200, -5, 0, -200}));
    EXPECT_EQ(rec.total(1, TKyoukaRec::Column1), 25);
    EXPECT_EQ(rec.total(1, TKyoukaRec::Column2), -200);
    // Column 2 stays at -200, so combined equals column 1.
    EXPECT_EQ(part(rec, 1, TKyoukaRec::Combined), (std::vector<qint16>{10, 20, -200, -5, 0, -200}));
    EXPECT_EQ(rec.total(1, TKyoukaRec::Combined), 25);

    // Column 2 all empty over a column 1 with A = 30.
    TKyoukaRec other = freshRecord();
    other.setScore(1, TKyoukaRec::Column1, 1, 30);
    apply(other, test1, 2, "1,5,12,山田,太郎");
    EXPECT_EQ(part(other, 1, TKyoukaRec::Column2), std::vector<qint16>(6, -200));
    EXPECT_EQ(other.total(1, TKyoukaRec::Column2), -200);
    // An all-empty column 2 leaves column 1's A of 30 as the combined value.
    EXPECT_EQ(part(other, 1, TKyoukaRec::Combined), (std::vector<qint16>{30, -200, -200, -200, -200, -200}));
    EXPECT_EQ(other.total(1, TKyoukaRec::Column1), 30);
    EXPECT_EQ(other.total(1, TKyoukaRec::Combined), 30);

    // Estimates lower the totals with their sign.
    TKyoukaRec est = freshRecord();
    est.setScore(1, TKyoukaRec::Column1, 1, 40);
    // Combined A is 40 - 30 = 10 and B is 10 from column 2 alone, so the combined total is 20,
    // while column 2's total is -30 + 10 = -20.
    apply(est, test1, 2, "1,5,12,山田,太郎,-30,10");
    EXPECT_EQ(est.total(1, TKyoukaRec::Column2), -20);
    EXPECT_EQ(part(est, 1, TKyoukaRec::Combined), (std::vector<qint16>{10, 10, -200, -200, -200, -200}));
    EXPECT_EQ(est.total(1, TKyoukaRec::Combined), 20);
}

TEST(ImportApply, ADailyScoreKeepsItsTotals)
{
    TKyoukaRec rec = freshRecord();
    rec.setTotal(17, TKyoukaRec::Column1, 7);
    rec.setTotal(17, TKyoukaRec::Combined, 9);
    rec.setScore(17, TKyoukaRec::Column2, 3, 4);
    // Empty daily fields become 0, not -200. Combined adds column 2's stored 4 to the new 3,
    // giving 7, and all three totals keep their stored 7, 0 and 9.
    apply(rec, daily2, 1, "1,5,12,山田,太郎,5,,3");
    EXPECT_EQ(part(rec, 17, TKyoukaRec::Column1), (std::vector<qint16>{5, 0, 3, 0, 0, 0}));
    EXPECT_EQ(part(rec, 17, TKyoukaRec::Combined), (std::vector<qint16>{5, 0, 7, 0, 0, 0}));
    EXPECT_EQ(rec.total(17, TKyoukaRec::Column1), 7);
    EXPECT_EQ(rec.total(17, TKyoukaRec::Column2), 0);
    EXPECT_EQ(rec.total(17, TKyoukaRec::Combined), 9);
}

TEST(ImportApply, EvaluationTextsBecomeCodes)
{
    TKyoukaRec rec = freshRecord();
    apply(rec, period2, 1, "1,5,12,山田,太郎,A,B,C,10,1,,B");
    // A, B and C become 11, 22 and 33, numbers pass through as they are, and the empty mark A
    // becomes 0.
    EXPECT_EQ(slotCodes(rec, 2), (std::vector<qint16>{11, 22, 33, 10, 1, 0, 22}));

    // Texts that name no code keep the stored one.
    TKyoukaRec old = freshRecord();
    for (int v = 1; v <= 5; ++v)
        old.setViewpoint(2, v, qint16(v + 20));
    apply(old, period2, 2, "1,5,12,山田,太郎,4,D,0,,C,5,3");
    // From the stored 21–25: 4 replaces 21, D and 0 keep 22 and 23, the empty field clears 24 to
    // 0, and C gives 33; the marks take 5 and 3.
    EXPECT_EQ(slotCodes(old, 2), (std::vector<qint16>{4, 22, 23, 0, 33, 5, 3}));
}

TEST(ImportApply, OnlyTheChosenItemOrSlotChanges)
{
    for (const Target &t : {test3, daily2, period2, elective3}) {
        TKyoukaRec rec = freshRecord();
        // Fills every int16 from byte 4 on with i % 97, so that a changed byte can be seen against
        // a known value.
        for (int i = 4; i < TKyoukaRec::Size; i += 2)
            rec.raw().setInt16(i, qint16(i % 97));
        const Record before = rec.raw();
        apply(rec, t, 2, "1,5,12,山田,太郎,1,2,3,4,5,6,7");
        int first = -1, last = -1;
        for (int i = 0; i < TKyoukaRec::Size; ++i) {
            if (rec.raw().bytes().at(i) != before.bytes().at(i)) {
                first = first < 0 ? i : first;
                last = i;
            }
        }
        ASSERT_GE(first, 0);
        // Every changed byte must lie inside the target's range: 14 bytes for an evaluation slot,
        // 42 for a test item.
        EXPECT_GE(first, t.byteOffset());
        EXPECT_LT(last, t.byteOffset() + t.byteCount());
        EXPECT_EQ(t.byteCount(), t.isEvaluation() ? 14 : 42);
    }
}

namespace {

struct ImportWrite : ::testing::Test
{
    test::ImportGrade grade;

    ImportWrite()
    {
        // Slots 4 and 5 are class-1 students, slot 75 is a class-2 girl taking elective 3 of
        // subject 1, and slot 7 is a student who is not enrolled.
        grade.enrol(4, 12, "山田", "太郎");
        grade.enrol(5, 13, "森", "大輔");
        grade.enrol(75, 26, "佐藤", "花子").setElective(1, 3, true);
        grade.enrol(7, 8, "伊藤", "誠").setEnrolled(false);
        grade.writeRoster();
        grade.writeSubject(1);
    }

    Choice choice(Target target, int column = 1) const
    {
        Choice c;
        c.grade = 1;
        c.subject = 1;
        c.column = column;
        c.target = target;
        return c;
    }

    // Reads, checks and matches as the import screen does.
    std::pair<Preview, ImportTable> prepare(const Choice &c, const QList<QByteArray> &lines) const
    {
        // The table is returned as well, because writeImport needs the same table the preview was
        // checked against.
        ImportTable table = loadImportTable(grade.folder.path(), c);
        Preview preview = checkLines(lines, table, c);
        return {preview, table};
    }

    QByteArray file() const { return grade.folder.read(grade.subjectFile(1)); }
};

} // namespace

TEST_F(ImportWrite, OnlyTheSlotsOfAcceptedLinesChangeAndOnlyInTheChosenItem)
{
    const Choice c = choice(test3);
    // The expectations show 山田 (slot 4) and 佐藤 (slot 75) accepted, and the 森 line and the
    // non-enrolled 伊藤 refused.
    auto [preview, table] = prepare(c, {sj("1,5,12,山田,太郎,30,20"), sj("1,6,13,森,大輔,300"),
                                        sj("2,31,26,佐藤,花子,50"), sj("1,8,8,伊藤,誠,50")});
    ASSERT_EQ(preview.acceptedCount, 2);

    // After "次へ" another PC changes slot 5 (no accepted line) and another
    // item of slot 4: both changes survive.
    std::vector<TKyoukaRec> records = grade.subject(1);
    records[5].setScore(3, TKyoukaRec::Column1, 1, 77);
    records[4].setScore(1, TKyoukaRec::Column1, 1, 66);
    // Written back after the preview, as another PC would do.
    grade.writeSubject(1, records);
    const QByteArray before = file();

    // writeImport reads the file again, so the edits made after the preview survive.
    EXPECT_EQ(writeImport(grade.folder.path(), c, preview, table), WriteResult::Written);
    const QByteArray after = file();
    ASSERT_EQ(after.size(), 1032000);
    for (int r = 0; r < SlotsPerGrade; ++r) {
        // Each slot is 2064 bytes. Outside slots 4 and 75 nothing may change; inside them only the
        // 42 bytes of item 3 may.
        const QByteArray a = before.mid(r * 2064, 2064), b = after.mid(r * 2064, 2064);
        if (r != 4 && r != 75) {
            EXPECT_EQ(a, b) << "slot " << r;
            continue;
        }
        EXPECT_EQ(a.left(test3.byteOffset()), b.left(test3.byteOffset()));
        EXPECT_EQ(a.mid(test3.byteOffset() + 42), b.mid(test3.byteOffset() + 42));
    }
    const std::vector<TKyoukaRec> written = grade.subject(1);
    // 30 + 20 = 50 gives slot 4's combined total.
    EXPECT_EQ(written[4].total(3, TKyoukaRec::Combined), 50);
    EXPECT_EQ(written[4].score(1, TKyoukaRec::Column1, 1), 66);
    EXPECT_EQ(written[75].score(3, TKyoukaRec::Column1, 1), 50);
    EXPECT_EQ(written[5].score(3, TKyoukaRec::Column1, 1), 77);

    // Pressing "書き込み" again writes the same values.
    EXPECT_EQ(writeImport(grade.folder.path(), c, preview, table), WriteResult::Written);
    EXPECT_EQ(file(), after);
}

TEST_F(ImportWrite, ALaterLineForTheSameStudentWins)
{
    const Choice c = choice(test1, 2);
    // Both lines match slot 4 in column 2. The second, with only A = 5, replaces the first, so the
    // combined total is 5.
    auto [preview, table] = prepare(c, {sj("1,5,12,山田,太郎,30,20"), sj("1,5,12,山田,太郎,5")});
    writeImport(grade.folder.path(), c, preview, table);
    const TKyoukaRec rec = grade.subject(1)[4];
    EXPECT_EQ(part(rec, 1, TKyoukaRec::Column2), (std::vector<qint16>{5, -200, -200, -200, -200, -200}));
    EXPECT_EQ(rec.total(1, TKyoukaRec::Combined), 5);
}

TEST_F(ImportWrite, ASlotThatIsNotEnrolledIsNeverWritten)
{
    const Choice c = choice(test1);
    auto [preview, table] = prepare(c, {sj("1,5,12,山田,太郎,30")});
    // Even a line that claims a slot without a student is skipped.
    Line forged = preview.lines[0];
    // Slot 7 holds the non-enrolled student, so the writer skips this line while still writing
    // slot 4.
    forged.slot = 7;
    preview.lines.push_back(forged);
    const QByteArray before = file();
    writeImport(grade.folder.path(), c, preview, table);
    EXPECT_EQ(file().mid(7 * 2064, 2064), before.mid(7 * 2064, 2064));
    EXPECT_NE(file().mid(4 * 2064, 2064), before.mid(4 * 2064, 2064));
}

TEST_F(ImportWrite, ALockedEvaluationIsRefusedBeforeAnyWrite)
{
    EXPECT_EQ(evaluationLockKey(1, 2), QStringLiteral("1-2-ALock"));
    // Evaluation radio 16 of grade 3 maps to the key 3-S12-BLock, in the same form the ini entries
    // below use.
    EXPECT_EQ(evaluationLockKey(3, 16), QStringLiteral("3-S12-BLock"));
    IniFile ini = Settings::in(grade.folder.path()).ini();
    ini.writeBool(QStringLiteral("Hyoutei"), QStringLiteral("1-2-ALock"), true);
    ini.writeBool(QStringLiteral("Hyoutei"), QStringLiteral("1-S3-BLock"), true);
    // Grade 2's period lock must not affect grade 1.
    ini.writeBool(QStringLiteral("Hyoutei"), QStringLiteral("2-1-ALock"), true);
    const QByteArray before = file();

    for (const Target &t : {period2, elective3}) {
        const Choice c = choice(t);
        auto [preview, table] = prepare(c, {sj("1,5,12,山田,太郎,A"), sj("2,31,26,佐藤,花子,B")});
        ASSERT_GE(preview.acceptedCount, 1);
        // Both targets are locked for grade 1, so Locked is returned and the file keeps every
        // byte.
        EXPECT_EQ(writeImport(grade.folder.path(), c, preview, table), WriteResult::Locked);
        EXPECT_EQ(file(), before);
    }
    EXPECT_TRUE(lockedMessage().startsWith(QStringLiteral("この評定は管理者によりロックされています\r")));

    // Period 1 of grade 1 is not locked (only grade 2's is); items never are.
    for (const Target &t : {Target::evaluationRadio(1), test1}) {
        const Choice c = choice(t);
        auto [preview, table] = prepare(c, {sj("1,5,12,山田,太郎,A")});
        EXPECT_EQ(writeImport(grade.folder.path(), c, preview, table), WriteResult::Written);
    }
    // The unlocked period-1 write stores A as 11 for slot 4.
    EXPECT_EQ(grade.subject(1)[4].viewpoint(1, 1), 11);
}

TEST_F(ImportWrite, AShortOrMissingFileIsRefusedAndLeftAsItWas)
{
    const Choice c = choice(test1);
    auto [preview, table] = prepare(c, {sj("1,5,12,山田,太郎,30")});
    // 499 slots instead of 500: the write throws and leaves the short file unchanged.
    const QByteArray shortFile = file().left(2064 * 499);
    grade.folder.write(grade.subjectFile(1), shortFile);
    EXPECT_THROW(writeImport(grade.folder.path(), c, preview, table), Error);
    EXPECT_EQ(file(), shortFile);

    QFile::remove(grade.folder.file(grade.subjectFile(1)));
    // A missing file also throws, and the write does not create it.
    EXPECT_THROW(writeImport(grade.folder.path(), c, preview, table), Error);
    EXPECT_FALSE(grade.folder.exists(grade.subjectFile(1)));
}

TEST_F(ImportWrite, GirlsAreWrittenAtTheirSlot)
{
    // With a Woman base of 31 or 36, a class-2 number equal to the base reaches slot 75 both
    // times. The subject file is rewritten fresh in each round.
    for (int woman : {31, 36}) {
        Choice c = choice(test1);
        c.woman = woman;
        grade.writeSubject(1);
        auto [preview, table] = prepare(c, {sj(woman == 31 ? "2,31,26,佐藤,花子,50" : "2,36,26,佐藤,花子,50")});
        writeImport(grade.folder.path(), c, preview, table);
        EXPECT_EQ(grade.subject(1)[75].total(1, TKyoukaRec::Column1), 50) << woman;
    }
    // writtenMessage fills in the grade number.
    EXPECT_EQ(writtenMessage(3), QStringLiteral("3年生の名簿へ書き込みました"));
}
