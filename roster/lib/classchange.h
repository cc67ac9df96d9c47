#pragma once

#include "core/lib/categories.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

// Class-change categories: up to six categories named in a category file per
// grade transition, ticked per student in the roster's classChange bytes.
namespace tvr {

constexpr int HalfClass = 25;

// dataFolder + "data/class/onetwo.ini" (grade 1) or "data/class/twothr.ini" (grade 2).
QString categoryFilePath(const QString &dataFolder, int grade);
// dataFolder + "data/class/onetwo2.dat" or "data/class/twothr2.dat".
QString categoryMarkerPath(const QString &dataFolder, int grade);

// The name as the tick sheet shows it: family and given name joined with a
// full-width space when their bytes add up to 1..6, joined directly above 6,
// nothing when both are empty.
QByteArray tickSheetName(const QByteArray &family, const QByteArray &given);

struct TickRow
{
    QByteArray name; // tickSheetName, CP932
    bool enrolled = false;
    std::array<bool, CategoryCount> ticks{}; // all false when not enrolled
};
using TickRows = std::array<TickRow, HalfClass>;
using Ticks = std::array<std::array<bool, CategoryCount>, HalfClass>;

// First slot of the half class shown: (class − 1) × 50, + 25 for the girls.
int halfClassFirstSlot(int cls, bool girls);

// The 25 rows of slots firstSlot .. firstSlot + 24 of the roster at path.
// Throws tvr::Error when the roster cannot be read.
TickRows readTickRows(const QString &rosterPath, int firstSlot);

// For each of the 25 slots whose record is enrolled, sets classChange 1..6 to
// the row's ticks ('t'/'f'); records of students who are not enrolled keep
// their bytes. Every path in rosterPaths (in client mode the data folder's
// roster, then the local copy) is read under its lock, changed and written
// whole, all in one batch: every roster new, or every one as it was. Throws
// tvr::Error on a failed read or write.
void writeTicks(const QStringList &rosterPaths, int firstSlot, const Ticks &ticks);

} // namespace tvr
