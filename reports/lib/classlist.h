#pragma once

#include <QByteArray>

#include <array>
#include <vector>

// The class result list: one landscape page a class with the students'
// scores, group sums and averages, and on request their ranks and deviation
// values from the test's result file, with summary rows of half-class or class
// averages. Page units are 1/360 inch; the print scale of the paper applies.
namespace tvr {

class Printing;
class TKekkaRec;
class TMeiboRec;

namespace classlist {

enum class Order
{
    Attendance, // 出席番号順: boys, their summary, girls, theirs
    Mixed       // 混合番号順: by mixed number, then 男子 女子 全体
};

struct Options
{
    Order order = Order::Attendance;
    bool ranks = false;               // 席次
    bool deviations = false;          // 偏差値
    bool averagesFromStudents = true; // RBh1; false: from the subject averages (RBh2)
    int woman = 31;                   // first girl number
};

constexpr int CellCount = 42;
using Cells = std::array<QByteArray, CellCount>;

// Cell formats; a negative value gives "".
QByteArray integerText(int v);
QByteArray oneDecimal(int v);               // 725 → "72.5"
QByteArray roundedTenth(int v);             // 724 → "72", 725 → "72", 735 → "74"
QByteArray truncatedQuotient(int m, int n); // 217 ÷ 3 → "72.3"; n = 0 gives ""

// "素点", "素点＋席次", "素点＋偏差値", "素点＋席次＋偏差値".
QByteArray modeText(bool ranks, bool deviations);
// "＜学級別成績一覧表 テスト１ 素点＞".
QByteArray title(const QByteArray &testName, bool ranks, bool deviations);
// Family and given name, joined with "　" when both together take at most 6 bytes.
QByteArray nameText(const QByteArray &family, const QByteArray &given);

// The 42 cells of a student (roster and result record of one slot).
Cells studentRow(const TMeiboRec &student, const TKekkaRec &result, const Options &options);
// The cells of a summary row from a statistics record, with a label in the name cell.
Cells averageRow(const TKekkaRec &statistics, bool fromStudents, const QByteArray &label);

// The page of class 1..9: roster and results hold the grade's records
// (results all 551). The caller begins and ends the job.
void drawClassPage(Printing &printing, const QByteArray &schoolName, const QByteArray &testName, const Options &options,
                   int cls, const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results);

} // namespace classlist
} // namespace tvr
