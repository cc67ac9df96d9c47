#include "scores/lib/readaloud.h"

#include "platform/codec.h"

namespace tvr {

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
