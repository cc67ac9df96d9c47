#include "platform/filelock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cerrno>
#include <signal.h>
#endif

namespace tvr {
namespace {

FileLock::Timing currentDefault;

// Between two tries: long enough not to load the CPU or the share, short
// enough that a save waiting behind another hardly notices.
constexpr int PauseMs = 20;

QByteArray ownerText()
{
    return QSysInfo::machineHostName().toUtf8() + '\n' + QByteArray::number(QCoreApplication::applicationPid()) + '\n';
}

bool processRuns(qint64 pid)
{
#if defined(Q_OS_WIN)
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

// A lock file is stale when its process on this PC has ended, or when it is
// older than the stale age (a PC that was switched off cannot say so).
bool isStale(const QString &path, int staleSeconds)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = file.read(256).split('\n');
        bool ok = false;
        const qint64 pid = lines.size() > 1 ? lines.at(1).toLongLong(&ok) : 0;
        if (ok && pid > 0 && lines.at(0) == QSysInfo::machineHostName().toUtf8()
            && pid != QCoreApplication::applicationPid() && !processRuns(pid))
            return true;
    }
    const QDateTime made = QFileInfo(path).lastModified();
    return made.isValid() && made.secsTo(QDateTime::currentDateTime()) >= staleSeconds;
}

} // namespace

QString FileLock::lockPath(const QString &filePath) { return filePath + QStringLiteral(".lock"); }

FileLock::Timing FileLock::defaultTiming() { return currentDefault; }

void FileLock::setDefaultTiming(const Timing &timing) { currentDefault = timing; }

FileLock::FileLock(const QString &filePath, const Timing &timing) : m_path(lockPath(filePath)), m_owner(ownerText())
{
    QElapsedTimer waited;
    waited.start();
    bool undeletable = false;
    for (;;) {
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_held = true;
            file.write(m_owner);
            return;
        }
        if (!QFileInfo::exists(m_path)) {
            // No lock of anybody's: the folder does not let one be made. Only a
            // retry makes sense, while a holder may be deleting its own.
            if (waited.elapsed() > 200)
                return;
        } else if (isStale(m_path, timing.staleSeconds)) {
            if (QFile::remove(m_path))
                continue;
            undeletable = true;
        }
        if (waited.elapsed() >= timing.waitMs)
            break;
        QThread::msleep(PauseMs);
    }
    const QString shown = QDir::toNativeSeparators(m_path);
    if (undeletable)
        throw FileBusy(QStringLiteral("ロックファイル %1 を削除できません\r"
                                      "ファイルの権限を確かめてからやり直して下さい")
                           .arg(shown));
    throw FileBusy(QStringLiteral("%1 は他のコンピュータで使用中です\r"
                                  "しばらくしてからやり直して下さい")
                       .arg(QDir::toNativeSeparators(filePath)));
}

FileLock::~FileLock()
{
    if (!m_held)
        return;
    // Only our own: after a very long hold another PC may have taken it over.
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly) && file.read(256) == m_owner) {
        file.close();
        QFile::remove(m_path);
    }
}

} // namespace tvr
