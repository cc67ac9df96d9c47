#pragma once

#include "grading/lib/calctable.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The calculation of the grade-calculation wizard over its table: weighted
// totals, the ranking of relative marks, the grades of every target and the
// counts shown beside the limits. Plain code: no file, no widget.
namespace tvr {

// What the teacher chose on pages 2 and 3: the ticked targets, the schemes of
// the two marks and the weights (per target, item 0..14 tests 1..15, 15..34
// daily items 1..20).
struct CalcChoice
{
    std::array<bool, TargetCount> ticked{};
    std::array<Scheme, 2> schemes{Scheme::Absolute5, Scheme::Relative10};
    std::array<std::array<int, ItemCount>, TargetCount> weights{};

    Scheme scheme(int target) const { return target < MarkA ? Scheme::Absolute3 : schemes[size_t(target - MarkA)]; }
};

// The lower limits of page 4: per viewpoint "A" and "B"; per mark the limits
// of 5 (3-step: "A"), 4 ("B"), 3 and 2.
struct CalcLimits
{
    std::array<std::array<int, 2>, ViewpointCount> viewpoints{{{100, 50}, {100, 50}, {100, 50}, {100, 50}, {100, 50}}};
    std::array<std::array<int, 4>, 2> marks{{{160, 120, 80, 40}, {160, 120, 80, 40}}};
};

// Counts of one target's grades, best first ("A"/"5", "B"/"4", "C"/"3", "2", "1").
using GradeCounts = std::array<int, 5>;

// A weight or percentage cell: empty is 0, digits up to 32767 their value;
// anything else (a sign, a letter, more than 32767) nullopt.
std::optional<int> cellNumber(const QByteArray &text);

// Name of a target as messages name it: "観点Ａ".."観点Ｅ", "評定Ａ", "評定Ｂ".
QString targetName(int target);

// Weighted totals of every ticked target. A viewpoint V sums, over the items
// with a weight, the test sub-score V (−200 skipped, an estimate by its
// absolute value) and the daily sub-score V (with its sign); a mark sums all
// six sub-scores the same way. A relative mark also gets its test part (the
// sum over the tests alone) and its ranking key. Totals are formed in wide
// integers; when one falls outside −32768..32767, or a weight outside
// 0..32767 is given, tvr::Error names the target and no row is changed.
void computeTotals(CalcTable &table, const CalcChoice &choice);

// Ranks the rows of relative mark 0 (A) or 1 (B) by their totals: rank 1 the
// largest; equal totals get consecutive ranks, the higher class label first,
// then the order the sort leaves. The rows end in class-number-key order.
void rankRelative(CalcTable &table, int mark);

// Grades one target of every row from its total (or rank) and returns the
// counts. A row is counted once, under the grade it ends with.
GradeCounts evalViewpoint(CalcTable &table, int viewpoint, int lowerA, int lowerB);
GradeCounts evalMark3(CalcTable &table, int mark, int first, int second);
GradeCounts evalMark5(CalcTable &table, int mark, const std::array<int, 4> &limits);
// Steps "10".."1" by rank and the head counts of steps 1..10 (index 0..9).
void evalRelative(CalcTable &table, int mark, const std::array<int, 10> &stepCounts);

// Grades one ticked target by its scheme. Counts for absolute schemes;
// nullopt for a relative mark, whose count labels stay as they are.
std::optional<GradeCounts> evaluateTarget(CalcTable &table, int target, const CalcChoice &choice,
                                          const CalcLimits &limits, const std::array<std::array<int, 10>, 2> &steps);

// The whole calculation of page 3 -> 4: totals, ranking of mark A then mark B,
// grades of every ticked target. The counts per target (nullopt where the
// target is not ticked or relative).
std::array<std::optional<GradeCounts>, TargetCount> calculate(CalcTable &table, const CalcChoice &choice,
                                                              const CalcLimits &limits,
                                                              const std::array<std::array<int, 10>, 2> &steps);

// The grid sort: rows lo..hi (indexes into the table) by the text of a column,
// byte by byte, a proper prefix first. A quicksort on the middle row, not
// stable: rows with equal texts end in the order it leaves them, the lists' order.
void quicksortRows(CalcTable &table, int lo, int hi, int column);
// The whole table by a key column; each run of equal keys then by the tie column.
void sortByColumn(CalcTable &table, int keyColumn, int tieColumn);

} // namespace tvr
