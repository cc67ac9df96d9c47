/*
 * Builds the entry screen's view of a class from the roster and maps each grid row to places in
 * attendance or mixed order.
 */
#include "attendance/lib/entrylist.h"

#include "core/lib/records.h"
#include "platform/codec.h"

namespace tvr {

QByteArray entryName(const QByteArray &family, const QByteArray &given)
{
    // Counted in CP932 bytes: 4-byte and 4-byte names make 8 and join directly, while 2 and 4 get
    // the full-width space.
    if (family.size() + given.size() > 6)
        return family + given;
    return family + sjis::bytes("　") + given;
}

ClassStudents readClassStudents(const QString &rosterPath, int cls)
{
    // Asks readRoster for slotOf(cls, SlotsPerClass) records, enough for every place of the class
    // indexed below.
    const std::vector<TMeiboRec> roster = readRoster(rosterPath, slotOf(cls, SlotsPerClass));
    ClassStudents students;
    for (int k = 0; k < SlotsPerClass; ++k) {
        const TMeiboRec &rec = roster[size_t(slotOf(cls, k))];
        students[size_t(k)] = {rec.enrolled(), rec.mixedNo(), entryName(rec.familyName(), rec.givenName())};
    }
    return students;
}

std::vector<int> placesOfRow(const ClassStudents &students, bool mixedOrder, int row)
{
    // Attendance order does not look at enrolment here; shownPlace does.
    if (!mixedOrder)
        return {row - 1};
    std::vector<int> places;
    for (int k = 0; k < SlotsPerClass; ++k)
        if (students[size_t(k)].enrolled && students[size_t(k)].mixedNo == row)
            places.push_back(k);
    return places;
}

int shownPlace(const ClassStudents &students, bool mixedOrder, int row)
{
    if (!mixedOrder)
        return students[size_t(row - 1)].enrolled ? row - 1 : -1;
    const std::vector<int> places = placesOfRow(students, true, row);
    // When several places share a row, the last in place order is shown.
    return places.empty() ? -1 : places.back();
}

int subtotalPlace(const ClassStudents &students, bool mixedOrder, int row)
{
    // In attendance order the row's place is returned even when it is not enrolled.
    return mixedOrder ? shownPlace(students, true, row) : row - 1;
}

QString rowNumberText(bool mixedOrder, int row, int woman)
{
    if (mixedOrder || row <= BoysPerClass)
        return QString::number(row);
    // Row 26 gives Woman and row 50 gives Woman + 24; rows up to BoysPerClass show their own
    // number.
    return QString::number(row + woman - 26);
}

} // namespace tvr
