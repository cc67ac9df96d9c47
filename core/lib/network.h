#pragma once

#include "platform/savelock.h"

#include <QString>

// The locks and counters by which PCs share one data folder: keys of section
// Network in the data folder's Tavrino.ini. `User` counts logged-in users,
// `1Grade`..`3Grade` the logged-in homeroom teachers of each grade, and the
// subject locks `1Koku`..`3Gika` say that a teacher of that subject works on
// that grade. A key holding text reads as its default (0, false); the readers
// are those of Settings, the writers are here.
namespace tvr {

// The lock file beside the data folder's Tavrino.ini (a FileLock on it), held
// for one read-then-write of the Network keys, and by every other writer of
// that file (each key written rewrites the whole file, counters included). A lock file older than
// staleSeconds, or left by an ended process of this PC, is taken over; one
// held past the wait throws FileBusy naming it, before anything is written.
// When no lock file can be made at all (a read-only folder), FileBusy gives
// the system's reason, again before anything is written.
class NetworkLock
{
public:
    explicit NetworkLock(const QString &dataFolder);

    bool held() const { return m_lock.held(); }
    // SaveLock::requireHeld: called before the file is written.
    void requireHeld() const { m_lock.requireHeld(); }

    static QString lockPath(const QString &dataFolder);
    // For tests: the age in seconds after which a lock file counts as stale
    // (default 5) and the longest wait for it in milliseconds (default 6000).
    static void setTiming(int staleSeconds, int waitMilliseconds);

private:
    SaveLock m_lock;
};

class Session;

// What a session file says was taken at login, as the release needs it.
struct SessionHold
{
    bool loggedIn = false; // line 0 is not "0"
    int grade = 0;         // 1..3 from line 0 "tvr1".."tvr3", else 0
    int subject = 0;       // first character of line 3, 1..9, else 0
    int homeroomGrade = 0; // line 35 "1".."3", else 0

    // Whether nothing at all was taken (a default session file).
    bool none() const { return !loggedIn && homeroomGrade == 0 && (grade == 0 || subject == 0); }

    // From a session file; lines it lacks read as nothing taken.
    static SessionHold of(const Session &session);
};

class Network
{
public:
    explicit Network(QString dataFolder);

    // The login's take, under one lock file: refused (false, nothing written)
    // when the subject lock of (grade, subject) is set by now; otherwise
    // User + 1, the homeroom counter of homeroomGrade (1..3) + 1 and the
    // subject lock := true. subject outside 1..9 takes no subject lock.
    bool takeLogin(int grade, int subject, int homeroomGrade);

    // The release at the close of the main window: User − 1 when logged in
    // (never below 0), the homeroom counter − 1 when above 0, the subject
    // lock := false.
    void release(const SessionHold &hold);

    // The homeroom gate: the homeroom counter of `grade` is at most 1 and no
    // subject lock of that grade is set other than (ownGrade, ownSubject).
    bool homeroomFree(int grade, int ownGrade, int ownSubject) const;

private:
    QString m_dataFolder;
};

} // namespace tvr
