#pragma once

#include <QString>

namespace tvr {

// A file name built from names or captions (teacher, test, subject, elective),
// made safe to use inside its folder: path separators "/" and "\", the
// characters ": * ? \" < > |", control characters (below 0x20 and 0x7F) and a
// leading dot are each replaced by "_". The length is kept.
QString safeFileName(const QString &name);

} // namespace tvr
