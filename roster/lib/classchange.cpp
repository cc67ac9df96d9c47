#include "roster/lib/classchange.h"

#include "core/lib/records.h"
#include "platform/filelock.h"
#include "platform/recordfile.h"

namespace tvr {

QString categoryFilePath(const QString &dataFolder, int grade)
{
    return joinPath(dataFolder,
                    grade == 1 ? QStringLiteral("data/class/onetwo.ini") : QStringLiteral("data/class/twothr.ini"));
}

QString categoryMarkerPath(const QString &dataFolder, int grade)
{
    return joinPath(dataFolder,
                    grade == 1 ? QStringLiteral("data/class/onetwo2.dat") : QStringLiteral("data/class/twothr2.dat"));
}

QByteArray tickSheetName(const QByteArray &family, const QByteArray &given)
{
    const qsizetype total = family.size() + given.size();
    if (total == 0)
        return QByteArray();
    if (total > 6)
        return family + given;
    return family + QByteArray("\x81\x40") + given; // full-width space
}

int halfClassFirstSlot(int cls, bool girls) { return slotOf(cls, girls ? BoysPerClass : 0); }

TickRows readTickRows(const QString &rosterPath, int firstSlot)
{
    RecordFile file(rosterPath, TMeiboRec::Size);
    TickRows rows;
    for (int k = 0; k < HalfClass; ++k) {
        const TMeiboRec rec(file.read(firstSlot + k));
        TickRow &row = rows[k];
        row.name = tickSheetName(rec.familyName(), rec.givenName());
        row.enrolled = rec.enrolled();
        for (int j = 0; j < CategoryCount; ++j)
            row.ticks[j] = row.enrolled && rec.classChange(j + 1);
    }
    return rows;
}

void writeTicks(const QStringList &rosterPaths, int firstSlot, const Ticks &ticks)
{
    for (const QString &path : rosterPaths) {
        FileLock lock(path);
        RecordFile file(path, TMeiboRec::Size, RecordFile::ReadWrite);
        for (int k = 0; k < HalfClass; ++k) {
            TMeiboRec rec(file.read(firstSlot + k));
            if (!rec.enrolled())
                continue;
            for (int j = 0; j < CategoryCount; ++j)
                rec.setClassChange(j + 1, ticks[k][j]);
            file.write(firstSlot + k, rec.raw());
        }
    }
}

} // namespace tvr
