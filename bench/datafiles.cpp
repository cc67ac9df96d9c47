// Data files at full size: a first start in an empty folder (filecheck)
// against a plain sequential write of the same bytes, and reading a whole
// grade (roster and one subject file, 500 records each) with decoding.

#include "bench/support/benchfolder.h"
#include "core/lib/filecheck.h"
#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "platform/codec.h"
#include "platform/recordfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <utility>
#include <vector>

using namespace tvr;
using tvr::bench::benchRoot;

namespace {

const Security security{QStringLiteral("zentrova"), "Zud", "3859", ""};

// Every file a first start writes, with its bytes (relative path, bytes).
std::vector<std::pair<QString, QByteArray>> firstStartFiles()
{
    QTemporaryDir dir(benchRoot());
    const QString base = dir.path() + QLatin1Char('/');
    const FileCheckResult result = filecheck(base, security);
    std::vector<std::pair<QString, QByteArray>> files;
    for (const QString &rel : result.createdFiles) {
        QFile f(base + rel);
        f.open(QIODevice::ReadOnly);
        files.emplace_back(rel, f.readAll());
    }
    return files;
}

void BM_FilecheckEmptyFolder(benchmark::State &state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>(benchRoot());
        const QString base = dir->path() + QLatin1Char('/');
        state.ResumeTiming();
        const FileCheckResult result = filecheck(base, security);
        benchmark::DoNotOptimize(result.createdFiles.size());
        state.PauseTiming();
        bytes = 0;
        for (const QString &rel : result.createdFiles)
            bytes += QFileInfo(base + rel).size();
        dir.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_FilecheckEmptyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same folders and bytes, written in place with one write a
// file, no temporary file, no rename; with state.range(0) 1 each file is also
// flushed to disk as AtomicFile's commit does.
void BM_PlainSequentialWrite(benchmark::State &state)
{
    const bool sync = state.range(0) != 0;
    const auto files = firstStartFiles();
    static const char *const folders[]
        = {"data", "data/first", "data/second", "data/third", "data/exp", "data/class", "data/teacher"};
    qint64 bytes = 0;
    for (const auto &f : files)
        bytes += f.second.size();
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>(benchRoot());
        const QString base = dir->path() + QLatin1Char('/');
        state.ResumeTiming();
        for (const char *folder : folders)
            QDir().mkdir(base + QLatin1String(folder));
        for (const auto &[rel, content] : files) {
            QFile out(base + rel);
            out.open(QIODevice::WriteOnly);
            out.write(content);
            out.flush();
#ifdef Q_OS_UNIX
            if (sync)
                ::fdatasync(out.handle());
#endif
        }
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_PlainSequentialWrite)->ArgName("sync")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same files each through writeWholeFile (AtomicFile: temporary, flushed
// to disk, renamed), as a first start wrote them before the batch.
void BM_AtomicFileEach(benchmark::State &state)
{
    const auto files = firstStartFiles();
    static const char *const folders[]
        = {"data", "data/first", "data/second", "data/third", "data/exp", "data/class", "data/teacher"};
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<QTemporaryDir>(benchRoot());
        const QString base = dir->path() + QLatin1Char('/');
        state.ResumeTiming();
        for (const char *folder : folders)
            QDir().mkdir(base + QLatin1String(folder));
        for (const auto &[rel, content] : files)
            writeWholeFile(base + rel, content);
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AtomicFileEach)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building the bytes of a first start in memory, without any file.
void BM_BuildFirstStartBytes(benchmark::State &state)
{
    for (auto _ : state) {
        qint64 n = 0;
        for (int s = 1; s <= SubjectCount; ++s)
            for (int g = 1; g <= GradeCount; ++g)
                n += subjectFileBytes(g).size();
        for (int g = 1; g <= GradeCount; ++g)
            n += seimake(g).size();
        n += teacherMasterBytes(security).size();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_BuildFirstStartBytes)->Unit(benchmark::kMillisecond);

// A grade with 450 enrolled students with names and scores: read the roster
// and one subject file and decode every name and every test total.
void BM_ReadWholeGrade(benchmark::State &state)
{
    QTemporaryDir dir(benchRoot());
    const QString base = dir.path() + QLatin1Char('/');
    filecheck(base, security);
    {
        QByteArray roster;
        QByteArray subject;
        const QByteArray family = sjis::bytes("長谷川"), given = sjis::bytes("花子");
        const QByteArray fkana = sjis::bytes("はせがわ"), gkana = sjis::bytes("はなこ");
        for (int slot = 0; slot < SlotsPerGrade; ++slot) {
            TMeiboRec m = TMeiboRec::created(1, slot);
            if (slot < ShownSlots) {
                m.setEnrolled(true);
                m.setFamilyName(family);
                m.setGivenName(given);
                m.setFamilyKana(fkana);
                m.setGivenKana(gkana);
            }
            roster += m.raw().bytes();
            TKyoukaRec k = TKyoukaRec::created(1, classOfSlot(slot), storedNumber(placeOfSlot(slot)));
            for (int item = 1; item <= TestCount; ++item)
                k.setTotal(item, TKyoukaRec::Combined, qint16((slot + item) % 101));
            subject += k.raw().bytes();
        }
        writeWholeFile(rosterPath(base, 1), roster);
        writeWholeFile(subjectPath(base, 1, 1), subject);
    }
    for (auto _ : state) {
        const auto roster = readRoster(rosterPath(base, 1));
        const auto scores = readSubjectFile(subjectPath(base, 1, 1));
        qint64 sum = 0;
        int names = 0;
        for (size_t i = 0; i < roster.size(); ++i) {
            if (!roster[i].enrolled())
                continue;
            const QString name = sjis::decode(roster[i].familyName()) + sjis::decode(roster[i].givenName());
            names += int(name.size());
            for (int item = 1; item <= TestCount; ++item)
                sum += scores[i].total(item, TKyoukaRec::Combined);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_ReadWholeGrade)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
