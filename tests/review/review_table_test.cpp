/*
 * Tests the review table on its own, without any screen. test::ReviewGrade builds records in
 * memory and turns them into a table, so column numbers, names and period scope can be checked
 * cell by cell. GradeFolder instead writes a whole grade to a temporary folder, reads its setup,
 * and loads or saves the table against the real subject file. The save tests compare files byte by
 * byte, proving that only changed code words are written and that an incomplete table or a short
 * file is refused.
 */
#include "review/lib/reviewgrid.h"
#include "review/lib/reviewtable.h"

#include "core/lib/session.h"
#include "platform/error.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"
#include "tests/review/review_fixture.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using test::sj;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

TEST(ReviewTable, HoldsTheSlotsOfTheSubjectRecordInFileOrder)
{
    test::ReviewGrade g;
    g.enrol(7, "山田", "花子");
    // Changed in place through the reference before table() reads the records.
    TKyoukaRec &k = g.subjects[7];
    k.setTotalMarkA(3, 57);
    k.setTestPart(3, 0, 40);
    k.setMarkA(1, 11);
    k.setMarkB(1, 22);
    k.setViewpoint(5, 1, 4);
    k.setMarkB(16, 33);
    k.setRank(2, 1, 12);
    const ReviewTable t = g.table();
    // Pairs of column and expected text. The 17 at column 311 is the period 3 mark A total 57
    // minus its test part 40.
    const std::pair<int, const char *> cells[]
        = {{150, "57"}, {279, "40"}, {311, "17"}, {24, "11"}, {25, "22"}, {47, "4"}, {130, "33"}, {246, "12"}};
    for (const auto &[col, text] : cells)
        EXPECT_EQ(t.cell(7, col), QByteArray(text)) << col;
    EXPECT_EQ(ReviewCol::total(3, ReviewCol::MarkA), 150);
    EXPECT_EQ(t.cell(7, ReviewCol::SlotIndex), "7");
    // Slot numbers run to 449, the last of the table's 450 slots.
    EXPECT_EQ(t.cell(449, ReviewCol::SlotIndex), "449");
    // Other parts are a plain difference, -200 included.
    EXPECT_EQ(t.cell(7, ReviewCol::otherPart(1, 1)), "0");
}

TEST(ReviewTable, NamesNumbersAndReadings)
{
    test::ReviewGrade g;
    g.setup.woman = 26;
    g.enrol(0, "山田", "花子");
    g.enrol(1, "林", "一");
    g.enrol(24, "長谷川", "");
    g.enrol(25, "高橋", "さくら").setFamilyKana(sj("たかはし"));
    const ReviewTable t = g.table();
    EXPECT_EQ(t.text(0, ReviewCol::FullName), u("山田花子"));
    EXPECT_EQ(t.text(1, ReviewCol::FullName), u("林　一"));
    EXPECT_EQ(t.text(24, ReviewCol::FullName), u("長谷川　")) << "6 bytes: the space stays";
    // Slot 2 was never enrolled, so its name is empty.
    EXPECT_EQ(t.text(2, ReviewCol::FullName), QString());
    EXPECT_EQ(t.cell(24, ReviewCol::ShownNo), "25");
    EXPECT_EQ(t.cell(25, ReviewCol::ShownNo), "26"); // stored 31, Woman 26
    EXPECT_EQ(t.text(25, ReviewCol::FamilyReading), u("たかはし"));
    EXPECT_EQ(t.text(25, ReviewCol::Sex), u("女"));
}

TEST(ReviewTable, PeriodScopeByEnrolmentColumnClassAndGender)
{
    struct Case
    {
        const char *what;
        char gender;
        int column;
        std::function<void(test::ReviewGrade &)> change;
        std::array<bool, 4> scoped; // slots 0 (boy), 25 (girl), 50 (class 2), 51 (not enrolled)
    };
    const Case cases[] = {
        {"both", 'b', 1, {}, {true, true, true, false}},
        {"boys", 'm', 1, {}, {true, false, true, false}},
        {"girls", 'w', 1, {}, {false, true, false, false}},
        {"class 2 not in charge",
         'b',
         1,
         [](test::ReviewGrade &g) { g.setup.classFlags[1] = false; },
         {true, true, false, false}},
        {"column 2 of the subject",
         'b',
         2,
         [](test::ReviewGrade &g) { g.roster[0].setEvalCol(8, 2, false); },
         {false, true, true, false}},
        {"a record of another class",
         'b',
         1,
         [](test::ReviewGrade &g) { g.roster[50].raw().setByte(1, 3); },
         {true, true, false, false}},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh grade, so one case's change cannot leak into the next.
        test::ReviewGrade g(1, 8, c.column);
        g.setup.genderScope = c.gender;
        for (int slot : {0, 25, 50})
            g.enrol(slot, "生徒", "名");
        // Slot 51 only joins elective 3, and that must not bring it into period scope.
        g.roster[51].setElective(8, 3, true);
        // Applied after enrolment so it overrides what enrol set.
        if (c.change)
            c.change(g);
        const ReviewTable t = g.table();
        const int probes[] = {0, 25, 50, 51};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(t.flag(probes[i], ReviewCol::PeriodScope), c.scoped[size_t(i)])
                << c.what << " slot " << probes[i];
        EXPECT_TRUE(t.flag(51, ReviewCol::electiveMember(3))) << c.what << ": membership asks nothing else";
        EXPECT_EQ(t.scopeCount(7), 1);
    }
}

// A program folder with the grade's files and a session of teacher 2.
struct GradeFolder
{
    test::TempFolder p;
    test::EntryFixture files{p.path(), 2, 3, 1};

    GradeFolder()
    {
        files.enrollAll();
        files.write();
    }
    // Replaces one session line in place to spoil the setup.
    void sessionLine(int n, const QByteArray &text)
    {
        QList<QByteArray> lines = linefile::load(session::path(p.path()));
        lines[n] = text;
        linefile::save(session::path(p.path()), lines);
    }
    // The program folder and the data folder are the same here.
    ReviewSetup setup() const { return readReviewSetup(p.path(), p.path()); }
};

struct ReviewFiles : ::testing::Test, GradeFolder
{
};

TEST_F(ReviewFiles, TheSetupComesFromTheSessionSettingsAndTeacher)
{
    files.setting(QStringLiteral("Hyoutei"), QStringLiteral("Hyo2name"), u("二学期"));
    files.setting(QStringLiteral("Kyoukaname"), QStringLiteral("S2302"), u("発展"));
    files.setting(QStringLiteral("Basic"), QStringLiteral("Woman"), QStringLiteral("80"));
    const ReviewSetup s = setup();
    EXPECT_EQ(s.grade, 2);
    EXPECT_EQ(s.subject, 3);
    EXPECT_EQ(s.woman, 31) << "Woman outside 26..74 reads 31";
    EXPECT_EQ(s.periodNames[1], u("二学期"));
    EXPECT_EQ(s.periodNames[0], u("評価１"));
    EXPECT_EQ(s.electiveNames[1], u("発展"));
    EXPECT_EQ(s.electiveNames[2], u("選択3"));
    EXPECT_EQ(s.gradeLabel(), u("2年"));
    EXPECT_EQ(s.subjectLabel(), u("数学科"));
    EXPECT_EQ(s.teacherLabel(), u("佐藤 先生"));
    EXPECT_EQ(s.subjectFilePath(), p.path() + QStringLiteral("data/second/tvr23.dat"));
}

TEST_F(ReviewFiles, ABadSessionOrFileStopsTheLoad)
{
    struct Case
    {
        const char *what;
        std::function<void(GradeFolder &)> spoil;
    };
    // Each case spoils a fresh folder; the load must throw Error and leave the table incomplete.
    const Case cases[] = {
        {"gender x", [](GradeFolder &f) { f.sessionLine(37, "x"); }},
        {"grade tvr4", [](GradeFolder &f) { f.sessionLine(0, "tvr4"); }},
        {"teacher not a number", [](GradeFolder &f) { f.sessionLine(38, "abc"); }},
        {"449 subject records",
         [](GradeFolder &f) {
             f.p.write(QStringLiteral("data/second/tvr23.dat"), f.files.subjectBytes().left(449 * TKyoukaRec::Size));
         }},
        {"a roster with a partial record",
         [](GradeFolder &f) {
             f.p.write(QStringLiteral("data/second/tvr2.dat"), QByteArray(500 * TMeiboRec::Size - 5, '\0'));
         }},
        {"no roster", [](GradeFolder &f) { deleteFile(f.files.rosterPath()); }},
    };
    for (const Case &c : cases) {
        GradeFolder f;
        c.spoil(f);
        // The inner catch checks the table before rethrowing, so EXPECT_THROW still sees the
        // Error.
        EXPECT_THROW(
            {
                ReviewTable t;
                try {
                    t.load(f.setup());
                } catch (const Error &) {
                    EXPECT_FALSE(t.complete()) << c.what;
                    throw;
                }
            },
            Error)
            << c.what;
    }
}

TEST_F(ReviewFiles, TheSaveWritesOnlyChangedCodeWords)
{
    ReviewTable t;
    t.load(setup());
    const QByteArray before = readWholeFile(files.subjectPath());

    // A save with no edits must leave the file byte-identical.
    t.save(files.subjectPath());
    EXPECT_EQ(readWholeFile(files.subjectPath()), before) << "nothing changed: byte-identical";

    const int slot = 57;
    t.setCell(slot, ReviewCol::code(2, ReviewCol::MarkA), "7");
    t.setCell(slot, ReviewCol::code(1, 0), "x"); // no number: stored as 0, as loaded
    // Another PC changed a word this table left alone meanwhile.
    {
        RecordFile f(files.subjectPath(), TKyoukaRec::Size, RecordFile::ReadWrite);
        // A word in record 3 written behind the table's back must survive the save.
        f.update(3, [](Record &r) { r.setInt16(TKyoukaRec::markSetOffset(4) + 12, 22); });
    }
    const QByteArray merged = readWholeFile(files.subjectPath());
    t.save(files.subjectPath());
    const QByteArray after = readWholeFile(files.subjectPath());
    ASSERT_EQ(after.size(), before.size());
    std::vector<qint64> changed;
    // Every differing byte is collected. Only one byte, at offset 1512 of slot 57's record, may
    // change, for the 0 that became 7.
    for (qint64 i = 0; i < after.size(); ++i)
        if (after[i] != merged[i])
            changed.push_back(i);
    const qint64 at = qint64(slot) * TKyoukaRec::Size;
    EXPECT_EQ(changed, (std::vector<qint64>{at + 1512}));
    EXPECT_EQ(TKyoukaRec(Record(after.mid(at, TKyoukaRec::Size))).markA(2), 7);
    // Records past the table's 450 slots are left as they were.
    EXPECT_EQ(after.mid(450 * TKyoukaRec::Size), before.mid(450 * TKyoukaRec::Size));
}

TEST_F(ReviewFiles, AnIncompleteTableOrAShortFileIsNeverSaved)
{
    ReviewTable never;
    // A table that was never loaded throws on save.
    EXPECT_THROW(never.save(files.subjectPath()), Error);
    ReviewTable t;
    t.load(setup());
    const QByteArray shortFile = files.subjectBytes().left(450 * TKyoukaRec::Size);
    // A file cut to 450 records is refused and left exactly as it was.
    p.write(QStringLiteral("data/second/tvr23.dat"), shortFile);
    EXPECT_THROW(t.save(files.subjectPath()), Error);
    EXPECT_EQ(readWholeFile(files.subjectPath()), shortFile);
}

} // namespace
