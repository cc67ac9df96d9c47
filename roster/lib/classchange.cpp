/*
 * Reads and writes the class-change ticks of one half class in a roster file. readTickRows turns
 * 25 consecutive record slots into rows of name, enrolment and ticks. writeTicks puts edited ticks
 * back into every given roster under one save lock, as one batch. Both take a first slot from
 * halfClassFirstSlot, and must get the same one for the ticks to land on the rows they came from.
 */
#include "roster/lib/classchange.h"

#include "core/lib/records.h"
#include "platform/savelock.h"
#include "platform/recordfile.h"
#include "roster/lib/rosterimage.h"

#include <memory>
#include <vector>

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
    // Counts bytes, not characters: family 4 bytes and given 2 make 6 and get the space; 4 and 4
    // make 8 and are joined directly.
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
        // Tick j is classChange j + 1, so the record numbers its categories from 1.
        for (int j = 0; j < CategoryCount; ++j)
            row.ticks[j] = row.enrolled && rec.classChange(j + 1);
    }
    return rows;
}

void writeTicks(const QStringList &rosterPaths, int firstSlot, const Ticks &ticks)
{
    const SaveLock lock(rosterPaths);
    AtomicBatch batch; // the data folder's roster and the local copy change together
    for (const QString &path : rosterPaths) {
        RosterImage roster = RosterImage::load(path);
        for (int k = 0; k < HalfClass; ++k) {
            TMeiboRec rec = roster.record(firstSlot + k);
            // A record that is not enrolled keeps its stored classChange, although its row showed
            // every tick as false.
            if (!rec.enrolled())
                continue;
            for (int j = 0; j < CategoryCount; ++j)
                rec.setClassChange(j + 1, ticks[k][j]);
            roster.setRecord(firstSlot + k, rec);
        }
        batch.add(path, roster.bytes());
    }
    batch.commit(lock);
}

} // namespace tvr
