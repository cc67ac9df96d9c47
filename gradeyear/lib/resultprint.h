#pragma once

#include "gradeyear/lib/resultfile.h"

#include <QByteArray>

#include <array>
#include <vector>

// The two one-page printouts of a processed grade test: the result list (the
// grade's counts, averages and standard deviations, then the class averages)
// and the frequency distribution (one panel of bars per result column).
namespace tvr {

class Canvas;
class Printing;

namespace resultprint {

// Count cell: right-aligned in five characters; five spaces when negative.
QByteArray countCell(int v);
// Tenths cell: v div 10 right-aligned in three, ".", v mod 10 (" 65.3",
// "100.0"); five spaces when negative; at most five characters.
QByteArray tenthsCell(int v);

// One line of the result list: its y in 1/360 inch, font size and CP932 text.
struct Line
{
    int y;
    int size;
    QByteArray text;
};

// Every line of the result list for grade 1..3 and the test's name (CP932):
// the title, the headings, six grade lines and three lines per class; body
// lines are 86 bytes.
std::vector<Line> resultListLines(int grade, const QByteArray &testName, const std::vector<TKekkaRec> &results);

// Draws the lines in "ＭＳ ゴシック" at x = 50 with the page's own scaling
// from the device resolution (no print offsets, no print scale).
void drawResultList(Canvas &canvas, int dpiX, int dpiY, const std::vector<Line> &lines);

// Where the next frequency panel goes: six to a column, three columns.
struct PanelCursor
{
    int column = 0;
    int row = 0;
    void advance();
};

// Band counts 90-100 .. 0-9 of one panel.
using Bands = std::array<int, 10>;

// One frequency panel at the cursor, then the cursor moves on: title, frame,
// band labels (average labels for "３教科平均", "５教科平均", "全教科平均"),
// bars of 10 units a student (full frame above 70) with the count beside.
// mergeLowest puts 0..19 into one bar. A negative count draws as 0.
void bunpugraph(Printing &printing, PanelCursor &cursor, const QByteArray &title, const Bands &counts,
                bool mergeLowest);
// The same panel with its top left corner at page (x0, y0): title from
// (x0 + 50, y0 + 180), frame from (x0 + 200, y0 + 250) to (x0 + 900, y0 + 670).
void drawPanel(Printing &printing, int x0, int y0, const QByteArray &title, const Bands &counts, bool mergeLowest);

// A panel of the distribution page: its title, result column and whether it
// takes the girls' bands.
struct Panel
{
    QByteArray title;
    int column;
    bool girls;
};
// The panels of a test from its options record (459), in page order.
std::vector<Panel> distributionPanels(const TKekkaRec &options);
Bands bandsOf(const std::vector<TKekkaRec> &results, int column, bool girls);

// The distribution page: title "＜1年 テスト１度数分布表＞" and every panel.
// The caller has set the paper and begun the job.
void drawDistribution(Printing &printing, int grade, const QByteArray &testName, const std::vector<TKekkaRec> &results,
                      bool mergeLowest);

} // namespace resultprint
} // namespace tvr
