#pragma once

#include <QString>
#include <QStringList>

namespace tvr {

// Whether a file name is one of this program's own temporaries: the whole-file
// writer's "<name>.<8 hex digits>.tmp", and "<name>.XXXXXX" (six letters or
// digits, upper and lower case among them) that earlier versions of the
// program left, where <name> is a data, settings, log or session file (.dat
// .ini .log .bak); and the clock probe "tavrino-clock.<8 hex digits>.tmp".
bool isOwnTemporaryName(const QString &fileName);

// Deletes, in each of `folders` (not below them), the program's own
// temporaries that copies a run stopped between writing and renaming left
// behind: those last changed at least `ageSeconds` before now on that
// folder's own clock (folderTime), so a temporary another PC is writing at
// this moment is never taken, whatever this PC's clock says. A temporary that
// a journal in any of `folders` still names (journalTemporaries) is kept for
// finishLeftBatches; any other
// file is never touched, and nothing is deleted in a folder whose clock
// cannot be read. Returns how many were deleted; one that cannot be deleted
// is left.
int removeLeftTemporaries(const QStringList &folders, int ageSeconds = 60);

} // namespace tvr
