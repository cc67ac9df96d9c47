/*
 * Edits and orders the career grid as lists of text cells. Typing, list picks and double-clicks
 * rewrite a cell and its neighbour according to columnKind. A heading double-click builds one byte
 * key per row and quicksorts rows and keys together. Type codes and type characters are two
 * parallel six-entry tables looked up by index, so their orders must stay matched. Cells are read
 * through cellOf, which yields empty text outside a row, and written through setCellOf, which
 * first pads the row to ColumnCount cells.
 */
#include "homeroom/lib/careergrid.h"

#include "platform/codec.h"

namespace tvr::career {
namespace {

// Six characters in cycle order; entry i belongs to entry i of typeCodes().
const QStringList &typeChars()
{
    static const QStringList chars = {QStringLiteral("専"), QStringLiteral("併"), QStringLiteral("公"),
                                      QStringLiteral("修"), QStringLiteral("就"), QStringLiteral("他")};
    return chars;
}

// Codes matching typeChars() by position: "12" sits second, so it maps to 併.
const QStringList &typeCodes()
{
    static const QStringList codes = {QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("2"),
                                      QStringLiteral("3"), QStringLiteral("4"),  QStringLiteral("5")};
    return codes;
}

// Columns outside the row, negative ones included, read as empty text, so short rows need no
// padding before reading.
QString cellOf(const QStringList &row, int column)
{
    return column >= 0 && column < row.size() ? row[column] : QString();
}

// Pads a short row with empty cells up to ColumnCount before writing, so a row loaded with fewer
// cells can still take a write to any column below that.
void setCellOf(QStringList &row, int column, const QString &text)
{
    while (row.size() < ColumnCount)
        row.append(QString());
    row[column] = text;
}

// Two digits of a text: "00" when empty, a leading "0" for one character.
QString twoDigits(const QString &x)
{
    if (x.isEmpty())
        return QStringLiteral("00");
    // A text of two or more characters is returned unchanged: "5" gives "05", "123" stays "123".
    return x.size() == 1 ? QLatin1Char('0') + x : x;
}

// Headings whose name key also takes the cell three columns to the left of the key cell; see
// sortKey.
bool privateSortName(int h) { return h == 7 || h == 11 || h == 19 || h == 23 || h == 31 || h == 41 || h == 51; }
// Exam-number headings whose key also takes the cell four columns to the left.
bool privateSortExam(int h) { return h == 32 || h == 42 || h == 52; }

QByteArray bytesOf(const QString &text)
{
    // Keys only order rows: a character without a CP932 form sorts by its UTF-8 bytes.
    return sjis::tryEncode(text).value_or(text.toUtf8());
}

} // namespace

// Matches the exact text: "1" gives 専, but "01" or " 1" give nullopt.
std::optional<QString> typeChar(const QString &code)
{
    const qsizetype i = typeCodes().indexOf(code);
    if (i < 0)
        return std::nullopt;
    return typeChars()[i];
}

// Walks columns 3 to ColumnCount − 2 so that c + 1 stays below ColumnCount; each code column
// writes its right neighbour. An unknown type code clears the character here, unlike typed().
void fillNames(QStringList &row, const PickLists &lists)
{
    for (int c = 3; c < ColumnCount - 1; ++c) {
        switch (columnKind(c)) {
        case ColumnKind::PrivateCode: setCellOf(row, c + 1, pickName(lists.privateList, cellOf(row, c))); break;
        case ColumnKind::PublicCode: setCellOf(row, c + 1, pickName(lists.publicList, cellOf(row, c))); break;
        case ColumnKind::TypeCode: setCellOf(row, c + 1, typeChar(cellOf(row, c)).value_or(QString())); break;
        default: break;
        }
    }
}

// Only the cell right of a code column changes; the typed cell itself is left as entered.
void typed(QStringList &row, int column, const PickLists &lists)
{
    const QString text = cellOf(row, column);
    switch (columnKind(column)) {
    case ColumnKind::PrivateCode: setCellOf(row, column + 1, pickName(lists.privateList, text)); break;
    case ColumnKind::PublicCode: setCellOf(row, column + 1, pickName(lists.publicList, text)); break;
    case ColumnKind::TypeCode:
        // An unknown non-empty code, such as "6", leaves the previous character in place.
        if (text.isEmpty())
            setCellOf(row, column + 1, QString());
        else if (const auto ch = typeChar(text))
            setCellOf(row, column + 1, *ch);
        break;
    default: break;
    }
}

// A click on the name column is moved to the code column on its left, so code and name always land
// in the pair c, c + 1. The kinds compared come from privateList, so a private pick on a public
// column returns false and writes nothing.
bool picked(QStringList &row, int column, const PickRow &pick, bool privateList)
{
    const ColumnKind code = privateList ? ColumnKind::PrivateCode : ColumnKind::PublicCode;
    const ColumnKind name = privateList ? ColumnKind::PrivateName : ColumnKind::PublicName;
    int c = column;
    if (columnKind(column) == name)
        c = column - 1;
    else if (columnKind(column) != code)
        return false;
    setCellOf(row, c, pick.code);
    setCellOf(row, c + 1, pick.name);
    return true;
}

// Returns true for every result or type-character cell, even when unrecognised text is cleared.
bool cycled(QStringList &row, int column)
{
    const QString text = cellOf(row, column);
    switch (columnKind(column)) {
    case ColumnKind::Result: {
        // Starts empty, so "×" and any other text wrap to empty.
        QString next;
        if (text.isEmpty())
            next = QStringLiteral("○");
        else if (text == QStringLiteral("○"))
            next = QStringLiteral("×");
        setCellOf(row, column, next);
        return true;
    }
    case ColumnKind::TypeChar: {
        const QStringList &chars = typeChars();
        // i is −1 both for empty text and for text not in the table; toFirst tells these apart, so
        // only empty text moves to 専.
        const qsizetype i = text.isEmpty() ? -1 : chars.indexOf(text);
        const bool toFirst = text.isEmpty();
        const bool toNext = i >= 0 && i + 1 < chars.size();
        setCellOf(row, column, toFirst ? chars[0] : toNext ? chars[i + 1] : QString());
        // The code cell to the left follows the character by the same index; 他 at the end wraps
        // both cells to empty.
        setCellOf(row, column - 1, toFirst ? typeCodes()[0] : toNext ? typeCodes()[i + 1] : QString());
        return true;
    }
    default: return false;
    }
}

// tail is class plus two-digit number, e.g. class "3" and number "7" give "307", so rows with
// equal leading parts fall back to class and number order.
QByteArray sortKey(const QStringList &row, int h)
{
    const QString tail = cellOf(row, 0) + twoDigits(cellOf(row, 1));
    QString key;
    // Headings 1 and 2 sort by class, then that column padded to two digits.
    if (h == 1 || h == 2) {
        key = cellOf(row, 0) + twoDigits(cellOf(row, h));
    } else if (columnKind(h) == ColumnKind::ExamNo) {
        const QString exam = cellOf(row, h);
        // An empty exam number becomes a single space, which as byte 0x20 sorts below any digit.
        key = cellOf(row, h - 2) + (exam.isEmpty() ? QStringLiteral(" ") : exam);
        if (privateSortExam(h))
            key += cellOf(row, h - 4);
        key += tail;
    } else {
        // Other headings sort by the cell left of the heading column.
        key = cellOf(row, h - 1);
        if (privateSortName(h))
            key += cellOf(row, h - 3);
        key += tail;
    }
    return bytesOf(key);
}

namespace {

// Hoare-partition quicksort with the middle key as pivot, swapping each row together with its key
// so keys[i] always belongs to rows[i]. It is not stable: rows with equal keys may change order.
void sortByKeys(QList<QStringList> &rows, std::vector<QByteArray> &keys)
{
    // QByteArray compares bytes as unsigned values, a prefix first.
    const auto sort = [&](auto &&self, int first, int last) -> void {
        const QByteArray pivot = keys[size_t((first + last) / 2)];
        int i = first;
        int j = last;
        do {
            while (keys[size_t(i)] < pivot)
                ++i;
            while (pivot < keys[size_t(j)])
                --j;
            // i <= j lets an element equal to the pivot swap with itself, which still advances
            // both indices so the loop ends.
            if (i <= j) {
                rows.swapItemsAt(i, j);
                std::swap(keys[size_t(i)], keys[size_t(j)]);
                ++i;
                --j;
            }
        } while (j >= i);
        if (first < j)
            self(self, first, j);
        if (i < last)
            self(self, i, last);
    };
    // An empty or one-row list is left as is; this also keeps last from being −1.
    if (rows.size() > 1)
        sort(sort, 0, int(rows.size()) - 1);
}

} // namespace

// Keys are one column's cell with no tail, so rows with equal cells keep whatever order the
// quicksort leaves.
void sortRows(QList<QStringList> &rows, int keyColumn)
{
    std::vector<QByteArray> keys;
    for (const QStringList &row : rows)
        keys.push_back(bytesOf(cellOf(row, keyColumn)));
    sortByKeys(rows, keys);
}

bool sortBy(QList<QStringList> &rows, int h)
{
    if (!sortsBy(h))
        return false;
    std::vector<QByteArray> keys;
    for (QStringList &row : rows) {
        keys.push_back(sortKey(row, h));
        // Stores each row's key text in SortKeyColumn before sorting, so the key travels with its
        // row.
        setCellOf(row, SortKeyColumn, sjis::decode(keys.back()));
    }
    sortByKeys(rows, keys);
    return true;
}

QStringList csvLines(const QStringList &headings, const QList<QStringList> &rows)
{
    QStringList lines;
    // Writes columns 0 through 83 except SortKeyColumn, each followed by a comma, so a line ends
    // with a comma and a short row yields empty fields.
    const auto line = [](const QStringList &row) {
        QString text;
        for (int c = 0; c <= 83; ++c)
            if (c != SortKeyColumn)
                text += cellOf(row, c) + QLatin1Char(',');
        return text;
    };
    lines.append(line(headings));
    for (const QStringList &row : rows)
        lines.append(line(row));
    return lines;
}

// No separator is inserted after programFolder; class 2 ends the path in "data/exp/Sinro2組.csv".
QString csvPath(const QString &programFolder, int cls)
{
    return programFolder + QStringLiteral("data/exp/Sinro") + QString::number(cls) + QStringLiteral("組.csv");
}

} // namespace tvr::career
