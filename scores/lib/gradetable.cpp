/*
 * Loads one grade's roster and subject records into GradeTable rows, and merges the edited score
 * words back into the subject file on save. offsets() caches the byte offset of each value column
 * once, using recordOffset. load() fills the rows, takes a copy of the score words as loaded, and
 * marks the table complete. save() needs a complete table. Under the lock it compares each word
 * with that loaded copy, takes unchanged words from the file, and works out totals and combined
 * values again. It then writes the whole file and makes the written words the new loaded copy.
 */
#include "scores/lib/gradetable.h"

#include "core/lib/records.h"
#include "core/lib/subjectfile.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/fields.h"
#include "platform/savelock.h"
#include "platform/recordfile.h"

#include <QDir>

namespace tvr {
namespace {

// Entry c of the array is the offset of value column c + FirstValueColumn. The lambda runs once,
// when the function is first called, and every later call returns the same array.
const std::array<int, GradeTable::ValueCount> &offsets()
{
    static const auto all = [] {
        std::array<int, GradeTable::ValueCount> o{};
        for (int c = 0; c < GradeTable::ValueCount; ++c)
            o[size_t(c)] = GradeTable::recordOffset(c + GradeTable::FirstValueColumn);
        return o;
    }();
    return all;
}

// Two 16-bit values can sum beyond 16 bits; the entry check keeps one PC's
// sums in range, so only values merged from two PCs can get here.
qint16 bounded(int v) { return qint16(qBound(-32768, v, 32767)); }

// A column total as the entry screen keeps it: the sum of the sub-scores that
// are 0 or more (no score and estimates are not counted), no score when none is.
int entryTotal(const std::array<qint16, 6> &subs)
{
    // Only sub-scores of 0 or more count. For example {10, −200, 5, −200, −200, −200} gives 15,
    // and six −200 words give NoScore, not 0.
    int sum = 0;
    bool counted = false;
    for (qint16 v : subs)
        if (v >= 0) {
            sum += v;
            counted = true;
        }
    return counted ? sum : NoScore;
}

// "t" and "f" are the texts EntryRow::editable compares against.
QByteArray flagText(bool v) { return v ? QByteArray("t") : QByteArray("f"); }

} // namespace

// For example (NoScore, 7) gives 7 and (3, 4) gives 7. The result is NoScore only when both inputs
// are NoScore.
int combinedValue(int column1, int column2)
{
    if (column1 == NoScore && column2 == NoScore)
        return NoScore;
    return (column1 == NoScore ? 0 : column1) + (column2 == NoScore ? 0 : column2);
}

QByteArray tableName(const QByteArray &family, const QByteArray &given)
{
    const auto length = family.size() + given.size();
    if (length == 0)
        return {};
    if (length >= 7)
        return family + given;
    // The lengths are counted in bytes, so family 4 + given 2 = 6 bytes gets the full-width space,
    // while 4 + 3 = 7 bytes does not.
    return family + sjis::bytes("　") + given;
}

// Value columns run from totalColumn(1, 0) = 5 to scoreColumn(35, 2, 5) = 679. Any other column
// throws instead of returning an offset.
int GradeTable::recordOffset(int column)
{
    if (column < totalColumn(1, 0) || column > scoreColumn(ItemCount, 2, 5))
        throw Error(QStringLiteral("得点の列ではありません: %1").arg(column));
    // Columns 5..49 are test totals, three per test. For example, column 9 gives (9 − 2) / 3 =
    // test 2 and (9 − 2) % 3 = part 1.
    if (column < scoreColumn(1, 0, 0)) {
        const int test = (column - 2) / 3;
        return TKyoukaRec::totalOffset(test, (column - 2) % 3);
    }
    // Sub-score columns come 18 per item. For example, column 87 gives item 3, rest 1, so part 0
    // and sub-score 2, because scoreOffset is passed the sub-score counted from 1.
    const int item = (column - 32) / 18;
    const int rest = (column - 32) % 18;
    return TKyoukaRec::scoreOffset(item, rest / 6, rest % 6 + 1);
}

// Both vectors get ShownSlots entries at construction, so row(1..450) and loadedValue can be
// indexed before load succeeds.
GradeTable::GradeTable() : m_rows(ShownSlots), m_loaded(ShownSlots) {}

void GradeTable::load(const std::vector<Record> &roster, const std::vector<Record> &subjects, int subject, int column,
                      int woman)
{
    // The table is marked incomplete first, so a throw anywhere below leaves it unsaveable, even
    // if some rows were already overwritten.
    m_complete = false;
    m_classCounts.fill(0);
    m_electiveCounts.fill(0);
    if (roster.size() < size_t(ShownSlots) || subjects.size() < size_t(ShownSlots))
        throw Error(QStringLiteral("名簿または教科のデータが足りません"));
    const auto &offs = offsets();
    for (int slot = 0; slot < ShownSlots; ++slot) {
        const TMeiboRec m(roster[size_t(slot)]);
        const QByteArray &k = subjects[size_t(slot)].bytes();
        if (k.size() < TKyoukaRec::Size || m.raw().size() < TMeiboRec::Size)
            throw Error(QStringLiteral("レコードの大きさが正しくありません (生徒 %1)").arg(slot));
        Row &r = m_rows[size_t(slot)];
        r.classNumber = m.classNumber();
        // Numbers up to 25 are shown as they are; higher numbers are shifted by woman − 31. For
        // example, number 31 with woman 26 is shown as 26.
        r.shownNumber = m.number() <= 25 ? m.number() : m.number() + woman - 31;
        r.mixedNo = m.mixedNo();
        r.name = tableName(m.familyName(), m.givenName());
        r.sex = m.sex();
        for (int c = 0; c < ValueCount; ++c)
            r.values[size_t(c)] = readLe16(k.constData() + offs[size_t(c)]);
        // This snapshot is the baseline save() uses to tell which words this screen changed.
        m_loaded[size_t(slot)] = r.values;
        const bool enrolled = m.enrolled();
        r.inCharge = enrolled && m.evalCol(subject, column);
        // The elective flags are kept for every slot, but only enrolled students add to the group
        // counts.
        for (int g = 1; g <= ElectiveCount; ++g) {
            r.elective[size_t(g - 1)] = m.elective(subject, g);
            if (enrolled && r.elective[size_t(g - 1)])
                ++m_electiveCounts[size_t(g - 1)];
        }
        if (enrolled) {
            const int cls = classOfSlot(slot);
            ++m_classCounts[size_t(cls - 1)];
        }
        r.familyKana = m.familyKana();
        r.givenKana = m.givenKana();
    }
    m_complete = true;
}

QByteArray GradeTable::text(int r, int column) const
{
    if (r < 1 || r >= RowCount || column < 0 || column >= ColumnCount)
        return {};
    const Row &w = row(r);
    switch (column) {
    case 0: return QByteArray::number(w.classNumber);
    case 1: return QByteArray::number(w.shownNumber);
    case 2: return QByteArray::number(w.mixedNo);
    case 3: return w.name;
    case 4: return w.sex;
    case InChargeColumn: return flagText(w.inCharge);
    case FamilyKanaColumn: return w.familyKana;
    case GivenKanaColumn: return w.givenKana;
    default: break;
    }
    // The switch has already handled columns 0–4, 680, 693 and 694. So columns above 680 here are
    // 681..692, the elective flags, and the rest are value columns 5..679.
    if (column > InChargeColumn)
        return flagText(w.elective[size_t(column - InChargeColumn - 1)]);
    return QByteArray::number(value(r, column));
}

void GradeTable::save(const QString &path)
{
    if (!m_complete)
        throw Error(QStringLiteral("データが正しく読み込まれていないため保存できません"));
    // The lock is held for the whole read, merge and write, so no other save can slip in between.
    const SaveLock lock(path);
    QByteArray file = readWholeFile(path);
    requireWholeSubjectFile(path, file.size());
    const auto &offs = offsets();
    // Gives a pointer to the word of a value column in the in-memory file copy: the record at slot
    // × record size, plus the column's offset.
    auto at = [&](int slot, int column) {
        return file.data() + qint64(slot) * TKyoukaRec::Size + offs[size_t(column - FirstValueColumn)];
    };
    for (int slot = 0; slot < ShownSlots; ++slot) {
        const int r = slot + 1;
        for (int item = 1; item <= ItemCount; ++item) {
            // Only the words this screen changed are its own; every other
            // word is the file's, as another PC may have saved it meanwhile.
            std::array<bool, 2> touched{};
            std::array<std::array<qint16, 6>, 2> subs{};
            for (int part = 0; part < 2; ++part) {
                for (int x = 0; x < 6; ++x) {
                    const int column = scoreColumn(item, part, x);
                    // A word counts as changed only when it differs from the loaded copy. An
                    // unchanged word is taken from the file as just read.
                    const bool changed = value(r, column) != loadedValue(r, column);
                    subs[size_t(part)][size_t(x)] = changed ? value(r, column) : readLe16(at(slot, column));
                    touched[size_t(part)] = touched[size_t(part)] || changed;
                }
                // For a test, a changed column total also marks its part as touched, even when no
                // sub-score changed.
                if (item <= TestCount) {
                    const int column = totalColumn(item, part);
                    touched[size_t(part)] = touched[size_t(part)] || value(r, column) != loadedValue(r, column);
                }
            }
            // An item with no change in either part is skipped entirely, so its bytes stay exactly
            // as read.
            if (!touched[0] && !touched[1])
                continue;
            for (int part = 0; part < 2; ++part)
                for (int x = 0; x < 6; ++x)
                    writeLe16(at(slot, scoreColumn(item, part, x)), subs[size_t(part)][size_t(x)]);
            for (int x = 0; x < 6; ++x)
                writeLe16(at(slot, scoreColumn(item, 2, x)),
                          bounded(combinedValue(subs[0][size_t(x)], subs[1][size_t(x)])));
            if (item > TestCount)
                continue; // daily-score items keep no totals
            // A touched part's total is always recomputed from the merged sub-scores; the table's
            // own total value is not written. An untouched part keeps the total from the file.
            std::array<int, 2> totals{};
            for (int part = 0; part < 2; ++part) {
                const int column = totalColumn(item, part);
                totals[size_t(part)]
                    = touched[size_t(part)] ? entryTotal(subs[size_t(part)]) : readLe16(at(slot, column));
                writeLe16(at(slot, column), bounded(totals[size_t(part)]));
            }
            writeLe16(at(slot, totalColumn(item, 2)), bounded(combinedValue(totals[0], totals[1])));
        }
    }
    writeWholeFile(path, file);
    // From now on the file as written is what this table loaded: a later save
    // must not undo another PC's change that was merged in.
    for (int slot = 0; slot < ShownSlots; ++slot) {
        Row &w = m_rows[size_t(slot)];
        for (int c = 0; c < ValueCount; ++c)
            w.values[size_t(c)] = readLe16(file.constData() + qint64(slot) * TKyoukaRec::Size + offs[size_t(c)]);
        m_loaded[size_t(slot)] = w.values;
    }
}

} // namespace tvr
