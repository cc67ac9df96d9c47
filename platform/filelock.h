#pragma once

#include "platform/error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace tvr {

// The lock file of a shared data file could not be had: another PC holds it
// past the wait, a stale one cannot be moved away, or the folder does not let
// a lock file be made; or a save's files may be named by the journal of a
// stopped save that cannot be read now. The message names the file.
class FileBusy : public Error
{
public:
    enum class Cause
    {
        Held,      // a live holder kept it for the whole wait
        Stopped,   // not renewed while watched, but not yet old enough to take
        Folder,    // no lock file could be made, moved or judged there
        Unreadable // a journal that may name the files cannot be read now
    };
    explicit FileBusy(QString message, Cause cause = Cause::Held) : Error(std::move(message)), m_cause(cause) {}
    // Whether another live holder has it: a save that is still running.
    bool heldByOther() const { return m_cause == Cause::Held; }

private:
    Cause m_cause;
};

// An exclusive lock between PCs on one shared data file, held for one
// read-merge-write of it. Every writer that reads a shared file, merges its
// own change in and writes it back takes it around the whole of that:
//
//     {
//         FileLock lock(subjectPath); // holds the lock, or throws FileBusy
//         ... read the file, merge, write or replace it ...
//     }                               // released here, also on a throw
//
// The lock is a file "<file>.lock" beside the data file, made only when none
// exists, holding this PC's name, the process number, a number drawn for
// this hold alone and a renewal count. The constructor returns only with the
// lock held. While it is held, the lock file is written again with the next
// count every tenth of the stale age, so a hold of any length (a large save
// on a slow share) stays fresh.
// A lock file is taken over when it was left by a process of this PC that
// has ended, or by this process without any of its locks holding it (a
// removal the share refused), or when it was not renewed (its PC was
// switched off or lost the share): its text stayed the same for three
// renewals while the waiter watched it, on the waiter's own clock, and its
// time is older than the stale age on the clock of its folder, read from a
// file written there. A lock made again has another drawn number, so the
// same text is the same hold not renewed, however slow the waiter's looks at
// it are (a lock file without that number, of an older program, is watched
// anew after a look that came a renewal late). PCs whose clocks differ judge
// alike, and a share that keeps the time of a file held open (Samba and
// Windows servers do) never makes a live lock look stopped. One waiter at a
// time moves it aside under a name of its own, deletes it only when what it
// moved is that stale lock, and puts back a live one it caught instead; when
// a new lock took that place meanwhile, the new one stands and the holder of
// the one caught finds held() false.
// A waiter that takes several locks (SaveLock) watches all their lock files
// together through one LockWatch, so that the locks one stopped PC left cost
// it about one watch however many there are.
// FileBusy is thrown before anything is read or written when the lock stays
// held for the whole wait (Cause::Stopped when its text never changed while
// watched but it could not be taken over yet), a stale one cannot be moved
// for a second, no lock file can be made in the folder (the message gives the
// system's reason), or the folder cannot be written so that no age can be
// judged there; the screen's handler shows it (retryWhileBusy offers another
// try). The message says when the lock is held by another program or window
// of this PC. A lock whose text has not changed since it was first seen is
// watched to the end of its watch even when the wait ends first (a slow
// share), so that it is judged, not given up on half-way.
// Saves take their locks through SaveLock.
class LockWatch;

class FileLock
{
public:
    struct Timing
    {
        int staleSeconds = 30; // a lock file not renewed for this long is left by a stopped PC
        int waitMs = 10000;    // the longest wait for a held lock
    };

    explicit FileLock(const QString &filePath) : FileLock(filePath, defaultTiming()) {}
    // With `watch`, what this lock's waiter has seen of the other lock files
    // it is to take counts here, and they are looked at while this one waits.
    FileLock(const QString &filePath, const Timing &timing, LockWatch *watch = nullptr);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Whether the lock file in its place is still the one this lock made:
    // true from the constructor on, false only after another PC took it over
    // (a hold whose PC stood still past the stale age).
    bool held() const;
    // Throws FileBusy, saying so, when held() is false. A holder calls it
    // before it writes what it read under the lock.
    void requireHeld() const;

    static QString lockPath(const QString &filePath);
    // The timing of FileLock(filePath); tests shorten it.
    static Timing defaultTiming();
    static void setDefaultTiming(const Timing &timing);

    // Lets go of several locks as their destructors would one by one, but
    // removes the lock files only once every one of them is closed: some
    // clients of a share close a file a moment after the program did, and
    // the share holds up the removal of a file still open for a second.
    static void releaseTogether(std::vector<std::unique_ptr<FileLock>> locks);

    // The locks this process holds of the files named `names` (each as its
    // lock was taken), checked as requireHeld does: FileBusy, saying so, when
    // another PC took one over. Names no lock of this process holds pass.
    static void requireHeldWhereHeld(const QStringList &names);
    // Whether this process holds a lock of a file of that name (the last
    // part of the path, without regard to case): a quick look before names
    // are made canonical.
    static bool holdsAnyNamed(const QString &fileName);

private:
    friend class SaveLock;
    struct Hold;
    struct Closed;
    enum class Goal
    {
        Hold, // make the lock, waiting as long as the timing says
        Once, // make it if that can be done now
        Free  // wait until it could be made, making nothing
    };
    FileLock(const QString &filePath, std::unique_ptr<Hold> hold);
    // The lock of `filePath` made for this process, or nothing: the heart of
    // the constructor, tryOnce and awaitFree.
    static std::unique_ptr<Hold> pursue(const QString &filePath, const Timing &timing, LockWatch *watch, Goal goal);
    // One try: the lock, or nothing when another's lock file is in its place
    // and cannot be taken over now. Throws FileBusy only when no lock file
    // can be made in the folder.
    static std::unique_ptr<FileLock> tryOnce(const QString &filePath, const Timing &timing, LockWatch &watch);
    // Waits, holding nothing of it, until the lock of `filePath` could be
    // made: no lock file is in its place (let go, or a stopped PC's taken
    // away). FileBusy as the constructor's at the end of the wait.
    static void awaitFree(const QString &filePath, const Timing &timing, LockWatch &watch);
    // Whether the lock is still its own, then the lock file closed.
    std::unique_ptr<Closed> close();
    // The lock file removed when it was its own, then the hold forgotten.
    void remove(const Closed &closed);

    QString m_file;
    QString m_path;
    std::unique_ptr<Hold> m_hold;
};

// What one waiter (the locks of a save, or of every save a start finishes)
// has seen of the lock files it is to take. Each is watched from its first
// look on, whichever of them the waiter waits for meanwhile, so that when one
// stopped PC left many of them locked they are judged stopped together after
// one watch.
class LockWatch
{
public:
    LockWatch();
    ~LockWatch();
    LockWatch(const LockWatch &) = delete;
    LockWatch &operator=(const LockWatch &) = delete;

    // Adds the lock files of `files` (as FileLock names them) to those looked at.
    void add(const std::set<QString> &files);
    // Called once, the first time a lock taken with this watch finds another's
    // lock file in its place: the waiter may add the files that stopped saves
    // name together with it. It must not throw.
    void setFirstWait(std::function<void()> firstWait);

private:
    friend class FileLock;
    struct Data;
    std::unique_ptr<Data> m_data;
};

namespace detail {
// For tests: called before each removal of a lock file; returning false
// makes that removal fail as a share that refuses it for a moment does.
void setLockRemovalHook(std::function<bool(const QString &path)> hook);
// For tests: called with the lock file's path each time a FileLock has just
// been had, before its holder reads anything (another PC may take it over
// there, as one does from a holder that stood still past the stale age).
void setLockHadHook(std::function<void(const QString &lockPath)> hook);
// For tests: called in a takeover once the stale lock is moved aside, with
// the name it now has, before what was moved is judged again.
void setTakeoverHook(std::function<void(const QString &aside)> hook);
} // namespace detail

} // namespace tvr
