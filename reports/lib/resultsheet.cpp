/*
 * Draws individual result sheets for a processed test. kohyouprint is the core: it formats one
 * student's record through sheetTexts, builds the grade's average row through heikinset, and draws
 * both through a SheetPen shifted by the binding offset and the sheet position. drawSevenPage
 * draws seven frames and then one sheet for each place of a page. drawStudentPage draws a single
 * sheet and then the frequency panels, the reflection boxes and the graph; the graph uses the
 * GraphTexts that kohyouprint returns, so the sheet must be drawn first. A negative stored value
 * means no value and becomes an empty cell. listEntry and chooseStudent turn a roster record into
 * list text and back.
 */
#include "reports/lib/resultsheet.h"

#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "gradeyear/lib/resultfile.h"
#include "gradeyear/lib/resultprint.h"
#include "platform/canvas.h"
#include "platform/codec.h"

#include <algorithm>
#include <cmath>

namespace tvr::resultsheet {

namespace {

// Each sheet position moves the sheet down 550 units; the frame itself is 360 units high.
constexpr int SheetHeight = 550;
// Every cell text is cut to its first six bytes.
constexpr int MaxCell = 6;

// The index is the result column 0..8 (国 社 数 理 英 音 美 体 技).
const char *const headingNames[9] = {"国", "社", "数", "理", "英", "音", "美", "体", "技"};
const char *const graphNames[9] = {"国語", "社会", "数学", "理科", "英語", "音楽", "美術", "体育", "技家"};
const char *const groupHeadings[3] = {"３教科", "５教科", "全教科"};

const std::vector<int> &members(int group)
{
    // The groups are nested: three subjects, then those plus 社 and 理, then all nine.
    static const std::vector<int> m[3] = {{0, 2, 4}, {0, 2, 4, 1, 3}, {0, 2, 4, 1, 3, 5, 6, 7, 8}};
    return m[group];
}

struct Span
{
    int x1, x2;
};

// Score cells are 120 wide from x 230; a heading takes the right half. For s 2, the score cell
// runs 470..590 and the heading 530..590.
Span scoreSpan(int s) { return {230 + 120 * s, 350 + 120 * s}; }
Span headingSpan(int s) { return {290 + 120 * s, 350 + 120 * s}; }
// The ranks of 音 美 体 技 stand in cells as narrow as their headings.
Span rankSpan(int s) { return s < 5 ? scoreSpan(s) : headingSpan(s); }
Span groupFigureSpan(int slot)
{
    // Group heading slot 0 starts at 1330, but its figures start at 1310.
    static const Span s[3] = {{1310, 1500}, {1500, 1670}, {1670, 1840}};
    return s[slot];
}
Span groupHeadingSpan(int slot)
{
    static const Span s[3] = {{1330, 1500}, {1500, 1670}, {1670, 1840}};
    return s[slot];
}

// std::nearbyint under the default rounding mode rounds halves to even: 5.5 gives 6 and 6.5 gives
// 6.
int roundHalfEven(double v) { return int(std::nearbyint(v)); }

QByteArray cell(const QByteArray &text) { return text.left(MaxCell); }

bool isBoy(const TMeiboRec &student) { return student.sex() == sjis::bytes("男"); }

// What one sheet prints besides its name line.
struct SheetTexts
{
    std::array<QByteArray, 9> scores, ranks, deviations;
    std::array<QByteArray, 3> totals, averages, groupRanks, groupDeviations;
};

// The rank and deviation texts stay empty unless their options are on.
SheetTexts sheetTexts(const TKekkaRec &record, const Options &options)
{
    SheetTexts t;
    for (int s = 0; s < 9; ++s) {
        t.scores[s] = cell(wholeText(record.value(s)));
        if (options.ranks)
            t.ranks[s] = cell(wholeText(record.rank(s)));
        if (options.deviations)
            t.deviations[s] = cell(roundedTenth(record.deviation(s)));
    }
    for (int g = 0; g < 3; ++g) {
        t.totals[g] = cell(groupTotal(record, Group(g)));
        t.averages[g] = cell(tenthsText(record.value(9 + g)));
        // A group rank is set only when the stored rank is non-negative. Two spaces follow it, as
        // with totals, before the six-byte cut.
        if (options.ranks && record.rank(9 + g) >= 0)
            t.groupRanks[g] = cell(wholeText(record.rank(9 + g)) + "  ");
        if (options.deviations)
            t.groupDeviations[g] = cell(tenthsText(record.deviation(9 + g)));
    }
    return t;
}

QByteArray nameLine(const TMeiboRec &student, const TKekkaRec &record, const Options &options)
{
    const int cls = student.classNumber();
    // Only classes 1..9 get a label; any other class still prints "組" with no label in front.
    const QByteArray label = cls >= 1 && cls <= 9 ? classCell(cls, options.classno).toLatin1() : QByteArray();
    const int number
        = options.mixedNumber ? student.mixedNo() : shownNumber(record.number(), womanInRange(options.woman));
    return label + sjis::bytes("組 ") + QByteArray::number(number) + sjis::bytes("番 ")
           + sheetName(student.familyName(), student.givenName());
}

// Draws with the binding offset on x and the sheet's place on y.
struct SheetPen
{
    Printing &printing;
    int dx, dy;

    void text(Span x, int y1, int y2, int align, const QByteArray &t) const
    {
        // The offsets move both corners, so a Span gives only x, and y is relative to the sheet's
        // top.
        printing.textprint(x.x1 + dx, y1 + dy, x.x2 + dx, y2 + dy, align, t);
    }
};

void frame(Printing &printing, const Options &options, int position)
{
    const int b = options.binding;
    // The frame widens by 170 for each ticked group; with two groups its right edge is at 1710
    // plus the binding offset.
    printing.boxprint(50 + b, 240 + SheetHeight * position, 1370 + 170 * groupCount(options) + b,
                      600 + SheetHeight * position, 3, false);
}

QByteArray averageText(qint64 figure, qint64 multiplier, bool totals)
{
    // figure is in tenths. With totals on, the multiplier is the subject count and the decimal is
    // dropped. Example: 653 × 1 gives "65.3"; 600 × 5 gives "300".
    if (figure < 0)
        return {};
    const qint64 m = multiplier * figure;
    QByteArray text = QByteArray::number(m / 10);
    if (!totals)
        text += '.' + QByteArray::number(m % 10);
    return text;
}

// The panels of a student's page: processed subjects (by sex the student's
// own), then the ticked groups.
std::vector<resultprint::Panel> studentPanels(const TKekkaRec &optionsRecord, const TMeiboRec &student,
                                              const Options &options)
{
    // Option 1 gives one panel. Option 2 on 体 or 技 gives a panel for the student's own sex,
    // flagged for girls; a sex that is neither value gets none.
    std::vector<resultprint::Panel> panels;
    for (int c = 0; c < 9; ++c) {
        const int option = optionsRecord.value(c);
        if (option == 1)
            panels.push_back({sjis::bytes(graphNames[c]), c, false});
        if (option == 2 && c >= 7) {
            if (isBoy(student))
                panels.push_back({sjis::bytes(graphNames[c]) + sjis::bytes("男子"), c, false});
            else if (student.sex() == sjis::bytes("女"))
                panels.push_back({sjis::bytes(graphNames[c]) + sjis::bytes("女子"), c, true});
        }
    }
    static const char *const groupPanels[3] = {"３教科平均", "５教科平均", "全教科平均"};
    for (int g = 0; g < 3; ++g)
        if (options.groups[g])
            panels.push_back({sjis::bytes(groupPanels[g]), result::ThreeSubjects + g, false});
    return panels;
}

void bunpuset(Printing &printing, const Options &options, const PageOptions &page, const TMeiboRec &student,
              const std::vector<TKekkaRec> &results)
{
    // Panels fill columns 950 wide from the top, six rows of 540 each, starting at row 1.
    int column = 0, row = 1;
    for (const resultprint::Panel &panel : studentPanels(results[result::Options], student, options)) {
        const resultprint::Bands bands = resultprint::bandsOf(results, panel.column, panel.girls);
        // With panels off, the bands are still computed and the layout still advances, but nothing
        // is drawn.
        if (page.panels)
            resultprint::drawPanel(printing, 950 * column + options.binding, 540 * row, panel.title, bands,
                                   page.mergeLowest);
        if (++row > 6)
            ++column, row = 1;
    }
}

void hanseiprint(Printing &printing, const Options &options, const PageOptions &page, const std::vector<int> &subjects)
{
    Canvas &canvas = printing.canvas();
    const int b = options.binding;
    if (page.reflections) {
        // Without a graph the box starts at the frame's top (240). With a graph it starts at 1250,
        // below the graph and its vertical labels, which end at 1130.
        const int top = page.graph == Graph::None ? 240 : 1250;
        // Ending at 3380 leaves room for the parents' title at 3410 and their box at 3500..3950.
        const int bottom = page.parents ? 3380 : 3900;
        canvas.setFontSize(10);
        printing.boxprint(1950 + b, top, 2700 + b, bottom, 1, false);
        const int a = int(subjects.size());
        std::vector<int> ys{top};
        for (int e = 1; e < a; ++e) {
            // The box is split into one band per graphed subject. Example: top 1250, bottom 3380
            // and five subjects give lines at 1676, 2102, 2528 and 2954. With no subjects only the
            // box and its title are drawn.
            ys.push_back(top + roundHalfEven(double(bottom - top) * e / a));
            printing.lineprint(1950 + b, ys.back(), 2700 + b, ys.back(), 1);
        }
        for (int f = 0; f < a; ++f)
            printing.textprint(1960 + b, ys[f] + 10, 2160 + b, ys[f] + 60, 0, sjis::bytes(graphNames[subjects[f]]));
        canvas.setFontSize(12);
        printing.textprint(1950 + b, top - 90, 2700 + b, top, 0, sjis::bytes("教科別の反省"));
    }
    if (page.parents) {
        printing.boxprint(1950 + b, 3500, 2700 + b, 3950, 1, false);
        canvas.setFontSize(10);
        printing.textprint(2640 + b, 3870, 2690 + b, 3950, 3, sjis::bytes("印"));
        canvas.setFontSize(12);
        printing.textprint(1950 + b, 3410, 2700 + b, 3500, 0, sjis::bytes("保護者の方の感想"));
    }
}

// A line of the graph cut at the frame's top edge: a combined total or an
// average can pass 100 (a total of two tests reaches 200), and what lies above
// the frame is not drawn.
void clippedLine(Printing &printing, int x1, int y1, int x2, int y2, int top)
{
    // y grows downward, so a y below top lies above the frame. A segment wholly above it is not
    // drawn.
    if (y1 < top && y2 < top)
        return;
    const auto cut
        = [&](int xa, int ya, int xb, int yb) { return xa + roundHalfEven(double(xb - xa) * (top - ya) / (yb - ya)); };
    if (y1 < top) {
        x1 = cut(x1, y1, x2, y2);
        y1 = top;
    } else if (y2 < top) {
        x2 = cut(x2, y2, x1, y1);
        y2 = top;
    }
    printing.lineprint(x1, y1, x2, y2, 3);
}

void graphprint(Printing &printing, const Options &options, Graph graph, const std::vector<int> &subjects,
                const GraphTexts &texts)
{
    if (graph == Graph::None)
        return;
    const int b = options.binding;
    const int n = int(subjects.size());
    printing.canvas().setFontSize(8);
    // The graph box spans x 2000..2700 and y 240..1040; x[i] below already includes the binding
    // offset.
    printing.boxprint(2000 + b, 240, 2700 + b, 1040, 1, false);
    std::vector<int> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[i] = graphX(i, n) + b;
        printing.vdashprint(2050 + x[i], 240, 2050 + x[i], 1040, 1);
    }
    auto score = [&](int i) { return texts.scores[subjects[i]]; };
    auto average = [&](int i) { return texts.averages[subjects[i]]; };
    // Scores are drawn 8 units per point, with 0 at y 1040 and 100 at y 240. Averages are hollow
    // boxes and scores filled boxes, and only scores are joined by lines.
    if (graph == Graph::Scores) {
        for (int i = 1; i <= 9; ++i)
            printing.hdashprint(2000 + b, 240 + 80 * i, 2700 + b, 240 + 80 * i, 1);
        for (int i = 0; i <= 10; ++i)
            printing.textprint(1900 + b, 220 + 80 * i, 1990 + b, 260 + 80 * i, 3, QByteArray::number(100 - 10 * i));
        // Points above 100 lie outside the frame and are left out.
        for (int i = 0; i < n; ++i) {
            if (!average(i).isEmpty()) {
                const int a = average(i).toInt();
                if (a <= 100)
                    printing.boxprint(2045 + x[i], 1035 - 8 * a, 2055 + x[i], 1045 - 8 * a, 1, false);
            }
            if (score(i).isEmpty())
                continue;
            const int s = score(i).toInt();
            if (s <= 100)
                printing.boxprint(2045 + x[i], 1035 - 8 * s, 2055 + x[i], 1045 - 8 * s, 1, true);
            // A score above 100 has no box, but its line is still drawn, cut at the frame top.
            if (i + 1 < n && !score(i + 1).isEmpty())
                clippedLine(printing, 2050 + x[i], 1040 - 8 * s, 2050 + x[i + 1], 1040 - 8 * score(i + 1).toInt(), 240);
        }
    } else {
        // The solid line at y 640 marks the average; the dashed lines stand at steps of 10 points
        // above and below it.
        for (int i = 1; i <= 9; ++i) {
            if (i == 5)
                printing.lineprint(2000 + b, 640, 2700 + b, 640, 1);
            else
                printing.hdashprint(2000 + b, 240 + 80 * i, 2700 + b, 240 + 80 * i, 1);
        }
        for (int i = 0; i <= 10; ++i) {
            if (i == 5)
                printing.textprint(1880 + b, 620, 1990 + b, 660, 3, sjis::bytes("平均点"));
            else
                printing.textprint(1900 + b, 220 + 80 * i, 1990 + b, 260 + 80 * i, 3, QByteArray::number(50 - 10 * i));
        }
        auto both = [&](int i) { return !score(i).isEmpty() && !average(i).isEmpty(); };
        // The difference is clamped to ±50 so that it stays inside the frame. Example: score 80
        // and average 55 give 25, drawn at y 640 - 200 = 440.
        auto difference = [&](int i) { return std::clamp(score(i).toInt() - average(i).toInt(), -50, 50); };
        for (int i = 0; i < n; ++i) {
            if (!both(i))
                continue;
            const int d = difference(i);
            printing.boxprint(2045 + x[i], 635 - 8 * d, 2055 + x[i], 645 - 8 * d, 1, true);
            if (i + 1 < n && both(i + 1))
                printing.lineprint(2050 + x[i], 640 - 8 * d, 2050 + x[i + 1], 640 - 8 * difference(i + 1), 3);
        }
    }
    // Subject names are written vertically under the graph, at y 1050..1130.
    for (int i = 0; i < n; ++i)
        printing.tateprint(2030 + x[i], 1050, 2070 + x[i], 1130, 0, sjis::bytes(graphNames[subjects[i]]));
}

} // namespace

int groupCount(const Options &options) { return int(std::count(options.groups.begin(), options.groups.end(), true)); }

QByteArray wholeText(int v) { return v < 0 ? QByteArray() : QByteArray::number(v); }

QByteArray tenthsText(int v)
{
    // Example: 5 gives "0.5", because the integer part comes from division by 10.
    return v < 0 ? QByteArray() : QByteArray::number(v / 10) + '.' + QByteArray::number(v % 10);
}

// A value in tenths is rounded to a whole number. This is only used for non-negative values, so
// 553 gives "55".
QByteArray roundedTenth(int v) { return v < 0 ? QByteArray() : QByteArray::number(roundHalfEven(v / 10.0)); }

QByteArray groupTotal(const TKekkaRec &student, Group group)
{
    // Any non-negative value marks the group as present, but only positive values add to the sum.
    // Example: 80, -1 and 70 give "150  ".
    bool any = false;
    int sum = 0;
    for (int c : members(group)) {
        const int v = student.value(c);
        any = any || v >= 0;
        if (v > 0)
            sum += v;
    }
    return any ? QByteArray::number(sum) + "  " : QByteArray();
}

QByteArray sheetName(const QByteArray &family, const QByteArray &given)
{
    // The lengths are counted in bytes of the stored text.
    if (family.size() > 2 && given.size() > 2)
        return family + given;
    if (family.size() < 3 && given.size() < 3)
        return family + "    " + given;
    return family + "  " + given;
}

AverageRow heikinset(const std::vector<TKekkaRec> &results, const TMeiboRec &student, const Options &options)
{
    // Subjects 0..6 come from the grade's average record; 7 and 8 are filled at the end, by sex.
    const TKekkaRec &grade = results[result::Average];
    AverageRow row;
    for (int c = 0; c < 7; ++c)
        row.subjects[c] = cell(roundedTenth(grade.value(c)));

    static const std::vector<int> added[3] = {{0, 2, 4}, {1, 3}, {5, 6, 7, 8}};
    qint64 count[3] = {}, sum[3] = {};
    for (int g = 0; g < 3; ++g) {
        // count is cumulative across the nested groups, while sum holds only the values the group
        // adds to the one before.
        count[g] = g > 0 ? count[g - 1] : 0;
        for (int c : added[g])
            if (grade.value(c) >= 0) {
                ++count[g];
                sum[g] += grade.value(c);
            }
    }
    qint64 figures[3];
    // Each group's figure is rebuilt from the previous group's truncated figure times its count,
    // plus the new sums. Example: 600, 700 and 800 give a three-subject figure of 700; adding 500
    // and 400 gives (2100 + 900) / 5 = 600 for five subjects.
    qint64 carried = 0; // count × figure of the group before, 0 when it had none
    for (int g = 0; g < 3; ++g) {
        // From students, the figure is the record's stored group value, and the computed counts
        // are used only as total multipliers.
        if (options.averagesFromStudents)
            figures[g] = grade.value(9 + g);
        else if (count[g] == 0)
            figures[g] = -1;
        else
            figures[g] = (carried + sum[g]) / count[g];
        carried = count[g] > 0 ? count[g] * figures[g] : 0;
    }
    for (int g = 0; g < 3; ++g) {
        const qint64 multiplier = options.averageTotals ? count[g] : 1;
        // The all-subject figure gets a leading space whenever it has a value.
        row.groups[g] = cell((g == All && figures[g] >= 0 ? QByteArray(" ") : QByteArray())
                             + averageText(figures[g], multiplier, options.averageTotals));
    }

    const TKekkaRec &optionsRecord = results[result::Options];
    for (int c = 7; c <= 8; ++c) {
        // Any student who is not a boy, including one whose sex is neither value, takes the girls'
        // average when the subject is split by sex.
        const bool girls = optionsRecord.value(c) == 2 && !isBoy(student);
        row.subjects[c] = cell(roundedTenth(results[girls ? result::GirlsAverage : result::Average].value(c)));
    }
    return row;
}

GraphTexts kohyouprint(Printing &printing, const QByteArray &testName, const Options &options, int position,
                       const TMeiboRec &student, const TKekkaRec &record, const std::vector<TKekkaRec> &results)
{
    GraphTexts graph;
    // A roster record that is not enrolled gets no sheet and an empty GraphTexts.
    if (!student.enrolled())
        return graph;
    const SheetTexts t = sheetTexts(record, options);
    const SheetPen pen{printing, options.binding, SheetHeight * position};
    Canvas &canvas = printing.canvas();

    // The group columns fill the slots right of the subjects in their order.
    std::vector<std::pair<int, int>> groups; // group, slot
    // Ticked groups are packed into slots from the left. For example, with only Three and All
    // ticked they take slots 0 and 1.
    for (int g = 0; g < 3; ++g)
        if (options.groups[g])
            groups.emplace_back(g, int(groups.size()));

    canvas.setFont(QStringLiteral("ＭＳ ゴシック"), 16);
    pen.text({50, 1150}, 130, 260, 0, sjis::bytes("＜") + testName + sjis::bytes(" 成績票＞"));
    canvas.setFontSize(12);
    pen.text({1150, 1900}, 150, 260, 0, nameLine(student, record, options));
    canvas.setFontSize(10);
    for (int s = 0; s < 9; ++s)
        pen.text(headingSpan(s), 260, 320, 3, sjis::bytes(headingNames[s]));
    for (auto [g, slot] : groups)
        pen.text(groupHeadingSpan(slot), 260, 320, 3, sjis::bytes(groupHeadings[g]));

    // The rows are: scores at 320, group averages at 370 under the group totals, ranks at 430,
    // deviations at 480 and averages at 530. The rank and deviation rows stay blank when they are
    // off, but the frame keeps its height.
    pen.text({80, 230}, 320, 370, 0, sjis::bytes("素　点"));
    for (int s = 0; s < 9; ++s)
        pen.text(scoreSpan(s), 320, 370, 3, t.scores[s]);
    for (auto [g, slot] : groups)
        pen.text(groupFigureSpan(slot), 320, 370, 3, t.totals[g]);
    for (auto [g, slot] : groups)
        pen.text(groupFigureSpan(slot), 370, 420, 3, t.averages[g]);

    if (options.ranks) {
        pen.text({80, 230}, 430, 480, 0, sjis::bytes("席　次"));
        for (int s = 0; s < 9; ++s)
            pen.text(rankSpan(s), 430, 480, 3, t.ranks[s]);
        for (auto [g, slot] : groups)
            pen.text(groupFigureSpan(slot), 430, 480, 3, t.groupRanks[g]);
    }
    if (options.deviations) {
        pen.text({80, 230}, 480, 530, 0, sjis::bytes("偏差値"));
        for (int s = 0; s < 9; ++s)
            pen.text(scoreSpan(s), 480, 530, 3, t.deviations[s]);
        for (auto [g, slot] : groups)
            pen.text(groupFigureSpan(slot), 480, 530, 3, t.groupDeviations[g]);
    }

    const AverageRow averages = heikinset(results, student, options);
    pen.text({80, 230}, 530, 580, 0, sjis::bytes("平均点"));
    for (int s = 0; s < 9; ++s)
        pen.text(scoreSpan(s), 530, 580, 3, averages.subjects[s]);
    for (auto [g, slot] : groups)
        pen.text(groupFigureSpan(slot), 530, 580, 3, averages.groups[g]);

    // The graph gets the raw score texts and the average row's whole-number subject texts, both
    // uncut by the graph.
    graph.scores = t.scores;
    graph.averages = averages.subjects;
    return graph;
}

std::vector<SevenPage> sevenPages(int cls, const std::vector<TMeiboRec> &roster)
{
    // The eight groups of places, as (first place, count), cover places 0..49 in all.
    static const std::pair<int, int> groups[8] = {{0, 7}, {7, 7}, {14, 7}, {21, 4}, {25, 7}, {32, 7}, {39, 7}, {46, 4}};
    std::vector<SevenPage> pages;
    for (auto [first, count] : groups) {
        bool any = false;
        for (int j = first; j < first + count; ++j) {
            const size_t slot = size_t(slotOf(cls, j));
            // Only a record marked 'f' keeps its page out; any other mark counts.
            any = any || slot >= roster.size() || roster[slot].raw().byte(91) != 'f';
        }
        // A group whose records are all marked 'f' produces no page.
        if (any)
            pages.push_back({cls, first, count});
    }
    return pages;
}

void drawSevenPage(Printing &printing, const QByteArray &testName, const Options &options, const SevenPage &page,
                   const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results)
{
    printing.canvas().setFont(QStringLiteral("ＭＳ ゴシック"), 10);
    // All seven frames are drawn even when the page holds four places; a frame whose student is
    // not enrolled stays empty.
    for (int n = 0; n < 7; ++n)
        frame(printing, options, n);
    for (int i = 0; i < page.count; ++i) {
        const int slot = slotOf(page.cls, page.first + i);
        kohyouprint(printing, testName, options, i, roster[size_t(slot)], results[size_t(slot)], results);
    }
}

std::vector<int> graphSubjects(const TKekkaRec &options)
{
    std::vector<int> subjects;
    // Any option above 0, whether 1 or 2, puts the subject on the graph and in the reflection box.
    for (int c = 0; c < 9; ++c)
        if (options.value(c) > 0)
            subjects.push_back(c);
    return subjects;
}

// Example: with five subjects the positions are 0, 150, 300, 450 and 600; a single subject stands
// at 300.
int graphX(int i, int n) { return n <= 1 ? 300 : roundHalfEven(600.0 * i / (n - 1)); }

void drawStudentPage(Printing &printing, const QByteArray &schoolName, const QByteArray &testName,
                     const Options &options, const PageOptions &page, int slot, const std::vector<TMeiboRec> &roster,
                     const std::vector<TKekkaRec> &results)
{
    const TMeiboRec &student = roster[size_t(slot)];
    printing.canvas().setFont(QStringLiteral("ＭＳ ゴシック"), 8);
    // The school name is not moved by the binding offset.
    printing.textprint(2000, 100, 2800, 140, 3, schoolName);
    frame(printing, options, 0);
    const GraphTexts texts = kohyouprint(printing, testName, options, 0, student, results[size_t(slot)], results);
    bunpuset(printing, options, page, student, results);
    const std::vector<int> subjects = graphSubjects(results[result::Options]);
    hanseiprint(printing, options, page, subjects);
    graphprint(printing, options, page.graph, subjects, texts);
}

QByteArray listEntry(const TMeiboRec &student, bool classno)
{
    // The class is clamped to 1..9, so the entry always carries a label that chooseStudent
    // accepts. The names are joined with no space.
    const int cls = std::clamp(student.classNumber(), 1, 9);
    return classCell(cls, classno).toLatin1() + sjis::bytes("組 ") + student.familyName() + student.givenName();
}

Choice chooseStudent(const QByteArray &text, bool classno, const std::vector<TMeiboRec> &roster)
{
    Choice choice;
    // Empty text gives '\0', which fails the range check and returns BadClass.
    const char label = text.isEmpty() ? '\0' : text.at(0);
    const char first = classno ? '1' : 'A';
    if (label < first || label > first + 8) {
        choice.kind = Choice::BadClass;
        return choice;
    }
    const int cls = label - first + 1;
    // The name is taken from the fifth byte onward, after the label and the "組 " that listEntry
    // writes.
    const QByteArray name = text.mid(4);
    int matches = 0;
    // The loop stops at the first slot past the end of the roster. An empty name skips it and
    // gives None.
    for (int k = 0; k < SlotsPerClass && !name.isEmpty(); ++k) {
        const int slot = slotOf(cls, k);
        if (size_t(slot) >= roster.size())
            break;
        const TMeiboRec &m = roster[size_t(slot)];
        if (sjis::sameText(m.familyName() + m.givenName(), name)) {
            ++matches;
            choice.slot = slot;
        }
    }
    // With several matches, slot holds the last matching slot.
    choice.kind = matches == 0 ? Choice::None : matches == 1 ? Choice::One : Choice::Many;
    if (matches == 0)
        choice.slot = -1;
    return choice;
}

} // namespace tvr::resultsheet
