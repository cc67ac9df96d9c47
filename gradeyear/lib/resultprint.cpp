/*
 * Lays out and draws the two printouts of a processed grade test. resultListLines turns the
 * statistics records into positioned CP932 lines, and drawResultList scales those lines to the
 * device. drawDistribution takes its panel list from the options record and reads ten band counts
 * for each panel. It then places the panels in turn with bunpugraph, whose PanelCursor carries the
 * position from one panel to the next.
 */
#include "gradeyear/lib/resultprint.h"

#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "platform/codec.h"

#include <cmath>

namespace tvr::resultprint {

namespace {

const QString Gothic = QStringLiteral("ＭＳ ゴシック");

// The result column printed in each of the 13 cells: the nine subjects, then the elective column
// 12 under 選, then the 3計, 5計 and 全 groups, matching the heading lines.
constexpr int ColumnOrder[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 9, 10, 11};

// A 9-byte label plus 13 five-character cells with single spaces between them gives 9 + 65 + 12 =
// 86 bytes.
QByteArray bodyLine(const QByteArray &label, const TKekkaRec &record, bool tenths)
{
    QByteArray line = label;
    for (int i = 0; i < 13; ++i) {
        if (i > 0)
            line += ' ';
        const int v = record.value(ColumnOrder[i]);
        line += tenths ? tenthsCell(v) : countCell(v);
    }
    return line;
}

int rounded(double v) { return int(std::nearbyint(v)); }

// The device y of a line at y (1/360 inch), with fy the device's dots per
// 1/360 inch. The lines from y = 250 on are placed as 200·fy + (y − 200)·fy:
// equal to y·fy in exact arithmetic, but in floating point the sum may fall on
// the other side of a half pixel (at 150 dots per inch y = 1950 rounds to 813,
// y·fy to 812), and the list keeps its lines where the sum puts them.
double deviceY(int y, double fy) { return y < 250 ? y * fy : 200 * fy + (y - 200) * fy; }

} // namespace

QByteArray countCell(int v) { return v < 0 ? QByteArray(5, ' ') : QByteArray::number(v).rightJustified(5, ' ', true); }

QByteArray tenthsCell(int v)
{
    if (v < 0)
        return QByteArray(5, ' ');
    // For 653 this gives " 65" + "." + "3" = " 65.3". For 12345 the whole part "1234" is not
    // truncated, and left(5) cuts the result to "1234.".
    return (QByteArray::number(v / 10).rightJustified(3, ' ') + '.' + QByteArray::number(v % 10)).left(5);
}

std::vector<Line> resultListLines(int grade, const QByteArray &testName, const std::vector<TKekkaRec> &results)
{
    std::vector<Line> lines;
    lines.push_back(
        {80, 16,
         sjis::bytes("＜") + QByteArray::number(grade) + sjis::bytes("年 ") + testName + sjis::bytes(" 結果一覧表＞")});
    lines.push_back(
        {170, 10,
         sjis::bytes("　　　  　  国  　社  　数  　理  　英　  音  　美  　体  　技  　選   3計   5計  　全")});
    lines.push_back({250, 10, bodyLine(sjis::bytes("受験者数 "), results[result::Count], false)});
    lines.push_back({300, 10, bodyLine(sjis::bytes("平均点   "), results[result::Average], true)});
    lines.push_back({350, 10, bodyLine(sjis::bytes("標準偏差 "), results[result::Deviation], true)});
    lines.push_back({400, 10, bodyLine(sjis::bytes("受験者数 "), results[result::GirlsCount], false)});
    lines.push_back({450, 10, bodyLine(sjis::bytes("平均点   "), results[result::GirlsAverage], true)});
    lines.push_back({500, 10, bodyLine(sjis::bytes("標準偏差 "), results[result::GirlsDeviation], true)});
    lines.push_back({650, 16, sjis::bytes("＜") + testName + sjis::bytes(" 学級別平均点＞")});
    lines.push_back(
        {750, 10,
         sjis::bytes("　　　  　  国  　社  　数  　理  　英 　 音  　美  　体  　技  　選   3計   5計  　全")});
    static const char *const digits[9] = {"１", "２", "３", "４", "５", "６", "７", "８", "９"};
    // Each class takes a 200-unit block of three lines: class 1 at 850, 900 and 950, class 9 at
    // 2450, 2500 and 2550.
    for (int c = 1; c <= 9; ++c) {
        const int y = 850 + 200 * (c - 1);
        const QByteArray boys = sjis::bytes(digits[c - 1]) + sjis::bytes("組男子 ");
        lines.push_back({y, 10, bodyLine(boys, results[result::boysHalf(c)], true)});
        lines.push_back({y + 50, 10, bodyLine(sjis::bytes("　　女子 "), results[result::girlsHalf(c)], true)});
        lines.push_back({y + 100, 10, bodyLine(sjis::bytes("　　全体 "), results[result::classAverage(c)], true)});
    }
    return lines;
}

void drawResultList(Canvas &canvas, int dpiX, int dpiY, const std::vector<Line> &lines)
{
    // Page units are 1/360 inch, so fx and fy are device dots per unit; at 360 dots per inch both
    // are 1 and x = 50 stays at dot 50.
    const double fx = dpiX / 360.0, fy = dpiY / 360.0;
    canvas.setFont(Gothic, 10);
    for (const Line &line : lines) {
        canvas.setFontSize(line.size);
        canvas.text(rounded(50 * fx), rounded(deviceY(line.y, fy)), sjis::decode(line.text));
    }
}

void PanelCursor::advance()
{
    // Columns 0 and 1 hold rows 0..5 each. The seventh panel moves to column 1 and the thirteenth
    // to column 2, where the row is no longer reset.
    ++row;
    if (row > 5 && column == 0)
        column = 1, row = 0;
    if (row > 5 && column == 1)
        column = 2, row = 0;
}

void bunpugraph(Printing &printing, PanelCursor &cursor, const QByteArray &title, const Bands &counts, bool mergeLowest)
{
    drawPanel(printing, 950 * cursor.column, 540 * cursor.row, title, counts, mergeLowest);
    cursor.advance();
}

void drawPanel(Printing &printing, int x0, int y0, const QByteArray &title, const Bands &counts, bool mergeLowest)
{
    // The title chooses the labels: the three group averages use shared boundaries such as "80-
    // 90", while subjects use "80- 89".
    const bool average = title == sjis::bytes("３教科平均") || title == sjis::bytes("５教科平均")
                         || title == sjis::bytes("全教科平均");
    static const char *const subjectLabels[10]
        = {"90-100", "80- 89", "70- 79", "60- 69", "50- 59", "40- 49", "30- 39", "20- 29", "10- 19", " 0-  9"};
    static const char *const averageLabels[10]
        = {"90-100", "80- 90", "70- 80", "60- 70", "50- 60", "40- 50", "30- 40", "20- 30", "10- 20", " 0- 10"};
    Canvas &canvas = printing.canvas();

    canvas.setFontSize(12);
    printing.textprint(x0 + 50, y0 + 180, x0 + 540, y0 + 240, 0, title);
    canvas.setFontSize(8);
    printing.boxprint(x0 + 200, y0 + 250, x0 + 900, y0 + 670, 1, false);

    // With mergeLowest the ninth row covers bands 8 and 9 together, and the tenth row is not
    // drawn.
    const int rows = mergeLowest ? 9 : 10;
    for (int i = 0; i < rows; ++i) {
        QByteArray label = (average ? averageLabels : subjectLabels)[i];
        if (mergeLowest && i == 8)
            label = average ? " 0- 20" : " 0- 19";
        printing.textprint(x0 + 50, y0 + 260 + 40 * i, x0 + 180, y0 + 300 + 40 * i, 3, label);
    }
    for (int i = 0; i < rows; ++i) {
        // Negative counts, such as the −200 of an untouched record, draw as 0.
        int n = std::max(counts[i], 0);
        if (mergeLowest && i == 8)
            n += std::max(counts[9], 0);
        const QByteArray text = QByteArray::number(n);
        // Each student adds 10 units of bar, so 70 students fill the 700-unit frame. For n = 23
        // the bar ends at x0 + 430 and the count starts at x0 + 440; above 70 the bar stops at the
        // frame edge and the count goes outside it.
        if (n <= 70) {
            printing.boxprint(x0 + 200, y0 + 265 + 40 * i, x0 + 200 + 10 * n, y0 + 295 + 40 * i, 1, false);
            printing.textprint(x0 + 210 + 10 * n, y0 + 260 + 40 * i, x0 + 270 + 10 * n, y0 + 300 + 40 * i, 0, text);
        } else {
            printing.boxprint(x0 + 200, y0 + 265 + 40 * i, x0 + 900, y0 + 295 + 40 * i, 1, false);
            printing.textprint(x0 + 910, y0 + 260 + 40 * i, x0 + 970, y0 + 300 + 40 * i, 0, text);
        }
    }
}

std::vector<Panel> distributionPanels(const TKekkaRec &options)
{
    std::vector<Panel> panels;
    static const char *const names[7] = {"国語", "社会", "数学", "理科", "英語", "音楽", "美術"};
    // Only options value 1 gives a subject one panel; any other value leaves it out.
    for (int c = 0; c < 7; ++c)
        if (options.value(c) == 1)
            panels.push_back({sjis::bytes(names[c]), c, false});
    static const char *const bySex[2][3] = {{"体育", "体育男子", "体育女子"}, {"技家", "技家男子", "技家女子"}};
    for (int c = 7; c <= 8; ++c) {
        if (options.value(c) == 1)
            panels.push_back({sjis::bytes(bySex[c - 7][0]), c, false});
        // Value 2 on 体育 or 技家 gives two panels: the boys' from the 460 bands and the girls' from
        // the 490 bands.
        if (options.value(c) == 2) {
            panels.push_back({sjis::bytes(bySex[c - 7][1]), c, false});
            panels.push_back({sjis::bytes(bySex[c - 7][2]), c, true});
        }
    }
    // The three group panels are always added, so a page has 3 to 14 panels.
    panels.push_back({sjis::bytes("３教科平均"), result::ThreeSubjects, false});
    panels.push_back({sjis::bytes("５教科平均"), result::FiveSubjects, false});
    panels.push_back({sjis::bytes("全教科平均"), result::AllSubjects, false});
    return panels;
}

Bands bandsOf(const std::vector<TKekkaRec> &results, int column, bool girls)
{
    Bands bands{};
    const int first = girls ? result::GirlsBands : result::Bands;
    for (int b = 0; b < result::BandCount; ++b)
        bands[b] = results[first + b].value(column);
    return bands;
}

void drawDistribution(Printing &printing, int grade, const QByteArray &testName, const std::vector<TKekkaRec> &results,
                      bool mergeLowest)
{
    Canvas &canvas = printing.canvas();
    canvas.setFont(Gothic, 16);
    printing.textprint(50, 80, 2700, 160, 0,
                       sjis::bytes("＜") + QByteArray::number(grade) + sjis::bytes("年 ") + testName
                           + sjis::bytes("度数分布表＞"));
    PanelCursor cursor;
    // Panel titles and columns come from options record 459, and each panel's counts come from the
    // ten band records of its column.
    for (const Panel &panel : distributionPanels(results[result::Options]))
        bunpugraph(printing, cursor, panel.title, bandsOf(results, panel.column, panel.girls), mergeLowest);
}

} // namespace tvr::resultprint
