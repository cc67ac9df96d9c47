/*
 * Prints the career grid as one page. A fixed block for class, number, mixed number and name runs
 * from 200 to 810, followed by one column for each grid column 4..80 with a positive width.
 * ListPage lays out the columns once in its constructor, printheader draws the frame and headings
 * for all rows, and printrow fills one row. printCareerList runs them inside one print job.
 * Coordinates are page units of 1/360 inch, turned into device points by X and Y.
 */
#include "homeroom/lib/careerlist.h"

#include "platform/canvas.h"
#include "platform/codec.h"

#include <cmath>

namespace tvr::career {
namespace {

const QString Font = QStringLiteral("ＭＳ ゴシック");
constexpr int SmallestPoints = 1;

int round(double v) { return int(std::nearbyint(v)); }

class ListPage
{
public:
    // m_fx and m_fy convert 1/360-inch units to device points: at 720 dpi the factor is 2, so x
    // 810 becomes 1620.
    ListPage(PrintDevice &device, const CareerList &list)
        : m_canvas(device.canvas()), m_list(list), m_fx(device.dpiX() / 360.0), m_fy(device.dpiY() / 360.0)
    {
        // Columns start at the right edge of the name block, each taking 3 units per on-screen
        // pixel; a 40-pixel column spans 120 units.
        int x = 810;
        for (int c = 4; c <= 80 && c < int(list.widths.size()); ++c) {
            if (list.widths[size_t(c)] <= 0)
                continue;
            m_columns.push_back({c, x, x + 3 * list.widths[size_t(c)]});
            x += 3 * list.widths[size_t(c)];
        }
        // m_right stays 810 when no column has a positive width.
        m_right = x;
    }

    void printheader(int n, const QString &title)
    {
        // One header row and n data rows of 70 units each: for n = 3 the frame runs from 250 to
        // 530.
        const int bottom = 250 + 70 * (n + 1);
        m_canvas.setPenWidth(5);
        m_canvas.rectangle(X(200), Y(250), X(m_right), Y(bottom));
        line(200, 320, m_right, 320);
        line(810, 250, 810, bottom);
        m_canvas.setPenWidth(2);
        for (const Printed &p : m_columns)
            line(p.x2, 250, p.x2, bottom);
        for (int x : {280, 360, 440})
            line(x, 250, x, bottom);
        // Only separators between data rows; the rectangle supplies the bottom edge.
        for (int k = 1; k <= n - 1; ++k)
            line(200, 320 + 70 * k, m_right, 320 + 70 * k);

        m_canvas.setFont(Font, 14);
        m_canvas.text(X(200), Y(100), title);
        m_canvas.setFontSize(8);
        boxtext(200, 250, 280, 320, 1, QStringLiteral("組"));
        boxtext(280, 250, 360, 320, 1, QStringLiteral("番"));
        boxtext(360, 250, 440, 320, 1, QStringLiteral("混"));
        boxtext(440, 250, 810, 320, 1, QStringLiteral("氏 名"));
        for (const Printed &p : m_columns)
            boxtext(p.x1, 250, p.x2, 320, 1, m_list.headings.value(p.column));
    }

    // Row k (1-based) occupies 250 + 70k to 320 + 70k, so k = 1 sits just below the header.
    void printrow(int k, const QStringList &row)
    {
        const int y1 = 250 + 70 * k;
        const int y2 = y1 + 70;
        boxtext(200, y1, 280, y2, 1, row.value(0));
        boxtext(280, y1, 360, y2, 1, row.value(1));
        boxtext(360, y1, 440, y2, 1, row.value(2));
        // The name is inset 10 units on each side and spread across its box.
        boxtext(450, y1, 800, y2, 2, row.value(3));
        for (const Printed &p : m_columns)
            boxtext(p.x1, y1, p.x2, y2, 1, row.value(p.column));
    }

private:
    struct Printed
    {
        int column;
        int x1;
        int x2;
    };

    int X(int x) const { return round(x * m_fx); }
    int Y(int y) const { return round(y * m_fy); }
    void line(int x1, int y1, int x2, int y2) { m_canvas.line(X(x1), Y(y1), X(x2), Y(y2)); }

    // alignment 2 spreads the text; any other value centres it. Empty text draws nothing and
    // leaves the font as it was.
    void boxtext(int x1, int y1, int x2, int y2, int alignment, const QString &text)
    {
        if (text.isEmpty())
            return;
        const int remembered = m_canvas.fontSize();
        const double box = (x2 - x1) * m_fx;
        // Shrinks one point at a time until the text is narrower than the box or the font reaches
        // SmallestPoints. The size is restored at the end so the next box starts from the same
        // font.
        while (m_canvas.textExtent(text).width() >= box && m_canvas.fontSize() > SmallestPoints)
            m_canvas.setFontSize(m_canvas.fontSize() - 1);
        const QSize whole = m_canvas.textExtent(text);
        const int y = round(((y1 + y2) * m_fy - whole.height()) / 2);
        // Spreading puts the last character flush right and the others at equal
        // steps; with one character, or no room for a step, the text is centred.
        const QString head = text.left(text.size() - 1);
        const QString tail = text.right(1);
        // The byte length uses CP932 where possible, so one double-byte character (2 bytes) is not
        // spread but two (4 bytes) are.
        const bool spread
            = alignment == 2 && sjis::tryEncode(text).value_or(text.toUtf8()).size() > 2 && !head.isEmpty();
        int step = 0;
        // step shares the room left of the last character among the others, truncated by int
        // division: box 350, tail 30 and three head characters give 106.
        if (spread)
            step = round(box - m_canvas.textExtent(tail).width()) / int(head.size());
        if (!spread || step <= 0) {
            m_canvas.text(round(((x1 + x2) * m_fx - whole.width()) / 2), y, text);
        } else {
            m_canvas.textWithAdvances(X(x1), y, head, QList<int>(head.size(), step));
            m_canvas.text(round(x2 * m_fx - m_canvas.textExtent(tail).width()), y, tail);
        }
        m_canvas.setFontSize(remembered);
    }

    Canvas &m_canvas;
    const CareerList &m_list;
    double m_fx;
    double m_fy;
    std::vector<Printed> m_columns;
    int m_right = 810;
};

} // namespace

// Unlike the layout in ListPage, widths of zero or less are added as they are.
int printedWidth(const std::vector<int> &widths)
{
    int sum = 0;
    for (int c = 4; c <= 80 && c < int(widths.size()); ++c)
        sum += widths[size_t(c)];
    return 3 * sum;
}

void printCareerList(PrintDevice &device, const CareerList &list)
{
    const int n = int(list.rows.size());
    PrintJob job(device, QStringLiteral("進路一覧"));
    ListPage page(device, list);
    // The class in the title comes from column 0 of the first row; with no rows it reads "3年組".
    page.printheader(n, QStringLiteral("3年") + list.rows.value(0).value(0) + QStringLiteral("組"));
    for (int k = 1; k <= n; ++k)
        if (!list.rows[k - 1].value(0).isEmpty())
            page.printrow(k, list.rows[k - 1]);
    job.finish();
}

} // namespace tvr::career
