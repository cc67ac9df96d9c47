#include "platform/savelock.h"

#include "platform/error.h"
#include "platform/journal.h"

#include <vector>

namespace tvr {

void SaveLock::take(const std::set<QString> &names, const FileLock::Timing &timing)
{
    m_locks.clear();
    // In the order of the names: every PC takes the locks of the same files alike.
    for (const QString &name : names)
        m_locks.emplace(name, std::make_unique<FileLock>(name, timing));
}

SaveLock::SaveLock(const QStringList &files, const FileLock::Timing &timing) : m_asNamed(files.begin(), files.end())
{
    std::set<QString> names = journal::lockNames(files);
    std::vector<journal::Left> left;
    for (;;) {
        take(names, timing);
        const std::set<QString> folders = journal::foldersFor(names);
        left.clear();
        std::set<QString> more;
        for (const QString &folder : folders)
            for (journal::Left &l : journal::leftIn(folder)) {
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
        if (more.empty())
            break;
        // A left journal names files besides these: their locks too, all in
        // one order again.
        m_locks.clear();
        names.insert(more.begin(), more.end());
    }
    LeftBatches finished;
    for (const journal::Left &l : left)
        journal::finishLocked(l.path, names, finished);
    if (!finished.unfinished.isEmpty()) {
        m_locks.clear();
        throw Error(finished.message());
    }
}

SaveLock::~SaveLock() = default;
SaveLock::SaveLock(SaveLock &&) noexcept = default;
SaveLock &SaveLock::operator=(SaveLock &&) noexcept = default;

SaveLock SaveLock::locksOnly(const QStringList &files, const FileLock::Timing &timing)
{
    SaveLock lock;
    lock.take(journal::lockNames(files), timing);
    return lock;
}

bool SaveLock::covers(const QString &file) const
{
    return (m_asNamed.count(file) && !m_locks.empty()) || m_locks.count(journal::lockName(file)) > 0;
}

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

} // namespace tvr
