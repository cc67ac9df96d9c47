/*
 * Checks how Settings reads Tavrino.ini from a given folder and how Security reads its section.
 * Each value falls back to a default when the file, the key or a valid number is missing. Some
 * out-of-range values are clamped and others reset to their default. Section and key names match
 * without regard to case. Each folder's copy is read on its own, and a write of text the file
 * cannot hold throws and leaves both the file and the loaded values as they were.
 */
#include "core/lib/settings.h"
#include "platform/error.h"
#include "tests/support/tempfolder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

TEST(Settings, WithoutAnyFileEveryReadGivesItsDefault)
{
    test::TempFolder dir;
    const Settings s = Settings::in(dir.path());
    // path() is the folder path joined directly to the file name, so the folder path must already
    // end with its separator.
    EXPECT_EQ(s.path(), dir.path() + QStringLiteral("Tavrino.ini"));
    EXPECT_FALSE(s.mode());
    EXPECT_EQ(s.dir(), dir.path());
    EXPECT_EQ(s.user(), 0);
    EXPECT_EQ(s.homeroomCounter(2), 0);
    EXPECT_FALSE(s.subjectLock(3, 9));
    for (int g = 1; g <= 3; ++g) {
        // Three classes per grade unless set; a second argument replaces that default, as the 0
        // shows.
        EXPECT_EQ(s.classCount(g), 3);
        EXPECT_EQ(s.classCount(g, 0), 0); // the name-list screen's default
        EXPECT_TRUE(s.gradeSelectable(g));
    }
    EXPECT_EQ(s.woman(), 31);
    EXPECT_TRUE(s.classno());
    EXPECT_EQ(s.printgx(), 0);
    EXPECT_EQ(s.printgy(), 0);
    EXPECT_EQ(s.dtest(), 1);
    EXPECT_EQ(s.dsort(), 0);
    EXPECT_EQ(s.time(), 600);
    EXPECT_EQ(s.dp(), 0);
    EXPECT_EQ(s.gyoukan(), 50);
    // Unnamed tests get a full-width digit for 1 and plain digits for 10, as テスト１ and テスト10 show.
    EXPECT_EQ(s.testName(1), QStringLiteral("テスト１"));
    EXPECT_EQ(s.testName(10), QStringLiteral("テスト10"));
    // Unnamed columns take their subject's name, with the column number added only for some:
    // subject 1 column 2 gives 国語2, while 体育 and 家庭 carry none.
    EXPECT_EQ(s.columnName(1, 2), QStringLiteral("国語2"));
    EXPECT_EQ(s.columnName(8, 1), QStringLiteral("体育"));
    EXPECT_EQ(s.columnName(9, 2), QStringLiteral("家庭"));
    // The teacher-account editor and the name-list screen name an unnamed group differently.
    EXPECT_EQ(s.electiveName(1, 1, 5), QStringLiteral("選択5"));
    EXPECT_EQ(s.electiveName(1, 1, 5, Settings::Digits::FullWidth), QStringLiteral("選択５"));
    EXPECT_EQ(s.electiveName(1, 1, 10, Settings::Digits::FullWidth), QStringLiteral("選択10"));
    EXPECT_EQ(s.electiveCategory(2, 3, 4), 0);
    EXPECT_EQ(s.hyoName(1), QStringLiteral("評価１"));
    EXPECT_EQ(s.hyoName(4), QStringLiteral("評価４"));
    EXPECT_EQ(s.markName(1, 0), QStringLiteral("10段階"));
    EXPECT_EQ(s.markName(3, 1), QStringLiteral("５段階"));

    const Security sec = Security::read(dir.path());
    EXPECT_EQ(sec.accessWord, QStringLiteral("zentrova"));
    EXPECT_EQ(sec.newPassword, QByteArray("Zud"));
    EXPECT_EQ(sec.adminPassword, QByteArray("3859"));
    EXPECT_EQ(sec.resetPassword, QByteArray("3859")); // a reset system is entered like a new one
    EXPECT_FALSE(QFileInfo::exists(s.path()));        // reading never creates the file
}

TEST(Settings, OutOfRangeAndBadValuesReadInRangeOrAsTheDefault)
{
    struct Case
    {
        const char *section, *key, *value;
        int expected;
        int (*read)(const Settings &);
    };
    // ClassFirst 12 is clamped to 9 and ClassSecond -1 to 0. Woman outside 26..74, Time of zero or
    // less, and text in place of a number reset to their default. classno reads 2 and text as true
    // and only 0 as false, and Printgx may be negative.
    const Case cases[] = {
        {"Basic", "ClassFirst", "12", 9, [](const Settings &s) { return s.classCount(1); }},
        {"Basic", "ClassSecond", "-1", 0, [](const Settings &s) { return s.classCount(2); }},
        {"Basic", "ClassThird", "x", 3, [](const Settings &s) { return s.classCount(3); }},
        {"Basic", "Woman", "25", 31, [](const Settings &s) { return s.woman(); }},
        {"Basic", "Woman", "26", 26, [](const Settings &s) { return s.woman(); }},
        {"Basic", "Woman", "74", 74, [](const Settings &s) { return s.woman(); }},
        {"Basic", "Woman", "75", 31, [](const Settings &s) { return s.woman(); }},
        {"Basic", "Woman", "4O", 31, [](const Settings &s) { return s.woman(); }},
        {"End", "Time", "0", 600, [](const Settings &s) { return s.time(); }},
        {"End", "Time", "-60", 600, [](const Settings &s) { return s.time(); }},
        {"End", "Time", "120", 120, [](const Settings &s) { return s.time(); }},
        {"Insatu", "DP", "-3", 0, [](const Settings &s) { return s.dp(); }},
        {"Insatu", "DP", "2", 2, [](const Settings &s) { return s.dp(); }},
        {"Basic", "classno", "2", 1, [](const Settings &s) { return int(s.classno()); }},
        {"Basic", "classno", "abc", 1, [](const Settings &s) { return int(s.classno()); }},
        {"Basic", "classno", "0", 0, [](const Settings &s) { return int(s.classno()); }},
        {"Basic", "Second", "0", 0, [](const Settings &s) { return int(s.gradeSelectable(2)); }},
        {"Basic", "Third", "5", 1, [](const Settings &s) { return int(s.gradeSelectable(3)); }},
        {"Basic", "Printgx", "-142", -142, [](const Settings &s) { return s.printgx(); }},
        {"Basic", "DTest", "31", 31, [](const Settings &s) { return s.dtest(); }},
        {"Network", "Mode", "1", 1, [](const Settings &s) { return int(s.mode()); }},
        {"Network", "User", "", 0, [](const Settings &s) { return s.user(); }},
        {"Sentakusyurui", "S2304", "6", 6, [](const Settings &s) { return s.electiveCategory(2, 3, 4); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << "/" << c.key << "=" << c.value);
        test::TempFolder dir;
        dir.write(QStringLiteral("Tavrino.ini"),
                  QByteArray("[") + c.section + "]\r\n" + c.key + "=" + c.value + "\r\n");
        // Each case gets a fresh folder holding only its one key, so no other setting affects the
        // read.
        EXPECT_EQ(c.read(Settings::in(dir.path())), c.expected);
    }
}

TEST(Settings, NamesAreMatchedWithoutCaseAndLinesWithoutEqualsAreIgnored)
{
    test::TempFolder dir;
    // Lowercase [basic], KYOUKANAME and s1105 and uppercase WOMAN still match their keys. The two
    // lines without '=' are skipped, leaving ClassFirst at 3.
    dir.write(QStringLiteral("Tavrino.ini"),
              "[basic]\r\n"
              "WOMAN=40\r\n"
              "ClassFirst\r\n" // no "=": not a key
              "garbage line\r\n"
              "[KYOUKANAME]\r\n"
              "Koku1="
                  + sj("現代文")
                  + "\r\n"
                    "s1105=\r\n" // an empty name stays empty
                    "S2912="
                  + sj("栄養")
                  + "\r\n"
                    "[Testname]\r\n"
                    "No03="
                  + sj("中間テスト")
                  + "\r\n"
                    "[Hyoutei]\r\n"
                    "Hyo2name="
                  + sj("前期")
                  + "\r\n"
                    "Aname2="
                  + sj("評定")
                  + "\r\n"
                    "[Network]\r\n"
                    "Dir=/srv/tavrino/\r\n"
                    "2Rika=1\r\n"
                    "3Grade=2\r\n");
    const Settings s = Settings::in(dir.path());
    EXPECT_EQ(s.woman(), 40);
    EXPECT_EQ(s.classCount(1), 3);
    EXPECT_EQ(s.columnName(1, 1), QStringLiteral("現代文"));
    // Elective keys are S, grade, column, then a two-digit number: s1105 is electiveName(1,1,5)
    // and S2912 is electiveName(2,9,12). A key present with an empty value suppresses the 選択5
    // default in both digit styles.
    EXPECT_EQ(s.electiveName(1, 1, 5), QString());
    EXPECT_EQ(s.electiveName(1, 1, 5, Settings::Digits::FullWidth), QString());
    EXPECT_EQ(s.electiveName(2, 9, 12), QStringLiteral("栄養"));
    EXPECT_EQ(s.testName(3), QStringLiteral("中間テスト"));
    // Only test 3 is named, so test 4 keeps its default.
    EXPECT_EQ(s.testName(4), QStringLiteral("テスト４"));
    EXPECT_EQ(s.hyoName(2), QStringLiteral("前期"));
    EXPECT_EQ(s.markName(2, 0), QStringLiteral("評定"));
    EXPECT_EQ(s.markName(1, 0), QStringLiteral("10段階"));
    EXPECT_EQ(s.dir(), QStringLiteral("/srv/tavrino/"));
    // 2Rika=1 sets the lock of grade 2, column 4 only; 3Grade=2 is the homeroom counter of grade
    // 3.
    EXPECT_TRUE(s.subjectLock(2, 4));
    EXPECT_FALSE(s.subjectLock(2, 5));
    EXPECT_EQ(s.homeroomCounter(3), 2);
}

TEST(Settings, EachCopyIsReadOnItsOwnAndSecurityComesFromTheProgramFolder)
{
    test::TempFolder program;
    test::TempFolder data;
    program.write(QStringLiteral("Tavrino.ini"),
                  "[Basic]\r\nPrintgx=12\r\n"
                  "[Security]\r\nAccessWord=other\r\nNewPassword=abc\r\nAdminPassword=0000\r\nResetPassword=r\r\n");
    data.write(QStringLiteral("Tavrino.ini"), "[Basic]\r\nWoman=26\r\n[Security]\r\nAdminPassword=1111\r\n");
    // Printgx and Woman are each set in one folder only, so each folder reads the other's value as
    // its default, showing the copies are not merged.
    EXPECT_EQ(Settings::in(program.path()).printgx(), 12);
    EXPECT_EQ(Settings::in(data.path()).printgx(), 0);
    EXPECT_EQ(Settings::in(program.path()).woman(), 31);
    EXPECT_EQ(Settings::in(data.path()).woman(), 26);

    // Security is read from the folder given, and every field here differs from the defaults read
    // above.
    const Security sec = Security::read(program.path());
    EXPECT_EQ(sec.accessWord, QStringLiteral("other"));
    EXPECT_EQ(sec.newPassword, QByteArray("abc"));
    EXPECT_EQ(sec.adminPassword, QByteArray("0000"));
    EXPECT_EQ(sec.resetPassword, QByteArray("r"));
}

TEST(Settings, TextCp932CannotHoldIsRefusedAndNothingIsWritten)
{
    test::TempFolder dir;
    const QByteArray before = "[Testname]\r\nNo01=" + sj("期末") + "\r\n";
    dir.write(QStringLiteral("Tavrino.ini"), before);
    Settings s = Settings::in(dir.path());
    // The write throws before the file changes, and the value already loaded stays the old name.
    EXPECT_THROW(s.ini().writeString(QStringLiteral("Testname"), QStringLiteral("No01"), QString::fromUtf8("😀")),
                 Error);
    EXPECT_EQ(dir.read(QStringLiteral("Tavrino.ini")), before);
    EXPECT_EQ(s.testName(1), QStringLiteral("期末"));
}
