#pragma once

#include <QDateTime>
#include <QString>

namespace tvr {

// Whether a file name is one of this program's own temporaries: the whole-file
// writer's "<name>.<8 hex digits>.tmp", and "<name>.XXXXXX" (six letters or
// digits, upper and lower case among them) that earlier versions of the
// program left, where <name> is a data, settings, log or session file (.dat
// .ini .log .bak).
bool isOwnTemporaryName(const QString &fileName);

// Deletes, in one folder (not below it), the program's own temporaries last
// changed before `before`: copies that a run stopped between writing and
// renaming left behind. A temporary that a batch journal in the folder still
// names is kept for finishLeftBatches; any other file is never touched.
// Returns how many were deleted; one that cannot be deleted is left.
int removeLeftTemporaries(const QString &folder, const QDateTime &before);

} // namespace tvr
