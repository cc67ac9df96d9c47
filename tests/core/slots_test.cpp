/*
 * Checks the roster slot arithmetic. A slot is (class − 1) × 50 + place. Places 0–24 store numbers
 * 1–25 and read as themselves. Places 25–49 store 31–55 and read shifted, so the first girl shows
 * as Woman. The tests also pin how Woman is clamped, how class labels, grade file paths and
 * subject and lock keys are spelled, and how evaluation codes map to their texts and back.
 */
#include "core/lib/settings.h"
#include "core/lib/slots.h"

#include <gtest/gtest.h>

using namespace tvr;

TEST(Slots, ShownNumbersAndSlotsFollowWoman)
{
    struct Case
    {
        // Each row is one student, where Woman is the shown number of the first girl, and the slot
        // and the shown number must agree in both directions.
        int woman, cls, shown, slot;
    };
    const Case cases[] = {
        {31, 1, 31, 25},  // first girl shown as her stored number
        {26, 2, 26, 75},  // shown 26 of class 2 is slot 75
        {26, 1, 50, 49},  // last girl with Woman 26
        {74, 3, 98, 149}, // last girl with Woman 74
        {26, 9, 25, 424}, // 25 and below is always a boy, even where girls start at 26
        {74, 1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "woman " << c.woman << " class " << c.cls << " shown " << c.shown);
        EXPECT_EQ(slotOfShown(c.cls, c.shown, c.woman), c.slot);
        const int place = placeOfSlot(c.slot);
        EXPECT_EQ(classOfSlot(c.slot), c.cls);
        // Round trip through the stored number: slot 149 is place 49, which stores 55, and with
        // Woman 74 it reads 55 − 31 + 74 = 98.
        EXPECT_EQ(shownNumber(storedNumber(place), c.woman), c.shown);
    }
    EXPECT_EQ(shownNumber(31, 31), 31);
    // Stored 31 is the first girl's number, so it reads as Woman itself.
    EXPECT_EQ(shownNumber(31, 26), 26);
    // Numbers that name no place of a class.
    for (int shown : {0, -1, 26, 30, 56})
        EXPECT_FALSE(slotOfShown(1, shown, 31).has_value()) << shown;
    // With Woman 26 the 25 girls read 26–50, so 51 names no one.
    EXPECT_FALSE(slotOfShown(1, 51, 26).has_value());
}

TEST(Slots, SlotsOfTheFirstAndLastShownStudents)
{
    EXPECT_EQ(slotOf(1, 0), 0);
    EXPECT_EQ(storedNumber(placeOfSlot(0)), 1);
    EXPECT_FALSE(isGirlPlace(placeOfSlot(0)));
    EXPECT_EQ(classOfSlot(449), 9);
    EXPECT_EQ(placeOfSlot(449), 49);
    EXPECT_EQ(storedNumber(49), 55);
    EXPECT_TRUE(isGirlPlace(49));
    EXPECT_EQ(storedNumber(24), 25);
    EXPECT_EQ(storedNumber(25), 31);
    // Slots 450–499 fall in a class 10, beyond the nine classes the other checks use.
    EXPECT_EQ(classOfSlot(450), 10);
    EXPECT_EQ(classOfSlot(499), 10);
}

TEST(Slots, WomanOutOfRangeReadsAs31)
{
    // Any Woman outside 26–74 is read as 31.
    EXPECT_EQ(womanInRange(25), 31);
    EXPECT_EQ(womanInRange(26), 26);
    EXPECT_EQ(womanInRange(74), 74);
    EXPECT_EQ(womanInRange(75), 31);
}

TEST(Slots, ClassLabels)
{
    EXPECT_EQ(classCaption(1, true), QStringLiteral("１組"));
    EXPECT_EQ(classCaption(9, true), QStringLiteral("９組"));
    EXPECT_EQ(classCell(3, true), QStringLiteral("3"));
    // Without the numeric flag, classes are lettered: 3 as C and 9 as I.
    EXPECT_EQ(classCaption(3, false), QStringLiteral("Ｃ組"));
    EXPECT_EQ(classCell(3, false), QStringLiteral("C"));
    EXPECT_EQ(classCaption(9, false), QStringLiteral("Ｉ組"));
    EXPECT_EQ(classCell(9, false), QStringLiteral("I"));
}

TEST(Slots, GradeFilesSubjectsAndKeys)
{
    EXPECT_EQ(rosterPath(QStringLiteral("/p/"), 1), QStringLiteral("/p/data/first/tvr1.dat"));
    // The folder may be given with or without its trailing slash.
    EXPECT_EQ(subjectPath(QStringLiteral("/p"), 2, 5), QStringLiteral("/p/data/second/tvr25.dat"));
    EXPECT_EQ(gradeFilePath(QStringLiteral("/p/"), 3, QStringLiteral("t15")),
              QStringLiteral("/p/data/third/tvr3t15.dat"));
    EXPECT_EQ(gradeOfStem(QStringLiteral("tvr3")), 3);
    EXPECT_EQ(gradeOfStem(QStringLiteral("0")), 0);

    // Subject code "92": subject 9 (技術家庭), column 2 (家庭); its lock key in grade 3.
    EXPECT_EQ(subjectName(9), QStringLiteral("技術家庭"));
    EXPECT_EQ(defaultColumnName(9, 2), QStringLiteral("家庭"));
    EXPECT_EQ(defaultColumnName(8, 1), QStringLiteral("体育"));
    EXPECT_EQ(defaultColumnName(1, 2), QStringLiteral("国語2"));
    EXPECT_EQ(lockKey(3, 9), QStringLiteral("3Gika"));
    EXPECT_EQ(lockKey(1, 1), QStringLiteral("1Koku"));
    EXPECT_EQ(keyStem(3), QStringLiteral("math"));

    EXPECT_EQ(electiveKey(1, 1, 1), QStringLiteral("S1101"));
    EXPECT_EQ(electiveKey(3, 9, 12), QStringLiteral("S3912"));
    EXPECT_EQ(testKey(1), QStringLiteral("No01"));
    EXPECT_EQ(testKey(15), QStringLiteral("No15"));
    EXPECT_EQ(defaultTestName(9), QStringLiteral("テスト９"));
    EXPECT_EQ(defaultTestName(10), QStringLiteral("テスト10"));
}

TEST(Slots, EvaluationCodesAndTexts)
{
    struct Case
    {
        int code;
        const char *text;
    };
    // Code 0 reads as an empty cell, 1–10 as their digits, and 11, 22 and 33 as A, B and C.
    const Case cases[] = {{0, ""}, {1, "1"}, {10, "10"}, {11, "A"}, {22, "B"}, {33, "C"}};
    for (const Case &c : cases) {
        EXPECT_EQ(evalText(c.code), QLatin1String(c.text));
        EXPECT_EQ(evalCode(QLatin1String(c.text)), c.code);
    }
    // Parsing accepts only the texts the codes produce, so "0" and "11" are refused even though 0
    // and 11 are codes.
    for (const char *bad : {"0", "11", "D", "a", "-1"})
        EXPECT_FALSE(evalCode(QLatin1String(bad)).has_value()) << bad;
}
