#pragma once

#include "core/lib/records.h"
#include "core/lib/settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// Teacher accounts: what the account editor shows of a teacher, what its save
// writes into the teacher master, and the reset of the whole master.
namespace tvr {

// The editor reaches records 0..59 (teacher numbers 1..60); record 60, the
// bulk-entry profile, is never shown or saved by it.
constexpr int EditableTeacherCount = 60;

// One teacher as the editor's controls hold it. A value the controls cannot
// show (a subject code that no radio stands for, a sex or homeroom value
// outside the lists) is marked "kept", and a save writes the stored value back.
struct TeacherEntry
{
    QByteArray name;                                 // CP932; cut to 12 bytes when saved
    QByteArray password;                             // CP932; cut to 10 bytes when saved
    QByteArray subjectCode;                          // "11".."92" (column 1 or 2), or empty: kept
    std::array<std::array<bool, 9>, 3> classes{};    // [grade-1][class-1]
    std::array<std::array<bool, 12>, 3> electives{}; // [grade-1][group-1]
    std::array<bool, 3> gradeAdmin{};
    char genderScope = 0;   // 'b', 'm', 'w', or 0: kept
    int homeroomGrade = -1; // 0..3 (0 none), or -1: kept
    int homeroomClass = -1; // 0..9 (0 none), or -1: kept
    bool career = false;
};

// True for the codes of the eighteen subject columns: subject 1..9, column 1 or 2.
bool isSubjectColumnCode(const QByteArray &code);

// The entry that shows `rec`; values the controls cannot show are marked kept.
TeacherEntry teacherEntry(const TSenseiRec &rec);

// Writes the editable fields of `entry` into `rec` (name and password cut at a
// whole character); kept values, `teacherNo`, `role`, the reserved bytes and
// `dailyItemNames` stay as they are.
void applyTeacherEntry(TSenseiRec &rec, const TeacherEntry &entry);

// The bytes a text field saves: the stored bytes when the field still shows
// them unchanged (so a name that does not survive a decode and encode, or a
// lone lead byte of an older file, is written back as read), otherwise the
// typed text in CP932. A character CP932 lacks throws tvr::Error naming `field`.
QByteArray fieldBytes(const QString &shown, const QByteArray &stored, const QString &field);

// Reads teacher record `index` (0..59) of the program folder's teacher master.
// Throws tvr::Error when the index is outside the editor's range, or the file
// is missing or shorter than its 61 records.
TSenseiRec readEditableTeacher(const QString &programFolder, int index);

// Saves `entry` into record `index` (0..59): the record is read again, its
// editable fields changed and the whole record written back in place. Throws
// tvr::Error as readEditableTeacher does, and on a failed write.
void saveTeacherEntry(const QString &programFolder, int index, const TeacherEntry &entry);

// Changes record `index` of the teacher master in each of `folders` (in
// client mode the data folder's first, then the local copy) as one batch:
// each master is read whole under its lock, its record changed and every
// file replaced together, so all change or none, also across a stopped run.
// Throws tvr::Error when a master is missing or shorter than its 61
// records, or cannot be written; then every file is as it was.
void changeTeacherRecord(const QStringList &folders, int index, const std::function<void(TSenseiRec &)> &change);

// The teacher master as the reset of all records makes it: the new master of
// file creation, except that record 0 is the administrator of the reset (the
// reset password, career-guidance flag 't'). 61 × 415 bytes.
QByteArray resetTeacherMasterBytes(const Security &security);

// Replaces the program folder's teacher master with the reset file, whole and
// atomically (a failed write leaves the old file as it was).
void resetTeacherMaster(const QString &programFolder, const Security &security);

} // namespace tvr
