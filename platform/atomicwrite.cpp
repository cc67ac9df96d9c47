#include "platform/atomicwrite.h"

#include "platform/error.h"
#include "platform/fields.h"
#include "platform/folderclock.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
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

// The check sum of the journals: what a file holds, for telling one save's
// bytes from another's, not a defence against a forger.
constexpr QCryptographicHash::Algorithm SumAlgorithm = QCryptographicHash::Sha1;

QString &ownFolderSetting()
{
    static QString folder;
    return folder;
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

// What lies at a path, its link not followed.
enum class Kind
{
    None,
    File,
    Folder,
    Other // a link, a device, a pipe
};

struct Found
{
    Kind kind = Kind::None;
    qint64 size = 0;
    quint64 device = 0; // with `node`, the file's identity (0, 0 where the system has none)
    quint64 node = 0;
};

#if defined(Q_OS_WIN)

Found lookAt(const QString &path)
{
    Found found;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data))
        return found;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        found.kind = Kind::Other;
    else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        found.kind = Kind::Folder;
    else
        found.kind = Kind::File;
    found.size = (qint64(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return found;
}

Found lookAt(int) { return Found{Kind::File, 0, 0, 0}; }

#else

Found foundOf(const struct stat &st)
{
    Found found;
    found.kind = S_ISREG(st.st_mode) ? Kind::File : S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
    found.size = qint64(st.st_size);
    found.device = quint64(st.st_dev);
    found.node = quint64(st.st_ino);
    return found;
}

Found lookAt(const QString &path)
{
    struct stat st;
    if (::lstat(encoded(path).constData(), &st) != 0)
        return Found{};
    return foundOf(st);
}

Found lookAt(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return Found{};
    return foundOf(st);
}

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

QByteArray contentSum(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, SumAlgorithm).toHex(); }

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

// The journal of a batch: UTF-8 lines; the PC that wrote it; one line an
// entry; an end line with the number of entries and a check sum, so a
// journal cut short by a crash is never taken for whole.
//
//     TavrinoBatch 3
//     PC <the writing PC's id, percent-encoded>
//     <root>\t<temporary>\t<target>\t<sum before or ->\t<sum after>
//     ...
//     END <entries> <FNV-1a 64 of every byte before this line, 16 hex digits>
//
// <root> is "." for paths relative to the journal's folder and "~" for paths
// relative to the writing PC's own folder; the paths are '/'-separated and
// percent-encoded; a sum is contentSum of the file's bytes ("-": no file).

const QByteArray JournalHeader = QByteArrayLiteral("TavrinoBatch 3\n");
const QByteArray PcLinePrefix = QByteArrayLiteral("PC ");
const QByteArray NoFile = QByteArrayLiteral("-");
const QString JournalSuffix = QStringLiteral(".jnl");
const QString RefusedSuffix = QStringLiteral(".refused");

// A batch of this program names at most a few hundred files.
constexpr qint64 MaxJournalBytes = 1 << 20;

// Journals older than this on their folder's clock that never got their end
// line are dropped.
constexpr qint64 AbandonedSeconds = 60;

quint64 fnv1a(const QByteArray &bytes)
{
    quint64 h = 14695981039346656037ULL;
    for (char c : bytes) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    return h;
}

bool isJournalName(const QString &fileName)
{
    static const QRegularExpression name(QStringLiteral("^.+\\.[0-9a-f]{8}\\.jnl$"));
    return name.match(fileName).hasMatch();
}

enum class Root : char
{
    Journal = '.', // the journal's folder
    Own = '~'      // the writing PC's own folder
};

struct JournalEntry
{
    Root root = Root::Journal;
    QString temporary; // relative to the root, '/'-separated
    QString target;
    QByteArray before; // contentSum, or NoFile
    QByteArray after;
};

struct Journal
{
    QByteArray pc;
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

QByteArray endLine(const QByteArray &body, size_t entries)
{
    return "END " + QByteArray::number(qulonglong(entries)) + ' '
           + QByteArray::number(fnv1a(body), 16).rightJustified(16, '0') + '\n';
}

QByteArray journalBytes(const Journal &journal)
{
    QByteArray bytes = JournalHeader + PcLinePrefix + journal.pc.toPercentEncoding() + '\n';
    for (const JournalEntry &e : journal.entries)
        bytes += char(e.root) + QByteArray("\t") + e.temporary.toUtf8().toPercentEncoding("/") + '\t'
                 + e.target.toUtf8().toPercentEncoding("/") + '\t' + e.before + '\t' + e.after + '\n';
    return bytes + endLine(bytes, journal.entries.size());
}

bool isSum(const QByteArray &text)
{
    static const QRegularExpression sum(QStringLiteral("^[0-9a-f]{40}$"));
    return sum.match(QString::fromLatin1(text)).hasMatch();
}

// A whole journal, or nothing when it is not whole or not of this program.
std::optional<Journal> parseJournal(const QByteArray &bytes)
{
    if (!bytes.startsWith(JournalHeader) || !bytes.endsWith('\n'))
        return std::nullopt;
    const qsizetype endAt = bytes.lastIndexOf("\nEND ", bytes.size() - 2);
    if (endAt < 0)
        return std::nullopt;
    const QByteArray body = bytes.left(endAt + 1);
    QList<QByteArray> lines = body.mid(JournalHeader.size()).split('\n');
    lines.removeLast(); // the split leaves one empty piece after the last line end
    if (lines.isEmpty() || !lines.front().startsWith(PcLinePrefix))
        return std::nullopt;
    Journal journal;
    journal.pc = QByteArray::fromPercentEncoding(lines.takeFirst().mid(PcLinePrefix.size()));
    if (bytes.mid(endAt + 1) != endLine(body, size_t(lines.size())))
        return std::nullopt;
    for (const QByteArray &line : std::as_const(lines)) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 5 || f.at(0).size() != 1 || (f.at(0) != "." && f.at(0) != "~")
            || (f.at(3) != NoFile && !isSum(f.at(3))) || !isSum(f.at(4)))
            return std::nullopt;
        journal.entries.push_back({Root(f.at(0).at(0)), QString::fromUtf8(QByteArray::fromPercentEncoding(f.at(1))),
                                   QString::fromUtf8(QByteArray::fromPercentEncoding(f.at(2))), f.at(3), f.at(4)});
    }
    return journal;
}

// Whether a journal that is not whole was cut short while being written: it
// begins as this program's journals begin.
bool cutShort(const QByteArray &bytes)
{
    const qsizetype n = std::min(bytes.size(), JournalHeader.size());
    return bytes.left(n) == JournalHeader.left(n);
}

// A path a journal may name: relative, '/'-separated, no part empty, "." or
// "..", nothing a system reads as a drive, a stream or a control.
bool isPlainRelative(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : path)
        if (c.unicode() < 0x20 || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
    for (const QString &part : path.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

bool isOwnTemporaryOf(const QString &temporary, const QString &target)
{
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    const QString folder = target.left(slash + 1);
    if (!temporary.startsWith(folder))
        return false;
    static const QRegularExpression tail(QStringLiteral("^\\.[0-9a-f]{8}\\.tmp$"));
    const QString name = temporary.mid(folder.size());
    const QString targetName = target.mid(slash + 1);
    return name.startsWith(targetName) && tail.match(name.mid(targetName.size())).hasMatch();
}

bool within(const QString &path, const QString &folder)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
#if defined(Q_OS_WIN)
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    if (path.compare(folder, cs) == 0)
        return true;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix, cs);
}

QString canonicalFolder(const QString &path) { return QFileInfo(folderOf(path)).canonicalFilePath(); }

// The deepest folder that holds every one of `folders` (absolute, canonical).
QString commonFolder(const QStringList &folders)
{
    QStringList common = folders.front().split(QLatin1Char('/'));
    for (const QString &folder : folders) {
        const QStringList parts = folder.split(QLatin1Char('/'));
        qsizetype n = 0;
        while (n < common.size() && n < parts.size() && common.at(n) == parts.at(n))
            ++n;
        common = common.mid(0, n);
    }
    const QString joined = common.join(QLatin1Char('/'));
    return joined.isEmpty() ? QStringLiteral("/") : joined;
}

QString relativeTo(const QString &folder, const QString &path) { return QDir(folder).relativeFilePath(path); }

// The contentSum of a plain file, NoFile when there is none, or nothing when
// what is there cannot be read (or is not a plain file).
std::optional<QByteArray> sumOf(const QString &path)
{
    const Found found = lookAt(path);
    if (found.kind == Kind::None)
        return NoFile;
    if (found.kind != Kind::File)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (lookAt(path).kind == Kind::None)
            return NoFile;
        return std::nullopt;
    }
    QCryptographicHash hash(SumAlgorithm);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return hash.result().toHex();
}

// Where the journal of a batch lies and how it names each file.
struct Layout
{
    QString folder;
    Journal journal;
};

// The journal's folder is the deepest folder that holds every target outside
// `ownFolder` (every target, when all lie in it); a target in neither is named
// from the own folder. Throws tvr::Error naming a target that lies in neither.
Layout layoutOf(const std::vector<std::unique_ptr<AtomicFile::Temporary>> &pending, const QString &ownFolder)
{
    const QString own = ownFolder.isEmpty() ? QString() : QFileInfo(ownFolder).canonicalFilePath();
    QStringList folders, shared;
    for (const auto &t : pending) {
        const QString folder = canonicalFolder(t->target());
        if (folder.isEmpty())
            throw Error(failedMessage(t->shown()));
        folders.append(folder);
        if (!within(folder, own))
            shared.append(folder);
    }
    Layout layout;
    layout.folder = commonFolder(shared.isEmpty() ? folders : shared);
    layout.journal.pc = thisPc();
    for (size_t i = 0; i < pending.size(); ++i) {
        const AtomicFile::Temporary &t = *pending[i];
        const QString folder = folders.at(qsizetype(i));
        const QString name = QFileInfo(t.target()).fileName();
        const QString tempName = QFileInfo(t.path()).fileName();
        JournalEntry e;
        QString base = layout.folder;
        if (!within(folder, layout.folder)) {
            if (!within(folder, own))
                throw Error(failedMessage(t.shown()));
            e.root = Root::Own;
            base = own;
        }
        e.target = relativeTo(base, folder + QLatin1Char('/') + name);
        e.temporary = relativeTo(base, folder + QLatin1Char('/') + tempName);
        e.after = t.sum();
        layout.journal.entries.push_back(e);
    }
    return layout;
}

// Writes the journal and makes it and its name durable. Returns its path;
// throws tvr::Error naming the first target.
QString writeJournal(const Layout &layout, const QString &firstTarget, const QString &shown)
{
    const QByteArray bytes = journalBytes(layout.journal);
    const QString stem = layout.folder + QLatin1Char('/') + QFileInfo(firstTarget).fileName();
    QString path;
    int fd = -1;
    bool exists = true;
    for (int attempt = 0; attempt < 16 && fd < 0 && exists; ++attempt) {
        path = stem + QLatin1Char('.') + randomId() + JournalSuffix;
        fd = openNew(path, QString(), &exists);
    }
    if (fd < 0)
        throw Error(failedMessage(shown));
    const bool written = !detail::failureInjected(path) && writeAll(fd, bytes) && syncFile(fd);
    if (!closeFile(fd) || !written || !syncFolder(layout.folder)) {
        removeFile(path);
        throw Error(failedMessage(shown));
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
    temp->setSum(detail::contentSum(bytes));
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
    Layout layout = layoutOf(pending, ownFolder());
    for (size_t i = 0; i < pending.size(); ++i) {
        const AtomicFile::Temporary &t = *pending[i];
        // A temporary removed or replaced before the journal names it: nothing is changed yet.
        if (!t.stillOurs())
            throw Error(failedMessage(t.shown()));
        const std::optional<QByteArray> before = sumOf(t.target());
        if (!before && lookAt(t.target()).kind == Kind::File)
            throw Error(QStringLiteral("読み込みに失敗しました: %1").arg(native(t.shown())));
        if (!before)
            throw Error(failedMessage(t.shown())); // a folder or a link in the way
        layout.journal.entries[i].before = *before;
    }
    const QString journal = writeJournal(layout, pending.front()->target(), firstShown);

    std::set<QString> folders;
    for (size_t i = 0; i < pending.size(); ++i) {
        if (commitHook())
            commitHook()(int(i));
        AtomicFile::Temporary &t = *pending[i];
        folders.insert(folderOf(t.target()));
        const Renamed renamed = t.rename();
        // A temporary that is gone was renamed by another PC's start, when
        // its target holds the new bytes; else it was lost.
        if (renamed == Renamed::Done || (renamed == Renamed::SourceMissing && sumOf(t.target()) == t.sum()))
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

void setOwnFolder(const QString &folder) { ownFolderSetting() = folder; }

QString ownFolder() { return ownFolderSetting(); }

QString LeftBatches::message() const
{
    QStringList parts;
    if (!unfinished.isEmpty())
        parts.append(QStringLiteral("前回中断した保存を完了できませんでした:\r") + unfinished.join(QLatin1Char('\r')));
    if (!setAside.isEmpty())
        parts.append(QStringLiteral("このプログラムのものでない保存記録があったため、実行せずに別名で残しました:\r")
                     + setAside.join(QLatin1Char('\r')));
    return parts.join(QStringLiteral("\r\r"));
}

LeftBatches &LeftBatches::operator+=(const LeftBatches &other)
{
    finished += other.finished;
    setAside += other.setAside;
    unfinished += other.unfinished;
    return *this;
}

namespace {

QStringList journalsIn(const QString &folder)
{
    QStringList paths;
    const QFileInfoList files
        = QDir(folder).entryInfoList({QLatin1Char('*') + JournalSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &f : files)
        if (isJournalName(f.fileName()))
            paths.append(f.filePath());
    return paths;
}

// A journal as read from its folder.
struct Read
{
    enum State
    {
        Gone,       // removed meanwhile: its batch was finished by its own run
        Unreadable, // there, but it cannot be read
        Foreign,    // not a journal this program wrote
        Partial,    // cut short while it was being written
        Whole
    } state = Gone;
    Journal journal;
};

Read readJournal(const QString &path)
{
    Read read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.state = lookAt(path).kind == Kind::None ? Read::Gone : Read::Unreadable;
        return read;
    }
    if (file.size() > MaxJournalBytes) {
        read.state = Read::Foreign;
        return read;
    }
    const QByteArray bytes = file.read(MaxJournalBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        read.state = Read::Unreadable;
        return read;
    }
    if (const auto parsed = parseJournal(bytes)) {
        read.state = Read::Whole;
        read.journal = *parsed;
    } else {
        read.state = cutShort(bytes) ? Read::Partial : Read::Foreign;
    }
    return read;
}

// One entry of a whole journal, its paths made absolute.
struct Resolved
{
    bool here = true; // false: on another PC's own disk, left for that PC
    QString temporary;
    QString target;
    const JournalEntry *entry = nullptr;
};

// The entries of a journal in `folder`, made absolute; nothing when the
// journal names anything it may not (the journal is then set aside).
std::optional<std::vector<Resolved>> resolve(const QString &folder, const Journal &journal, const QString &ownFolder)
{
    const QString base = QFileInfo(folder).canonicalFilePath();
    const bool ownHere = journal.pc == thisPc() && !ownFolder.isEmpty();
    const QString own = ownHere ? QFileInfo(ownFolder).canonicalFilePath() : QString();
    std::vector<Resolved> resolved;
    std::set<QString> targets;
    for (const JournalEntry &e : journal.entries) {
        if (!isPlainRelative(e.target) || !isPlainRelative(e.temporary) || !isOwnTemporaryOf(e.temporary, e.target)
            || !targets.insert(QChar::fromLatin1(char(e.root)) + e.target).second)
            return std::nullopt;
        Resolved r;
        r.entry = &e;
        const QString root = e.root == Root::Journal ? base : own;
        if (root.isEmpty()) {
            r.here = false; // named from another PC's own folder
            resolved.push_back(r);
            continue;
        }
        r.target = root + QLatin1Char('/') + e.target;
        r.temporary = root + QLatin1Char('/') + e.temporary;
        // Links resolved, the target's folder lies inside the root.
        const QString targetFolder = canonicalFolder(r.target);
        if (!targetFolder.isEmpty() && !within(targetFolder, root))
            return std::nullopt;
        const Kind temporary = lookAt(r.temporary).kind;
        const Kind target = lookAt(r.target).kind;
        if ((temporary != Kind::None && temporary != Kind::File) || target == Kind::Other)
            return std::nullopt;
        resolved.push_back(r);
    }
    if (resolved.empty())
        return std::nullopt;
    return resolved;
}

// Moves a journal out of every start's way under a name no start reads.
QString setAside(const QString &journal)
{
    const QString aside = journal + RefusedSuffix;
    return renameOver(journal, aside) == Renamed::Done ? aside : journal;
}

// Finishes one whole journal (see finishLeftBatches).
void finishJournal(const QString &path, const std::vector<Resolved> &entries, LeftBatches &result)
{
    enum class State
    {
        Done,  // the target holds the new bytes
        Ready, // the target holds what it held before; its temporary is whole
        Later, // the target was saved again after the batch
        Lost   // the target holds what it held before, but its temporary is gone or not whole
    };
    std::vector<State> states;
    QStringList unreadable;
    bool anyDone = false;
    bool allHere = true;
    for (const Resolved &r : entries) {
        if (!r.here) {
            allHere = false;
            states.push_back(State::Later); // not touched here
            continue;
        }
        const std::optional<QByteArray> now = sumOf(r.target);
        if (!now) {
            unreadable.append(native(r.target));
            states.push_back(State::Later);
            continue;
        }
        State state = State::Later;
        if (*now == r.entry->after) {
            state = State::Done;
        } else if (*now == r.entry->before) {
            const std::optional<QByteArray> temporary = sumOf(r.temporary);
            state = temporary == r.entry->after ? State::Ready : State::Lost;
        }
        anyDone = anyDone || state == State::Done;
        states.push_back(state);
    }
    if (!unreadable.isEmpty()) {
        // Tried again next time, when the files can be read.
        result.unfinished += unreadable;
        return;
    }
    const bool anyLost = std::find(states.begin(), states.end(), State::Lost) != states.end();
    // A batch that lost a temporary before any of its files was renamed
    // never happened: every file stays as it was.
    const bool abandon = anyLost && !anyDone;
    std::set<QString> folders;
    QStringList failed;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Resolved &r = entries[i];
        if (!r.here)
            continue;
        folders.insert(folderOf(r.target));
        if (states[i] == State::Lost) {
            result.unfinished.append(native(r.target));
        } else if (states[i] == State::Ready && !abandon) {
            const Renamed renamed = renameOver(r.temporary, r.target);
            if (renamed == Renamed::Failed
                || (renamed == Renamed::SourceMissing && sumOf(r.target) != r.entry->after))
                failed.append(native(r.target));
            continue;
        }
        removeFile(r.temporary);
    }
    if (!failed.isEmpty() || !syncFolders(folders)) {
        result.unfinished += failed.isEmpty() ? QStringList{native(entries.front().target)} : failed;
        return;
    }
    // Entries on another PC's own disk wait for that PC's next start.
    if (!allHere)
        return;
    removeFile(path);
    ++result.finished;
}

} // namespace

LeftBatches finishLeftBatches(const QString &folder)
{
    LeftBatches result;
    FolderClock clock(folder);
    for (const QString &path : journalsIn(folder)) {
        const Read read = readJournal(path);
        switch (read.state) {
        case Read::Gone: continue;
        case Read::Unreadable: result.unfinished.append(native(path)); continue;
        case Read::Foreign: result.setAside.append(native(setAside(path))); continue;
        case Read::Partial:
            if (clock.olderThan(QFileInfo(path).fileTime(QFileDevice::FileModificationTime), AbandonedSeconds))
                removeFile(path);
            continue;
        case Read::Whole: break;
        }
        const auto entries = resolve(folder, read.journal, ownFolder());
        if (!entries) {
            result.setAside.append(native(setAside(path)));
            continue;
        }
        finishJournal(path, *entries, result);
    }
    return result;
}

QStringList journalTemporaries(const QString &folder)
{
    QStringList names;
    for (const QString &path : journalsIn(folder)) {
        const Read read = readJournal(path);
        if (read.state != Read::Whole)
            continue;
        if (const auto entries = resolve(folder, read.journal, ownFolder()))
            for (const Resolved &r : *entries)
                if (r.here)
                    names.append(r.temporary);
    }
    return names;
}

WriterHooks::~WriterHooks()
{
    AtomicFile::setFailureHook({});
    AtomicBatch::setCommitHook({});
}

void WriterHooks::setFailureHook(std::function<bool(const QString &)> hook)
{
    AtomicFile::setFailureHook(std::move(hook));
}

void WriterHooks::setCommitHook(std::function<void(int)> hook) { AtomicBatch::setCommitHook(std::move(hook)); }

} // namespace tvr
