#pragma once

#include "platform/filelock.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <set>

namespace tvr {

// The locks of one save: the FileLock of each file it reads and writes back,
// taken in one order on every PC (by name). Every save of a shared file holds
// one from before it reads the file until it has written it:
//
//     {
//         SaveLock lock({monthFile, summaryFile}); // held, or FileBusy
//         ... read the files, merge, then batch.commit(lock) ...
//     }                                             // released here
//
// No lock is held while another is waited for: when one of them cannot be
// had at once, those had already are let go, that one is waited for, and
// all are tried again, within one wait (the timing's) counted from the
// first. So a waiter never keeps from another PC the locks a stopped PC left
// (that PC, started again, may take them at once, where another must watch
// them first), and two saves of the same files never wait on each other
// crosswise. The locks are watched together (LockWatch): the locks a stopped
// PC left of these files, and of the other files of its left journals, cost
// about one watch whatever their number.
// Taking it also finishes the saves of several files that a stopped run left
// half done (their journals) and that name any of these files, taking the
// locks of those journals' other files as well, before anything is read: no
// save comes between a journal and its finishing, and none before it.
// Throws FileBusy when a lock cannot be had, and also when a journal in the
// folders where a journal of these files may lie cannot be read now: it may
// be theirs, so the save does not read them until it can be read (the
// message names it and asks to try again, as for a file in use). Throws
// tvr::Error with the message of LeftBatches when such a journal cannot be
// finished (what it names is kept; the save does not go on over it). Nothing
// is held after a throw.
class SaveLock
{
public:
    explicit SaveLock(const QStringList &files) : SaveLock(files, FileLock::defaultTiming()) {}
    explicit SaveLock(const QString &file) : SaveLock(QStringList{file}) {}
    SaveLock(const QStringList &files, const FileLock::Timing &timing);
    ~SaveLock();
    SaveLock(SaveLock &&) noexcept;
    SaveLock &operator=(SaveLock &&) noexcept;

    // Only the locks, nothing finished: the finisher of left journals takes
    // the locks of a journal's files this way, watching those of every
    // journal it finishes through one `watch`.
    static SaveLock locksOnly(const QStringList &files, const FileLock::Timing &timing, LockWatch &watch);

    // Whether the file is among those held (by the name journal::lockName gives).
    bool covers(const QString &file) const;
    // The names of the files held.
    std::set<QString> names() const;
    // FileLock::held of every lock.
    bool held() const;
    // FileLock::requireHeld of every lock: FileBusy, saying so, when another
    // PC took one over meanwhile. A holder calls it before it writes.
    void requireHeld() const;
    // FileLock::requireHeld of the lock of `file` (of every lock when it is
    // not among them), right before that file changes in place.
    void requireHeld(const QString &file) const;

private:
    SaveLock() = default;
    void take(const std::set<QString> &names, const FileLock::Timing &timing, LockWatch &watch);
    void release();
    const FileLock *lockOf(const QString &file) const;
    std::map<QString, std::unique_ptr<FileLock>> m_locks;
    std::map<QString, QString> m_asNamed; // the files as the save named them, with their lock names
};

// The last moment before `file` changes in place (the rename of its new
// bytes over it, a record written into it): when this process holds the
// lock of the file (a save's SaveLock, or any FileLock), FileBusy saying that
// the lock moved to another PC if one took it over meanwhile (this PC stood
// still past the stale age), so that the save changes nothing more. Every
// writer of the platform calls it there, so no save under a lock can leave
// the check out. Files whose lock this process does not hold pass at once.
void requireOwnLocksBeforeChange(const QString &file);

} // namespace tvr
