// The review's prints on a full grade (450 enrolled students, nine classes):
// the grade list of a period with 42 items on B4 (nine class pages) and the
// class-wise learning records of nine classes, each into the PDF printer.

#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "platform/ui/fonts.h"
#include "platform/ui/printer.h"
#include "review/lib/gradelist.h"
#include "review/lib/learningrecord.h"
#include "tests/review/review_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tvr;

namespace {

// The grade is built once, through the static in grade(). It holds enrolled students with marks,
// viewpoints, test totals and part scores, plus the table and grid rows that both prints read.
struct Grade
{
    test::ReviewGrade grade;
    ReviewTable table;
    std::vector<GridRow> rows;

    Grade()
    {
        static const char *const families[] = {"青木", "井上", "上田", "江藤", "小川", "加藤", "木村", "工藤"};
        static const char *const givens[] = {"一郎", "花子", "健太", "美咲", "翔", "葵"};
        for (int slot = 0; slot < ShownSlots; ++slot) {
            // Places 45 and above and places 20 to 24 stay empty. Each class therefore has a gap
            // in the middle of its numbering as well as unused places at its end.
            if (placeOfSlot(slot) >= 45 || (placeOfSlot(slot) >= 20 && placeOfSlot(slot) < 25))
                continue;
            // Family names cycle every 8 slots and given names every 6 slots. The enrolled number
            // is place + 1.
            grade.enrol(slot, families[slot % 8], givens[slot % 6], placeOfSlot(slot) + 1);
            TKyoukaRec &k = grade.subjects[size_t(slot)];
            // For each of the four periods, mark A takes values 1 to 10 and mark B takes 1 to 5.
            // Viewpoints take 11, 22 or 33; for example, slot 0 at viewpoint 1 gets 22.
            for (int n = 1; n <= 4; ++n) {
                k.setMarkA(n, qint16(1 + slot % 10));
                k.setMarkB(n, qint16(1 + slot % 5));
                for (int v = 1; v <= 5; ++v)
                    k.setViewpoint(n, v, qint16(11 * (1 + (slot + v) % 3)));
                // Total mark A stays between 40 and 99.
                k.setTotalMarkA(n, qint16(40 + slot % 60));
            }
            // Every test gets a total of slot % 101 and five part scores of slot % 21, so every
            // test column of the list has content.
            for (int t = 1; t <= TestCount; ++t) {
                k.setTotal(t, TKyoukaRec::Combined, qint16(slot % 101));
                for (int x = 1; x <= 5; ++x)
                    k.setScore(t, TKyoukaRec::Combined, x, qint16(slot % 21));
            }
        }
        // The table and the rows are built only after every record is filled, so they reflect the
        // finished grade.
        table = grade.table();
        rows = slotRows(table, 1, false, true);
    }
};

const Grade &grade()
{
    static const Grade g;
    return g;
}

void gradeList(Printing &printing)
{
    const Grade &g = grade();
    ListItemBoxes b;
    b.mark = {true, true};
    b.markTotal = {true, true};
    b.markTestPart = {true, true};
    b.viewpointTotal = {true, true, true, true, false};
    // Every test total, every viewpoint and 12 daily totals are ticked. Together with the mark
    // boxes above, they make the item plan below.
    for (int t = 0; t < TestCount; ++t)
        b.testTotal[size_t(t)] = true;
    for (int v = 0; v < 5; ++v)
        b.viewpoint[size_t(v)] = true;
    for (int d = 0; d < 12; ++d)
        b.dailyTotal[size_t(d)] = true;
    const ItemPlan plan = makeItemPlan(b); // 42 items, all that fit on B4 at 列間 50
    const ListGeometry geometry = ListGeometry::of(50, 50, plan.count);
    // Scale 1.0 and papersetfix(false, true) set the page up for the B4 list.
    printing.printscale = 1.0;
    printing.papersetfix(false, true);
    const QByteArray title = sjis::bytes("1年 国語科 佐藤 先生 評価１");
    const std::vector<TKyoukaRec> &records = g.grade.subjects;
    // Each page from the layout becomes its own print job. Rows for which gridSlot returns no slot
    // add no line to the page.
    for (const auto &lines : listLayout(g.rows, true, 1, 31).pages) {
        ListPage page;
        for (const auto &[r, line] : lines)
            if (const auto slot = gridSlot(g.rows[size_t(r)], 31))
                buildListLine(page, line, g.rows[size_t(r)], records[size_t(*slot)], plan);
        PrintJob job(*printing.device(), QStringLiteral("bench"));
        drawListPage(printing, geometry, title, plan, page);
        job.finish();
    }
}

void learningRecords(Printing &printing)
{
    const Grade &g = grade();
    printing.paperset(true, true);
    RecordHeading h;
    h.title = QStringLiteral("学習記録");
    h.year = QStringLiteral("令和６年度");
    h.teacher = QStringLiteral("佐藤");
    h.subjectLabel = QStringLiteral("国語科");
    h.viewpointNames = {QStringLiteral("関心・意欲"), QStringLiteral("話す・聞く"), QStringLiteral("書く"),
                        QStringLiteral("読む"), QStringLiteral("言語")};
    // The loop prints one class record, as its own job, for each class in use.
    for (int c = 1; c <= ClassesInUse; ++c) {
        h.classCaption = classCaption(c, true);
        const ClassRecordPage page = classRecordPage(g.rows, g.table, c, 1, false, 31);
        PrintJob job(*printing.device(), h.title);
        drawClassRecord(printing, h, page, {true, true, true, true});
        job.finish();
    }
}

void run(benchmark::State &state, void (*print)(Printing &))
{
    // Calling grade() here builds the shared grade before timing starts, so neither benchmark
    // measures building it.
    grade();
    QTemporaryDir dir;
    PrinterLayer layer(dir.path() + QLatin1Char('/'));
    // Emptying the system printers and selecting 0 sends the output to the PDF pseudo-printer.
    layer.setSystemPrinters({});
    layer.select(0);
    Printing printing(&layer);
    for (auto _ : state) {
        print(printing);
        state.PauseTiming();
        // With timing paused, every file in the PDF folder is deleted, so each iteration starts
        // with an empty folder.
        for (const QString &f : QDir(layer.pdfFolder()).entryList(QDir::Files))
            QFile::remove(layer.pdfFolder() + f);
        state.ResumeTiming();
    }
}

// Both benchmarks run through the same set-up and differ only in the print function they pass.
void BM_GradeListNineClassesB4(benchmark::State &state) { run(state, gradeList); }
BENCHMARK(BM_GradeListNineClassesB4)->Unit(benchmark::kMillisecond);

void BM_LearningRecordsNineClasses(benchmark::State &state) { run(state, learningRecords); }
BENCHMARK(BM_LearningRecordsNineClasses)->Unit(benchmark::kMillisecond);

} // namespace
