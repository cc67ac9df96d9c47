// The lock every read-merge-write of a shared data file takes: a free lock
// (under 1 ms). The score save that holds it on a full grade is measured with
// the other saves in syncs.cpp.

#include "platform/filelock.h"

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

} // namespace
