#pragma once

#include <QByteArray>

#include <vector>

// The ranking list of a grade test: every enrolled student with a five- or
// all-subject average, best first, three blocks of 75 rows a page on A4
// portrait, 225 places a page, two pages at most (one job a page).
namespace tvr {

class Printing;
class TKekkaRec;
class TMeiboRec;

namespace ranking {

constexpr int RowsPerBlock = 75;
constexpr int PlacesPerPage = 225;

// Slots 0..449 of enrolled students with a value in `column` (10 or 11),
// highest value first; equal values in slot order.
std::vector<int> rankingOrder(const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results, int column);

// Page 1..2, block 0..2 and row 1..75 of place p (1..450).
struct Place
{
    int page, block, row;
};
Place placeOf(int p);

// "＜成績順位一覧表 テスト１ ５教科平均＞", with " その１" / " その２" when the
// list takes two pages.
QByteArray title(const QByteArray &testName, int column, int count, int page);

struct Options
{
    int column = 10;    // 10 five-subject, 11 all-subject average
    bool mixed = false; // 混合番号 in the number column
    int woman = 31;
};

// Page 1 or 2 of the list for the slots in `order`; the caller begins and ends
// the job. The school name stands on the first page only.
void drawRankingPage(Printing &printing, const QByteArray &schoolName, const QByteArray &testName,
                     const Options &options, int page, const std::vector<int> &order,
                     const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results);

} // namespace ranking
} // namespace tvr
