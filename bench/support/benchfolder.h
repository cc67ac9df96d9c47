#pragma once

// Where a benchmark that writes data files makes its folders:
// TAVRINO_BENCH_DIR chooses the disk (default: the temporary folder), so the
// cost of reaching the disk can be measured on the disk a school uses.

#include <QDir>
#include <QString>

namespace tvr::bench {

// A template for QTemporaryDir under the chosen folder, which is made when missing.
inline QString benchRoot()
{
    const QString root = qEnvironmentVariable("TAVRINO_BENCH_DIR", QDir::tempPath());
    QDir().mkpath(root);
    return root + QStringLiteral("/tavrino-bench-XXXXXX");
}

} // namespace tvr::bench
