#pragma once

#include "platform/error.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tvr {

// The lock file of a shared data file could not be had: another PC holds it
// past the wait, a stale one cannot be moved away, or the folder does not let
// a lock file be made. The message names the file.
class FileBusy : public Error
{
public:
    using Error::Error;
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
// exists, holding this PC's name and process number. The constructor returns
// only with the lock held. While it is held, the lock file's modification
// time is renewed every tenth of the stale age, so a hold of any length (a
// large save on a slow share) stays fresh. A lock file left by a process of
// this PC that has ended, or not renewed for the stale age (its PC was
// switched off or lost the share), is taken over: one waiter at a time moves
// it aside under a name of its own, deletes it only when what it moved is
// that stale lock, and puts back a live one it caught instead.
// FileBusy is thrown before anything is read or written when the lock stays
// held for the whole wait, a stale one cannot be moved, or no lock file can
// be made in the folder (the message gives the system's reason); the screen's
// handler shows it (retryWhileBusy offers another try).
class FileLock
{
public:
    struct Timing
    {
        int staleSeconds = 30; // a lock file not renewed for this long is left by a stopped PC
        int waitMs = 10000;    // the longest wait for a held lock
    };

    explicit FileLock(const QString &filePath) : FileLock(filePath, defaultTiming()) {}
    FileLock(const QString &filePath, const Timing &timing);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Whether the lock file in its place is still the one this lock made:
    // true from the constructor on, false only after another PC took it over
    // (a hold whose PC stood still past the stale age).
    bool held() const;

    static QString lockPath(const QString &filePath);
    // The timing of FileLock(filePath); tests shorten it.
    static Timing defaultTiming();
    static void setDefaultTiming(const Timing &timing);

private:
    struct Hold;
    QString m_path;
    std::unique_ptr<Hold> m_hold;
};

} // namespace tvr
