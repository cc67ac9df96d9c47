#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <set>

// The few file-system calls of the whole-file writer and its journal, one
// small set a platform: a file made only when its name is free, checked
// writes, syncs of files and folders, a rename over a target that tells a
// vanished source from a failure, what lies at a path (its link not
// followed), and the check sum that tells one save's bytes from another's.
namespace tvr::fileops {

QString native(const QString &path);
// "書き込みに失敗しました: <file>"
QString failedMessage(const QString &path);
// Eight lower-case hex digits, new each call.
QString randomId();
// The absolute folder of a path.
QString folderOf(const QString &path);
// This PC's name as its lock files and its installation's id give it.
QByteArray hostName();

// A new file (the name was free), or -1; *exists tells whether a file of that
// name was in the way. It gets the permissions of `like` when that file is
// there.
int openNew(const QString &path, const QString &like, bool *exists);
bool writeAll(int fd, const QByteArray &bytes);
bool syncFile(int fd);
bool closeFile(int fd);
// Makes the names in a folder durable (a rename, a new file). A folder that
// is not there has nothing to make durable here.
bool syncFolder(const QString &folder);
bool syncFolders(const std::set<QString> &folders);

enum class Renamed
{
    Done,
    SourceMissing, // the source is gone (another run renamed or removed it)
    Failed
};
Renamed renameOver(const QString &from, const QString &to);
// Renames `from` to `to` only when nothing is at `to`: false, renaming
// nothing, when something is (or the rename fails).
bool renameWithoutReplacing(const QString &from, const QString &to);
// True also when nothing was there.
bool removeFile(const QString &path);
// removeFile, tried again for a moment: a share may refuse for a moment to
// delete a file that was closed just now. `allowed` (for tests), when set and
// false for the path, makes an attempt fail as such a share does.
bool removeFileRetrying(const QString &path, const std::function<bool(const QString &)> &allowed = {});

enum class Kind
{
    None,
    File,
    Folder,
    Other // a link, a device, a pipe
};

struct Found
{
    Kind kind = Kind::None;
    qint64 size = 0;
    quint64 device = 0; // with `node`, the file's identity (0, 0 where the system has none)
    quint64 node = 0;
    quint64 links = 1; // names the file has
};

// What lies at a path, its link not followed.
Found lookAt(const QString &path);
// What an open file is.
Found lookAt(int fd);

// The check sums of the journals: what a file holds, for telling one save's
// bytes from another's, not a defence against a forger.
enum class SumKind
{
    Sha1,  // 40 hex digits: journals of version 3
    Xxh128 // 32 hex digits
};
QByteArray sumOf(const QByteArray &bytes, SumKind kind = SumKind::Xxh128);
bool isSum(const QByteArray &text, SumKind kind);
// "-": no file.
QByteArray noFile();
// The sum of a plain file, noFile() when there is none, or nothing when what
// is there cannot be read or is not a plain file.
std::optional<QByteArray> sumOfFile(const QString &path, SumKind kind);

} // namespace tvr::fileops

namespace tvr::detail {
// For tests that play another PC: the name fileops::hostName() gives in this
// process (empty: the system's again).
void setHostName(const QByteArray &name);
} // namespace tvr::detail
