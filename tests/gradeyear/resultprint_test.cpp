/*
 * Tests the printouts of a processed test: the text lines of the result list and their cell
 * formats, and where those lines are placed from the device resolution. It also covers the
 * distribution panels drawn by bunpugraph and placed by PanelCursor, and golden dumps of both full
 * pages recorded on a RecordingDevice.
 */
#include "core/lib/printing.h"
#include "gradeyear/lib/processing.h"
#include "gradeyear/lib/resultprint.h"
#include "platform/canvas.h"
#include "tests/support/golden.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::resultprint;
using tvr::test::sj;

TEST(ResultList, CellFormats)
{
    struct Case
    {
        int v;
        const char *count, *tenths;
    };
    // Cells are five characters, right-aligned, and blank for -200. tenthsCell shows one decimal
    // place, so 12345 keeps only "1234." within its five characters.
    for (const Case &k : {Case{653, "  653", " 65.3"}, Case{-200, "     ", "     "}, Case{452, "  452", " 45.2"},
                          Case{0, "    0", "  0.0"}, Case{7, "    7", "  0.7"}, Case{1000, " 1000", "100.0"},
                          Case{12345, "12345", "1234."}}) {
        EXPECT_EQ(countCell(k.v), QByteArray(k.count)) << k.v;
        EXPECT_EQ(tenthsCell(k.v), QByteArray(k.tenths)) << k.v;
    }
}

TEST(ResultList, LinesOfThePage)
{
    auto results = result::initialRecords(1);
    results[452].setValue(0, 452);
    results[450].setValue(0, 653);
    results[501].setValue(11, 501);
    // Ten heading lines are followed by 27 class lines: three per class for nine classes, namely
    // boys, girls and the whole class.
    const auto lines = resultListLines(1, sj("テスト１"), results);
    ASSERT_EQ(lines.size(), 10u + 27u);
    EXPECT_EQ(lines[0].text, sj("＜1年 テスト１ 結果一覧表＞"));
    EXPECT_EQ(lines[0].y, 80);
    EXPECT_EQ(lines[0].size, 16);
    EXPECT_EQ(lines[1].text.size(), 86);
    EXPECT_EQ(lines[9].text.size(), 86);
    EXPECT_NE(lines[1].text, lines[9].text);
    // The count 452 from record 452 is followed by twelve blank cells of six characters, one for
    // each other column with no value.
    EXPECT_EQ(lines[2].text, sj("受験者数   452") + QByteArray(12 * 6, ' '));
    EXPECT_EQ(lines[3].text.left(14), sj("平均点    65.3"));
    EXPECT_EQ(lines[8].text, sj("＜テスト１ 学級別平均点＞"));
    EXPECT_EQ(lines[10].text.left(9), sj("１組男子 "));
    // lines[12], the third line of class 1, is the whole class read from record 501: twelve blank
    // cells, then column 11 as 50.1.
    EXPECT_EQ(lines[12].text, sj("　　全体 ") + QByteArray(72, ' ') + " 50.1");
    EXPECT_EQ(lines.back().y, 2550);
    for (size_t i = 2; i < lines.size(); ++i)
        if (lines[i].size == 10) {
            EXPECT_EQ(lines[i].text.size(), 86) << i;
        }
}

namespace {

// The texts of an empty result list drawn at `dpi` in both directions.
std::vector<DrawCall> drawnTexts(int dpi)
{
    // The device uses dpi in both directions, and only the text calls are returned.
    RecordingDevice device(dpi, dpi);
    device.beginJob();
    drawResultList(device.canvas(), dpi, dpi, resultListLines(1, sj("テスト１"), result::initialRecords(1)));
    return device.calls(DrawCall::Text);
}

} // namespace

TEST(ResultList, PositionsFromTheDeviceResolution)
{
    const auto texts = drawnTexts(600);
    ASSERT_EQ(texts.size(), 37u);
    // Page coordinates scale by dpi/360: at 600 dpi the title at y 80 lands at 133, and the last
    // line at y 2550 lands at 4250.
    EXPECT_EQ(texts.front().x1, 83);
    EXPECT_EQ(texts.front().y1, 133);
    EXPECT_EQ(texts.front().fontSize, 16);
    EXPECT_EQ(texts.front().fontName, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(texts.front().text, QStringLiteral("＜1年 テスト１ 結果一覧表＞"));
    EXPECT_EQ(texts.back().y1, 4250);
    EXPECT_EQ(texts.back().fontSize, 10);
}

TEST(ResultList, LowerLinesRoundFromTheTwoHundredMark)
{
    // At 150 dots per inch the sixth class's "全体" line (y = 1950) falls on a
    // half pixel: placed from the 200 mark it rounds to 813, where y·fy gives 812.
    const auto texts = drawnTexts(150);
    ASSERT_EQ(texts.size(), 37u);
    // Index 10 + 5·3 + 2 is the whole-class line of class 6, after the ten headings and five
    // classes of three lines each.
    EXPECT_TRUE(texts[10 + 5 * 3 + 2].text.startsWith(QStringLiteral("　　全体")));
    EXPECT_EQ(texts[10 + 5 * 3 + 2].y1, 813);
    EXPECT_EQ(texts[1].y1, 71); // y = 170, above the mark: 70.83
}

namespace {

struct PanelTest : ::testing::Test
{
    void SetUp() override
    {
        // Each panel test draws into a started job, with the canvas font set to ＭＳ ゴシック at size
        // 10.
        device.beginJob();
        device.canvas().setFont(QStringLiteral("ＭＳ ゴシック"), 10);
    }
    RecordingDevice device;
    Printing printing{&device};
};

} // namespace

TEST_F(PanelTest, BarsAndCountsOfOnePanel)
{
    PanelCursor cursor;
    cursor.column = 1;
    // 70 fills the frame exactly; 71 and more stop at its end; negative as 0
    bunpugraph(printing, cursor, sj("国語"), {70, 71, 0, -5, 3, 0, 0, 0, 0, 2}, false);
    // One frame plus ten bars. The frame spans 1150–1850 across and 250–670 down, and each count
    // adds 10 to a bar, so 70 reaches the frame's end and 3 ends at 1180. Bar 4 starts 4·40 below
    // the first bar, which is at 265.
    const auto boxes = device.calls(DrawCall::Rectangle);
    ASSERT_EQ(boxes.size(), 11u);
    EXPECT_EQ(boxes[0].x1, 1150);
    EXPECT_EQ(boxes[0].y1, 250);
    EXPECT_EQ(boxes[0].x2, 1850);
    EXPECT_EQ(boxes[0].y2, 670);
    EXPECT_EQ(boxes[1].x1, 1150);
    EXPECT_EQ(boxes[1].x2, 1850); // 70
    EXPECT_EQ(boxes[2].x2, 1850); // 71
    EXPECT_EQ(boxes[3].x2, 1150); // 0
    EXPECT_EQ(boxes[4].x2, 1150); // -5 as 0
    EXPECT_EQ(boxes[5].x2, 1180);
    EXPECT_EQ(boxes[5].y1, 265 + 160);
    const auto texts = device.calls(DrawCall::Text);
    // title, ten labels, ten counts
    ASSERT_EQ(texts.size(), 21u);
    EXPECT_EQ(texts[0].text, QStringLiteral("国語"));
    EXPECT_EQ(texts[0].fontSize, 12);
    EXPECT_EQ(texts[1].text, QStringLiteral("90-100"));
    EXPECT_EQ(texts[10].text, QStringLiteral(" 0-  9"));
    EXPECT_EQ(texts[11].text, QStringLiteral("70"));
    // Each count is drawn 15 past its bar's end (1850 + 15 or 1150 + 15), and counts above 70 are
    // drawn there too.
    EXPECT_EQ(texts[11].x1, 950 + 915);
    EXPECT_EQ(texts[12].x1, 950 + 915);
    EXPECT_EQ(texts[13].text, QStringLiteral("0"));
    EXPECT_EQ(texts[13].x1, 950 + 215);
    EXPECT_EQ(texts[14].text, QStringLiteral("0"));
    // Drawing one panel moves the cursor down one row in the same column.
    EXPECT_EQ(cursor.column, 1);
    EXPECT_EQ(cursor.row, 1);
}

TEST_F(PanelTest, MergedLowestBandsAndAverageLabels)
{
    PanelCursor cursor;
    // With true the two lowest bands merge into " 0- 20", giving nine labels and nine counts; the
    // last count is 4 + 5 = 9.
    bunpugraph(printing, cursor, sj("３教科平均"), {0, 0, 0, 0, 0, 0, 0, 0, 4, 5}, true);
    const auto texts = device.calls(DrawCall::Text);
    ASSERT_EQ(texts.size(), 1u + 9u + 9u);
    EXPECT_EQ(texts[2].text, QStringLiteral("80- 90"));
    EXPECT_EQ(texts[9].text, QStringLiteral(" 0- 20"));
    EXPECT_EQ(texts.back().text, QStringLiteral("9"));
}

TEST(Distribution, PanelsFollowTheOptions)
{
    gradetest::Options five;
    for (int s = 0; s < 5; ++s)
        five.subjects[s] = true;
    TKekkaRec rec = TKekkaRec::initial(1, 459);
    gradetest::storeOptions(rec, five);
    // Five subjects give eight panels. All nine subjects with both by-sex options give fourteen,
    // with girls' panels at indices 8 and 10.
    EXPECT_EQ(distributionPanels(rec).size(), 8u);

    gradetest::Options all;
    all.subjects.fill(true);
    all.peBySex = all.techBySex = true;
    gradetest::storeOptions(rec, all);
    const auto panels = distributionPanels(rec);
    ASSERT_EQ(panels.size(), 14u);
    EXPECT_EQ(panels[7].title, sj("体育男子"));
    EXPECT_TRUE(panels[8].girls);
    EXPECT_EQ(panels[10].title, sj("技家女子"));

    PanelCursor cursor;
    // There are six rows to a column: twelve advances from column 0, row 0 reach column 2, row 0.
    for (int i = 0; i < 12; ++i)
        cursor.advance();
    EXPECT_EQ(cursor.column, 2);
    EXPECT_EQ(cursor.row, 0);
}

TEST_F(PanelTest, DistributionPageTitleAndPanelPlaces)
{
    auto results = result::initialRecords(1);
    gradetest::Options five;
    for (int s = 0; s < 5; ++s)
        five.subjects[s] = true;
    gradetest::storeOptions(results[459], five);
    drawDistribution(printing, 1, sj("テスト１"), results, false);
    const auto texts = device.calls(DrawCall::Text);
    EXPECT_EQ(texts[0].text, QStringLiteral("＜1年 テスト１度数分布表＞"));
    const auto boxes = device.calls(DrawCall::Rectangle);
    // With eleven rectangles per panel, panel k starts at box 11k. Rows are 540 apart starting at
    // 250, and column 1 starts at 950 + 200.
    ASSERT_EQ(boxes.size(), 8u * 11u);
    EXPECT_EQ(boxes[5 * 11].y1, 5 * 540 + 250); // ３教科平均 at column 0 row 5
    EXPECT_EQ(boxes[6 * 11].x1, 950 + 200);     // ５教科平均 at column 1 row 0
    EXPECT_EQ(boxes[6 * 11].y1, 250);
}

namespace {

// A grade of three classes processed with every subject, both by sex.
std::vector<TKekkaRec> fullResults()
{
    // Classes 1 to 3 fill slots 0–149 with the scores (37r + 11s) mod 101, which always lie
    // between 0 and 100.
    std::array<stats::ColumnValues, 9> totals;
    for (int s = 0; s < 9; ++s) {
        totals[s] = stats::ColumnValues(450, -200);
        for (int r = 0; r < 150; ++r)
            totals[s][r] = qint16((r * 37 + s * 11) % 101);
    }
    gradetest::Options all;
    all.subjects.fill(true);
    all.peBySex = all.techBySex = true;
    return gradetest::processTest(1, all, totals);
}

} // namespace

TEST(ResultList, GoldenPageAt600Dpi)
{
    RecordingDevice device(600, 600);
    device.beginJob();
    drawResultList(device.canvas(), 600, 600, resultListLines(1, sj("テスト１"), fullResults()));
    device.endJob();
    // The recorded page is compared with the stored golden dump of that name.
    test::expectGolden(device.dump(), QStringLiteral("gradeyear_result_list"));
}

TEST(Distribution, GoldenPageWithEveryPanel)
{
    RecordingDevice device;
    Printing printing(&device);
    printing.paperset(true, true);
    device.beginJob();
    drawDistribution(printing, 1, sj("テスト１"), fullResults(), true);
    device.endJob();
    // The distribution, drawn with every panel, is compared with its own stored golden dump.
    test::expectGolden(device.dump(), QStringLiteral("gradeyear_distribution"));
}
