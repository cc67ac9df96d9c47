/*
 * Builds the text each results-grid column shows from a row's stored fields, and stores the
 * calculation's result texts back into the row.
 */
#include "grading/lib/calctable.h"

#include "platform/codec.h"

namespace tvr {

// Example: (1, 5) gives "105" and (3, 12) gives "312"; numbers of two or more digits get no
// padding.
QByteArray orderKey(int classNumber, int number)
{
    return QByteArray::number(classNumber) + (number <= 9 ? "0" : "") + QByteArray::number(number);
}

// Compares the stored bytes with the CP932 bytes of "男".
bool CalcRow::isBoy() const { return sex == sjis::bytes("男"); }

QByteArray CalcRow::cell(int column) const
{
    using namespace CalcCol;
    switch (column) {
    case Class: return classLabel;
    case Number: return QByteArray::number(shownNumber);
    case Mixed: return QByteArray::number(mixedNo);
    case Name: return name;
    case Sex: return sex;
    case NumberKey: return numberKey;
    case MixedKey: return mixedKey;
    default: break;
    }
    // Result columns 5..21 map to results[0..16] and 249..252 to extras[0..3]; score columns are
    // formatted from the numbers.
    if (column >= FirstGrade && column < FirstTestTotal)
        return results[size_t(column - FirstGrade)];
    if (column >= RankingKey && column < Count)
        return extras[size_t(column - RankingKey)];
    if (column >= FirstTestTotal && column < FirstTestScore)
        return QByteArray::number(testTotals[size_t(column - FirstTestTotal)]);
    if (column >= FirstTestScore && column < FirstDailyScore) {
        // Six sub-scores per test: column 40 gives k = 3, so test 0, sub-score 3; daily columns
        // below split the same way.
        const int k = column - FirstTestScore;
        return QByteArray::number(tests[size_t(k / 6)][size_t(k % 6)]);
    }
    if (column >= FirstDailyScore && column < NumberKey) {
        const int k = column - FirstDailyScore;
        return QByteArray::number(daily[size_t(k / 6)][size_t(k % 6)]);
    }
    return {};
}

void CalcRow::setResult(int column, const QByteArray &text)
{
    using namespace CalcCol;
    if (column >= FirstGrade && column < FirstTestTotal)
        results[size_t(column - FirstGrade)] = text;
    else if (column >= RankingKey && column < Count)
        extras[size_t(column - RankingKey)] = text;
}

} // namespace tvr
