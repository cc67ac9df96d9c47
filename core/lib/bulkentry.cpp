/*
 * Maps the eighteen subject-column buttons to subject, column and code, and checks which grades a
 * session may choose.
 */
#include "core/lib/bulkentry.h"

#include "core/lib/session.h"

namespace tvr {

bool bulkEntryGradeAllowed(const Session &session, int grade)
{
    return session.isAdministrator() || session.gradeAdmin(grade);
}

// Button 7 gives subject 4, column 1, code "41"; button 18 gives 9, 2, "92".
int bulkEntrySubject(int button) { return (button + 1) / 2; }

int bulkEntryColumn(int button) { return button % 2 == 1 ? 1 : 2; }

QByteArray bulkEntryColumnCode(int button)
{
    return QByteArray::number(bulkEntrySubject(button)) + QByteArray::number(bulkEntryColumn(button));
}

} // namespace tvr
