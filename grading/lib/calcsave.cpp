/*
 * Saves calculated grades into the grade's subject file. prepareSave first turns every row's
 * ticked targets into 16-bit codes, so a bad cell throws before any file is opened. writeSave then
 * locks the subject file and the optional settings file, and patches each row's record in an
 * in-memory copy of the subject file. It writes both files through a single AtomicBatch committed
 * under that lock.
 */
#include "grading/lib/calcsave.h"

#include "core/lib/records.h"
#include "core/lib/subjectfile.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/savelock.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"

namespace tvr {
namespace {

// Parses the cell as an integer and throws, naming the student, when it is not a number or lies
// outside qint16; for example, "40000" throws.
qint16 wordOf(const CalcRow &row, int column)
{
    bool ok = false;
    const int v = row.cell(column).toInt(&ok);
    if (!ok || v < -32768 || v > 32767)
        throw Error(QStringLiteral("%1組 %2番 %3 の評定を保存できません（値が正しくありません）")
                        .arg(sjis::decode(row.classLabel))
                        .arg(row.shownNumber)
                        .arg(sjis::decode(row.name)));
    return qint16(v);
}

} // namespace

// Anything other than exactly "A", "B" or "C" maps to 0.
qint16 letterCode(const QByteArray &text)
{
    if (text == "A")
        return 11;
    if (text == "B")
        return 22;
    if (text == "C")
        return 33;
    return 0;
}

std::vector<SavedRow> prepareSave(const CalcTable &table, const CalcChoice &choice)
{
    std::vector<SavedRow> rows;
    rows.reserve(table.size());
    for (const CalcRow &row : table) {
        // The record slot must fall within the shown roster slots, because writeSave uses it to
        // compute a byte offset.
        if (row.slot < 0 || row.slot >= ShownSlots)
            throw Error(QStringLiteral("%1 の保存先が正しくありません").arg(sjis::decode(row.name)));
        SavedRow saved;
        saved.recordSlot = row.slot;
        for (int target = 0; target < TargetCount; ++target) {
            // Unticked targets leave the SavedRow fields at their defaults, and writeSave skips
            // them too.
            if (!choice.ticked[size_t(target)])
                continue;
            const Scheme scheme = choice.scheme(target);
            const QByteArray grade = row.cell(CalcCol::FirstGrade + target);
            saved.codes[size_t(target)]
                = scheme == Scheme::Absolute3 ? letterCode(grade) : wordOf(row, CalcCol::FirstGrade + target);
            // Viewpoints and non-relative marks take their total from FirstTotal + target. For
            // relative marks that column holds the rank, so the total comes from RelativeTotal,
            // and the test part is saved as well; m is 0 for mark A and 1 for mark B.
            if (target < MarkA || !isRelative(scheme)) {
                saved.totals[size_t(target)] = wordOf(row, CalcCol::FirstTotal + target);
            } else {
                const int m = target - MarkA;
                saved.totals[size_t(target)] = wordOf(row, CalcCol::RelativeTotal + m);
                saved.ranks[size_t(m)] = wordOf(row, CalcCol::FirstTotal + target);
                saved.testParts[size_t(m)] = wordOf(row, CalcCol::TestPart + m);
            }
        }
        rows.push_back(saved);
    }
    return rows;
}

void writeSave(const QString &subjectPath, int slot, const std::vector<SavedRow> &rows, const CalcChoice &choice,
               const std::optional<SettingsLines> &settings)
{
    QStringList files{subjectPath};
    if (settings)
        files.append(settings->path);
    const SaveLock lock(files);
    // The file is read only after the lock is held, so the patches apply to its current contents.
    QByteArray file = readWholeFile(subjectPath);
    requireWholeSubjectFile(subjectPath, file.size());
    for (const SavedRow &saved : rows) {
        // Records are fixed-size, so slot r starts at r × TKyoukaRec::Size; the patched bytes
        // replace exactly that span.
        const qsizetype at = qsizetype(saved.recordSlot) * TKyoukaRec::Size;
        TKyoukaRec rec(Record(file.mid(at, TKyoukaRec::Size)));
        for (int target = 0; target < TargetCount; ++target) {
            if (!choice.ticked[size_t(target)])
                continue;
            const qint16 code = saved.codes[size_t(target)];
            const qint16 total = saved.totals[size_t(target)];
            if (target < MarkA) {
                // Viewpoint targets 0..4 are written as viewpoints 1..5 of the slot.
                rec.setViewpoint(slot, target + 1, code);
                rec.setTotalViewpoint(slot, target + 1, total);
                continue;
            }
            const int m = target - MarkA;
            if (m == 0) {
                rec.setMarkA(slot, code);
                rec.setTotalMarkA(slot, total);
            } else {
                rec.setMarkB(slot, code);
                rec.setTotalMarkB(slot, total);
            }
            // Rank and test part are written for both marks whenever the mark is ticked.
            rec.setRank(slot, m, saved.ranks[size_t(m)]);
            rec.setTestPart(slot, m, saved.testParts[size_t(m)]);
        }
        file.replace(at, TKyoukaRec::Size, rec.raw().bytes());
    }
    AtomicBatch batch;
    batch.add(subjectPath, file);
    if (settings)
        batch.add(settings->path, linefile::join(settings->lines));
    batch.commit(lock);
}

} // namespace tvr
