/*
 * Reads and writes a teacher's daily-score item names in the teacher master. Teacher numbers are
 * checked as 1-based and turned into 0-based record indices, and item d maps to array slot d − 1.
 * A save changes the data folder's master first, but only in client mode when that folder is a
 * different one, and then the program folder's master, through one record-change call.
 */
#include "scores/lib/dailynames.h"

#include "core/lib/accounts.h"
#include "core/lib/records.h"
#include "platform/error.h"
#include "platform/recordfile.h"

namespace tvr {
namespace {

void requireTeacherNo(int teacherNo)
{
    // Checked before any file is opened, so a bad number throws without touching a master.
    if (teacherNo < 1 || teacherNo > TSenseiRec::Count)
        throw Error(QStringLiteral("先生番号が正しくありません: %1").arg(teacherNo));
}

} // namespace

DailyNames readDailyItemNames(const QString &programFolder, int teacherNo)
{
    requireTeacherNo(teacherNo);
    RecordFile master(teacherMasterPath(programFolder), TSenseiRec::Size);
    const TSenseiRec rec(master.read(teacherNo - 1));
    DailyNames names;
    for (int d = 1; d <= DailyItemCount; ++d)
        names[size_t(d - 1)] = rec.dailyItemName(d);
    return names;
}

DailyNames dailyNameBytes(const std::array<QString, DailyItemCount> &shown, const DailyNames &stored)
{
    DailyNames bytes;
    for (size_t k = 0; k < shown.size(); ++k)
        bytes[k] = fieldBytes(shown[k], stored[k], QStringLiteral("平常点名"));
    return bytes;
}

void saveDailyItemNames(const QString &programFolder, const QString &dataFolder, bool clientMode, int teacherNo,
                        const DailyNames &names)
{
    requireTeacherNo(teacherNo);
    // Listing the data folder only when it is a distinct folder keeps the program folder's master
    // from being named twice.
    const bool elsewhere = clientMode && !dataFolder.isEmpty() && !sameFolder(dataFolder, programFolder);
    QStringList masters;
    if (elsewhere)
        masters << dataFolder;
    masters << programFolder;
    changeTeacherRecord(masters, teacherNo - 1, [&](TSenseiRec &rec) {
        for (int d = 1; d <= DailyItemCount; ++d)
            rec.setDailyItemName(d, names[size_t(d - 1)]);
    });
}

} // namespace tvr
