#pragma once

#include <QByteArray>

namespace tvr {

class Canvas;
class PrintDevice;

// The print primitives and the paper set-up. The main menu owns one; every
// printing screen reaches it through AppContext::printing and draws on the
// current device (the selected printer of the PrinterLayer, or a recording
// device in tests) inside a job the screen has begun.
//
// Page units are 1/360 inch from the top left corner of the printable page.
// Device factors fx = dpiX / 360 × printscale, fy = dpiY / 360 × printscale;
// a page point (x, y) lands on X = Round((x + Printgx) × fx),
// Y = Round((y + Printgy) × fy); a length w on Round(w × fx). Round is half to
// even after floating-point arithmetic.
//
// Texts are CP932 bytes, as the records hold them. The caller chooses the font
// name and size on the canvas; textprint and tateprint shrink the font to fit
// (never below 1 point, where they draw anyway) and put the size back.
class Printing
{
public:
    explicit Printing(PrintDevice *device = nullptr);

    void setDevice(PrintDevice *device) { m_device = device; }
    PrintDevice *device() const { return m_device; }
    // The current device's canvas; throws tvr::Error when there is no device.
    Canvas &canvas() const;

    // 1.0 for A4, 1.2238 (257 / 210) for B4; set by paperset and papersetfix.
    double printscale = 1.0;
    // Print offsets of this PC in page units (Tavrino.ini, Basic).
    int Printgx = 0;
    int Printgy = 0;

    double fx() const;
    double fy() const;
    int X(int x) const;      // device x of page x, offset included
    int Y(int y) const;      // device y of page y, offset included
    int length(int w) const; // device length of a page length (by fx)

    // A straight line of the given width.
    void lineprint(int x1, int y1, int x2, int y2, int width);
    // Dashes 5 units long at every multiple of 10 from x1 to x2 - 5 (absolute
    // multiples, not offsets from x1), each from (x, y1) to (x + 5, y2).
    void hdashprint(int x1, int y1, int x2, int y2, int width);
    // The same along y, each dash from (x1, y) to (x2, y + 5).
    void vdashprint(int x1, int y1, int x2, int y2, int width);
    // A rectangle, black inside when filled, else white; the brush is white
    // afterwards.
    void boxprint(int x1, int y1, int x2, int y2, int width, bool filled);
    // Text fitted into the box and centred vertically. align: 0 left (5 units
    // inside), 1 centred, 2 spread over the box (first character at the left
    // edge, last one flush right), 3 right; any other value draws nothing. An
    // empty text draws nothing and leaves the font alone.
    void textprint(int x1, int y1, int x2, int y2, int align, const QByteArray &text);
    // Vertical text: one character a line, the first at the top of the box,
    // the last at its bottom, evenly spaced, centred by the width of "あ".
    // align is not used.
    void tateprint(int x1, int y1, int x2, int y2, int align, const QByteArray &text);

    // Paper for the next job: A4 or B4, portrait or landscape; printscale
    // 1.0 or 1.2238. When the printer refuses, printscale keeps its new
    // value and the paper stays as it was. Copies go back to 1.
    void paperset(bool isA4, bool portrait);
    // As paperset, with printscale 1.0 for either paper.
    void papersetfix(bool isA4, bool portrait);
    // A4 portrait / A4 landscape; printscale unchanged.
    void a4set();
    void a4setl();

private:
    PrintDevice &current() const;
    void setPaper(bool isA4, bool portrait);

    PrintDevice *m_device = nullptr;
};

} // namespace tvr
