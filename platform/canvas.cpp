/*
 * Records print calls instead of drawing them, for tests and golden page dumps. A RecordingDevice
 * owns a strict RecordingCanvas and writes its job events into the canvas's call log through
 * log(), so drawing and job events share one ordered list. beginJob sets the canvas page to 1,
 * newPage raises it, and endJob or abortJob set it back to 0, which makes drawing outside a job
 * throw. Each drawing call is stamped with the current font, pen width, brush and page. dumpCalls
 * turns the log into one text line per call, and PrintJob pairs beginJob with an abort unless
 * finish() is reached.
 */
#include "platform/canvas.h"

#include "platform/error.h"

#include <algorithm>
#include <cmath>

namespace tvr {

QString defaultFontName() { return QStringLiteral("ＭＳ ゴシック"); }

QSizeF paperMillimetres(PaperSize paper, Orientation orientation)
{
    // Sizes are portrait in millimetres; landscape only swaps them, so A4 landscape is 297 x 210.
    const QSizeF portrait = paper == PaperSize::A4 ? QSizeF(210, 297) : QSizeF(257, 364);
    return orientation == Orientation::Portrait ? portrait : portrait.transposed();
}

// --- PrintJob ---------------------------------------------------------------

PrintJob::PrintJob(PrintDevice &device, const QString &title) : m_device(device) { m_device.beginJob(title); }

PrintJob::~PrintJob()
{
    // Aborts only when finish() was never reached and the device still reports a job, so a job
    // ended elsewhere is not touched.
    if (m_open && m_device.inJob())
        m_device.abortJob();
}

void PrintJob::newPage() { m_device.newPage(); }

void PrintJob::finish()
{
    // Cleared before endJob, so the destructor will not abort if endJob throws.
    m_open = false;
    m_device.endJob();
}

// --- RecordingCanvas --------------------------------------------------------

namespace {

// Characters CP932 keeps in one byte: ASCII and half-width katakana.
bool singleByte(QChar c)
{
    const char16_t u = c.unicode();
    // Half-width katakana is U+FF61 to U+FF9F. Every other code unit counts as full width,
    // including Latin-1 letters and each half of a surrogate pair.
    return u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F);
}

// Points to dots, rounded to the nearest integer: 10 pt at 360 dpi gives 50, and 9 pt gives 45.
int dotsOf(int points, int dpi) { return int(std::nearbyint(points * double(dpi) / 72.0)); }

} // namespace

RecordingCanvas::RecordingCanvas(int dpiX, int dpiY) : m_dpiX(dpiX), m_dpiY(dpiY), m_fontName(defaultFontName()) {}

void RecordingCanvas::setResolution(int dpiX, int dpiY)
{
    m_dpiX = dpiX;
    m_dpiY = dpiY;
}

void RecordingCanvas::setPenWidth(int dots) { m_penWidth = std::max(0, dots); }

void RecordingCanvas::setFont(const QString &name, int points)
{
    m_fontName = name;
    setFontSize(points);
}

void RecordingCanvas::setFontSize(int points) { m_fontSize = std::max(1, points); }

QSize RecordingCanvas::textExtent(const QString &text)
{
    // Width uses dpiX and height uses dpiY. Single-byte characters get full / 2 by integer
    // division: at 10 pt and 360 dpi, "A国" is 25 + 50 = 75 wide and 50 high; at 9 pt, "A" is 22.
    const int full = dotsOf(m_fontSize, m_dpiX);
    int width = 0;
    for (QChar c : text)
        width += singleByte(c) ? full / 2 : full;
    return QSize(width, dotsOf(m_fontSize, m_dpiY));
}

DrawCall DrawCall::withState(Kind kind, const Canvas &canvas)
{
    DrawCall call;
    call.kind = kind;
    call.fontName = canvas.fontName();
    call.fontSize = canvas.fontSize();
    call.penWidth = canvas.penWidth();
    call.brush = canvas.brush();
    return call;
}

DrawCall RecordingCanvas::stamped(DrawCall::Kind kind) const
{
    // The page is taken from the canvas, so a free canvas used outside a job stamps page 0.
    DrawCall call = DrawCall::withState(kind, *this);
    call.page = m_page;
    return call;
}

void RecordingCanvas::requireDrawing() const
{
    // Only a strict canvas refuses; a free one logs drawing at page 0.
    if (m_strict && m_page == 0)
        throw Error(QStringLiteral("印刷が開始されていません"));
}

void RecordingCanvas::log(DrawCall call)
{
    // Overwrites whatever page the caller set, so a job event carries the canvas page at the
    // moment it is logged.
    call.page = m_page;
    m_calls.push_back(std::move(call));
}

void RecordingCanvas::line(int x1, int y1, int x2, int y2)
{
    requireDrawing();
    DrawCall call = stamped(DrawCall::Line);
    call.x1 = x1, call.y1 = y1, call.x2 = x2, call.y2 = y2;
    m_calls.push_back(std::move(call));
}

void RecordingCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    requireDrawing();
    DrawCall call = stamped(DrawCall::Rectangle);
    call.x1 = x1, call.y1 = y1, call.x2 = x2, call.y2 = y2;
    m_calls.push_back(std::move(call));
}

void RecordingCanvas::roundRectangle(int x1, int y1, int x2, int y2, int cornerW, int cornerH)
{
    requireDrawing();
    DrawCall call = stamped(DrawCall::RoundRectangle);
    call.x1 = x1, call.y1 = y1, call.x2 = x2, call.y2 = y2;
    call.cornerW = cornerW, call.cornerH = cornerH;
    m_calls.push_back(std::move(call));
}

void RecordingCanvas::text(int x, int y, const QString &text)
{
    requireDrawing();
    const QSize extent = textExtent(text);
    DrawCall call = stamped(DrawCall::Text);
    call.x1 = x, call.y1 = y, call.x2 = x + extent.width(), call.y2 = y + extent.height();
    call.text = text;
    m_calls.push_back(std::move(call));
}

void RecordingCanvas::textWithAdvances(int x, int y, const QString &text, const QList<int> &advances)
{
    requireDrawing();
    DrawCall call = stamped(DrawCall::Text);
    int start = x;
    // Adds the advances of every character but the last, giving the last one's start. "AB" at x =
    // 100 with advances {30}, 10 pt and 360 dpi: start 130, x2 = 130 + 25 = 155.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        start += i < advances.size() ? advances[i] : 0;
    call.x1 = x, call.y1 = y;
    call.x2 = text.isEmpty() ? x : start + textExtent(text.right(1)).width();
    // The height comes from the whole text, while the width ends at the last character's own
    // extent.
    call.y2 = y + textExtent(text).height();
    call.text = text;
    call.advances = advances;
    m_calls.push_back(std::move(call));
}

std::vector<DrawCall> RecordingCanvas::calls(DrawCall::Kind kind) const
{
    std::vector<DrawCall> out;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(out),
                 [kind](const DrawCall &c) { return c.kind == kind; });
    return out;
}

std::vector<DrawCall> RecordingCanvas::texts(const QString &text) const
{
    std::vector<DrawCall> out;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(out),
                 [&text](const DrawCall &c) { return c.kind == DrawCall::Text && c.text == text; });
    return out;
}

namespace {

QByteArray quoted(const QString &text)
{
    QByteArray out = "\"";
    // Escapes byte by byte over UTF-8. The bytes of multi-byte characters are all 0x80 or above,
    // so they match no case and pass unchanged.
    for (char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + '"';
}

QByteArray corners(const DrawCall &c)
{
    return QByteArray::number(c.x1) + ' ' + QByteArray::number(c.y1) + ' ' + QByteArray::number(c.x2) + ' '
           + QByteArray::number(c.y2);
}

} // namespace

QByteArray dumpCalls(const std::vector<DrawCall> &calls)
{
    QByteArray out;
    for (const DrawCall &c : calls) {
        switch (c.kind) {
        case DrawCall::BeginJob: out += "job " + quoted(c.text); break;
        case DrawCall::NewPage: out += "page " + QByteArray::number(c.page); break;
        case DrawCall::EndJob: out += "end"; break;
        case DrawCall::AbortJob: out += "abort"; break;
        case DrawCall::Line: out += "line " + corners(c) + " pen " + QByteArray::number(c.penWidth); break;
        case DrawCall::Rectangle:
            out += "rect " + corners(c) + " pen " + QByteArray::number(c.penWidth) + " brush "
                   + (c.brush == Brush::Black ? "black" : "white");
            break;
        case DrawCall::RoundRectangle:
            out += "roundrect " + corners(c) + " corner " + QByteArray::number(c.cornerW) + ' '
                   + QByteArray::number(c.cornerH) + " pen " + QByteArray::number(c.penWidth) + " brush "
                   + (c.brush == Brush::Black ? "black" : "white");
            break;
        case DrawCall::Text:
            out += "text " + corners(c) + ' ' + quoted(c.fontName) + ' ' + QByteArray::number(c.fontSize) + ' '
                   + quoted(c.text);
            if (!c.advances.isEmpty()) {
                out += " adv ";
                for (qsizetype i = 0; i < c.advances.size(); ++i)
                    out += (i ? "," : "") + QByteArray::number(c.advances[i]);
            }
            break;
        }
        out += '\n';
    }
    return out;
}

// --- RecordingDevice --------------------------------------------------------

RecordingDevice::RecordingDevice(int dpiX, int dpiY) : m_dpiX(dpiX), m_dpiY(dpiY), m_canvas(dpiX, dpiY)
{
    // Strict, so drawing before beginJob or after endJob throws instead of being logged with page
    // 0.
    m_canvas.setStrict(true);
}

void RecordingDevice::setResolution(int dpiX, int dpiY)
{
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    m_canvas.setResolution(dpiX, dpiY);
}

QSize RecordingDevice::pageSize() const
{
    const QSizeF mm = paperMillimetres(m_paper, m_orientation);
    // A4 portrait at 360 dpi: 210 / 25.4 × 360 = 2976.4, which rounds to 2976, and 297 mm gives
    // 4209.
    return QSize(int(std::nearbyint(mm.width() / 25.4 * m_dpiX)), int(std::nearbyint(mm.height() / 25.4 * m_dpiY)));
}

bool RecordingDevice::setPaper(PaperSize paper, Orientation orientation)
{
    // A refused set-up leaves paper, orientation and copies as they were; a successful one resets
    // copies to 1.
    if (m_paperFailure)
        return false;
    m_paper = paper;
    m_orientation = orientation;
    m_copies = 1;
    return true;
}

void RecordingDevice::setCopies(int copies) { m_copies = std::max(1, copies); }

void RecordingDevice::beginJob(const QString &title)
{
    // Only one job at a time. The page is set to 1 before logging, so the BeginJob entry carries
    // page 1.
    if (m_inJob)
        throw Error(QStringLiteral("印刷中です"));
    m_inJob = true;
    m_page = 1;
    m_canvas.setPage(1);
    DrawCall call;
    call.kind = DrawCall::BeginJob;
    call.text = title;
    m_canvas.log(call);
}

void RecordingDevice::newPage()
{
    if (!m_inJob)
        throw Error(QStringLiteral("印刷が開始されていません"));
    // Raised before logging, so the NewPage entry and its dump line ("page 2") carry the new page.
    m_canvas.setPage(++m_page);
    DrawCall call;
    call.kind = DrawCall::NewPage;
    m_canvas.log(call);
}

void RecordingDevice::endJob()
{
    if (!m_inJob)
        throw Error(QStringLiteral("印刷が開始されていません"));
    DrawCall call;
    call.kind = DrawCall::EndJob;
    m_canvas.log(call);
    // EndJob is logged before the reset, so it keeps the last page. Only the canvas page goes to
    // 0; m_page stays, so pages() still reports the last job.
    m_canvas.setPage(0);
    m_inJob = false;
    // Counts ended jobs only; abortJob does not raise it.
    ++m_jobs;
}

void RecordingDevice::abortJob()
{
    // Outside a job this does nothing and logs nothing, so PrintJob's destructor cannot throw
    // here.
    if (!m_inJob)
        return;
    DrawCall call;
    call.kind = DrawCall::AbortJob;
    m_canvas.log(call);
    m_canvas.setPage(0);
    m_inJob = false;
}

} // namespace tvr
