/*
 * Moves data between the review table and the editable grid, and derives what the review screens
 * print and export. slotRows builds one GridRow per kept student with codes in display form, and
 * writeBack stores the edited code cells back. buildSortKeys fills the SortKey column that
 * sortRows orders on, and countCodes tallies the code columns. The remaining helpers map a row to
 * its class, slot, spoken text and CSV line. Grid cells hold codes as shown (A, B, C, digits);
 * codeCell and storedCode convert between that form and the stored one.
 */
#include "review/lib/reviewgrid.h"

#include "platform/codec.h"
#include "platform/filenames.h"
#include "scores/lib/readaloud.h"

#include <algorithm>

namespace tvr {
namespace {

// Zeros are padded on the left so that numbers compare correctly as strings. For example, "7" at
// width 2 becomes "07", and longer text is kept whole.
QString padded(const QString &text, int width) { return text.rightJustified(width, QLatin1Char('0')); }

QString classShown(const QByteArray &cls, bool classno)
{
    const int c = cls.toInt();
    // Classes 1..ClassesInUse are shown through classCell unless classno is set. Otherwise the
    // stored text is used as it is.
    return !classno && c >= 1 && c <= ClassesInUse ? classCell(c, false) : QString::fromLatin1(cls);
}

} // namespace

QString codeCell(const QString &stored)
{
    // A, B and C are stored as 11, 22 and 33. Anything else, including digits, is shown as stored.
    if (stored == QLatin1String("11"))
        return QStringLiteral("A");
    if (stored == QLatin1String("22"))
        return QStringLiteral("B");
    if (stored == QLatin1String("33"))
        return QStringLiteral("C");
    return stored;
}

QByteArray storedCode(const QString &cell)
{
    if (cell == QLatin1String("A"))
        return "11";
    if (cell == QLatin1String("B"))
        return "22";
    if (cell == QLatin1String("C"))
        return "33";
    // Only 1..10 and the three letters survive. Every other cell, blanks included, is stored as
    // "0".
    for (int v = 1; v <= 10; ++v)
        if (cell == QString::number(v))
            return QByteArray::number(v);
    return "0";
}

std::vector<GridRow> slotRows(const ReviewTable &table, int slot, bool allStudents, bool classno)
{
    std::vector<GridRow> rows;
    const int scope = ReviewCol::scope(slot);
    for (int r = 0; r < ReviewTable::Rows; ++r) {
        // For slots 1..4 with allStudents, a row is kept if the student is enrolled, or is in
        // charge and has a name. Every other case keeps the rows flagged for the slot's scope.
        const bool keep = allStudents && slot <= 4 ? table.flag(r, ReviewCol::Enrolled)
                                                         || (table.flag(r, ReviewCol::ClassInCharge)
                                                             && !table.cell(r, ReviewCol::FullName).isEmpty())
                                                   : table.flag(r, scope);
        if (!keep)
            continue;
        GridRow row;
        row.reserve(GridCol::Count);
        const QString name = table.text(r, ReviewCol::FullName);
        // Cells are appended in GridCol order, which writeBack and the other helpers rely on when
        // they read by GridCol.
        row << classShown(table.cell(r, ReviewCol::ClassNo), classno) << table.text(r, ReviewCol::ShownNo)
            << table.text(r, ReviewCol::MixedNo) << name;
        row << table.text(r, ReviewCol::total(slot, ReviewCol::MarkA)) << table.text(r, ReviewCol::testPart(slot, 0))
            << table.text(r, ReviewCol::total(slot, ReviewCol::MarkB)) << table.text(r, ReviewCol::testPart(slot, 1));
        for (int j = 0; j < 5; ++j)
            row << table.text(r, ReviewCol::total(slot, j));
        row << name;
        row << codeCell(table.text(r, ReviewCol::code(slot, ReviewCol::MarkA)))
            << codeCell(table.text(r, ReviewCol::code(slot, ReviewCol::MarkB)));
        for (int j = 0; j < 5; ++j)
            row << codeCell(table.text(r, ReviewCol::code(slot, j)));
        // The row ends with the scope flag, two blank cells and the table row index. writeBack
        // uses that index to find the row again.
        row << table.text(r, scope) << QString() << QString() << QString::number(r);
        rows.push_back(std::move(row));
    }
    // A total column that is "0" in every kept row is blanked everywhere. With no rows the test is
    // true, but there is nothing to clear.
    for (int c = GridCol::FirstTotal; c <= GridCol::LastTotal; ++c) {
        const bool allZero
            = std::all_of(rows.begin(), rows.end(), [c](const GridRow &row) { return row[c] == QLatin1String("0"); });
        if (allZero)
            for (GridRow &row : rows)
                row[c].clear();
    }
    return rows;
}

void writeBack(ReviewTable &table, int slot, const std::vector<GridRow> &rows)
{
    for (const GridRow &row : rows) {
        // Only rows whose edit flag is "t" are stored. A row whose index is not a valid table row
        // is skipped.
        if (row.value(GridCol::EditFlag) != QLatin1String("t"))
            continue;
        bool ok = false;
        const int r = row.value(GridCol::ReviewRow).toInt(&ok);
        if (!ok || r < 0 || r >= ReviewTable::Rows)
            continue;
        // Every code column from MarkA to LastCode is rewritten through storedCode, edited or not.
        for (int c = GridCol::MarkA; c <= GridCol::LastCode; ++c)
            table.setCell(r, ReviewCol::code(slot, GridCol::codeIndex(c)), storedCode(row.value(c)));
    }
}

QString countLabel(int i)
{
    static const char *const labels[14] = {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "A", "B", "C", "無し"};
    // i must lie in 0..13. Index 13 is the 無し bucket.
    return QString::fromUtf8(labels[i]);
}

std::array<int, 14> countColumn(const std::vector<GridRow> &rows, int col)
{
    std::array<int, 14> counts{};
    for (const GridRow &row : rows) {
        const QString cell = row.value(col);
        // Both empty and "0" count as 無し. A value matching none of the 13 labels is counted
        // nowhere.
        if (cell.isEmpty() || cell == QLatin1String("0")) {
            ++counts[13];
            continue;
        }
        for (int i = 0; i < 13; ++i)
            if (cell == countLabel(i)) {
                ++counts[size_t(i)];
                break;
            }
    }
    return counts;
}

CodeCounts countCodes(const std::vector<GridRow> &rows)
{
    CodeCounts counts;
    for (int c = GridCol::MarkA; c <= GridCol::LastCode; ++c)
        counts[size_t(c - GridCol::MarkA)] = countColumn(rows, c);
    return counts;
}

void buildSortKeys(std::vector<GridRow> &rows, SortKind kind, int col)
{
    switch (kind) {
    case SortKind::Attendance:
    case SortKind::Mixed:
        for (GridRow &row : rows)
            row[GridCol::SortKey]
                = row[GridCol::Class] + padded(row[kind == SortKind::Attendance ? GridCol::Number : GridCol::Mixed], 2);
        break;
    case SortKind::Number: {
        // least starts at 0, so it only moves for negative values. Subtracting it makes every key
        // non-negative, so the padded strings sort in number order. For example, -3 and 12 become
        // 00000 and 00015.
        int least = 0;
        for (const GridRow &row : rows)
            if (!row[col].isEmpty())
                least = std::min(least, row[col].toInt());
        for (GridRow &row : rows)
            row[GridCol::SortKey]
                = row[col].isEmpty() ? QString() : padded(QString::number(row[col].toInt() - least), 5);
        break;
    }
    case SortKind::Evaluation:
        for (GridRow &row : rows) {
            QString code = row[col];
            // Letters become 11, 22 and 33 so that they sort among the digits. For example, "B"
            // gets the key "022" and "7" gets "007".
            code.replace(QLatin1Char('A'), QStringLiteral("11"))
                .replace(QLatin1Char('B'), QStringLiteral("22"))
                .replace(QLatin1Char('C'), QStringLiteral("33"));
            row[GridCol::SortKey] = padded(code, 3);
        }
        break;
    }
}

void sortRows(std::vector<GridRow> &rows, bool descending)
{
    // Equal keys fall back to class in ascending order in both directions. Rows equal in both keep
    // their earlier order.
    std::stable_sort(rows.begin(), rows.end(), [descending](const GridRow &a, const GridRow &b) {
        const int byKey = QString::compare(a[GridCol::SortKey], b[GridCol::SortKey]);
        if (byKey != 0)
            return descending ? byKey > 0 : byKey < 0;
        return QString::compare(a[GridCol::Class], b[GridCol::Class]) < 0;
    });
}

// Every other sort counts as order 3, which the page layouts treat as grid order without fixed
// lines.
int orderModeOf(SortKind kind) { return kind == SortKind::Attendance ? 1 : kind == SortKind::Mixed ? 2 : 3; }

int gridClass(const GridRow &row)
{
    const QString cell = row.value(GridCol::Class);
    // Both forms from classCell are accepted, so the result does not depend on the classno used
    // when the grid was built. Unknown text gives 0.
    for (int c = 1; c <= ClassesInUse; ++c)
        if (cell == classCell(c, true) || cell == classCell(c, false))
            return c;
    return 0;
}

// "0" prints blank and the stored codes 11, 22 and 33 print as letters.
QString printedCode(const QString &code) { return code == QLatin1String("0") ? QString() : codeCell(code); }

QString reviewSpeechText(const QString &reading, const GridRow &row, const std::array<bool, 7> &ticked)
{
    // The text is the reading followed by "、", then each ticked code column followed by "、". An
    // empty cell is read as なし.
    QString text = reading + QStringLiteral("、");
    for (int i = 0; i < 7; ++i) {
        if (!ticked[size_t(i)])
            continue;
        const QString cell = row.value(GridCol::MarkA + i);
        text += cell.isEmpty() ? QStringLiteral("なし、") : cell + QStringLiteral("、");
    }
    return text;
}

std::optional<int> gridSlot(const GridRow &row, int woman)
{
    return speechSlot(row.value(GridCol::Class), row.value(GridCol::Number), woman);
}

PeriodCells studentPeriods(const ReviewTable &table, const GridRow &row, int shownPeriod, int slot)
{
    // The seven cells go mark A, mark B, then viewpoints 0..4, the same order as the grid's code
    // columns from MarkA.
    static constexpr int order[7] = {ReviewCol::MarkA, ReviewCol::MarkB, 0, 1, 2, 3, 4};
    PeriodCells cells;
    // The shown period is read from the grid row, so edits not yet written back appear. The other
    // periods come from the table at slot.
    for (int k = 1; k <= 4; ++k)
        for (int i = 0; i < 7; ++i)
            cells[size_t(k - 1)][size_t(i)] = printedCode(
                k == shownPeriod ? row.value(GridCol::MarkA + i) : table.text(slot, ReviewCol::code(k, order[i])));
    return cells;
}

QString studentLabel(const GridRow &row)
{
    return row.value(GridCol::Class) + QStringLiteral("組") + row.value(GridCol::Number) + QStringLiteral("番");
}

QByteArray reviewCsvHeader()
{
    return sjis::bytes(
        "組,番,混合,姓,名,A合計,Aテスト,B合計,Bテスト,観A計,観B計,観C計,観D計,観E計,評A,評B,観A,観B,観C,観D,観E");
}

QList<QByteArray> reviewCsvLines(const std::vector<GridRow> &rows, const std::vector<TMeiboRec> &roster, int woman)
{
    QList<QByteArray> lines{reviewCsvHeader()};
    auto bytes = [](const QString &text) { return sjis::tryEncode(text).value_or(QByteArray()); };
    for (const GridRow &row : rows) {
        QList<QByteArray> fields{bytes(row.value(GridCol::Class)), bytes(row.value(GridCol::Number)),
                                 bytes(row.value(GridCol::Mixed))};
        const auto slot = gridSlot(row, woman);
        // Family and given names are filled only when the slot exists and lies within the roster.
        // Otherwise both fields stay empty.
        const bool named = slot && *slot < int(roster.size());
        fields << (named ? roster[size_t(*slot)].familyName() : QByteArray())
               << (named ? roster[size_t(*slot)].givenName() : QByteArray());
        for (int c = GridCol::FirstTotal; c <= GridCol::LastTotal; ++c)
            fields << bytes(row.value(c));
        for (int c = GridCol::MarkA; c <= GridCol::LastCode; ++c)
            fields << bytes(row.value(c));
        // The fields are joined with plain commas, in the same order as the header line.
        lines << fields.join(',');
    }
    return lines;
}

QString reviewCsvFileName(const QString &label1, const QString &label2, const QString &label3,
                          const QString &slotCaption)
{
    // The three labels and the slot caption are joined with spaces, given the 評定.csv ending, and
    // passed through safeFileName.
    return safeFileName(label1 + QLatin1Char(' ') + label2 + QLatin1Char(' ') + label3 + QLatin1Char(' ') + slotCaption
                        + QStringLiteral("評定.csv"));
}

} // namespace tvr
