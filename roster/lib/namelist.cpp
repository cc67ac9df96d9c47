/*
 * Lays out and prints name lists: sheets of 50 ruled rows for one class or one elective group.
 * classPage, or electiveRows followed by electivePages, turns records into pages of Lines, each a
 * row index and six CP932 texts. print sends each page as a job of its own, drawing the frame with
 * printframe before the texts with printrows. Both drawers take column positions from the same
 * columns() table and units(), so each rule and its text stay aligned. Widths stay in tenths of a
 * millimetre until drawing.
 */
#include "roster/lib/namelist.h"

#include "core/lib/printing.h"
#include "core/lib/slots.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "platform/error.h"

#include <cmath>

namespace tvr::namelist {
namespace {

const QByteArray fullSpace("\x81\x40");

QByteArray decimal(int n) { return QByteArray::number(n); }

QByteArray cell(int cls, bool classno) { return classCell(cls, classno).toLatin1(); }

// Stored number below 26 is a boy, shown as stored; a girl from Woman on.
QByteArray shownText(const TMeiboRec &rec, int woman) { return decimal(shownNumber(rec.number(), woman)); }

// A class list numbers its rows by place; the record's stored number only
// tells a boy from a girl.
QByteArray shownAtPlace(const TMeiboRec &rec, int place, int woman)
{
    // With woman 31, a boy at place 3 is numbered 4, and a girl at place 27 is numbered 31 + 27 −
    // 25 = 33, so place 25, the first girl, gets woman itself.
    return decimal(rec.number() < 26 ? place + 1 : woman + place - 25);
}

QByteArray reading(const TMeiboRec &rec, const QByteArray &between)
{
    return rec.familyKana() + between + rec.givenKana();
}

// One data column as printrows draws it: whether the options show it, its width, its text insets
// and the align passed to textprint.
struct ColumnSpec
{
    bool present;
    int width;       // 1/10 mm
    int left, right; // box inside the column: left + x .. right + x + W
    int align;
};

std::array<ColumnSpec, DataColumns> columns(const Options &o)
{
    // The order must follow the Column enum, because printrows takes the text of column col from
    // this array's position col.
    return {{
        {o.classColumn, o.classWidth, 150, 150, 1},
        {o.shownColumn, o.shownWidth, 150, 150, 1},
        {o.mixedColumn, o.mixedWidth, 150, 150, 1},
        {true, o.nameWidth, 160, 140, 2},
        {o.sexColumn, o.sexWidth, 150, 150, 1},
        {o.readingColumn, o.readingWidth, 160, 140, 0},
    }};
}

// b0: the data columns present, in print units.
int dataWidth(const Options &o)
{
    // Each width is converted on its own before adding, so b0 may differ by rounding from a
    // conversion of the summed widths.
    int b0 = 0;
    for (const ColumnSpec &c : columns(o))
        if (c.present)
            b0 += units(c.width);
    return b0;
}

int pitchOf(const Options &o) { return units(o.rowPitch); }
// Rows start at y 300: the default pitch 50 is units(50) = 71, giving a bottom of 300 + 50 × 71 =
// 3850.
int bottomOf(const Options &o) { return 300 + RowsPerPage * pitchOf(o); }

const QString gothic = QStringLiteral("ＭＳ ゴシック");
const QString mincho = QStringLiteral("ＭＳ 明朝");

} // namespace

int totalWidth(const Options &o)
{
    // Sums the widths as entered, unlike dataWidth: the defaults give 300 + 80 + 10 × 100 = 1380,
    // within the A4 limit.
    int t = o.nameWidth;
    if (o.classColumn)
        t += o.classWidth;
    if (o.shownColumn)
        t += o.shownWidth;
    if (o.mixedColumn)
        t += o.mixedWidth;
    if (o.sexColumn)
        t += o.sexWidth;
    if (o.readingColumn)
        t += o.readingWidth;
    if (o.items)
        t += o.itemCount * o.itemWidth;
    return t;
}

int widthLimit(bool a4) { return a4 ? 1800 : 2500; }

bool fitsPaper(const Options &o) { return totalWidth(o) <= widthLimit(o.a4); }

// 80 gives 24000 / 211 ≈ 113.7, rounded to 114; nearbyint follows the current rounding mode, which
// by default rounds halves to even.
int units(int tenthsMm) { return int(std::nearbyint(tenthsMm * 300 / 211.0)); }

QByteArray printedName(const QByteArray &family, const QByteArray &given)
{
    // Counts bytes, so a one-character double-byte family name and a two-letter single-byte one
    // both get the space.
    if (family.size() == 2 || given.size() == 2)
        return family + fullSpace + given;
    return family + given;
}

Page classPage(const std::vector<TMeiboRec> &classRecords, int cls, int woman, bool classno, bool mixedOrder)
{
    // Fewer records than a class holds throws before any line is made; records past row 49 are
    // never read.
    if (classRecords.size() < size_t(SlotsPerClass))
        throw Error(QStringLiteral("名簿のレコードが足りません"));
    Page page;
    const QByteArray label = cell(cls, classno);
    if (!mixedOrder) {
        for (int k = 0; k < RowsPerPage; ++k) {
            const TMeiboRec &rec = classRecords[size_t(k)];
            Line line{k, {}};
            line.texts[ClassCol] = label;
            line.texts[ShownCol] = shownAtPlace(rec, k, woman);
            if (rec.enrolled()) {
                line.texts[MixedCol] = decimal(rec.mixedNo());
                line.texts[NameCol] = printedName(rec.familyName(), rec.givenName());
                line.texts[SexCol] = rec.sex();
                line.texts[ReadingCol] = reading(rec, fullSpace);
            }
            page.push_back(std::move(line));
        }
        return page;
    }
    // Mixed order draws in two passes: first every row's class label and row number, then each
    // student's line on the row of its mixed number, so both lines share that row.
    for (int k = 0; k < RowsPerPage; ++k) {
        Line line{k, {}};
        line.texts[ClassCol] = label;
        line.texts[MixedCol] = decimal(k + 1);
        page.push_back(std::move(line));
    }
    for (int k = 0; k < RowsPerPage; ++k) {
        const TMeiboRec &rec = classRecords[size_t(k)];
        // A student without a mixed number (0) or with one above 50 has no row
        // in this order; drawing it would land on the title band or below the frame.
        if (!rec.enrolled() || rec.mixedNo() < 1 || rec.mixedNo() > RowsPerPage)
            continue;
        // Mixed number 1 lands on row 0; two students with the same mixed number are both drawn on
        // one row.
        Line line{rec.mixedNo() - 1, {}};
        line.texts[ShownCol] = shownAtPlace(rec, k, woman);
        line.texts[NameCol] = printedName(rec.familyName(), rec.givenName());
        line.texts[SexCol] = rec.sex();
        line.texts[ReadingCol] = reading(rec, fullSpace);
        page.push_back(std::move(line));
    }
    return page;
}

bool classHasStudents(const std::vector<TMeiboRec> &gradeRecords, int cls)
{
    for (int k = 0; k < SlotsPerClass; ++k) {
        const size_t slot = size_t(slotOf(cls, k));
        if (slot < gradeRecords.size() && gradeRecords[slot].enrolled())
            return true;
    }
    return false;
}

bool electiveHasMembers(const std::vector<TMeiboRec> &gradeRecords, int subject, int group)
{
    // Only the first ShownSlots slots count, and fewer when the grade has fewer records.
    const size_t count = std::min(gradeRecords.size(), size_t(ShownSlots));
    for (size_t slot = 0; slot < count; ++slot)
        if (gradeRecords[slot].enrolled() && gradeRecords[slot].elective(subject, group))
            return true;
    return false;
}

std::vector<ElectiveRow> electiveRows(const std::vector<TMeiboRec> &gradeRecords, int subject, int group, int woman,
                                      bool classno, bool mixedOrder)
{
    std::vector<ElectiveRow> rows;
    const size_t count = std::min(gradeRecords.size(), size_t(ShownSlots));
    for (size_t slot = 0; slot < count; ++slot) {
        const TMeiboRec &rec = gradeRecords[slot];
        if (!rec.enrolled() || !rec.elective(subject, group))
            continue;
        ElectiveRow row;
        row.texts[ClassCol] = cell(rec.classNumber(), classno);
        row.texts[ShownCol] = shownText(rec, woman);
        row.texts[MixedCol] = decimal(rec.mixedNo());
        row.texts[NameCol] = printedName(rec.familyName(), rec.givenName());
        row.texts[SexCol] = rec.sex();
        row.texts[ReadingCol] = reading(rec, QByteArray(" "));
        // Class 2, number 7 gives "207"; as long as every key has three digits, byte order equals
        // numeric order.
        row.key = decimal(rec.classNumber() * 100 + (mixedOrder ? rec.mixedNo() : rec.number()));
        rows.push_back(std::move(row));
    }
    if (!rows.empty())
        sortrows(rows, 0, int(rows.size()) - 1);
    return rows;
}

void sortrows(std::vector<ElectiveRow> &rows, int first, int last, bool descending)
{
    // QByteArray compares bytes as unsigned values, a prefix being the lesser.
    const auto before = [descending](const QByteArray &a, const QByteArray &b) { return descending ? b < a : a < b; };
    // The middle row's key is copied, because the swaps below move the row it came from.
    const QByteArray pivot = rows[size_t((first + last) / 2)].key;
    int i = first;
    int j = last;
    do {
        while (before(rows[size_t(i)].key, pivot))
            ++i;
        while (before(pivot, rows[size_t(j)].key))
            --j;
        if (i <= j) {
            std::swap(rows[size_t(i)], rows[size_t(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (first < j)
        sortrows(rows, first, j, descending);
    if (i < last)
        sortrows(rows, i, last, descending);
}

std::vector<Page> electivePages(const std::vector<ElectiveRow> &rows)
{
    std::vector<Page> pages;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A new page starts every 50 rows: index 51 goes to the second page, row 1.
        if (i % RowsPerPage == 0)
            pages.emplace_back();
        pages.back().push_back(Line{int(i % RowsPerPage), rows[i].texts});
    }
    // An empty list still prints one page, with its frame and no rows.
    if (pages.empty())
        pages.emplace_back();
    return pages;
}

QByteArray homeroomName(const std::vector<TSenseiRec> &teachers, int grade, int cls)
{
    QByteArray name;
    // There is no break, so a later matching teacher replaces an earlier one.
    for (const TSenseiRec &t : teachers)
        if (t.homeroomGrade() == grade && t.homeroomClass() == cls)
            name = t.teacherName();
    return name;
}

void printframe(Printing &p, const Options &o, const Header &header)
{
    Canvas &canvas = p.canvas();
    const int b0 = dataWidth(o);
    // The item columns' total width is converted in one step, so the last item rule below lands
    // exactly on the frame at b.
    const int b = o.items ? b0 + units(o.itemCount * o.itemWidth) : b0;
    const int bottom = bottomOf(o);
    const int pitch = pitchOf(o);

    canvas.setFont(gothic, 8);
    p.textprint(1000, 100, 2800, 140, 3, header.schoolName);
    if (!header.homeroomName.isEmpty())
        p.textprint(150, 100, 1000, 140, 0, header.homeroomName + sjis::bytes(" 学級"));

    // This rule runs from the top edge through the title band, while the data-column rules start
    // at 300 below it.
    p.lineprint(150 + b0, 150, 150 + b0, bottom, 4);

    canvas.setFont(gothic, 14);
    // The title box ends 30 units short of the rule at 150 + b0, so the title text stays off it.
    p.textprint(180, 150, 120 + b0, 300, 0, header.title);

    // The frame is four lines: a rectangle would paint its inside white over
    // the title.
    p.lineprint(150, 150, 150 + b, 150, 5);
    p.lineprint(150 + b, 150, 150 + b, bottom, 5);
    p.lineprint(150 + b, bottom, 150, bottom, 5);
    p.lineprint(150, bottom, 150, 150, 5);

    for (int k = 0; k < RowsPerPage; ++k)
        p.lineprint(150, 300 + k * pitch, 150 + b, 300 + k * pitch, k % 5 == 0 ? 4 : 2);

    int x = 150;
    for (const ColumnSpec &c : columns(o)) {
        if (!c.present)
            continue;
        x += units(c.width);
        p.lineprint(x, 300, x, bottom, 2);
    }

    if (o.items)
        for (int j = 1; j < o.itemCount; ++j) {
            const int xi = 150 + b0 + units(o.itemWidth * j);
            p.lineprint(xi, 150, xi, bottom, 2);
        }
}

void printrows(Printing &p, const Options &o, const Page &page)
{
    p.canvas().setFont(mincho, o.fontPoints);
    const int pitch = pitchOf(o);
    const auto specs = columns(o);
    for (const Line &line : page) {
        const int y1 = 300 + line.row * pitch;
        const int y2 = y1 + pitch;
        // x starts at 0 because the insets already hold the frame's left offset: inset 150 starts
        // the text box on the column's rule, while 160 and 140 keep the name and reading texts 10
        // units inside it.
        int x = 0;
        for (int col = 0; col < DataColumns; ++col) {
            const ColumnSpec &c = specs[size_t(col)];
            if (!c.present)
                continue;
            const int w = units(c.width);
            p.textprint(c.left + x, y1, c.right + x + w, y2, c.align, line.texts[size_t(col)]);
            x += w;
        }
    }
}

void print(Printing &p, const Options &o, const Header &header, const std::vector<Page> &pages)
{
    // A missing device throws before any page is started.
    if (!p.device())
        throw Error(QStringLiteral("プリンタが選ばれていません"));
    PrintDevice &device = *p.device();
    for (const Page &page : pages) {
        // Paper and copies are set again before each page, because every page is a job of its own.
        p.papersetfix(o.a4, true);
        device.setCopies(o.copies);
        PrintJob job(device, QStringLiteral("名表"));
        printframe(p, o, header);
        printrows(p, o, page);
        job.finish();
    }
}

} // namespace tvr::namelist
