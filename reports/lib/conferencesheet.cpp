/*
 * Turns a gathered ConferenceSheet into one printed page. testRowTexts formats a test row's
 * figures into twelve texts per figure kind. markCodes and attendanceFigures derive the evaluation
 * and attendance numbers. SheetPrinter::print draws the header, legend, test rows, evaluation
 * block, attendance block and frame inside one PrintJob. Font face and size set by one step carry
 * over into later text calls, so the order of steps in print() matters. daysAttendedLeftEmpty
 * repeats the attendance arithmetic to report the cells that print blank.
 */
#include "reports/lib/conferencesheet.h"

#include "attendance/lib/entrylist.h"
#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "platform/codec.h"

#include <cmath>

namespace tvr {
namespace {

const QString gothic = QStringLiteral("ＭＳ ゴシック");
const QString mincho = QStringLiteral("ＭＳ 明朝");

// Subjects (result columns) of the sum columns ３計, ５計, 全計.
const std::vector<int> sumSubjects[3] = {{0, 2, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5, 6, 7, 8}};

QString integer(int v) { return QString::number(v); }
// std::nearbyint in the default rounding mode sends halves to the even neighbour, so 72.5 gives 72
// and 73.5 gives 74.
int roundEven(double v) { return int(std::nearbyint(v)); }

// Top and bottom of test row 1..10; row 4 is 160 high, the others 170.
constexpr int rowTop[11] = {0, 260, 430, 600, 770, 930, 1100, 1270, 1440, 1610, 1780};
// Index 0 is unused, so row k indexes directly. Row 4 spans 770..930.
constexpr int rowBottom[11] = {0, 430, 600, 770, 930, 1100, 1270, 1440, 1610, 1780, 1950};

} // namespace

// print() and testFigures compare these names with figureTexts to tell which kind a legend
// position shows.
QString figureName(Figure figure)
{
    switch (figure) {
    case Figure::Score: return QStringLiteral("素点");
    case Figure::Average: return QStringLiteral("学年平均");
    case Figure::Difference: return QStringLiteral("平均との差");
    case Figure::Rank: return QStringLiteral("席次");
    case Figure::Deviation: return QStringLiteral("偏差値");
    }
    return {};
}

// Deviation, and any value outside the other four cases, returns deviation.
const std::array<QString, ResultColumns> &TestRowTexts::of(Figure figure) const
{
    switch (figure) {
    case Figure::Score: return score;
    case Figure::Average: return average;
    case Figure::Difference: return difference;
    case Figure::Rank: return rank;
    case Figure::Deviation: break;
    }
    return deviation;
}

// For example, 723 gives "72.3". Signed differences go through signedOneDecimal instead.
QString oneDecimal(int tenths) { return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10); }

QString signedOneDecimal(int tenths)
{
    // The sign is taken off first so that both digits are formatted from the absolute value: -35
    // gives "-3.5".
    const int a = std::abs(tenths);
    return (tenths < 0 ? QStringLiteral("-") : QString()) + QStringLiteral("%1.%2").arg(a / 10).arg(a % 10);
}

// Any negative figure means there is none, and its cell text stays empty.
TestRowTexts testRowTexts(const TestRowFigures &f, bool averages, bool fromAllSubjects, bool girl)
{
    TestRowTexts t;
    const auto &S = f.value;
    // The student's own figures.
    for (int c = 0; c < ResultColumns; ++c) {
        const bool sum = c >= 9;
        if (S[size_t(c)] >= 0) {
            if (!sum) {
                t.score[size_t(c)] = integer(S[size_t(c)]);
            } else if (averages) {
                t.score[size_t(c)] = oneDecimal(S[size_t(c)]);
            } else {
                // A total adds only the positive subject scores of the sum. For ３計 with scores 80,
                // -1 and 70, the total is 150.
                int total = 0;
                for (int s : sumSubjects[c - 9])
                    total += S[size_t(s)] > 0 ? S[size_t(s)] : 0;
                t.score[size_t(c)] = integer(total);
            }
        }
        if (f.rank[size_t(c)] >= 0)
            t.rank[size_t(c)] = integer(f.rank[size_t(c)]);
        if (const int d = f.deviation[size_t(c)]; d >= 0)
            t.deviation[size_t(c)] = sum ? oneDecimal(d) : integer(roundEven(d / 10.0));
    }

    // Against the grade.
    const auto subjectColumn = [&](int c, int a) {
        if (a < 0)
            return;
        const int mean = roundEven(a / 10.0);
        t.average[size_t(c)] = integer(mean);
        if (S[size_t(c)] >= 0)
            t.difference[size_t(c)] = integer(S[size_t(c)] - mean);
    };
    const auto &A = f.average;
    // Columns 7 and 8 are left until after the sums because they may use the girls' averages.
    for (int c = 0; c <= 6; ++c)
        subjectColumn(c, A[size_t(c)]);
    for (int g = 0; g < 3; ++g) {
        const int c = 9 + g;
        int count = 0, taken = 0, sum = 0;
        for (int s : sumSubjects[g])
            if (A[size_t(s)] >= 0) {
                ++taken;
                sum += A[size_t(s)];
            }
        // In average mode the mean is G itself. In total mode it is scaled by the number of
        // subjects that have an average.
        count = averages ? 1 : taken;
        // When not fromAllSubjects, G is the integer mean of the subject averages in tenths, or -1
        // if none exist. For example, 725, 650 and 700 give 2075 / 3 = 691.
        const int G = fromAllSubjects ? A[size_t(c)] : taken > 0 ? sum / taken : -1;
        if (G < 0)
            continue;
        const int Sc = S[size_t(c)];
        if (averages) {
            t.average[size_t(c)] = oneDecimal(G);
            if (Sc >= 0)
                t.difference[size_t(c)] = signedOneDecimal(Sc - G);
        } else {
            // Rounds half up instead of to even. With count 3 and G 691, 207.3 + 0.5 truncates to
            // 207.
            const int mean = int(count * G / 10.0 + 0.5);
            t.average[size_t(c)] = integer(mean);
            if (Sc >= 0) {
                int T = 0;
                for (int s : sumSubjects[g])
                    T += S[size_t(s)] >= 0 ? S[size_t(s)] : 0;
                t.difference[size_t(c)] = integer(T - mean);
            }
        }
    }
    // Option 2 means processed by sex. A girl then compares against record 455's girls' average,
    // and everyone else against the general average.
    for (int c : {7, 8})
        subjectColumn(c, f.options[size_t(c)] == 2 && girl ? f.girlsAverage[size_t(c)] : A[size_t(c)]);
    return t;
}

std::array<int, ConferenceMarkRows> markCodes(const TKyoukaRec &subject)
{
    std::array<int, ConferenceMarkRows> codes{};
    for (int item = 1; item <= ConferenceMarkRows; ++item) {
        // Item 1 is period 1 mark A, item 2 is period 1 mark B, and so on up to item 8, period 4
        // mark B.
        const int period = (item + 1) / 2;
        codes[size_t(item - 1)] = item % 2 == 1 ? subject.markA(period) : subject.markB(period);
    }
    return codes;
}

std::array<int, 6> attendanceFigures(const TSyukketuRec &summary, const MonthSet &months,
                                     const std::array<int, MonthCount> &schoolDays)
{
    std::array<int, 6> f{};
    // Only months flagged in the set are added. Each figure sums monthTotal columns over those
    // months.
    for (int m = 1; m <= MonthCount; ++m) {
        if (!months[size_t(m - 1)])
            continue;
        const auto b = [&](int c) { return summary.monthTotal(m, c); };
        // 出 is the school days less monthTotal columns 1, 2, 6 and 7. With 20 days, 2 in column 1
        // and 1 in column 2, it is 17. It can go negative.
        f[0] += schoolDays[size_t(m - 1)] - b(1) - b(2) - b(6) - b(7);
        // The remaining figures follow the heading order 欠, 遅, 課, 早, 他, drawn from columns 1+2, 4,
        // 3, 5 and 8.
        f[1] += b(1) + b(2);
        f[2] += b(4);
        f[3] += b(3);
        f[4] += b(5);
        f[5] += b(8);
    }
    return f;
}

int conferenceNumber(const TMeiboRec &student, bool mixedNumber, int woman)
{
    if (mixedNumber)
        return student.mixedNo();
    return shownNumber(student.number(), woman);
}

QByteArray conferenceHeader(const QByteArray &title, const TMeiboRec &student, int number)
{
    return sjis::bytes("＜") + title + sjis::bytes("＞") + ' ' + QByteArray::number(student.classNumber())
           + sjis::bytes("組 ") + QByteArray::number(number) + sjis::bytes("番  ")
           + entryName(student.familyName(), student.givenName());
}

namespace {

// Holds references only. The Printing and the ConferenceSheet must outlive print().
class SheetPrinter
{
public:
    SheetPrinter(Printing &printing, const ConferenceSheet &sheet) : p(printing), canvas(printing.canvas()), s(sheet) {}

    void print();

private:
    // Text that the codec cannot encode prints as empty.
    QByteArray bytes(const QString &text) const { return sjis::tryEncode(text).value_or(QByteArray()); }
    void text(int x1, int y1, int x2, int y2, int align, const QString &t)
    {
        p.textprint(x1, y1, x2, y2, align, bytes(t));
    }
    void testFigures(int row, const TestRowFigures &figures);
    void hyoukaprint();
    void hyoukaretu(int column, const std::array<QString, ConferenceMarkRows> &items);
    void syukketuprint();
    void wakuprint();

    Printing &p;
    Canvas &canvas;
    const ConferenceSheet &s;
};

void SheetPrinter::print()
{
    // The job is opened before any drawing, and finish() at the end closes it.
    PrintJob job(*p.device());
    canvas.setFont(gothic, 16);
    const int number = conferenceNumber(s.student, s.mixedNumber, s.woman);
    p.textprint(100, 80, 2500, 180, 0, conferenceHeader(s.title, s.student, number));

    canvas.setFontSize(7);
    p.lineprint(2715, 45, 3125, 45, 1);
    p.lineprint(3125, 45, 3125, 170, 1);
    p.lineprint(2715, 170, 3125, 170, 1);
    p.lineprint(2715, 45, 2715, 170, 1);
    text(2620, 87, 2700, 127, 0, QStringLiteral("凡例"));
    // Legend boxes for positions 1..5 follow the same layout as testFigures' boxes: top-left,
    // middle, bottom-right, top-right and bottom-left.
    static const int legend[FigurePositions][4] = {{2720, 47, 2910, 87},
                                                   {2815, 87, 3015, 127},
                                                   {2920, 127, 3120, 167},
                                                   {2920, 47, 3120, 87},
                                                   {2720, 127, 2920, 167}};
    for (int i = 0; i < FigurePositions; ++i)
        if (s.figureTexts[size_t(i)] != QStringLiteral("なし"))
            text(legend[i][0], legend[i][1], legend[i][2], legend[i][3], 1, s.figureTexts[size_t(i)]);

    canvas.setFont(gothic, 9);
    for (int k = 1; k <= ConferenceTestRows; ++k) {
        const std::optional<TestRowFigures> &row = s.testRows[size_t(k - 1)];
        // A row whose result file was not read prints neither its label nor its figures.
        if (!row)
            continue;
        p.textprint(110, rowTop[k], 460, rowBottom[k], 2, s.testLabels[size_t(k - 1)]);
        testFigures(k, *row);
    }

    // Resets the face to gothic at the current size, because testFigures may leave mincho
    // selected.
    canvas.setFont(gothic, canvas.fontSize());
    if (s.printEvaluations) {
        for (int j = 1; j <= ConferenceMarkRows; ++j)
            if (s.markLabels[size_t(j - 1)] != sjis::bytes("なし"))
                p.textprint(110, 2090 + 70 * (j - 1), 460, 2160 + 70 * (j - 1), 2, s.markLabels[size_t(j - 1)]);
        hyoukaprint();
    }
    syukketuprint();
    wakuprint();
    job.finish();
}

// sotenprint and heikinprint of one row: every position showing a kind
// prints that kind's twelve texts. A figure is never cut: textprint makes
// the font smaller for a long one.
void SheetPrinter::testFigures(int k, const TestRowFigures &figures)
{
    // Any sex text other than "男" counts as a girl.
    const bool girl = s.student.sex() != sjis::bytes("男");
    const TestRowTexts texts = testRowTexts(figures, s.averages, s.fromAllSubjects, girl);
    // Position boxes relative to a cell: x offsets for subject and sum columns, y band.
    struct Box
    {
        int sx1, sx2, gx1, gx2, band;
        const QString &font;
    };
    // sx offsets apply to the 200-wide subject cells and gx offsets to the 300-wide sum cells.
    // Each band is 50 high, and position 2 prints in mincho.
    const Box boxes[FigurePositions] = {
        {0, 100, 0, 150, 0, gothic},     {50, 150, 100, 200, 1, mincho}, {100, 200, 150, 300, 2, gothic},
        {100, 200, 150, 300, 0, gothic}, {0, 100, 0, 150, 2, gothic},
    };
    // Row k's cell starts at 170k + 100. Row 1 starts at 270, inside 260..430. Row 4 starts at
    // 780, and band 2 ends at 930, its bottom.
    const int y0 = 170 * k + 100;
    const auto printKinds = [&](std::initializer_list<Figure> kinds) {
        for (int pos = 0; pos < FigurePositions; ++pos) {
            const Box &b = boxes[pos];
            for (Figure kind : kinds) {
                // A position prints a kind only when its list text equals that kind's name, so a
                // "なし" position prints nothing.
                if (s.figureTexts[size_t(pos)] != figureName(kind))
                    continue;
                canvas.setFont(b.font, canvas.fontSize());
                const auto &cells = texts.of(kind);
                for (int c = 0; c < ResultColumns; ++c) {
                    const bool sum = c >= 9;
                    // Subject column c starts at 470 + 200c, and sum column c at 2270 + 300(c -
                    // 9), so ５計 starts at 2570.
                    const int x0 = sum ? 2270 + 300 * (c - 9) : 470 + 200 * c;
                    text(x0 + (sum ? b.gx1 : b.sx1), y0 + 50 * b.band, x0 + (sum ? b.gx2 : b.sx2),
                         y0 + 50 * b.band + 50, 1, cells[size_t(c)]);
                }
            }
        }
    };
    // All five positions are scanned in each pass. Own figures print first, then the figures
    // against the grade.
    printKinds({Figure::Score, Figure::Rank, Figure::Deviation}); // sotenprint
    printKinds({Figure::Average, Figure::Difference});            // heikinprint
}

// Row k prints the mark item chosen for it, taken from items at index item - 1. Rows whose item
// lies outside 1..8 stay empty. Column 0 is at x 470.
void SheetPrinter::hyoukaretu(int column, const std::array<QString, ConferenceMarkRows> &items)
{
    for (int k = 1; k <= ConferenceMarkRows; ++k) {
        const int item = s.markItems[size_t(k - 1)];
        if (item >= 1 && item <= ConferenceMarkRows)
            text(470 + 100 * column, 2090 + 70 * (k - 1), 570 + 100 * column, 2160 + 70 * (k - 1), 1,
                 items[size_t(item - 1)]);
    }
}

// Codes are at most 33 and weights at most 10, so no cell text passes four
// characters and none is cut.
void SheetPrinter::hyoukaprint()
{
    // The codes are kept per subject so that the sum columns can add them up later.
    std::array<std::array<int, ConferenceMarkRows>, SubjectCount> codes;
    for (int subject = 1; subject <= SubjectCount; ++subject) {
        codes[size_t(subject - 1)] = markCodes(s.subjects[size_t(subject - 1)]);
        std::array<QString, ConferenceMarkRows> items;
        for (int i = 0; i < ConferenceMarkRows; ++i)
            if (const int code = codes[size_t(subject - 1)][size_t(i)]; code >= 1)
                items[size_t(i)] = integer(code);
        hyoukaretu(subject - 1, items);
    }
    // Starts at 8, so the first enabled sum takes column 9 at x 1370. Only enabled sums take a
    // column, so with sum9 off, ５計 moves into column 9.
    int column = SubjectCount - 1;
    const auto sumColumn = [&](int first, int last, bool weighted) {
        std::array<QString, ConferenceMarkRows> items;
        for (int i = 0; i < ConferenceMarkRows; ++i) {
            int sum = 0;
            for (int subject = first; subject <= last; ++subject)
                sum += (weighted ? s.weights[size_t(subject - 1)] : 1) * codes[size_t(subject - 1)][size_t(i)];
            items[size_t(i)] = integer(sum);
        }
        hyoukaretu(++column, items);
    };
    if (s.sum9)
        sumColumn(1, 9, false);
    if (s.sum5)
        sumColumn(1, 5, false);
    if (s.sum4)
        sumColumn(6, 9, false);
    if (s.weighted)
        sumColumn(1, 9, true);
}

void SheetPrinter::syukketuprint()
{
    for (int k = 1; k <= AttendanceItems; ++k) {
        // Each ticked row uses its own month set. Unticked rows print no figures.
        if (!s.attendanceTicked[size_t(k - 1)])
            continue;
        const std::array<int, 6> f = attendanceFigures(s.summary, s.attendanceMonths[size_t(k - 1)], s.schoolDays);
        for (int i = 0; i < 6; ++i)
            text(2070 + 100 * i, 2120 + 100 * (k - 1), 2170 + 100 * i, 2220 + 100 * (k - 1), 1,
                 i == 0 && f[0] < 0 ? QString() : integer(f[size_t(i)]));
    }
}

void SheetPrinter::wakuprint()
{
    // Horizontal lines of the test block. Width 3 marks its outer edges and its heading line, and
    // width 1 separates the rows.
    for (const auto &[y, w] : {std::pair{180, 3},
                               {260, 3},
                               {430, 1},
                               {600, 1},
                               {770, 1},
                               {930, 1},
                               {1100, 1},
                               {1270, 1},
                               {1440, 1},
                               {1610, 1},
                               {1780, 1},
                               {1950, 3}})
        p.lineprint(100, y, 3170, y, w);
    for (const auto &[x, w] : {std::pair{100, 3},
                               {470, 3},
                               {670, 1},
                               {870, 1},
                               {1070, 1},
                               {1270, 1},
                               {1470, 3},
                               {1670, 1},
                               {1870, 1},
                               {2070, 1},
                               {2270, 3},
                               {2570, 1},
                               {2870, 1},
                               {3170, 3}})
        p.lineprint(x, 180, x, 1950, w);
    static const char16_t *const testHeads[12]
        = {u"国", u"社", u"数", u"理", u"英", u"音", u"美", u"体", u"技家", u"３計", u"５計", u"全計"};
    for (int c = 0; c < 12; ++c) {
        // These are the same x positions testFigures uses for subject and sum cells.
        const int x1 = c < 9 ? 470 + 200 * c : 2270 + 300 * (c - 9);
        text(x1, 180, x1 + (c < 9 ? 200 : 300), 260, 1, QString::fromUtf16(testHeads[c]));
    }

    if (s.printEvaluations) {
        const std::array<std::pair<bool, const char16_t *>, 4> sums{
            {{s.sum9, u"９計"}, {s.sum5, u"５計"}, {s.sum4, u"４計"}, {s.weighted, u"任意"}}};
        int n = 0;
        for (const auto &sum : sums)
            n += sum.first ? 1 : 0;
        // The frame's right edge shrinks with the number of enabled sums. With two sums it ends at
        // 1570.
        const int right = 1370 + 100 * n;
        for (const auto &[y, w] : {std::pair{2020, 3},
                                   {2090, 3},
                                   {2160, 1},
                                   {2230, 1},
                                   {2300, 1},
                                   {2370, 1},
                                   {2440, 1},
                                   {2510, 1},
                                   {2580, 1},
                                   {2650, 3}})
            p.lineprint(100, y, right, y, w);
        for (const auto &[x, w] : {std::pair{100, 3},
                                   {470, 3},
                                   {570, 1},
                                   {670, 1},
                                   {770, 1},
                                   {870, 1},
                                   {970, 1},
                                   {1070, 1},
                                   {1170, 1},
                                   {1270, 1},
                                   {1370, 3}})
            p.lineprint(x, 2020, x, 2650, w);
        // One column line per enabled sum. The last one is drawn thick as the frame edge.
        for (int j = 1; j <= n; ++j)
            p.lineprint(1370 + 100 * j, 2020, 1370 + 100 * j, 2650, j == n ? 3 : 1);
        static const char16_t *const evalHeads[9] = {u"国", u"社", u"数", u"理", u"英", u"音", u"美", u"体", u"技"};
        for (int c = 0; c < 9; ++c)
            text(470 + 100 * c, 2020, 570 + 100 * c, 2090, 1, QString::fromUtf16(evalHeads[c]));
        int j = 0;
        // Headings are packed in the same order as hyoukaprint's sum calls (９計, ５計, ４計, 任意). The
        // j-th enabled heading sits at 1370 + 100(j - 1).
        for (const auto &sum : sums)
            if (sum.first) {
                ++j;
                text(1270 + 100 * j, 2020, 1370 + 100 * j, 2090, 1, QString::fromUtf16(sum.second));
            }
    }

    if (s.remarks) {
        // Only an empty frame is drawn for the remarks.
        p.lineprint(3240, 180, 3950, 180, 3);
        p.lineprint(3950, 180, 3950, 1950, 3);
        p.lineprint(3950, 1950, 3240, 1950, 3);
        p.lineprint(3240, 1950, 3240, 180, 3);
    }

    // The attendance frame and headings are drawn even when no row is ticked.
    for (const auto &[y, w] : {std::pair{2020, 3}, {2120, 3}, {2220, 1}, {2320, 1}, {2420, 1}, {2520, 3}})
        p.lineprint(1840, y, 2670, y, w);
    for (const auto &[x, w] :
         {std::pair{1840, 3}, {2070, 3}, {2170, 1}, {2270, 1}, {2370, 1}, {2470, 1}, {2570, 1}, {2670, 3}})
        p.lineprint(x, 2020, x, 2520, w);
    static const char16_t *const attendanceHeads[6] = {u"出", u"欠", u"遅", u"課", u"早", u"他"};
    for (int i = 0; i < 6; ++i)
        text(2070 + 100 * i, 2020, 2170 + 100 * i, 2120, 1, QString::fromUtf16(attendanceHeads[i]));
    for (int k = 1; k <= AttendanceItems; ++k)
        p.textprint(1850, 2120 + 100 * (k - 1), 2060, 2220 + 100 * (k - 1), 2, s.attendanceHeadings[size_t(k - 1)]);
}

} // namespace

void kojinprint(Printing &printing, const ConferenceSheet &sheet) { SheetPrinter(printing, sheet).print(); }

// Applies the same test as syukketuprint. It is true when any ticked row's 出 comes out negative.
bool daysAttendedLeftEmpty(const ConferenceSheet &sheet)
{
    for (int k = 0; k < AttendanceItems; ++k)
        if (sheet.attendanceTicked[size_t(k)]
            && attendanceFigures(sheet.summary, sheet.attendanceMonths[size_t(k)], sheet.schoolDays)[0] < 0)
            return true;
    return false;
}

} // namespace tvr
