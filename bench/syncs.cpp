// What waiting for the disk costs the saves a teacher makes most: a full
// grade's score save (one 1,032,000-byte subject file), the counters a login
// writes into the shared Tavrino.ini together with this PC's record of them,
// and an attendance write-back (twelve
// files of a grade in one batch). Each should stay under 50 ms on a local
// disk. TAVRINO_BENCH_DIR chooses the disk (default: the temporary folder).

#include "attendance/lib/attendancefiles.h"
#include "bench/support/benchfolder.h"
#include "core/lib/filecheck.h"
#include "core/lib/network.h"
#include "core/lib/settings.h"
#include "platform/inifile.h"
#include "scores/lib/entryload.h"
#include "scores/lib/gradetable.h"
#include "tests/scores/entry_fixture.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tvr;
using tvr::bench::benchRoot;

namespace {

// A settings file of a school in use: about 1.4 kB in the sections a school fills.
void writeSchoolSettings(const QString &folder)
{
    IniFile ini(settingsPath(folder));
    ini.begin();
    const char *const subjects[] = {"Koku", "Sya", "Math", "Rika", "Music", "Art", "Hoken", "Gika", "Eigo"};
    for (int g = 1; g <= GradeCount; ++g) {
        for (const char *s : subjects)
            ini.writeBool(QStringLiteral("Network"), QString::number(g) + QLatin1String(s), false);
        ini.writeInteger(QStringLiteral("Network"), QString::number(g) + QStringLiteral("Grade"), 0);
    }
    ini.writeInteger(QStringLiteral("Network"), QStringLiteral("User"), 0);
    ini.writeString(QStringLiteral("Security"), QStringLiteral("AdminPassword"), QStringLiteral("3859"));
    ini.writeString(QStringLiteral("Security"), QStringLiteral("NewPassword"), QStringLiteral("Zud"));
    for (const char *key : {"ClassFirst", "ClassSecond", "ClassThird"})
        ini.writeInteger(QStringLiteral("Basic"), QLatin1String(key), 9);
    ini.writeInteger(QStringLiteral("Basic"), QStringLiteral("Woman"), 31);
    for (int t = 1; t <= 10; ++t)
        ini.writeString(QStringLiteral("Testname"), QStringLiteral("Test%1").arg(t),
                        QStringLiteral("第%1回定期テスト").arg(t));
    for (int v = 1; v <= 20; ++v)
        ini.writeString(QStringLiteral("Kanten"), QStringLiteral("Kanten%1").arg(v),
                        QStringLiteral("関心・意欲・態度"));
    ini.commit();
}

void BM_FullGradeScoreSave(benchmark::State &state)
{
    QTemporaryDir dir(benchRoot());
    test::EntryFixture fixture(dir.path());
    fixture.enrollAll();
    fixture.write();
    const EntrySetup setup = readEntrySetup(fixture.folder(), fixture.folder(), true);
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
BENCHMARK(BM_FullGradeScoreSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The take of a homeroom teacher of a subject: User, the homeroom counter and
// the subject lock with the record of what this PC holds, in one batch; the
// give-back after each take is not measured.
void BM_LoginCounterWrite(benchmark::State &state)
{
    QTemporaryDir dir(benchRoot());
    const QString folder = dir.path() + QLatin1Char('/');
    writeSchoolSettings(folder);
    Network network(settleFolders(folder));
    for (auto _ : state) {
        if (!network.takeLogin(2, 3, 2)) {
            state.SkipWithError("the subject lock was taken");
            break;
        }
        state.PauseTiming();
        network.releaseHeld();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoginCounterWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AttendanceWriteBack(benchmark::State &state)
{
    QTemporaryDir dir(benchRoot());
    const QString folder = dir.path() + QLatin1Char('/');
    filecheck(folder, Security{QStringLiteral("zentrova"), "Zud", "3859", ""});
    ClassAttendance year(1, 5);
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++value;
        for (int m = 1; m <= MonthCount; ++m)
            for (int place = 0; place < SlotsPerClass; ++place)
                year.setText(m, countByte(1 + value % WeekCount, 1), place, QString::number(value % 10));
        state.ResumeTiming();
        writeBackAttendance(folder, year);
    }
}
BENCHMARK(BM_AttendanceWriteBack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
