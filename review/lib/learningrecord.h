#pragma once

#include "review/lib/reviewgrid.h"
#include "review/lib/reviewtable.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The learning record (学習記録): a class page with the four periods side by
// side, or an elective page of two blocks of 50, built from the review grid
// and the review table and drawn on the canvas.
namespace tvr {

class Printing;

// One printed row: class, number, name, then for each of four periods the
// mark and viewpoints A..E (columns 3..26; an elective row uses 3..8 only).
// Codes are already as printed ("A".."C", digits, "0" as empty).
using RecordRow = std::array<QString, 27>;

// What the heading shows; texts as typed in the options window.
struct RecordHeading
{
    QString title;                         // 表題
    QString year;                          // 年度
    QString teacher;                       // 教科担任名, may be empty
    QString course;                        // 講座名 (elective record)
    int grade = 1;                         // 第１学年..第３学年
    QString classCaption;                  // "１組".."Ａ組" (class record)
    QString subjectLabel;                  // "国語科".."技術家庭科"
    std::array<QString, 5> viewpointNames; // [Kanten], empty prints nothing
};

// The [Kanten] key stem of a subject label's subject 1..9 ("koku".."gika";
// subject 8 "taii").
QString kantenStem(int subject);

// Whether the grid's order lets a class page place its rows: attendance-number
// (1) or mixed-number (2) order.
bool classRecordOrderOk(int orderMode);

// The class page of class c (1..9): rows 1..50 of the students of that class
// in the grid, boys on their number and girls from row 26 (order 1) or on the
// mixed number (order 2); marks and viewpoints of periods 1..4 from the
// review table (mark B instead of mark A when markB). Rows whose position
// falls outside 1..50 are left out. `placed` counts the rows put on the page.
struct ClassRecordPage
{
    std::array<std::optional<RecordRow>, 51> rows; // index = row position
    int placed = 0;
};
ClassRecordPage classRecordPage(const std::vector<GridRow> &grid, const ReviewTable &table, int cls, int orderMode,
                                bool markB, int woman);

// The elective pages: grid rows in grid order, 100 a page (50 left, 50
// right), as many pages as needed; the number column empty in order 3.
using ElectiveRecordPage = std::vector<RecordRow>; // up to 100 rows
std::vector<ElectiveRecordPage> electiveRecordPages(const std::vector<GridRow> &grid, int orderMode, bool markB);

// Draws a class page; period columns k (0..3) are filled only when ticked.
void drawClassRecord(Printing &printing, const RecordHeading &heading, const ClassRecordPage &page,
                     const std::array<bool, 4> &periods);
// Draws an elective page.
void drawElectiveRecord(Printing &printing, const RecordHeading &heading, const ElectiveRecordPage &page);

} // namespace tvr
