/*
 * Checks the printing layer from the recording canvas up to real PDF files. The recording canvas
 * and device log each draw call, so tests can compare logs and dumps without a printer.
 * PrinterLayer puts the system printers, sorted by name, ahead of a final PDF entry, and sends
 * drawing to the selected target. Printing calls go through the layer, and PDF jobs write files
 * into a folder under a temporary directory. The PDF checks read the file bytes directly and use
 * the pdftotext, pdfinfo and pdftoppm tools only when they are installed.
 */
#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "platform/error.h"
#include "platform/ui/fonts.h"
#include "platform/ui/printer.h"
#include "tests/support/golden.h"
#include "tests/support/tempfolder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// What a test needs to know of a PDF file, read from its bytes.
struct PdfFacts
{
    bool isPdf = false;
    QList<QSizeF> pages; // MediaBox sizes in points, in file order
    QByteArray bytes;
};

// An unreadable file gives default facts, so isPdf is false and pages is empty. Latin-1 decoding
// maps each byte to one character, so the regex can scan binary PDF data. Each MediaBox [x1 y1 x2
// y2] becomes a size of (x2−x1, y2−y1).
PdfFacts readPdf(const QString &path)
{
    PdfFacts f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return f;
    f.bytes = file.readAll();
    f.isPdf = f.bytes.startsWith("%PDF-") && f.bytes.trimmed().endsWith("%%EOF");
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    auto it = box.globalMatch(QString::fromLatin1(f.bytes));
    while (it.hasNext()) {
        const auto m = it.next();
        f.pages << QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(),
                          m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    return f;
}

// There are 72 points to an inch of 25.4 mm, so A4 at 210 × 297 mm is about 595.3 × 841.9 pt.
double points(double mm) { return mm / 25.4 * 72.0; }

// Runs a tool when installed; nullopt when it is not.
std::optional<QString> runTool(const QString &tool, const QStringList &args)
{
    // Three results are possible: nullopt when the tool is missing, an empty string on a timeout
    // or a nonzero exit, and stdout otherwise. Callers that only test for presence still run their
    // checks on the empty string.
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(exe, args);
    // The wait is capped at 30 seconds.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With no system printers the list holds only "PDF", so select(0) starts every fixture
        // test on the PDF target.
        installFontSubstitutions();
        layer.setSystemPrinters({});
        layer.select(0);
    }

    // This must be declared before layer, because members are built in declaration order and layer
    // is built from folder.path().
    test::TempFolder folder;
    PrinterLayer layer{folder.path()};
};

} // namespace

// The expected extents follow the rule width = points / 72 × dpi for each full-width character and
// half that for each half-width one, at 360 dpi. At 10 pt, 国 is 50 wide and A is 25, so 国語2 is
// 125. At 9 pt, 国A is 45 + 22.5 = 67.5, which the case expects as 67. An empty string still has
// the line height of 50.
TEST(RecordingCanvas, ExtentRuleIsComputable)
{
    RecordingCanvas c;
    struct Case
    {
        int points;
        const char *text;
        QSize extent;
    };
    const Case cases[] = {
        {10, "国", {50, 50}}, {10, "A", {25, 50}}, {10, "国語2", {125, 50}}, {10, "ｱｲ", {50, 50}},
        {9, "国A", {67, 45}}, {1, "国", {5, 5}},   {10, "", {0, 50}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        c.setFontSize(k.points);
        EXPECT_EQ(c.textExtent(u(k.text)), k.extent);
    }
    // The x resolution scales only the width: 10 / 72 × 720 = 100, while the height stays 50 at
    // 360 dpi.
    c.setResolution(720, 360);
    c.setFontSize(10);
    EXPECT_EQ(c.textExtent(u("国")), QSize(100, 50));
}

TEST(RecordingDevice, LogsJobsPagesAndRefusesDrawingOutsideAJob)
{
    RecordingDevice d;
    // Outside a job, drawing must throw, but measuring must still work.
    EXPECT_THROW(d.canvas().line(0, 0, 1, 1), Error);
    EXPECT_EQ(d.canvas().textExtent(u("国")).width(), 50); // measuring works
    {
        PrintJob job(d, u("名表"));
        d.canvas().line(0, 0, 1, 1);
        job.newPage();
        d.canvas().text(5, 6, u("氏名"));
        job.finish();
    }
    {
        // The destructor of an unfinished PrintJob logs AbortJob instead of EndJob. Only the
        // finished job counts in jobs().
        PrintJob job(d);
        d.canvas().line(0, 0, 1, 1);
        // Left without finish(), as an exception in a layout would.
    }
    std::vector<DrawCall::Kind> kinds;
    for (const DrawCall &c : d.calls())
        kinds.push_back(c.kind);
    EXPECT_EQ(kinds,
              (std::vector<DrawCall::Kind>{DrawCall::BeginJob, DrawCall::Line, DrawCall::NewPage, DrawCall::Text,
                                           DrawCall::EndJob, DrawCall::BeginJob, DrawCall::Line, DrawCall::AbortJob}));
    EXPECT_EQ(d.calls()[0].text, u("名表"));
    // The text after newPage() carries page 2. Its font name is the canvas default, because no
    // font was set.
    EXPECT_EQ(d.calls()[3].page, 2);
    EXPECT_EQ(d.calls()[3].fontName, u("ＭＳ ゴシック"));
    EXPECT_EQ(d.jobs(), 1);
    EXPECT_FALSE(d.inJob());
}

TEST(RecordingDevice, DumpIsOneCallALineWithIntegerCoordinatesAndUtf8Text)
{
    RecordingDevice d;
    {
        PrintJob job(d, u("名表 \"1\""));
        d.canvas().setPenWidth(5);
        d.canvas().line(150, 150, 577, 150);
        d.canvas().setBrush(Brush::Black);
        d.canvas().rectangle(1, 2, 3, 4);
        job.newPage();
        d.canvas().setFont(u("ＭＳ 明朝"), 14);
        d.canvas().text(10, 20, u("２年\\3組\r"));
        d.canvas().textWithAdvances(0, 0, u("AB"), {30});
        job.finish();
    }
    {
        PrintJob job(d);
    }
    // Quotes and backslashes are escaped, and \r is written as \\r. Text lines give the origin and
    // then origin + extent. At 14 pt a full-width character is 70 and a half-width one 35, so 10 +
    // 70+70+35+35+70+35 = 325 and 20 + 70 = 90. With an advance of 30 for A, "AB" ends at 30 + 35
    // = 65.
    EXPECT_EQ(d.dump(), QByteArray("job \"名表 \\\"1\\\"\"\n"
                                   "line 150 150 577 150 pen 5\n"
                                   "rect 1 2 3 4 pen 5 brush black\n"
                                   "page 2\n"
                                   "text 10 20 325 90 \"ＭＳ 明朝\" 14 \"２年\\\\3組\\r\"\n"
                                   "text 0 0 65 70 \"ＭＳ 明朝\" 14 \"AB\" adv 30\n"
                                   "end\n"
                                   "job \"\"\n"
                                   "abort\n"));
}

TEST(GoldenFiles, DiffShowsRemovedAndAddedLinesWithContext)
{
    const QByteArray before = "a\nb\nc\nd\ne\nf\ng\nh\ni\n";
    EXPECT_EQ(test::lineDiff(before, before), QString());
    // A hunk is headed by the first context line and keeps three unchanged lines on each side of
    // the change. The appended j also shows up as an added line at the end.
    EXPECT_EQ(test::lineDiff(before, "a\nb\nc\nd\nE\nf\ng\nh\ni\nj\n"),
              u("@@ line 2\n  b\n  c\n  d\n- e\n+ E\n  f\n  g\n  h\n  i\n+ j\n"));
    EXPECT_EQ(test::lineDiff("x\n", ""), u("@@ line 1\n- x\n"));
}

TEST_F(PrinterTest, ListsSystemPrintersByNameThenPdfAndSelectsTheFirstWhenOutOfRange)
{
    PrinterLayer real(folder.path());
    // Whatever printers the system has, PDF is listed last.
    EXPECT_EQ(real.printers().last(), u("PDF"));

    layer.setSystemPrinters({u("zeta"), u("Alpha"), u("beta")});
    // Names sort without regard to case, and PDF stays after them.
    EXPECT_EQ(layer.printers(), (QStringList{u("Alpha"), u("beta"), u("zeta"), u("PDF")}));
    for (int index : {3, 4, 99, -1}) {
        layer.select(3);
        layer.select(index);
        // With four entries, index 3 is valid, while 4, 99 and −1 each fall back to 0.
        EXPECT_EQ(layer.selected(), index == 3 ? 3 : 0) << index;
    }
    layer.select(3);
    EXPECT_TRUE(layer.pdfSelected());
    EXPECT_EQ(layer.dpiX(), 360);
}

TEST_F(PrinterTest, APrinterListShowsTheLayersPrintersAndSelectsTheDefaultIndex)
{
    layer.setSystemPrinters({u("zeta"), u("Alpha")});
    QComboBox box;
    box.addItem(u("stale"));
    // Stale items are cleared before filling, so the count is 3.
    fillPrinterList(&box, &layer, 1);
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(0), u("Alpha"));
    EXPECT_EQ(box.itemText(1), u("zeta"));
    EXPECT_EQ(box.itemText(2), u("PDF"));
    EXPECT_EQ(box.currentIndex(), 1);

    struct Case
    {
        int index;
        OutsideList outside;
        int selected;
    };
    // Index 3 is outside the three items. With None nothing is selected, First picks 0 and Last
    // picks 2.
    const Case cases[] = {
        {2, OutsideList::None, 2}, {3, OutsideList::None, -1}, {3, OutsideList::First, 0},
        {9, OutsideList::Last, 2}, {0, OutsideList::Last, 0},  {-1, OutsideList::None, -1},
    };
    for (const Case &c : cases) {
        fillPrinterList(&box, &layer, c.index, c.outside);
        EXPECT_EQ(box.currentIndex(), c.selected) << c.index << " " << int(c.outside);
    }

    // A null layer leaves the box empty with no selection.
    fillPrinterList(&box, nullptr, 0);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST_F(PrinterTest, ForwardsToARecordingDeviceAndItsPaperHook)
{
    RecordingDevice rec;
    layer.setRecordingDevice(&rec);
    Printing p(&layer);
    // paperset(false, false) is expected to reach the device as B4 landscape.
    p.paperset(false, false);
    EXPECT_EQ(rec.paper(), PaperSize::B4);
    EXPECT_EQ(rec.orientation(), Orientation::Landscape);

    // The hook returns false, which refuses the paper change, so the device keeps B4.
    layer.setPaperSetupHook([] { return false; });
    p.a4set();
    EXPECT_EQ(rec.paper(), PaperSize::B4); // refused: unchanged

    layer.beginJob();
    // Changing the printer while a job is running throws.
    EXPECT_THROW(layer.select(0), Error);
    p.lineprint(0, 0, 100, 0, 1);
    layer.endJob();
    EXPECT_EQ(rec.calls(DrawCall::Line).size(), 1u);
}

TEST_F(PrinterTest, PdfJobsWriteA4AndB4PagesWithJapaneseTextInNewPrivateFiles)
{
    Printing p(&layer);
    struct Job
    {
        bool isA4;
        QSizeF size; // points
    };
    // A4 is about 595 × 842 pt and B4 about 728.5 × 1031.8 pt. The tolerance of 1 pt absorbs
    // rounding.
    const Job jobs[] = {{true, {points(210), points(297)}}, {false, {points(257), points(364)}}};
    QStringList files;
    for (const Job &job : jobs) {
        p.paperset(job.isA4, true);
        layer.beginJob(u("名表"));
        layer.canvas().setFont(u("ＭＳ ゴシック"), 12);
        p.textprint(100, 100, 1000, 200, 0, sj("ゴシック体の氏名 山田太郎"));
        layer.canvas().setFont(u("ＭＳ 明朝"), 12);
        p.textprint(100, 200, 1000, 300, 0, sj("明朝体の氏名 佐藤花子"));
        layer.endJob();
        files << layer.lastPdfFile();
    }
    ASSERT_EQ(files.size(), 2);
    EXPECT_NE(files[0], files[1]);
    // File names sort in creation order.
    EXPECT_LT(QFileInfo(files[0]).fileName(), QFileInfo(files[1]).fileName()); // later sorts later

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QFileInfo info(files[i]);
        EXPECT_EQ(info.absolutePath() + QLatin1Char('/'), QDir(layer.pdfFolder()).absolutePath() + QLatin1Char('/'));
        // The mask keeps the owner and user permission bits, and the file must be read and write
        // for the owner only.
        EXPECT_EQ(info.permissions() & 0x7777,
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        const PdfFacts pdf = readPdf(files[i]);
        ASSERT_TRUE(pdf.isPdf);
        ASSERT_EQ(pdf.pages.size(), 1);
        EXPECT_NEAR(pdf.pages[0].width(), jobs[i].size.width(), 1.0);
        EXPECT_NEAR(pdf.pages[0].height(), jobs[i].size.height(), 1.0);
        // The substituted fonts are embedded.
        EXPECT_TRUE(pdf.bytes.contains("IPAGothic"));
        EXPECT_TRUE(pdf.bytes.contains("IPAMincho"));
        // Text extraction is checked only where pdftotext exists.
        if (auto text = runTool(QStringLiteral("pdftotext"), {files[i], QStringLiteral("-")})) {
            EXPECT_TRUE(text->contains(u("山田太郎"))) << text->toStdString();
            EXPECT_TRUE(text->contains(u("佐藤花子"))) << text->toStdString();
        }
    }
    const QFileInfo dir(layer.pdfFolder());
    EXPECT_EQ(dir.permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                              | QFile::WriteUser | QFile::ExeUser);
}

TEST_F(PrinterTest, PdfCopiesRepeatTheJobAndAnAbortedJobLeavesNoFile)
{
    Printing p(&layer);
    p.papersetfix(true, false);
    // With 3 copies of a two-page job, the file holds 3 × 2 = 6 pages.
    layer.setCopies(3);
    layer.beginJob();
    p.textprint(100, 100, 800, 200, 1, sj("一頁目"));
    layer.newPage();
    layer.canvas().setFont(u("ＭＳ 明朝"), 20);
    p.textprint(100, 100, 800, 200, 1, sj("二頁目"));
    layer.endJob();
    const PdfFacts pdf = readPdf(layer.lastPdfFile());
    ASSERT_TRUE(pdf.isPdf);
    EXPECT_EQ(pdf.pages.size(), 6);
    // papersetfix(true, false) gives A4 landscape, so every page is 297 mm wide.
    for (const QSizeF &page : pdf.pages)
        EXPECT_NEAR(page.width(), points(297), 1.0); // landscape
    // The canvas keeps the state the job ended with.
    EXPECT_EQ(layer.canvas().fontName(), u("ＭＳ 明朝"));
    EXPECT_EQ(layer.canvas().fontSize(), 20);
    if (auto info = runTool(QStringLiteral("pdfinfo"), {layer.lastPdfFile()})) {
        EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Pages:\\s+6")))) << info->toStdString();
    }

    const QString before = layer.lastPdfFile();
    {
        // The job is dropped without finish(). No file may appear, lastPdfFile() stays the same,
        // and drawing afterwards throws.
        PrintJob job(layer);
        p.lineprint(0, 0, 100, 100, 1);
    }
    EXPECT_EQ(layer.lastPdfFile(), before);
    EXPECT_EQ(QDir(layer.pdfFolder()).entryList(QDir::Files), QStringList{QFileInfo(before).fileName()});
    EXPECT_THROW(layer.canvas().line(0, 0, 1, 1), Error);
}

TEST_F(PrinterTest, PageWithEveryPrimitiveRendersToPng)
{
    Printing p(&layer);
    p.paperset(false, true); // B4 portrait, the A4 layout scaled up
    {
        PrintJob job(layer, u("試し印刷"));
        Canvas &c = layer.canvas();
        c.setFont(u("ＭＳ ゴシック"), 14);
        p.textprint(200, 150, 2700, 300, 1, sj("印刷の試し（ゴシック）"));
        p.boxprint(200, 350, 2700, 1100, 3, false);
        p.boxprint(200, 350, 700, 450, 1, true);
        for (int row = 0; row < 6; ++row)
            p.lineprint(200, 450 + row * 100, 2700, 450 + row * 100, row == 0 ? 3 : 1);
        p.hdashprint(700, 380, 2700, 380, 1);
        p.vdashprint(1400, 350, 1400, 1100, 1);
        c.setFont(u("ＭＳ 明朝"), 12);
        const char *names[] = {"国語", "社会", "数学", "理科", "英語"};
        const int aligns[] = {0, 1, 2, 3, 2};
        for (int row = 0; row < 5; ++row) {
            p.textprint(700, 450 + row * 100, 1400, 550 + row * 100, aligns[row], sj(names[row]));
            p.textprint(1400, 450 + row * 100, 2700, 550 + row * 100, 2, sj("選択1 国語2 AB"));
        }
        p.tateprint(300, 480, 600, 1050, 0, sj("学習の記録"));
        c.setFont(u("ＭＳ ゴシック"), 40);
        // The 40 pt heading goes into a box 300 units wide, which exercises text that is too long
        // for its box.
        p.textprint(200, 1200, 500, 1300, 1, sj("とても長い見出しの文字列"));
        job.finish();
    }
    const QString pdf = layer.lastPdfFile();
    const PdfFacts facts = readPdf(pdf);
    ASSERT_TRUE(facts.isPdf);
    ASSERT_EQ(facts.pages.size(), 1);
    EXPECT_NEAR(facts.pages[0].width(), points(257), 1.0);
    EXPECT_NEAR(facts.pages[0].height(), points(364), 1.0);
    if (auto info = runTool(QStringLiteral("pdfinfo"), {pdf})) {
        // Qt keeps page sizes in whole points: 729 x 1032 for 728.5 x 1031.8.
        static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
        const auto m = size.match(*info);
        ASSERT_TRUE(m.hasMatch()) << info->toStdString();
        EXPECT_NEAR(m.captured(1).toDouble(), points(257), 1.0);
        EXPECT_NEAR(m.captured(2).toDouble(), points(364), 1.0);
    }

    const QString prefix = test::outputFolder() + QStringLiteral("/printing-every-primitive");
    QFile::remove(prefix + QStringLiteral(".png"));
    // The page is rendered at 100 dpi to a single PNG. The skip happens only when the tool is
    // missing.
    if (!runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), pdf, prefix}))
        GTEST_SKIP() << "pdftoppm is not installed";
    // More than 1000 bytes serves as a rough sign that the page is not blank.
    EXPECT_GT(QFileInfo(prefix + QStringLiteral(".png")).size(), 1000);
}

TEST_F(PrinterTest, ASystemPrinterThatCannotStartAJobReportsIt)
{
    layer.setSystemPrinters({u("存在しないプリンタ")});
    layer.select(0);
    ASSERT_FALSE(layer.pdfSelected());
    Printing p(&layer);
    p.paperset(true, true);
    // Resolution and measuring come from the selected printer without starting a job.
    EXPECT_GT(layer.dpiX(), 0);
    layer.canvas().setFont(u("ＭＳ ゴシック"), 10);
    EXPECT_GT(layer.canvas().textExtent(u("国語")).width(), 0); // measuring needs no job
    try {
        layer.beginJob();
        // A system with a print spooler may accept any name; then the job
        // must at least be abortable.
        layer.abortJob();
    } catch (const Error &e) {
        // If starting the job fails, the error must name the printer. Either way, the layer must
        // end outside a job.
        EXPECT_TRUE(e.message().contains(u("存在しないプリンタ"))) << e.what();
    }
    EXPECT_FALSE(layer.inJob());
    EXPECT_THROW(layer.canvas().line(0, 0, 1, 1), Error);
}
