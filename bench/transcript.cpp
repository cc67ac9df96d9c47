// Transcript abstracts for a whole grade: 450 enrolled students read from a
// full-size roster and nine subject files, each student's evaluation table
// built with two electives a subject, and each page its own job (template and
// data), onto the recording device and into the PDF pseudo-printer.

#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "homeroom/lib/transcript.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "platform/ui/printer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tvr;
using namespace tvr::transcript;

namespace {

// Fixture for the transcript benchmarks: a grade-1 roster whose first ShownSlots records are
// enrolled, with names cycled from the lists below, plus nine subject files. Each subject file has
// one record per slot, with marks derived from the slot, the evaluation number and the subject.
struct Grade
{
    QTemporaryDir dir;
    QString roster;
    std::array<QString, 9> subjects;

    Grade()
    {
        const char *family[] = {"山田", "佐藤", "鈴木", "高橋", "田中", "渡辺", "伊藤", "中村", "小林", "佐々木"};
        const char *given[] = {"太郎", "花子", "一郎", "美咲", "健太", "陽菜", "翔", "さくら", "大輔", "結衣"};
        const char *kana[] = {"やまだ", "さとう", "すずき", "たかはし", "たなか", "わたなべ", "いとう", "なかむら"};
        const QString base = dir.path() + QLatin1Char('/');
        QByteArray bytes;
        for (int slot = 0; slot < SlotsPerGrade; ++slot) {
            TMeiboRec m = TMeiboRec::created(1, slot);
            m.setEnrolled(slot < ShownSlots);
            // Family names cycle with slot % 10 and given names with (slot / 10) % 10, e.g. slot
            // 23 takes family entry 3 and given entry 2; the eight kana cycle the same way with 8.
            m.setFamilyName(sjis::bytes(family[slot % 10]));
            m.setGivenName(sjis::bytes(given[(slot / 10) % 10]));
            m.setFamilyKana(sjis::bytes(kana[slot % 8]));
            m.setGivenKana(sjis::bytes(kana[(slot / 8) % 8]));
            // Unenrolled slots are written too, so each file is full size and every record sits at
            // its slot's position.
            bytes += m.raw().bytes();
        }
        // File names are built directly here, and StudentFiles is later given these exact paths.
        roster = base + QStringLiteral("tvr1.dat");
        write(roster, bytes);
        for (int s = 1; s <= 9; ++s) {
            bytes.clear();
            for (int slot = 0; slot < SlotsPerGrade; ++slot) {
                TKyoukaRec k;
                for (int n = 1; n <= EvalSlotCount; ++n) {
                    // markA runs 1 to 10, e.g. slot 0, n 1, subject 1 gives 1 + 2 % 10 = 3; markB
                    // and the viewpoints take only 11, 22 or 33.
                    k.setMarkA(n, qint16(1 + (slot + n + s) % 10));
                    k.setMarkB(n, qint16(11 * (1 + (slot + n) % 3)));
                    for (int v = 1; v <= 5; ++v)
                        k.setViewpoint(n, v, qint16(11 * (1 + (slot + v + n) % 3)));
                }
                bytes += k.raw().bytes();
            }
            subjects[size_t(s - 1)] = base + QStringLiteral("tvr1%1.dat").arg(s);
            write(subjects[size_t(s - 1)], bytes);
        }
    }

    // WriteOnly replaces any earlier contents of the file.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
};

// Built once and shared by both benchmarks and by form(), so setup stays outside the timings.
const Grade &grade()
{
    static const Grade g;
    return g;
}

PageForm form()
{
    PageForm f;
    f.schoolName = sjis::bytes("市立緑ヶ丘中学校");
    f.schoolAddress = sjis::bytes("緑ヶ丘市本町1-1");
    f.principal = sjis::bytes("山田 一郎");
    f.labels = viewpointLabels(grade().dir.path() + QStringLiteral("/Tavrino.ini")); // none there: the defaults
    return f;
}

void printGrade(Printing &printing, PrintDevice &device, const PageForm &pageForm)
{
    const Grade &g = grade();
    EvalChoice choice;
    // For each subject row, entries 0 and 3 are ticked and every other entry stays false.
    for (auto &subject : choice.ticked)
        subject[0] = subject[3] = true;
    StudentFiles files(g.roster, g.subjects, QString());
    for (int slot = 0; slot < ShownSlots; ++slot) {
        const StudentRecords r = files.read(slot);
        // Every slot below ShownSlots is enrolled in this fixture, so no page is skipped here.
        if (!r.roster.enrolled())
            continue;
        PageData data;
        data.roster = r.roster;
        // The dates are fixed, so every page draws the same data apart from the student.
        data.graduation = {18, 3, 15};
        data.entered = {18, 3, 20};
        data.table = evalTable(r.subjects, choice);
        // Paper settings are applied before each job; the job exists before drawing starts and is
        // finished after both layers are drawn, so each student is a separate job.
        printing.paperset(true, true);
        PrintJob job(device, QStringLiteral("bench"));
        drawForm(printing, pageForm);
        drawData(printing, data);
        job.finish();
    }
}

void BM_TranscriptGradeRecording(benchmark::State &state)
{
    const PageForm pageForm = form();
    RecordingDevice device;
    Printing printing(&device);
    // A warm-up grade is printed, then its recording is cleared so the first timed iteration
    // starts from an empty recording.
    printGrade(printing, device, pageForm);
    device.recording().clear();
    for (auto _ : state) {
        printGrade(printing, device, pageForm);
        // Records how many device calls one grade produced, read before the recording is cleared
        // so it never accumulates across iterations.
        state.counters["calls"] = double(device.calls().size());
        device.recording().clear();
    }
}
BENCHMARK(BM_TranscriptGradeRecording)->Unit(benchmark::kMillisecond);

void BM_TranscriptGradePdf(benchmark::State &state)
{
    const PageForm pageForm = form();
    QTemporaryDir dir;
    PrinterLayer layer(dir.path() + QLatin1Char('/'));
    // The system printer list is emptied so no installed printer takes part; select(0) then picks
    // the first entry the layer offers.
    layer.setSystemPrinters({});
    layer.select(0);
    Printing printing(&layer);
    for (auto _ : state) {
        printGrade(printing, layer, pageForm);
        state.PauseTiming();
        // The generated PDFs are deleted outside the timing so the files do not pile up between
        // runs.
        QDir(layer.pdfFolder()).removeRecursively();
        state.ResumeTiming();
    }
}
// A single iteration, because each one prints a whole grade to files on disk.
BENCHMARK(BM_TranscriptGradePdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
