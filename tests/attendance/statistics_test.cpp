/*
 * Checks the attendance statistics in two layers. First come the pure functions: which class boxes
 * a teacher may search, whether category sums meet a condition, the padded texts and CSV lines,
 * the stable sort, and the print row height, rows a page and paging against a recording device.
 * The StatisticsScreen fixture then opens Tsyukketuw as the administrator over four enrolled
 * grade-1 students with known summaries. Each screen test drives boxes, spin edits and buttons,
 * then checks the grid, the host's dialog log, the print jobs and the export folder.
 */
#include "attendance/lib/statistics.h"
#include "attendance/lib/statisticsprint.h"
#include "attendance/syukketu.h"
#include "core/screennames.h"
#include "platform/error.h"
#include "platform/ui/checkfire.h"
#include "tests/attendance/fixture.h"
#include "tests/support/golden.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace tvr;
using namespace tvr::test;

namespace {

// Fills the leading categories and leaves the rest zero, e.g. sums({10, 10}) gives 10, 10 and then
// zeros.
std::array<int, StatisticsCategories> sums(std::initializer_list<int> values)
{
    std::array<int, StatisticsCategories> out{};
    std::copy(values.begin(), values.end(), out.begin());
    return out;
}

} // namespace

TEST(AttendanceStatistics, ClassesATeacherMaySearch)
{
    // Class counts per grade are 9, 4 and 9. A non-administrator with only grade 2's admin flag
    // gets grade 2's boxes, and only up to its count of 4.
    const ClassSet gradeTwo = searchableClasses({9, 4, 9}, false, {false, true, false});
    for (int g = 1; g <= 3; ++g)
        for (int c = 1; c <= 9; ++c)
            EXPECT_EQ(gradeTwo[size_t(classBox(g, c))], g == 2 && c <= 4) << g << "-" << c;
    // An administrator gets every grade, each cut to its class count: 3 in grade 1, none in grade
    // 2 and all 9 in grade 3.
    const ClassSet admin = searchableClasses({3, 0, 9}, true, {false, false, false});
    EXPECT_TRUE(admin[size_t(classBox(1, 3))]);
    EXPECT_FALSE(admin[size_t(classBox(1, 4))]);
    EXPECT_FALSE(admin[size_t(classBox(2, 1))]);
    EXPECT_TRUE(admin[size_t(classBox(3, 9))]);
}

TEST(AttendanceStatistics, Conditions)
{
    // Only the condition is set, so the query's default threshold applies. Absence adds the first
    // two categories: 20 meets, 19 does not, whatever the rest hold. Lateness reads only the
    // fourth: 20 meets, 19 does not. Perfect attendance fails on any nonzero first, second or
    // fourth category, while the others may be nonzero.
    const struct
    {
        StatisticsCondition condition;
        std::array<int, StatisticsCategories> sums;
        bool meets;
    } cases[] = {
        {StatisticsCondition::Absence, sums({10, 10}), true},
        {StatisticsCondition::Absence, sums({10, 9, 5, 5, 5, 5, 5}), false},
        {StatisticsCondition::Perfect, sums({0, 0, 3, 0, 2, 1, 1}), true},
        {StatisticsCondition::Perfect, sums({0, 0, 0, 1}), false},
        {StatisticsCondition::Perfect, sums({0, 1}), false},
        {StatisticsCondition::Late, sums({0, 0, 0, 20}), true},
        {StatisticsCondition::Late, sums({30, 30, 30, 19}), false},
    };
    for (const auto &c : cases) {
        StatisticsQuery q;
        q.condition = c.condition;
        EXPECT_EQ(meetsCondition(c.sums, q), c.meets) << int(c.condition) << " " << c.sums[0] << c.sums[3];
    }
}

TEST(AttendanceStatistics, TextsAndTheCsvLine)
{
    EXPECT_EQ(threeColumns(1), QStringLiteral("  1"));
    EXPECT_EQ(threeColumns(12), QStringLiteral(" 12"));
    EXPECT_EQ(threeColumns(123), QStringLiteral("123"));
    EXPECT_EQ(threeColumns(1000), QStringLiteral("1000"));
    // The fields are grade 1, class 2, number 31, mixed 5, the name and the sums. The second
    // argument of statisticsTexts becomes the leading row number.
    const StatisticsRow row{1, 2, 31, 5, sjis::bytes("山田花子"), sums({1})};
    EXPECT_EQ(statisticsTexts(row, 1).join(QLatin1Char(',')),
              QStringLiteral("  1,1,2,31,5,山田花子,  1,  0,  0,  0,  0,  0,  0"));
    // One header line followed by one line per row; the data line joins the same texts
    // statisticsTexts gives.
    const QList<QByteArray> lines = statisticsCsvLines({row});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], sjis::bytes("No,学年,組,番号,混合,氏名,病欠,事故,欠課,遅刻,早退,忌引,不在"));
    EXPECT_EQ(lines[1], sjis::bytes("  1,1,2,31,5,山田花子,  1,  0,  0,  0,  0,  0,  0"));
    EXPECT_EQ(statisticsCsvName(StatisticsCondition::Absence), QStringLiteral("kesseki.csv"));
    EXPECT_EQ(statisticsCsvName(StatisticsCondition::Perfect), QStringLiteral("kaikin.csv"));
    EXPECT_EQ(statisticsCsvName(StatisticsCondition::Late), QStringLiteral("chikoku.csv"));
}

TEST(AttendanceStatistics, SortsCompareNumbersAndKeepTheSearchOrderOfEqualSums)
{
    std::vector<StatisticsRow> rows;
    // Numbers rise with i. The fourth category takes (i*7)%13, in 1..12, except when i is a
    // multiple of 13, where it is 1000..1002 (i = 13 gives 1001). This gives many ties and values
    // above 999 that only a numeric compare orders correctly.
    for (int i = 0; i < 1200; ++i)
        rows.push_back({1, 1, i, 0, {}, sums({0, 0, 0, (i * 7) % 13 == 0 ? 1000 + i % 3 : (i * 7) % 13})});
    // Category 4 is sums[3]. Sorting is descending, and every tie must keep ascending numbers,
    // which needs a stable sort.
    sortByCategory(rows, 4, true);
    for (size_t i = 1; i < rows.size(); ++i) {
        ASSERT_GE(rows[i - 1].sums[3], rows[i].sums[3]);
        if (rows[i - 1].sums[3] == rows[i].sums[3]) {
            ASSERT_LT(rows[i - 1].number, rows[i].number);
        }
    }
    sortByCategory(rows, 4, false);
    EXPECT_LT(rows.front().sums[3], rows.back().sums[3]);
}

TEST(AttendanceStatisticsPrint, RowHeightAndRowsAPage)
{
    const int units[][2] = {{48, 18}, {60, 22}, {44, 16}, {100, 38}, {40, 15}};
    for (const auto &u : units)
        EXPECT_EQ(statisticsRowUnits(u[0]), u[1]) << u[0];
    EXPECT_EQ(statisticsRowsLimit(38), 24);
    EXPECT_EQ(statisticsRowsLimit(16), 56);
    EXPECT_EQ(statisticsRowsLimit(15), 60);
    EXPECT_EQ(statisticsHeightLimit(50), 48);

    using Pages = std::vector<std::pair<int, int>>;
    // Each page is its first row number and its row count. 51 rows at 50 a page give a second page
    // holding row 51 alone, and 0 rows give no page.
    EXPECT_EQ(statisticsPages(50, 50), (Pages{{1, 50}}));
    EXPECT_EQ(statisticsPages(51, 50), (Pages{{1, 50}, {51, 1}}));
    EXPECT_EQ(statisticsPages(100, 50), (Pages{{1, 50}, {51, 50}}));
    EXPECT_TRUE(statisticsPages(0, 50).empty());
}

TEST(AttendanceStatisticsPrint, APageIsAJobWithTheHeaderTheRowsAndTheRules)
{
    RecordingDevice device;
    std::vector<QStringList> rows;
    for (int i = 1; i <= 51; ++i)
        rows.push_back(statisticsTexts({1, 1, i, i, sjis::bytes("山田花子"), sums({i})}, i));
    printStatistics(device, StatisticsLayout{}, statisticsHeader(), rows);
    EXPECT_EQ(device.jobs(), 2);

    // 360 dpi over 96: left 150, top 225, rows 68 high, columns 112 wide.
    std::vector<std::vector<DrawCall>> pages(1);
    // A page begins at each BeginJob that follows recorded calls, so the calls are grouped per
    // job.
    for (const DrawCall &c : device.calls()) {
        if (c.kind == DrawCall::BeginJob && !pages.back().empty())
            pages.emplace_back();
        pages.back().push_back(c);
    }
    ASSERT_EQ(pages.size(), 2u);
    auto texts = [](const std::vector<DrawCall> &page) {
        std::vector<DrawCall> out;
        for (const DrawCall &c : page)
            if (c.kind == DrawCall::Text)
                out.push_back(c);
        return out;
    };
    const auto first = texts(pages[0]);
    const auto second = texts(pages[1]);
    // A row has 13 texts. Page one holds the header and 50 rows, and page two holds the header and
    // row 51, so second[13] is row 51's number.
    EXPECT_EQ(first.size(), size_t(13 * 51));
    EXPECT_EQ(second.size(), size_t(13 * 2));
    EXPECT_EQ(second[13].text, QStringLiteral(" 51"));
    EXPECT_EQ(first[0].text, QStringLiteral("No"));
    EXPECT_EQ(first[0].fontName, QStringLiteral("ＭＳ ゴシック"));
    const int h = 68;
    // The text is centred in the row: the offset is half the gap between the row height and the
    // text height.
    const int offset = (h - (first[0].y2 - first[0].y1)) / 2;
    EXPECT_EQ(first[0].y1, 225 + offset);
    EXPECT_EQ(first[13].y1, 225 + h + offset);
    // "No" centred in the number column; a count right-aligned 11 dots from its right edge.
    EXPECT_EQ(first[0].x1, 150 + (112 - (first[0].x2 - first[0].x1)) / 2);
    // Index 13 + 6 is the first row's 病欠 cell. Its right edge lies nine column widths from the
    // margin, less 11. With the heavy rule spanning 15 widths, the name column works out to three
    // widths.
    const DrawCall &count = first[13 + 6];
    EXPECT_EQ(count.x2, 150 + 112 + 7 * 112 + 112 - 11);

    std::vector<DrawCall> heavy, thin;
    for (const DrawCall &c : pages[1])
        if (c.kind == DrawCall::Line)
            (c.penWidth == 5 ? heavy : thin).push_back(c);
    // Pen width 5 marks the heavy rules. Page two has six of them, the first spanning all 15
    // column widths from the left margin, plus twelve thin ones.
    ASSERT_EQ(heavy.size(), 6u);
    EXPECT_EQ(heavy[0].x1, 150);
    EXPECT_EQ(heavy[0].x2, 150 + 112 * 15);
    // Page two has two rows, the header and row 51, so this rule ends at the top plus twice the
    // row height.
    EXPECT_EQ(heavy[1].y2, 225 + 2 * h);
    EXPECT_EQ(thin.size(), 11u + 1u);
}

TEST(AttendanceStatisticsPrint, APageOfFourStudentsAtTheRowHeightOf6mm)
{
    RecordingDevice device;
    StatisticsLayout layout;
    // Row height 60 gives 22 units. The stored page therefore covers taller rows, an empty name
    // and three-digit counts.
    layout.rowUnits = statisticsRowUnits(60);
    const std::vector<QStringList> rows = {
        statisticsTexts({1, 2, 31, 5, sjis::bytes("山田花子"), sums({1})}, 1),
        statisticsTexts({1, 3, 12, 23, sjis::bytes("佐々木一郎"), sums({12, 3, 0, 4, 1, 2, 0})}, 2),
        statisticsTexts({2, 9, 55, 50, sjis::bytes("林"), sums({0, 0, 120, 999, 0, 0, 7})}, 3),
        statisticsTexts({3, 4, 1, 1, {}, sums({20, 20})}, 4),
    };
    printStatistics(device, layout, statisticsHeader(), rows);
    EXPECT_EQ(device.jobs(), 1);
    test::expectGolden(device.dump(), QStringLiteral("attendance_statistics_page"));
}

namespace {

// The administrator, grade 1 with students in classes 1 and 2 and their summaries.
struct StatisticsScreen : AttendanceScreens
{
    StatisticsScreen()
    {
        // Grade 1 slots 0, 25, 50 and 51 are enrolled, and slot 52 is stored as not enrolled.
        // setMonthTotal takes the month (April is 1), the category and the count, as the grid rows
        // in the tests bear out.
        setSession("schoolmaster", {false, false, false}, 0, 0);
        enrol(1, 0, "山田", "太郎", 1);
        enrol(1, 25, "上田", "花子", 2);
        enrol(1, 50, "木村", "一", 1);
        enrol(1, 51, "林", "希", 2);
        editStudent(1, 52, [](TMeiboRec &r) { r.setEnrolled(false); });
        TSyukketuRec a; // 山田: absent 12 + 9 in April
        a.setMonthTotal(1, 1, 12);
        a.setMonthTotal(1, 2, 9);
        a.setMonthTotal(2, 4, 3);
        setSummary(1, 0, a);
        TSyukketuRec b; // 上田: late 25 in May, 他 40
        b.setMonthTotal(2, 4, 25);
        b.setMonthTotal(2, 8, 40);
        setSummary(1, 25, b);
        TSyukketuRec c; // 木村: 不在 only
        c.setMonthTotal(1, 7, 30);
        setSummary(1, 50, c);
        TSyukketuRec d; // 林: absent 20 in June
        d.setMonthTotal(3, 1, 20);
        d.setMonthTotal(2, 4, 3);
        setSummary(1, 51, d);
    }

    Tsyukketuw *open()
    {
        // Returns null if the opened window is not a Tsyukketuw. settle runs the events queued by
        // opening it.
        auto *w = dynamic_cast<Tsyukketuw *>(windows.openNamed(screen::Tsyukketuw, &menu, {}));
        settle();
        return w;
    }
    static void tick(std::initializer_list<QAbstractButton *> boxes)
    {
        for (QAbstractButton *b : boxes)
            checkAndFire(b, true);
    }
    static QStringList column(Tsyukketuw *w, int col)
    {
        QStringList out;
        for (int r = 1; r < w->StringGrid->rowCount(); ++r)
            out << w->StringGrid->cells(col, r);
        return out;
    }
};

} // namespace

TEST_F(StatisticsScreen, RightsFollowTheSessionAndTheClassCounts)
{
    // A teacher with only the grade-2 admin flag, and ClassSecond set to 4 before opening, so
    // exactly grade 2 classes 1..4 are enabled.
    setSession("teacher", {false, true, false}, 0, 0);
    setting(QStringLiteral("Basic"), QStringLiteral("ClassSecond"), QStringLiteral("4"));
    Tsyukketuw *w = open();
    ASSERT_NE(w, nullptr);
    QStringList enabled;
    for (QCheckBox *b : w->CheckBox)
        if (b->isEnabled())
            enabled << b->text();
    EXPECT_EQ(enabled, (QStringList{QStringLiteral("２年１組"), QStringLiteral("２年２組"), QStringLiteral("２年３組"),
                                    QStringLiteral("２年４組")}));
    EXPECT_FALSE(w->CBa[0]->isEnabled());
    EXPECT_TRUE(w->CBa[1]->isEnabled());
    EXPECT_FALSE(w->CBa[2]->isEnabled());
    // Ticking the grade-2 box checks that grade's class boxes up to the class count, and not class
    // 5. Unticking clears them.
    tick({w->CBa[1]});
    EXPECT_TRUE(w->CheckBox[size_t(classBox(2, 4))]->isChecked());
    EXPECT_FALSE(w->CheckBox[size_t(classBox(2, 5))]->isChecked());
    checkAndFire(w->CBa[1], false);
    EXPECT_FALSE(w->CheckBox[size_t(classBox(2, 1))]->isChecked());
    w->BBclose->click();
    settle();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(wakeups, 1);
}

TEST_F(StatisticsScreen, SearchMessagesAndResults)
{
    Tsyukketuw *w = open();
    // The first click has no class and the second no month; the third finds nobody at 99. Each
    // adds one message.
    w->BBkensaku->click();
    tick({w->CheckBox[0]});
    w->BBkensaku->click();
    tick({w->CB[0]});
    w->SpinEdit1->setValue(99);
    w->BBkensaku->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("検索する組を少なくとも１つ選んで下さい"),
                                               QStringLiteral("検索する月を少なくとも１つ選んで下さい"),
                                               QStringLiteral("条件にあう生徒はいません")}));
    EXPECT_EQ(w->StringGrid->rowCount(), 2);

    // 欠席日数 20 over April..June in classes 1 and 2.
    dialogs.clearShown();
    tick({w->CheckBox[1], w->CB[1], w->CB[2]});
    w->SpinEdit1->setValue(20);
    // 山田 has 12 + 9 in April and 林 has 20 in June. 上田 has no absence, so the search gives two
    // rows.
    w->BBkensaku->click();
    EXPECT_EQ(column(w, 5), (QStringList{QStringLiteral("山田太郎"), QStringLiteral("林希")}));
    EXPECT_EQ(w->StringGrid->gridModel()->rowTexts(1).join(QLatin1Char(',')),
              QStringLiteral("  1,1,1,1,1,山田太郎, 12,  9,  0,  3,  0,  0,  0"));

    // 皆勤賞: neither absence nor lateness; 不在 and 他 do not matter.
    checkAndFire(w->RBk2, true);
    // Searches again with the same classes and months; only 木村 has no absence and no lateness.
    w->BBkensaku->click();
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(column(w, 5), QStringList{QStringLiteral("木村一")});

    // 遅刻回数 3, sorted by 遅刻 descending; the girl keeps her stored number 31.
    checkAndFire(w->RBc, true);
    w->SpinEdit2->setValue(3);
    // The sort button searches with the late condition at 3. 上田 (25) comes first, then 山田 and 林
    // with 3 each in their search order. Column 0 numbers the rows from 1 again.
    w->BBsDown[3]->click();
    EXPECT_EQ(column(w, 5),
              (QStringList{QStringLiteral("上田花子"), QStringLiteral("山田太郎"), QStringLiteral("林希")}));
    EXPECT_EQ(column(w, 3), (QStringList{QStringLiteral("31"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(column(w, 0), (QStringList{QStringLiteral("  1"), QStringLiteral("  2"), QStringLiteral("  3")}));
    // A sort button searches again with the months as they are now.
    checkAndFire(w->CB[1], false);
    // Every late count of 3 or more is in May, so with May unticked the search finds nobody.
    w->BBsUp[3]->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("条件にあう生徒はいません")});
    w->BBclose->click();
    settle();
}

TEST_F(StatisticsScreen, ExportNamesTheFileAfterTheSearchThatFilledTheGrid)
{
    Tsyukketuw *w = open();
    // Before any search the grid has nothing to write, so only a message appears.
    w->BBcsv->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("書き出すデータがありません")});
    tick({w->CheckBox[0], w->CB[0], w->CB[2]});
    w->BBkensaku->click();
    // Switching the condition without searching again leaves the grid from the absence search, so
    // the file is still named kesseki.csv.
    checkAndFire(w->RBc, true);
    dialogs.clearShown();
    w->BBcsv->click();
    const QString folder = QDir::toNativeSeparators(dir.file(QStringLiteral("data/exp/")));
    EXPECT_EQ(dialogs.messages(),
              (QStringList{folder + QStringLiteral(" フォルダに\rファイル名 kesseki.csv で保存します"),
                           QStringLiteral("データを書き出しました")}));
    EXPECT_FALSE(dir.exists(QStringLiteral("data/exp/chikoku.csv")));
    // Only 山田 meets the condition in class 1-1 over April and June. His lateness is in May, so
    // that column shows 0. Lines end in CR LF.
    EXPECT_EQ(dir.read(QStringLiteral("data/exp/kesseki.csv")),
              sjis::bytes("No,学年,組,番号,混合,氏名,病欠,事故,欠課,遅刻,早退,忌引,不在\r\n"
                          "  1,1,1,1,1,山田太郎, 12,  9,  0,  0,  0,  0,  0\r\n"));

    // An unwritable folder: the error box, and the window stays usable.
    QDir(dir.file(QStringLiteral("data/exp"))).removeRecursively();
    // A plain file named data/exp makes the export folder unusable.
    dir.write(QStringLiteral("data/exp"), "not a folder");
    dialogs.clearShown();
    w->BBcsv->click();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(w->isEnabled());
    w->BBclose->click();
    settle();
}

TEST_F(StatisticsScreen, RowHeightAndRowsAPageKeepInStep)
{
    Tsyukketuw *w = open();
    EXPECT_EQ(w->rowunits(), 18);
    EXPECT_EQ(w->pagerows(), 50);
    // Raising the height lowers the rows a page when they no longer fit: 60 gives 41 and 100 gives
    // 24. Lowering it to 44 leaves 24.
    w->SEh->setValue(60);
    EXPECT_EQ(w->rowunits(), 22);
    EXPECT_EQ(w->SEc->value(), 41);
    w->SEh->setValue(100);
    EXPECT_EQ(w->SEc->value(), 24);
    EXPECT_EQ(w->pagerows(), 24);
    w->SEh->setValue(44);
    EXPECT_EQ(w->rowunits(), 16);
    EXPECT_EQ(w->SEc->value(), 24);
    // Raising the rows a page lowers the height to fit: 56 rows give height 43, and 60 rows give
    // 40 and 15 units.
    w->SEc->setValue(56);
    EXPECT_EQ(w->SEh->value(), 43);
    EXPECT_EQ(w->rowunits(), 16);
    w->SEc->setValue(60);
    EXPECT_EQ(w->SEh->value(), 40);
    EXPECT_EQ(w->rowunits(), 15);
    // At the lowest row height the rows a page stop where the sheet ends.
    w->SEc->setValue(70);
    // 70 is clamped to 60, where 60 rows of 15 units stay within 900.
    EXPECT_EQ(w->SEc->value(), 60);
    EXPECT_EQ(w->pagerows(), 60);
    EXPECT_LE(w->pagerows() * w->rowunits(), 900);
    w->BBclose->click();
    settle();
}

TEST_F(StatisticsScreen, PrintingPagesAndAFailedPrinterLeavesTheWindowUsable)
{
    // 51 students of 皆勤賞 in grade 2.
    for (int slot = 0; slot < 51; ++slot)
        enrol(2, slot < 50 ? slot : 50 + slot, "佐藤", "次郎", slot % 50 + 1);
    Tsyukketuw *w = open();
    w->BBinsatu->click(); // empty result: nothing, no message
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(device.jobs(), 0);
    checkAndFire(w->RBk2, true);
    tick({w->CheckBox[size_t(classBox(2, 1))], w->CheckBox[size_t(classBox(2, 3))], w->CB[4]});
    w->BBkensaku->click();
    // The header plus 51 students; at 50 rows a page, printing makes two jobs.
    ASSERT_EQ(w->StringGrid->rowCount(), 52);
    w->BBinsatu->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("プリンタにＡ４用紙をセットして下さい"),
                                               QStringLiteral("出力を終了しました")}));
    EXPECT_EQ(device.jobs(), 2);
    EXPECT_TRUE(w->isEnabled());

    // Without the recording device, the printer list comes from the system list. Its last entry is
    // the PDF printer.
    printers.setRecordingDevice(nullptr);
    printers.setSystemPrinters({QStringLiteral("壊れたプリンタ")});
    w->ComboBox1->clear();
    w->ComboBox1->addItems(printers.printers());
    // The PDF printer into a folder that cannot be made.
    dir.write(QStringLiteral("print"), "not a folder");
    w->ComboBox1->setCurrentIndex(printers.count() - 1);
    dialogs.clearShown();
    w->BBinsatu->click();
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(w->isEnabled());
    w->BBclose->click();
    settle();
}

TEST_F(StatisticsScreen, OnePageAsPdfForAPersonToLookAt)
{
    printers.setRecordingDevice(nullptr);
    Tsyukketuw *w = open();
    w->ComboBox1->setCurrentIndex(printers.count() - 1);
    tick({w->CheckBox[0], w->CheckBox[1], w->CB[0], w->CB[1], w->CB[2]});
    // With threshold 0, every enrolled student in classes 1-1 and 1-2 meets the absence condition.
    w->SpinEdit1->setValue(0);
    w->BBkensaku->click();
    w->BBinsatu->click();
    ASSERT_EQ(dialogs.errors(), QStringList());
    const QString pdf = printers.lastPdfFile();
    ASSERT_FALSE(pdf.isEmpty());
    const QString copy = outputFolder() + QStringLiteral("/attendance-statistics.pdf");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(pdf, copy));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    w->BBclose->click();
    settle();
}
