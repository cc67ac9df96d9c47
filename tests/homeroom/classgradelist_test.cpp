/*
 * Checks the class grade list: buildTable turns a class's ClassRecords (roster, subject records
 * and attendance summaries, one per place) and Options into a Table of byte-string rows plus
 * elective titles. orderedRows rearranges those rows for mixed order, csvLines and csvName export
 * them, and drawPage prints them through Printing onto a RecordingDevice compared with golden
 * dumps. School-day sums, category ticks, class labels and reading the grade files are checked on
 * their own.
 */
#include "core/lib/printing.h"
#include "homeroom/lib/classgradelist.h"
#include "platform/canvas.h"
#include "platform/error.h"
#include "tests/support/golden.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::classgrade;
using tvr::test::sj;

namespace {

// Fifty empty places of one class.
ClassRecords emptyClass()
{
    // RowCount default records in every list, so buildTable gets full lists without reading files.
    ClassRecords r;
    r.roster.assign(RowCount, TMeiboRec());
    for (auto &subject : r.subjects)
        subject.assign(RowCount, TKyoukaRec());
    r.summaries.assign(RowCount, TSyukketuRec());
    return r;
}

void enrolAt(ClassRecords &r, int place, const char *family, const char *given, int mixed)
{
    // Marks the place enrolled with its names and mixed number and stores it at index place.
    TMeiboRec rec = TMeiboRec::created(1, slotOf(3, place));
    rec.setEnrolled(true);
    rec.setFamilyName(sj(family));
    rec.setGivenName(sj(given));
    rec.setMixedNo(mixed);
    r.roster[size_t(place)] = rec;
}

// Month sums of the worked example over April and May: 病欠 2, 事故 1, 欠課 3,
// 遅刻 11, 早退 0, 忌引 1, 不在 0, 他 4.
void exampleAttendance(TSyukketuRec &s)
{
    // Index c − 1 is category c; categories 1 and 2 add up to 欠席 and category 6 to 出停, as the
    // attendance checks show.
    const int april[8] = {1, 1, 2, 5, 0, 1, 0, 4};
    const int may[8] = {1, 0, 1, 6, 0, 0, 0, 0};
    for (int c = 1; c <= 8; ++c) {
        s.setMonthTotal(1, c, april[c - 1]);
        s.setMonthTotal(2, c, may[c - 1]);
        s.setMonthTotal(3, c, 50); // June, not chosen
    }
}

QByteArrayList cells(const Row &row, int first, int last)
{
    QByteArrayList out;
    for (int c = first; c <= last; ++c)
        out << row[size_t(c)];
    return out;
}

} // namespace

TEST(ClassGradeList, StudentColumnsNamesAndNumbers)
{
    ClassRecords r = emptyClass();
    enrolAt(r, 0, "山田", "太郎", 1); // 8 bytes: joined
    enrolAt(r, 1, "林", "翔", 0);     // 4 bytes: full-width space
    enrolAt(r, 2, "林", "", 3);
    enrolAt(r, 3, "", "", 4);
    enrolAt(r, 25, "佐藤", "花子", 2);                 // stored 31
    r.roster[4] = TMeiboRec::created(1, slotOf(3, 4)); // not enrolled
    Options o;
    // woman sets the number shown for place 25, the first girl's place: 26 here.
    o.woman = 26;
    const Table t = buildTable(r, o);
    EXPECT_EQ(cells(t.rows[0], 0, 2), (QByteArrayList{"1", "1", sj("山田太郎")}));
    EXPECT_EQ(cells(t.rows[1], 0, 2), (QByteArrayList{"2", "0", sj("林　翔")}));
    // An empty given name still leaves the full-width space, both names empty give an empty cell,
    // and a place not enrolled gives a row of empty cells.
    EXPECT_EQ(t.rows[2][NameCol], sj("林　"));
    EXPECT_EQ(t.rows[3][NameCol], QByteArray());
    EXPECT_EQ(t.rows[4], Row{});
    EXPECT_EQ(t.rows[25][NumberCol], "26");
}

TEST(ClassGradeList, EvaluationCodesInBothLists)
{
    struct Case
    {
        int code;
        const char *subjectList;
        const char *electiveList;
    };
    const Case cases[]
        = {{-200, "", "-200"}, {0, "", ""}, {7, "7", "7"}, {11, "A", "A"}, {33, "C", "C"}, {99, "99", "99"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        ClassRecords r = emptyClass();
        enrolAt(r, 0, "山田", "太郎", 1);
        for (int s = 0; s < SubjectCount; ++s) {
            r.subjects[size_t(s)][0].setMarkB(3, qint16(c.code));     // period 3, mark B
            r.subjects[size_t(s)][0].setMarkA(5 + 4, qint16(c.code)); // elective 5
        }
        Options subjects;
        subjects.evaluations = true;
        subjects.period = 3;
        subjects.markB = true;
        const Table a = buildTable(r, subjects);
        for (int s = 0; s < SubjectCount; ++s)
            EXPECT_EQ(a.rows[0][size_t(FirstSubjectCol + s)], QByteArray(c.subjectList));

        Options electives;
        electives.electives = true;
        // Two ticked entries both naming elective 5 fill columns 3 and 4 in the order ticked, and
        // titles[1] is the second entry's title.
        electives.ticked = {{1, 5, sj("選択5")}, {3, 5, sj("数学選択")}};
        const Table b = buildTable(r, electives);
        EXPECT_EQ(cells(b.rows[0], 3, 4), (QByteArrayList{c.electiveList, c.electiveList}));
        EXPECT_EQ(b.titles[1], sj("数学選択"));
    }
}

TEST(ClassGradeList, AttendanceFigures)
{
    ClassRecords r = emptyClass();
    enrolAt(r, 0, "山田", "太郎", 1);
    exampleAttendance(r.summaries[0]);
    r.summaries[1].setMonthTotal(1, 1, 200);
    r.summaries[1].setMonthTotal(2, 1, 100);
    enrolAt(r, 1, "林", "翔", 2);
    Options o;
    o.attendance = true;
    o.months[0] = o.months[1] = true;
    o.schoolDays = 20;
    Table t = buildTable(r, o);
    // School days 20, 出停 1 from 忌引, required 19 = 20 − 1, absent 3 = 病欠 2 + 事故 1, attended 16 = 19
    // − 3, then 欠課 3, 遅刻 11, 早退 0 and 他 4.
    EXPECT_EQ(cells(t.rows[0], 22, 30), (QByteArrayList{"20", "1", "19", "3", "16", "3", "11", "0", "4"}));
    EXPECT_EQ(t.rows[1][25], "300"); // month sums pass 255
    // With no school days the derived figures go negative: required 0 − 1 = −1, attended −1 − 3 =
    // −4.
    o.schoolDays = 0;
    t = buildTable(r, o);
    EXPECT_EQ(t.rows[0][24], "-1");
    EXPECT_EQ(t.rows[0][26], "-4");
    EXPECT_EQ(cells(t.rows[0], 3, 21), QByteArrayList(19)); // no evaluations asked
}

TEST(ClassGradeList, MixedOrder)
{
    Rows rows{};
    auto student = [&](int place, const char *mixed) {
        rows[size_t(place)][MixedCol] = mixed;
        rows[size_t(place)][NameCol] = QByteArray::number(place);
    };
    student(0, "5");
    student(3, "1");
    student(25, "5");  // a girl with the same mixed number: the later slot
    student(26, "0");  // no mixed number: left out
    student(27, "51"); // above 50: left out
    // Mixed order puts each row at index mixed − 1; rows whose mixed number is not in 1 to 50 drop
    // out, and of two rows with the same number the later slot wins.
    const Rows mixed = orderedRows(rows, true);
    EXPECT_EQ(mixed[0][NameCol], "3");
    EXPECT_EQ(mixed[4][NameCol], "25");
    int listed = 0;
    for (const Row &row : mixed)
        listed += !row[NameCol].isEmpty();
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(orderedRows(rows, false), rows);
}

TEST(ClassGradeList, NoEnrolledStudentLeavesTitlesEmpty)
{
    Options o;
    o.electives = true;
    o.ticked = {{1, 1, sj("選択1")}};
    // Ticked titles appear only when some student is enrolled.
    EXPECT_EQ(buildTable(emptyClass(), o).titles, Titles{});
}

TEST(ClassGradeList, CsvLines)
{
    Rows rows{};
    rows[0][NumberCol] = "1";
    rows[0][MixedCol] = "1";
    rows[0][NameCol] = sj("山田太郎");
    rows[0][3] = "A";
    rows[0][7] = "5";
    rows[0][22] = "20";
    rows[0][30] = "4";
    Titles titles{};
    titles[0] = sj("選択5");
    titles[1] = sj("数学選択");

    const QList<QByteArray> subjects = csvLines(rows, titles, false);
    // The heading and one line per place; a data line splits into 34 fields, and an empty place
    // gives 33 bare commas.
    ASSERT_EQ(subjects.size(), 51);
    EXPECT_EQ(subjects[0], sj("組,番,混合,氏名,国,社,数,理,英,音,美,体,技家,,,,,,,,,,,授業日数,出停,要日数,欠席,出席,"
                              "欠課,遅刻,早退,他"));
    // Positions are found through the heading, so each figure is checked under its own title
    // wherever that sits.
    const QList<QByteArray> header = subjects[0].split(',');
    const QList<QByteArray> line = subjects[1].split(',');
    EXPECT_EQ(line.size(), 34);
    EXPECT_EQ(subjects[2], QByteArray(33, ','));
    // Every figure stands under its title.
    for (const auto &[title, value] : std::vector<std::pair<const char *, QByteArray>>{
             {"番", "1"}, {"氏名", sj("山田太郎")}, {"国", "A"}, {"英", "5"}, {"授業日数", "20"}, {"他", "4"}})
        EXPECT_EQ(line[header.indexOf(sj(title))], value) << title;

    const QList<QByteArray> electives = csvLines(rows, titles, true);
    // The ticked titles replace the subject titles and commas pad the heading to 34 fields; row
    // column 3 (A) lands in field 4 because the class comes first.
    EXPECT_EQ(electives[0], sj("組,番,混合,氏名,選択5,数学選択") + QByteArray(28, ','));
    EXPECT_EQ(electives[0].split(',').size(), 34);
    EXPECT_EQ(electives[1].split(',')[4], "A");
}

TEST(ClassGradeList, CsvNames)
{
    // The class label is used as given, and characters such as /, : and * become _.
    EXPECT_EQ(csvName(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("評価１10段階")),
              QStringLiteral("1年3組 評価１10段階"));
    EXPECT_EQ(csvName(QStringLiteral("1"), QStringLiteral("C"), QStringLiteral("選択５段階")),
              QStringLiteral("1年C組 選択５段階"));
    EXPECT_EQ(csvName(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("前期/後期:A*")),
              QStringLiteral("2年1組 前期_後期_A_"));
}

TEST(ClassGradeList, SchoolDaysAndCategories)
{
    std::array<int, MonthCount> days;
    days.fill(20);
    days[0] = 18; // 101g
    MonthSet m{};
    m[0] = m[1] = true;
    // Only chosen months add up: April and May 18 + 20 = 38, May alone 20, May and June 40; the
    // sum stops at 32767.
    EXPECT_EQ(schoolDayTotal(days, m), 38);
    m[0] = false;
    EXPECT_EQ(schoolDayTotal(days, m), 20);
    m[2] = true;
    EXPECT_EQ(schoolDayTotal(days, m), 40);
    days.fill(30000);
    m.fill(true);
    EXPECT_EQ(schoolDayTotal(days, m), 32767);

    struct Typed
    {
        const char *text;
        int value;
    };
    // Typed days are trimmed, non-numbers read 0, and values clamp to the 16-bit range.
    for (const Typed &t : {Typed{"55", 55}, Typed{" 7 ", 7}, Typed{"abc", 0}, Typed{"", 0}, Typed{"-3", -3},
                           Typed{"99999", 32767}, Typed{"-99999", -32768}})
        EXPECT_EQ(schoolDaysOfText(QString::fromUtf8(t.text)), t.value) << t.text;

    // Twelve entries per subject, so index 2 × 12 + 4 is subject 2, entry 4; box 1 ticks entries
    // holding 2, the entry holding 1 stays unticked while box 0 is off, and no boxes tick nothing.
    QList<QString> categories(108, QStringLiteral("0"));
    categories[0] = QStringLiteral("2");          // S1101
    categories[2 * 12 + 4] = QStringLiteral("2"); // S1305
    categories[5] = QStringLiteral("1");
    std::array<bool, 6> boxes{};
    boxes[1] = true;
    const auto ticks = categoryTicks(categories, boxes);
    int ticked = 0;
    for (const auto &subject : ticks)
        for (bool t : subject)
            ticked += t;
    EXPECT_EQ(ticked, 2);
    EXPECT_TRUE(ticks[0][0]);
    EXPECT_TRUE(ticks[2][4]);
    EXPECT_EQ(categoryTicks(categories, {}), decltype(ticks){});

    EXPECT_EQ(classOfLabel(QStringLiteral("3")), 3);
    EXPECT_EQ(classOfLabel(QStringLiteral("I")), 9);
    EXPECT_EQ(classOfLabel(QStringLiteral("0")), std::nullopt);
    EXPECT_EQ(classOfLabel(QStringLiteral("x")), std::nullopt);
}

TEST(ClassGradeList, MissingOrShortFileStopsBeforeAnything)
{
    test::TempFolder p;
    // Without tvr1.dat the error names that file.
    const GradeFiles files = gradeFiles(p.path(), p.path(), 1);
    try {
        readClassRecords(files, 3);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("tvr1.dat"))) << e.message().toStdString();
    }
    // With 150 roster and subject records but only 120 summaries, class 3 (slots 100 to 149) runs
    // past the summary file and throws, while class 2 reads 50 of each.
    p.write(QStringLiteral("data/first/tvr1.dat"), QByteArray(TMeiboRec::Size * 150, '\0'));
    for (int s = 1; s <= 9; ++s)
        p.write(QStringLiteral("data/first/tvr1%1.dat").arg(s), QByteArray(TKyoukaRec::Size * 150, '\0'));
    p.write(QStringLiteral("data/first/tvr1s.dat"), QByteArray(TSyukketuRec::Size * 120, '\0'));
    EXPECT_THROW(readClassRecords(files, 3), Error);
    const ClassRecords r = readClassRecords(files, 2);
    EXPECT_EQ(r.roster.size(), 50u);
    EXPECT_EQ(r.summaries.size(), 50u);
}

// ---- the page

namespace {

// Class 3 with 20 boys and 20 girls, evaluations of period 1 and attendance.
Table fullClassTable(bool electives)
{
    ClassRecords r = emptyClass();
    static const char *const families[]
        = {"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺", "山本", "佐々木", "林", "中村"};
    static const char *const givens[] = {"翔", "蓮", "大翔", "悠真", "陽菜", "結衣", "葵", "凛", "美咲", "健太"};
    // Places 20 to 24 and 45 to 49 stay empty; boys at 0 to 19 take odd mixed numbers 1 to 39,
    // girls at 25 to 44 even ones 2 to 40.
    for (int k = 0; k < 45; ++k) {
        if (k % 25 >= 20)
            continue;
        enrolAt(r, k, families[k % 10], givens[(k / 3) % 10], k < 25 ? 2 * k + 1 : 2 * (k - 25) + 2);
        for (int s = 0; s < SubjectCount; ++s) {
            // Period 1 evaluations run 1 to 10, elective 1 holds 0, 11, 22 or 33, and elective 5
            // holds 1 to 5, varying by place and subject.
            r.subjects[size_t(s)][size_t(k)].setMarkA(1, qint16(1 + (k + s) % 10));
            r.subjects[size_t(s)][size_t(k)].setMarkA(5 + 1, qint16(k % 4 == 0 ? 0 : 11 * (1 + k % 3)));
            r.subjects[size_t(s)][size_t(k)].setMarkA(5 + 4, qint16(1 + k % 5));
        }
        exampleAttendance(r.summaries[size_t(k)]);
    }
    Options o;
    o.electives = electives;
    o.evaluations = o.attendance = true;
    o.months[0] = o.months[1] = true;
    o.schoolDays = 38;
    o.ticked = {{1, 2, sj("古典")}, {1, 5, sj("選択5")}, {5, 2, sj("英会話")}, {9, 5, sj("選択5")}};
    return buildTable(r, o);
}

} // namespace

TEST(ClassGradeList, SubjectListPage)
{
    RecordingDevice device;
    Printing printing(&device);
    printing.paperset(true, true);
    const Table t = fullClassTable(false);
    Page page;
    page.title = sj("第１学期　成績一覧表");
    page.schoolYear = sj("平成１６年度");
    page.teacher = sj("佐藤一郎");
    page.grade = 1;
    page.cls = 3;
    page.evaluations = page.attendance = page.printOther = true;
    device.beginJob();
    // Rows in class order; the dump is compared with its stored golden file.
    drawPage(printing, page, orderedRows(t.rows, false), t.titles);
    device.endJob();
    test::expectGolden(device.dump(), QStringLiteral("classgrade_subjects"));
}

TEST(ClassGradeList, NegativeDaysAreLeftEmptyOnThePage)
{
    // 20 school days in April: 30 and 99 病欠 leave −10 and −79 days attended,
    // 25 days of 出停 a required −5 and −5 attended; the CSV keeps the figures.
    ClassRecords r = emptyClass();
    enrolAt(r, 0, "山田", "太郎", 3);
    enrolAt(r, 1, "林", "翔", 1);
    enrolAt(r, 2, "佐藤", "陽菜", 2);
    enrolAt(r, 26, "鈴木", "結衣", 4);
    r.summaries[0].setMonthTotal(1, 1, 30);
    r.summaries[1].setMonthTotal(1, 1, 99);
    r.summaries[2].setMonthTotal(1, 1, 20);
    r.summaries[26].setMonthTotal(1, 6, 25);
    Options o;
    o.attendance = true;
    o.months[0] = true;
    o.schoolDays = 20;
    const Table t = buildTable(r, o);
    EXPECT_EQ(cells(t.rows[0], 22, 26), (QByteArrayList{"20", "0", "20", "30", "-10"}));
    EXPECT_EQ(cells(t.rows[26], 22, 26), (QByteArrayList{"20", "25", "-5", "0", "-5"}));
    // Row indexes whose attended figure is negative: in mixed order 林 (mixed 1, −79) moves to 0,
    // 山田 (3) to 2 and 鈴木 (4) to 3, while 佐藤 with 0 attended is still printed.
    EXPECT_EQ(attendedLeftEmpty(orderedRows(t.rows, false)), (std::vector<int>{0, 1, 26}));
    EXPECT_EQ(attendedLeftEmpty(orderedRows(t.rows, true)), (std::vector<int>{0, 2, 3}));

    RecordingDevice device;
    Printing printing(&device);
    printing.paperset(true, true);
    Page page;
    page.title = sj("４月　出欠一覧表");
    page.schoolYear = sj("平成１７年度");
    page.cls = 2;
    page.attendance = true;
    device.beginJob();
    drawPage(printing, page, orderedRows(t.rows, false), t.titles);
    device.endJob();
    // No drawn text may start with a minus sign, so negative days stay blank on the page.
    for (const DrawCall &c : device.calls(DrawCall::Text))
        EXPECT_FALSE(c.text.startsWith(QLatin1Char('-'))) << c.text.toStdString();
    test::expectGolden(device.dump(), QStringLiteral("classgrade_days_left_empty"));
}

TEST(ClassGradeList, ElectiveListPageInMixedOrderOnB4)
{
    RecordingDevice device;
    Printing printing(&device);
    printing.paperset(false, true);
    const Table t = fullClassTable(true);
    Page page;
    page.title = sj("第　学期　成績一覧表");
    page.schoolYear = sj("平成１６年度");
    page.grade = 2;
    page.cls = 3;
    page.classno = false;
    page.electives = true;
    page.mixedOrder = true;
    device.beginJob();
    // Rows in mixed order with classno off; the dump is checked against its golden file.
    drawPage(printing, page, orderedRows(t.rows, true), t.titles);
    device.endJob();
    test::expectGolden(device.dump(), QStringLiteral("classgrade_electives_mixed_b4"));
}
