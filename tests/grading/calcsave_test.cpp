/*
 * Checks that calculated results reach the subject records on disk, and that the related settings
 * are written together with them. Rows are built with rowOf or loaded with loadCalcTable, turned
 * into saved rows by prepareSave, and written by writeSave into one slot of each student's record.
 * The Saved helper reads a record back by cutting its bytes out of the whole file. prepareSave
 * must throw before anything is written, and a failed writeSave must leave both the results and
 * the settings file unchanged. After a save stopped part way, a later save followed by
 * finishLeftSaves must leave the later contents in both files.
 */
#include "core/lib/filecheck.h"
#include "core/lib/records.h"
#include "grading/lib/calcload.h"
#include "grading/lib/calcsave.h"
#include "platform/atomicwrite.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "tests/scores/entry_fixture.h"
#include "tests/support/children.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace tvr;
using tvr::test::EntryFixture;

namespace {

// The fixture is built from the folder's path, so folder must stay declared before f.
struct Saved
{
    test::TempFolder folder;
    EntryFixture f{folder.path()};

    // Reads the whole file on each call, so it shows what writeSave left on disk, not the
    // fixture's copy. The slot is converted to qsizetype before it is multiplied by the record
    // size.
    TKyoukaRec record(int slot) const
    {
        return TKyoukaRec(
            Record(readWholeFile(f.subjectPath()).mid(qsizetype(slot) * TKyoukaRec::Size, TKyoukaRec::Size)));
    }
};

// Builds a row with class label 1 whose results are placed by raw column number, so the caller's
// numbers must match the columns that prepareSave reads.
CalcRow rowOf(int slot, const std::vector<std::pair<int, QByteArray>> &cells)
{
    CalcRow row;
    row.slot = slot;
    row.classLabel = "1";
    for (const auto &[col, text] : cells)
        row.setResult(col, text);
    return row;
}

} // namespace

TEST(CalcSave, WritesTheTickedTargetsOfTheSlotIntoEachStudentsRecord)
{
    Saved s;
    // Slot 12 held a relative calculation's rank and test part before.
    TKyoukaRec before = s.f.subjectRecord(30);
    // Slot 12 is given earlier values for mark A's rank and test part and for the third viewpoint,
    // and slot 11 for the first viewpoint. Together they show which fields the save overwrites and
    // which it keeps.
    before.setRank(12, 0, 9);
    before.setTestPart(12, 0, 99);
    before.setViewpoint(12, 2, 33);
    before.setTotalViewpoint(12, 2, 7);
    before.setViewpoint(11, 1, 22);
    s.f.setSubjectRecord(30, before);
    s.f.write();
    // Record 31 is captured byte for byte to show that the save touches no other student.
    const QByteArray untouched = s.record(31).raw().bytes();

    CalcChoice choice;
    // Ticks viewpoint 1 and both marks. Mark A is absolute three-step and mark B is relative
    // ten-step.
    choice.ticked = {true, false, false, false, false, true, true};
    choice.schemes = {Scheme::Absolute3, Scheme::Relative10};
    // Columns 5, 10 and 11 hold the grades of viewpoint 1, mark A and mark B. Columns 12 and 17
    // hold totals. For the relative mark B, the rank comes from column 18, its total from column
    // 20 and its test part from TestPart + 1.
    const CalcRow row = rowOf(30, {{5, "A"},
                                   {10, "B"},
                                   {11, "7"},
                                   {12, "104"},
                                   {17, "130"},
                                   {18, "3"},
                                   {20, "140"},
                                   {CalcCol::TestPart + 1, "120"}});
    writeSave(s.f.subjectPath(), 12, prepareSave({row}, choice), choice);

    const TKyoukaRec after = s.record(30);
    // Letter A is stored as code 11 and mark A's B as 22. Mark B's digit 7 is stored as 7.
    EXPECT_EQ(after.viewpoint(12, 1), 11);
    EXPECT_EQ(after.totalViewpoint(12, 1), 104);
    EXPECT_EQ(after.markA(12), 22);
    EXPECT_EQ(after.totalMarkA(12), 130);
    EXPECT_EQ(after.rank(12, 0), 0) << "an absolute mark stores 0 in its rank";
    EXPECT_EQ(after.testPart(12, 0), 0);
    EXPECT_EQ(after.markB(12), 7);
    EXPECT_EQ(after.totalMarkB(12), 140);
    EXPECT_EQ(after.rank(12, 1), 3);
    EXPECT_EQ(after.testPart(12, 1), 120);
    EXPECT_EQ(after.viewpoint(12, 2), 33) << "an unticked viewpoint keeps its code";
    EXPECT_EQ(after.totalViewpoint(12, 2), 7);
    EXPECT_EQ(after.viewpoint(11, 1), 22) << "another slot stays";
    EXPECT_EQ(s.record(31).raw().bytes(), untouched);
}

TEST(CalcSave, LettersAreStoredAsCodesAndAGirlGoesToHerOwnRecord)
{
    EXPECT_EQ(letterCode("A"), 11);
    EXPECT_EQ(letterCode("B"), 22);
    EXPECT_EQ(letterCode("C"), 33);
    // Anything other than an upper-case A, B or C gives 0, including the empty text.
    EXPECT_EQ(letterCode(""), 0);
    EXPECT_EQ(letterCode("a"), 0);

    Saved s;
    s.f.setClassesInCharge({1});
    s.f.setting(QStringLiteral("Basic"), QStringLiteral("Woman"), QStringLiteral("26"));
    s.f.enroll(25, "上田", "花子");
    s.f.write();
    // The setup and table are read from disk, so the shown number 26 must still lead back to slot
    // 25 when saving.
    const WizardSetup setup = readWizardSetup(s.f.folder(), s.f.folder(), true);
    CalcTable table = loadCalcTable(setup, 1, false);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].cell(CalcCol::Number), "26");
    CalcChoice choice;
    choice.ticked[4] = true;
    table[0].setResult(CalcCol::FirstGrade + 4, "C");
    // A negative total is stored as -12 in the record.
    table[0].setResult(CalcCol::FirstTotal + 4, "-12");
    const QByteArray before = readWholeFile(s.f.subjectPath());
    writeSave(s.f.subjectPath(), 1, prepareSave(table, choice), choice);
    EXPECT_EQ(s.record(25).viewpoint(1, 5), 33);
    EXPECT_EQ(s.record(25).totalViewpoint(1, 5), -12);
    const QByteArray after = readWholeFile(s.f.subjectPath());
    // All bytes before and after record 25 are unchanged, so only the girl's own record was
    // rewritten.
    EXPECT_EQ(after.left(25 * TKyoukaRec::Size), before.left(25 * TKyoukaRec::Size));
    EXPECT_EQ(after.mid(26 * TKyoukaRec::Size), before.mid(26 * TKyoukaRec::Size));
}

TEST(CalcSave, ARowThatCannotBeSavedStopsBeforeAnythingIsWritten)
{
    CalcChoice choice;
    choice.ticked[MarkA] = true;
    choice.schemes[0] = Scheme::Absolute5;
    // The second row's total of 40000 makes prepareSave throw for the whole table, even though the
    // first row alone would pass.
    const CalcTable table{rowOf(0, {{10, "5"}, {17, "160"}}), rowOf(1, {{10, "5"}, {17, "40000"}})};
    EXPECT_THROW(prepareSave(table, choice), Error);

    Saved s;
    s.f.write();
    // A file of 450 records filled with byte 1 makes writeSave throw. The file must then read back
    // exactly as it was written.
    s.folder.write(QStringLiteral("data/first/tvr11.dat"), QByteArray(TKyoukaRec::Size * 450, '\1'));
    const CalcTable one{rowOf(0, {{10, "5"}, {17, "160"}})};
    EXPECT_THROW(writeSave(s.f.subjectPath(), 1, prepareSave(one, choice), choice), Error);
    EXPECT_EQ(readWholeFile(s.f.subjectPath()), QByteArray(TKyoukaRec::Size * 450, '\1'));
}

TEST(CalcSave, TheSettingsAreWrittenWithTheResultsOrNeither)
{
    Saved s;
    s.f.enroll(25, "上田", "花子");
    s.f.write();
    CalcChoice choice;
    choice.ticked[0] = true;
    // prepareSave runs once, and the same rows serve both the failed write and the retry.
    const std::vector<SavedRow> rows = prepareSave({rowOf(25, {{5, "A"}, {12, "90"}})}, choice);
    // Each settings line is written followed by CRLF, empty lines included, as the last check
    // shows.
    const SettingsLines settings{s.folder.file(QStringLiteral("settings.txt")), {"1", "", "t"}};
    const QByteArray before = readWholeFile(s.f.subjectPath());

    // The settings file meets a full disk: the results are not written either.
    {
        WriterHooks hooks;
        // The hook returns false only for the settings path, which makes that write fail while the
        // subject file's write would succeed.
        hooks.setFailureHook([&](const QString &path) { return path != settings.path; });
        EXPECT_THROW(writeSave(s.f.subjectPath(), 3, rows, choice, settings), Error);
    }
    // Neither file changed: the subject file matches its earlier bytes, and the settings file was
    // never created.
    EXPECT_EQ(readWholeFile(s.f.subjectPath()), before);
    EXPECT_FALSE(s.folder.exists(QStringLiteral("settings.txt")));

    // With the hook gone, the same call writes both files, and A is stored as code 11 in slot 3.
    writeSave(s.f.subjectPath(), 3, rows, choice, settings);
    EXPECT_EQ(s.record(25).viewpoint(3, 1), 11);
    EXPECT_EQ(s.folder.read(QStringLiteral("settings.txt")), "1\r\n\r\nt\r\n");
}

TEST(CalcSave, ASaveAfterOneThatStoppedHalfWayStaysAtTheNextStart)
{
    // A PC switched off during its save of the results and the settings
    // (before any rename, and after the first), then another save of both,
    // then a start: the later save is what both files hold.
    for (const int stoppedAfter : {0, 1}) {
        Saved s;
        s.f.enroll(25, "上田", "花子");
        s.f.write();
        CalcChoice choice;
        choice.ticked[0] = true;
        const SettingsLines stoppedSettings{s.folder.file(QStringLiteral("settings.txt")), {"1", "", "stopped"}};
        const SettingsLines laterSettings{s.folder.file(QStringLiteral("settings.txt")), {"1", "", "later"}};
        // Runs the save and cuts it off after the given number of renames, 0 or 1.
        ASSERT_TRUE(test::stoppedAfterRenames(stoppedAfter, [&] {
            writeSave(s.f.subjectPath(), 3, prepareSave({rowOf(25, {{5, "A"}, {12, "90"}})}, choice), choice,
                      stoppedSettings);
        }));
        // The later save's C and its settings text must win once finishLeftSaves has dealt with
        // what the stopped save left behind.
        writeSave(s.f.subjectPath(), 3, prepareSave({rowOf(25, {{5, "C"}, {12, "40"}})}, choice), choice,
                  laterSettings);
        // The folder is passed as both arguments, and the result must report clean.
        EXPECT_TRUE(finishLeftSaves(s.folder.path(), s.folder.path()).clean());
        EXPECT_EQ(s.record(25).viewpoint(3, 1), 33) << "stopped after " << stoppedAfter;
        EXPECT_EQ(s.folder.read(QStringLiteral("settings.txt")), "1\r\n\r\nlater\r\n") << "stopped after " << stoppedAfter;
    }
}
