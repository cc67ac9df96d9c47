/*
 * Builds and writes a logged-in teacher's session file. sessionLines starts from
 * session::defaultLines and overwrites indices 31 to 36 with the role, three "t"/"f" grade flags
 * and the homeroom numbers. writeSessionFile saves the lines at the session path of a program
 * folder.
 */
#include "tests/support/loginsession.h"

#include "core/lib/session.h"
#include "platform/linefile.h"

namespace tvr::test {

QList<QByteArray> sessionLines(const QByteArray &role, std::array<bool, 3> gradeAdmin, int homeroomGrade,
                               int homeroomClass)
{
    QList<QByteArray> lines = session::defaultLines();
    lines[31] = role;
    for (int g = 0; g < 3; ++g)
        lines[32 + g] = gradeAdmin[size_t(g)] ? "t" : "f";
    lines[35] = QByteArray::number(homeroomGrade);
    lines[36] = QByteArray::number(homeroomClass);
    return lines;
}

void writeSessionFile(const QString &programFolder, const QList<QByteArray> &lines)
{
    linefile::save(session::path(programFolder), lines);
}

} // namespace tvr::test
