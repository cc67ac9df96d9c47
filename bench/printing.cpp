// A 450-page print job of typical content (about 200 texts and 100 lines a
// page) through the print primitives, into the PDF pseudo-printer and onto
// the recording device.

#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "platform/ui/fonts.h"
#include "platform/ui/printer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tvr;

namespace {

// 450 pages of 40 rows need 18,000 names, one for each row printed.
constexpr int pages = 450;
constexpr int rows = 40;

struct Texts
{
    std::vector<QByteArray> names;
    std::vector<QByteArray> scores;
    QByteArray title = sjis::bytes("国語 素点一覧表 第２学年 ３組");
    QByteArray school = sjis::bytes("市立緑ヶ丘中学校");
};

const Texts &texts()
{
    // The static local builds the texts on the first call only, and every later call returns the
    // same object.
    static const Texts t = [] {
        Texts t;
        const char *family[] = {"山田", "佐藤", "鈴木", "高橋", "田中", "渡辺", "伊藤", "中村", "小林", "加藤"};
        const char *given[] = {"太郎", "花子", "一郎", "美咲", "健太", "陽菜", "翔", "さくら", "大輔", "結衣"};
        // The family name is chosen by i % 10 and the given name by (i / 10) % 10, so the names
        // repeat every 100 rows. For example, i = 23 gives family[3] with given[2].
        for (int i = 0; i < pages * rows; ++i)
            t.names.push_back(sjis::bytes(family[i % 10]) + sjis::bytes("\xe3\x80\x80")
                              + sjis::bytes(given[(i / 10) % 10]));
        // Scores 0 to 100 are stored as text at the index of their value, so t.scores[57] is "57".
        for (int s = 0; s <= 100; ++s)
            t.scores.push_back(QByteArray::number(s));
        return t;
    }();
    return t;
}

// One page: a title, a grid of 40 rows (number, name, three scores) and
// its rules: 5 texts a row = 200 texts; 47 lines and 50 dashes.
void drawPage(Printing &p, int page)
{
    const Texts &t = texts();
    Canvas &c = p.canvas();
    c.setFont(QStringLiteral("ＭＳ 明朝"), 14);
    p.textprint(200, 100, 2600, 200, 1, t.title);
    c.setFont(QStringLiteral("ＭＳ ゴシック"), 9);
    const int top = 300, rowHeight = 90;
    // Rows 0 to 40 give 41 horizontal rules. Every fifth rule, at r = 0, 5, …, 40, is drawn with
    // width 3. With the six verticals below, a page has 47 lines.
    for (int r = 0; r <= rows; ++r)
        p.lineprint(200, top + r * rowHeight, 2600, top + r * rowHeight, r % 5 == 0 ? 3 : 1);
    for (int x : {200, 400, 1200, 1666, 2133, 2600})
        p.lineprint(x, top, x, top + rows * rowHeight, 2);
    for (int r = 0; r < 5; ++r)
        p.hdashprint(1200, top + r * 20, 1300, top + r * 20, 1); // 10 dashes each
    for (int r = 0; r < rows; ++r) {
        const int y = top + r * rowHeight;
        const int student = page * rows + r;
        // The first column shows the row number, 1 to 40, taken from the score texts.
        p.textprint(200, y, 400, y + rowHeight, 3, t.scores[r + 1]);
        p.textprint(400, y, 1200, y + rowHeight, 2, t.names[student]);
        // The three score columns use different indices so that neighbouring cells differ. For
        // example, student 1 gets scores 1, 7 and 13.
        p.textprint(1200, y, 1666, y + rowHeight, 3, t.scores[student % 101]);
        p.textprint(1666, y, 2133, y + rowHeight, 3, t.scores[(student * 7) % 101]);
        p.textprint(2133, y, 2600, y + rowHeight, 1, t.scores[(student * 13) % 101]);
    }
}

void printJob(Printing &p, PrintDevice &device)
{
    p.papersetfix(true, true);
    PrintJob job(device, QStringLiteral("bench"));
    for (int page = 0; page < pages; ++page) {
        // The job starts on its first page, so only pages after page 0 call newPage.
        if (page > 0)
            job.newPage();
        drawPage(p, page);
    }
    job.finish();
}

void BM_PrintJobRecording(benchmark::State &state)
{
    // Building the texts before the first job keeps their cost out of every measurement.
    texts();
    RecordingDevice device;
    Printing p(&device);
    // One untimed job first: both runs are measured warm (the log's memory
    // and the fonts are there already).
    printJob(p, device);
    device.recording().clear();
    for (auto _ : state) {
        printJob(p, device);
        benchmark::DoNotOptimize(device.calls().size());
        state.counters["calls"] = double(device.calls().size());
        device.recording().clear();
    }
}
BENCHMARK(BM_PrintJobRecording)->Unit(benchmark::kMillisecond);

void BM_PrintJobPdf(benchmark::State &state)
{
    texts();
    QTemporaryDir dir;
    PrinterLayer layer(dir.path() + QLatin1Char('/'));
    // With the system printer list emptied, selecting index 0 sends the job to the PDF
    // pseudo-printer and not to a printer installed on the machine.
    layer.setSystemPrinters({});
    layer.select(0);
    Printing p(&layer);
    // An untimed warm-up job is printed and its PDF removed, matching the warm start of the
    // recording run.
    printJob(p, layer);
    QFile::remove(layer.lastPdfFile());
    for (auto _ : state) {
        printJob(p, layer);
        state.PauseTiming();
        // The file size is read and the PDF deleted with timing paused. Deleting the file each
        // iteration keeps the outputs from piling up on disk.
        state.counters["MB"] = double(QFile(layer.lastPdfFile()).size()) / 1e6;
        QFile::remove(layer.lastPdfFile());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PrintJobPdf)->Unit(benchmark::kMillisecond);

} // namespace
