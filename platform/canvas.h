#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <vector>

namespace tvr {

// The inside of a rectangle. The canvas starts with a white brush.
enum class Brush
{
    White,
    Black
};

enum class PaperSize
{
    A4,
    B4
}; // B4 is JIS B4, 257 x 364 mm
enum class Orientation
{
    Portrait,
    Landscape
};

// What a page layout draws on: a printer page, a PDF page or a recording.
// Coordinates are device dots from the top left corner of the printable page
// (x to the right, y downwards). The pen is black and solid; only its width
// changes. Font sizes are whole points. State (pen width, brush, font) stays
// from one page and one job to the next until it is changed.
class Canvas
{
public:
    virtual ~Canvas() = default;

    // Pen width in dots; 0 is the thinnest line the device draws.
    virtual void setPenWidth(int dots) = 0;
    virtual int penWidth() const = 0;
    virtual void setBrush(Brush brush) = 0;
    virtual Brush brush() const = 0;

    // Font by family name ("ＭＳ ゴシック", "ＭＳ 明朝"; mapped to installed
    // fonts at start) and size in points (at least 1).
    virtual void setFont(const QString &name, int points) = 0;
    virtual QString fontName() const = 0;
    virtual int fontSize() const = 0;
    virtual void setFontSize(int points) = 0;

    // Width (advance) and height (ascent + descent) of text in the current
    // font, in dots. Works outside a job too.
    virtual QSize textExtent(const QString &text) = 0;

    // Drawing; only inside a job (otherwise tvr::Error).
    // A line from (x1, y1) to (x2, y2) with the current pen.
    virtual void line(int x1, int y1, int x2, int y2) = 0;
    // A rectangle with corners (x1, y1) and (x2, y2): pen outline, brush inside.
    virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
    // The same with rounded corners, each a quarter of an ellipse cornerW
    // dots wide and cornerH dots high.
    virtual void roundRectangle(int x1, int y1, int x2, int y2, int cornerW, int cornerH) = 0;
    // Text whose cell's top left corner is (x, y).
    virtual void text(int x, int y, const QString &text) = 0;
    // Text drawn one character at a time: character i + 1 starts
    // advances[i] dots to the right of character i. Missing advances are 0.
    virtual void textWithAdvances(int x, int y, const QString &text, const QList<int> &advances) = 0;
};

// A printer as the print code sees it: resolution, paper, copies, jobs and
// the canvas of the current job.
class PrintDevice
{
public:
    virtual ~PrintDevice() = default;

    // Dots per inch.
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;
    // Size of the printable page in dots for the current paper.
    virtual QSize pageSize() const = 0;

    // Paper and orientation for the next job. Copies go back to 1, the way a
    // freshly fetched driver setting does. False when the printer refused;
    // the paper then stays as it was.
    virtual bool setPaper(PaperSize paper, Orientation orientation) = 0;
    virtual PaperSize paper() const = 0;
    virtual Orientation orientation() const = 0;
    // Copies of the whole job (at least 1); set after the paper.
    virtual void setCopies(int copies) = 0;
    virtual int copies() const = 0;

    // A job: begin, draw, new page as needed, end. Throws tvr::Error when the
    // job cannot start or be finished. abortJob drops what was drawn.
    virtual void beginJob(const QString &title = QString()) = 0;
    virtual void newPage() = 0;
    virtual void endJob() = 0;
    virtual void abortJob() = 0;
    virtual bool inJob() const = 0;

    virtual Canvas &canvas() = 0;
};

// Begins a job and aborts it when left without finish() (an exception in a
// page layout leaves no half job behind).
class PrintJob
{
public:
    explicit PrintJob(PrintDevice &device, const QString &title = QString());
    ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    void newPage();
    void finish();

private:
    PrintDevice &m_device;
    bool m_open = true;
};

// One logged call of a recording device.
struct DrawCall
{
    enum Kind
    {
        BeginJob,
        NewPage,
        EndJob,
        AbortJob,
        Line,
        Rectangle,
        RoundRectangle,
        Text
    };

    Kind kind = Line;
    // Line: the ends. Rectangle: the corners. Text: x1, y1 = the cell's top
    // left; x2, y2 = its right and bottom edge by the extent rule.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int cornerW = 0, cornerH = 0; // RoundRectangle
    QString text;                 // Text; the job title for BeginJob
    QList<int> advances;          // Text drawn with textWithAdvances
    QString fontName;             // state at the time of the call
    int fontSize = 0;
    int penWidth = 0;
    Brush brush = Brush::White;
    int page = 0; // 1-based page of the job (0 outside a job)

    // A call of the kind with the canvas's font, pen width and brush.
    static DrawCall withState(Kind kind, const Canvas &canvas);
};

// The calls as plain text, one call a line, for golden page dumps:
//   job "title" | page 2 | end | abort
//   line x1 y1 x2 y2 pen P
//   rect x1 y1 x2 y2 pen P brush white|black
//   roundrect x1 y1 x2 y2 corner W H pen P brush white|black
//   text x1 y1 x2 y2 "font" points "text" [adv a1,a2,...]
// Coordinates are integers; texts are UTF-8 in double quotes with \ and "
// escaped, and CR, LF, tab as \r, \n, \t. Every line ends in LF.
QByteArray dumpCalls(const std::vector<DrawCall> &calls);

// A canvas that draws nothing and logs every call. Text extent rule, so tests
// can compute positions: a character is e = Round(points × dpi / 72) dots
// wide, or e / 2 (integer division) for a character CP932 keeps in one byte
// (ASCII, half-width katakana); the height is Round(points × dpiY / 72).
// At 360 dpi and 10 points: "国" is 50 x 50, "A" is 25 x 50.
class RecordingCanvas : public Canvas
{
public:
    explicit RecordingCanvas(int dpiX = 360, int dpiY = 360);

    void setResolution(int dpiX, int dpiY);
    void setPenWidth(int dots) override;
    int penWidth() const override { return m_penWidth; }
    void setBrush(Brush brush) override { m_brush = brush; }
    Brush brush() const override { return m_brush; }
    void setFont(const QString &name, int points) override;
    QString fontName() const override { return m_fontName; }
    int fontSize() const override { return m_fontSize; }
    void setFontSize(int points) override;
    QSize textExtent(const QString &text) override;
    void line(int x1, int y1, int x2, int y2) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void roundRectangle(int x1, int y1, int x2, int y2, int cornerW, int cornerH) override;
    void text(int x, int y, const QString &text) override;
    void textWithAdvances(int x, int y, const QString &text, const QList<int> &advances) override;

    // Drawing outside a job throws unless the canvas is free (the default
    // for a canvas of its own; a RecordingDevice makes it strict).
    void setStrict(bool strict) { m_strict = strict; }
    void setPage(int page) { m_page = page; }
    void log(DrawCall call);

    const std::vector<DrawCall> &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    // The logged calls of one kind, in order.
    std::vector<DrawCall> calls(DrawCall::Kind kind) const;
    // The logged text calls that drew exactly this text, in order.
    std::vector<DrawCall> texts(const QString &text) const;
    // Every logged call as text (see dumpCalls).
    QByteArray dump() const { return dumpCalls(m_calls); }

private:
    DrawCall stamped(DrawCall::Kind kind) const;
    void requireDrawing() const;

    int m_dpiX, m_dpiY;
    int m_penWidth = 0;
    Brush m_brush = Brush::White;
    QString m_fontName;
    int m_fontSize = 10;
    bool m_strict = false;
    int m_page = 0;
    std::vector<DrawCall> m_calls;
};

// A printer that records: its canvas logs every call, and job events
// (BeginJob, NewPage, EndJob, AbortJob) go into the same log. A4 portrait,
// 360 dpi unless told otherwise.
class RecordingDevice : public PrintDevice
{
public:
    explicit RecordingDevice(int dpiX = 360, int dpiY = 360);

    void setResolution(int dpiX, int dpiY);
    // For tests: the next paper set-ups fail (return false) while set.
    void setPaperFailure(bool fail) { m_paperFailure = fail; }

    int dpiX() const override { return m_dpiX; }
    int dpiY() const override { return m_dpiY; }
    QSize pageSize() const override;
    bool setPaper(PaperSize paper, Orientation orientation) override;
    PaperSize paper() const override { return m_paper; }
    Orientation orientation() const override { return m_orientation; }
    void setCopies(int copies) override;
    int copies() const override { return m_copies; }
    void beginJob(const QString &title = QString()) override;
    void newPage() override;
    void endJob() override;
    void abortJob() override;
    bool inJob() const override { return m_inJob; }
    Canvas &canvas() override { return m_canvas; }

    RecordingCanvas &recording() { return m_canvas; }
    const std::vector<DrawCall> &calls() const { return m_canvas.calls(); }
    std::vector<DrawCall> calls(DrawCall::Kind kind) const { return m_canvas.calls(kind); }
    std::vector<DrawCall> texts(const QString &text) const { return m_canvas.texts(text); }
    // Every logged call, job events included, as text (see dumpCalls).
    QByteArray dump() const { return m_canvas.dump(); }
    int jobs() const { return m_jobs; }  // jobs ended
    int pages() const { return m_page; } // pages of the current or last job

private:
    int m_dpiX, m_dpiY;
    RecordingCanvas m_canvas;
    PaperSize m_paper = PaperSize::A4;
    Orientation m_orientation = Orientation::Portrait;
    int m_copies = 1;
    bool m_paperFailure = false;
    bool m_inJob = false;
    int m_jobs = 0;
    int m_page = 0;
};

// Paper in millimetres (portrait): A4 210 x 297, JIS B4 257 x 364.
QSizeF paperMillimetres(PaperSize paper, Orientation orientation);

// The default font of every canvas.
QString defaultFontName();

} // namespace tvr
