#include "platform/atomicwrite.h"

#include "platform/error.h"
#include "platform/fields.h"
#include "platform/fileops.h"

#include <QFileInfo>

#include <utility>

#if defined(Q_OS_LINUX)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tvr {

using namespace fileops;

namespace {

std::function<bool(const QString &)> &failureHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

std::function<void(int)> &commitHook()
{
    static std::function<void(int)> hook;
    return hook;
}

std::function<void()> &syncHook()
{
    static std::function<void()> hook;
    return hook;
}

void beforeSync()
{
    if (syncHook())
        syncHook()();
}

} // namespace

namespace detail {

bool failureInjected(const QString &path) { return failureHook() && !failureHook()(path); }

} // namespace detail

// A new file beside its target that becomes the target by a rename. A target
// that is a symbolic link is replaced where the link points, so the link stays.
class AtomicFile::Temporary
{
public:
    explicit Temporary(const QString &target) : m_shown(target), m_target(target)
    {
        const QFileInfo info(target);
        if (info.isSymLink())
            m_target = info.symLinkTarget();
        m_target = QFileInfo(m_target).absoluteFilePath();
        bool exists = true;
        for (int attempt = 0; attempt < 16 && m_fd < 0 && exists; ++attempt) {
            m_path = m_target + QLatin1Char('.') + randomId() + QStringLiteral(".tmp");
            m_fd = openNew(m_path, m_target, &exists);
        }
        if (m_fd < 0)
            throw Error(failedMessage(m_shown));
        m_made = lookAt(m_fd);
    }
    ~Temporary() { discard(); }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    const QString &shown() const { return m_shown; }
    const QString &target() const { return m_target; }
    const QString &path() const { return m_path; }
    int handle() const { return m_fd; }

    void write(const QByteArray &bytes)
    {
        if (m_fd < 0 || detail::failureInjected(m_shown) || !writeAll(m_fd, bytes))
            fail();
        m_written += bytes.size();
    }
    // Whether the temporary is still the file this writer made, whole: no
    // clean-up and no other run removed or replaced it meanwhile.
    bool stillOurs() const
    {
        const Found now = lookAt(m_path);
        return now.kind == Kind::File && now.size == m_written && now.device == m_made.device
               && now.node == m_made.node;
    }
    // The check sum of the bytes it holds, for a batch's journal.
    const QByteArray &sum() const { return m_sum; }
    void setSum(QByteArray sum) { m_sum = std::move(sum); }
    void sync()
    {
        beforeSync();
        if (!syncFile(m_fd))
            fail();
    }
    // Closing can be where a network file system reports a failed write.
    void close()
    {
        if (!closeFile(std::exchange(m_fd, -1)))
            fail();
    }
    Renamed rename()
    {
        const Renamed renamed = renameOver(m_path, m_target);
        m_kept = renamed != Renamed::Failed;
        return renamed;
    }
    // Renamed only when nothing is at the target.
    bool renameNew()
    {
        m_kept = renameWithoutReplacing(m_path, m_target);
        return m_kept;
    }
    // Left for the finisher of the journal that names it.
    void keep() { m_kept = true; }
    void discard()
    {
        if (m_fd >= 0)
            closeFile(std::exchange(m_fd, -1));
        if (!m_kept)
            removeFile(m_path);
        m_kept = true;
    }
    [[noreturn]] void fail()
    {
        discard();
        throw Error(failedMessage(m_shown));
    }
    // The whole replace of one file: durable, closed, renamed, its name
    // durable. A file whose lock this process holds (`lock`, a batch's, or
    // any other) is renamed only while that lock is still its own at the
    // last moment: a PC that stood still past the stale age lost it to
    // another, which may have saved the file meanwhile; then the temporary
    // goes and the old file stays.
    void putInPlace(const SaveLock *lock = nullptr)
    {
        sync();
        close();
        try {
            if (lock)
                lock->requireHeld(m_shown);
            else
                requireOwnLocksBeforeChange(m_shown);
        } catch (const FileBusy &) {
            discard();
            throw;
        }
        if (rename() != Renamed::Done)
            fail();
        // The new file is in place; only its name may still be lost to a power cut.
        if (!syncFolder(folderOf(m_target)))
            throw Error(failedMessage(m_shown));
    }

private:
    QString m_shown;
    QString m_target;
    QString m_path;
    int m_fd = -1;
    bool m_kept = false;
    Found m_made;
    qint64 m_written = 0;
    QByteArray m_sum;
};

AtomicFile::AtomicFile(const QString &path) : m_temp(std::make_unique<Temporary>(path)) {}

AtomicFile::~AtomicFile() = default;

void AtomicFile::write(const QByteArray &bytes)
{
    if (!m_temp)
        throw Error(QStringLiteral("書き込みに失敗しました"));
    m_temp->write(bytes);
}

void AtomicFile::write(const Record &record) { write(record.bytes()); }

void AtomicFile::commit()
{
    if (!m_temp)
        throw Error(QStringLiteral("書き込みに失敗しました"));
    const std::unique_ptr<Temporary> temp = std::move(m_temp);
    temp->putInPlace();
}

void AtomicFile::setFailureHook(std::function<bool(const QString &)> hook) { failureHook() = std::move(hook); }

void AtomicBatch::setCommitHook(std::function<void(int renamed)> hook) { commitHook() = std::move(hook); }

namespace {

// Makes every temporary's data and name durable before the journal names
// them. On Linux one syncfs a file system writes them all in one pass
// instead of waiting for the disk once a file; it reports any write error of
// that file system since the files were opened.
bool makeDurable(const std::vector<std::unique_ptr<AtomicFile::Temporary>> &pending)
{
    beforeSync();
#if defined(Q_OS_LINUX)
    std::set<dev_t> done;
    for (const auto &t : pending) {
        struct stat st;
        if (::fstat(t->handle(), &st) != 0)
            return false;
        if (done.insert(st.st_dev).second && ::syncfs(t->handle()) != 0)
            return false;
    }
    return true;
#else
    std::set<QString> folders;
    for (const auto &t : pending) {
        if (!syncFile(t->handle()))
            return false;
        folders.insert(folderOf(t->path()));
    }
    return syncFolders(folders);
#endif
}

} // namespace

AtomicBatch::AtomicBatch() = default;

AtomicBatch::~AtomicBatch() { discard(); }

void AtomicBatch::discard() { m_pending.clear(); }

void AtomicBatch::add(const QString &path, const QByteArray &bytes)
{
    auto temp = std::make_unique<AtomicFile::Temporary>(path);
    temp->write(bytes);
    temp->setSum(detail::contentSum(bytes));
    m_pending.push_back(std::move(temp));
}

QStringList AtomicBatch::files() const
{
    QStringList files;
    for (const auto &t : m_pending)
        files.append(t->shown());
    return files;
}

void AtomicBatch::commit(const SaveLock &lock)
{
    if (m_pending.empty())
        return;
    // From here the batch is empty whatever happens; the temporaries die with
    // `pending` unless a journal names them.
    const std::vector<std::unique_ptr<AtomicFile::Temporary>> pending = std::move(m_pending);
    m_pending.clear();
    for (const auto &t : pending)
        if (!lock.covers(t->shown()))
            throw Error(failedMessage(t->shown()));
    if (pending.size() == 1) {
        // One rename is all or nothing by itself.
        pending.front()->putInPlace(&lock);
        return;
    }

    const QString firstShown = pending.front()->shown();
    if (!makeDurable(pending))
        throw Error(failedMessage(firstShown));
    for (const auto &t : pending)
        t->close();
    std::vector<journal::BatchFile> files;
    for (const auto &t : pending)
        files.push_back({t->shown(), t->target(), t->path(), t->sum()});
    journal::BatchJournal journal(files);
    for (size_t i = 0; i < pending.size(); ++i) {
        const AtomicFile::Temporary &t = *pending[i];
        // A temporary removed or replaced before the journal names it: nothing is changed yet.
        if (!t.stillOurs())
            throw Error(failedMessage(t.shown()));
        const std::optional<QByteArray> before = sumOfFile(t.target(), SumKind::Xxh128);
        if (!before && lookAt(t.target()).kind == Kind::File)
            throw Error(QStringLiteral("読み込みに失敗しました: %1").arg(native(t.shown())));
        if (!before)
            throw Error(failedMessage(t.shown())); // a folder or a link in the way
        journal.setBefore(i, *before);
    }
    std::set<QString> folders;
    const std::vector<size_t> &order = journal.renameOrder();
    // From the n-th rename on, what is left belongs to the journal.
    const auto leaveToJournal = [&](size_t n) {
        for (size_t m = n; m < order.size(); ++m)
            pending[order[m]]->keep();
    };
    // Once the journal has its name it stands for the batch, and a PC that
    // takes the locks finishes it. The name is given only while every lock
    // is still this save's own: a PC that stood still past the stale age
    // (while it made its files durable) may have lost them, and another
    // may have saved these files since they were read.
    const journal::BatchJournal::Prepared prepared = journal.prepare(firstShown);
    try {
        lock.requireHeld();
    } catch (const FileBusy &) {
        removeFile(prepared.temporary);
        throw;
    }
    const QString journalPath = journal::BatchJournal::place(prepared, firstShown);
    if (!syncFolder(folderOf(journalPath))) {
        if (lock.held()) {
            removeFile(journalPath);
            throw Error(failedMessage(firstShown));
        }
        leaveToJournal(0);
        lock.requireHeld();
        throw Error(failedMessage(firstShown));
    }
    for (size_t n = 0; n < order.size(); ++n) {
        if (commitHook())
            commitHook()(int(n));
        AtomicFile::Temporary &t = *pending[order[n]];
        // The last moment before the file changes in place. A PC that stood
        // still past the stale age has lost its locks: the PC that took them
        // finishes the batch from its journal, which it may have rewritten
        // already, so this one changes nothing more. Whoever holds the lock
        // of a file renamed before waits for this one before it touches any.
        try {
            lock.requireHeld(t.shown());
        } catch (const FileBusy &) {
            leaveToJournal(n);
            throw;
        }
        folders.insert(folderOf(t.target()));
        const Renamed renamed = t.rename();
        // A temporary that is gone counts as renamed when its target holds
        // the new bytes; else it was lost.
        if (renamed == Renamed::Done
            || (renamed == Renamed::SourceMissing && sumOfFile(t.target(), SumKind::Xxh128) == t.sum()))
            continue;
        if (n == 0 && lock.held()) {
            // Nothing has changed yet: the journal goes first, then the temporaries.
            removeFile(journalPath);
            throw Error(failedMessage(t.shown()));
        }
        // Some targets may be new already: the journal finishes the rest later.
        leaveToJournal(n);
        throw Error(failedMessage(t.shown()));
    }
    if (commitHook())
        commitHook()(int(pending.size()));
    // Until the new names are durable the journal stays: finishing it again
    // renames nothing and syncs the folders. A PC that took a lock meanwhile
    // may have rewritten it, and saved over these files since: the journal is
    // left to it, and the save is reported failed.
    if (!syncFolders(folders))
        throw Error(failedMessage(firstShown));
    lock.requireHeld();
    removeFileRetrying(journalPath);
}

QStringList AtomicBatch::commitNew()
{
    const std::vector<std::unique_ptr<AtomicFile::Temporary>> pending = std::move(m_pending);
    m_pending.clear();
    if (pending.empty())
        return {};
    const QString firstShown = pending.front()->shown();
    if (!makeDurable(pending))
        throw Error(failedMessage(firstShown));
    for (const auto &t : pending)
        t->close();
    QStringList placed;
    std::set<QString> folders;
    for (const auto &t : pending) {
        folders.insert(folderOf(t->target()));
        if (t->renameNew())
            placed.append(t->shown());
        else if (lookAt(t->target()).kind == Kind::None)
            throw Error(failedMessage(t->shown()));
        // Else made by another PC meanwhile: it stays, the temporary goes.
    }
    if (!syncFolders(folders))
        throw Error(failedMessage(firstShown));
    return placed;
}

void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

WriterHooks::~WriterHooks()
{
    AtomicFile::setFailureHook({});
    AtomicBatch::setCommitHook({});
    syncHook() = {};
    detail::setFinishRenameHook({});
}

void WriterHooks::setFailureHook(std::function<bool(const QString &)> hook)
{
    AtomicFile::setFailureHook(std::move(hook));
}

void WriterHooks::setCommitHook(std::function<void(int)> hook) { AtomicBatch::setCommitHook(std::move(hook)); }

void WriterHooks::setSyncHook(std::function<void()> hook) { syncHook() = std::move(hook); }

void WriterHooks::setFinishRenameHook(std::function<void(const QString &)> hook)
{
    detail::setFinishRenameHook(std::move(hook));
}

} // namespace tvr
