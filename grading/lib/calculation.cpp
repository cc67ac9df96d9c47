/*
 * Computes the wizard's results on the row table. computeTotals writes weighted totals as text
 * into each row's result columns, rankRelative turns a relative mark's totals into ranks in its
 * total column, and the eval functions read those columns back through cellInt to write grades.
 * calculate keeps that order, because each step reads what the previous one wrote. The quicksort
 * helpers and sortRuns serve both the ranking and the grid's column sort, and rows move as a
 * whole, so results stay with their students.
 */
#include "grading/lib/calculation.h"

#include "platform/error.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace tvr {
namespace {

// The range of a signed 16-bit word that weights and totals must fit; qint64 lets wide sums be
// compared without overflow.
constexpr qint64 WordMin = -32768;
constexpr qint64 WordMax = 32767;

// Target 0..6 maps to grade column 5..11 and total column 12..18; for a relative mark the total
// column holds its rank.
int gradeColumn(int target) { return CalcCol::FirstGrade + target; }
int totalColumn(int target) { return CalcCol::FirstTotal + target; }

// A result cell as the integer it holds (empty or not a number: 0).
int cellInt(const CalcRow &row, int column) { return row.cell(column).toInt(); }

// Quicksort of rows lo..hi by key(row); the pivot is the middle row's key, copied.
template <typename KeyOf> void quicksort(CalcTable &table, int lo, int hi, const KeyOf &key)
{
    // The pivot key is copied before the loop, so swaps cannot change it; i and j close in from
    // both ends, swapping rows on the wrong side, until they cross.
    const auto pivot = key(table[size_t((lo + hi) / 2)]);
    int i = lo, j = hi;
    do {
        while (key(table[size_t(i)]) < pivot)
            ++i;
        while (pivot < key(table[size_t(j)]))
            --j;
        if (i <= j) {
            std::swap(table[size_t(i)], table[size_t(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    // After the crossing, lo..j hold keys not above the pivot and i..hi keys not below; each part
    // with two or more rows is sorted recursively.
    if (lo < j)
        quicksort(table, lo, j, key);
    if (i < hi)
        quicksort(table, i, hi, key);
}

// Sorts the runs of rows with equal key(row) by the text of the tie column.
template <typename KeyOf> void sortRuns(CalcTable &table, const KeyOf &key, int tieColumn)
{
    const int n = int(table.size());
    int start = 0;
    while (start < n) {
        int end = start;
        // Equal keys form contiguous runs only because the table was sorted by the same key just
        // before.
        while (end + 1 < n && key(table[size_t(end + 1)]) == key(table[size_t(start)]))
            ++end;
        if (end > start)
            quicksortRows(table, start, end, tieColumn);
        start = end + 1;
    }
}

// Grade of a total by limits tested one after the other, the later test
// winning: with ordered limits exactly one test holds, with limits out of
// order the last one that holds decides, so every total gets a grade.
// limits: the lower limits of grades best..second-worst; returns 0 = best.
int gradeIndex(int v, const int *limits, int count)
{
    // With limits {100, 50}: v 120 gives 0 ("A"); v 75 fails the first test and passes 75 < 100 &&
    // 75 >= 50, giving 1 ("B"); v 30 gives 2 ("C") by the last test. count must be at least 1,
    // since limits[count - 1] is read.
    int grade = -1;
    if (v >= limits[0])
        grade = 0;
    for (int k = 1; k < count; ++k)
        if (v < limits[k - 1] && v >= limits[k])
            grade = k;
    if (v < limits[count - 1])
        grade = count;
    return grade;
}

// texts needs count + 1 entries; each row's grade index picks both its text and its counter, so
// the counts add up to the row count.
GradeCounts evalByLimits(CalcTable &table, int target, const int *limits, int count, const char *const *texts)
{
    GradeCounts counts{};
    for (CalcRow &row : table) {
        // The total column holds the text computeTotals wrote; an empty cell grades as 0.
        const int g = gradeIndex(cellInt(row, totalColumn(target)), limits, count);
        row.setResult(gradeColumn(target), texts[g]);
        ++counts[size_t(g)];
    }
    return counts;
}

} // namespace

std::optional<int> cellNumber(const QByteArray &text)
{
    // More than five characters cannot be a value up to 32767, and rejecting them early keeps v
    // from overflowing. "40" gives 40, "32768" nullopt, and "" gives 0 because the loop does not
    // run.
    if (text.size() > 5)
        return std::nullopt;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > WordMax)
        return std::nullopt;
    return v;
}

QString targetName(int target)
{
    static const char16_t *const names[TargetCount]
        = {u"観点Ａ", u"観点Ｂ", u"観点Ｃ", u"観点Ｄ", u"観点Ｅ", u"評定Ａ", u"評定Ｂ"};
    // A target outside 0..6 gives an empty name.
    return target >= 0 && target < TargetCount ? QString::fromUtf16(names[target]) : QString();
}

void computeTotals(CalcTable &table, const CalcChoice &choice)
{
    // Weights of every ticked target are checked before any sum is formed.
    for (int target = 0; target < TargetCount; ++target)
        if (choice.ticked[size_t(target)])
            for (int w : choice.weights[size_t(target)])
                if (w < 0 || w > WordMax)
                    throw Error(targetName(target) + QStringLiteral("の重みが大きすぎます"));

    struct Sums
    {
        qint64 total = 0;
        qint64 testPart = 0;
    };
    // Sums are kept aside in a first pass and written only in the second, so an overflow in any
    // row throws with the table unchanged.
    std::vector<std::array<Sums, TargetCount>> sums(table.size());
    for (size_t r = 0; r < table.size(); ++r) {
        const CalcRow &row = table[r];
        for (int target = 0; target < TargetCount; ++target) {
            if (!choice.ticked[size_t(target)])
                continue;
            const auto &w = choice.weights[size_t(target)];
            // A viewpoint reads only its own sub-score (viewpoint 2 reads index 2); a mark reads
            // sub-scores 0..5.
            const int first = target < MarkA ? target : 0;
            const int last = target < MarkA ? target : 5;
            qint64 total = 0;
            for (int t = 0; t < TestCount; ++t) {
                if (!w[size_t(t)])
                    continue;
                for (int k = first; k <= last; ++k) {
                    const int s = row.tests[size_t(t)][size_t(k)];
                    // Example: weight 2 and sub-scores 10 and -7 add 2*10 + 2*7 = 34; NoScore adds
                    // nothing.
                    if (s != NoScore)
                        total += qint64(std::abs(s)) * w[size_t(t)];
                }
            }
            // The test part is the sum before any daily item is added.
            const qint64 testPart = total;
            for (int d = 0; d < DailyItemCount; ++d) {
                const int wd = w[size_t(TestCount + d)];
                if (!wd)
                    continue;
                // Daily sub-scores keep their sign, so they can lower the total.
                for (int k = first; k <= last; ++k)
                    total += qint64(row.daily[size_t(d)][size_t(k)]) * wd;
            }
            // The test part only grows by products of non-negative values, so only its upper bound
            // is checked.
            if (total < WordMin || total > WordMax || testPart > WordMax)
                throw Error(targetName(target)
                            + QStringLiteral(
                                "の合計点が-32768～32767の範囲を超えるため計算できません\r重みを見直してください"));
            sums[r][size_t(target)] = {total, testPart};
        }
    }

    for (size_t r = 0; r < table.size(); ++r) {
        CalcRow &row = table[r];
        for (int target = 0; target < TargetCount; ++target) {
            if (!choice.ticked[size_t(target)])
                continue;
            const Sums &s = sums[r][size_t(target)];
            // A relative mark keeps its total in RelativeTotal and its test part in TestPart,
            // which leaves its total column free for the rank that rankRelative writes.
            if (target >= MarkA && isRelative(choice.scheme(target))) {
                const int m = target - MarkA;
                row.setResult(CalcCol::TestPart + m, QByteArray::number(s.testPart));
                row.setResult(CalcCol::RelativeTotal + m, QByteArray::number(s.total));
            } else {
                row.setResult(totalColumn(target), QByteArray::number(s.total));
            }
        }
    }
}

void rankRelative(CalcTable &table, int mark)
{
    if (table.empty())
        return;
    const int totalCol = CalcCol::RelativeTotal + mark;
    for (CalcRow &row : table) {
        // The ranking key is the total's text left-padded with '0' to six characters, e.g. 523
        // becomes "000523"; a longer text stays as it is.
        QByteArray key = row.cell(totalCol);
        while (key.size() < 6)
            key.prepend('0');
        row.setResult(CalcCol::RankingKey + mark, key);
    }
    // By the numeric total: for totals 0..999999 the same order as the
    // six-character key, and negative totals in their true place.
    const auto total = [totalCol](const CalcRow &row) { return cellInt(row, totalCol); };
    quicksort(table, 0, int(table.size()) - 1, total);
    sortRuns(table, total, CalcCol::Class);
    const int n = int(table.size());
    // Ranks count from the end: with 4 rows, row 0 (smallest total) gets 4 and row 3 (largest)
    // gets 1. Among equal totals, the row later in class order gets the better rank.
    for (int r = 0; r < n; ++r)
        table[size_t(r)].setResult(totalColumn(MarkA + mark), QByteArray::number(n - r));
    // Restores class-number order for the grid; the ranks move with their rows.
    sortByColumn(table, CalcCol::NumberKey, CalcCol::Class);
}

GradeCounts evalViewpoint(CalcTable &table, int viewpoint, int lowerA, int lowerB)
{
    static const char *const texts[] = {"A", "B", "C"};
    const int limits[] = {lowerA, lowerB};
    return evalByLimits(table, viewpoint, limits, 2, texts);
}

GradeCounts evalMark3(CalcTable &table, int mark, int first, int second)
{
    static const char *const texts[] = {"A", "B", "C"};
    const int limits[] = {first, second};
    return evalByLimits(table, MarkA + mark, limits, 2, texts);
}

GradeCounts evalMark5(CalcTable &table, int mark, const std::array<int, 4> &limits)
{
    static const char *const texts[] = {"5", "4", "3", "2", "1"};
    return evalByLimits(table, MarkA + mark, limits.data(), 4, texts);
}

void evalRelative(CalcTable &table, int mark, const std::array<int, 10> &stepCounts)
{
    // upTo[k]: students on step k or above (k 2..10).
    std::array<int, 11> upTo{};
    // upTo is a running sum from the top step down. With stepCounts[9] = 2, [8] = 3 and [7] = 5,
    // upTo[10] is 2, upTo[9] is 5 and upTo[8] is 10; rank 4 lies in 2 < 4 <= 5 and gets step 9. A
    // rank past every band keeps step 1.
    upTo[10] = stepCounts[9];
    for (int k = 9; k >= 2; --k)
        upTo[size_t(k)] = upTo[size_t(k + 1)] + stepCounts[size_t(k - 1)];
    const int target = MarkA + mark;
    for (CalcRow &row : table) {
        // The total column holds the rank from rankRelative, with 1 for the largest total.
        const int rank = cellInt(row, totalColumn(target));
        int step = 1;
        if (rank <= upTo[10])
            step = 10;
        else
            for (int k = 9; k >= 2; --k)
                if (rank > upTo[size_t(k + 1)] && rank <= upTo[size_t(k)]) {
                    step = k;
                    break;
                }
        row.setResult(gradeColumn(target), QByteArray::number(step));
    }
}

std::optional<GradeCounts> evaluateTarget(CalcTable &table, int target, const CalcChoice &choice,
                                          const CalcLimits &limits, const std::array<std::array<int, 10>, 2> &steps)
{
    if (target < MarkA) {
        const auto &l = limits.viewpoints[size_t(target)];
        return evalViewpoint(table, target, l[0], l[1]);
    }
    const int mark = target - MarkA;
    const auto &l = limits.marks[size_t(mark)];
    // Absolute schemes grade by limits and return counts; relative schemes fall through to steps
    // by rank.
    switch (choice.scheme(target)) {
    case Scheme::Absolute3: return evalMark3(table, mark, l[0], l[1]);
    case Scheme::Absolute5: return evalMark5(table, mark, l);
    default: break;
    }
    evalRelative(table, mark, steps[size_t(mark)]);
    return std::nullopt;
}

std::array<std::optional<GradeCounts>, TargetCount> calculate(CalcTable &table, const CalcChoice &choice,
                                                              const CalcLimits &limits,
                                                              const std::array<std::array<int, 10>, 2> &steps)
{
    // The order matters: ranking reads the totals just written, and grading a relative mark reads
    // the ranks. Mark A is ranked before mark B.
    computeTotals(table, choice);
    for (int mark = 0; mark < 2; ++mark)
        if (choice.ticked[size_t(MarkA + mark)] && isRelative(choice.schemes[size_t(mark)]))
            rankRelative(table, mark);
    std::array<std::optional<GradeCounts>, TargetCount> counts;
    for (int target = 0; target < TargetCount; ++target)
        if (choice.ticked[size_t(target)])
            counts[size_t(target)] = evaluateTarget(table, target, choice, limits, steps);
    return counts;
}

void quicksortRows(CalcTable &table, int lo, int hi, int column)
{
    // Ranges of zero or one row are left alone.
    if (lo >= hi)
        return;
    // Keys are the column's bytes compared as QByteArray, so numbers sort as text: "10" comes
    // before "9".
    quicksort(table, lo, hi, [column](const CalcRow &row) { return row.cell(column); });
}

void sortByColumn(CalcTable &table, int keyColumn, int tieColumn)
{
    // An empty table would give hi = -1, so it returns first.
    if (table.empty())
        return;
    const auto key = [keyColumn](const CalcRow &row) { return row.cell(keyColumn); };
    quicksort(table, 0, int(table.size()) - 1, key);
    sortRuns(table, key, tieColumn);
}

} // namespace tvr
