/*
 * Checks how a grading setup and a calculation table are read from a fixture folder. Each test
 * builds an EntryFixture in a temporary folder, writes it, reads a WizardSetup from it, and passes
 * that setup to loadCalcTable with a table slot and a whole-class flag. The resulting rows are
 * compared by slot or by cell text. Copies of a setup with a changed gender scope or subject show
 * that the rows and labels follow the setup's fields. Files of a wrong size or content must make
 * the readers throw Error.
 */
#include "core/lib/records.h"
#include "grading/lib/calcload.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "tests/scores/entry_fixture.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::EntryFixture;

namespace {

// Slots of the rows of a slot's table.
std::vector<int> slotsOf(const CalcTable &table)
{
    std::vector<int> found;
    for (const CalcRow &row : table)
        found.push_back(row.slot);
    return found;
}

// Pairs a temporary folder with a grade 1 fixture. The folder is declared first, so it already
// exists when the fixture's initializer takes its path.
struct Grade
{
    test::TempFolder folder;
    EntryFixture f{folder.path(), 1, 1, 2}; // subject code "12"

    // Writes the fixture first, so every change made to f before the call is on disk when
    // readWizardSetup reads the folder. A false classno makes the class cell show a letter, as the
    // row test shows.
    WizardSetup setup(bool classno = true)
    {
        f.write();
        return readWizardSetup(f.folder(), f.folder(), classno);
    }
};

} // namespace

TEST(CalcScope, APeriodTakesTheTeachersColumnOrWithWholeClassEither)
{
    Grade g;
    g.f.setClassesInCharge({1, 2});
    g.f.enroll(0, "青木", "一郎");
    g.f.enroll(1, "井上", "二郎");
    TMeiboRec onlyColumn1 = g.f.student(1);
    onlyColumn1.setEvalCol(1, 2, false);
    g.f.setStudent(1, onlyColumn1);
    g.f.enroll(26, "上田", "花子");
    g.f.enroll(100, "江藤", "三郎"); // class 3: not in charge
    TMeiboRec left = g.f.student(2);
    left.setEvalCol(1, 2, true); // not enrolled
    g.f.setStudent(2, left);
    const WizardSetup s = g.setup();
    // Slot 1 appears only with the whole-class flag, because its column for this table is switched
    // off.
    EXPECT_EQ(slotsOf(loadCalcTable(s, 1, false)), (std::vector<int>{0, 26}));
    EXPECT_EQ(slotsOf(loadCalcTable(s, 1, true)), (std::vector<int>{0, 1, 26}));

    // Gender scope 'm' keeps only slots 0 and 1 for table 2, and 'w' keeps only slot 26 for table
    // 3.
    WizardSetup boys = s;
    boys.genderScope = 'm';
    EXPECT_EQ(slotsOf(loadCalcTable(boys, 2, true)), (std::vector<int>{0, 1}));
    WizardSetup girls = s;
    girls.genderScope = 'w';
    EXPECT_EQ(slotsOf(loadCalcTable(girls, 3, true)), (std::vector<int>{26}));
}

TEST(CalcScope, AnElectiveGroupTakesItsMembersEnrolledOrNot)
{
    Grade g;
    // No classes are in charge, so any rows below can come only from the elective membership set
    // on slots 3, 120 and 449, which lie in different classes.
    g.f.setClassesInCharge({});
    for (int slot : {3, 120, 449}) {
        TMeiboRec m = g.f.student(slot);
        m.setElective(1, 7, true);
        g.f.setStudent(slot, m);
    }
    const WizardSetup s = g.setup();
    // Table 4 + 7 selects elective 7. Its members are listed with or without the whole-class flag.
    // Elective 8 has no members and gives an empty table.
    EXPECT_EQ(slotsOf(loadCalcTable(s, 4 + 7, false)), (std::vector<int>{3, 120, 449}));
    EXPECT_EQ(slotsOf(loadCalcTable(s, 4 + 7, true)), (std::vector<int>{3, 120, 449}));
    EXPECT_TRUE(loadCalcTable(s, 4 + 8, true).empty());
}

TEST(CalcScope, RowsShowNumbersKeysNamesAndScoresAsLoaded)
{
    Grade g;
    g.f.setClassesInCharge({1, 3});
    // With Basic/Woman set to 26, the girl in slot 25 shows number 26 rather than her stored
    // number.
    g.f.setting(QStringLiteral("Basic"), QStringLiteral("Woman"), QStringLiteral("26"));
    g.f.enroll(25, "上田", "花子", "", 0);  // class 1, stored number 31
    g.f.enroll(104, "江藤", "三郎", "", 7); // class 3, number 5
    TKyoukaRec k = g.f.subjectRecord(104);
    k.setScore(2, TKyoukaRec::Combined, 3, 45);
    k.setTotal(2, TKyoukaRec::Combined, 88);
    k.setScore(TestCount + 20, TKyoukaRec::Combined, 6, -3);
    g.f.setSubjectRecord(104, k);
    // classno is false here, so the boy's class cell reads C instead of a digit.
    const CalcTable table = loadCalcTable(g.setup(false), 1, false);
    ASSERT_EQ(table.size(), 2u);
    const CalcRow &girl = table[0];
    EXPECT_EQ(girl.cell(CalcCol::Number), "26");
    // Keys are the class followed by a two-digit number: 126 is class 1, number 26. The mixed key
    // is 100 because her mixed number is 0.
    EXPECT_EQ(girl.cell(CalcCol::NumberKey), "126");
    EXPECT_EQ(girl.cell(CalcCol::MixedKey), "100");
    EXPECT_EQ(girl.cell(CalcCol::Name), sjis::bytes("上田花子"));
    const CalcRow &boy = table[1];
    EXPECT_EQ(boy.cell(CalcCol::Class), "C");
    // Slot 104 is class 3, number 5, with mixed number 7, which gives the keys 305 and 307.
    EXPECT_EQ(boy.cell(CalcCol::NumberKey), "305");
    EXPECT_EQ(boy.cell(CalcCol::MixedKey), "307");
    // Test 2 sits at offset 1 of the test-total columns. Scores take six columns per test, so test
    // 2 sub-score 3 is at FirstTestScore + 6 + 2. Daily item TestCount + 20, sub-score 6, is at
    // FirstDailyScore + 6 × 19 + 5.
    EXPECT_EQ(boy.cell(CalcCol::FirstTestTotal + 1), "88");
    EXPECT_EQ(boy.cell(CalcCol::FirstTestScore + 6 + 2), "45");
    EXPECT_EQ(boy.cell(CalcCol::FirstDailyScore + 6 * 19 + 5), "-3");
    // Test 1 sub-score 1 was left as the fixture created it, and it reads -200.
    EXPECT_EQ(boy.cell(CalcCol::FirstTestScore), "-200");
}

TEST(CalcScope, FilesOfTheWrongSizeOrABadSessionAreRefusedWithAMessage)
{
    Grade g;
    const WizardSetup s = g.setup();
    // A subject file of 499 records is refused.
    g.folder.write(QStringLiteral("data/first/tvr11.dat"), QByteArray(TKyoukaRec::Size * 499, '\0'));
    EXPECT_THROW(loadCalcTable(s, 1, false), Error);

    Grade shortSession;
    shortSession.setup();
    // A two-line qorel.ini is enough to make readWizardSetup throw.
    shortSession.folder.write(QStringLiteral("qorel.ini"), "tvr1\r\n0\r\n");
    EXPECT_THROW(readWizardSetup(shortSession.f.folder(), shortSession.f.folder(), true), Error);

    Grade shortMaster;
    shortMaster.setup();
    // A teacher master holding a single TSenseiRec is refused in the same way.
    shortMaster.folder.write(QStringLiteral("data/teacher/master.dat"), QByteArray(TSenseiRec::Size, '\0'));
    EXPECT_THROW(readWizardSetup(shortMaster.f.folder(), shortMaster.f.folder(), true), Error);
}

TEST(CalcScope, SetUpReadsLabelsLocksAndNames)
{
    Grade g;
    // Only one of these two lock keys applies to this fixture's setup, and it sets the second of
    // the four period flags.
    g.f.setting(QStringLiteral("Hyoutei"), QStringLiteral("1-2-ALock"), QStringLiteral("1"));
    g.f.setting(QStringLiteral("Hyoutei"), QStringLiteral("2-1-ALock"), QStringLiteral("1"));
    g.f.setElectivesInCharge({3, 7});
    const WizardSetup s = g.setup();
    EXPECT_EQ(s.periodLocked, (std::array<bool, 4>{false, true, false, false}));
    // Electives are numbered from 1, so electives 3 and 7 appear at indices 2 and 6.
    EXPECT_TRUE(s.electiveInCharge[2] && s.electiveInCharge[6] && !s.electiveInCharge[0]);
    EXPECT_EQ(s.subjectLabel(), QStringLiteral("国語科"));
    EXPECT_EQ(s.gradeLabel(), QStringLiteral("１年"));
    EXPECT_EQ(s.teacherLabel(), QStringLiteral("佐藤 先生"));
    EXPECT_EQ(s.markCaptions[0], QStringLiteral("10段階(評定Ａ)"));
    // subjectLabel follows the subject fields of a copied setup, so the label changes without the
    // files being read again.
    WizardSetup pe = s;
    pe.subjectCode = "82";
    pe.subject = 8;
    EXPECT_EQ(pe.subjectLabel(), QStringLiteral("体育科"));
    pe.subjectCode = "92";
    pe.subject = 9;
    EXPECT_EQ(pe.subjectLabel(), QStringLiteral("技術家庭科"));
}
