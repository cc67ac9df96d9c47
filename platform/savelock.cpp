#include "platform/savelock.h"

#include "platform/error.h"
#include "platform/journal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace tvr {

void SaveLock::take(const std::set<QString> &names, const FileLock::Timing &timing, LockWatch &watch)
{
    release();
    watch.add(names);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // In the order of the names: every PC takes the locks of the same
        // files alike.
        const QString *busy = nullptr;
        for (const QString &name : names) {
            std::unique_ptr<FileLock> lock = FileLock::tryOnce(name, timing, watch);
            if (!lock) {
                busy = &name;
                break;
            }
            m_locks.emplace(name, std::move(lock));
        }
        if (!busy)
            return;
        // No lock is held while another is waited for: the locks a stopped
        // PC left may be had by another waiter at once (that PC itself when
        // it starts again), while this one could take them only after a
        // watch, and must not stand in its way meanwhile. Those still to
        // come are watched while one is waited for; then all are tried again.
        release();
        const int left = int(std::max<qint64>(0, timing.waitMs - waited.elapsed()));
        FileLock::awaitFree(*busy, {timing.staleSeconds, left}, watch);
    }
}

namespace {

// The lock names of files named with them (journal::lockNames).
std::set<QString> lockNamesOf(const std::map<QString, QString> &named)
{
    std::set<QString> names;
    for (const auto &[file, name] : named)
        names.insert(name);
    return names;
}

} // namespace

SaveLock::SaveLock(const QStringList &files, const FileLock::Timing &timing) : m_asNamed(journal::lockNames(files))
{
    std::set<QString> names = lockNamesOf(m_asNamed);
    LockWatch watch;
    // A lock held by another: it may be one of the locks a stopped save left,
    // whose journal names more files, so theirs are watched from now on too.
    watch.setFirstWait([&] {
        QStringList unreadable; // said once the locks are had
        for (const QString &folder : journal::foldersFor(names))
            for (const journal::Left &l : journal::leftIn(folder, unreadable))
                if (std::any_of(l.files.begin(), l.files.end(), [&](const QString &f) { return names.count(f) > 0; }))
                    watch.add(l.files);
    });
    std::vector<journal::Left> left;
    for (;;) {
        take(names, timing, watch);
        const std::set<QString> folders = journal::foldersFor(names);
        left.clear();
        std::set<QString> more;
        QStringList unreadable;
        for (const QString &folder : folders)
            for (journal::Left &l : journal::leftIn(folder, unreadable)) {
                bool ours = false;
                for (const QString &file : l.files)
                    ours = ours || names.count(file);
                if (!ours)
                    continue;
                for (const QString &file : l.files)
                    if (!names.count(file))
                        more.insert(file);
                left.push_back(std::move(l));
            }
        if (!unreadable.isEmpty()) {
            // It may be the journal of these files: what they hold now may be
            // half of a stopped save, so nothing is read until it can be read.
            release();
            throw FileBusy(QStringLiteral("前回中断した保存の記録 %1 を読み込めません\r"
                                          "しばらくしてからやり直して下さい")
                               .arg(QDir::toNativeSeparators(unreadable.front())),
                           FileBusy::Cause::Unreadable);
        }
        if (more.empty())
            break;
        // A left journal names files besides these: their locks too, all in
        // one order again.
        release();
        names.insert(more.begin(), more.end());
    }
    LeftBatches finished;
    for (const journal::Left &l : left)
        journal::finishLocked(l.path, names, finished);
    if (!finished.unfinished.isEmpty()) {
        release();
        throw Error(finished.message());
    }
}

void SaveLock::release()
{
    std::vector<std::unique_ptr<FileLock>> locks;
    for (auto &[name, lock] : m_locks)
        locks.push_back(std::move(lock));
    m_locks.clear();
    FileLock::releaseTogether(std::move(locks));
}

SaveLock::~SaveLock() { release(); }
SaveLock::SaveLock(SaveLock &&) noexcept = default;

SaveLock &SaveLock::operator=(SaveLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_locks = std::move(other.m_locks);
        m_asNamed = std::move(other.m_asNamed);
    }
    return *this;
}

SaveLock SaveLock::locksOnly(const QStringList &files, const FileLock::Timing &timing, LockWatch &watch)
{
    SaveLock lock;
    lock.take(lockNamesOf(journal::lockNames(files)), timing, watch);
    return lock;
}

const FileLock *SaveLock::lockOf(const QString &file) const
{
    const auto named = m_asNamed.find(file);
    const auto lock = m_locks.find(named != m_asNamed.end() ? named->second : journal::lockName(file));
    return lock != m_locks.end() ? lock->second.get() : nullptr;
}

bool SaveLock::covers(const QString &file) const { return lockOf(file) != nullptr; }

std::set<QString> SaveLock::names() const
{
    std::set<QString> names;
    for (const auto &[name, lock] : m_locks)
        names.insert(name);
    return names;
}

bool SaveLock::held() const
{
    for (const auto &[name, lock] : m_locks)
        if (!lock->held())
            return false;
    return !m_locks.empty();
}

void SaveLock::requireHeld() const
{
    for (const auto &[name, lock] : m_locks)
        lock->requireHeld();
}

void SaveLock::requireHeld(const QString &file) const
{
    if (const FileLock *lock = lockOf(file))
        lock->requireHeld();
    else
        requireHeld();
}

void requireOwnLocksBeforeChange(const QString &file)
{
    if (!FileLock::holdsAnyNamed(QFileInfo(file).fileName()))
        return;
    // The lock may have been taken under the file's lock name or as named.
    const QString asNamed = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    const QString name = journal::lockName(file);
    FileLock::requireHeldWhereHeld(name == asNamed ? QStringList{name} : QStringList{name, asNamed});
}

} // namespace tvr
