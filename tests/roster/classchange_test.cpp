/*
 * Tests the class-change tick sheet: category headings read from a per-grade file, the name shown
 * on each tick row, reading one half class of a roster into tick rows, and writing ticks back.
 * Writes leave records that are not enrolled, and every byte outside the half class, as they were,
 * while a category hidden from the sheet keeps the tick it had. When several roster paths are
 * given, a missing or unwritable file leaves every listed roster unchanged.
 */
#include "roster/lib/classchange.h"

#include "platform/error.h"
#include "platform/recordfile.h"
#include "tests/roster/fixture.h"

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

TEST(ClassChange, CategoryHeadingsFromTheCategoryFile)
{
    test::TempFolder folder;
    // The expected values show that a heading counts as used only when it has text other than 未登録,
    // that the lowercase no2 key is still read (its empty value stays empty instead of
    // defaulting), and that the absent No4–No6 read as 未登録.
    folder.write(QStringLiteral("data/class/onetwo.ini"), sj("[bunrui]\r\nNo1=リーダー\r\nno2=\r\nNo3=未登録\r\n"));
    const Categories c = readCategories(categoryFilePath(folder.path(), 1));
    EXPECT_EQ(c.names[0], QStringLiteral("リーダー"));
    EXPECT_EQ(c.names[1], QString());
    for (int k = 2; k < 6; ++k)
        EXPECT_EQ(c.names[k], QStringLiteral("未登録"));
    EXPECT_EQ(c.used, (std::array<bool, 6>{true, false, false, false, false, false}));

    // No file was written for grade 2, so every heading takes the 未登録 default and none is used.
    const Categories none = readCategories(categoryFilePath(folder.path(), 2));
    EXPECT_EQ(none.used, (std::array<bool, 6>{}));
    EXPECT_EQ(none.names[5], QStringLiteral("未登録"));
    EXPECT_TRUE(categoryMarkerPath(folder.path(), 2).endsWith(QStringLiteral("data/class/twothr2.dat")));
}

TEST(ClassChange, TickSheetNames)
{
    EXPECT_EQ(tickSheetName(sj("山田"), sj("花")), sj("山田　花"));   // 6 bytes: a space
    EXPECT_EQ(tickSheetName(sj("山田"), sj("花子")), sj("山田花子")); // 8 bytes: joined
    // An empty given name still gets the full-width space; only two empty names give an empty
    // result.
    EXPECT_EQ(tickSheetName(sj("A"), QByteArray()), sj("A　"));
    EXPECT_EQ(tickSheetName(QByteArray(), QByteArray()), QByteArray());
}

TEST(ClassChange, NotEnrolledStudentsAreShownUntickedAndNeverWritten)
{
    test::TempFolder folder;
    const QString roster = test::makeRoster(folder, 1, [](int slot, TMeiboRec &rec) {
        if (slot == 125) { // class 3, first girl
            test::enrol(rec, "山田", "花", "やまだ", "はな", 1);
            rec.setClassChange(2, true);
            rec.setClassChange(6, true); // a hidden category's tick
        }
        if (slot == 126) { // left the school: name kept, not enrolled
            test::enrol(rec, "佐藤", "恵", "さとう", "めぐみ", 2);
            rec.setEnrolled(false);
            rec.setClassChange(1, true);
        }
        if (slot == 127)
            test::enrol(rec, "鈴木", "舞", "すずき", "まい", 3); // fresh: zero bytes
    });
    const int first = halfClassFirstSlot(3, true);
    ASSERT_EQ(first, 125);
    // Row k holds slot first + k, and the 1-based categories of setClassChange land at index
    // category − 1, so ticks 2 and 6 read as indices 1 and 5.
    const TickRows rows = readTickRows(roster, first);
    EXPECT_EQ(rows[0].name, sj("山田　花"));
    EXPECT_EQ(rows[0].ticks, (std::array<bool, 6>{false, true, false, false, false, true}));
    EXPECT_FALSE(rows[1].enrolled);
    EXPECT_EQ(rows[1].name, sj("佐藤　恵"));
    // Slot 126's stored tick 1 is not shown because the record is not enrolled.
    EXPECT_EQ(rows[1].ticks, (std::array<bool, 6>{}));
    EXPECT_EQ(rows[2].ticks, (std::array<bool, 6>{}));

    const RosterImage before = RosterImage::load(roster);
    Ticks ticks{};
    for (int k = 0; k < HalfClass; ++k)
        ticks[k] = rows[k].ticks;
    ticks[0][0] = true;                              // tick category 1 of the first girl
    ticks[1] = {true, true, true, true, true, true}; // the disabled row: must not be written
    writeTicks({roster}, first, ticks);

    const RosterImage after = RosterImage::load(roster);
    const TMeiboRec girl = after.record(125);
    EXPECT_EQ(girl.raw().slice(216, 6), QByteArray("ttffft")); // hidden category 6 as read
    EXPECT_EQ(after.record(126).raw(), before.record(126).raw());
    // A fresh record whose class-change bytes were zero is written with 'f' for every unticked
    // category.
    EXPECT_EQ(after.record(127).raw().slice(216, 6), QByteArray("ffffff"));
    EXPECT_EQ(after.record(128).raw(), before.record(128).raw()); // not enrolled: template kept
    // Only the half class starting at slot 125 may change; bytes before it and from offset 150 *
    // 348 on must match.
    EXPECT_EQ(after.bytes().left(125 * 348), before.bytes().left(125 * 348));
    EXPECT_EQ(after.bytes().mid(150 * 348), before.bytes().mid(150 * 348));
}

TEST(ClassChange, ClientModeWritesTheDataFolderThenTheLocalCopy)
{
    test::TempFolder program;
    test::TempFolder data;
    const auto edit = [](int slot, TMeiboRec &rec) {
        if (slot == 50)
            test::enrol(rec, "木村", "拓", "きむら", "たく", 1);
    };
    const QString local = test::makeRoster(program, 2, edit);
    const QString shared = test::makeRoster(data, 2, edit);
    Ticks ticks{};
    ticks[0][3] = true;
    writeTicks({shared, local}, halfClassFirstSlot(2, false), ticks);
    EXPECT_TRUE(test::recordAt(shared, 50).classChange(4));
    EXPECT_TRUE(test::recordAt(local, 50).classChange(4));

    // A data folder roster that cannot be opened stops before the local copy changes.
    ticks[0][3] = false;
    // The first path does not exist, so the call throws and the local copy keeps the tick set by
    // the previous call.
    EXPECT_THROW(writeTicks({data.file(QStringLiteral("data/second/missing.dat")), local}, 50, ticks), Error);
    EXPECT_TRUE(test::recordAt(local, 50).classChange(4));

    // A local copy that cannot be written leaves the data folder's roster as it was too.
    {
        WriterHooks hooks;
        // The hook answers false only for the local copy, whose write then fails.
        hooks.setFailureHook([&local](const QString &path) { return path != local; });
        EXPECT_THROW(writeTicks({shared, local}, halfClassFirstSlot(2, false), ticks), Error);
    }
    // The data folder roster was listed first, yet it still holds the earlier tick and not the
    // cleared one.
    EXPECT_TRUE(test::recordAt(shared, 50).classChange(4));
    EXPECT_TRUE(test::recordAt(local, 50).classChange(4));
}
