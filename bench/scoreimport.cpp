// Importing one test for a whole grade: a 450-line CSV file, read, checked,
// matched with the roster and written into the subject file.

#include "core/lib/filecheck.h"
#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "platform/codec.h"
#include "platform/recordfile.h"
#include "scores/lib/import.h"
#include "scores/lib/importwrite.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tvr;
using namespace tvr::scoreimport;

namespace {

// Fixture for the import benchmarks. Its temporary folder holds a grade-1 roster with all
// SlotsPerGrade records, where the first ShownSlots are enrolled and each name is made unique by
// its slot number. It also holds a subject file for subject 3 and a CSV with one line per enrolled
// slot. The choice aims the import at grade 1, subject 3, column 1, test radio 1.
struct Grade
{
    QTemporaryDir dir;
    // folder and csv are built from the fields declared above them and end in a separator, because
    // paths are joined by plain concatenation; reordering these fields would read a member not yet
    // constructed.
    QString folder = dir.path() + QLatin1Char('/');
    QString csv = folder + QStringLiteral("test1.csv");
    Choice choice;

    Grade()
    {
        choice.grade = 1;
        choice.subject = 3;
        choice.column = 1;
        choice.target = Target::testRadio(1);
        QDir().mkpath(folder + gradeFolder(1));
        QByteArray roster;
        QByteArray lines;
        // Every slot gets a record, enrolled or not, so the roster is full size and slot k sits at
        // record k; only enrolled slots produce a CSV line.
        for (int slot = 0; slot < SlotsPerGrade; ++slot) {
            TMeiboRec m = TMeiboRec::created(1, slot);
            if (slot < ShownSlots) {
                m.setEnrolled(true);
                // Mixed numbers run 1 to 50 and repeat, e.g. slot 0 gives 1 and slot 50 gives 1
                // again.
                m.setMixedNo(slot % 50 + 1);
                m.setFamilyName(sjis::bytes("山田") + QByteArray::number(slot));
                m.setGivenName(sjis::bytes("太郎"));
                // The shown number is derived from the record itself, so the CSV's second column
                // agrees with what the roster holds and the line can be matched.
                const int shown = shownNumber(m.number(), 31);
                // The first five fields repeat the roster's values; the next two vary by slot,
                // e.g. slot 45 gives 5 and 15, and the remaining fields are the same on every
                // line.
                lines += QByteArray::number(m.classNumber()) + ',' + QByteArray::number(shown) + ','
                         + QByteArray::number(m.mixedNo()) + ',' + m.familyName() + ',' + m.givenName() + ','
                         + QByteArray::number(slot % 40) + ',' + QByteArray::number(slot % 30) + ",5,,-3,7\r\n";
            }
            roster += m.raw().bytes();
        }
        writeWholeFile(rosterPath(folder, 1), roster);
        writeWholeFile(subjectPath(folder, 1, 3), subjectFileBytes(1));
        writeWholeFile(csv, lines);
    }
};

// Built once on first use and shared by all three benchmarks, so setup stays out of the timings
// and any file one benchmark writes remains for those run after it.
Grade &grade()
{
    static Grade g;
    return g;
}

// Read, check, match and write, as "次へ" and "書き込み" do.
void BM_ImportTestForAGrade(benchmark::State &state)
{
    Grade &g = grade();
    for (auto _ : state) {
        // Table, CSV and subject file are all read inside the loop, so the file I/O is part of the
        // measured time.
        const ImportTable table = loadImportTable(g.folder, g.choice);
        const Preview preview = checkLines(readLines(g.csv), table, g.choice);
        // If fewer than ShownSlots lines pass the check, the run is reported as an error instead
        // of timing a partial import.
        if (preview.acceptedCount != ShownSlots)
            state.SkipWithError("not every line was accepted");
        benchmark::DoNotOptimize(writeImport(g.folder, g.choice, preview, table));
    }
}
BENCHMARK(BM_ImportTestForAGrade)->Unit(benchmark::kMillisecond);

// The work beyond the file I/O: building the table from records already read
// and checking and matching the lines already loaded.
void BM_CheckAndMatchInMemory(benchmark::State &state)
{
    Grade &g = grade();
    // Everything is read once before the loop, so only the table build and the line check are
    // timed.
    const auto roster = readRoster(rosterPath(g.folder, 1));
    const auto subject = readSubjectFile(subjectPath(g.folder, 1, 3));
    const QList<QByteArray> lines = readLines(g.csv);
    for (auto _ : state) {
        const ImportTable table = importTableOf(roster, subject, g.choice);
        benchmark::DoNotOptimize(checkLines(lines, table, g.choice).acceptedCount);
    }
}
BENCHMARK(BM_CheckAndMatchInMemory)->Unit(benchmark::kMillisecond);

// Applying 450 lines to the records in memory.
void BM_ApplyInMemory(benchmark::State &state)
{
    Grade &g = grade();
    const ImportTable table = loadImportTable(g.folder, g.choice);
    const Preview preview = checkLines(readLines(g.csv), table, g.choice);
    // A private copy of the subject records; every iteration writes the same values into it again.
    auto records = readSubjectFile(subjectPath(g.folder, 1, 3));
    for (auto _ : state) {
        for (const Line &line : preview.lines)
            applyLine(records[size_t(line.slot)], g.choice.target, g.choice.column, line);
        // Keeps the writes into records from being optimised away, since nothing reads them
        // afterwards.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ApplyInMemory)->Unit(benchmark::kMicrosecond);

} // namespace
