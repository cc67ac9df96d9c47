/*
 * Tests the ranking list's layout and order: how a place maps to a page, block and row, how titles
 * end, which students are ranked and in what order, and a golden dump of a second page holding one
 * place.
 */
#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "gradeyear/lib/resultfile.h"
#include "platform/canvas.h"
#include "reports/lib/rankinglist.h"
#include "tests/support/golden.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::ranking;
using tvr::test::sj;

// Places run 75 rows to a block and three blocks to a page, 225 to a page: place 76 starts block 1
// and place 226 starts page 2.
TEST(RankingList, PlacesOnPagesBlocksAndRows)
{
    struct Case
    {
        int p, page, block, row;
    };
    for (const Case &k : {Case{1, 1, 0, 1}, Case{75, 1, 0, 75}, Case{76, 1, 1, 1}, Case{225, 1, 2, 75},
                          Case{226, 2, 0, 1}, Case{301, 2, 1, 1}, Case{450, 2, 2, 75}}) {
        const Place place = placeOf(k.p);
        EXPECT_EQ(place.page, k.page) << k.p;
        EXPECT_EQ(place.block, k.block) << k.p;
        EXPECT_EQ(place.row, k.row) << k.p;
    }
}

// Column 10 is named as the five-subject average and 11 as the all-subject one. A page suffix is
// added only when the places exceed one page, as 225 against 226 shows.
TEST(RankingList, TitleEndings)
{
    EXPECT_EQ(title(sj("テスト１"), 10, 225, 1), sj("＜成績順位一覧表 テスト１ ５教科平均＞"));
    EXPECT_EQ(title(sj("テスト１"), 10, 226, 1), sj("＜成績順位一覧表 テスト１ ５教科平均 その１＞"));
    EXPECT_EQ(title(sj("テスト１"), 11, 226, 2), sj("＜成績順位一覧表 テスト１ 全教科平均 その２＞"));
}

namespace {

// Builds 500 empty slots. student fills one slot's name, mixed number slot % 50 + 1, and average
// and rank in column 10.
struct Grade
{
    std::vector<TMeiboRec> roster;
    std::vector<TKekkaRec> results = result::initialRecords(1);
    Grade()
    {
        for (int slot = 0; slot < 500; ++slot)
            roster.push_back(TMeiboRec::created(1, slot));
    }
    void student(int slot, int average, int rank, bool enrolled = true)
    {
        roster[size_t(slot)].setEnrolled(enrolled);
        roster[size_t(slot)].setFamilyName(sj("田中"));
        roster[size_t(slot)].setGivenName(sj("一"));
        roster[size_t(slot)].setMixedNo(slot % 50 + 1);
        results[size_t(slot)].setValue(10, qint16(average));
        results[size_t(slot)].setRank(10, qint16(rank));
    }
};

} // namespace

// Averages sort from high to low and ties keep slot order, so 30 comes before 50 and 75. The
// not-enrolled slot and the -200 average are left out.
TEST(RankingList, EqualAveragesKeepSlotOrderAndOnlyEnrolledStudentsWithAnAverage)
{
    Grade g;
    g.student(75, 800, 1);       // girl of class 2
    g.student(50, 800, 1);       // boy of class 2
    g.student(30, 800, 1);       // girl of class 1
    g.student(3, 900, 1, false); // not enrolled
    g.student(4, 1000, 1);
    g.student(5, -200, -200); // no average
    const auto order = rankingOrder(g.roster, g.results, 10);
    EXPECT_EQ(order, (std::vector<int>{4, 30, 50, 75}));
}

TEST(RankingList, GoldenFirstPageAndASecondPageOfOnePlace)
{
    Grade g;
    for (int slot = 0; slot < 450; ++slot)
        if (placeOfSlot(slot) < 25 || slot == 25)
            g.student(slot, 1000 - slot, slot + 1);
    const auto order = rankingOrder(g.roster, g.results, 10);
    ASSERT_EQ(order.size(), 226u); // 9 × 25 boys + one girl
    RecordingDevice device;
    Printing printing(&device);
    printing.paperset(true, true);
    Options o;
    o.mixed = true;
    device.beginJob();
    drawRankingPage(printing, sj("○○市立△△中学校"), sj("テスト１"), o, 2, order, g.roster, g.results);
    device.endJob();
    const auto texts = device.calls(DrawCall::Text);
    EXPECT_EQ(texts.front().text, QStringLiteral("＜成績順位一覧表 テスト１ ５教科平均 その２＞"));
    EXPECT_EQ(texts.back().text, QStringLiteral("57.6")); // place 226: the boy of slot 424
    test::expectGolden(device.dump(), QStringLiteral("reports_ranking_second_page"));
}
