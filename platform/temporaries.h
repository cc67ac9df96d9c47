#pragma once

#include <QDateTime>
#include <QString>

namespace tvr {

// Whether a file name is one of this program's own temporaries: AtomicFile's
// "<name>.XXXXXX" (six letters or digits, upper and lower case among them)
// and AtomicBatch's "<name>.<8 hex digits>.tmp", where <name> is a data,
// settings, log or session file (.dat .ini .log .bak).
bool isOwnTemporaryName(const QString &fileName);

// Deletes, in one folder (not below it), the program's own temporaries last
// changed before `before`: copies that a run stopped between writing and
// renaming left behind. Any other file is never touched. Returns how many
// were deleted; one that cannot be deleted is left.
int removeLeftTemporaries(const QString &folder, const QDateTime &before);

} // namespace tvr
