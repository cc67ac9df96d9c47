/*
 * Tests the settings values behind the settings window without any widgets. readSettei fills
 * defaults for missing keys and holds stored values in range. The tests also check the conversions
 * between stored and shown units and that a write and a read give the same values. writeSettei
 * must refuse texts that cannot be stored, and do so before anything is written.
 */
#include "platform/error.h"
#include "platform/inifile.h"
#include "settings/lib/settei.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::test;

TEST(SetteiValues, WithoutASettingsFileEveryValueIsItsDefault)
{
    TempFolder folder;
    const SetteiValues v = readSettei(IniFile(folder.file(QStringLiteral("Tavrino.ini"))));
    EXPECT_EQ(v.classCounts, (std::array<int, 3>{3, 3, 3}));
    EXPECT_EQ(v.grades, (std::array<bool, 3>{true, true, true}));
    EXPECT_TRUE(v.classno);
    EXPECT_EQ(v.minutes, 10);
    EXPECT_EQ(v.woman, 31);
    // Each set of default shares adds up to 100: 3+4+9+15+19+19+15+9+4+3 and 7+24+38+24+7.
    EXPECT_EQ(v.tenStepShares, (std::array<int, 10>{3, 4, 9, 15, 19, 19, 15, 9, 4, 3}));
    EXPECT_EQ(v.fiveStepShares, (std::array<int, 5>{7, 24, 38, 24, 7}));
    EXPECT_EQ(v.gyoukan, 50);
    EXPECT_EQ(v.kyoukakan, 85);
    // termTotals adds the school days per term and for the year, which for the defaults gives 80,
    // 80, 60 and 220.
    EXPECT_EQ(termTotals(v.schoolDays[0]), (std::array<int, 4>{80, 80, 60, 220}));
    EXPECT_EQ(v.columnNames[15], QStringLiteral("保健"));
    EXPECT_EQ(v.testNames[9], QStringLiteral("テスト10"));
    EXPECT_EQ(v.markBNames[2], QStringLiteral("５段階"));
}

TEST(SetteiValues, ConversionsShowAndSaveAsTheKeysAsk)
{
    struct Case
    {
        int stored;
        int shown;
        int saved;
    };
    // Stored seconds show as whole minutes and save back as minutes × 60, so a stored 90 or 150
    // shows 2 and is saved as 120.
    for (const Case &c : {Case{90, 2, 120}, Case{150, 2, 120}, Case{30, 1, 60}, Case{600, 10, 600}}) {
        EXPECT_EQ(minutesOfTime(c.stored), c.shown) << c.stored;
        EXPECT_EQ(c.shown * 60, c.saved);
    }
    // offsetShown keeps the shown value within ±100 and offsetStored maps it back, so 300 shows
    // 100 and is saved as 142, while 2 shows 1 and comes back as 1.
    for (const Case &c : {Case{2, 1, 1}, Case{142, 100, 142}, Case{300, 100, 142}, Case{-300, -100, -142}}) {
        EXPECT_EQ(offsetShown(c.stored), c.shown) << c.stored;
        EXPECT_EQ(offsetStored(c.shown), c.saved) << c.stored;
    }
    std::array<int, 11> days{};
    days.fill(20);
    days[5] = 25; // SEN106: October
    EXPECT_EQ(termTotals(days), (std::array<int, 4>{80, 85, 60, 225}));
}

TEST(SetteiValues, AWriteAndAReadGiveTheSameValuesAndOutOfRangeIsHeld)
{
    TempFolder folder;
    IniFile ini(folder.file(QStringLiteral("Tavrino.ini")));
    // These stored values are out of range or odd: ClassThird 12 reads 9, DTest 20 reads 0,
    // Printgx 300 reads 100, and First 2 reads as not enabled.
    ini.writeInteger(QStringLiteral("Basic"), QStringLiteral("First"), 2);
    ini.writeInteger(QStringLiteral("Basic"), QStringLiteral("ClassThird"), 12);
    ini.writeInteger(QStringLiteral("Basic"), QStringLiteral("DTest"), 20);
    ini.writeInteger(QStringLiteral("Basic"), QStringLiteral("Printgx"), 300);
    SetteiValues v = readSettei(ini);
    EXPECT_FALSE(v.grades[0]);
    EXPECT_EQ(v.classCounts[2], 9);
    EXPECT_EQ(v.dtest, 0);
    EXPECT_EQ(v.printx, 100);

    v.columnNames[0] = QString();
    v.testNames[3] = QStringLiteral("期末");
    v.minutes = 2;
    writeSettei(ini, v);
    // Writing stores First as 0, keeps DTest at 20 because no test is chosen, and stores the held
    // Printgx of 100 as 142.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Basic"), QStringLiteral("First"), 9), 0);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Basic"), QStringLiteral("DTest"), 9), 20) << "no test chosen: kept";
    EXPECT_EQ(ini.readInteger(QStringLiteral("Basic"), QStringLiteral("Printgx"), 0), 142);
    // The two minutes set above are saved as 120 seconds.
    EXPECT_EQ(ini.readInteger(QStringLiteral("End"), QStringLiteral("Time"), 0), 120);
    bool found = false;
    EXPECT_TRUE(ini.readBytes(QStringLiteral("Kyoukaname"), QStringLiteral("koku1"), &found).isEmpty());
    EXPECT_TRUE(found) << "a cleared name is saved empty";
    // Reading back gives the changed test name and unchanged school days.
    const SetteiValues back = readSettei(ini);
    EXPECT_EQ(back.testNames[3], QStringLiteral("期末"));
    EXPECT_EQ(back.schoolDays, v.schoolDays);
}

TEST(SetteiValues, TextsThatCannotBeStoredAreRefusedBeforeAnyWrite)
{
    TempFolder folder;
    IniFile ini(folder.file(QStringLiteral("Tavrino.ini")));
    const SetteiValues good = readSettei(ini);
    // Each change starts from the defaults and must throw before the ini file is created.
    const auto refused = [&](const std::function<void(SetteiValues &)> &change) {
        SetteiValues v = good;
        change(v);
        EXPECT_THROW(writeSettei(ini, v), Error);
        EXPECT_FALSE(folder.exists(QStringLiteral("Tavrino.ini")));
    };
    refused([](SetteiValues &v) { v.testNames[0] = QStringLiteral("a\r\nb"); });
    // Four full-width characters are over the column name limit of three, and seven full-width
    // digits are refused for a test name.
    refused([](SetteiValues &v) { v.columnNames[2] = QStringLiteral("数学数学"); });
    refused([](SetteiValues &v) { v.periodNames[1] = QStringLiteral("😀"); });
    refused([](SetteiValues &v) { v.testNames[14] = QStringLiteral("１２３４５６７"); });
}
