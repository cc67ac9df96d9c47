#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace tvr {

// Starts `program` on its own and returns at once, whether it started. The
// arguments go to it as they are, without a shell. The program keeps running
// after this one ends.
bool startProgram(const QString &program, const QStringList &arguments);

// Opens a web address in the user's browser; false when none could be asked.
bool openAddress(const QUrl &address);

} // namespace tvr
