#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace tvr::test {

// The lines of a logged-in teacher's session file: the default lines with the
// role (line 31), the grade-administrator flags (32..34) and the homeroom grade
// and class (35, 36) set. Callers set or add further lines before writing.
QList<QByteArray> sessionLines(const QByteArray &role, std::array<bool, 3> gradeAdmin = {}, int homeroomGrade = 0,
                               int homeroomClass = 0);

// Writes the lines as the session file of the program folder.
void writeSessionFile(const QString &programFolder, const QList<QByteArray> &lines);

} // namespace tvr::test
