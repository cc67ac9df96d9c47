/*
 * Reads per-grade school days and subject weights from the settings file, with defaults and
 * clamped ranges. It maps a test item to a result file suffix, and formats a student's list entry
 * and finds a student from such an entry. testRowFigures gathers one student's value, rank and
 * deviation columns with the average, girls' average and options records.
 */
#include "reports/lib/conferencerun.h"

#include "core/lib/settings.h"
#include "platform/codec.h"
#include "platform/error.h"

#include <algorithm>

namespace tvr {
namespace {

std::array<int, ResultColumns> columns(const TKekkaRec &r, qint16 (TKekkaRec::*field)(int) const)
{
    std::array<int, ResultColumns> out{};
    for (int c = 0; c < ResultColumns; ++c)
        out[size_t(c)] = (r.*field)(c);
    return out;
}

} // namespace

std::array<int, MonthCount> schoolDays(const Settings &settings, int grade)
{
    std::array<int, MonthCount> days{};
    for (int m = 1; m <= MonthCount; ++m) {
        // The key is grade, two-digit month, then "g", e.g. grade 2, month 4 gives "204g". A
        // missing key reads 20, and every value is clamped to 0..30.
        const QString key = QStringLiteral("%1%2g").arg(grade).arg(m, 2, 10, QLatin1Char('0'));
        days[size_t(m - 1)] = std::clamp(settings.ini().readInteger(QStringLiteral("Basic"), key, 20), 0, 30);
    }
    return days;
}

std::array<int, SubjectCount> subjectWeights(const Settings &settings)
{
    std::array<int, SubjectCount> weights{};
    for (int s = 1; s <= SubjectCount; ++s)
        weights[size_t(s - 1)]
            = std::clamp(settings.ini().readInteger(QStringLiteral("Hyoutei"), QString::number(s), 1), 0, 10);
    return weights;
}

QString rowResultSuffix(int testItem)
{
    // Items 1..16 give "t<item>.dat", e.g. 5 gives "t5.dat"; any other item, 0 included, gives
    // "00.dat".
    return testItem >= 1 && testItem <= 16 ? QStringLiteral("t%1.dat").arg(testItem) : QStringLiteral("00.dat");
}

QByteArray studentEntry(int cls, bool classno, const TMeiboRec &student)
{
    return classCell(cls, classno).toLatin1() + sjis::bytes("組 ") + student.familyName() + student.givenName();
}

std::optional<int> findStudent(const QByteArray &text, bool classno, const std::vector<TMeiboRec> &roster)
{
    if (text.isEmpty())
        return std::nullopt;
    // The first byte holds the class as studentEntry writes it: a digit when classno is set ('3'
    // gives 3), otherwise a letter ('A' gives 1). The name starts after the class byte, "組" and a
    // space, which take 4 bytes in all.
    const int cls = text[0] - (classno ? '0' : 'A' - 1);
    if (cls < 1 || cls > ClassesInUse)
        return std::nullopt;
    const QByteArray name = text.mid(4);
    std::optional<int> found;
    for (int k = 0; k < SlotsPerClass; ++k) {
        const int slot = slotOf(cls, k);
        if (size_t(slot) >= roster.size())
            break;
        if (!sjis::sameText(roster[size_t(slot)].familyName() + roster[size_t(slot)].givenName(), name))
            continue;
        // A second match returns nullopt, so namesakes within one class are never resolved here.
        if (found)
            return std::nullopt;
        found = slot;
    }
    return found;
}

TestRowFigures testRowFigures(const std::vector<TKekkaRec> &results, int slot)
{
    TestRowFigures f;
    const TKekkaRec &student = results[size_t(slot)];
    f.value = columns(student, &TKekkaRec::value);
    f.rank = columns(student, &TKekkaRec::rank);
    f.deviation = columns(student, &TKekkaRec::deviation);
    f.average = columns(results[result::Average], &TKekkaRec::value);
    f.girlsAverage = columns(results[result::GirlsAverage], &TKekkaRec::value);
    f.options = columns(results[result::Options], &TKekkaRec::value);
    return f;
}

} // namespace tvr
