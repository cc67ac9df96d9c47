/*
 * Keeps single-instance locks as one QLockFile per window class in one folder. take() stores a
 * lock it got in m_held, where it stays held until release() erases it or the object is destroyed.
 * isHeld() checks m_held first, then probes the file by locking and at once unlocking it.
 */
#include "platform/instancelock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace tvr {

QStringList InstanceLocks::windowClasses()
{
    return {QStringLiteral("Tmain"), QStringLiteral("Tbkmenuw"), QStringLiteral("Ttvsmainw")};
}

QString InstanceLocks::defaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    return folder;
}

InstanceLocks::InstanceLocks(QString folder) : m_folder(std::move(folder)) { QDir().mkpath(m_folder); }

InstanceLocks::~InstanceLocks() = default;

QString InstanceLocks::lockPath(const QString &windowClass) const
{
    return QDir(m_folder).filePath(windowClass + QStringLiteral(".lock"));
}

namespace {

std::unique_ptr<QLockFile> makeLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // Only a dead owner makes a lock stale, never its age: a program may run all day.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

bool InstanceLocks::isHeld(const QString &windowClass) const
{
    if (m_held.count(windowClass))
        return true;
    auto probe = makeLock(lockPath(windowClass));
    // tryLock(0) does not wait; a probe that succeeds means no live process holds it.
    if (probe->tryLock(0)) {
        probe->unlock();
        return false;
    }
    // Only LockFailedError counts as held; any other error, such as a folder that cannot be
    // written, reports the lock as free.
    return probe->error() == QLockFile::LockFailedError;
}

bool InstanceLocks::anyHeld() const
{
    for (const QString &name : windowClasses())
        if (isHeld(name))
            return true;
    return false;
}

bool InstanceLocks::take(const QString &windowClass)
{
    if (m_held.count(windowClass))
        return false;
    auto lock = makeLock(lockPath(windowClass));
    if (!lock->tryLock(0))
        return false;
    m_held.emplace(windowClass, std::move(lock));
    return true;
}

// Erasing destroys the QLockFile, which unlocks it.
void InstanceLocks::release(const QString &windowClass) { m_held.erase(windowClass); }

} // namespace tvr
