/*
 * Replaces each forbidden or control character and a leading dot with "_", one for one, so "a:b"
 * becomes "a_b".
 */
#include "platform/filenames.h"

namespace tvr {

QString safeFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe = name;
    for (QChar &ch : safe)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F || forbidden.contains(ch))
            ch = QLatin1Char('_');
    if (safe.startsWith(QLatin1Char('.')))
        safe[0] = QLatin1Char('_');
    return safe;
}

} // namespace tvr
