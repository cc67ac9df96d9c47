/*
 * Converts the printed row height between tenths of a millimetre and grid units and splits the
 * result rows into pages. Each page is drawn as its own PrintJob: the header line first, then that
 * page's rows, then the ruling over the text. Every measure is scaled from screen to device pixels
 * by the DPI ratio, and margins and row height also by the window density.
 */
#include "attendance/lib/statisticsprint.h"

#include <algorithm>
#include <cmath>

namespace tvr {
namespace {

// Under the default rounding mode std::nearbyint rounds half to even: 22.5 gives 22.
int roundEven(double v) { return int(std::nearbyint(v)); }

// Column 5 (the name) is three columns wide; the others one.
constexpr int NameColumn = 5;
constexpr int Columns = 13;

} // namespace

// 60 × 18 / 48 = 22.5, which rounds to 22.
int statisticsRowUnits(int seh) { return roundEven(seh * 18.0 / 48.0); }

// A row height of 18 units gives 900 / 18 = 50 rows.
int statisticsRowsLimit(int rowUnits) { return roundEven(900.0 / rowUnits); }

// 50 rows give 900 / 50 × 48 / 18 = 48.
int statisticsHeightLimit(int rows) { return roundEven(900.0 / rows * 48.0 / 18.0); }

std::vector<std::pair<int, int>> statisticsPages(int rows, int pageRows)
{
    std::vector<std::pair<int, int>> pages;
    if (rows <= 0 || pageRows <= 0)
        return pages;
    // Subtracting 1 keeps an exact multiple from leaving an empty last page: 100 rows at 50 give
    // (1, 50), (51, 50), and 101 rows add (101, 1).
    const int full = (rows - 1) / pageRows;
    for (int b = 0; b < full; ++b)
        pages.emplace_back(b * pageRows + 1, pageRows);
    pages.emplace_back(full * pageRows + 1, rows - full * pageRows);
    return pages;
}

void printStatistics(PrintDevice &device, const StatisticsLayout &layout, const QStringList &header,
                     const std::vector<QStringList> &rows)
{
    const double fx = double(device.dpiX()) / layout.screenDpiX;
    const double fy = double(device.dpiY()) / layout.screenDpiY;
    const double k = layout.density;
    // Only margins and row height use density; column widths scale by resolution alone.
    const int left = roundEven(40 * fx * k);
    const int top = roundEven(60 * fy * k);
    const int h = roundEven(layout.rowUnits * fy * k);
    const int w0 = int(layout.numberWidth * fx);
    const int w1 = int(layout.columnWidth * fx);
    const int margin = int(3 * fx);
    // Fourteen column units: twelve columns after column 0, with the name counting three.
    const int tableWidth = w0 + 14 * w1;

    // The cell of column c: (x, width).
    std::vector<std::pair<int, int>> cells;
    int x = left;
    for (int c = 0; c < Columns; ++c) {
        const int width = c == 0 ? w0 : c == NameColumn ? 3 * w1 : w1;
        cells.emplace_back(x, width);
        x += width;
    }

    Canvas &canvas = device.canvas();
    for (const auto &[first, count] : statisticsPages(int(rows.size()), layout.pageRows)) {
        const int lines = count + 1;
        PrintJob job(device);
        // The font name is the page's; its size follows the row height so a
        // row of 15 to 38 units holds its text.
        canvas.setFont(QStringLiteral("ＭＳ ゴシック"), std::clamp(roundEven(layout.rowUnits * 0.55), 6, 12));
        // Centres the height of a capital letter within the row.
        const int offset = (h - canvas.textExtent(QStringLiteral("W")).height()) / 2;
        for (int line = 0; line < lines; ++line) {
            const QStringList &texts = line == 0 ? header : rows[size_t(first + line - 2)];
            const int y = top + line * h + offset;
            for (int c = 0; c < Columns && c < texts.size(); ++c) {
                const QString &text = texts[c];
                if (text.isEmpty())
                    continue;
                const int width = canvas.textExtent(text).width();
                const auto [cx, cw] = cells[size_t(c)];
                // Header texts, the No column and the name are centred; the other cells are
                // right-aligned a margin in from the cell's right edge.
                const bool centred = line == 0 || c == 0 || c == NameColumn;
                canvas.text(centred ? cx + (cw - width) / 2 : cx + cw - width - margin, y, text);
            }
        }
        const int bottom = top + lines * h;
        // Thick pen for the frame, the rule under the header and the rule after column 0.
        canvas.setPenWidth(5);
        canvas.line(left, top, left + tableWidth, top);
        canvas.line(left + tableWidth, top, left + tableWidth, bottom);
        canvas.line(left + tableWidth, bottom, left, bottom);
        canvas.line(left, bottom, left, top);
        canvas.line(left, top + h, left + tableWidth, top + h);
        canvas.line(left + w0, top, left + w0, bottom);
        canvas.setPenWidth(1);
        // Thin rules between columns; offsets 5 and 6 fall inside the three-unit name cell and are
        // skipped, and 13 separates the last two columns.
        for (int j : {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13})
            canvas.line(left + w0 + j * w1, top, left + w0 + j * w1, bottom);
        for (int line = 1; line < lines; ++line)
            canvas.line(left, top + line * h, left + tableWidth, top + line * h);
        // Each page ends its own job, so a multi-page result prints as several jobs.
        job.finish();
    }
}

} // namespace tvr
