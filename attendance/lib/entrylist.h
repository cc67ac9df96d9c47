#pragma once

#include "attendance/lib/attendancefiles.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

// What the attendance entry screen lists: the fifty places of the homeroom
// class, in attendance-number order or in mixed order.
namespace tvr {

// A place of the class as the entry screen knows it from the roster.
struct EntryStudent
{
    bool enrolled = false;
    int mixedNo = 0;
    QByteArray name; // CP932; see entryName
};
using ClassStudents = std::array<EntryStudent, SlotsPerClass>;

// Family name and given name (CP932): joined directly when together longer
// than 6 bytes, otherwise with a full-width space between them (so two empty
// names give "　").
QByteArray entryName(const QByteArray &family, const QByteArray &given);

// The class's fifty roster records (unscrambled names). Throws tvr::Error
// when the roster is missing or too short for the class.
ClassStudents readClassStudents(const QString &rosterPath, int cls);

// The places behind grid row 1..50. Attendance order: place row − 1, enrolled
// or not. Mixed order: every enrolled place whose mixed number is the row, in
// place order (none, one, or several sharing the row).
std::vector<int> placesOfRow(const ClassStudents &students, bool mixedOrder, int row);

// The place whose name and counts a row shows: in attendance order the place
// of the row when enrolled; in mixed order the last of placesOfRow. −1 for none.
int shownPlace(const ClassStudents &students, bool mixedOrder, int row);

// The place whose subtotals a row shows: attendance order always the row's
// place, mixed order as shownPlace.
int subtotalPlace(const ClassStudents &students, bool mixedOrder, int row);

// Column 0 of row 1..50: attendance order "1".."25", then Woman..Woman + 24;
// mixed order "1".."50".
QString rowNumberText(bool mixedOrder, int row, int woman);

} // namespace tvr
