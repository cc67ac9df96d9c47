/*
 * Joins a fixed reason with one line per student, each preceded by '\r'; no students gives the
 * reason alone.
 */
#include "attendance/lib/daysattended.h"

namespace tvr {

QString daysAttendedLeftEmptyMessage(const QStringList &students)
{
    QString text = QStringLiteral("欠席日数が出席すべき日数を超えているため、次の生徒の出席日数は印刷していません");
    for (const QString &student : students)
        text += QLatin1Char('\r') + student;
    return text;
}

} // namespace tvr
