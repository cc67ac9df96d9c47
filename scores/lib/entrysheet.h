#pragma once

#include "scores/lib/gradetable.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The rows of the score-entry grid: one class or elective group and one item
// taken out of the grade table, the editing rules of their cells, the running
// total and averages of a test, and the commit back into the table.
namespace tvr {

// Columns of an entry row (the grid's columns).
namespace EntryCol {
enum : int
{
    Class = 0,  // "1".."9" or "A".."I"
    Number = 1, // shown number
    Mixed = 2,  // mixed number
    Name = 3,
    Sex = 4,
    Total = 5,          // teacher's column total (tests)
    FirstSub = 6,       // 6..11: teacher's column A..F, the only editable cells
    InCharge = 12,      // "t" / "f"
    SexKey = 13,        // sort key 男女別
    MixedKey = 14,      // sort key 混合
    OtherTotal = 15,    // other column's total (tests)
    FirstOtherSub = 16, // 16..21: other column A..F
    Combined = 22,      // combined total (tests)
    Count = 23
};
}

inline bool isTestItem(int item) { return item >= 1 && item <= TestCount; }

// What the grid is to show.
struct EntryView
{
    bool elective = false;     // false: a class; true: an elective group
    int group = 1;             // class 1..9 or elective group 1..12
    int item = 1;              // 1..35
    int column = 1;            // the teacher's subject column, 1 or 2
    int genderMode = 0;        // 0 both sexes, 1 boys only, 2 girls only
    bool onlyInCharge = false; // "担当生徒のみ"
    bool mixedOrder = false;   // "混合" (else "男女別")
    bool classno = true;       // class cells "1".."9" (else "A".."I")
};

struct EntryRow
{
    std::array<QByteArray, EntryCol::Count> cells;
    int slot = 0; // the student's slot, 0..449 (grade-table row − 1)

    bool editable() const { return cells[EntryCol::InCharge] != "f"; }
    QByteArray &sub(int x) { return cells[size_t(EntryCol::FirstSub + x)]; }
    const QByteArray &sub(int x) const { return cells[size_t(EntryCol::FirstSub + x)]; }
};

// The students of the view in grid order: the table rows of the group that
// the gender mode and "担当生徒のみ" let through (unchecked: also students not
// in charge who have a name), sorted by class and shown number (男女別) or by
// class and mixed number (混合). −200 shows as an empty cell; a daily-score
// item has no totals.
std::vector<EntryRow> buildEntryRows(const GradeTable &table, const EntryView &view);

// Text a score cell may hold while it is typed: "", digits, "-", "-" and digits.
bool isPartialScoreText(const QByteArray &text);
// Text a score cell may hold when it is committed or pasted: "", digits, or
// "-" followed by digits.
bool isScoreText(const QByteArray &text);
// Whether a typed character is one a score cell takes at all (digits, "-").
bool isScoreCharacter(QChar c);

// The running total of a test row after the cell `edited` (0..5 = A..F)
// changed: the sum of the cells that are not empty and do not begin with "-".
// When it passes 100, `exceeded` is set and the total is that of the other
// counted cells (the caller empties the edited cell). An empty total means no
// cell counted.
struct RunningTotal
{
    QByteArray total;
    bool exceeded = false;
};
RunningTotal runningTotal(const std::array<QByteArray, 6> &subs, int edited);
RunningTotal rowRunningTotal(const EntryRow &row, int edited);

// Averages and sums of the totals (column 5, values 0 or more): boys are the
// rows whose sex is "男", girls all others. Average = sum / count rounded half
// to even; both texts empty when nothing counts.
struct EntryAverages
{
    QByteArray boysAverage, boysSum, girlsAverage, girlsSum, allAverage, allSum;
};
EntryAverages entryAverages(const std::vector<EntryRow> &rows);

// A cell the commit refuses: the row (index into the rows) and column, and the
// message that names it.
struct EntryProblem
{
    int row = 0;
    int column = 0;
    QString message;
};

// Checks every cell of the rows before anything is written: the totals and
// sub-scores must be empty or whole numbers within −32768..32767, and in a
// test row whose sub-scores differ from the table's the counted sub-scores
// must be at most 100 in sum (a row left as loaded is not held to a limit it
// was not typed under). The first problem in grid order, or nullopt.
// `classno` names classes in the message as the captions do.
std::optional<EntryProblem> checkEntryRows(const GradeTable &table, const std::vector<EntryRow> &rows, int item,
                                           int column, bool classno);

// Writes checked rows into the table: for a test the teacher's column total
// (empty −200) and the combined total; the teacher's column sub-scores (empty
// −200 for a test, 0 for a daily-score item) and the combined sub-scores. Call
// checkEntryRows first; a row that does not pass throws tvr::Error before the
// table changes.
void commitEntryRows(GradeTable &table, const std::vector<EntryRow> &rows, int item, int column, bool classno);

} // namespace tvr
