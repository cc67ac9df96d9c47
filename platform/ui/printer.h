#pragma once

#include "platform/canvas.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;

namespace tvr {

// The printers of this PC: the system's printers in name order, then the
// pseudo-printer "PDF", which writes every job to a new PDF file in the
// program folder's print/ (folder 0700, files 0600; names sort by time and
// never overwrite). The layer is itself a PrintDevice that forwards to the
// selected printer, so the print primitives draw on whichever is chosen.
// Selecting another printer gives it its own fresh settings (paper, copies).
class PrinterLayer : public PrintDevice
{
public:
    // programFolder ends in "/". The system's printers are listed at once.
    explicit PrinterLayer(const QString &programFolder);
    ~PrinterLayer() override;
    PrinterLayer(const PrinterLayer &) = delete;
    PrinterLayer &operator=(const PrinterLayer &) = delete;

    static QString pdfPrinterName(); // "PDF"

    QStringList printers() const;
    int count() const;
    // An index outside the list selects the first entry. Throws tvr::Error
    // during a job.
    void select(int index);
    int selected() const { return m_selected; }
    QString selectedName() const;
    bool pdfSelected() const;
    // The folder PDF jobs go to (program folder + "print/").
    QString pdfFolder() const;
    // The PDF file of the last job ended on the pseudo-printer (empty if none).
    QString lastPdfFile() const { return m_lastPdf; }

    // For tests: replace the system's printers (the list is rebuilt and the
    // first entry selected).
    void setSystemPrinters(const QStringList &names);
    // For tests: every entry draws on this device instead (nullptr: back to
    // the real devices). The list and the selection stay.
    void setRecordingDevice(RecordingDevice *device);
    // For tests: called at every paper set-up; returning false makes it fail
    // as a printer driver that refuses would.
    void setPaperSetupHook(std::function<bool()> hook) { m_paperHook = std::move(hook); }
    // PDF resolution in dots per inch (default 360).
    void setPdfResolution(int dpi);

    int dpiX() const override;
    int dpiY() const override;
    QSize pageSize() const override;
    bool setPaper(PaperSize paper, Orientation orientation) override;
    PaperSize paper() const override;
    Orientation orientation() const override;
    void setCopies(int copies) override;
    int copies() const override;
    void beginJob(const QString &title = QString()) override;
    void newPage() override;
    void endJob() override;
    void abortJob() override;
    bool inJob() const override;
    Canvas &canvas() override;

private:
    // The device drawn on: the recording device when set, else the selected
    // printer's own, made when first needed.
    PrintDevice &current() const;
    void rebuild(const QStringList &systemPrinters);

    QString m_programFolder;
    QStringList m_names;
    int m_selected = 0;
    int m_pdfDpi = 360;
    mutable std::unique_ptr<PrintDevice> m_device; // made by current() when first needed
    RecordingDevice *m_recording = nullptr;
    std::function<bool()> m_paperHook;
    QString m_lastPdf;
};

// What a printing screen's printer list selects when the default printer
// index names no entry of it.
enum class OutsideList
{
    None,  // no entry (the printout then goes to the first printer)
    First, // the first entry
    Last,  // the last entry, "PDF"
};

// Fills a printing screen's drop-down list with the printers of `printers`
// (empty when it is null) and selects the entry at `index`, the main menu's
// default printer; an index outside the list selects as `outside` says.
void fillPrinterList(QComboBox *box, const PrinterLayer *printers, int index, OutsideList outside = OutsideList::None);

} // namespace tvr
