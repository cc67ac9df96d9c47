#pragma once

#include "core/lib/clientstart.h"
#include "platform/savelock.h"

#include <QByteArray>
#include <QString>

// The locks and counters by which PCs share one data folder: keys of section
// Network in the data folder's Tavrino.ini. `User` counts logged-in users,
// `1Grade`..`3Grade` the logged-in homeroom teachers of each grade, and the
// subject locks `1Koku`..`3Gika` say that a teacher of that subject works on
// that grade. A key holding text reads as its default (0, false); the readers
// are those of Settings, the writers are here.
//
// The keys are counters and flags, not names: a key given back twice takes
// another teacher's hold. So each PC keeps the record of what it holds of
// them, held.ini in its program folder, and gives back only what that record
// says, and only in the data folder the record names: a PC pointed at another
// data folder meanwhile lowers nothing there. The record is written only
// together with the keys (one batch), so a crash at any moment costs at worst
// this PC's own hold, never another's.
namespace tvr {

// The lock file beside the data folder's Tavrino.ini (a FileLock on it), held
// for one read-then-write of the file by every writer of it (each key written
// rewrites the whole file, counters included). A lock file older than
// staleSeconds, or left by an ended process of this PC, is taken over; one
// held past the wait throws FileBusy naming it, before anything is written.
// When no lock file can be made at all (a read-only folder), FileBusy gives
// the system's reason, again before anything is written. The file is
// replaced under it only while the lock is still this PC's (the writer
// checks right before its rename).
class NetworkLock
{
public:
    explicit NetworkLock(const QString &dataFolder);

    bool held() const { return m_lock.held(); }

    static QString lockPath(const QString &dataFolder);
    // For tests: the age in seconds after which a lock file counts as stale
    // (default 5) and the longest wait for it in milliseconds (default 6000).
    static void setTiming(int staleSeconds, int waitMilliseconds);

private:
    SaveLock m_lock;
};

// What one login raised: `User` (loggedIn), the subject lock of (grade,
// subject) and the homeroom counter of homeroomGrade.
struct SessionHold
{
    bool loggedIn = false;
    int grade = 0;         // 1..3, else 0
    int subject = 0;       // 1..9, else 0
    int homeroomGrade = 0; // 1..3, else 0

    // Whether nothing at all is held.
    bool none() const { return !loggedIn && homeroomGrade == 0 && (grade == 0 || subject == 0); }
    bool operator==(const SessionHold &) const = default;
};

// The record of what this PC holds: held.ini in the program folder, the names
// of the keys raised, one a line (CP932, CR LF), "User" first, then a line
// "Dir=" with the data folder they were raised in (UTF-8, percent-encoded).
// Missing or empty: nothing held. Lines that name no key of a take are passed
// over.
namespace holdrecord {
QString fileName(); // "held.ini"
QString path(const QString &programFolder);
QByteArray bytes(const SessionHold &hold, const QString &dataFolder = QString());
SessionHold parse(const QByteArray &bytes);
// The data folder the record names; empty for none (a record of a build that
// did not name it).
QString dataFolder(const QByteArray &bytes);
} // namespace holdrecord

class Network
{
public:
    // The data folder's keys and the program folder's record; the folders as
    // settleFolders made them (a batch spans both).
    explicit Network(const Folders &folders);

    // The login's take, under the locks of Tavrino.ini and the record (the
    // journals a stopped take or give-back left are finished first). What the
    // record still holds in this data folder (a hold a failed login kept) is
    // given back first (a hold of another data folder is not, and the record
    // names this take only afterwards);
    // then the take is refused (false) when the subject lock of (grade,
    // subject) is set; otherwise User + 1, the homeroom counter of
    // homeroomGrade (1..3) + 1 and the subject lock := true (subject outside
    // 1..9 takes none). The keys and the record are written in one batch:
    // the record then says exactly what this take raised, or, refused,
    // nothing (written only when a kept hold was given back). Throws FileBusy
    // when a lock cannot be had or was taken over before the write, and
    // tvr::Error when a file cannot be read or written: then either nothing
    // changed, or a journal is left that finishes the batch (all new) before
    // any later take or give-back reads these files.
    bool takeLogin(int grade, int subject, int homeroomGrade);

    // Gives back what the record says this PC holds, once: under the same
    // locks, User − 1 (never below 0), the homeroom counter − 1 when above 0
    // and the subject lock := false, written in one batch with the emptied
    // record, which is then deleted. Returns false, taking no lock, when
    // there is no record (a record that a stopped take is still to write is
    // finished, and given back, by the next start), and false, changing
    // nothing, when the record names another data folder (it stays for the
    // day this PC works there again). Throws as takeLogin; what is not given
    // back stays in the record.
    bool releaseHeld();

    // What the record says this PC holds in its data folder, as it stands (no
    // lock; a left journal is not finished): nothing when it names another
    // data folder. Throws tvr::Error when it cannot be read.
    SessionHold held() const;

private:
    Folders m_folders;
};

// The homeroom gate: the homeroom counter of `grade` is at most 1 and no
// subject lock of that grade is set other than (ownGrade, ownSubject).
bool homeroomFree(const QString &dataFolder, int grade, int ownGrade, int ownSubject);

} // namespace tvr
