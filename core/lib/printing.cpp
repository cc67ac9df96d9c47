/*
 * Maps drawing calls given in 1/360-inch page units onto the current print device's canvas, and
 * sets up the paper. Every primitive reaches the device through canvas() and current(), so each
 * one throws tvr::Error when no device is set. Points go through X and Y, which add this PC's
 * offsets before scaling by fx and fy; widths go through length. printscale enters both factors on
 * every call. The text primitives decode CP932, shrink the font to fit and restore it through
 * FontSizeKeeper.
 */
#include "core/lib/printing.h"

#include "platform/canvas.h"
#include "platform/codec.h"
#include "platform/error.h"

#include <cmath>

namespace tvr {

namespace {

constexpr double b4Scale = 1.2238;
constexpr int smallestFont = 1;

// std::nearbyint in the default rounding mode sends halves to even: 2.5 gives 2 and 3.5 gives 4.
int round(double v) { return int(std::nearbyint(v)); }

// Puts the caller's font size back however the primitive leaves.
class FontSizeKeeper
{
public:
    // Restores the captured size on every exit, including an exception thrown by a canvas call.
    explicit FontSizeKeeper(Canvas &canvas) : m_canvas(canvas), m_size(canvas.fontSize()) {}
    ~FontSizeKeeper() { m_canvas.setFontSize(m_size); }
    int size() const { return m_size; }

private:
    Canvas &m_canvas;
    int m_size;
};

// Lowers the font one point at a time while `tooBig` holds, stopping at the
// smallest size (where the text is drawn anyway).
template <typename TooBig> void shrinkWhile(Canvas &canvas, TooBig tooBig)
{
    // The size test comes first, so tooBig is never asked at 1 point. From 12 points with text
    // that is always too wide, the loop stops at 1 after 11 steps.
    while (canvas.fontSize() > smallestFont && tooBig())
        canvas.setFontSize(canvas.fontSize() - 1);
}

} // namespace

Printing::Printing(PrintDevice *device) : m_device(device) {}

PrintDevice &Printing::current() const
{
    if (!m_device)
        throw Error(QStringLiteral("プリンタが選択されていません"));
    return *m_device;
}

Canvas &Printing::canvas() const { return current().canvas(); }

// Read on every call. At 600 dpi on B4 this gives 600 / 360 × 1.2238 ≈ 2.0397 device units per
// page unit.
double Printing::fx() const { return current().dpiX() / 360.0 * printscale; }
double Printing::fy() const { return current().dpiY() / 360.0 * printscale; }
int Printing::X(int x) const { return round((x + Printgx) * fx()); }
int Printing::Y(int y) const { return round((y + Printgy) * fy()); }
// Lengths use fx only, so a pen width does not depend on the line's direction.
int Printing::length(int w) const { return round(w * fx()); }

void Printing::lineprint(int x1, int y1, int x2, int y2, int width)
{
    Canvas &c = canvas();
    c.setPenWidth(length(width));
    c.line(X(x1), Y(y1), X(x2), Y(y2));
}

namespace {
// The first multiple of 10 at or after v (negative values included).
int firstTen(int v) { return v + (10 - v % 10) % 10; }
} // namespace

void Printing::hdashprint(int x1, int y1, int x2, int y2, int width)
{
    Canvas &c = canvas();
    c.setPenWidth(length(width));
    // With x1 = 23, firstTen adds (10 − 3) % 10 = 7, so the first dash starts at 30. With x2 = 52,
    // dashes start at 30 and 40; 50 > 47 ends the loop, so no dash passes x2. For x1 = −23 the C++
    // remainder is −3, which gives −20.
    for (int x = firstTen(x1); x <= x2 - 5; x += 10)
        c.line(X(x), Y(y1), X(x + 5), Y(y2));
}

void Printing::vdashprint(int x1, int y1, int x2, int y2, int width)
{
    Canvas &c = canvas();
    c.setPenWidth(length(width));
    for (int y = firstTen(y1); y <= y2 - 5; y += 10)
        c.line(X(x1), Y(y), X(x2), Y(y + 5));
}

void Printing::boxprint(int x1, int y1, int x2, int y2, int width, bool filled)
{
    Canvas &c = canvas();
    c.setBrush(filled ? Brush::Black : Brush::White);
    c.setPenWidth(length(width));
    c.rectangle(X(x1), Y(y1), X(x2), Y(y2));
    c.setBrush(Brush::White);
}

void Printing::textprint(int x1, int y1, int x2, int y2, int align, const QByteArray &text)
{
    // Returns before the keeper is made, so the font stays untouched.
    if (text.isEmpty())
        return;
    Canvas &c = canvas();
    const double fx = this->fx(), fy = this->fy();
    const double gx = Printgx * fx, gy = Printgy * fy;
    const QString shown = sjis::decode(text);
    FontSizeKeeper keep(c);

    const double boxWidth = (x2 - x1) * fx;
    shrinkWhile(c, [&] { return boxWidth <= c.textExtent(shown).width(); });

    const QSize extent = c.textExtent(shown);
    const int tw = extent.width();
    // Centres a text of height th on the box's vertical midpoint in device units, then adds the
    // offset.
    auto centredY = [&](int th) { return round(((y1 + y2) * fy - th) / 2 + gy); };

    switch (align) {
    case 0: c.text(round((x1 + 5) * fx + gx), centredY(extent.height()), shown); break;
    case 2:
        // Texts of two bytes or fewer fall through to centring.
        if (text.size() > 2) {
            // Split at whole CP932 characters so single-byte text stays intact;
            // for double-byte text this is the last two bytes, as always.
            const QList<QByteArray> chars = sjis::characters(text);
            const QString last = sjis::decode(chars.last());
            const QString head = sjis::decode(text.left(text.size() - chars.last().size()));
            const int lastWidth = c.textExtent(last).width();
            const int n = int(head.size());
            // Box 1000, last width 40 and 4 head characters give round(960) / 4 = 240 per
            // character. The integer remainder is dropped, and the last character is placed on its
            // own.
            const int a = round(boxWidth - lastWidth) / n;
            const int y = centredY(c.textExtent(head).height());
            c.textWithAdvances(round(x1 * fx + gx), y, head, QList<int>(n, a));
            c.text(round(x2 * fx - lastWidth + gx), y, last);
            break;
        }
        [[fallthrough]];
    case 1: c.text(round(((x1 + x2) * fx - tw) / 2 + gx), centredY(extent.height()), shown); break;
    case 3: c.text(round(x2 * fx - tw + gx), centredY(extent.height()), shown); break;
    default: break;
    }
}

void Printing::tateprint(int x1, int y1, int x2, int y2, int align, const QByteArray &text)
{
    Q_UNUSED(align);
    Canvas &c = canvas();
    const double fx = this->fx(), fy = this->fy();
    const double gx = Printgx * fx, gy = Printgy * fy;
    // One line per whole CP932 character; double-byte text gives the same
    // lines as two-byte steps would.
    const QList<QByteArray> chars = sjis::characters(text);
    const int n = int(chars.size());
    if (n == 0)
        return;
    FontSizeKeeper keep(c);

    const QString a = QStringLiteral("あ");
    const double boxWidth = (x2 - x1) * fx;
    const double boxHeight = (y2 - y1) * fy;
    // Both checks measure "あ". The second one shrinks the font further until n cells fit strictly
    // inside the box height.
    shrinkWhile(c, [&] { return boxWidth <= c.textExtent(a).width(); });
    shrinkWhile(c, [&] { return boxHeight <= n * double(c.textExtent(a).height()); });

    const QSize cell = c.textExtent(a);
    const int x = round(((x1 + x2) * fx - cell.width()) / 2 + gx);
    // A single character sits at the top; this also keeps step from dividing by zero.
    if (n == 1) {
        c.text(x, round(y1 * fy + gy), sjis::decode(chars.first()));
        return;
    }
    // Height 300, cell 60 and n = 5 give step 60, so the tops are at 0, 60, 120, 180 and 240, and
    // the last character ends at 300.
    const double step = (boxHeight - cell.height()) / (n - 1);
    for (int t = 0; t < n; ++t)
        c.text(x, round(y1 * fy + t * step + gy), sjis::decode(chars[t]));
    // The last character once more exactly at the bottom, whatever the
    // rounding of the steps did.
    c.text(x, round(y2 * fy - cell.height() + gy), sjis::decode(chars.last()));
}

void Printing::setPaper(bool isA4, bool portrait)
{
    current().setPaper(isA4 ? PaperSize::A4 : PaperSize::B4, portrait ? Orientation::Portrait : Orientation::Landscape);
}

void Printing::paperset(bool isA4, bool portrait)
{
    printscale = isA4 ? 1.0 : b4Scale;
    setPaper(isA4, portrait);
}

void Printing::papersetfix(bool isA4, bool portrait)
{
    printscale = 1.0;
    setPaper(isA4, portrait);
}

// Sets the paper only; the scale chosen by an earlier paperset stays in force.
void Printing::a4set() { setPaper(true, true); }
void Printing::a4setl() { setPaper(true, false); }

} // namespace tvr
