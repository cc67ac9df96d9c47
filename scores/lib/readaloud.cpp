/*
 * Prepares the read-aloud check. speechSlot turns an entry-grid row's class and number cells into
 * a roster slot. speechText assembles the CP932 phrase that is spoken for that student.
 */
#include "scores/lib/readaloud.h"

#include "core/lib/slots.h"
#include "platform/codec.h"

namespace tvr {

std::optional<int> speechSlot(const QString &classText, const QString &numberText, int woman)
{
    const QChar first = classText.isEmpty() ? QChar() : classText.at(0);
    // Letters A..I map to classes 1..9, so "C" gives 3. Any other text goes through toInt, where
    // non-numeric text gives 0 and so nullopt.
    const int cls
        = first >= QLatin1Char('A') && first <= QLatin1Char('I') ? first.unicode() - 'A' + 1 : classText.toInt();
    if (cls < 1 || cls > ClassesInUse)
        return std::nullopt;
    return slotOfShown(cls, numberText.toInt(), woman);
}

QByteArray speechText(const QByteArray &reading, const std::array<QByteArray, 6> &subs,
                      const std::array<bool, 6> &ticked, const QByteArray &total)
{
    static const QByteArray comma = sjis::bytes("、");
    static const QByteArray points = sjis::bytes("点、");
    static const QByteArray none = sjis::bytes("なし、");
    static const QByteArray sum = sjis::bytes("計");
    QByteArray text = reading + comma;
    for (size_t x = 0; x < 6; ++x)
        if (ticked[x])
            text += subs[x].isEmpty() ? none : subs[x] + points;
    text += total.isEmpty() ? sum + none : sum + total + points;
    return text;
}

} // namespace tvr
