/*
 * Checks the name-list rules and printing in tvr::namelist: width limits, printed names, the
 * records chosen for class and elective pages, and the drawing calls sent to a recording printer.
 * Helpers build one 50-record class, pick out one print job's calls and lines, and index page
 * texts by row. Pages come from classPage, or from electiveRows then electivePages. They go to
 * print with Options and a Header. The recording device's dump is compared with stored golden
 * output, so any drawing change shows up there too.
 */
#include "roster/lib/namelist.h"

#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "tests/roster/fixture.h"
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tvr;
using namespace tvr::namelist;
using tvr::test::sj;

namespace {

// A recording printer that also notes the copies of every job.
class CopiesDevice : public RecordingDevice
{
public:
    // Reads copies() before the base class begins the job, so each entry holds the copy count in
    // force for that job.
    void beginJob(const QString &title) override
    {
        jobCopies.push_back(copies());
        RecordingDevice::beginJob(title);
    }
    std::vector<int> jobCopies;
};

// The calls of job j (0-based), between its BeginJob and EndJob.
std::vector<DrawCall> jobCalls(const RecordingDevice &device, int job)
{
    std::vector<DrawCall> out;
    // Starts at -1 so the first BeginJob makes it job 0. Calls before any BeginJob never match,
    // and the BeginJob and EndJob markers themselves are left out.
    int current = -1;
    for (const DrawCall &c : device.calls()) {
        if (c.kind == DrawCall::BeginJob)
            ++current;
        else if (current == job && c.kind != DrawCall::EndJob)
            out.push_back(c);
    }
    return out;
}

std::vector<DrawCall> linesOf(const std::vector<DrawCall> &calls)
{
    std::vector<DrawCall> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [](const DrawCall &c) { return c.kind == DrawCall::Line; });
    return out;
}

// Endpoints must match in the given order and the pen width exactly. A line drawn the other way
// round, or with another pen, does not count.
bool hasLine(const std::vector<DrawCall> &lines, int x1, int y1, int x2, int y2, int pen)
{
    return std::any_of(lines.begin(), lines.end(), [&](const DrawCall &c) {
        return c.x1 == x1 && c.y1 == y1 && c.x2 == x2 && c.y2 == y2 && c.penWidth == pen;
    });
}

// k is the place 0..49 within the class, turned into a slot by slotOf. Every record starts as
// created for that grade and slot; edit may then enrol it.
std::vector<TMeiboRec> classRecords(int grade, int cls, const std::function<void(int, TMeiboRec &)> &edit)
{
    std::vector<TMeiboRec> recs;
    for (int k = 0; k < 50; ++k) {
        TMeiboRec rec = TMeiboRec::created(grade, slotOf(cls, k));
        edit(k, rec);
        recs.push_back(rec);
    }
    return recs;
}

// The row texts of one data column, by row (several lines on one row: the last wins).
std::array<QByteArray, 50> column(const Page &page, Column col)
{
    // Indexed by line.row, which must lie in 0..49. Rows with no text in the column stay empty.
    std::array<QByteArray, 50> out;
    for (const Line &line : page)
        if (!line.texts[col].isEmpty())
            out[size_t(line.row)] = line.texts[col];
    return out;
}

} // namespace

TEST(NameList, WidthRule)
{
    // Worked sum: 80 + 300 + 10 × 100 = 1380.
    Options o; // designed: numbers 80 + name 300 + 10 items of 100
    EXPECT_EQ(totalWidth(o), 1380);
    EXPECT_TRUE(fitsPaper(o));

    o.readingColumn = true; // + 400
    o.nameWidth = 320;
    // With readings: 80 + 320 + 400 + 10 × 100 = 1800, the widest that fits A4. One unit more does
    // not fit.
    EXPECT_EQ(totalWidth(o), 1800);
    EXPECT_TRUE(fitsPaper(o));
    o.nameWidth = 321;
    EXPECT_EQ(totalWidth(o), 1801);
    EXPECT_FALSE(fitsPaper(o)); // only B4 takes it
    o.a4 = false;
    EXPECT_TRUE(fitsPaper(o));
    EXPECT_EQ(widthLimit(false), 2500);
    // 80 + 321 + 400 + 17 × 100 = 2501, one past the B4 limit of 2500.
    o.itemCount = 17; // 2501
    EXPECT_FALSE(fitsPaper(o));

    o = Options();
    o.rowPitch = 70;
    o.fontPoints = 12;
    o.copies = 5;
    EXPECT_EQ(totalWidth(o), 1380); // pitch, font and copies play no part
    // Layout widths convert to device units: 300 gives 427, 52 gives 74, 40 gives 57 and 70 gives
    // 100.
    EXPECT_EQ(units(300), 427);
    EXPECT_EQ(units(52), 74);
    EXPECT_EQ(units(40), 57);
    EXPECT_EQ(units(70), 100);
}

TEST(NameList, PrintedNames)
{
    // Of the cases shown, only the four-byte family name 山田 is joined directly. The one- and
    // three-character names and the two-byte AB get a full-width space.
    EXPECT_EQ(printedName(sj("林"), sj("太郎")), sj("林　太郎"));
    EXPECT_EQ(printedName(sj("山田"), sj("太郎")), sj("山田太郎"));
    EXPECT_EQ(printedName(sj("AB"), sj("太郎")), sj("AB　太郎"));
    EXPECT_EQ(printedName(sj("佐々木"), sj("学")), sj("佐々木　学"));
}

TEST(NameList, PageGeometryNameColumnOnly)
{
    RecordingDevice device;
    Printing printing(&device);
    Options o;
    o.shownColumn = false;
    o.items = false;
    o.rowPitch = 52;
    const Header header{sj("○○市立△△中学校"), QByteArray(), sj("２年３組")};
    print(printing, o, header, {Page()});

    ASSERT_EQ(device.jobs(), 1);
    const auto calls = jobCalls(device, 0);
    const auto lines = linesOf(calls);
    // b0 is the name column's width, units(300). The 50 rows of units(52) = 74 start at 300 and
    // end at 4000.
    const int b0 = 427, bottom = 300 + 50 * 74;
    ASSERT_EQ(bottom, 4000);
    // The title, left-aligned in (180, 150)-(547, 300) at up to 14 points, centred vertically.
    const auto title = std::find_if(calls.begin(), calls.end(),
                                    [](const DrawCall &c) { return c.text == QStringLiteral("２年３組"); });
    ASSERT_NE(title, calls.end());
    EXPECT_EQ(title->x1, 185);
    EXPECT_LT(title->x2, 547);
    // y1 + y2 = 450 puts the title's centre at 225, midway between 150 and 300.
    EXPECT_EQ(title->y1 + title->y2, 450);
    EXPECT_LE(title->fontSize, 14);
    EXPECT_EQ(title->fontName, QStringLiteral("ＭＳ ゴシック"));
    // School name flush right in (1000, 100)-(2800, 140) at 8 points.
    const auto school = std::find_if(calls.begin(), calls.end(),
                                     [](const DrawCall &c) { return c.text == QStringLiteral("○○市立△△中学校"); });
    ASSERT_NE(school, calls.end());
    EXPECT_EQ(school->x2, 2800);
    EXPECT_EQ(school->fontSize, 8);

    EXPECT_TRUE(hasLine(lines, 150 + b0, 150, 150 + b0, bottom, 4)); // border to the items
    EXPECT_TRUE(hasLine(lines, 150, 150, 150 + b0, 150, 5));         // frame
    EXPECT_TRUE(hasLine(lines, 150 + b0, 150, 150 + b0, bottom, 5));
    EXPECT_TRUE(hasLine(lines, 150 + b0, bottom, 150, bottom, 5));
    EXPECT_TRUE(hasLine(lines, 150, bottom, 150, 150, 5));
    for (int k = 0; k < 50; ++k)
        EXPECT_TRUE(hasLine(lines, 150, 300 + 74 * k, 150 + b0, 300 + 74 * k, k % 5 == 0 ? 4 : 2)) << k;
    EXPECT_TRUE(hasLine(lines, 150 + b0, 300, 150 + b0, bottom, 2)); // after the name column
    // One item border, four frame sides, 50 row lines and one name-column line: with only the name
    // column, nothing else is drawn.
    EXPECT_EQ(lines.size(), size_t(1 + 4 + 50 + 1));
    // Nothing is drawn below the frame or left of it.
    for (const DrawCall &c : lines) {
        EXPECT_TRUE(c.y1 <= bottom && c.y2 <= bottom && c.x1 >= 150);
    }
    test::expectGolden(device.dump(), QStringLiteral("namelist_name_column"));
}

TEST(NameList, ClassPageWithEveryColumnOnB4)
{
    // Three boys, a one-character family name, a three-character one and a half-width given name
    // fill the golden page.
    const auto recs = classRecords(1, 2, [](int k, TMeiboRec &rec) {
        if (k < 3)
            test::enrol(rec, "山田", "太郎", "やまだ", "たろう", k + 1);
        if (k == 25)
            test::enrol(rec, "林", "花子", "はやし", "はなこ", 4);
        if (k == 26)
            test::enrol(rec, "佐々木", "ﾕｷ", "ささき", "ゆき", 5);
    });
    RecordingDevice device;
    Printing printing(&device);
    Options o;
    o.classColumn = o.mixedColumn = o.sexColumn = o.readingColumn = true;
    o.itemCount = 4;
    o.a4 = false;
    o.fontPoints = 11;
    // classPage gets class 2 and Woman 26. The two flags choose digit classes and slot order, as
    // the class-page tests below show.
    print(printing, o, Header{sj("○○市立△△中学校"), sj("後藤"), sj("１年２組")}, {classPage(recs, 2, 26, true, false)});
    // Clearing a4 makes the job use B4.
    EXPECT_EQ(device.paper(), PaperSize::B4);
    test::expectGolden(device.dump(), QStringLiteral("namelist_class_b4"));
}

TEST(NameList, TenItemColumnsOfOneHundred)
{
    RecordingDevice device;
    Printing printing(&device);
    Options o; // shown number 80 + name 300 + ten items of 100
    print(printing, o, Header{}, {Page()});
    const auto lines = linesOf(jobCalls(device, 0));
    // The item block starts after the shown-number and name columns.
    const int b0 = units(80) + units(300);
    const int bottom = 300 + 50 * units(50);
    // Nine inner item lines at these steps and the frame at 1422 bound ten item columns of about
    // 142 units each. The step 427 equals units(300).
    for (int step : {142, 284, 427, 569, 711, 853, 995, 1137, 1280})
        EXPECT_TRUE(hasLine(lines, 150 + b0 + step, 150, 150 + b0 + step, bottom, 2)) << step;
    EXPECT_TRUE(hasLine(lines, 150 + b0 + 1422, 150, 150 + b0 + 1422, bottom, 5));
    EXPECT_TRUE(hasLine(lines, 150 + units(80), 300, 150 + units(80), bottom, 2));
}

TEST(NameList, ClassPageInSlotOrder)
{
    const auto recs = classRecords(1, 2, [](int k, TMeiboRec &rec) {
        if (k < 20 || (k >= 25 && k < 45))
            test::enrol(rec, "山田", "太郎", "やまだ", "たろう", k + 1);
    });
    // With Woman 31, places 0..24 show 1..25 and places 25..49 show 31..55, so from row 25 on, row
    // k shows k + 6. Rows follow slot order, and every row carries the class whether enrolled or
    // not. Only enrolled rows get a name.
    const Page page = classPage(recs, 2, 31, true, false);
    const auto classes = column(page, ClassCol);
    const auto numbers = column(page, ShownCol);
    const auto names = column(page, NameCol);
    for (int k = 0; k < 50; ++k) {
        EXPECT_EQ(classes[k], QByteArray("2"));
        EXPECT_EQ(numbers[k], QByteArray::number(k < 25 ? k + 1 : k + 6)) << k;
        EXPECT_EQ(!names[k].isEmpty(), k < 20 || (k >= 25 && k < 45)) << k;
    }
    EXPECT_EQ(column(page, ReadingCol)[0], sj("やまだ　たろう"));
    EXPECT_EQ(column(page, SexCol)[30], sj("女"));
    EXPECT_EQ(column(page, SexCol)[20], QByteArray()); // not enrolled

    // Woman 26 and letters.
    const Page letters = classPage(recs, 2, 26, false, false);
    EXPECT_EQ(column(letters, ClassCol)[0], QByteArray("B"));
    EXPECT_EQ(column(letters, ShownCol)[25], QByteArray("26"));
}

TEST(NameList, ClassPageInMixedOrderLeavesOutStudentsWithoutARow)
{
    const auto recs = classRecords(1, 2, [](int k, TMeiboRec &rec) {
        if (k < 20)
            test::enrol(rec, "山田", "太郎", "やまだ", "たろう", 2 * k + 2); // 2, 4, .., 40
        if (k >= 25 && k < 45)
            test::enrol(rec, "佐藤", "花子", "さとう", "はなこ", 2 * (k - 25) + 1); // 1, 3, .., 39
        if (k == 45)
            test::enrol(rec, "無番", "号", "むばん", "ごう", 0);
        if (k == 46)
            test::enrol(rec, "大番", "号", "おおばん", "ごう", 51);
    });
    // Rows are placed by mixed number. The girl at place 25 has mixed 1 and lands on row 0, the
    // boy at place 0 with 2 on row 1, and the boy at place 19 with 40 on row 39. Students with
    // mixed 0 or 51 have no row and are left out. The mixed column still prints 1..50 on every
    // row.
    const Page page = classPage(recs, 2, 31, true, true);
    const auto mixed = column(page, MixedCol);
    for (int k = 0; k < 50; ++k)
        EXPECT_EQ(mixed[k], QByteArray::number(k + 1));
    const auto numbers = column(page, ShownCol);
    EXPECT_EQ(numbers[0], QByteArray("31")); // the girl of place 25
    EXPECT_EQ(numbers[1], QByteArray("1"));
    EXPECT_EQ(numbers[39], QByteArray("20"));
    EXPECT_EQ(numbers[40], QByteArray());
    for (const Line &line : page) {
        EXPECT_GE(line.row, 0);
        EXPECT_LT(line.row, 50);
        EXPECT_NE(line.texts[NameCol], sj("無番　号"));
        EXPECT_NE(line.texts[NameCol], sj("大番　号"));
    }
}

TEST(NameList, ElectiveGroupOf73PrintsTwoJobsWithTheirCopies)
{
    std::vector<TMeiboRec> grade;
    for (int slot = 0; slot < 500; ++slot) {
        TMeiboRec rec = TMeiboRec::created(2, slot);
        // Members are all 50 of class 3 plus class 1's places 0..12 and 25..34, 13 + 10 = 23, so
        // 73 in all.
        const int cls = classOfSlot(slot), place = placeOfSlot(slot);
        // 50 of class 3 (all places) and 23 of class 1 (boys 0..12, girls 25..34), slot order mixed up below.
        if (cls == 3 || (cls == 1 && (place < 13 || (place >= 25 && place < 35)))) {
            // Mixed numbers run 50 - place, the reverse of place order.
            test::enrol(rec, "山田", "太郎", "やまだ", "たろう", 50 - place);
            rec.setElective(4, 7, true);
        }
        if (cls == 2 && place == 0)
            test::enrol(rec, "他組", "生徒", "たくみ", "せいと", 1); // not a member
        grade.push_back(rec);
    }
    grade[60].setElective(4, 7, true);                // a member who is not enrolled
    // Reversing the front of the vector means electiveRows must sort rather than follow vector
    // order.
    std::reverse(grade.begin(), grade.begin() + 150); // the sort must restore the order

    // The key joins the class digit and the two-digit shown number: 101 for class 1 number 1, and
    // 131 for class 1's first girl. Keys rise strictly, class by class, boys before girls. Only
    // enrolled members are listed, so the member at slot 60 is left out, and so is the class 2
    // student outside the elective.
    const auto rows = electiveRows(grade, 4, 7, 31, true, false);
    ASSERT_EQ(rows.size(), size_t(73));
    EXPECT_EQ(rows[0].key, QByteArray("101"));
    EXPECT_EQ(rows[12].key, QByteArray("113"));
    EXPECT_EQ(rows[13].key, QByteArray("131")); // boys before girls of the same class
    EXPECT_EQ(rows[13].texts[ShownCol], QByteArray("31"));
    EXPECT_EQ(rows[23].key, QByteArray("301"));
    EXPECT_EQ(rows[72].key, QByteArray("355"));
    EXPECT_EQ(rows[0].texts[ReadingCol], QByteArray(sj("やまだ たろう")));
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i - 1].key, rows[i].key);

    const auto mixedRows = electiveRows(grade, 4, 7, 31, false, true);
    // In mixed order the key uses the mixed number instead. Class 1's lowest is 50 - 34 = 16,
    // giving 116. With the letter flag, class 1 prints as A.
    EXPECT_EQ(mixedRows[0].key, QByteArray::number(100 + 50 - 34)); // class 1, lowest mixed number
    EXPECT_EQ(mixedRows[0].texts[ClassCol], QByteArray("A"));

    // Pages hold at most 50 rows, so 73 rows split into 50 + 23. The second page's rows count
    // again from 0 and end at 22.
    const auto pages = electivePages(rows);
    ASSERT_EQ(pages.size(), size_t(2));
    EXPECT_EQ(pages[0].size(), size_t(50));
    EXPECT_EQ(pages[1].size(), size_t(23));
    EXPECT_EQ(pages[1].back().row, 22);

    CopiesDevice device;
    Printing printing(&device);
    Options o;
    o.copies = 2;
    print(printing, o, Header{sj("学校"), QByteArray(), sj("理科選択")}, pages);
    EXPECT_EQ(device.jobs(), 2);
    // Each page prints as its own job, and every job gets the same copy count.
    EXPECT_EQ(device.jobCopies, (std::vector<int>{2, 2}));
    // Shown numbers (one centred text per row) per job: 50, then 23.
    for (int job = 0; job < 2; ++job) {
        const auto calls = jobCalls(device, job);
        const auto numbers = std::count_if(calls.begin(), calls.end(), [](const DrawCall &c) {
            // A shown number is a text inside the number column below the heading line at 300, one
            // per filled row.
            return c.kind == DrawCall::Text && c.x1 >= 150 && c.x2 <= 150 + units(80) && c.y1 > 300;
        });
        EXPECT_EQ(numbers, job == 0 ? 50 : 23);
    }
    // No rows still yield one empty page.
    EXPECT_TRUE(electivePages({}).size() == 1 && electivePages({}).front().empty());
    test::expectGolden(device.dump(), QStringLiteral("namelist_elective_two_jobs"));
}

TEST(NameList, AListWithNobodyOnItCannotBeChosen)
{
    std::vector<TMeiboRec> grade;
    for (int slot = 0; slot < 500; ++slot)
        grade.push_back(TMeiboRec::created(1, slot));
    // A member who is not enrolled counts for neither the class nor the elective. Class 10 lies
    // outside the listed classes, so its enrolled member does not count either.
    grade[slotOf(2, 49)].setElective(3, 5, true); // a member who is not enrolled
    grade[slotOf(10, 0)].setElective(3, 5, true); // class 10 is never listed
    test::enrol(grade[slotOf(10, 0)], "十組", "生徒", "とくみ", "せいと", 1);
    EXPECT_FALSE(classHasStudents(grade, 2));
    EXPECT_FALSE(electiveHasMembers(grade, 3, 5));

    // Enrolling the girl at place 49 makes both checks true, but only for class 2 and only for
    // elective (3, 5).
    test::enrol(grade[slotOf(2, 49)], "山田", "花子", "やまだ", "はなこ", 50); // the last girl's place
    EXPECT_TRUE(classHasStudents(grade, 2));
    EXPECT_FALSE(classHasStudents(grade, 1));
    EXPECT_FALSE(classHasStudents(grade, 3));
    EXPECT_TRUE(electiveHasMembers(grade, 3, 5));
    EXPECT_FALSE(electiveHasMembers(grade, 3, 6));
    EXPECT_FALSE(electiveHasMembers(grade, 4, 5));
}

TEST(NameList, HomeroomHeaderNameLastRecordWins)
{
    // Two records name grade 2, class 3; the one later in the vector wins. No match gives an empty
    // name.
    std::vector<TSenseiRec> teachers(61);
    teachers[3].setHomeroomGrade(2);
    teachers[3].setHomeroomClass(3);
    teachers[3].setTeacherName(sj("前田"));
    teachers[9].setHomeroomGrade(2);
    teachers[9].setHomeroomClass(3);
    teachers[9].setTeacherName(sj("後藤"));
    EXPECT_EQ(homeroomName(teachers, 2, 3), sj("後藤"));
    EXPECT_EQ(homeroomName(teachers, 2, 4), QByteArray());

    RecordingDevice device;
    Printing printing(&device);
    print(printing, Options(), Header{sj("学校"), sj("後藤"), sj("２年３組")}, {Page()});
    const auto calls = device.calls(DrawCall::Text);
    // The homeroom teacher's name prints followed by 学級 at x 155.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [](const DrawCall &c) { return c.text == QStringLiteral("後藤 学級") && c.x1 == 155; }));
}
