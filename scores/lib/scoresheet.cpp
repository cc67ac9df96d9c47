/*
 * Prints score sheets and exports score CSV files from entry-grid rows. sheetLine lays one row's
 * cells into the sheet's 20 cells, and sheetJobs assigns rows to sheet lines, one job per printed
 * page. printScoreSheet opens a PrintJob for each job, draws the frame and headings with
 * drawSheetHeader, then draws each line with drawSheetLine. scoreCsvLines writes a header plus one
 * line per row, taking the names from the roster; exportScoreCsv reads the roster and saves these
 * lines.
 */
#include "scores/lib/scoresheet.h"

#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/filenames.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"

#include <cmath>

namespace tvr {
namespace {

// Converts tenths of a millimetre into this file's print units at 300/211 each, rounded to
// nearest; for example, 50 gives 15000/211 ≈ 71.09, which becomes 71.
int pitch(int tenthsOfMm) { return int(std::nearbyint(tenthsOfMm * 300.0 / 211.0)); }

const char *const fixedHeadings[5] = {"組", "番", "混", "氏　名", "性"};
// Six x positions bound the five fixed columns; the name column runs from 390 to 650.
const int fixedEdges[6] = {150, 230, 310, 390, 650, 730};
const char *const valueHeadings[15]
    = {"素点", "計1", "Ａ1", "Ｂ1", "Ｃ1", "Ｄ1", "Ｅ1", "Ｆ1", "計2", "Ａ2", "Ｂ2", "Ｃ2", "Ｄ2", "Ｅ2", "Ｆ2"};
const QString gothic = QStringLiteral("ＭＳ ゴシック");

void drawCells(Printing &p, const SheetGeometry &g, int line, const std::array<QByteArray, 20> &cells)
{
    const int y1 = g.lineTop(line);
    const int y2 = g.lineTop(line + 1);
    // The name cell passes alignment 2, and every other cell passes 1.
    for (int k = 0; k < 5; ++k)
        p.textprint(fixedEdges[k], y1, fixedEdges[k + 1], y2, k == 3 ? 2 : 1, cells[size_t(k)]);
    for (int j = 0; j < 15; ++j)
        p.textprint(g.valueLeft(j), y1, g.valueLeft(j + 1), y2, 1, cells[size_t(5 + j)]);
}

} // namespace

SheetGeometry SheetGeometry::of(int rowPitch, int columnPitch)
{
    SheetGeometry g;
    g.rp = pitch(rowPitch);
    g.cp = pitch(columnPitch);
    return g;
}

SheetLine sheetLine(const EntryRow &row, int teacherColumn, bool test)
{
    SheetLine line;
    for (int k = 0; k < 5; ++k)
        line[size_t(k)] = row.cells[size_t(k)];
    // Sheet cells 6..12 always hold column 1 (計1, Ａ1..Ｆ1) and cells 13..19 column 2. For teacher
    // column 2, own = 8, so the teacher's total lands in cell 13 and their sub-scores in 14..19.
    const int own = teacherColumn == 2 ? 8 : 1;
    const int other = teacherColumn == 2 ? 1 : 8;
    // Items that are not tests leave 素点 and both totals as the SheetLine default, and fill only
    // the sub-scores.
    if (test) {
        line[5] = row.cells[EntryCol::Combined];
        line[size_t(5 + own)] = row.cells[EntryCol::Total];
        line[size_t(5 + other)] = row.cells[EntryCol::OtherTotal];
    }
    for (int x = 0; x < 6; ++x) {
        line[size_t(5 + own + 1 + x)] = row.cells[size_t(EntryCol::FirstSub + x)];
        line[size_t(5 + other + 1 + x)] = row.cells[size_t(EntryCol::FirstOtherSub + x)];
    }
    return line;
}

std::vector<SheetJob> sheetJobs(const std::vector<EntryRow> &rows, bool elective, bool mixedOrder)
{
    std::vector<SheetJob> jobs;
    const int n = int(rows.size());
    if (!elective) {
        SheetJob job;
        int boys = 0, girls = 25;
        for (int r = 0; r < n; ++r) {
            int line;
            if (mixedOrder)
                line = r + 1;
            else if (rows[size_t(r)].cells[EntryCol::Number].toInt() <= 25)
                line = ++boys;
            else
                line = ++girls;
            // A class has 50 places; a line beyond the sheet is not printed.
            if (line <= 50)
                job.lines.push_back({r, line});
        }
        jobs.push_back(std::move(job));
        return jobs;
    }
    // Electives take 50 rows a page, so 120 rows give three jobs of 50, 50 and 20 lines.
    const int pages = n / 50;
    for (int k = 0; k <= pages; ++k) {
        SheetJob job;
        for (int r = 50 * k; r < qMin(n, 50 * k + 50); ++r)
            job.lines.push_back({r, r - 50 * k + 1});
        jobs.push_back(std::move(job));
    }
    return jobs;
}

QString sheetTitle(const QString &gradeLabel, const QString &subjectLabel, const QString &teacherLabel, bool elective,
                   const QString &electiveCaption, const QString &itemCaption)
{
    // Parts are joined with single spaces, and the elective caption comes before the item caption
    // only for electives.
    QString title = gradeLabel + QLatin1Char(' ') + subjectLabel + QLatin1Char(' ') + teacherLabel + QLatin1Char(' ');
    if (elective)
        title += electiveCaption + QLatin1Char(' ');
    return title + itemCaption;
}

void drawSheetHeader(Printing &p, const ScoreSheet &sheet)
{
    const SheetGeometry &g = sheet.geometry;
    Canvas &canvas = p.canvas();
    canvas.setFont(gothic, 8);
    p.textprint(180, 100, 2560, 150, 3, sheet.schoolName);

    const int left = SheetGeometry::Left, top = SheetGeometry::Top, right = g.right(), bottom = g.bottom();
    p.lineprint(left, top, right, top, 5);
    p.lineprint(left, bottom, right, bottom, 5);
    p.lineprint(left, top, left, bottom, 5);
    p.lineprint(right, top, right, bottom, 5);
    for (int k = 1; k <= 50; ++k)
        p.lineprint(left, g.lineTop(k), right, g.lineTop(k), k % 5 == 1 ? 5 : 2);
    for (int x : {230, 310, 390, 650})
        p.lineprint(x, top, x, bottom, 2);
    for (int j = 0; j <= 14; ++j) {
        // Heavy verticals stand left of 素点, 計1 and 計2, separating the combined value and the two
        // columns.
        const bool heavy = j == 0 || j == 1 || j == 8;
        p.lineprint(g.valueLeft(j), top, g.valueLeft(j), bottom, heavy ? 5 : 2);
    }

    canvas.setFontSize(14);
    p.textprint(200, 150, 2600, 240, 0, sheet.title);

    canvas.setFontSize(10);
    std::array<QByteArray, 20> headings;
    for (int k = 0; k < 5; ++k)
        headings[size_t(k)] = sjis::bytes(fixedHeadings[k]);
    for (int j = 0; j < 15; ++j)
        headings[size_t(5 + j)] = sjis::bytes(valueHeadings[j]);
    // The headings are centred, the name heading too.
    const int y1 = g.lineTop(0), y2 = g.lineTop(1);
    for (int k = 0; k < 5; ++k)
        p.textprint(fixedEdges[k], y1, fixedEdges[k + 1], y2, 1, headings[size_t(k)]);
    for (int j = 0; j < 15; ++j)
        p.textprint(g.valueLeft(j), y1, g.valueLeft(j + 1), y2, 1, headings[size_t(5 + j)]);
}

void drawSheetLine(Printing &printing, const SheetGeometry &geometry, int line, const SheetLine &cells)
{
    drawCells(printing, geometry, line, cells);
}

void printScoreSheet(Printing &printing, const ScoreSheet &sheet)
{
    PrintDevice *device = printing.device();
    // A missing printer is refused before the paper or copy settings are touched.
    if (!device)
        throw Error(QStringLiteral("プリンタが選択されていません"));
    printing.paperset(true, true);
    device->setCopies(1);
    const QString title = sjis::decode(sheet.title);
    // Each job becomes its own print job with the decoded title. The frame and headings are
    // redrawn before its lines, and finish ends the page.
    for (const SheetJob &job : sheet.jobs) {
        PrintJob print(*device, title);
        drawSheetHeader(printing, sheet);
        for (const auto &[row, line] : job.lines)
            drawSheetLine(printing, sheet.geometry, line, sheet.lines[size_t(row)]);
        print.finish();
    }
}

QByteArray scoreCsvHeader()
{
    return sjis::bytes("組,番,混合,姓,名,性,1計,1Ａ,1Ｂ,1Ｃ,1Ｄ,1Ｅ,1Ｆ,2計,2Ａ,2Ｂ,2Ｃ,2Ｄ,2Ｅ,2Ｆ");
}

QList<QByteArray> scoreCsvLines(const std::vector<EntryRow> &rows, int teacherColumn, const std::vector<Record> &roster)
{
    QList<QByteArray> lines;
    lines.reserve(qsizetype(rows.size()) + 1);
    lines.append(scoreCsvHeader());
    // column(own1) then column(!own1) always emits column 1 before column 2, matching the header.
    // For teacher column 2, own1 is false, so the other-column cells, which are column 1, come
    // first.
    const bool own1 = teacherColumn != 2;
    for (const EntryRow &row : rows) {
        // A row whose slot has no roster record aborts the whole export with an error.
        if (row.slot < 0 || size_t(row.slot) >= roster.size())
            throw Error(QStringLiteral("名簿に生徒がありません (生徒 %1)").arg(row.slot));
        const TMeiboRec m(roster[size_t(row.slot)]);
        QList<QByteArray> f;
        f << row.cells[EntryCol::Class] << row.cells[EntryCol::Number] << row.cells[EntryCol::Mixed] << m.familyName()
          << m.givenName() << row.cells[EntryCol::Sex];
        auto column = [&](bool own) {
            f << row.cells[own ? EntryCol::Total : EntryCol::OtherTotal];
            for (int x = 0; x < 6; ++x)
                f << row.cells[size_t((own ? EntryCol::FirstSub : EntryCol::FirstOtherSub) + x)];
        };
        column(own1);
        column(!own1);
        lines.append(f.join(','));
    }
    return lines;
}

QString scoreCsvFileName(const QString &gradeLabel, const QString &subjectLabel, const QString &teacherLabel,
                         const QString &itemCaption, bool elective, const QString &groupCaption)
{
    // An elective's group caption is set off with a space, while any other group caption is
    // appended directly to the item caption.
    const QString group = elective ? QLatin1Char(' ') + groupCaption : groupCaption;
    return safeFileName(gradeLabel + QLatin1Char(' ') + subjectLabel + QLatin1Char(' ') + teacherLabel
                        + QLatin1Char(' ') + itemCaption + group + QStringLiteral(".csv"));
}

QString scoreCsvPath(const QString &programFolder, const QString &fileName)
{
    return joinPath(programFolder, QStringLiteral("data/exp/") + fileName);
}

void exportScoreCsv(const QString &path, const QString &rosterPath, const std::vector<EntryRow> &rows,
                    int teacherColumn)
{
    // Only the first ShownSlots roster records are read; these are the slots the rows can name.
    RecordFile roster(rosterPath, TMeiboRec::Size);
    const QList<QByteArray> lines = scoreCsvLines(rows, teacherColumn, roster.readAll(ShownSlots));
    linefile::save(path, lines);
}

} // namespace tvr
