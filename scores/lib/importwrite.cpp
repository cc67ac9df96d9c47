/*
 * Writes the accepted lines of a checked import into one subject file. writeImport first refuses a
 * locked evaluation slot, then takes the file's SaveLock, reads the whole file and checks its
 * size. For each accepted line of an enrolled slot it rebuilds that slot's record, runs applyLine
 * on it, and copies back only the target's bytes. It then writes the file once. applyLine sends
 * tests and daily scores to applyItem and evaluation slots to applyEvaluation; NoScore marks an
 * absent score in both.
 */
#include "scores/lib/importwrite.h"

#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "platform/error.h"
#include "platform/savelock.h"
#include "platform/recordfile.h"

#include <QDir>

namespace tvr::scoreimport {

// Slots 1..4 are periods and the rest are electives numbered from 1, so grade 2, slot 7 gives
// "2-S3-BLock".
QString evaluationLockKey(int grade, int slot)
{
    if (slot <= 4)
        return QStringLiteral("%1-%2-ALock").arg(grade).arg(slot);
    return QStringLiteral("%1-S%2-BLock").arg(grade).arg(slot - 4);
}

bool isLocked(const QString &folder, int grade, const Target &target)
{
    // Items are never locked; only evaluation slots consult the Hyoutei section, and a missing key
    // counts as unlocked.
    if (!target.isEvaluation())
        return false;
    return Settings::in(folder).ini().readBool(QStringLiteral("Hyoutei"), evaluationLockKey(grade, target.index),
                                               false);
}

QString lockedMessage()
{
    return QStringLiteral("この評定は管理者によりロックされています\r評定を変更することはできません\r"
                          "変更したい場合は管理者に連絡して下さい");
}

QString writtenMessage(int grade) { return QString::number(grade) + QStringLiteral("年生の名簿へ書き込みました"); }

namespace {

qint16 valueOr(const QByteArray &cell, qint16 empty)
{
    // An empty cell takes the kind's default (NoScore for tests, 0 for daily scores). Text that
    // does not parse also falls back to it, and numbers are clamped to −200..200, so "250" is
    // stored as 200.
    if (cell.isEmpty())
        return empty;
    return qint16(qBound(-200, parseWhole(cell).value_or(empty), 200));
}

// Sum of the values that are not −200, or −200 when none counts.
qint16 sumOfScores(std::initializer_list<qint16> values)
{
    // A NoScore entry is skipped, so {NoScore, 30} gives 30, while {NoScore, NoScore} gives
    // NoScore.
    int sum = 0;
    bool any = false;
    for (qint16 v : values) {
        if (v != NoScore) {
            sum += v;
            any = true;
        }
    }
    return any ? qint16(sum) : NoScore;
}

void applyItem(TKyoukaRec &rec, const Target &target, int column, const Line &line)
{
    const int item = target.index;
    const int own = column == 2 ? TKyoukaRec::Column2 : TKyoukaRec::Column1;
    const bool test = target.kind == Kind::Test;
    // Only the chosen column's six sub-scores come from the line; the other column keeps what the
    // file holds.
    for (int j = 1; j <= 6; ++j)
        rec.setScore(item, own, j, valueOr(line.field(5 + j), test ? NoScore : 0));

    // Combined sub-scores are rebuilt from both columns, because the other column's stored values
    // take part. For daily scores, a=5 and b=NoScore give 5, and two NoScores give 0.
    for (int j = 1; j <= 6; ++j) {
        const qint16 a = rec.score(item, TKyoukaRec::Column1, j);
        const qint16 b = rec.score(item, TKyoukaRec::Column2, j);
        qint16 combined;
        if (test)
            combined = sumOfScores({a, b});
        else
            combined = a == 0 && b == 0 ? 0 : qint16((a != NoScore ? a : 0) + (b != NoScore ? b : 0));
        rec.setScore(item, TKyoukaRec::Combined, j, combined);
    }
    // Daily-score totals are left as stored.
    if (!test)
        return;
    // Each column total is recomputed from its six sub-scores. The combined total then comes from
    // the two column totals, not from the combined sub-scores.
    for (int part : {TKyoukaRec::Column1, TKyoukaRec::Column2}) {
        rec.setTotal(item, part,
                     sumOfScores({rec.score(item, part, 1), rec.score(item, part, 2), rec.score(item, part, 3),
                                  rec.score(item, part, 4), rec.score(item, part, 5), rec.score(item, part, 6)}));
    }
    rec.setTotal(item, TKyoukaRec::Combined,
                 sumOfScores({rec.total(item, TKyoukaRec::Column1), rec.total(item, TKyoukaRec::Column2)}));
}

void applyEvaluation(TKyoukaRec &rec, const Target &target, const Line &line)
{
    const int slot = target.index;
    // Values v = 1..7 are fields 6..12. A text that is not an evaluation code keeps the stored
    // code, while an empty field writes 0.
    for (int v = 1; v <= 7; ++v) {
        const auto code = evaluationCode(line.field(5 + v));
        if (!code)
            continue;
        if (v <= 5)
            rec.setViewpoint(slot, v, *code);
        else if (v == 6)
            rec.setMarkA(slot, *code);
        else
            rec.setMarkB(slot, *code);
    }
}

} // namespace

void applyLine(TKyoukaRec &record, const Target &target, int column, const Line &line)
{
    if (target.isEvaluation())
        applyEvaluation(record, target, line);
    else
        applyItem(record, target, column, line);
}

WriteResult writeImport(const QString &folder, const Choice &choice, const Preview &preview, const ImportTable &table)
{
    const Target &target = choice.target;
    // The lock is checked before the file is locked or read, so a locked slot leaves the file
    // untouched.
    if (isLocked(folder, choice.grade, target))
        return WriteResult::Locked;

    const QString path = subjectPath(folder, choice.grade, choice.subject);
    // The SaveLock stays held across both the read and the final write, so the splice works on the
    // bytes as they are at that moment.
    const SaveLock lock(path);
    QByteArray bytes = readWholeFile(path);
    constexpr qint64 needed = qint64(SlotsPerGrade) * TKyoukaRec::Size;
    if (bytes.size() < needed)
        throw Error(QStringLiteral("ファイルの大きさが正しくありません: %1 (%2 バイト、%3 バイト必要)")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(bytes.size())
                        .arg(needed));

    const int offset = target.byteOffset();
    const int count = target.byteCount();
    bool any = false;
    for (const Line &line : preview.lines) {
        // Refused lines and lines whose slot lies outside the grade are skipped.
        if (!line.accepted || line.slot < 0 || line.slot >= SlotsPerGrade)
            continue;
        // Enrolment is taken from the loaded table, not from the subject file.
        if (line.slot >= int(table.students.size()) || !table.students[size_t(line.slot)].enrolled)
            continue;
        // The record is decoded from the current bytes, so values of the other column and of other
        // items that applyLine reads come from the file as it stands now.
        const qint64 start = qint64(line.slot) * TKyoukaRec::Size;
        TKyoukaRec record{Record(bytes.mid(start, TKyoukaRec::Size))};
        applyLine(record, target, choice.column, line);
        // Only the chosen item or slot goes back, whatever else the record holds.
        bytes.replace(start + offset, count, record.raw().slice(offset, count));
        any = true;
    }
    // With no qualifying line the file is not rewritten, yet the call still reports Written.
    if (any) {
        writeWholeFile(path, bytes);
    }
    return WriteResult::Written;
}

} // namespace tvr::scoreimport
