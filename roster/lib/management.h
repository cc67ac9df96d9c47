#pragma once

#include "roster/lib/rosterimage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The roster management grid as plain rows of text cells: one row a student
// slot, 136 columns (grade, class, shown number, mixed number, four names,
// sex, enrolment, 18 subject-column marks, 108 elective marks).
namespace tvr::manage {

constexpr int ColumnCount = 136;
constexpr int Grade = 0, Class = 1, Number = 2, Mixed = 3, Family = 4, Given = 5, FamilyKana = 6, GivenKana = 7,
              Sex = 8, Enrolled = 9;
constexpr int FirstMark = 10;     // 国1 国2 社1 ... 技2
constexpr int FirstElective = 28; // 国S1 .. 技S12

// Column of subject s 1..9, subject column 1 or 2; of elective group e 1..12.
constexpr int evalColumn(int subject, int column) { return FirstMark + 2 * (subject - 1) + column - 1; }
constexpr int electiveColumn(int subject, int group) { return FirstElective + 12 * (subject - 1) + group - 1; }

// "年", "組", "番", "混", "姓", "名", "ふりがな姓", "ふりがな名", "性", "在",
// "国1" .. "技2", "国S1" .. "技S12".
QStringList headings();

// The rows of one grade: slots 0 .. classes × 50 − 1 of its roster, in slot
// order, enrolled or not. classes 0..9; woman 26..74.
QList<QStringList> gradeRows(const RosterImage &roster, int grade, int classes, int woman);

// Typing is allowed in the mixed number and the four name columns only.
bool editable(int column);

// The double-click on the cell of `row` at `column`: the enrolment cell turns
// "在" <-> "無"; a mark cell turns "○" <-> "×" only while the row reads "在".
// Returns whether the row changed.
bool toggle(QStringList &row, int column);

// A cell that stops the save.
struct Problem
{
    int row = 0; // index into the rows given
    int column = 0;
    QString message; // names the student and the field
};

// Checks every row before anything is written: mixed numbers must be 0..50 in
// half-width digits, names and readings CP932 text; grade, class and number
// must name a slot. Returns the first bad cell, or nullopt.
std::optional<Problem> check(const QList<QStringList> &rows, int woman);

// Writes the grid's fields of the rows of grade g into the roster: mixedNo,
// the four names and readings (cut to 20 and 30 bytes at a whole character),
// enrolled and the 126 marks. The real names, classChange and every other byte
// stay as they were. Rows must have passed check().
void apply(RosterImage &roster, const QList<QStringList> &rows, int grade, int woman);

// Checks all rows, then for every grade that has rows reads its roster from
// programFolder and applies the rows; the changed rosters are written whole
// as one batch (all new, or all as they were). A bad cell throws tvr::Error
// with its message before any file is written.
void save(const QString &programFolder, const QList<QStringList> &rows, int woman);

} // namespace tvr::manage
