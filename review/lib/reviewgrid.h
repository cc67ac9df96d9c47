#pragma once

#include "review/lib/reviewtable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// The review grid SG1: the rows of one evaluation slot as the screen shows
// them (25 texts each), their write-back into the review table, the code
// counts of SG3, sorting, and the per-student view of the four periods.
namespace tvr {

namespace GridCol {
constexpr int Class = 0;
constexpr int Number = 1;
constexpr int Mixed = 2;
constexpr int Name = 3;
constexpr int FirstTotal = 4; // 4..12: A合計, Aﾃｽﾄ, B合計, Bﾃｽﾄ, A計..E計
constexpr int LastTotal = 12;
constexpr int RightName = 13;
constexpr int MarkA = 14;
constexpr int MarkB = 15;
constexpr int FirstViewpoint = 16; // 16..20: Ａ..Ｅ
constexpr int LastCode = 20;
constexpr int EditFlag = 21;
constexpr int SortKey = 22;
constexpr int ReviewRow = 24;
constexpr int Count = 25;
// The review-table j (0..4 viewpoints, 5 mark A, 6 mark B) of code column 14..20.
constexpr int codeIndex(int col) { return col == MarkA ? 5 : col == MarkB ? 6 : col - FirstViewpoint; }
} // namespace GridCol

using GridRow = QStringList;

// A stored code as the grid shows it: "11", "22", "33" as "A", "B", "C",
// anything else as it stands ("0", "1".."10").
QString codeCell(const QString &stored);
// The stored code of a grid cell: "A", "B", "C" → "11", "22", "33"; "1".."10"
// themselves; anything else (empty, "0", "70", "012") → "0".
QByteArray storedCode(const QString &cell);

// The rows of slot n (1..16) in slot order. For a period with allStudents:
// every enrolled row, or one of a class in charge with a name; otherwise the
// rows of the slot's scope. editFlag is the scope column; classno false shows
// classes as "A".."I". Number columns that hold "0" in every row are emptied.
std::vector<GridRow> slotRows(const ReviewTable &table, int slot, bool allStudents, bool classno);

// Writes the code columns of every row with editFlag "t" into slot n of the
// review table at the row's reviewRow. A row whose reviewRow names no table
// row is skipped.
void writeBack(ReviewTable &table, int slot, const std::vector<GridRow> &rows);

// SG3: for each code column 14..20 (index 0..6), counts by label row: 0..9
// for "10".."1", 10..12 for "A", "B", "C", 13 for "0" or empty.
using CodeCounts = std::array<std::array<int, 14>, 7>;
CodeCounts countCodes(const std::vector<GridRow> &rows);
std::array<int, 14> countColumn(const std::vector<GridRow> &rows, int col);
// The label of SG3 row i: "10".."1", "A", "B", "C", "無し".
QString countLabel(int i);

// Sorting. Every kind writes the sort key of each row into column 22; then
// sortRows orders the rows by key and, for equal keys, by class ascending.
enum class SortKind
{
    Attendance, // class + number padded to 2
    Mixed,      // class + mixed number padded to 2
    Number,     // column value − min(0, smallest), padded to 5; empty cells get an empty key
    Evaluation, // code with A/B/C as 11/22/33, padded to 3
};
void buildSortKeys(std::vector<GridRow> &rows, SortKind kind, int col);
void sortRows(std::vector<GridRow> &rows, bool descending);
// The orderMode after a sort of this kind: 1, 2 or 3.
int orderModeOf(SortKind kind);

// The class 1..9 of a grid row's class cell ("1".."9" or "A".."I"), or 0.
int gridClass(const GridRow &row);

// A stored or shown code as printed: "11", "22", "33" as "A", "B", "C", "0"
// as empty, anything else as it stands.
QString printedCode(const QString &code);

// The read-aloud sentence of a grid row: the family-name reading and "、",
// then for each ticked column 14..20 its text and "、", or "なし、" when empty.
QString reviewSpeechText(const QString &reading, const GridRow &row, const std::array<bool, 7> &ticked);

// The slot 0..449 of a grid row from its class cell ("1".."9" or "A".."I") and
// shown number; nullopt when they name no student.
std::optional<int> gridSlot(const GridRow &row, int woman);

// The per-student view: rows 1..4 (periods), columns 1..7 (mark A, mark B,
// viewpoints A..E), the shown period from the grid row, the others from the
// table; "A".."C" for the letter codes, "0" empty.
using PeriodCells = std::array<std::array<QString, 7>, 4>;
PeriodCells studentPeriods(const ReviewTable &table, const GridRow &row, int shownPeriod, int slot);
// "2組15番" (the grid's class cell as shown).
QString studentLabel(const GridRow &row);

// The CSV export of the shown slot.
QByteArray reviewCsvHeader();
// One line per grid row: class, number, mixed number as shown, the roster's
// family and given name of the row's student (empty when the row names no
// student), the nine number columns and the seven code columns as shown.
QList<QByteArray> reviewCsvLines(const std::vector<GridRow> &rows, const std::vector<TMeiboRec> &roster, int woman);
// Label1 + " " + Label2 + " " + Label3 + " " + slot caption + "評定.csv", made
// safe for a file name.
QString reviewCsvFileName(const QString &label1, const QString &label2, const QString &label3,
                          const QString &slotCaption);

} // namespace tvr
