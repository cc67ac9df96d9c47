/*
 * Tests the Tbunruiw screen, which shows one class of the roster, one gender at a time, with six
 * category tick boxes per row, and writes the ticks back into the roster file. The fixture writes
 * a session, a settings file with Woman=41, the category headings and a roster with three distinct
 * students, then opens the screen from the menu. Each test switches between the boys' and girls'
 * radio buttons or closes the screen, then reads the roster file back to see what the switch or
 * close wrote. It also covers a roster that cannot be read and one held by a lock.
 */
#include "core/screennames.h"
#include "platform/filelock.h"
#include "roster/bunrui.h"

#include "tests/roster/screens_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::control;
using tvr::test::sj;

namespace {

class BunruiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Grade 1, class 3, as the labels checked below show.
        s.writeSession("teacher", {false, false, false}, 1, 3);
        s.writeIni("[Basic]\r\nWoman=41\r\n");
        // Categories 1 and 5 get names, 2 is blank, 3 is set to 未登録, and 4 and 6 are missing; the
        // tests expect boxes only for the two named ones.
        s.dir.write(QStringLiteral("data/class/onetwo.ini"),
                    sj("[Bunrui]\r\nNo1=リーダー\r\nNo2=\r\nNo3=未登録\r\nNo5=ピアノ\r\n"));
        roster = test::makeRoster(s.dir, 1, [](int slot, TMeiboRec &rec) {
            if (slot == 100) { // class 3, boy 1
                test::enrol(rec, "山田", "太", "やまだ", "ふとし", 1);
                rec.setClassChange(2, true); // a hidden category, ticked
            }
            if (slot == 101) { // left the school, name kept
                test::enrol(rec, "佐藤", "一郎", "さとう", "いちろう", 2);
                rec.setEnrolled(false);
                rec.setClassChange(1, true);
            }
            if (slot == 125) // class 3, girl 1: fresh zero flags
                test::enrol(rec, "鈴木", "舞", "すずき", "まい", 3);
        });
    }
    Tbunruiw *open() { return w = s.open<Tbunruiw>(screen::Tbunruiw, entry::windowstarta); }
    // Boxes are numbered 25 to a category, so row 1 of category 5 is CheckBox101.
    QCheckBox *box(int row, int category)
    {
        return control<QCheckBox>(w, QStringLiteral("CheckBox%1").arg(row + 25 * (category - 1)));
    }
    // Labels 1..25 hold the shown numbers, from 26 the names, 51..56 the headings, and 57 and 58
    // the grade and class.
    QLabel *label(int n) { return control<QLabel>(w, QStringLiteral("Label%1").arg(n)); }

    test::RosterScreens s;
    QString roster;
    Tbunruiw *w = nullptr;
};

} // namespace

TEST_F(BunruiTest, HeadingsRowsAndTicksWrittenOnSwitchAndReturn)
{
    open();
    EXPECT_EQ(label(57)->text(), QStringLiteral("１年"));
    EXPECT_EQ(label(58)->text(), QStringLiteral("３組"));
    const QStringList headings = {QStringLiteral("リーダー"), QString(),
                                  QStringLiteral("未登録"),   QStringLiteral("未登録"),
                                  QStringLiteral("ピアノ"),   QStringLiteral("未登録")};
    for (int j = 1; j <= 6; ++j) {
        EXPECT_EQ(label(50 + j)->text(), headings[j - 1]);
        // Only the named categories show their boxes; unnamed ones and 未登録 stay hidden.
        EXPECT_EQ(!box(1, j)->isHidden(), j == 1 || j == 5) << j;
    }
    EXPECT_TRUE(control<QRadioButton>(w, QStringLiteral("RadioButton10"))->isChecked());
    EXPECT_EQ(label(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(label(26)->text(), QStringLiteral("山田　太"));
    EXPECT_TRUE(box(1, 2)->isChecked());  // hidden, holds what was read
    EXPECT_FALSE(box(2, 1)->isEnabled()); // not enrolled: disabled, unticked
    EXPECT_FALSE(box(2, 1)->isChecked());
    EXPECT_EQ(label(27)->text(), QStringLiteral("佐藤一郎"));

    // The tick is written on the switch to the girls. Each of the six bytes at offset 216 holds t
    // or f, so slot 100 reads f t f f t f, keeping its hidden tick.
    box(1, 5)->setChecked(true);
    control<QRadioButton>(w, QStringLiteral("RadioButton11"))->click();
    const RosterImage afterSwitch = RosterImage::load(roster);
    EXPECT_EQ(afterSwitch.record(100).raw().slice(216, 6), QByteArray("ftfftf"));
    EXPECT_EQ(afterSwitch.record(101).raw().slice(216, 6), QByteArray("t\0\0\0\0\0", 6)); // never written
    // Girls' numbers start at Woman: 41 for row 1 and 65 for row 25.
    EXPECT_EQ(label(1)->text(), QStringLiteral("41"));
    EXPECT_EQ(label(25)->text(), QStringLiteral("65"));
    EXPECT_EQ(label(26)->text(), QStringLiteral("鈴木　舞"));
    EXPECT_FALSE(box(1, 1)->isChecked());

    control<QRadioButton>(w, QStringLiteral("RadioButton10"))->click();
    EXPECT_TRUE(box(1, 5)->isChecked()); // shown as written

    // Closing writes the girls shown and leaves the empty slot 102 as it was created.
    control<QPushButton>(w, QStringLiteral("BitBtn3"))->click();
    test::RosterScreens::settle();
    EXPECT_EQ(s.windows.find(screen::Tbunruiw), nullptr);
    EXPECT_TRUE(s.menu.isVisible());
    const RosterImage after = RosterImage::load(roster);
    EXPECT_EQ(after.record(125).raw().slice(216, 6), QByteArray("ffffff")); // girl written on the switch back
    EXPECT_EQ(after.record(102).raw(), TMeiboRec::created(1, 102).raw());
}

TEST_F(BunruiTest, ClientModeWritesTheDataFolderRosterThenTheLocalCopy)
{
    test::TempFolder data;
    QDir().mkpath(data.file(QStringLiteral("data/class")));
    // The data folder has its own headings and Woman; in client mode they must be used instead of
    // the program folder's.
    data.write(QStringLiteral("data/class/onetwo.ini"), sj("[Bunrui]\r\nNo4=転校\r\n"));
    data.write(QStringLiteral("Tavrino.ini"), sj("[Basic]\r\nWoman=31\r\n"));
    const QString shared = test::makeRoster(data, 1, [](int slot, TMeiboRec &rec) {
        if (slot == 100)
            test::enrol(rec, "山田", "太", "やまだ", "ふとし", 1);
    });
    s.context.clientMode = true;
    s.context.dataFolder = data.path();
    open();
    EXPECT_EQ(label(54)->text(), QStringLiteral("転校"));
    EXPECT_FALSE(box(1, 4)->isHidden());
    EXPECT_TRUE(box(1, 1)->isHidden());
    box(1, 4)->setChecked(true);
    control<QRadioButton>(w, QStringLiteral("RadioButton11"))->click();
    EXPECT_EQ(label(1)->text(), QStringLiteral("31")); // Woman of the data folder
    // The tick reaches both the shared roster and the local copy.
    EXPECT_TRUE(RosterImage::load(shared).record(100).classChange(4));
    EXPECT_TRUE(RosterImage::load(roster).record(100).classChange(4));
}

TEST_F(BunruiTest, ARosterThatCannotBeReadIsNeverWritten)
{
    // A roster filled with x fails to load: one error, disabled boxes, and a close that writes
    // nothing.
    s.dir.write(QStringLiteral("data/first/tvr1.dat"), QByteArray(348 * 110, 'x'));
    open();
    ASSERT_EQ(s.dialogs.errors().size(), 1);
    EXPECT_FALSE(box(1, 1)->isEnabled());
    control<QPushButton>(w, QStringLiteral("BitBtn3"))->click();
    test::RosterScreens::settle();
    EXPECT_EQ(s.windows.find(screen::Tbunruiw), nullptr);
    EXPECT_EQ(s.dir.read(QStringLiteral("data/first/tvr1.dat")), QByteArray(348 * 110, 'x'));
}

// A switch whose save fails (another PC holds the roster) says why and stays
// on the half shown, with its ticks as typed; the next switch saves them.
TEST_F(BunruiTest, ASwitchWhoseSaveFailsStaysOnTheHalfShownWithItsTicks)
{
    open();
    auto *boys = control<QRadioButton>(w, QStringLiteral("RadioButton10"));
    auto *girls = control<QRadioButton>(w, QStringLiteral("RadioButton11"));
    box(1, 1)->setChecked(true);
    // The lock timing is swapped for the test's own and restored right after the locked switch, so
    // later tests keep the usual timing.
    const FileLock::Timing usual = FileLock::defaultTiming();
    FileLock::setDefaultTiming({30, 100});
    {
        // The lock is held for this scope only, so the save on switching meets it and fails.
        const FileLock otherPc(roster);
        girls->click();
    }
    FileLock::setDefaultTiming(usual);
    EXPECT_EQ(s.dialogs.errors().size(), 1);
    EXPECT_TRUE(boys->isChecked());
    EXPECT_FALSE(girls->isChecked());
    EXPECT_EQ(label(1)->text(), QStringLiteral("1"));
    EXPECT_TRUE(box(1, 1)->isChecked()) << "the unsaved tick stays";
    EXPECT_FALSE(RosterImage::load(roster).record(100).classChange(1));

    // With the lock gone, the same switch saves the kept tick and shows the girls.
    girls->click();
    EXPECT_EQ(label(1)->text(), QStringLiteral("41"));
    EXPECT_TRUE(RosterImage::load(roster).record(100).classChange(1));
}
