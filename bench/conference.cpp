// The conference sheets of a whole class of 40 on the recording device: ten
// test rows with all five figures, eight evaluation rows with the four sums,
// four attendance columns and the remarks box on every sheet.

#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "reports/lib/conferencesheet.h"

#include <benchmark/benchmark.h>

using namespace tvr;

namespace {

// Every part of the sheet is filled, so each print draws the most content a sheet can hold. The
// sheet is built once and reused for all 40 students, so the timed loop measures only drawing.
ConferenceSheet fullSheet()
{
    ConferenceSheet s;
    s.title = sjis::bytes("１学期懇談資料");
    s.figureTexts = {QStringLiteral("素点"), QStringLiteral("学年平均"), QStringLiteral("平均との差"),
                     QStringLiteral("席次"), QStringLiteral("偏差値")};
    TestRowFigures f;
    for (int c = 0; c < ResultColumns; ++c) {
        // Columns 0 to 8 get small values and later columns get values above 650. For example, c =
        // 2 gives 56 and c = 9 gives 659.
        f.value[size_t(c)] = c < 9 ? 50 + 3 * c : 650 + c;
        f.rank[size_t(c)] = 10 + c;
        f.deviation[size_t(c)] = 480 + 7 * c;
        f.average[size_t(c)] = 600 + 11 * c;
        f.girlsAverage[size_t(c)] = 610 + 9 * c;
    }
    for (int k = 0; k < ConferenceTestRows; ++k) {
        s.testLabels[size_t(k)] = sjis::bytes("テスト") + QByteArray::number(k + 1);
        s.testRows[size_t(k)] = f;
    }
    for (int j = 0; j < ConferenceMarkRows; ++j) {
        s.markItems[size_t(j)] = j + 1;
        s.markLabels[size_t(j)] = sjis::bytes(j % 2 == 0 ? "評価１ 10段階" : "評価１ ５段階");
    }
    // Mark A cycles through 1 to 10 and mark B through 1 to 5, so the marks vary across subjects
    // and periods. For example, subject 0 in period 1 gives A = 2 and B = 2, and subject 9 in
    // period 1 gives A = 1 and B = 1.
    for (int subject = 0; subject < SubjectCount; ++subject)
        for (int period = 1; period <= 4; ++period) {
            s.subjects[size_t(subject)].setMarkA(period, qint16(1 + (subject + period) % 10));
            s.subjects[size_t(subject)].setMarkB(period, qint16(1 + (subject + period) % 5));
        }
    // All four attendance columns are ticked and every month is set, so every attendance cell is
    // drawn.
    s.attendanceTicked = {true, true, true, true};
    for (int k = 0; k < AttendanceItems; ++k)
        s.attendanceMonths[size_t(k)].fill(true);
    s.attendanceHeadings = {sjis::bytes("１学期"), sjis::bytes("２学期"), sjis::bytes("３学期"), sjis::bytes("学年")};
    s.schoolDays.fill(20);
    s.student = TMeiboRec::created(1, 100);
    s.student.setFamilyName(sjis::bytes("山田"));
    s.student.setGivenName(sjis::bytes("花子"));
    return s;
}

void BM_ConferenceClassRecording(benchmark::State &state)
{
    const ConferenceSheet sheet = fullSheet();
    RecordingDevice device;
    device.setPaper(PaperSize::A4, Orientation::Landscape);
    Printing printing(&device);
    for (auto _ : state) {
        // One iteration prints the same sheet 40 times, one print per student of the class.
        for (int student = 0; student < 40; ++student)
            kojinprint(printing, sheet);
        // The counter is read before the clear below, so it reports the calls of this iteration's
        // 40 prints.
        state.counters["calls"] = double(device.calls().size());
        // Clearing after each iteration keeps the recording from growing across iterations.
        device.recording().clear();
    }
}
BENCHMARK(BM_ConferenceClassRecording)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
