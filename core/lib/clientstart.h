#pragma once

#include <QString>
#include <QStringList>

// The program folder and the data folder, and the start of a PC in client
// mode: the data folder on the server is checked, stale local copies are
// deleted and the teacher master and the three rosters are copied into the
// program folder (the local snapshots).
namespace tvr {

struct Folders
{
    QString program; // ends in "/"
    QString data;    // ends in "/"; the program folder unless clientMode
    bool clientMode = false;
    QString dir; // Dir as read (client mode only; may be empty)
};

// Reads Mode and Dir of section Network from the program folder's
// Tavrino.ini. In client mode the data folder is Dir with a "/" appended when
// it ends in none (Dir missing: the program folder, which startClient refuses).
Folders settleFolders(const QString &programFolder);

// The executable's file name of a program on this platform ("Tavrino.exe" on
// Windows, "Tavrino" elsewhere).
QString executableName(const QString &program);

// Whether the data folder of client mode is usable: Dir is not empty, is
// absolute and is another folder on disk than the program folder.
bool usableDataFolder(const Folders &folders);

enum class ClientStart
{
    Ready,        // the snapshots are in place
    NetworkFault, // a data file is missing in the data folder, or a copy failed
    FolderFault,  // Dir is no usable folder, a data folder is missing, or no Tavrino there
};

// The message of a failed start (empty for Ready).
QString clientStartMessage(ClientStart outcome);

// The client-mode start, in order: Dir must be non-empty, absolute and another
// folder on disk than the program folder (else FolderFault, nothing touched);
// the teacher master and the three rosters must exist in the data folder
// (NetworkFault); then the data folder's four data folders (FolderFault); the
// program folder's data folders are created; stale local result, work and
// attendance-summary files and rosters are deleted; the data folder must hold
// Tavrino (FolderFault, the deletions stay); last the four files are copied
// over the local ones. A file gone from the data folder by then is skipped;
// a copy that fails gives NetworkFault. Call only in client mode.
ClientStart startClient(const Folders &folders);

// The four local snapshots (relative to the program folder), in copy order.
QStringList snapshotFiles();

// Deletes the local snapshots (the close of the main window in client mode).
void deleteSnapshots(const QString &programFolder);

} // namespace tvr
