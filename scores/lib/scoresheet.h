#pragma once

#include "scores/lib/entrysheet.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <vector>

// The score sheet (an A4 table of up to 50 students a page, drawn through the
// print primitives) and the CSV export of what the entry grid shows.
namespace tvr {

class Printing;

// Page geometry in 1/360 inch for a row pitch and a column pitch in 1/10 mm.
struct SheetGeometry
{
    int rp = 71;  // row pitch: Round(rowPitch × 300 / 211)
    int cp = 128; // column pitch: Round(columnPitch × 300 / 211)

    static SheetGeometry of(int rowPitch, int columnPitch);

    static constexpr int Left = 150;
    static constexpr int Top = 250;
    static constexpr int ValuesLeft = 730;
    int right() const { return ValuesLeft + 15 * cp; }
    int bottom() const { return Top + 51 * rp; }
    // Top edge of sheet line L (0 = the heading row, 1..50 the students).
    int lineTop(int line) const { return Top + line * rp; }
    // Left edge of value column j (0..15; 15 is the right edge).
    int valueLeft(int j) const { return ValuesLeft + j * cp; }
};

// The twenty cells of a student line: class, number, mixed number, name, sex,
// then the fifteen value columns (combined total, column 1 total and A..F,
// column 2 total and A..F). Subject column 1 always comes first.
using SheetLine = std::array<QByteArray, 20>;
SheetLine sheetLine(const EntryRow &row, int teacherColumn, bool test);

// One print job: the rows (indexes into the entry rows) and the sheet line
// (1..50) each goes on.
struct SheetJob
{
    std::vector<std::pair<int, int>> lines; // (row index, sheet line)
};
// A class makes one job; in 男女別 order boys (shown number up to 25) fill
// lines 1.. and girls lines 26..; in 混合 order row r goes on line r. An
// elective group makes a job for every full 50 rows and one more for the rest
// (the header alone when the count is a multiple of 50).
std::vector<SheetJob> sheetJobs(const std::vector<EntryRow> &rows, bool elective, bool mixedOrder);

// What a score sheet prints.
struct ScoreSheet
{
    SheetGeometry geometry;
    QByteArray schoolName;        // the school's name with 中学校, CP932
    QByteArray title;             // CP932
    std::vector<SheetLine> lines; // per entry row
    std::vector<SheetJob> jobs;
};

// The title: grade label, subject label, teacher label, then for an elective
// group its caption and a blank, then the item caption (empty when no item is
// chosen), separated by single blanks.
QString sheetTitle(const QString &gradeLabel, const QString &subjectLabel, const QString &teacherLabel, bool elective,
                   const QString &electiveCaption, const QString &itemCaption);

// Draws the header of a page (school name, frame and rules, title, headings).
void drawSheetHeader(Printing &printing, const ScoreSheet &sheet);
// Draws one student line on sheet line `line`.
void drawSheetLine(Printing &printing, const SheetGeometry &geometry, int line, const SheetLine &cells);
// Sets A4 portrait (print scale 1.0) and one copy on the printing's device and
// prints every job of the sheet, each one page with its header.
void printScoreSheet(Printing &printing, const ScoreSheet &sheet);

// The CSV export.
QByteArray scoreCsvHeader();
// One line per entry row: class, number, mixed number, the roster's family
// and given name (from the roster record of the row's slot), sex, then column
// 1's total and A..F and column 2's total and A..F. `roster` holds at least
// 450 records.
QList<QByteArray> scoreCsvLines(const std::vector<EntryRow> &rows, int teacherColumn,
                                const std::vector<Record> &roster);
// The file name: grade label, subject label, teacher label and the item
// caption with the group part, blank-separated, ".csv". A class caption
// follows the item caption directly; an elective caption follows a blank.
// The name is made safe by safeFileName (platform/filenames.h), so the file
// stays in its folder.
QString scoreCsvFileName(const QString &gradeLabel, const QString &subjectLabel, const QString &teacherLabel,
                         const QString &itemCaption, bool elective, const QString &groupCaption);
// Program folder + "data/exp/" + file name.
QString scoreCsvPath(const QString &programFolder, const QString &fileName);
// Reads the roster of the rows, builds every line and only then writes the
// file whole (an existing file is replaced). Throws tvr::Error; a failed read
// writes nothing.
void exportScoreCsv(const QString &path, const QString &rosterPath, const std::vector<EntryRow> &rows,
                    int teacherColumn);

} // namespace tvr
