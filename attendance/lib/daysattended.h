#pragma once

#include <QString>
#include <QStringList>

// Days attended on the printed pages: the required days less the days absent.
// Counts entered beyond a month's school days make that figure negative; a
// page leaves it empty and its print run names those students once at the end.
namespace tvr {

// The message after a print run that left days attended empty: the reason,
// then one line for each student (as the caller labels them).
QString daysAttendedLeftEmptyMessage(const QStringList &students);

} // namespace tvr
