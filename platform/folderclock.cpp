/*
 * Reads a folder's own clock by writing a probe file there and taking its modification time.
 * FolderClock does this once per object and moves that reading forward with a monotonic timer, so
 * later ages are judged without more probes. The first now() or olderThan call makes the probe,
 * and a failed probe is never tried again.
 */
#include "platform/folderclock.h"

#include "platform/fileops.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace tvr {

std::optional<QDateTime> folderTime(const QString &folder)
{
    const QString path = QDir(folder).filePath(
        QStringLiteral("tavrino-clock.%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return std::nullopt;
    // A write, not a touch: a share stamps a write with its own clock, a
    // touch with the time the PC sends.
    const bool written = probe.write("0", 1) == 1 && probe.flush();
    // Closed before the time is read, so the stamp seen is the one after the write.
    probe.close();
    std::optional<QDateTime> time;
    if (written) {
        const QDateTime stamped = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
        if (stamped.isValid())
            time = stamped;
    }
    // Its result is ignored, and the time read is returned even when the probe stays behind.
    fileops::removeFileRetrying(path);
    return time;
}

std::optional<QDateTime> FolderClock::now()
{
    if (!m_tried) {
        // Set before reading, so a failed read makes every later now() give nothing.
        m_tried = true;
        m_read = folderTime(m_folder);
        m_since.start();
    }
    if (!m_read)
        return std::nullopt;
    return m_read->addMSecs(m_since.elapsed());
}

bool FolderClock::olderThan(const QDateTime &changed, qint64 seconds)
{
    const std::optional<QDateTime> current = now();
    // Changed at 10:00:00 with the folder at 10:00:30 and seconds 30 gives 30000 >= 30000, so
    // true.
    return changed.isValid() && current && changed.msecsTo(*current) >= seconds * 1000;
}

} // namespace tvr
