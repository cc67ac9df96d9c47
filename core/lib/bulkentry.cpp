#include "core/lib/bulkentry.h"

#include "core/lib/session.h"

namespace tvr {

bool bulkEntryGradeAllowed(const Session &session, int grade)
{
    return session.isAdministrator() || session.gradeAdmin(grade);
}

QByteArray bulkEntryColumnCode(int button)
{
    const int subject = (button + 1) / 2;
    const int column = button % 2 == 1 ? 1 : 2;
    return QByteArray::number(subject) + QByteArray::number(column);
}

} // namespace tvr
