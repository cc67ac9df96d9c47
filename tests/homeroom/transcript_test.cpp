/*
 * Tests the transcript library without a screen. evalTable turns nine subject records and an
 * EvalChoice into rows of printed text. studentList builds combo entries from a roster.
 * schoolCaption and viewpointLabels supply page text. drawForm and drawData draw the page through
 * Printing onto a recording device inside a PrintJob. Drawings are compared with golden dumps and
 * checked for particular texts and positions. dateExists and dateText handle era dates.
 */
#include "core/lib/printing.h"
#include "core/lib/settings.h"
#include "homeroom/lib/transcript.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "platform/inifile.h"
#include "tests/roster/fixture.h"
#include "tests/support/golden.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::test;
using namespace tvr::transcript;

namespace {

std::array<TKyoukaRec, 9> emptySubjects()
{
    std::array<TKyoukaRec, 9> subjects;
    return subjects;
}

// Every text drawn, joined by "|" (a spread text is drawn in two calls).
QString drawn(const RecordingDevice &device)
{
    QStringList texts;
    for (const DrawCall &c : device.calls(DrawCall::Text))
        texts << c.text;
    return texts.join(QLatin1Char('|'));
}

TMeiboRec student()
{
    // A grade 3 student in slot 102, number 6, with 女 written in two bytes at offset 88.
    TMeiboRec rec = TMeiboRec::created(3, 102);
    enrol(rec, "佐藤", "陽菜", "さとう", "ひな", 6);
    rec.raw().setString(88, 2, sj("女"));
    return rec;
}

Record personal(const char *year, const char *address1, const char *address2)
{
    // The personal record has two 40-byte address lines at offsets 12 and 53, the year at 187, and
    // two more 2-byte fields at 190 and 193.
    Record k(196);
    k.setString(12, 40, sj(address1));
    k.setString(53, 40, sj(address2));
    k.setString(187, 2, sj(year));
    k.setString(190, 2, sj("4"));
    k.setString(193, 2, sj("28"));
    return k;
}

PageForm form(bool blank)
{
    PageForm f;
    f.schoolName = sj("青葉市立北中学校");
    f.schoolAddress = sj("青葉市北町1-1");
    f.principal = sj("山田 一郎");
    f.blank = blank;
    // The labels are read from an empty temporary folder, so every label is the default.
    TempFolder none;
    f.labels = viewpointLabels(settingsPath(none.path()));
    return f;
}

} // namespace

TEST(TranscriptTable, EachColumnKindPrintsItsCodesAsTheSubjectFileHoldsThem)
{
    // In required columns, zero and negative codes print empty, 11 prints A, and other codes print
    // as digits. Elective viewpoints print a negative code as it is.
    const int codes[] = {-200, 0, 7, 11, 99};
    const char *const required[] = {"", "", "7", "A", "99"};
    const char *const electiveView[] = {"-200", "", "7", "A", "99"};
    auto subjects = emptySubjects();
    EvalChoice choice;
    for (int i = 0; i < 5; ++i) {
        TKyoukaRec &r = subjects[size_t(i)];
        r.setMarkA(1, qint16(codes[i]));
        r.setViewpoint(1, 2, qint16(codes[i]));
        r.setMarkA(5, qint16(codes[i])); // elective 1
        r.setViewpoint(5, 3, qint16(codes[i]));
        r.setMarkA(6, 10); // elective 2 with the code in a viewpoint
        r.setViewpoint(6, 1, qint16(codes[i]));
        choice.ticked[size_t(i)][0] = true;
        choice.ticked[size_t(i)][1] = true;
    }
    const EvalTable t = evalTable(subjects, choice);
    for (int i = 0; i < 5; ++i) {
        const auto &row = t[size_t(i)];
        SCOPED_TRACE(codes[i]);
        EXPECT_EQ(row[0], QByteArray(required[i]));
        EXPECT_EQ(row[2], QByteArray(required[i]));
        // Row index 0 is mark A and index v is viewpoint v. Electives fill blocks of six from
        // index 6, each with its mark first. With code 7, elective 1 takes index 6, viewpoint 3 at
        // index 9, and elective 2 moves to index 12. With code 0, elective 1 is skipped and
        // elective 2 takes the block at index 6.
        const bool block = codes[i] > 0; // an elective without a mark takes no block
        EXPECT_EQ(row[6], block ? QByteArray(required[i]) : QByteArray("10"));
        EXPECT_EQ(row[block ? 12 : 6], QByteArray("10"));
        EXPECT_EQ(row[block ? 13 : 7], QByteArray(electiveView[i]));
        if (block) {
            EXPECT_EQ(row[9], QByteArray(electiveView[i]));
        }
    }
}

TEST(TranscriptTable, MarkBOfPeriodThreeAndElectiveBlocksInOrder)
{
    auto subjects = emptySubjects();
    for (int s = 0; s < 9; ++s)
        subjects[size_t(s)].raw().setInt16(1528, qint16(s + 1)); // mark B of period 3
    subjects[0].setMarkA(3, 9);
    subjects[0].setViewpoint(3, 5, 33);
    EvalChoice choice;
    choice.period = 3;
    choice.markB = true;
    choice.electiveMarkB = true;
    // Electives 2, 3, 4, 5, 6, 9, 11 of 英語 ticked; 4 has no mark B.
    for (int e : {2, 3, 4, 5, 6, 9, 11}) {
        choice.ticked[4][size_t(e - 1)] = true;
        subjects[4].setMarkB(4 + e, e == 4 ? 0 : qint16(e));
        subjects[4].setMarkA(4 + e, 5);
    }
    subjects[4].setMarkB(4 + 7, 3); // taken but not ticked
    const EvalTable t = evalTable(subjects, choice);
    for (int s = 0; s < 9; ++s)
        EXPECT_EQ(t[size_t(s)][0], QByteArray::number(s + 1));
    // Mark A 9 of period 3 and viewpoint 5 value 33 print C in column 5.
    EXPECT_EQ(t[0][5], QByteArray("C"));
    QList<QByteArray> blocks;
    for (int k = 1; k <= 12; ++k)
        blocks << t[4][size_t(6 * k)];
    // Blocks follow the ticked order. Elective 4 is dropped because its mark B is 0, elective 7 is
    // dropped because it is not ticked, and elective 11's 11 prints as A, leaving six empty
    // blocks.
    EXPECT_EQ(blocks, (QList<QByteArray>{"2", "3", "5", "6", "9", "A", "", "", "", "", "", ""}));
}

TEST(TranscriptList, EnrolledStudentsOfTheClassWithDigitsOrLetters)
{
    std::vector<TMeiboRec> roster;
    for (int slot = 0; slot < 500; ++slot)
        roster.push_back(TMeiboRec::created(1, slot));
    enrol(roster[50], "山田", "太郎", "やまだ", "たろう", 1);
    enrol(roster[76], "山田", "花子", "やまだ", "はなこ", 4);
    enrol(roster[77], "山田", "花", "やまだ", "はな", 6);
    // Slot 10 is outside class 2 and slot 60 is not enrolled, so neither is listed.
    enrol(roster[10], "別組", "生徒", "", "", 1);
    roster[60].setEnrolled(false);
    const auto digits = studentList(roster, 2, true);
    ASSERT_EQ(digits.size(), 3u);
    EXPECT_EQ(digits[0].text, sj("2組 山田太郎"));
    EXPECT_EQ(digits[0].slot, 50);
    EXPECT_EQ(digits[2].text, sj("2組 山田花"));
    EXPECT_EQ(digits[2].slot, 77);
    // In letter mode class 2 is written B.
    EXPECT_EQ(studentList(roster, 2, false)[1].text, sj("B組 山田花子"));

    roster[51] = roster[50];
    // Membership still follows the slot while the label follows byte 1. With digits the copy is
    // listed as 10組, but in letter mode it is dropped because no letter names 10.
    roster[51].raw().setByte(1, 10); // a class number no letter names
    EXPECT_EQ(studentList(roster, 2, false).size(), 3u);
    EXPECT_EQ(studentList(roster, 2, true)[1].text, sj("10組 山田太郎"));
    EXPECT_TRUE(studentList(roster, 3, true).empty());
}

TEST(TranscriptPage, SchoolNameViewpointLabelsAndReadings)
{
    EXPECT_EQ(schoolCaption(std::nullopt), sj("○○市立△△中学校"));
    TSchoolRec school;
    // The name is 16 bytes plus 24 two-byte bytes, so 40 bytes are kept and 中学校 adds 6, making 46.
    school.schoolName = QByteArray(16, 'a') + sj("青葉市立北中央第一学園前");
    EXPECT_EQ(schoolCaption(school).size(), 46);
    EXPECT_TRUE(schoolCaption(school).endsWith(sj("中学校")));
    // Cutting at 40 would split 山, so only 39 bytes are kept before 中学校.
    school.schoolName = QByteArray(39, 'a') + sj("山"); // 41 bytes: no half character before 中学校
    EXPECT_EQ(schoolCaption(school), QByteArray(39, 'a') + sj("中学校"));

    TempFolder p;
    IniFile ini(settingsPath(p.path()));
    ini.writeString(QStringLiteral("Kanten"), QStringLiteral("eigo2"), QStringLiteral("話すこと"));
    // An empty value overrides its default, while absent keys keep the default labels.
    ini.writeString(QStringLiteral("Kanten"), QStringLiteral("koku1"), QString());
    const ViewpointLabels labels = viewpointLabels(settingsPath(p.path()));
    EXPECT_EQ(labels[4][1], sj("話すこと"));
    EXPECT_TRUE(labels[0][0].isEmpty());
    EXPECT_EQ(labels[0][1], sj("話す・聞く能力"));
    EXPECT_EQ(labels[7][3], sj("運動や健康・安全についての知識・理解"));
    EXPECT_TRUE(labels[8][4].isEmpty());
}

TEST(TranscriptPage, BlankTemplate)
{
    RecordingDevice device;
    Printing printing(&device);
    PrintJob job(device);
    drawForm(printing, form(true));
    job.finish();
    EXPECT_TRUE(device.calls(DrawCall::RoundRectangle).empty());
    expectGolden(device.dump(), QStringLiteral("transcript_template"));
}

TEST(TranscriptPage, OneStudentOfGradeThree)
{
    auto subjects = emptySubjects();
    for (int s = 0; s < 9; ++s) {
        subjects[size_t(s)].setMarkA(1, qint16(s + 1));
        for (int v = 1; v <= 4; ++v)
            subjects[size_t(s)].setViewpoint(1, v, qint16(11 * (1 + (s + v) % 3)));
    }
    EvalChoice choice;
    // Each viewpoint value is 11, 22 or 33, so it prints as A, B or C.
    for (int e = 1; e <= 5; ++e) { // five electives of 英語: four print
        choice.ticked[4][size_t(e - 1)] = true;
        subjects[4].setMarkA(4 + e, qint16(e + 1));
        subjects[4].setViewpoint(4 + e, 1, 22);
    }
    PageData data;
    data.roster = student();
    data.personal = personal("1", "青葉市北町2-3", "");
    data.addressPrefix = true;
    data.prefix = sj("青葉県");
    data.graduation = {18, 3, 15};
    data.entered = {18, 3, 20};
    data.table = evalTable(subjects, choice);

    RecordingDevice device;
    Printing printing(&device);
    PrintJob job(device);
    drawForm(printing, form(false));
    drawData(printing, data);
    job.finish();
    expectGolden(device.dump(), QStringLiteral("transcript_student"));

    ASSERT_EQ(device.calls(DrawCall::RoundRectangle).size(), 1u);
    // The family reading is drawn in pieces, サト then ウ.
    EXPECT_TRUE(drawn(device).contains(QStringLiteral("|サト|ウ|")));
    EXPECT_EQ(device.texts(QStringLiteral("元")).size(), 1u);
    // One address line, centred in the whole box, after the prefix and a blank.
    const auto address = device.texts(QStringLiteral("青葉県 青葉市北町2-3"));
    ASSERT_EQ(address.size(), 1u);
    // A single address line is centred at y 350; with two lines the first sits at 325.
    EXPECT_NEAR((address[0].y1 + address[0].y2) / 2, 350, 1);
    // 英語 in the last block and the last column of the mark table.
    const auto marks = device.texts(QStringLiteral("5"));
    ASSERT_FALSE(marks.empty());
    bool lastColumn = false;
    for (const DrawCall &c : marks)
        lastColumn = lastColumn || (c.x1 > 1280 && c.x2 < 1400 && c.y1 > 3620 && c.y2 < 3720);
    EXPECT_TRUE(lastColumn);
    for (const DrawCall &c : device.texts(QStringLiteral("6"))) // the fifth elective (mark 6) is not printed
        EXPECT_LT(c.y1, 3720);
}

TEST(TranscriptPage, BirthYearAndAddressLines)
{
    const struct
    {
        const char *year;
        bool prefix;
        const char *prefixText;
        const char *address2;
        const char *yearShown;
        const char *firstLine;
    } cases[] = {
        {"01", true, "", "", "01", "北町2-3"},
        {"1", false, "青葉県", "三丁目", "元", "北町2-3"},
        {"12", true, "青葉県", "三丁目", "12", "青葉県 北町2-3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        PageData data;
        data.roster = student();
        data.personal = personal(c.year, "北町2-3", c.address2);
        data.addressPrefix = c.prefix;
        data.prefix = sj(c.prefixText);
        RecordingDevice device;
        Printing printing(&device);
        PrintJob job(device);
        drawData(printing, data);
        job.finish();
        EXPECT_EQ(device.texts(QString::fromUtf8(c.yearShown)).size(), 1u);
        const auto first = device.texts(QString::fromUtf8(c.firstLine));
        ASSERT_EQ(first.size(), 1u);
        const bool two = *c.address2 != 0;
        EXPECT_NEAR((first[0].y1 + first[0].y2) / 2, two ? 325 : 350, 1);
        EXPECT_EQ(device.texts(QString::fromUtf8(c.address2)).size(), two ? 1u : 0u);
    }

    // Grades 1 and 2, or no personal file: no birth date and no address; empty readings print nothing.
    PageData data;
    data.roster = student();
    // With no personal record, no birth year is drawn. An empty family reading draws nothing, so
    // the text starts with the given reading.
    data.roster.setFamilyKana(QByteArray());
    RecordingDevice device;
    Printing printing(&device);
    PrintJob job(device);
    drawData(printing, data);
    job.finish();
    EXPECT_TRUE(drawn(device).startsWith(QStringLiteral("ヒ|ナ|佐|藤|")));
    EXPECT_TRUE(device.texts(QStringLiteral("元")).empty());
}

TEST(TranscriptPage, OnB4TheCircleScalesWithTheRules)
{
    RecordingDevice device;
    Printing printing(&device);
    // B4 paper scales both the rules and the circle. Its position comes from X and Y, and its
    // corner is 75 scaled by fx and rounded.
    printing.paperset(false, true);
    PrintJob job(device);
    drawForm(printing, form(false));
    job.finish();
    const auto circle = device.calls(DrawCall::RoundRectangle);
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_EQ(circle[0].x1, printing.X(1942));
    EXPECT_EQ(circle[0].y2, printing.Y(285));
    EXPECT_EQ(circle[0].cornerW, int(std::nearbyint(75 * printing.fx())));
    const auto era = device.texts(QStringLiteral("平成"));
    ASSERT_FALSE(era.empty());
    EXPECT_GT(era[0].x1, circle[0].x1);
    EXPECT_LT(era[0].x2, circle[0].x2);
}

TEST(TranscriptPage, DatesThatExistInTheEra)
{
    const struct
    {
        std::array<int, 3> date;
        bool exists;
    } cases[] = {
        {{17, 3, 31}, true}, {{17, 2, 28}, true}, {{17, 2, 29}, false}, {{17, 2, 31}, false}, {{16, 2, 29}, true},
        {{12, 2, 29}, true}, {{20, 2, 29}, true}, {{17, 4, 31}, false}, {{17, 11, 30}, true}, {{17, 11, 31}, false},
        {{1, 1, 7}, false},  {{1, 1, 8}, true},   {{0, 3, 31}, false},  {{17, 13, 1}, false}, {{17, 3, 0}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dateExists(c.date), c.exists) << dateText(c.date).toStdString();
    // dateText writes the date as given, even one that does not exist.
    EXPECT_EQ(dateText({17, 2, 31}), QStringLiteral("平成17年2月31日"));
}
