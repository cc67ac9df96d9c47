// The lock every read-merge-write of a shared data file takes: a free lock
// (under 1 ms). The score save that holds it on a full grade is measured with
// the other saves in syncs.cpp.
//
// What another PC meets after a PC was switched off in the middle of a save
// of twelve files (an attendance write-back), its locks left behind two
// hours old: its start, and a save of those twelve files. Each waits about
// one watch of a stopped lock (three renewals, 9 s at the stale age of 30 s),
// however many locks the stopped PC left. TAVRINO_BENCH_DIR chooses the
// disk, as in syncs.cpp.

#include "bench/support/benchfolder.h"
#include "platform/atomicwrite.h"
#include "platform/filelock.h"
#include "platform/fileops.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using namespace tvr;
using tvr::bench::benchRoot;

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

// The check a save makes that its lock is still its own, at the last moment
// before a file of it changes in place.
void BM_LockStillHeld(benchmark::State &state)
{
    QTemporaryDir dir(benchRoot());
    FileLock lock(dir.filePath(QStringLiteral("tvr11.dat")));
    for (auto _ : state)
        benchmark::DoNotOptimize(lock.held());
}
BENCHMARK(BM_LockStillHeld)->Unit(benchmark::kMicrosecond)->UseRealTime();

QStringList twelveFiles(const QTemporaryDir &dir)
{
    QStringList paths;
    for (int m = 1; m <= 12; ++m)
        paths.append(dir.filePath(QStringLiteral("tvr1m%1.dat").arg(m)));
    return paths;
}

// PC "pc-x" saves the twelve files and is switched off after four renames;
// its lock files are then made two hours old.
bool leaveStoppedSave(const QStringList &paths)
{
    for (const QString &p : paths)
        writeWholeFile(p, QByteArray(21600, 'o'));
    const pid_t pid = ::fork();
    if (pid == 0) {
        detail::setHostName("pc-x");
        AtomicBatch::setCommitHook([](int renamed) {
            if (renamed == 4)
                ::raise(SIGKILL);
        });
        const SaveLock lock(paths);
        AtomicBatch batch;
        for (const QString &p : paths)
            batch.add(p, QByteArray(21600, 'x'));
        batch.commit(lock);
        ::_exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFSIGNALED(status))
        return false;
    // A share stamps a file's time when the handles of the process that
    // ended are closed, a moment after its end.
    ::sleep(2);
    const time_t old = QDateTime::currentDateTime().addSecs(-7200).toSecsSinceEpoch();
    const utimbuf times{old, old};
    for (const QString &p : paths)
        ::utime(QFile::encodeName(FileLock::lockPath(p)).constData(), &times);
    return true;
}

// The twelve files of a stopped save in a new folder of the chosen disk, made
// while the timing is paused; false (the benchmark skipped) when it failed.
bool stoppedSaveIn(benchmark::State &state, const QTemporaryDir &dir, QStringList &paths)
{
    state.PauseTiming();
    paths = twelveFiles(dir);
    const bool made = leaveStoppedSave(paths);
    if (!made)
        state.SkipWithError("the stopped save could not be made");
    state.ResumeTiming();
    return made;
}

void BM_StartOverAStoppedPcsTwelveLocks(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir(benchRoot());
        QStringList paths;
        if (!stoppedSaveIn(state, dir, paths))
            break;
        if (finishLeftBatches(dir.path()).finished != 1) {
            state.SkipWithError("the start did not finish the stopped save");
            break;
        }
    }
}
BENCHMARK(BM_StartOverAStoppedPcsTwelveLocks)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_SaveOverAStoppedPcsTwelveLocks(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir(benchRoot());
        QStringList paths;
        if (!stoppedSaveIn(state, dir, paths))
            break;
        const SaveLock lock(paths);
        AtomicBatch batch;
        for (const QString &p : std::as_const(paths))
            batch.add(p, QByteArray(21600, 'n'));
        batch.commit(lock);
    }
}
BENCHMARK(BM_SaveOverAStoppedPcsTwelveLocks)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
