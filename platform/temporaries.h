#pragma once

#include <QString>
#include <QStringList>

namespace tvr {

// Whether a file name is one of this program's own temporaries: the whole-file
// writer's "<name>.<8 hex digits>.tmp", where <name> is a data, settings, log,
// session, id or journal file (.dat .ini .log .bak .id .jnl), and
// "<name>.XXXXXX" (six letters or digits, upper and lower case among them)
// that earlier versions of the program left of the first four kinds; the
// clock probe "tavrino-clock.<8 hex digits>.tmp"; and a stale lock file moved
// aside, "<name>.lock.<8 hex digits>.stale".
bool isOwnTemporaryName(const QString &fileName);

// Deletes, in each of `folders` (not below them), the program's own
// temporaries that copies a run stopped between writing and renaming left
// behind: those last changed at least `ageSeconds` before now on that
// folder's own clock (folderTime), so a temporary another PC is writing at
// this moment is never taken, whatever this PC's clock says. A temporary that
// a journal in any of `folders` still names (journalNeeds) is kept for
// finishLeftBatches, and so is every temporary in or below the folder of a
// journal that cannot be read now, and in or below this PC's own folder while
// such a journal lies outside it; any other file is never touched, and
// nothing is deleted in a folder whose clock cannot be read. Returns how many
// were deleted; one that cannot be deleted is left.
int removeLeftTemporaries(const QStringList &folders, int ageSeconds = 60);

} // namespace tvr
