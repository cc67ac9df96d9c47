#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>

#include <optional>

// The clock of a folder: the one that stamps the times of the files in it.
// For a shared data folder that is the file server's clock (or, on some
// shares, the clock of the PC that wrote the file), never this PC's as such.
// Every judgement of a file's age (a stale lock, a temporary a stopped run
// left, a journal never finished) compares that file's time with the time of
// a file written in the same folder now, so PCs whose clocks differ by
// minutes judge alike.
namespace tvr {

// The folder's time now: a small file is written in the folder, its
// modification time read and the file removed (tried again for a moment
// when the share refuses; one left is a temporary the start's clean-up
// knows). Nothing when the folder cannot be written or the time cannot be
// read. The file is named
// "tavrino-clock.<8 hex digits>.tmp", one of the program's own temporaries.
std::optional<QDateTime> folderTime(const QString &folder);

// The folder's time, read once and carried on by this process's elapsed time
// (the same on every clock), for a waiter that judges ages again and again.
class FolderClock
{
public:
    explicit FolderClock(QString folder) : m_folder(std::move(folder)) {}

    // The folder's time now; nothing while it cannot be read.
    std::optional<QDateTime> now();

    // Whether a file last changed at `changed` is at least `seconds` old on
    // the folder's clock; false when either time is unknown.
    bool olderThan(const QDateTime &changed, qint64 seconds);

private:
    QString m_folder;
    bool m_tried = false;
    std::optional<QDateTime> m_read;
    QElapsedTimer m_since;
};

} // namespace tvr
