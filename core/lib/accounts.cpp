/*
 * Converts between raw teacher master records and the editor's TeacherEntry, and writes changes
 * back to the master. A single editable record is read and saved in place through RecordFile.
 * changeTeacherRecord instead rewrites whole files across several folders in one AtomicBatch. The
 * reset builds a fresh master image and writes it whole. Each writing function takes a SaveLock
 * before it touches the file.
 */
#include "core/lib/accounts.h"

#include "core/lib/filecheck.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/savelock.h"
#include "platform/atomicwrite.h"
#include "platform/recordfile.h"

#include <memory>
#include <vector>

namespace tvr {

bool isSubjectColumnCode(const QByteArray &code)
{
    // Exactly two ASCII digits, '1'..'9' then '1' or '2': "32" is subject 3, column 2, while "10",
    // "93" or "3" fail.
    return code.size() == 2 && code.at(0) >= '1' && code.at(0) <= '9' && (code.at(1) == '1' || code.at(1) == '2');
}

TeacherEntry teacherEntry(const TSenseiRec &rec)
{
    TeacherEntry e;
    e.name = rec.teacherName();
    e.password = rec.password();
    const QByteArray code = rec.subjectCode();
    // A stored code outside the eighteen columns becomes empty, which applyTeacherEntry reads as
    // kept.
    e.subjectCode = isSubjectColumnCode(code) ? code : QByteArray();
    for (int g = 1; g <= GradeCount; ++g) {
        for (int c = 1; c <= ClassesInUse; ++c)
            e.classes[g - 1][c - 1] = rec.classFlag(g, c);
        for (int k = 1; k <= ElectiveCount; ++k)
            e.electives[g - 1][k - 1] = rec.electiveFlag(g, k);
        e.gradeAdmin[g - 1] = rec.gradeAdminFlag(g);
    }
    const char scope = rec.genderScope();
    e.genderScope = (scope == 'b' || scope == 'm' || scope == 'w') ? scope : 0;
    const int grade = rec.homeroomGrade();
    const int cls = rec.homeroomClass();
    // Only an upper bound is checked: a grade above GradeCount becomes -1, so the save leaves the
    // stored value alone.
    e.homeroomGrade = grade <= GradeCount ? grade : -1;
    e.homeroomClass = cls <= ClassesInUse ? cls : -1;
    e.career = rec.careerFlag();
    return e;
}

void applyTeacherEntry(TSenseiRec &rec, const TeacherEntry &e)
{
    rec.setTeacherName(e.name);
    rec.setPassword(e.password);
    // An empty (kept) or malformed code leaves the record's subject code unchanged.
    if (isSubjectColumnCode(e.subjectCode))
        rec.setSubjectCode(e.subjectCode);
    for (int g = 1; g <= GradeCount; ++g) {
        for (int c = 1; c <= ClassesInUse; ++c)
            rec.setClassFlag(g, c, e.classes[g - 1][c - 1]);
        for (int k = 1; k <= ElectiveCount; ++k)
            rec.setElectiveFlag(g, k, e.electives[g - 1][k - 1]);
        rec.setGradeAdminFlag(g, e.gradeAdmin[g - 1]);
    }
    if (e.genderScope == 'b' || e.genderScope == 'm' || e.genderScope == 'w')
        rec.setGenderScope(e.genderScope);
    // Only -1 means kept; 0 (none) is still written.
    if (e.homeroomGrade >= 0)
        rec.setHomeroomGrade(e.homeroomGrade);
    if (e.homeroomClass >= 0)
        rec.setHomeroomClass(e.homeroomClass);
    rec.setCareerFlag(e.career);
}

QByteArray fieldBytes(const QString &shown, const QByteArray &stored, const QString &field)
{
    if (const auto bytes = sjis::tryEncodeKeeping(shown, stored))
        return *bytes;
    return sjis::encode(shown, field);
}

static void requireEditable(int index)
{
    // The index is zero-based, but the message shows the teacher number: index 60 reports 61.
    if (index < 0 || index >= EditableTeacherCount)
        throw Error(QStringLiteral("先生の番号が範囲外です: %1").arg(index + 1));
}

TSenseiRec readEditableTeacher(const QString &programFolder, int index)
{
    requireEditable(index);
    RecordFile file(teacherMasterPath(programFolder), TSenseiRec::Size);
    // The file must hold all TSenseiRec::Count records, not just the records up to `index`.
    file.requireRecords(TSenseiRec::Count);
    return TSenseiRec(file.read(index));
}

void saveTeacherEntry(const QString &programFolder, int index, const TeacherEntry &entry)
{
    requireEditable(index);
    // The lock is held across the read and the write-back inside update.
    const SaveLock lock(teacherMasterPath(programFolder));
    RecordFile file(teacherMasterPath(programFolder), TSenseiRec::Size, RecordFile::ReadWrite);
    file.requireRecords(TSenseiRec::Count);
    // Only the editable fields change; every other byte of the record is written back as read.
    file.update(index, [&](Record &raw) {
        TSenseiRec rec(raw);
        applyTeacherEntry(rec, entry);
        raw = rec.raw();
    });
}

void changeTeacherRecord(const QStringList &folders, int index, const std::function<void(TSenseiRec &)> &change)
{
    // Unlike the editor functions, this accepts every record index, the bulk-entry profile
    // included.
    if (index < 0 || index >= TSenseiRec::Count)
        throw Error(QStringLiteral("先生番号が正しくありません: %1").arg(index + 1));
    QStringList paths;
    for (const QString &folder : folders)
        paths.append(teacherMasterPath(folder));
    // One lock over every path, held until the commit, so no master changes between its read and
    // its replacement.
    const SaveLock lock(paths);
    AtomicBatch batch;
    for (const QString &path : std::as_const(paths)) {
        // Only checks the file's length; the bytes themselves come from readWholeFile below.
        RecordFile(path, TSenseiRec::Size).requireRecords(TSenseiRec::Count);
        QByteArray bytes = readWholeFile(path);
        // Record `index` starts at byte index × Size: with 415-byte records, index 2 starts at
        // byte 830.
        TSenseiRec rec(Record(bytes.mid(qsizetype(index) * TSenseiRec::Size, TSenseiRec::Size)));
        change(rec);
        // Only this record's slice is replaced; the other records go back as read.
        bytes.replace(qsizetype(index) * TSenseiRec::Size, TSenseiRec::Size, rec.raw().bytes());
        batch.add(path, bytes);
    }
    // Nothing reaches the disk before this line, so a throw in any earlier step leaves every file
    // as it was.
    batch.commit(lock);
}

QByteArray resetTeacherMasterBytes(const Security &security)
{
    QByteArray bytes = teacherMasterBytes(security);
    // Record 0 of the new master is swapped for the reset administrator; the remaining records are
    // left as teacherMasterBytes built them.
    bytes.replace(0, TSenseiRec::Size,
                  TSenseiRec::resetAdministrator(security.newPassword, security.resetPassword).raw().bytes());
    return bytes;
}

void resetTeacherMaster(const QString &programFolder, const Security &security)
{
    const SaveLock lock(teacherMasterPath(programFolder));
    writeWholeFile(teacherMasterPath(programFolder), resetTeacherMasterBytes(security));
}

} // namespace tvr
