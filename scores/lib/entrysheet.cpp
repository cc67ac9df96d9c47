/*
 * Moves scores between the grade table and the entry grid's rows. buildEntryRows picks the rows of
 * one class or elective group, turns their fields into CP932 byte cells and sorts them;
 * runningTotal and entryAverages compute the sums and averages shown while editing. checkEntryRows
 * validates the edited cells, and commitEntryRows writes the entry side back, recomputing the
 * combined columns. An empty cell means no score: NoScore for test items, 0 for other items.
 */
#include "scores/lib/entrysheet.h"

#include "platform/codec.h"
#include "platform/error.h"

#include <algorithm>
#include <cmath>

namespace tvr {
namespace {

// NoScore shows as an empty cell; any other value as plain decimal text.
QByteArray scoreCell(qint16 v) { return v == NoScore ? QByteArray() : QByteArray::number(v); }

// Numbers 0..9 get a leading zero so byte order follows the number: class 2, number 5 gives "205",
// which sorts before "212". Negative numbers are not padded.
QByteArray sortKey(int cls, int n)
{
    QByteArray key = QByteArray::number(cls);
    if (n >= 0 && n <= 9)
        key += '0';
    return key + QByteArray::number(n);
}

// A whole number of a score text, or nullopt when it is none or does not fit
// 16 bits. "" is not a number here.
std::optional<int> wholeNumber(const QByteArray &text)
{
    // Texts over 12 characters leave ok false without being parsed, so a long run of digits is
    // refused instead of being converted.
    if (text.isEmpty() || !isScoreText(text))
        return std::nullopt;
    bool ok = false;
    const qlonglong v = text.size() > 12 ? 0 : text.toLongLong(&ok);
    if (!ok || v < -32768 || v > 32767)
        return std::nullopt;
    return int(v);
}

const char *const subLetters[6] = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ"};

QString columnLabel(int column)
{
    // Both sub-score blocks share the letters Ａ..Ｆ; every other column is labelled 計.
    if (column >= EntryCol::FirstSub && column < EntryCol::FirstSub + 6)
        return QString::fromUtf8(subLetters[column - EntryCol::FirstSub]);
    if (column >= EntryCol::FirstOtherSub && column < EntryCol::FirstOtherSub + 6)
        return QString::fromUtf8(subLetters[column - EntryCol::FirstOtherSub]);
    return QStringLiteral("計");
}

QString rowLabel(const EntryRow &row, bool classno)
{
    // Used only to name the row in validation messages: class caption, number, then name.
    return classCaption(classOfSlot(row.slot), classno) + QLatin1Char(' ') + sjis::decode(row.cells[EntryCol::Number])
           + QStringLiteral("番 ") + sjis::decode(row.cells[EntryCol::Name]);
}

} // namespace

std::vector<EntryRow> buildEntryRows(const GradeTable &table, const EntryView &view)
{
    // The column c is 1 or 2: c − 1 is the entry side's index and 2 − c the other side's; index 2
    // is the combined total. With c = 1, the own side is 0 and the other side is 1.
    const int i = view.item;
    const int c = view.column;
    const bool test = isTestItem(i);
    std::vector<EntryRow> rows;
    // Table rows are read from 1; each row's slot keeps r − 1.
    for (int r = 1; r < GradeTable::RowCount; ++r) {
        const GradeTable::Row &t = table.row(r);
        const bool inGroup = view.elective ? t.elective[size_t(view.group - 1)] : t.classNumber == view.group;
        if (!inGroup)
            continue;
        // Sex is matched as CP932 bytes of 男 or 女; any other value is dropped under a one-sex
        // scope.
        if ((view.genderMode == 1 && t.sex != sjis::bytes("男"))
            || (view.genderMode == 2 && t.sex != sjis::bytes("女")))
            continue;
        // Rows in charge are always kept; others only when all rows are wanted and the row has a
        // name.
        if (!(t.inCharge || (!view.onlyInCharge && !t.name.isEmpty())))
            continue;
        EntryRow row;
        row.slot = r - 1;
        auto &cells = row.cells;
        // Letters only for classes 1..9 when classno is off: class 3 becomes "C".
        cells[EntryCol::Class] = view.classno || t.classNumber < 1 || t.classNumber > 9
                                     ? QByteArray::number(t.classNumber)
                                     : QByteArray(1, char('A' + t.classNumber - 1));
        cells[EntryCol::Number] = QByteArray::number(t.shownNumber);
        cells[EntryCol::Mixed] = QByteArray::number(t.mixedNo);
        cells[EntryCol::Name] = t.name;
        cells[EntryCol::Sex] = t.sex;
        for (int x = 0; x < 6; ++x) {
            cells[size_t(EntryCol::FirstSub + x)] = scoreCell(table.value(r, GradeTable::scoreColumn(i, c - 1, x)));
            cells[size_t(EntryCol::FirstOtherSub + x)]
                = scoreCell(table.value(r, GradeTable::scoreColumn(i, 2 - c, x)));
        }
        // Non-test items leave the three total cells empty.
        if (test) {
            cells[EntryCol::Total] = scoreCell(table.value(r, GradeTable::totalColumn(i, c - 1)));
            cells[EntryCol::OtherTotal] = scoreCell(table.value(r, GradeTable::totalColumn(i, 2 - c)));
            cells[EntryCol::Combined] = scoreCell(table.value(r, GradeTable::totalColumn(i, 2)));
        }
        cells[EntryCol::InCharge] = t.inCharge ? "t" : "f";
        cells[EntryCol::SexKey] = sortKey(t.classNumber, t.shownNumber);
        cells[EntryCol::MixedKey] = sortKey(t.classNumber, t.mixedNo);
        rows.push_back(std::move(row));
    }
    const int key = view.mixedOrder ? EntryCol::MixedKey : EntryCol::SexKey;
    // A stable sort keeps table order among rows with equal keys.
    std::stable_sort(rows.begin(), rows.end(), [key](const EntryRow &a, const EntryRow &b) {
        return a.cells[size_t(key)] < b.cells[size_t(key)];
    });
    return rows;
}

// Accepts what can still become a score while typing: digits with an optional leading minus,
// including "" and "-".
bool isPartialScoreText(const QByteArray &text)
{
    for (int k = 0; k < text.size(); ++k) {
        const char ch = text[k];
        if (!((ch >= '0' && ch <= '9') || (ch == '-' && k == 0)))
            return false;
    }
    return true;
}

// A complete score text: the lone "-" is refused, though "" still passes.
bool isScoreText(const QByteArray &text) { return isPartialScoreText(text) && text != "-"; }

bool isScoreCharacter(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'); }

// Example: subs "40", "50", "30" with edited 2 sum to 120, so exceeded is set and total is "90",
// the sum without the edited cell. With no counted cells, total stays empty.
RunningTotal runningTotal(const std::array<QByteArray, 6> &subs, int edited)
{
    // Counted cells are plain digits (editing keeps them so); a long run of
    // digits is certainly over the limit.
    auto counted = [&](int x) -> std::optional<long long> {
        const QByteArray &s = subs[size_t(x)];
        if (s.isEmpty() || s.startsWith('-'))
            return std::nullopt;
        bool ok = false;
        const long long v = s.size() > 12 ? 1000 : s.toLongLong(&ok);
        // A short text that does not parse is not counted; a text over 12 characters counts as
        // 1000, which always exceeds 100.
        return ok || s.size() > 12 ? std::optional<long long>(v) : std::nullopt;
    };
    long long sum = 0, rest = 0;
    int count = 0, restCount = 0;
    for (int x = 0; x < 6; ++x) {
        if (const auto v = counted(x)) {
            sum += *v;
            ++count;
            if (x != edited) {
                rest += *v;
                ++restCount;
            }
        }
    }
    RunningTotal result;
    if (sum > 100) {
        result.exceeded = true;
        result.total = restCount ? QByteArray::number(rest) : QByteArray();
    } else if (count) {
        result.total = QByteArray::number(sum);
    }
    return result;
}

RunningTotal rowRunningTotal(const EntryRow &row, int edited)
{
    std::array<QByteArray, 6> subs;
    for (int x = 0; x < 6; ++x)
        subs[size_t(x)] = row.sub(x);
    return runningTotal(subs, edited);
}

// Index 0 is boys, 1 every other sex value, 2 all rows; the result lists average and total for
// each in that order.
EntryAverages entryAverages(const std::vector<EntryRow> &rows)
{
    long long sum[3] = {0, 0, 0};
    int count[3] = {0, 0, 0};
    const QByteArray boy = sjis::bytes("男");
    for (const EntryRow &row : rows) {
        const auto v = wholeNumber(row.cells[EntryCol::Total]);
        // Only non-negative whole totals count; empty, text or negative totals are skipped.
        if (!v || *v < 0)
            continue;
        const int who = row.cells[EntryCol::Sex] == boy ? 0 : 1;
        sum[who] += *v;
        ++count[who];
        sum[2] += *v;
        ++count[2];
    }
    auto average = [&](int k) {
        // Rounds to nearest with ties to even under the default rounding mode: 7 / 2 gives 4, 5 /
        // 2 gives 2.
        return count[k] ? QByteArray::number(qlonglong(std::nearbyint(double(sum[k]) / count[k]))) : QByteArray();
    };
    auto total = [&](int k) { return count[k] ? QByteArray::number(sum[k]) : QByteArray(); };
    return {average(0), total(0), average(1), total(1), average(2), total(2)};
}

std::optional<EntryProblem> checkEntryRows(const GradeTable &table, const std::vector<EntryRow> &rows, int item,
                                           int column, bool classno)
{
    const bool test = isTestItem(item);
    // Rows are scanned in grid order and the first problem found is returned.
    for (int k = 0; k < int(rows.size()); ++k) {
        const EntryRow &row = rows[size_t(k)];
        auto problem = [&](int column, const QString &what) {
            return EntryProblem{k, column,
                                rowLabel(row, classno) + QStringLiteral(" の") + columnLabel(column)
                                    + QStringLiteral("欄: ") + what};
        };
        std::vector<int> columns;
        if (test)
            columns = {EntryCol::Total, EntryCol::OtherTotal, EntryCol::Combined};
        for (int x = 0; x < 6; ++x) {
            columns.push_back(EntryCol::FirstSub + x);
            columns.push_back(EntryCol::FirstOtherSub + x);
        }
        // Sorted by column index, so within a row the lowest-index bad cell is the one reported.
        std::sort(columns.begin(), columns.end());
        for (int column : columns) {
            const QByteArray &text = row.cells[size_t(column)];
            if (text.isEmpty())
                continue;
            // A text that is not an integer and one out of the 16-bit range get different
            // messages.
            if (!isScoreText(text))
                return problem(column, QStringLiteral("'%1' は整数ではありません").arg(sjis::decode(text)));
            if (!wholeNumber(text))
                return problem(column,
                               QStringLiteral("%1 は -32768～32767 の範囲で入力してください").arg(sjis::decode(text)));
        }
        // Compares the row's sub cells with the table's stored values for the entry side.
        auto changed = [&] {
            for (int x = 0; x < 6; ++x)
                if (row.sub(x) != scoreCell(table.value(row.slot + 1, GradeTable::scoreColumn(item, column - 1, x))))
                    return true;
            return false;
        };
        // The over-100 check runs only on rows whose sub-scores changed, so an unchanged stored
        // row never blocks a commit.
        if (test && changed()) {
            long long sum = 0;
            for (int x = 0; x < 6; ++x)
                if (!row.sub(x).isEmpty() && !row.sub(x).startsWith('-'))
                    sum += *wholeNumber(row.sub(x));
            if (sum > 100)
                return EntryProblem{k, EntryCol::Total,
                                    rowLabel(row, classno) + QStringLiteral(": 合計点が100点を超えています")};
        }
    }
    return std::nullopt;
}

void commitEntryRows(GradeTable &table, const std::vector<EntryRow> &rows, int item, int column, bool classno)
{
    // Every row is checked before any write, so a refused commit leaves the table unchanged.
    if (const auto problem = checkEntryRows(table, rows, item, column, classno))
        throw Error(problem->message);
    const int i = item;
    const int c = column;
    const bool test = isTestItem(i);
    const int empty = test ? NoScore : 0;
    // Empty becomes NoScore for tests and 0 otherwise; non-empty texts were validated, so the
    // dereference holds.
    auto number = [&](const QByteArray &text) { return text.isEmpty() ? empty : *wholeNumber(text); };
    auto fit = [](int v) { return qint16(qBound(-32768, v, 32767)); };
    for (const EntryRow &row : rows) {
        const int r = row.slot + 1;
        if (test) {
            const QByteArray &total = row.cells[EntryCol::Total];
            // The entry side's total is written first, so the combined total below is computed
            // from the new value.
            table.setValue(r, GradeTable::totalColumn(i, c - 1),
                           qint16(total.isEmpty() ? NoScore : *wholeNumber(total)));
            // The combined value is clamped to 16 bits before it is stored.
            table.setValue(r, GradeTable::totalColumn(i, 2),
                           fit(combinedValue(table.value(r, GradeTable::totalColumn(i, 0)),
                                             table.value(r, GradeTable::totalColumn(i, 1)))));
        }
        // Only the entry side's cells are written back; the combined sub-score is then recomputed
        // from both sides.
        for (int x = 0; x < 6; ++x) {
            table.setValue(r, GradeTable::scoreColumn(i, c - 1, x), qint16(number(row.sub(x))));
            table.setValue(r, GradeTable::scoreColumn(i, 2, x),
                           fit(combinedValue(table.value(r, GradeTable::scoreColumn(i, 0, x)),
                                             table.value(r, GradeTable::scoreColumn(i, 1, x)))));
        }
    }
}

} // namespace tvr
