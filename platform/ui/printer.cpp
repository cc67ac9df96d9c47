/*
 * Implements the print devices behind PrinterLayer: a canvas that draws through a QPainter, a
 * system printer, and a PDF pseudo-printer that writes each job to a new file. PrinterLayer lists
 * the system printers sorted, with "PDF" last. current() makes a device for the selected entry
 * when it is first needed, and each PrintDevice call is forwarded to that device. Changing the
 * list, the selection or the PDF resolution drops the device, so the next use starts from fresh
 * settings. A job runs beginJob, then newPage as needed, then endJob or abortJob. The canvas is
 * attached to a painter only between begin and end; drawing outside that throws Error. PDF copies
 * are made by recording the job's draw calls and replaying them at endJob.
 */
#include "platform/ui/printer.h"

#include "platform/error.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace tvr {

namespace {

// Any paper other than A4 maps to JIS B4, which paper() reads back as B4.
QPageSize pageSizeOf(PaperSize paper) { return QPageSize(paper == PaperSize::A4 ? QPageSize::A4 : QPageSize::JisB4); }

QPageLayout::Orientation orientationOf(Orientation o)
{
    return o == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
}

// The message of the Error thrown by drawing or paging while no job is open.
QString notPrinting() { return QStringLiteral("印刷が開始されていません"); }

// A canvas over a QPainter. Metrics come from a device of the job's
// resolution, so measuring works before and between jobs. While `tee` is set
// every drawing call is also kept, so a job can be drawn again for copies.
class PainterCanvas : public Canvas
{
public:
    // The font is set at once, so metrics() always has a font; setMetricsDevice can swap the
    // device before any measuring.
    explicit PainterCanvas(const QPaintDevice *metricsDevice) : m_metricsDevice(metricsDevice)
    {
        setFont(defaultFontName(), 10);
    }

    // Metrics and cached extents depend on the device's resolution, so both are dropped. clear()
    // destroyed the hash m_extents pointed into, so it is pointed again at a new empty one for the
    // current font.
    void setMetricsDevice(const QPaintDevice *device)
    {
        m_metricsDevice = device;
        m_metrics.reset();
        m_extentCache.clear();
        m_extents = &m_extentCache[{m_fontName, m_fontSize}];
    }

    // Font, pen and brush set while detached live only in the canvas fields, so they are pushed
    // onto each newly attached painter.
    void attach(QPainter *painter)
    {
        m_painter = painter;
        applyPen();
        applyBrush();
        m_painter->setFont(m_font);
    }
    void detach() { m_painter = nullptr; }
    // The vector is not owned here; null stops the recording.
    void setTee(std::vector<DrawCall> *tee) { m_tee = tee; }

    void setPenWidth(int dots) override
    {
        // Negative widths become 0, which applyPen draws one dot wide.
        m_penWidth = std::max(0, dots);
        if (m_painter)
            applyPen();
    }
    int penWidth() const override { return m_penWidth; }
    void setBrush(Brush brush) override
    {
        m_brush = brush;
        if (m_painter)
            applyBrush();
    }
    Brush brush() const override { return m_brush; }

    void setFont(const QString &name, int points) override
    {
        m_fontName = name;
        // Point sizes below 1 become 1.
        m_fontSize = std::max(1, points);
        fontChanged();
    }
    QString fontName() const override { return m_fontName; }
    int fontSize() const override { return m_fontSize; }
    void setFontSize(int points) override
    {
        // The clamped size is compared, so setting the same size again keeps the font, metrics and
        // extent cache.
        if (std::max(1, points) == m_fontSize)
            return;
        m_fontSize = std::max(1, points);
        fontChanged();
    }

    QSize textExtent(const QString &text) override
    {
        // Layouts measure the same short texts (numbers, names, captions)
        // again and again, and shaping is the costly part of a page.
        auto hit = m_extents->constFind(text);
        if (hit != m_extents->constEnd())
            return *hit;
        const QFontMetrics &fm = metrics();
        const QSize extent(fm.horizontalAdvance(text), fm.height());
        // Each font's cache is capped. After 20000 distinct texts, new texts are measured every
        // time but not stored.
        if (m_extents->size() < 20000)
            m_extents->insert(text, extent);
        return extent;
    }

    void line(int x1, int y1, int x2, int y2) override
    {
        painter().drawLine(x1, y1, x2, y2);
        // painter() throws before keep runs, so a failed draw is never recorded.
        keep(DrawCall::Line, x1, y1, x2, y2);
    }

    void rectangle(int x1, int y1, int x2, int y2) override
    {
        // normalized() lets the two corners come in either order.
        painter().drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
        keep(DrawCall::Rectangle, x1, y1, x2, y2);
    }

    void roundRectangle(int x1, int y1, int x2, int y2, int cornerW, int cornerH) override
    {
        // The corner sizes are full widths and heights, and Qt takes radii, so they are halved: a
        // 40 by 20 corner gives radii 20 and 10.
        painter().drawRoundedRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), cornerW / 2.0, cornerH / 2.0,
                                  Qt::AbsoluteSize);
        keep(DrawCall::RoundRectangle, x1, y1, x2, y2);
        // keep() has no corner fields, so the corners are set on the call it has just pushed.
        if (m_tee)
            m_tee->back().cornerW = cornerW, m_tee->back().cornerH = cornerH;
    }

    void text(int x, int y, const QString &text) override
    {
        // y is the top of the text line and drawText takes the baseline, so the font's ascent is
        // added.
        painter().drawText(QPoint(x, y + metrics().ascent()), text);
        keep(DrawCall::Text, x, y, 0, 0, text);
    }

    void textWithAdvances(int x, int y, const QString &text, const QList<int> &advances) override
    {
        QPainter &p = painter();
        const int baseline = y + metrics().ascent();
        int at = x;
        // Each character is drawn on its own at `at`, which then moves by that character's
        // advance. Characters past the end of `advances` move by 0.
        for (qsizetype i = 0; i < text.size(); ++i) {
            p.drawText(QPoint(at, baseline), QString(text[i]));
            at += i < advances.size() ? advances[i] : 0;
        }
        // Recorded with its advances; replay picks text() or textWithAdvances by whether the
        // advances are empty.
        keep(DrawCall::Text, x, y, 0, 0, text, advances);
    }

    // Draws kept calls again, state included.
    void replay(const std::vector<DrawCall> &calls, const std::function<void()> &newPage)
    {
        for (const DrawCall &c : calls) {
            if (c.kind == DrawCall::NewPage) {
                // The canvas has no writer of its own, so the caller supplies the page break.
                newPage();
                continue;
            }
            // The font is set only when it differs, which keeps the metrics and extent cache; pen
            // and brush are restored on every call.
            if (c.fontName != m_fontName || c.fontSize != m_fontSize)
                setFont(c.fontName, c.fontSize);
            setPenWidth(c.penWidth);
            setBrush(c.brush);
            switch (c.kind) {
            case DrawCall::Line: line(c.x1, c.y1, c.x2, c.y2); break;
            case DrawCall::Rectangle: rectangle(c.x1, c.y1, c.x2, c.y2); break;
            case DrawCall::RoundRectangle: roundRectangle(c.x1, c.y1, c.x2, c.y2, c.cornerW, c.cornerH); break;
            case DrawCall::Text:
                if (c.advances.isEmpty())
                    text(c.x1, c.y1, c.text);
                else
                    textWithAdvances(c.x1, c.y1, c.text, c.advances);
                break;
            // NewPage is handled above; no other kind draws anything.
            default: break;
            }
        }
    }

private:
    QPainter &painter()
    {
        if (!m_painter)
            throw Error(notPrinting());
        return *m_painter;
    }

    const QFontMetrics &metrics()
    {
        // Built lazily from the current font and metrics device; fontChanged and setMetricsDevice
        // reset it.
        if (!m_metrics)
            m_metrics.emplace(m_font, m_metricsDevice);
        return *m_metrics;
    }

    void fontChanged()
    {
        m_font = QFont(m_fontName);
        m_font.setPointSize(m_fontSize);
        m_metrics.reset();
        // A std::map keeps its values in place, so this pointer stays valid while other fonts'
        // hashes are added.
        m_extents = &m_extentCache[{m_fontName, m_fontSize}];
        if (m_painter)
            m_painter->setFont(m_font);
    }

    void applyPen()
    {
        // Width 0 is the thinnest line: one dot, as a printer draws it.
        m_painter->setPen(QPen(Qt::black, std::max(1, m_penWidth), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    void applyBrush() { m_painter->setBrush(m_brush == Brush::Black ? Qt::black : Qt::white); }

    void keep(DrawCall::Kind kind, int x1, int y1, int x2, int y2, const QString &text = QString(),
              const QList<int> &advances = {})
    {
        if (!m_tee)
            return;
        // The call carries the canvas state that replay restores: font name and size, pen width
        // and brush.
        DrawCall c = DrawCall::withState(kind, *this);
        c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
        c.text = text;
        c.advances = advances;
        m_tee->push_back(std::move(c));
    }

    const QPaintDevice *m_metricsDevice;
    QPainter *m_painter = nullptr;
    std::vector<DrawCall> *m_tee = nullptr;
    QString m_fontName;
    int m_fontSize = 10;
    QFont m_font;
    std::optional<QFontMetrics> m_metrics;
    std::map<std::pair<QString, int>, QHash<QString, QSize>> m_extentCache; // by font name and size
    QHash<QString, QSize> *m_extents = nullptr;                             // of the current font
    int m_penWidth = 0;
    Brush m_brush = Brush::White;
};

// A system printer through Qt print support; copies are the driver's.
class QtPrinterDevice : public PrintDevice
{
public:
    // The printer is made in high-resolution mode and is also the canvas's metrics device, so
    // measuring uses the printer's own resolution.
    explicit QtPrinterDevice(const QString &name)
        : m_name(name), m_printer(QPrinter::HighResolution), m_canvas(&m_printer)
    {
        m_printer.setPrinterName(name);
        m_canvas.setMetricsDevice(&m_printer);
    }
    // An open job is aborted, so the painter is never destroyed while still active.
    ~QtPrinterDevice() override { abortJob(); }

    int dpiX() const override { return m_printer.resolution(); }
    int dpiY() const override { return m_printer.resolution(); }
    // This is the printable rectangle inside the driver's margins, whereas the PDF device uses the
    // full sheet.
    QSize pageSize() const override { return m_printer.pageLayout().paintRectPixels(m_printer.resolution()).size(); }

    bool setPaper(PaperSize paper, Orientation orientation) override
    {
        // If the size or the orientation is refused, restoring the saved layout undoes both, and
        // false is returned.
        const QPageLayout before = m_printer.pageLayout();
        if (!m_printer.setPageSize(pageSizeOf(paper)) || !m_printer.setPageOrientation(orientationOf(orientation))) {
            m_printer.setPageLayout(before);
            return false;
        }
        // Every paper set-up starts again from one copy.
        m_printer.setCopyCount(1);
        return true;
    }
    PaperSize paper() const override
    {
        return m_printer.pageLayout().pageSize().id() == QPageSize::JisB4 ? PaperSize::B4 : PaperSize::A4;
    }
    Orientation orientation() const override
    {
        return m_printer.pageLayout().orientation() == QPageLayout::Landscape ? Orientation::Landscape
                                                                              : Orientation::Portrait;
    }
    // Counts below 1 become 1. The driver makes the copies from this count.
    void setCopies(int copies) override { m_printer.setCopyCount(std::max(1, copies)); }
    int copies() const override { return m_printer.copyCount(); }

    void beginJob(const QString &title) override
    {
        // A second beginJob during an active job throws rather than restarting it.
        if (m_painter.isActive())
            throw Error(QStringLiteral("印刷中です"));
        m_printer.setDocName(title);
        if (!m_painter.begin(&m_printer))
            throw Error(QStringLiteral("プリンタ %1 で印刷を開始できません").arg(m_name));
        m_canvas.attach(&m_painter);
    }
    void newPage() override
    {
        if (!m_painter.isActive())
            throw Error(notPrinting());
        if (!m_printer.newPage())
            throw Error(QStringLiteral("プリンタ %1 で改ページできません").arg(m_name));
    }
    void endJob() override
    {
        if (!m_painter.isActive())
            throw Error(notPrinting());
        // The canvas is detached before the painter ends, so any later drawing throws instead of
        // using an ended painter.
        m_canvas.detach();
        if (!m_painter.end())
            throw Error(QStringLiteral("プリンタ %1 で印刷を終了できません").arg(m_name));
    }
    void abortJob() override
    {
        if (!m_painter.isActive())
            return;
        m_canvas.detach();
        // The printer is aborted before the painter ends, so the job is discarded rather than
        // finished.
        m_printer.abort();
        m_painter.end();
    }
    bool inJob() const override { return m_painter.isActive(); }
    Canvas &canvas() override { return m_canvas; }

private:
    QString m_name; // as listed; QPrinter forgets a name it does not know
    QPrinter m_printer;
    QPainter m_painter;
    PainterCanvas m_canvas;
};

// The pseudo-printer: each job becomes a new PDF file in `folder`. Copies
// repeat the job's pages.
class PdfDevice : public PrintDevice
{
public:
    // The canvas starts with no metrics device. m_measure, a writer over a buffer that is never
    // saved, supplies metrics at m_dpi before any job.
    PdfDevice(const QString &folder, int dpi) : m_folder(folder), m_dpi(dpi), m_canvas(nullptr)
    {
        m_measure = std::make_unique<QPdfWriter>(&m_nowhere);
        m_measure->setResolution(m_dpi);
        m_measure->setPageLayout(layout());
        m_canvas.setMetricsDevice(m_measure.get());
    }
    ~PdfDevice() override { abortJob(); }

    QString lastFile() const { return m_lastFile; }

    int dpiX() const override { return m_dpi; }
    int dpiY() const override { return m_dpi; }
    // Margins are zero (see layout()), so the page is the whole sheet in dots.
    QSize pageSize() const override { return layout().fullRectPixels(m_dpi).size(); }

    // Always succeeds; the values are only stored, and copies go back to 1.
    bool setPaper(PaperSize paper, Orientation orientation) override
    {
        m_paper = paper;
        m_orientation = orientation;
        m_copies = 1;
        return true;
    }
    PaperSize paper() const override { return m_paper; }
    Orientation orientation() const override { return m_orientation; }
    void setCopies(int copies) override { m_copies = std::max(1, copies); }
    int copies() const override { return m_copies; }

    void beginJob(const QString &title) override
    {
        // A non-null m_writer is what marks an open job.
        if (m_writer)
            throw Error(QStringLiteral("印刷中です"));
        openFile();
        m_writer = std::make_unique<QPdfWriter>(m_file.get());
        m_writer->setResolution(m_dpi);
        m_writer->setPageLayout(layout());
        m_writer->setTitle(title);
        m_writer->setCreator(QStringLiteral("Tavrino"));
        if (!m_painter.begin(m_writer.get())) {
            // On failure dropJob deletes the empty file before the error is thrown.
            dropJob();
            throw Error(QStringLiteral("印刷ファイル %1 を作成できません").arg(m_path));
        }
        m_kept.clear();
        // Calls are recorded only when copies will be replayed.
        m_canvas.setTee(m_copies > 1 ? &m_kept : nullptr);
        m_canvas.attach(&m_painter);
    }

    void newPage() override
    {
        if (!m_writer)
            throw Error(notPrinting());
        m_writer->newPage();
        // Page breaks are recorded as well, so each replayed copy breaks where the original did.
        if (m_copies > 1) {
            DrawCall c;
            c.kind = DrawCall::NewPage;
            m_kept.push_back(c);
        }
    }

    void endJob() override
    {
        if (!m_writer)
            throw Error(notPrinting());
        // Recording stops before the replay; otherwise replayed calls would be appended to m_kept
        // while it is being iterated.
        m_canvas.setTee(nullptr);
        // The copies change the canvas state; the next job starts from the
        // state this one ended with.
        const QString font = m_canvas.fontName();
        const int size = m_canvas.fontSize(), pen = m_canvas.penWidth();
        const Brush brush = m_canvas.brush();
        // Each extra copy starts on a new page. With 3 copies the job's pages are followed by two
        // replays, each preceded by a page break.
        for (int copy = 1; copy < m_copies; ++copy) {
            m_writer->newPage();
            m_canvas.replay(m_kept, [this] { m_writer->newPage(); });
        }
        m_kept.clear();
        m_canvas.setFont(font, size);
        m_canvas.setPenWidth(pen);
        m_canvas.setBrush(brush);
        m_canvas.detach();
        m_painter.end();
        m_writer.reset();
        // The writer is destroyed first, so its output is in the file before flushing. A failed
        // write removes the partial file and throws.
        const bool ok = m_file->flush() && m_file->error() == QFileDevice::NoError;
        m_file->close();
        if (!ok) {
            QFile::remove(m_path);
            throw Error(QStringLiteral("印刷ファイル %1 を書き込めません").arg(m_path));
        }
        m_file.reset();
        // Set only after a successful write.
        m_lastFile = m_path;
    }

    void abortJob() override
    {
        // Without an open job there is nothing to undo.
        if (!m_writer)
            return;
        m_canvas.setTee(nullptr);
        m_kept.clear();
        m_canvas.detach();
        m_painter.end();
        // The partly written file is deleted.
        dropJob();
    }

    bool inJob() const override { return bool(m_writer); }
    Canvas &canvas() override { return m_canvas; }

private:
    QPageLayout layout() const
    {
        // Zero margins make the whole sheet drawable.
        return QPageLayout(pageSizeOf(m_paper), orientationOf(m_orientation), QMarginsF(0, 0, 0, 0));
    }

    void openFile()
    {
        QDir dir(m_folder);
        // The folder is created only when missing, owner-only. Its permissions are set again even
        // when it already exists.
        if (!dir.exists() && !QDir().mkdir(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            throw Error(QStringLiteral("フォルダ %1 を作成できません").arg(m_folder));
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Names sort by time; a second job within the same millisecond gets
        // a suffix that sorts after it, and no file is ever overwritten.
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        // Tries the stamp, then stamp_01 up to stamp_99. NewOnly fails on an existing file. A
        // failure while no file exists is some other error, so trying stops.
        for (int i = 0; i < 100; ++i) {
            const QString name = i == 0 ? stamp : stamp + QStringLiteral("_%1").arg(i, 2, 10, QLatin1Char('0'));
            m_path = QDir(m_folder).filePath(name + QStringLiteral(".pdf"));
            m_file = std::make_unique<QFile>(m_path);
            if (m_file->open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
                return;
            if (!m_file->exists())
                break;
        }
        m_file.reset();
        // The message names the last path tried.
        throw Error(QStringLiteral("印刷ファイル %1 を作成できません").arg(m_path));
    }

    void dropJob()
    {
        // The writer writes into m_file, so it is destroyed before the file is closed and removed.
        m_writer.reset();
        if (m_file) {
            m_file->close();
            m_file->remove();
            m_file.reset();
        }
    }

    QString m_folder;
    int m_dpi;
    PaperSize m_paper = PaperSize::A4;
    Orientation m_orientation = Orientation::Portrait;
    int m_copies = 1;
    QBuffer m_nowhere;
    std::unique_ptr<QPdfWriter> m_measure;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    PainterCanvas m_canvas;
    // The current job's draw calls; filled only when copies are above 1.
    std::vector<DrawCall> m_kept;
    QString m_path;
    QString m_lastFile;
};

} // namespace

// --- PrinterLayer -------------------------------------------------------------

PrinterLayer::PrinterLayer(const QString &programFolder) : m_programFolder(programFolder)
{
    rebuild(QPrinterInfo::availablePrinterNames());
}

PrinterLayer::~PrinterLayer() = default;

QString PrinterLayer::pdfPrinterName() { return QStringLiteral("PDF"); }

QStringList PrinterLayer::printers() const { return m_names; }
int PrinterLayer::count() const { return int(m_names.size()); }
QString PrinterLayer::selectedName() const { return m_names.value(m_selected); }
// "PDF" is always appended last, so it is selected exactly when the index is the last one.
bool PrinterLayer::pdfSelected() const { return m_selected == count() - 1; }
QString PrinterLayer::pdfFolder() const
{
    return QDir(m_programFolder).filePath(QStringLiteral("print")) + QLatin1Char('/');
}

void PrinterLayer::rebuild(const QStringList &systemPrinters)
{
    // Resetting the device would destroy it, and the device destructors abort an open job, so
    // changing the list is refused during a job.
    if (inJob())
        throw Error(QStringLiteral("印刷中はプリンタを変更できません"));
    m_names = systemPrinters;
    // Sorted without regard to case. "PDF" is appended after sorting, so it stays last whatever
    // the system printers are called.
    std::sort(m_names.begin(), m_names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_names.append(pdfPrinterName());
    // The first entry is selected and the device dropped, so the next use builds it with default
    // settings.
    m_selected = 0;
    m_device.reset();
}

void PrinterLayer::setSystemPrinters(const QStringList &names) { rebuild(names); }

void PrinterLayer::select(int index)
{
    if (inJob())
        throw Error(QStringLiteral("印刷中はプリンタを変更できません"));
    // An index outside the list selects the first entry.
    if (index < 0 || index >= count())
        index = 0;
    // Selecting the same entry again keeps its device and settings; a different entry, or a
    // missing device, starts fresh.
    if (index != m_selected || !m_device) {
        m_selected = index;
        m_device.reset();
    }
}

void PrinterLayer::setRecordingDevice(RecordingDevice *device) { m_recording = device; }

void PrinterLayer::setPdfResolution(int dpi)
{
    // The floor is 72 dpi. A PDF device that is idle is dropped so the new resolution applies;
    // otherwise it applies to the next PDF device made.
    m_pdfDpi = std::max(72, dpi);
    if (pdfSelected() && !inJob())
        m_device.reset();
}

PrintDevice &PrinterLayer::current() const
{
    // A recording device overrides the selection for every call.
    if (m_recording)
        return *m_recording;
    if (!m_device) {
        // m_device is mutable, so const callers such as dpiX() can build it.
        if (pdfSelected())
            m_device = std::make_unique<PdfDevice>(pdfFolder(), m_pdfDpi);
        else
            m_device = std::make_unique<QtPrinterDevice>(m_names.value(m_selected));
    }
    return *m_device;
}

int PrinterLayer::dpiX() const { return current().dpiX(); }
int PrinterLayer::dpiY() const { return current().dpiY(); }
QSize PrinterLayer::pageSize() const { return current().pageSize(); }

bool PrinterLayer::setPaper(PaperSize paper, Orientation orientation)
{
    // The hook is asked first; when it refuses, the device is not touched.
    if (m_paperHook && !m_paperHook())
        return false;
    return current().setPaper(paper, orientation);
}

PaperSize PrinterLayer::paper() const { return current().paper(); }
Orientation PrinterLayer::orientation() const { return current().orientation(); }
void PrinterLayer::setCopies(int copies) { current().setCopies(copies); }
int PrinterLayer::copies() const { return current().copies(); }
void PrinterLayer::beginJob(const QString &title) { current().beginJob(title); }
void PrinterLayer::newPage() { current().newPage(); }

void PrinterLayer::endJob()
{
    PrintDevice &device = current();
    device.endJob();
    // Only PDF jobs produce a file; other jobs leave the last PDF name unchanged.
    if (auto *pdf = dynamic_cast<PdfDevice *>(&device))
        m_lastPdf = pdf->lastFile();
}

void PrinterLayer::abortJob() { current().abortJob(); }

bool PrinterLayer::inJob() const
{
    if (m_recording)
        return m_recording->inJob();
    // No device yet means no job.
    return m_device && m_device->inJob();
}

Canvas &PrinterLayer::canvas() { return current().canvas(); }

void fillPrinterList(QComboBox *box, const PrinterLayer *printers, int index, OutsideList outside)
{
    box->clear();
    if (printers)
        box->addItems(printers->printers());
    const int count = box->count();
    // With two printers plus "PDF" (count 3) and index 5: First selects 0, Last selects 2, None
    // gives -1, so no entry is current. With a null layer the count is 0 and Last also gives -1.
    if (index < 0 || index >= count)
        index = outside == OutsideList::First ? 0 : outside == OutsideList::Last ? count - 1 : -1;
    box->setCurrentIndex(index);
}

} // namespace tvr
