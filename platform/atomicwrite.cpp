#include "platform/atomicwrite.h"

#include "platform/error.h"
#include "platform/fields.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QSysInfo>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tvr {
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

QByteArray &pcOverride()
{
    static QByteArray id;
    return id;
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

QString failedMessage(const QString &path) { return QStringLiteral("書き込みに失敗しました: %1").arg(native(path)); }

QString randomId() { return QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')); }

QString folderOf(const QString &path) { return QFileInfo(path).absolutePath(); }

// The file system calls, one small set a platform.

enum class Renamed
{
    Done,
    SourceMissing, // the temporary is gone: a recovery on another PC renamed it
    Failed
};

#if defined(Q_OS_WIN)

std::wstring wide(const QString &path) { return native(path).toStdWString(); }

// A new file, or -1; *exists tells whether a file of that name was in the way.
int openNew(const QString &path, const QString &, bool *exists)
{
    int fd = -1;
    const errno_t error = _wsopen_s(&fd, wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                    _SH_DENYNO, _S_IREAD | _S_IWRITE);
    *exists = error == EEXIST;
    return error == 0 ? fd : -1;
}

qint64 writeSome(int fd, const char *data, qint64 size)
{
    return _write(fd, data, unsigned(std::min<qint64>(size, 1 << 30)));
}

bool syncFile(int fd) { return _commit(fd) == 0; }
bool closeFile(int fd) { return _close(fd) == 0; }
// NTFS keeps its folders in its own journal, and the rename below waits for it.
bool syncFolder(const QString &) { return true; }

Renamed renameOver(const QString &from, const QString &to)
{
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Renamed::Done;
    return GetLastError() == ERROR_FILE_NOT_FOUND ? Renamed::SourceMissing : Renamed::Failed;
}

bool removeFile(const QString &path)
{
    return DeleteFileW(wide(path).c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

#else

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

// A new file with the permissions of the file it replaces (a new target gets
// those of any new file), or -1.
int openNew(const QString &path, const QString &target, bool *exists)
{
    int fd;
    do
        fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    *exists = fd < 0 && errno == EEXIST;
    struct stat st;
    if (fd >= 0 && !target.isEmpty() && ::stat(encoded(target).constData(), &st) == 0)
        (void)::fchmod(fd, st.st_mode & 07777);
    return fd;
}

qint64 writeSome(int fd, const char *data, qint64 size)
{
    ssize_t n;
    do
        n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 30)));
    while (n < 0 && errno == EINTR);
    return n;
}

bool syncFile(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool closeFile(int fd) { return ::close(fd) == 0 || errno == EINTR; }

// Makes the names in a folder durable (a rename, a new file). A file system
// that cannot sync a folder (EINVAL) keeps its names by itself; a folder that
// is not there (another PC's own disk, named by its journal) has nothing to
// make durable here.
bool syncFolder(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == ENOENT; // EACCES: a folder that may be written in but not listed
    const bool synced = syncFile(fd) || errno == EINVAL;
    ::close(fd);
    return synced;
}

Renamed renameOver(const QString &from, const QString &to)
{
    if (::rename(encoded(from).constData(), encoded(to).constData()) == 0)
        return Renamed::Done;
    return errno == ENOENT && !QFileInfo::exists(from) ? Renamed::SourceMissing : Renamed::Failed;
}

bool removeFile(const QString &path) { return ::unlink(encoded(path).constData()) == 0 || errno == ENOENT; }

#endif

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 n = writeSome(fd, data, left);
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// Syncs each folder once.
bool syncFolders(const std::set<QString> &folders)
{
    for (const QString &folder : folders)
        if (!syncFolder(folder))
            return false;
    return true;
}

} // namespace

namespace detail {

bool failureInjected(const QString &path) { return failureHook() && !failureHook()(path); }

void setThisPc(const QByteArray &id) { pcOverride() = id; }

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
    }
    void sync()
    {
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
    // Left for finishLeftBatches, which a journal names it to.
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
    // The whole replace of one file: durable, closed, renamed, its name durable.
    void putInPlace()
    {
        sync();
        close();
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

// The journal of a batch: UTF-8 lines, the PC that wrote it, each path
// relative to the journal's folder and percent-encoded, and an end line with
// the number of entries and a check sum, so a journal cut short by a crash is
// never taken for whole. A journal of the first version has no PC line.
//
//     TavrinoBatch 2
//     PC <the writing PC's id, percent-encoded>
//     <temporary>\t<target>
//     ...
//     END <entries> <FNV-1a 64 of every byte before this line, 16 hex digits>

const QByteArray JournalHeader = QByteArrayLiteral("TavrinoBatch 2\n");
const QByteArray FirstJournalHeader = QByteArrayLiteral("TavrinoBatch 1\n");
const QByteArray PcLinePrefix = QByteArrayLiteral("PC ");
const QString JournalSuffix = QStringLiteral(".jnl");

// Journals older than this that never got their end line are dropped.
constexpr int AbandonedSeconds = 60;

quint64 fnv1a(const QByteArray &bytes)
{
    quint64 h = 14695981039346656037ULL;
    for (char c : bytes) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    return h;
}

struct JournalEntry
{
    QString temporary;
    QString target;
};

struct Journal
{
    QByteArray pc; // empty in a journal of the first version
    std::vector<JournalEntry> entries;
};

// This PC in the journals it writes: the system's machine id, else its name.
QByteArray thisPc()
{
    if (!pcOverride().isEmpty())
        return pcOverride();
    static const QByteArray id = [] {
        const QByteArray machine = QSysInfo::machineUniqueId();
        return machine.isEmpty() ? QSysInfo::machineHostName().toUtf8() : machine;
    }();
    return id;
}

QByteArray journalBytes(const QString &folder, const std::vector<JournalEntry> &entries)
{
    const QDir dir(folder);
    QByteArray bytes = JournalHeader + PcLinePrefix + thisPc().toPercentEncoding() + '\n';
    for (const JournalEntry &e : entries)
        bytes += dir.relativeFilePath(e.temporary).toUtf8().toPercentEncoding() + '\t'
                 + dir.relativeFilePath(e.target).toUtf8().toPercentEncoding() + '\n';
    bytes += "END " + QByteArray::number(qulonglong(entries.size())) + ' '
             + QByteArray::number(fnv1a(bytes), 16).rightJustified(16, '0') + '\n';
    return bytes;
}

// A whole journal (absolute paths), or nothing when it is not whole.
std::optional<Journal> parseJournal(const QString &folder, const QByteArray &bytes)
{
    const bool first = bytes.startsWith(FirstJournalHeader);
    if ((!first && !bytes.startsWith(JournalHeader)) || !bytes.endsWith('\n'))
        return std::nullopt;
    const qsizetype endLine = bytes.lastIndexOf("\nEND ", bytes.size() - 2);
    if (endLine < 0)
        return std::nullopt;
    const QByteArray body = bytes.left(endLine + 1);
    const QList<QByteArray> end = bytes.mid(endLine + 1).trimmed().split(' ');
    bool ok = false;
    if (end.size() != 3 || end.at(2) != QByteArray::number(fnv1a(body), 16).rightJustified(16, '0'))
        return std::nullopt;
    const qulonglong count = end.at(1).toULongLong(&ok);
    QList<QByteArray> lines = body.mid(JournalHeader.size()).split('\n');
    Journal journal;
    if (!first) {
        if (lines.isEmpty() || !lines.front().startsWith(PcLinePrefix))
            return std::nullopt;
        journal.pc = QByteArray::fromPercentEncoding(lines.takeFirst().mid(PcLinePrefix.size()));
    }
    if (!ok || qulonglong(lines.size()) != count + 1) // the split leaves one empty piece after the last line end
        return std::nullopt;
    const QDir dir(folder);
    std::vector<JournalEntry> &entries = journal.entries;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> pair = lines.at(i).split('\t');
        if (pair.size() != 2)
            return std::nullopt;
        entries.push_back(
            {QDir::cleanPath(dir.absoluteFilePath(QString::fromUtf8(QByteArray::fromPercentEncoding(pair.at(0))))),
             QDir::cleanPath(dir.absoluteFilePath(QString::fromUtf8(QByteArray::fromPercentEncoding(pair.at(1)))))});
    }
    return journal;
}

// Writes the journal beside the first target and makes it and its name
// durable. Returns its path; throws tvr::Error naming the first target.
QString writeJournal(const std::vector<std::unique_ptr<AtomicFile::Temporary>> &pending)
{
    const QString first = pending.front()->target();
    const QString folder = folderOf(first);
    std::vector<JournalEntry> entries;
    for (const auto &t : pending)
        entries.push_back({t->path(), t->target()});
    const QByteArray bytes = journalBytes(folder, entries);
    QString path;
    int fd = -1;
    bool exists = true;
    for (int attempt = 0; attempt < 16 && fd < 0 && exists; ++attempt) {
        path = first + QLatin1Char('.') + randomId() + JournalSuffix;
        fd = openNew(path, QString(), &exists);
    }
    if (fd < 0)
        throw Error(failedMessage(pending.front()->shown()));
    const bool written = !detail::failureInjected(path) && writeAll(fd, bytes) && syncFile(fd);
    if (!closeFile(fd) || !written || !syncFolder(folder)) {
        removeFile(path);
        throw Error(failedMessage(pending.front()->shown()));
    }
    return path;
}

// Makes every temporary's data and name durable before the journal names
// them. On Linux one syncfs a file system writes them all in one pass
// instead of waiting for the disk once a file; it reports any write error of
// that file system since the files were opened.
bool makeDurable(const std::vector<std::unique_ptr<AtomicFile::Temporary>> &pending)
{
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
    m_pending.push_back(std::move(temp));
}

void AtomicBatch::commit()
{
    if (m_pending.empty())
        return;
    if (m_pending.size() == 1) {
        // One rename is all or nothing by itself.
        const std::unique_ptr<AtomicFile::Temporary> temp = std::move(m_pending.front());
        m_pending.clear();
        temp->putInPlace();
        return;
    }

    // From here the batch is empty whatever happens; the temporaries die with
    // `pending` unless a journal names them.
    const std::vector<std::unique_ptr<AtomicFile::Temporary>> pending = std::move(m_pending);
    m_pending.clear();
    const QString firstShown = pending.front()->shown();
    if (!makeDurable(pending))
        throw Error(failedMessage(firstShown));
    for (const auto &t : pending)
        t->close();
    const QString journal = writeJournal(pending);

    std::set<QString> folders;
    for (size_t i = 0; i < pending.size(); ++i) {
        if (commitHook())
            commitHook()(int(i));
        AtomicFile::Temporary &t = *pending[i];
        folders.insert(folderOf(t.target()));
        if (t.rename() != Renamed::Failed)
            continue;
        if (i == 0) {
            // Nothing has changed yet: the journal goes first, then the temporaries.
            removeFile(journal);
            throw Error(failedMessage(t.shown()));
        }
        // Some targets are new already: the journal finishes the rest later.
        for (size_t j = i; j < pending.size(); ++j)
            pending[j]->keep();
        throw Error(failedMessage(t.shown()));
    }
    if (commitHook())
        commitHook()(int(pending.size()));
    // Until the new names are durable the journal stays: finishing it again
    // renames nothing and syncs the folders.
    if (!syncFolders(folders))
        throw Error(failedMessage(firstShown));
    removeFile(journal);
}

void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

namespace {

QStringList journalsIn(const QString &folder)
{
    QStringList paths;
    const QFileInfoList files
        = QDir(folder).entryInfoList({QLatin1Char('*') + JournalSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &f : files)
        paths.append(f.filePath());
    return paths;
}

QByteArray fileContents(const QString &path, bool *read)
{
    QFile file(path);
    *read = file.open(QIODevice::ReadOnly);
    QByteArray bytes = *read ? file.readAll() : QByteArray();
    *read = *read && file.error() == QFileDevice::NoError;
    return bytes;
}

} // namespace

int finishLeftBatches(const QString &folder)
{
    int finished = 0;
    QString firstFailure;
    for (const QString &journal : journalsIn(folder)) {
        bool read = false;
        const QByteArray bytes = fileContents(journal, &read);
        if (!read) {
            if (QFileInfo::exists(journal) && firstFailure.isEmpty())
                firstFailure = QStringLiteral("読み込みに失敗しました: %1").arg(native(journal));
            continue; // gone meanwhile: its batch was finished by its own run
        }
        const auto parsed = parseJournal(folderOf(journal), bytes);
        if (!parsed) {
            const QDateTime changed = QFileInfo(journal).lastModified();
            if (changed.isValid() && changed.secsTo(QDateTime::currentDateTime()) > AbandonedSeconds)
                removeFile(journal);
            continue;
        }
        const std::vector<JournalEntry> &entries = parsed->entries;
        bool whole = true;
        bool allRenamedHere = true;
        std::set<QString> folders;
        for (const JournalEntry &e : entries) {
            folders.insert(folderOf(e.target));
            const Renamed renamed = renameOver(e.temporary, e.target);
            allRenamedHere = allRenamedHere && renamed == Renamed::Done;
            if (renamed == Renamed::Failed) {
                whole = false;
                if (firstFailure.isEmpty())
                    firstFailure = failedMessage(e.target);
            }
        }
        if (!whole)
            continue;
        if (!syncFolders(folders)) {
            if (firstFailure.isEmpty())
                firstFailure = failedMessage(entries.front().target);
            continue;
        }
        // A temporary that another PC's journal names and this PC does not
        // find was renamed already, or lies on that PC's own disk (the
        // program folder of a PC in client mode): its journal stays for that
        // PC, which finishes it at its next start.
        if (!parsed->pc.isEmpty() && parsed->pc != thisPc() && !allRenamedHere)
            continue;
        removeFile(journal);
        ++finished;
    }
    if (!firstFailure.isEmpty())
        throw Error(firstFailure);
    return finished;
}

QStringList journalTemporaries(const QString &folder)
{
    QStringList names;
    for (const QString &journal : journalsIn(folder)) {
        bool read = false;
        const QByteArray bytes = fileContents(journal, &read);
        if (const auto parsed = parseJournal(folderOf(journal), bytes))
            for (const JournalEntry &e : parsed->entries)
                names.append(e.temporary);
    }
    return names;
}

} // namespace tvr
