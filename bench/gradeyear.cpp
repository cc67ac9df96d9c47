// Processing one test of a full grade: nine subjects of 450 totals, every
// group column and both subjects by sex, in memory (the work beyond reading
// the subject files), and the whole run with its nine subject files.

#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "gradeyear/lib/processing.h"
#include "platform/recordfile.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tvr;

namespace {

gradetest::Options allOptions()
{
    gradetest::Options o;
    o.subjects.fill(true);
    o.peBySex = o.techBySex = true;
    return o;
}

std::array<stats::ColumnValues, 9> totals()
{
    std::array<stats::ColumnValues, 9> t;
    for (int s = 0; s < 9; ++s) {
        t[s].resize(ShownSlots);
        for (int r = 0; r < ShownSlots; ++r)
            t[s][r] = qint16(r % 53 == s ? -200 : (r * 31 + s * 17) % 101);
    }
    return t;
}

void ProcessInMemory(benchmark::State &state)
{
    const auto t = totals();
    const auto o = allOptions();
    for (auto _ : state)
        benchmark::DoNotOptimize(gradetest::processTest(1, o, t));
}
BENCHMARK(ProcessInMemory)->Unit(benchmark::kMillisecond);

void ProcessWithFiles(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QDir().mkpath(folder + QStringLiteral("data/first"));
    const auto t = totals();
    for (int s = 1; s <= 9; ++s) {
        QByteArray bytes;
        for (int r = 0; r < SlotsPerGrade; ++r) {
            TKyoukaRec rec = TKyoukaRec::created(1, classOfSlot(r), storedNumber(placeOfSlot(r)));
            if (r < ShownSlots)
                rec.setTotal(1, TKyoukaRec::Combined, t[s - 1][r]);
            bytes += rec.raw().bytes();
        }
        writeWholeFile(subjectPath(folder, 1, s), bytes);
    }
    const auto o = allOptions();
    for (auto _ : state)
        gradetest::runProcessing(folder, 1, 1, o);
}
BENCHMARK(ProcessWithFiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
