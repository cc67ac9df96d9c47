// The lock every read-merge-write of a shared data file takes: a free lock
// (under 1 ms), and the score save that holds it on a full grade with every
// student's test 1 changed (under 20 ms).

#include "platform/filelock.h"
#include "scores/lib/entryload.h"
#include "scores/lib/gradetable.h"
#include "tests/scores/entry_fixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tvr;

namespace {

void BM_FreeFileLock(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tvr11.dat"));
    for (auto _ : state) {
        FileLock lock(path);
        benchmark::DoNotOptimize(&lock);
    }
}
BENCHMARK(BM_FreeFileLock)->Unit(benchmark::kMicrosecond);

void BM_SaveFullGradeUnderLock(benchmark::State &state)
{
    QTemporaryDir dir;
    test::EntryFixture fixture(dir.path());
    fixture.enrollAll();
    fixture.write();
    EntrySetup setup;
    setup.programFolder = fixture.folder();
    setup.dataFolder = fixture.folder();
    setup.grade = fixture.grade();
    setup.subject = fixture.subject();
    setup.column = fixture.column();
    GradeTable table;
    loadGradeTable(table, setup);
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++value;
        for (int r = 1; r < GradeTable::RowCount; ++r) {
            table.setValue(r, GradeTable::scoreColumn(1, 0, 0), qint16(value % 50));
            table.setValue(r, GradeTable::totalColumn(1, 0), qint16(value % 50));
        }
        state.ResumeTiming();
        table.save(setup.subjectPath());
    }
}
BENCHMARK(BM_SaveFullGradeUnderLock)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
