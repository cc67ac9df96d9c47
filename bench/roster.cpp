// The roster at full size: importing a 450-line CSV (split and check, then the
// write into the roster) and saving the management grid of three full grades
// (9 classes each, 1,350 rows of 136 cells). Each has an in-memory variant so
// the work beyond the file I/O can be read off, and a plain write of the same
// bytes as the I/O baseline.

#include "bench/support/benchfolder.h"
#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "platform/codec.h"
#include "platform/recordfile.h"
#include "roster/lib/management.h"
#include "roster/lib/rostercsv.h"
#include "roster/lib/rosterimage.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tvr;
using tvr::bench::benchRoot;

namespace {

// A program folder with the three grade folders and new rosters.
struct Folder
{
    QTemporaryDir dir{benchRoot()};
    QString path() const { return dir.path() + QLatin1Char('/'); }
    Folder()
    {
        for (int g = 1; g <= GradeCount; ++g) {
            QDir().mkpath(path() + gradeFolder(g));
            createRosterFile(rosterPath(path(), g), g);
        }
    }
};

// 450 students: 9 classes of 25 boys and 25 girls, CP932 names of full width.
QList<QByteArray> csvLines()
{
    const char *family[] = {"山田", "佐藤", "鈴木", "高橋", "田中", "渡辺"};
    const char *given[] = {"太郎", "花子", "一郎", "美咲", "健太"};
    QList<QByteArray> lines;
    for (int c = 1; c <= 9; ++c)
        for (int k = 0; k < 50; ++k) {
            const int shown = k < 25 ? k + 1 : 31 + k - 25;
            lines << QByteArray::number(c) + ',' + QByteArray::number(shown) + ',' + QByteArray::number(k + 1) + ','
                         + sjis::bytes(family[k % 6]) + ',' + sjis::bytes(given[k % 5]) + ',' + sjis::bytes("やまだ")
                         + ',' + sjis::bytes("たろう");
        }
    return lines;
}

void BM_CsvCheck(benchmark::State &state)
{
    const QList<QByteArray> lines = csvLines();
    for (auto _ : state) {
        const auto checks = checkRosterLines(splitRosterCsv(lines), 31);
        benchmark::DoNotOptimize(passedRows(checks));
    }
}
BENCHMARK(BM_CsvCheck)->Unit(benchmark::kMillisecond);

void BM_CsvImportCheckThenWrite(benchmark::State &state)
{
    Folder folder;
    const QString roster = rosterPath(folder.path(), 1);
    const QList<QByteArray> lines = csvLines();
    for (auto _ : state) {
        const auto checks = checkRosterLines(splitRosterCsv(lines), 31);
        benchmark::DoNotOptimize(importStudents(roster, checks));
    }
}
BENCHMARK(BM_CsvImportCheckThenWrite)->Unit(benchmark::kMillisecond);

QList<QStringList> threeFullGrades(const QString &folder)
{
    QList<QStringList> rows;
    for (int g = 1; g <= GradeCount; ++g)
        rows += manage::gradeRows(RosterImage::load(rosterPath(folder, g)), g, 9, 31);
    for (QStringList &row : rows) {
        row[manage::Enrolled] = QStringLiteral("在");
        row[manage::Family] = QStringLiteral("山田");
        row[manage::Given] = QStringLiteral("花子");
        row[manage::FamilyKana] = QStringLiteral("やまだ");
        row[manage::GivenKana] = QStringLiteral("はなこ");
    }
    return rows;
}

void BM_ManagementSaveThreeGrades(benchmark::State &state)
{
    Folder folder;
    const QList<QStringList> rows = threeFullGrades(folder.path());
    for (auto _ : state)
        manage::save(folder.path(), rows, 31);
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_ManagementSaveThreeGrades)->Unit(benchmark::kMillisecond);

// The same work without the files: the check and the applying of every row
// to rosters already in memory.
void BM_ManagementCheckAndApplyInMemory(benchmark::State &state)
{
    Folder folder;
    const QList<QStringList> rows = threeFullGrades(folder.path());
    std::vector<RosterImage> images;
    for (int g = 1; g <= GradeCount; ++g)
        images.push_back(RosterImage::load(rosterPath(folder.path(), g)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(manage::check(rows, 31));
        for (int g = 1; g <= GradeCount; ++g)
            manage::apply(images[size_t(g - 1)], rows, g, 31);
    }
}
BENCHMARK(BM_ManagementCheckAndApplyInMemory)->Unit(benchmark::kMillisecond);

// Loading the grid rows of three full grades (the screen's entry).
void BM_ManagementLoadThreeGrades(benchmark::State &state)
{
    Folder folder;
    for (auto _ : state)
        benchmark::DoNotOptimize(threeFullGrades(folder.path()).size());
}
BENCHMARK(BM_ManagementLoadThreeGrades)->Unit(benchmark::kMillisecond);

// I/O baseline: three whole rosters written through a temporary file each.
void BM_WriteThreeRostersBaseline(benchmark::State &state)
{
    Folder folder;
    const QByteArray bytes = RosterImage::created(1).bytes();
    for (auto _ : state)
        for (int g = 1; g <= GradeCount; ++g)
            writeWholeFile(rosterPath(folder.path(), g), bytes);
}
BENCHMARK(BM_WriteThreeRostersBaseline)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
