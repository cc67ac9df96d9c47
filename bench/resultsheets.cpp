// Result sheets one a page for a whole grade: 450 enrolled students (nine
// classes of 50 slots), each page its own job with the sheet, twelve
// frequency panels, the reflection boxes and the graph of the scores, onto
// the recording device and into the PDF pseudo-printer.

#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "gradeyear/lib/resultfile.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "platform/ui/printer.h"
#include "reports/lib/resultsheet.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tvr;

namespace {

// The grade is built once per benchmark, outside the timed loop. It holds one enrolled roster
// record for each shown slot and a full result file: values, ranks and deviations for every
// student, plus the average, options and band rows the sheet reads.
struct Grade
{
    std::vector<TMeiboRec> roster;
    // The results start from the initial records of grade 1. The rows are indexed both by slot and
    // by the named rows of result.
    std::vector<TKekkaRec> results = result::initialRecords(1);

    Grade()
    {
        const char *family[] = {"山田", "佐藤", "鈴木", "高橋", "田中", "渡辺", "伊藤", "中村", "小林", "佐々木"};
        const char *given[] = {"太郎", "花子", "一郎", "美咲", "健太", "陽菜", "翔", "さくら", "大輔", "結衣"};
        for (int slot = 0; slot < ShownSlots; ++slot) {
            TMeiboRec m = TMeiboRec::created(1, slot);
            m.setEnrolled(true);
            m.setFamilyName(sjis::bytes(family[slot % 10]));
            m.setGivenName(sjis::bytes(given[(slot / 10) % 10]));
            roster.push_back(m);
            for (int c = 0; c < 12; ++c) {
                // Columns 0 to 8 hold values from 0 to 100, and columns 9 to 11 hold values from
                // 400 upward. For example, slot 3 in column 2 gets (21 + 26) % 101 = 47.
                results[size_t(slot)].setValue(c, qint16(c < 9 ? (slot * 7 + c * 13) % 101 : 400 + slot % 500));
                // slot % 450 + 1 keeps ranks between 1 and 450.
                results[size_t(slot)].setRank(c, qint16(slot % 450 + 1));
                results[size_t(slot)].setDeviation(c, qint16(300 + slot % 400));
            }
        }
        for (int c = 0; c < 12; ++c)
            results[result::Average].setValue(c, qint16(600 + 7 * c));
        for (int c = 0; c < 9; ++c)
            results[result::Options].setValue(c, c == 7 ? 2 : 1);
        // Ten band rows and ten girls' band rows give the twelve frequency panels their counts.
        // For example, band 2 in column 3 holds 25 and girls' band 2 in column 3 holds 13.
        for (int b = 0; b < 10; ++b)
            for (int c = 0; c < 12; ++c) {
                results[size_t(result::Bands + b)].setValue(c, qint16((b * 11 + c) % 60));
                results[size_t(result::GirlsBands + b)].setValue(c, qint16((b * 5 + c) % 30));
            }
    }
};

void printGrade(Printing &printing, PrintDevice &device, const Grade &grade)
{
    resultsheet::Options options;
    // Ranks, deviations and all three groups are switched on, and the graph shows scores, so each
    // page draws all its optional parts.
    options.ranks = options.deviations = true;
    options.groups = {true, true, true};
    resultsheet::PageOptions page;
    page.graph = resultsheet::Graph::Scores;
    const QByteArray school = sjis::bytes("緑ヶ丘中学校"), test = sjis::bytes("テスト１");
    // The paper is set once before the loop, and every page's job reuses that setting.
    printing.paperset(true, true);
    for (int slot = 0; slot < ShownSlots; ++slot) {
        // Each student's page is a separate job, so the timing includes starting and finishing one
        // job per page.
        PrintJob job(device, QStringLiteral("bench"));
        resultsheet::drawStudentPage(printing, school, test, options, page, slot, grade.roster, grade.results);
        job.finish();
    }
}

void BM_ResultSheetsRecording(benchmark::State &state)
{
    const Grade grade;
    RecordingDevice device;
    Printing printing(&device);
    for (auto _ : state) {
        printGrade(printing, device, grade);
        state.counters["calls"] = double(device.calls().size());
        device.recording().clear();
    }
}
BENCHMARK(BM_ResultSheetsRecording)->Unit(benchmark::kMillisecond);

void BM_ResultSheetsPdf(benchmark::State &state)
{
    const Grade grade;
    QTemporaryDir dir;
    PrinterLayer layer(dir.path() + QLatin1Char('/'));
    layer.setSystemPrinters({});
    layer.select(0);
    Printing printing(&layer);
    for (auto _ : state) {
        printGrade(printing, layer, grade);
        state.PauseTiming();
        // The print folder is removed with timing paused, so later iterations do not write into a
        // folder that keeps growing.
        QDir(dir.path() + QStringLiteral("/print")).removeRecursively();
        state.ResumeTiming();
    }
}
// Iterations(1) limits this benchmark to a single run of all the pages.
BENCHMARK(BM_ResultSheetsPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
