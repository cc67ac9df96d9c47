#pragma once

#include "platform/error.h"

#include <QByteArray>
#include <QString>

namespace tvr {

// The lock file of a shared data file could not be had: another PC holds it
// past the wait, or a stale one cannot be deleted. The message names the file.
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
//         FileLock lock(subjectPath); // waits, or throws FileBusy
//         ... read the file, merge, write or replace it ...
//     }                               // released here, also on a throw
//
// The lock is a file "<file>.lock" beside the data file, made only when none
// exists, holding this PC's name and process number. A lock file left by a
// process of this PC that has ended, or older than the stale age, is taken
// over. A lock that stays held for the whole wait, or a stale one that cannot
// be deleted, throws FileBusy before anything is read or written; the
// screen's handler shows it (retryWhileBusy offers another try). A folder in
// which no lock file can be made at all (read-only) gives no lock and no
// error: the writer's own write then fails with its own message.
class FileLock
{
public:
    struct Timing
    {
        int staleSeconds = 30; // a lock file older than this is left by a stopped PC
        int waitMs = 10000;    // the longest wait for a held lock
    };

    explicit FileLock(const QString &filePath) : FileLock(filePath, defaultTiming()) {}
    FileLock(const QString &filePath, const Timing &timing);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool held() const { return m_held; }

    static QString lockPath(const QString &filePath);
    // The timing of FileLock(filePath); tests shorten it.
    static Timing defaultTiming();
    static void setDefaultTiming(const Timing &timing);

private:
    QString m_path;
    QByteArray m_owner;
    bool m_held = false;
};

} // namespace tvr
