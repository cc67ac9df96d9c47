/*
 * Builds and prints the learning record. classRecordPage puts one class's students on rows 1..50,
 * with each period's mark and viewpoint codes read from the review table. electiveRecordPages
 * packs grid rows a hundred to a page using the grid's own cells. drawClassRecord and
 * drawElectiveRecord both start with the shared heading, then draw the frame, the rules and the
 * rows. Codes go through printedCode before they are stored in a RecordRow, so the drawing
 * functions print each cell exactly as stored.
 */
#include "review/lib/learningrecord.h"

#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "platform/codec.h"

namespace tvr {
namespace {

const QString mincho = QStringLiteral("ＭＳ 明朝");

// Text that cannot be encoded prints as nothing.
QByteArray bytesOf(const QString &text) { return sjis::tryEncode(text).value_or(QByteArray()); }

void text(Printing &p, int x1, int y1, int x2, int y2, int align, const QString &t)
{
    p.textprint(x1, y1, x2, y2, align, bytesOf(t));
}

// Used for fixed literals such as the single heading characters; sjis::bytes converts them and
// they always get alignment 1.
void centred(Printing &p, int x1, int y1, int x2, int y2, const char *utf8)
{
    p.textprint(x1, y1, x2, y2, 1, sjis::bytes(utf8));
}

// Title, its rules, the teacher's name and its rule: the same on both pages.
void drawHeadingCommon(Printing &p, const RecordHeading &h)
{
    Canvas &canvas = p.canvas();
    canvas.setFont(mincho, 20);
    text(p, 1050, 180, 1880, 290, 2, h.title);
    p.lineprint(1000, 290, 1930, 290, 2);
    p.lineprint(1000, 300, 1930, 300, 2);
    canvas.setFontSize(10);
    p.textprint(1960, 310, 2160, 390, 2, sjis::bytes("教科担任"));
    // An empty teacher name prints nothing, but the rule under it is still drawn.
    if (!h.teacher.isEmpty())
        text(p, 2200, 310, 2780, 390, 2, h.teacher);
    p.lineprint(2200, 390, 2780, 390, 5);
}

// For example, grade 2 gives 第 followed by numberText(2) and 学年.
QString gradeText(int grade) { return QStringLiteral("第") + numberText(grade) + QStringLiteral("学年"); }

// Row rules from x1 to x2: heavy every fifth row, thin between.
void drawRowRules(Printing &p, int x1, int x2)
{
    // Rows start at 950 and are 60 apart. Each group of five spans 300, so ten groups cover 50
    // rows down to 3950, where both pages draw their heavy bottom rule.
    for (int g = 0; g <= 9; ++g) {
        p.lineprint(x1, 950 + 300 * g, x2, 950 + 300 * g, 5);
        for (int j = 1; j <= 4; ++j)
            p.lineprint(x1, 950 + 300 * g + 60 * j, x2, 950 + 300 * g + 60 * j, 2);
    }
}

void drawViewpointNames(Printing &p, const RecordHeading &h, int left, int top, int bottom)
{
    // Viewpoint name n prints vertically in a column 50 wide that starts at left + 50n. Empty
    // names leave their column blank.
    for (int n = 0; n < 5; ++n)
        if (!h.viewpointNames[size_t(n)].isEmpty())
            p.tateprint(left + 50 * n, top, left + 50 * (n + 1), bottom, 1, bytesOf(h.viewpointNames[size_t(n)]));
}

} // namespace

QString kantenStem(int subject)
{
    static const char *const stems[SubjectCount]
        = {"koku", "shak", "math", "rika", "eigo", "onga", "biju", "taii", "gika"};
    // Subject numbers outside 1..SubjectCount are clamped to the nearest end first, so 0 gives
    // "koku".
    return QLatin1String(stems[qBound(1, subject, SubjectCount) - 1]);
}

bool classRecordOrderOk(int orderMode) { return orderMode == 1 || orderMode == 2; }

ClassRecordPage classRecordPage(const std::vector<GridRow> &grid, const ReviewTable &table, int cls, int orderMode,
                                bool markB, int woman)
{
    ClassRecordPage page;
    for (const GridRow &row : grid) {
        if (gridClass(row) != cls)
            continue;
        // A row whose class and number lead to no table slot is skipped and not counted.
        const auto slot = gridSlot(row, woman);
        if (!slot)
            continue;
        const int n = row.value(GridCol::Number).toInt();
        // Order 2 uses the mixed number. Any other order keeps boys on their number and moves
        // girls to 26 onward. For example, woman 31 and number 35 give position 30.
        const int p = orderMode == 2 ? row.value(GridCol::Mixed).toInt() : n <= 25 ? n : n - woman + 26;
        // Positions outside 1..50 are skipped and not counted in placed.
        if (p < 1 || p > 50)
            continue;
        RecordRow r;
        r[0] = row.value(GridCol::Class);
        // In order 2 the number column shows the mixed number, so it matches the row position
        // used.
        r[1] = orderMode == 2 ? row.value(GridCol::Mixed) : row.value(GridCol::Number);
        r[2] = row.value(GridCol::Name);
        // Period k fills the columns from base = 3 + 6(k - 1): the mark first, then viewpoints
        // A..E. For example, period 4 uses columns 21..26.
        for (int k = 1; k <= 4; ++k) {
            const int base = 3 + 6 * (k - 1);
            r[size_t(base)]
                = printedCode(table.text(*slot, ReviewCol::code(k, markB ? ReviewCol::MarkB : ReviewCol::MarkA)));
            for (int v = 0; v < 5; ++v)
                r[size_t(base + 1 + v)] = printedCode(table.text(*slot, ReviewCol::code(k, v)));
        }
        // rows is indexed by position itself, so index 0 is never filled.
        page.rows[size_t(p)] = r;
        ++page.placed;
    }
    return page;
}

std::vector<ElectiveRecordPage> electiveRecordPages(const std::vector<GridRow> &grid, int orderMode, bool markB)
{
    std::vector<ElectiveRecordPage> pages;
    for (size_t i = 0; i < grid.size(); ++i) {
        // Every hundredth row starts a new page. So 0 rows give no pages, and 101 rows give pages
        // of 100 and 1.
        if (i % 100 == 0)
            pages.emplace_back();
        const GridRow &row = grid[i];
        RecordRow r;
        r[0] = row.value(GridCol::Class);
        // Any order other than 1 or 2 leaves the number blank.
        r[1] = orderMode == 1 ? row.value(GridCol::Number) : orderMode == 2 ? row.value(GridCol::Mixed) : QString();
        r[2] = row.value(GridCol::Name);
        // The mark and viewpoints come from the grid's code cells, not the review table.
        r[3] = printedCode(row.value(markB ? GridCol::MarkB : GridCol::MarkA));
        for (int v = 0; v < 5; ++v)
            r[size_t(4 + v)] = printedCode(row.value(GridCol::FirstViewpoint + v));
        pages.back().push_back(r);
    }
    return pages;
}

void drawClassRecord(Printing &p, const RecordHeading &h, const ClassRecordPage &page,
                     const std::array<bool, 4> &periods)
{
    drawHeadingCommon(p, h);
    Canvas &canvas = p.canvas();
    text(p, 170, 310, 530, 390, 2, h.year);
    text(p, 610, 310, 850, 390, 2, gradeText(h.grade));
    text(p, 870, 310, 990, 390, 2, h.classCaption);
    canvas.setFontSize(12);
    text(p, 1030, 310, 1900, 390, 2, QStringLiteral("（") + h.subjectLabel + QStringLiteral("）"));

    canvas.setFontSize(8);
    p.textprint(440, 400, 540, 470, 2, sjis::bytes("学期"));
    centred(p, 150, 800, 230, 860, "番");
    centred(p, 150, 860, 230, 920, "号");
    centred(p, 290, 760, 340, 820, "生");
    centred(p, 340, 790, 390, 850, "徒");
    centred(p, 390, 820, 440, 880, "氏");
    centred(p, 440, 850, 490, 910, "名");
    centred(p, 300, 480, 360, 560, "評");
    centred(p, 360, 560, 420, 620, "定");
    centred(p, 420, 620, 480, 680, "所");
    centred(p, 480, 680, 540, 740, "見");
    // The outer frame runs from 150 to 2780 across and from 400 to 3950 down. Three thin diagonals
    // start from its top-left corner.
    p.lineprint(150, 400, 2780, 400, 5);
    p.lineprint(440, 470, 2780, 470, 2);
    p.lineprint(150, 400, 440, 470, 2);
    p.lineprint(150, 400, 590, 950, 2);
    p.lineprint(150, 400, 230, 800, 2);
    drawRowRules(p, 150, 2780);
    p.lineprint(150, 3950, 2780, 3950, 5);
    p.lineprint(150, 400, 150, 3950, 5);
    p.lineprint(2780, 400, 2780, 3950, 5);
    p.lineprint(230, 800, 230, 3950, 2);
    static const char *const heads[4] = {"一学期", "二学期", "三学期", "学年"};
    static const int headLeft[4] = {650, 1130, 1610, 2140};
    static const int headRight[4] = {1010, 1490, 1970, 2400};
    for (int k = 0; k < 4; ++k)
        p.textprint(headLeft[k], 400, headRight[k], 470, 2, sjis::bytes(heads[k]));
    p.textprint(2570, 400, 2720, 470, 2, sjis::bytes("備考"));
    p.textprint(2530, 470, 2750, 950, 2, sjis::bytes("参考事項"));
    // Each period block is 480 wide. The mark column runs from b to c = b + 130, then thin rules
    // follow every 50 from c. Viewpoints A..E fill the first five of those columns.
    for (int k = 0; k < 4; ++k) {
        const int b = 590 + 480 * k, c = 720 + 480 * k;
        centred(p, b, 510, c, 650, "評");
        centred(p, b, 770, c, 830, "定");
        p.lineprint(b, 400, b, 3950, 5);
        p.lineprint(c, 470, c, 3950, 5);
        for (int j = 1; j <= 6; ++j)
            p.lineprint(c + 50 * j, 470, c + 50 * j, 3950, 2);
    }
    // The heavy rule at 2510 separates the last period from the 備考 and 参考事項 area.
    p.lineprint(2510, 400, 2510, 3950, 5);
    for (int k = 0; k < 4; ++k)
        drawViewpointNames(p, h, 720 + 480 * k, 475, 945);

    canvas.setFontSize(8);
    // Only rows that were placed are printed. Row r spans 890 + 60r to 950 + 60r, so row 1 sits in
    // the first ruled band, 950..1010.
    for (int row = 1; row <= 50; ++row) {
        if (!page.rows[size_t(row)])
            continue;
        const RecordRow &r = *page.rows[size_t(row)];
        const int y1 = 890 + 60 * row, y2 = 950 + 60 * row;
        text(p, 150, y1, 230, y2, 1, r[1]);
        text(p, 235, y1, 585, y2, 2, r[2]);
        for (int k = 0; k < 4; ++k) {
            // An unticked period keeps its rules and headings but shows no codes.
            if (!periods[size_t(k)])
                continue;
            text(p, 590 + 480 * k, y1, 720 + 480 * k, y2, 1, r[size_t(3 + 6 * k)]);
            for (int v = 0; v < 5; ++v)
                text(p, 720 + 480 * k + 50 * v, y1, 770 + 480 * k + 50 * v, y2, 1, r[size_t(4 + 6 * k + v)]);
        }
    }
}

void drawElectiveRecord(Printing &p, const RecordHeading &h, const ElectiveRecordPage &page)
{
    drawHeadingCommon(p, h);
    Canvas &canvas = p.canvas();
    text(p, 170, 310, 470, 390, 2, h.year);
    text(p, 500, 310, 700, 390, 2, gradeText(h.grade));
    canvas.setFontSize(12);
    text(p, 700, 310, 1950, 390, 2,
         QStringLiteral("（") + h.subjectLabel + QStringLiteral("選択　") + h.course + QStringLiteral("）"));

    canvas.setFontSize(8);
    // The two blocks are identical and sit 1380 apart. Block 0 prints page entries 0..49 and block
    // 1 prints entries 50..99.
    for (int b = 0; b < 2; ++b) {
        const int x = 1380 * b;
        centred(p, x + 150, 800, x + 230, 920, "組");
        centred(p, x + 230, 800, x + 310, 860, "番");
        centred(p, x + 230, 860, x + 310, 920, "号");
        centred(p, x + 340, 710, x + 390, 770, "生");
        centred(p, x + 390, 750, x + 440, 810, "徒");
        centred(p, x + 440, 790, x + 490, 850, "氏");
        centred(p, x + 490, 820, x + 540, 880, "名");
        centred(p, x + 400, 500, x + 460, 560, "評");
        centred(p, x + 460, 560, x + 520, 620, "定");
        centred(p, x + 520, 620, x + 580, 680, "所");
        centred(p, x + 580, 680, x + 640, 740, "見");
        p.lineprint(x + 150, 400, x + 1400, 400, 5);
        p.lineprint(x + 150, 400, x + 670, 950, 2);
        p.lineprint(x + 150, 400, x + 230, 800, 2);
        p.lineprint(x + 150, 400, x + 310, 800, 2);
        drawRowRules(p, x + 150, x + 1400);
        p.lineprint(x + 150, 3950, x + 1400, 3950, 5);
        p.lineprint(x + 150, 400, x + 150, 3950, 5);
        p.lineprint(x + 1400, 400, x + 1400, 3950, 5);
        p.lineprint(x + 230, 800, x + 230, 3950, 2);
        p.lineprint(x + 310, 800, x + 310, 3950, 2);
        p.textprint(x + 1170, 400, x + 1380, 950, 2, sjis::bytes("参考事項"));
        centred(p, x + 670, 480, x + 800, 650, "評");
        centred(p, x + 670, 770, x + 800, 830, "定");
        p.lineprint(x + 670, 400, x + 670, 3950, 5);
        p.lineprint(x + 800, 400, x + 800, 3950, 5);
        for (int j = 1; j <= 6; ++j)
            p.lineprint(x + 800 + 50 * j, 400, x + 800 + 50 * j, 3950, 2);
        p.lineprint(x + 1150, 400, x + 1150, 3950, 5);
        drawViewpointNames(p, h, x + 800, 405, 945);

        canvas.setFontSize(8);
        for (int row = 1; row <= 50; ++row) {
            // The first index past the end of the page stops the block, so a short page leaves the
            // remaining ruled rows blank.
            const size_t i = size_t(row - 1 + 50 * b);
            if (i >= page.size())
                break;
            const RecordRow &r = page[i];
            const int y1 = 890 + 60 * row, y2 = 950 + 60 * row;
            // Unlike the class page, each elective row also prints its class in column 0.
            text(p, x + 150, y1, x + 230, y2, 1, r[0]);
            text(p, x + 230, y1, x + 310, y2, 1, r[1]);
            text(p, x + 315, y1, x + 665, y2, 2, r[2]);
            text(p, x + 670, y1, x + 800, y2, 1, r[3]);
            for (int v = 0; v < 5; ++v)
                text(p, x + 800 + 50 * v, y1, x + 850 + 50 * v, y2, 1, r[size_t(4 + v)]);
        }
    }
}

} // namespace tvr
