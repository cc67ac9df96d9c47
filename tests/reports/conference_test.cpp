/*
 * Checks the conference-sheet pieces: reading and writing the per-grade settings file, school days
 * and weights from the main settings, finding a typed student, turning test figures and attendance
 * into texts, and drawing one sheet. Settings tests write a single key into a fresh ini file and
 * check how readConferenceSettings reads it. A crash test kills a child process part way through
 * writeConferenceSettings and requires the file to hold either the old bytes or the new. The sheet
 * tests build one ConferenceSheet with exampleSheet, print it with kojinprint to a
 * RecordingDevice, and check both a golden dump and the centres of chosen text calls.
 */
#include "core/lib/printing.h"
#include "core/lib/settings.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "platform/inifile.h"
#include "platform/linefile.h"
#include "reports/lib/conferencerun.h"
#include "reports/lib/conferencesettings.h"
#include "reports/lib/conferencesheet.h"
#include "tests/support/children.h"
#include "tests/support/golden.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QPoint>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

TEST(ConferenceSettings, WithoutAFileEverythingIsItsDefault)
{
    test::TempFolder dir;
    const ConferenceSettings s = readConferenceSettings(conferenceSettingsPath(dir.path(), 2));
    EXPECT_EQ(s.title, QStringLiteral("＊学期懇談資料"));
    EXPECT_EQ(s.figures, (std::array<int, FigurePositions>{}));
    EXPECT_EQ(s.tests, (std::array<int, ConferenceTestRows>{}));
    EXPECT_EQ(s.marks, (std::array<int, ConferenceMarkRows>{}));
    EXPECT_TRUE(s.printEvaluations && s.sum9 && s.sum5 && s.sum4 && s.weighted && s.remarks && s.careerWish);
    EXPECT_EQ(s.attendance, (std::array<bool, AttendanceItems>{true, true, true, true}));
    EXPECT_TRUE(s.averages);
    EXPECT_TRUE(s.fromAllSubjects);
    // The path is the folder, then data/khyo, the grade and .ini; the data folder must exist
    // before a write.
    EXPECT_EQ(conferenceSettingsPath(QStringLiteral("/p/"), 3), QStringLiteral("/p/data/khyo3.ini"));
}

// Each case writes one key into a new folder and checks only the field it touches, so the other
// fields keep their defaults.
TEST(ConferenceSettings, StoredValuesAreReadByTheirTypesRules)
{
    const struct
    {
        const char *section, *key, *value;
        std::function<bool(const ConferenceSettings &)> holds;
    } cases[] = {
        {"Test", "Syori", "T", [](const ConferenceSettings &s) { return !s.averages; }},
        {"Test", "Syori", "1", [](const ConferenceSettings &s) { return !s.averages; }},
        {"Test", "Syori", "t", [](const ConferenceSettings &s) { return s.averages; }},
        {"Toukei", "First", "", [](const ConferenceSettings &s) { return !s.attendance[0] && s.attendance[1]; }},
        {"Hyoutei", "9kei", "0", [](const ConferenceSettings &s) { return !s.sum9 && s.sum5 && s.sum4 && s.weighted; }},
        {"Hyoutei", "5kei", "x", [](const ConferenceSettings &s) { return s.sum5; }},
        {"Test", "heikei", "0", [](const ConferenceSettings &s) { return !s.fromAllSubjects; }},
        {"Test", "NamNo3", "17", [](const ConferenceSettings &s) { return s.tests[2] == NoItem; }},
        {"Test", "NamNo3", "16", [](const ConferenceSettings &s) { return s.tests[2] == 16; }},
        {"Inji", "testpn2", "9", [](const ConferenceSettings &s) { return s.figures[1] == NoItem; }},
        {"Inji", "testpn1", "abc", [](const ConferenceSettings &s) { return s.figures[0] == 0; }},
        {"Hyoutei", "NamNo8", "-1", [](const ConferenceSettings &s) { return s.marks[7] == NoItem; }},
        {"Bikou", "Bikou", "0", [](const ConferenceSettings &s) { return s.remarks; }},
        {"Title", "name", "", [](const ConferenceSettings &s) { return s.title.isEmpty(); }},
    };
    for (const auto &c : cases) {
        test::TempFolder dir;
        const QString path = conferenceSettingsPath(dir.path(), 1);
        QDir().mkpath(dir.file(QStringLiteral("data")));
        IniFile(path).writeString(QLatin1String(c.section), QLatin1String(c.key), QLatin1String(c.value));
        EXPECT_TRUE(c.holds(readConferenceSettings(path))) << c.section << "/" << c.key << "=" << c.value;
    }
}

TEST(ConferenceSettings, ANewFileHoldsItsSectionsInOrderAndNoItemAsMinusOne)
{
    test::TempFolder dir;
    QDir().mkpath(dir.file(QStringLiteral("data")));
    const QString path = conferenceSettingsPath(dir.path(), 2);
    ConferenceSettings s;
    s.tests[2] = NoItem;
    s.figures = {1, 2, 3, 4, 5};
    s.averages = false;
    writeConferenceSettings(path, s);
    QStringList sections;
    for (const QString &line : linefile::loadText(path))
        if (line.startsWith(QLatin1Char('[')))
            sections << line;
    // The sections are written in this fixed order, and the test compares the bracketed lines
    // only.
    EXPECT_EQ(sections, (QStringList{QStringLiteral("[Title]"), QStringLiteral("[Inji]"), QStringLiteral("[Test]"),
                                     QStringLiteral("[Hyoutei]"), QStringLiteral("[Sinro]"), QStringLiteral("[Toukei]"),
                                     QStringLiteral("[Bikou]")}));
    const IniFile ini(path);
    // NoItem is stored as -1, a false averages flag as f, and a true remarks flag as 1.
    EXPECT_EQ(ini.readString(QStringLiteral("Test"), QStringLiteral("NamNo3"), {}), QStringLiteral("-1"));
    EXPECT_EQ(ini.readString(QStringLiteral("Test"), QStringLiteral("Syori"), {}), QStringLiteral("f"));
    EXPECT_EQ(ini.readString(QStringLiteral("Bikou"), QStringLiteral("Bikou"), {}), QStringLiteral("1"));
    // Reading the file back must give the same figures, tests and averages flag.
    const ConferenceSettings back = readConferenceSettings(path);
    EXPECT_EQ(back.figures, s.figures);
    EXPECT_EQ(back.tests, s.tests);
    EXPECT_FALSE(back.averages);
}

TEST(ConferenceSettings, ASaveKilledAtAnyMomentLeavesTheOldSettingsOrTheNew)
{
    // Each call writes into its own new folder, so it yields the full bytes of a finished save for
    // either settings.
    const auto saved = [](const ConferenceSettings &s) {
        test::TempFolder dir;
        QDir().mkpath(dir.file(QStringLiteral("data")));
        writeConferenceSettings(conferenceSettingsPath(dir.path(), 2), s);
        return dir.read(QStringLiteral("data/khyo2.ini"));
    };
    const ConferenceSettings old;
    ConferenceSettings changed;
    changed.title = QStringLiteral("２学期懇談資料");
    changed.figures = {1, 2, 3, 4, 5};
    changed.tests = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    changed.marks = {1, 2, 3, 4, 5, 6, 7, 8};
    changed.averages = changed.fromAllSubjects = changed.printEvaluations = false;
    changed.sum9 = changed.sum5 = changed.sum4 = changed.weighted = changed.careerWish = changed.remarks = false;
    changed.attendance = {false, false, false, false};
    // The changed settings differ from the defaults in every field, so a half-written file cannot
    // equal either one by chance.
    const QByteArray oldBytes = saved(old);
    const QByteArray newBytes = saved(changed);

    // A PC switched off at evenly spread moments of the save.
    test::TempFolder dir;
    const QString path = conferenceSettingsPath(dir.path(), 2);
    dir.write(QStringLiteral("data/khyo2.ini"), oldBytes);
    // The save is timed once in a child process, and that span sets where the 60 kill moments
    // fall.
    const auto span = test::timeInChild([&] { writeConferenceSettings(path, changed); });
    constexpr int Kills = 60;
    int killed = 0;
    int mixed = 0;
    for (int k = 0; k < Kills; ++k) {
        dir.write(QStringLiteral("data/khyo2.ini"), oldBytes);
        // The old file is restored before every kill, and killedAfter returns whether the child
        // died before the save ended.
        killed += test::killedAfter(span * k / Kills, [&] { writeConferenceSettings(path, changed); });
        const QByteArray now = dir.read(QStringLiteral("data/khyo2.ini"));
        // A file that equals neither the old bytes nor the new counts as mixed.
        mixed += now != oldBytes && now != newBytes;
    }
    EXPECT_EQ(mixed, 0) << "of " << killed << " killed";
    // More than 15 of the 60 kills must land during the save, or the check would prove little.
    EXPECT_GT(killed, Kills / 4) << "most kills come while the save runs";
}

TEST(ConferenceRun, SchoolDaysWeightsAndResultFileNames)
{
    test::TempFolder dir;
    IniFile ini(settingsPath(dir.path()));
    // A key is the grade, a two-digit month and g: 201g is grade 2's first month.
    ini.writeString(QStringLiteral("Basic"), QStringLiteral("201g"), QStringLiteral("-5"));
    ini.writeString(QStringLiteral("Basic"), QStringLiteral("211g"), QStringLiteral("40000"));
    ini.writeString(QStringLiteral("Basic"), QStringLiteral("205g"), QStringLiteral("18"));
    ini.writeString(QStringLiteral("Hyoutei"), QStringLiteral("1"), QStringLiteral("x"));
    ini.writeString(QStringLiteral("Hyoutei"), QStringLiteral("2"), QStringLiteral("0"));
    ini.writeString(QStringLiteral("Hyoutei"), QStringLiteral("3"), QStringLiteral("112"));
    ini.writeString(QStringLiteral("Hyoutei"), QStringLiteral("4"), QStringLiteral("2"));
    const Settings settings = Settings::in(dir.path());
    const std::array<int, MonthCount> days = schoolDays(settings, 2);
    // A negative count becomes 0 and 40000 is capped at 30; a month with no key stays at 20.
    EXPECT_EQ(days[0], 0);
    EXPECT_EQ(days[10], 30);
    EXPECT_EQ(days[4], 18);
    EXPECT_EQ(days[1], 20);
    // Grade 1 ignores the grade 2 keys and keeps 20.
    EXPECT_EQ(schoolDays(settings, 1)[0], 20);
    // Weights read from Hyoutei 1 to 9: text gives 1, 0 stays 0, 112 is capped at 10, and an unset
    // subject is 1.
    EXPECT_EQ(subjectWeights(settings), (std::array<int, SubjectCount>{1, 0, 10, 2, 1, 1, 1, 1, 1}));
    EXPECT_EQ(rowResultSuffix(16), QStringLiteral("t16.dat"));
    EXPECT_EQ(rowResultSuffix(3), QStringLiteral("t3.dat"));
    // Index 0 and NoItem both map to the 00.dat suffix; other rows get t plus their number.
    EXPECT_EQ(rowResultSuffix(0), QStringLiteral("00.dat"));
    EXPECT_EQ(rowResultSuffix(NoItem), QStringLiteral("00.dat"));
}

TEST(ConferenceRun, TheTypedStudentIsFoundOnlyWhenExactlyOneSlotMatches)
{
    std::vector<TMeiboRec> roster(ShownSlots);
    const auto name = [&](int slot, const char *family, const char *given) {
        roster[size_t(slot)].setFamilyName(sj(family));
        roster[size_t(slot)].setGivenName(sj(given));
    };
    name(100, "山田", "花子");
    name(104, "林", "一");
    name(105, "林", "一");
    // The two names together fill 28 bytes.
    name(110, "長谷川長谷川長谷", "左衛門三郎五");   // 16 + 12 bytes
    name(111, "あいうえおかきくけこ", "さしすせそ"); // 20 + 10 = 30 bytes
    // 﨑 in its NEC-selected code, as the roster writers store it.
    roster[112].setFamilyName(sj("山") + QByteArray("\xED\x95"));
    roster[112].setGivenName(sj("花子"));
    EXPECT_EQ(studentEntry(3, true, roster[100]), sj("3組 山田花子"));
    // Without class numbers, class 3 is written as the letter C.
    EXPECT_EQ(studentEntry(3, false, roster[100]), sj("C組 山田花子"));
    const struct
    {
        const char *text;
        bool classno;
        std::optional<int> slot;
    } cases[] = {
        {"3組 山田花子", true, 100},
        {"C組 山田花子", false, 100},
        {"3組 あいうえおかきくけこさしすせそ", true, 111},
        {"", true, std::nullopt},
        {"J組 山田花子", false, std::nullopt},
        {"C組 山田花子", true, std::nullopt},
        {"0組 山田花子", true, std::nullopt},
        {"3組 山田", true, std::nullopt},
        {"3組 林一", true, std::nullopt}, // two students of the class
        {"2組 山田花子", true, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(findStudent(sj(c.text), c.classno, roster), c.slot) << c.text;
    // The same name typed, where 﨑 comes in its IBM extension code.
    EXPECT_EQ(findStudent(sj("3組 山") + QByteArray("\xFA\xB1") + sj("花子"), true, roster), 112);
    // The stored code itself also matches.
    EXPECT_EQ(findStudent(sj("3組 山") + QByteArray("\xED\x95") + sj("花子"), true, roster), 112);
}

TEST(ConferenceFigures, NumberFormats)
{
    EXPECT_EQ(oneDecimal(723), QStringLiteral("72.3"));
    EXPECT_EQ(oneDecimal(720), QStringLiteral("72.0"));
    EXPECT_EQ(oneDecimal(5), QStringLiteral("0.5"));
    EXPECT_EQ(signedOneDecimal(-35), QStringLiteral("-3.5"));
    // The sign is kept even when the whole part is 0.
    EXPECT_EQ(signedOneDecimal(-5), QStringLiteral("-0.5"));
    EXPECT_EQ(signedOneDecimal(0), QStringLiteral("0.0"));
    EXPECT_EQ(signedOneDecimal(12), QStringLiteral("1.2"));
}

namespace {

// Sets every figure to -200, the no-value mark, and every subject option to 0, so a test fills
// only the cells it checks.
TestRowFigures noFigures()
{
    TestRowFigures f;
    for (auto *a : {&f.value, &f.rank, &f.deviation, &f.average, &f.girlsAverage})
        a->fill(-200);
    f.options.fill(0);
    return f;
}

} // namespace

TEST(ConferenceFigures, SubjectColumnsAgainstTheGrade)
{
    TestRowFigures f = noFigures();
    f.value[0] = 80;
    f.average[0] = 725;
    f.rank[0] = 12;
    f.deviation[0] = 525;
    f.deviation[9] = 525;
    f.value[1] = 70; // 社会 not processed in the grade: no average
    // The arguments as used here: averages mode, the grade's own sum average, not a girl.
    const TestRowTexts t = testRowTexts(f, true, true, false);
    EXPECT_EQ(t.score[0], QStringLiteral("80"));
    // The average 72.5 rounds to even 72, and the difference 80 - 72 = 8 uses that rounded
    // average.
    EXPECT_EQ(t.average[0], QStringLiteral("72"));
    EXPECT_EQ(t.difference[0], QStringLiteral("8"));
    EXPECT_EQ(t.rank[0], QStringLiteral("12"));
    EXPECT_EQ(t.deviation[0], QStringLiteral("52"));
    // Subject deviations are rounded, but sum column 9 keeps its decimal: 525 shows as 52 and as
    // 52.5.
    EXPECT_EQ(t.deviation[9], QStringLiteral("52.5"));
    EXPECT_EQ(t.average[1], QString());
    EXPECT_EQ(t.difference[1], QString());
    EXPECT_EQ(t.score[2], QString());
    EXPECT_EQ(figureName(Figure::Difference), QStringLiteral("平均との差"));
}

TEST(ConferenceFigures, SumColumnsInAveragesAndTotalsMode)
{
    TestRowFigures f = noFigures();
    f.value[0] = 70;  // 国語
    f.value[2] = 75;  // 数学
    f.value[9] = 723; // ３計 average
    f.average[0] = 700;
    f.average[2] = 750;
    f.average[9] = 728;
    const TestRowTexts averages = testRowTexts(f, true, true, false);
    EXPECT_EQ(averages.score[9], QStringLiteral("72.3"));
    EXPECT_EQ(averages.average[9], QStringLiteral("72.8"));
    // 72.3 - 72.8 gives -0.5, shown with its sign.
    EXPECT_EQ(averages.difference[9], QStringLiteral("-0.5"));
    // Totals: 国語 + 数学, two subjects of the grade counted.
    const TestRowTexts totals = testRowTexts(f, false, true, false);
    EXPECT_EQ(totals.score[9], QStringLiteral("145"));
    EXPECT_EQ(totals.average[9], QStringLiteral("146")); // trunc(2 × 72.8 + 0.5)
    // 145 - 146 = -1.
    EXPECT_EQ(totals.difference[9], QStringLiteral("-1"));
    // From the subject averages: (700 + 750) / 2.
    const TestRowTexts subjects = testRowTexts(f, true, false, false);
    EXPECT_EQ(subjects.average[9], QStringLiteral("72.5"));
    // None of 国語, 数学, 英語 processed: ３計 empty from the subject averages.
    TestRowFigures g = noFigures();
    // Only subjects 1 and 3 have values, so the three-subject sum has no subject average to draw
    // on.
    g.value[1] = 60;
    g.value[3] = 50;
    g.value[10] = 550;
    g.average[1] = 600;
    g.average[3] = 500;
    const TestRowTexts none = testRowTexts(g, false, false, false);
    EXPECT_EQ(none.average[9], QString());
    EXPECT_EQ(none.difference[9], QString());
    // Sum column 10 in totals mode adds 60 + 50.
    EXPECT_EQ(none.score[10], QStringLiteral("110"));
}

TEST(ConferenceFigures, ASubjectBySexTakesTheGirlsAverageForAGirl)
{
    TestRowFigures f = noFigures();
    f.value[7] = 60;
    f.average[7] = 700;
    f.girlsAverage[7] = 500;
    // Option 2 makes the subject one that is split by sex.
    f.options[7] = 2;
    EXPECT_EQ(testRowTexts(f, true, true, true).average[7], QStringLiteral("50"));
    // For a girl the difference uses the girls' average: 60 - 50 = 10.
    EXPECT_EQ(testRowTexts(f, true, true, true).difference[7], QStringLiteral("10"));
    EXPECT_EQ(testRowTexts(f, true, true, false).average[7], QStringLiteral("70"));
    f.options[7] = 1;
    // With option 1 the girl gets the grade average of 70.
    EXPECT_EQ(testRowTexts(f, true, true, true).average[7], QStringLiteral("70"));
}

TEST(ConferenceAttendance, TheFiguresOfTheTickedMonths)
{
    const std::array<int, MonthCount> days{20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20};
    TSyukketuRec none;
    const MonthSet terms[4] = {{true, true, true, true},
                               {false, false, false, false, true, true, true, true},
                               {false, false, false, false, false, false, false, false, true, true, true},
                               {true, true, true, true, true, true, true, true, true, true, true}};
    // Twenty days in each ticked month: four months give 80, three give 60, all eleven give 220.
    const int present[4] = {80, 80, 60, 220};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(attendanceFigures(none, terms[k], days), (std::array<int, 6>{present[k], 0, 0, 0, 0, 0}));
    // No ticked month gives six zeros.
    EXPECT_EQ(attendanceFigures(none, MonthSet{}, days), (std::array<int, 6>{}));

    TSyukketuRec some;
    for (int c = 1; c <= CategoryCount; ++c)
        some.setMonthTotal(1, c, c); // 病欠 1, 事故 2, 欠課 3, 遅刻 4, 早退 5, 忌引 6, 不在 7, 他 8
    // Days attended is 80 less categories 1, 2, 6 and 7; the second figure is 1 + 2, and 6 and 7
    // appear in no other figure.
    EXPECT_EQ(attendanceFigures(some, terms[0], days), (std::array<int, 6>{80 - 1 - 2 - 6 - 7, 3, 4, 3, 5, 8}));
    some.setMonthTotal(1, 1, 90);
    // Absences beyond the school days drive the figure below 0; it is not clamped here.
    EXPECT_LT(attendanceFigures(some, terms[0], days)[0], 0);
}

TEST(ConferenceSheetHeader, NumberAndName)
{
    TMeiboRec girl = TMeiboRec::created(1, 2 * 50 + 25);
    girl.setFamilyName(sj("山田"));
    girl.setGivenName(sj("花子"));
    // Slot 2 × 50 + 25 is class 3, where the girls start at number 26, so the first girl is number
    // 31.
    EXPECT_EQ(girl.number(), 31);
    EXPECT_EQ(conferenceNumber(girl, false, 31), 31);
    // The third argument replaces the girl's own number.
    EXPECT_EQ(conferenceNumber(girl, false, 26), 26);
    // With the second argument true the number is 0.
    EXPECT_EQ(conferenceNumber(girl, true, 31), 0);
    TMeiboRec boy = TMeiboRec::created(1, 2 * 50 + 4);
    boy.setFamilyName(sj("山田"));
    boy.setGivenName(sj("花子"));
    EXPECT_EQ(conferenceHeader(sj("＊学期懇談資料"), boy, conferenceNumber(boy, false, 31)),
              sj("＜＊学期懇談資料＞ 3組 5番  山田花子"));
    boy.setGivenName(sj("花"));
    // With a one-character given name the space between the names appears, as in nameText.
    EXPECT_EQ(conferenceHeader(sj("T"), boy, 5), sj("＜T＞ 3組 5番  山田　花"));
}

namespace {

// A sheet with test rows 1 and 4 filled, evaluation rows 1 and 2, the preset
// attendance columns.
ConferenceSheet exampleSheet()
{
    // Every test row is given the label なし first; only rows 1 and 4 are then named and filled.
    ConferenceSheet s;
    s.title = sj("＊学期懇談資料");
    s.figureTexts = {QStringLiteral("素点"), QStringLiteral("学年平均"), QStringLiteral("平均との差"),
                     QStringLiteral("席次"), QStringLiteral("偏差値")};
    for (int k = 0; k < ConferenceTestRows; ++k)
        s.testLabels[size_t(k)] = sj("なし");
    s.testLabels[0] = sj("中間テスト");
    s.testLabels[3] = sj("期末テスト");
    TestRowFigures f = noFigures();
    for (int c = 0; c < 9; ++c) {
        // Subject c scores 60 + c against an average of 60 + c, with rank c + 1.
        f.value[size_t(c)] = 60 + c;
        f.average[size_t(c)] = 600 + 10 * c;
        f.rank[size_t(c)] = c + 1;
        f.deviation[size_t(c)] = 500 + c;
    }
    f.value[9] = 620;
    f.average[9] = 610;
    s.testRows[0] = f;
    s.testRows[3] = f;
    s.markItems = {1, 2, 0, 0, 0, 0, 0, 0};
    s.markLabels = {sj("評価１ 10段階"), sj("評価１ ５段階"), sj("なし"), sj("なし"),
                    sj("なし"),          sj("なし"),          sj("なし"), sj("なし")};
    s.student = TMeiboRec::created(1, 2 * 50 + 4);
    s.student.setFamilyName(sj("山田"));
    s.student.setGivenName(sj("花子"));
    for (int subject = 0; subject < SubjectCount; ++subject) {
        // Subject 0 takes 22 and the other eight take 4 in the 10-step mark of evaluation 1; the
        // 5-step mark is 5 and 0.
        s.subjects[size_t(subject)].setMarkA(1, qint16(subject == 0 ? 22 : 4));
        s.subjects[size_t(subject)].setMarkB(1, qint16(subject == 0 ? 5 : 0));
    }
    s.attendanceTicked = {true, true, true, true};
    s.attendanceMonths
        = {MonthSet{true, true, true, true}, MonthSet{false, false, false, false, true, true, true, true},
           MonthSet{false, false, false, false, false, false, false, false, true, true, true},
           MonthSet{true, true, true, true, true, true, true, true, true, true, true}};
    s.attendanceHeadings = {sj("１学期"), sj("２学期"), sj("３学期"), sj("学年")};
    // Twenty school days in every month produce the 80/80/60/220 attendance expected below.
    s.schoolDays.fill(20);
    return s;
}

// The centre of a text call in page units at 360 dpi, scale 1.
QPoint centre(const DrawCall &c) { return QPoint((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2); }
// Within the rounding of a centred text.
bool near(const QPoint &a, const QPoint &b) { return (a - b).manhattanLength() <= 2; }

// Collects every text call whose text equals the given one exactly, in drawing order.
std::vector<DrawCall> textsOf(const RecordingDevice &device, const QString &text)
{
    std::vector<DrawCall> out;
    for (const DrawCall &c : device.calls(DrawCall::Text))
        if (c.text == text)
            out.push_back(c);
    return out;
}

} // namespace

TEST(ConferenceSheetPage, TheSheetOfOneStudent)
{
    RecordingDevice device;
    device.setPaper(PaperSize::A4, Orientation::Landscape);
    Printing printing(&device);
    kojinprint(printing, exampleSheet());
    // One sheet is exactly one print job.
    EXPECT_EQ(device.jobs(), 1);
    test::expectGolden(device.dump(), QStringLiteral("reports_conference_sheet"));

    ASSERT_EQ(textsOf(device, QStringLiteral("＜＊学期懇談資料＞ 3組 5番  山田花子")).size(), 1u);
    // Test row 4 is labelled in its band 770..930 (spread: all but the last character in one call).
    const auto label = textsOf(device, QStringLiteral("期末テス"));
    ASSERT_EQ(label.size(), 1u);
    // The centre of the band 770 to 930 is 850, allowed to be off by 1.
    EXPECT_LE(std::abs(centre(label[0]).y() - 850), 1);
    // Row 1 国語 position 1 (素点) inside (470, 270)-(570, 320).
    const auto score = textsOf(device, QStringLiteral("60"));
    ASSERT_FALSE(score.empty());
    // The first 60 drawn is row 1's 国語 score, the centre of its cell.
    EXPECT_TRUE(near(centre(score[0]), QPoint(520, 295))) << centre(score[0]).x() << "," << centre(score[0]).y();
    // Evaluation row 1: 22 and eight 4s; ９計 54 in the first sum column and,
    // with every weight 1, 任意 54 in the fourth.
    const auto sum = textsOf(device, QStringLiteral("54"));
    // Exactly two 54s: 22 + 8 × 4 appears in the first and fourth sum columns.
    ASSERT_EQ(sum.size(), 2u);
    EXPECT_TRUE(near(centre(sum[0]), QPoint(1420, 2125))) << centre(sum[0]).x() << "," << centre(sum[0]).y();
    EXPECT_TRUE(near(centre(sum[1]), QPoint(1720, 2125))) << centre(sum[1]).x() << "," << centre(sum[1]).y();
    // Attendance: 出 80 / 80 / 60 / 220.
    const int present[4][2] = {{80, 2170}, {80, 2270}, {60, 2370}, {220, 2470}};
    for (const auto &[days, y] : present) {
        bool found = false;
        for (const DrawCall &c : textsOf(device, QString::number(days)))
            found = found || near(centre(c), QPoint(2120, y));
        EXPECT_TRUE(found) << days << " at " << y;
    }
}

TEST(ConferenceSheetPage, ANegativeDaysAttendedIsLeftEmpty)
{
    // 30 and 99 病欠 in April (20 school days): 出 of the first term −69 and of
    // the year −9; the second and third terms print their 80 and 60.
    ConferenceSheet s = exampleSheet();
    TSyukketuRec summary;
    summary.setMonthTotal(1, 1, 30);
    summary.setMonthTotal(1, 2, 99);
    s.summary = summary;
    // The empty cell is predicted before printing.
    EXPECT_TRUE(daysAttendedLeftEmpty(s));
    RecordingDevice device;
    device.setPaper(PaperSize::A4, Orientation::Landscape);
    Printing printing(&device);
    kojinprint(printing, s);
    for (const DrawCall &c : device.calls(DrawCall::Text))
        EXPECT_FALSE(c.text.startsWith(QLatin1Char('-'))) << c.text.toStdString();
    EXPECT_EQ(textsOf(device, QStringLiteral("129")).size(), 2u); // 欠 of the term and of the year
    test::expectGolden(device.dump(), QStringLiteral("reports_conference_days_left_empty"));

    // Only ticked rows count: without the first term and the year none is empty.
    s.attendanceTicked = {false, true, true, false};
    // The expected false shows that only ticked rows count toward leaving days attended empty.
    EXPECT_FALSE(daysAttendedLeftEmpty(s));
    EXPECT_FALSE(daysAttendedLeftEmpty(exampleSheet()));
}
