#pragma once

#include "scores/lib/import.h"

#include <QString>

namespace tvr {
class TKyoukaRec;
}

// The score import's write: the accepted ("○") lines of a checked file go into
// the chosen item or evaluation slot of the subject file.
namespace tvr::scoreimport {

// "<g>-<n>-ALock" for evaluation periods 1..4, "<g>-S<k>-BLock" for elective k
// (slot 4 + k), section Hyoutei.
QString evaluationLockKey(int grade, int slot);
// Whether the administrator locked the target's evaluation slot in grade 1..3:
// the key above in the Tavrino.ini of `folder`, default false. Items are never locked.
bool isLocked(const QString &folder, int grade, const Target &target);
// The message shown for a locked slot.
QString lockedMessage();
// The closing message: "<g>年生の名簿へ書き込みました".
QString writtenMessage(int grade);

// Puts one line's values into the record's chosen item or slot; no other byte
// of the record changes.
//  Test: the six values go into the chosen column (empty = −200); each
//   combined sub-score is the sum of the two columns' values that are not
//   −200 (−200 when both are); each column total is the sum of its values that
//   are not −200 (−200 when all are); the combined total likewise of the two
//   column totals.
//  Daily score: empty = 0; combined sub-score 0 when both are 0, else the sum
//   of the two that are not −200; the totals stay.
//  Evaluation: "" 0, "A" 11, "B" 22, "C" 33, "1".."10" as written; any other
//   text keeps the stored code. The subject column plays no part.
void applyLine(TKyoukaRec &record, const Target &target, int column, const Line &line);

enum class WriteResult
{
    Written,
    Locked
};

// Writes the accepted lines of `preview` into the subject file of the
// choice's grade and subject in `folder` (the data folder), in line order (a
// later line for the same student wins). Only the slots of accepted lines of
// enrolled students change, and in them only the chosen item's 42 bytes or
// the slot's 14 bytes; every other byte is as the file holds it just before
// the write: the read and the replace hold the file's FileLock, so a save of
// another PC in between is kept. The file is replaced whole and keeps its length.
// A locked evaluation slot returns Locked and writes nothing. A missing,
// unreadable or short file (under 500 records), or a lock that cannot be had
// (FileBusy), throws tvr::Error and writes nothing.
WriteResult writeImport(const QString &folder, const Choice &choice, const Preview &preview, const ImportTable &table);

} // namespace tvr::scoreimport
