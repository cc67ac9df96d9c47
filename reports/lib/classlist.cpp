/*
 * Draws the class result list page in page units. Each row is a fixed grid of 42 cells: a heading
 * row, one row per student slot of the class, and summary rows from the statistics records.
 * drawClassPage picks the row order and draws the title and the frame through classframe. It then
 * fills rows from studentRow and averageRow via drawRow, which puts each cell in its span from
 * spans. Record values are integers, with averages and deviations stored in tenths, and the format
 * helpers turn negative values into empty cells.
 */
#include "reports/lib/classlist.h"

#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "gradeyear/lib/resultfile.h"
#include "platform/canvas.h"
#include "platform/codec.h"

#include <cmath>

namespace tvr::classlist {

namespace {

// Every row, whether heading, student or summary, is 47 units high. The frame's lines are
// multiples of it from the top, e.g. 247 + 25 × 47 = 1422 ends the boys' block.
constexpr int RowHeight = 47;
constexpr int Left = 150, Right = 3925, Top = 200, Bottom = 2738;

// Cell columns: class, number, name, 9 subjects, 3 sums, 3 averages, 12
// ranks, 12 deviation values.
struct Span
{
    int x1, x2;
};

// The sections lie edge to edge from Left to Right. Subjects take 700–1375 (9 × 75); sums
// 1375–1675 and averages 1675–1975 (3 × 100 each). Subject ranks take 1975–2650 and group ranks
// 2650–2950. Subject deviations take 2950–3625 and group deviations 3625–3925. For example,
// subject k = 2 spans 850–925.
std::array<Span, CellCount> spans()
{
    std::array<Span, CellCount> s{};
    s[0] = {150, 200};
    s[1] = {200, 250};
    s[2] = {250, 700};
    for (int k = 0; k < 9; ++k) {
        s[3 + k] = {700 + 75 * k, 775 + 75 * k};
        s[18 + k] = {1975 + 75 * k, 2050 + 75 * k};
        s[30 + k] = {2950 + 75 * k, 3025 + 75 * k};
    }
    for (int k = 0; k < 3; ++k) {
        s[12 + k] = {1375 + 100 * k, 1475 + 100 * k};
        s[15 + k] = {1675 + 100 * k, 1775 + 100 * k};
        s[27 + k] = {2650 + 100 * k, 2750 + 100 * k};
        s[39 + k] = {3625 + 100 * k, 3725 + 100 * k};
    }
    return s;
}

Cells headings()
{
    // The rank and deviation sections repeat the subject and sum headings; only the average
    // section uses the average labels.
    static const char *const subjects[9] = {"国", "社", "数", "理", "英", "音", "美", "体", "技"};
    static const char *const groups[3] = {"３計", "５計", "全計"};
    static const char *const averages[3] = {"３平", "５平", "全平"};
    Cells h;
    h[0] = sjis::bytes("組");
    h[1] = sjis::bytes("番");
    h[2] = sjis::bytes("氏 　名");
    for (int k = 0; k < 9; ++k)
        h[3 + k] = h[18 + k] = h[30 + k] = sjis::bytes(subjects[k]);
    for (int k = 0; k < 3; ++k) {
        h[12 + k] = h[27 + k] = h[39 + k] = sjis::bytes(groups[k]);
        h[15 + k] = sjis::bytes(averages[k]);
    }
    return h;
}

// std::nearbyint rounds in the current rounding mode, which by default sends halves to the even
// neighbour: 72.5 gives 72, 73.5 gives 74.
int roundedHalfEven(double v) { return int(std::nearbyint(v)); }

void drawRow(Printing &printing, const Cells &cells, int y1, bool studentName)
{
    static const auto s = spans();
    for (int i = 0; i < CellCount; ++i) {
        // In student rows only, the name cell is narrowed to 270–680 and drawn with a different
        // alignment argument from the other cells.
        if (i == 2 && studentName)
            printing.textprint(270, y1, 680, y1 + RowHeight, 2, cells[i]);
        else
            printing.textprint(s[i].x1, y1, s[i].x2, y1 + RowHeight, 1, cells[i]);
    }
}

void classframe(Printing &printing, const QByteArray &schoolName, Order order)
{
    printing.canvas().setFont(QStringLiteral("ＭＳ ゴシック"), 8);
    printing.textprint(180, 100, 3900, 150, 3, schoolName);
    // Weight-5 verticals mark the section borders from spans; the weight-2 lines below mark each
    // inner cell border.
    for (int x : {150, 700, 1375, 1975, 2650, 2950, 3625, 3925})
        printing.lineprint(x, Top, x, Bottom, 5);
    std::vector<int> light = {200, 250, 1475, 1575, 1675, 1775, 1875, 2750, 2850, 3725, 3825};
    for (int k = 0; k < 8; ++k)
        for (int base : {775, 2050, 3025})
            light.push_back(base + 75 * k);
    for (int x : light)
        printing.lineprint(x, Top, x, Bottom, 2);
    std::vector<int> heavy, thin;
    // In attendance order, heavy lines close the heading, the 25 boys (to 1422), their summary,
    // the second heading (1469–1516) and the girls' summary (2691–2738). Thin lines separate the
    // rows inside each block of 25.
    if (order == Order::Attendance) {
        heavy = {200, 247, 1422, 1469, 1516, 2691, 2738};
        for (int y = 294; y <= 1375; y += RowHeight)
            thin.push_back(y);
        for (int y = 1563; y <= 2644; y += RowHeight)
            thin.push_back(y);
    } else {
        // In mixed order, 50 rows run from 247 to 2597, then three summary rows run to 2738,
        // separated by thin lines at 2644 and 2691.
        heavy = {200, 247, 2597, 2738};
        for (int y = 294; y <= 2550; y += RowHeight)
            thin.push_back(y);
        thin.push_back(2644);
        thin.push_back(2691);
    }
    for (int y : heavy)
        printing.lineprint(Left, y, Right, y, 5);
    for (int y : thin)
        printing.lineprint(Left, y, Right, y, 2);
}

} // namespace

QByteArray integerText(int v) { return v < 0 ? QByteArray() : QByteArray::number(v); }

QByteArray oneDecimal(int v)
{
    // Tenths are split by quotient and remainder, so 7 gives "0.7".
    return v < 0 ? QByteArray() : QByteArray::number(v / 10) + '.' + QByteArray::number(v % 10);
}

QByteArray roundedTenth(int v) { return v < 0 ? QByteArray() : QByteArray::number(roundedHalfEven(v / 10.0)); }

// Both digits come from truncation, not rounding. For 217 ÷ 3 = 72.33…, the whole part is 72 and
// trunc(723.3) − 720 = 3, giving "72.3".
QByteArray truncatedQuotient(int m, int n)
{
    if (n == 0 || m < 0)
        return QByteArray();
    const double q = double(m) / n;
    const qint64 whole = qint64(std::trunc(q));
    return QByteArray::number(whole) + '.' + QByteArray::number(qint64(std::trunc(10 * q)) - 10 * whole);
}

QByteArray modeText(bool ranks, bool deviations)
{
    QByteArray mode = sjis::bytes("素点");
    if (ranks)
        mode += sjis::bytes("＋席次");
    if (deviations)
        mode += sjis::bytes("＋偏差値");
    return mode;
}

QByteArray title(const QByteArray &testName, bool ranks, bool deviations)
{
    return sjis::bytes("＜学級別成績一覧表 ") + testName + ' ' + modeText(ranks, deviations) + sjis::bytes("＞");
}

QByteArray nameText(const QByteArray &family, const QByteArray &given)
{
    // Sizes count bytes of the encoded text, so each full-width character counts as 2.
    if (family.size() + given.size() > 6)
        return family + given;
    return family + sjis::bytes("　") + given;
}

Cells studentRow(const TMeiboRec &student, const TKekkaRec &result, const Options &options)
{
    Cells c;
    c[0] = integerText(student.classNumber());
    if (options.order == Order::Attendance)
        c[1] = integerText(shownNumber(result.number(), womanInRange(options.woman)));
    else
        c[1] = integerText(student.mixedNo());
    c[2] = nameText(student.familyName(), student.givenName());
    for (int s = 0; s < 9; ++s)
        c[3 + s] = integerText(result.value(s));
    // Missing subjects (negative values) count as 0. With subjects 0–4 at 80, −1, 70, 60, 90, the
    // three-subject sum is 240 and the five-subject sum is 300.
    auto positive = [&](int col) { return std::max(0, int(result.value(col))); };
    const int sum3 = positive(0) + positive(2) + positive(4);
    const int sum5 = sum3 + positive(1) + positive(3);
    const int sumAll = sum5 + positive(5) + positive(6) + positive(7) + positive(8);
    const int sums[3] = {sum3, sum5, sumAll};
    for (int g = 0; g < 3; ++g) {
        // A sum is shown only when the group's average at column 9+g is present; the average cell
        // prints that value as tenths.
        if (result.value(9 + g) >= 0)
            c[12 + g] = integerText(sums[g]);
        c[15 + g] = oneDecimal(result.value(9 + g));
    }
    for (int k = 0; k < 12; ++k) {
        if (options.ranks)
            c[18 + k] = integerText(result.rank(k));
        if (options.deviations)
            c[30 + k] = k < 9 ? roundedTenth(result.deviation(k)) : oneDecimal(result.deviation(k));
    }
    return c;
}

Cells averageRow(const TKekkaRec &statistics, bool fromStudents, const QByteArray &label)
{
    Cells c;
    c[2] = label;
    for (int s = 0; s < 9; ++s)
        c[3 + s] = roundedTenth(statistics.value(s));
    // n and m are not reset between groups, so the counts build up: subjects 0, 2, 4 for g = 0,
    // then 1 and 3 are added, then 5–8. This matches the three-subject, five-subject and
    // all-subject groups.
    static const std::vector<int> members[3] = {{0, 2, 4}, {1, 3}, {5, 6, 7, 8}};
    int n = 0, m = 0;
    for (int g = 0; g < 3; ++g) {
        const int a = statistics.value(9 + g);
        if (a < 0)
            continue;
        for (int s : members[g]) {
            const int v = statistics.value(s);
            // Subjects with no positive average are left out of both the count and the sum.
            if (v <= 0)
                continue;
            ++n;
            m += roundedHalfEven(v / 10.0);
        }
        if (fromStudents) {
            // From students, the sum is the group average times the subject count. For example, a
            // = 725 and n = 3 give 217.5, which rounds half-even to 218.
            c[12 + g] = integerText(roundedHalfEven(a / 10.0 * n));
            c[15 + g] = oneDecimal(a);
        } else {
            // From subject averages, m adds each subject's rounded average and the average is m ÷
            // n truncated. For example, 724, 655 and 810 round to 72 + 66 + 81 = 219, and 219 over
            // 3 gives "73.0".
            c[12 + g] = integerText(m);
            c[15 + g] = truncatedQuotient(m, n);
        }
    }
    return c;
}

void drawClassPage(Printing &printing, const QByteArray &schoolName, const QByteArray &testName, const Options &options,
                   int cls, const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results)
{
    Canvas &canvas = printing.canvas();
    canvas.setFont(QStringLiteral("ＭＳ ゴシック"), 16);
    printing.textprint(150, 80, 2000, 180, 0, title(testName, options.ranks, options.deviations));
    classframe(printing, schoolName, options.order);
    const Cells heads = headings();
    drawRow(printing, heads, 200, false);

    auto studentAt = [&](int k, int y1) {
        const int slot = slotOf(cls, k);
        Cells cells = studentRow(roster[slot], results[slot], options);
        // Unenrolled slots keep only their class cell, so the row still shows the class.
        if (!roster[slot].enrolled()) {
            const QByteArray classCell = cells[0];
            cells = Cells{};
            cells[0] = classCell;
        }
        drawRow(printing, cells, y1, true);
    };
    if (options.order == Order::Attendance) {
        // Boys are slots 0–24 from y = 247. Girls are slots 25–49 at 341 + 47k (1516 for k = 25),
        // which leaves room for the boys' summary at 1422 and a repeated heading at 1469.
        for (int k = 0; k < 25; ++k)
            studentAt(k, 247 + RowHeight * k);
        drawRow(printing, averageRow(results[result::boysHalf(cls)], options.averagesFromStudents, {}), 1422, false);
        drawRow(printing, heads, 1469, false);
        for (int k = 25; k < 50; ++k)
            studentAt(k, 341 + RowHeight * k);
        drawRow(printing, averageRow(results[result::girlsHalf(cls)], options.averagesFromStudents, {}), 2691, false);
        return;
    }
    // Each mixed number 1..50 is searched among the class's 50 slots and drawn at 200 + 47 × i. A
    // student whose mixed number is outside 1..50 gets no row, and students sharing a number are
    // drawn on the same row.
    for (int i = 1; i <= 50; ++i)
        for (int k = 0; k < 50; ++k) {
            const TMeiboRec &m = roster[slotOf(cls, k)];
            if (m.mixedNo() == i)
                studentAt(k, 200 + RowHeight * i);
        }
    drawRow(printing, averageRow(results[result::boysHalf(cls)], options.averagesFromStudents, sjis::bytes("男子")),
            2597, false);
    drawRow(printing, averageRow(results[result::girlsHalf(cls)], options.averagesFromStudents, sjis::bytes("女子")),
            2644, false);
    drawRow(printing, averageRow(results[result::classAverage(cls)], options.averagesFromStudents, sjis::bytes("全体")),
            2691, false);
}

} // namespace tvr::classlist
