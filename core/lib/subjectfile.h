#pragma once

#include <QString>

namespace tvr {

// Throws tvr::Error naming the file unless `size` bytes is exactly one
// grade's subject file (500 records): a file of any other length is not
// loaded or saved.
void requireWholeSubjectFile(const QString &path, qint64 size);

} // namespace tvr
