/*
 * Wraps the file-system calls of the whole-file writer and its journal, with one branch on Windows
 * CRT and Win32 calls and one on POSIX calls. The portable helpers at the end (writeAll,
 * syncFolders, removeFileRetrying, sumOfFile) use only the per-platform functions, so both
 * branches must keep the same names and results. hostName prefers a name set by
 * tvr::detail::setHostName over the system name it caches. Check sums are lower-case hex text,
 * SHA-1 or 128-bit XXH3, and "-" stands for an absent file.
 */
#include "platform/fileops.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <xxhash.h>

#include <algorithm>
#include <memory>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tvr::fileops {

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

QString failedMessage(const QString &path) { return QStringLiteral("書き込みに失敗しました: %1").arg(native(path)); }

// generate() gives 32 bits, padded to eight hex digits, so 0x1a2b becomes "00001a2b".
QString randomId() { return QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')); }

QString folderOf(const QString &path) { return QFileInfo(path).absolutePath(); }

namespace {
// A function-local static, so setHostName works whenever it is called. Empty means no override.
QByteArray &hostNameOverride()
{
    static QByteArray name;
    return name;
}
} // namespace

QByteArray hostName()
{
    // The override is checked on every call, so a test can switch it on and off at any time.
    if (!hostNameOverride().isEmpty())
        return hostNameOverride();
    // Read once and kept for the whole process.
    static const QByteArray name = QSysInfo::machineHostName().toUtf8();
    return name;
}

#if defined(Q_OS_WIN)

namespace {
std::wstring wide(const QString &path) { return native(path).toStdWString(); }
} // namespace

int openNew(const QString &path, const QString &, bool *exists)
{
    int fd = -1;
    // _O_CREAT with _O_EXCL fails with EEXIST when the name is taken. _SH_DENYNO lets others open
    // the file meanwhile, and _O_NOINHERIT keeps the descriptor from child processes.
    const errno_t error = _wsopen_s(&fd, wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                    _SH_DENYNO, _S_IREAD | _S_IWRITE);
    *exists = error == EEXIST;
    // On any other error the result is -1 and *exists is false.
    return error == 0 ? fd : -1;
}

namespace {
qint64 writeSome(int fd, const char *data, qint64 size)
{
    // _write takes an unsigned count, so each call is capped at 2^30 bytes. writeAll loops for the
    // rest.
    return _write(fd, data, unsigned(std::min<qint64>(size, 1 << 30)));
}
} // namespace

bool syncFile(int fd) { return _commit(fd) == 0; }
bool closeFile(int fd) { return _close(fd) == 0; }
// NTFS keeps its folders in its own journal, and the rename waits for it.
bool syncFolder(const QString &) { return true; }

Renamed renameOver(const QString &from, const QString &to)
{
    // MOVEFILE_WRITE_THROUGH returns only once the move has been flushed to disk.
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Renamed::Done;
    return GetLastError() == ERROR_FILE_NOT_FOUND ? Renamed::SourceMissing : Renamed::Failed;
}

bool renameWithoutReplacing(const QString &from, const QString &to)
{
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH);
}

bool removeFile(const QString &path)
{
    return DeleteFileW(wide(path).c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

Found lookAt(const QString &path)
{
    Found found;
    // Only attributes are asked for and every sharing mode is allowed, so a file others hold open
    // can still be looked at. BACKUP_SEMANTICS lets a folder be opened, and OPEN_REPARSE_POINT
    // opens a link itself rather than its target, as lstat does.
    const HANDLE h = CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // The open failed, but readable attributes still show that something is there. Otherwise the
    // kind stays None.
    if (h == INVALID_HANDLE_VALUE) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data))
            found.kind = Kind::Other; // there, but not to be opened
        return found;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(h, &info)) {
        if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            found.kind = Kind::Other;
        else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            found.kind = Kind::Folder;
        else
            found.kind = Kind::File;
        // The two 32-bit halves are joined: high 1 and low 5 give 0x100000005. The file index is
        // joined the same way.
        found.size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        // The volume serial and the file index together stand in for device and inode.
        found.device = info.dwVolumeSerialNumber;
        found.node = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        found.links = info.nNumberOfLinks;
    } else {
        found.kind = Kind::Other;
    }
    CloseHandle(h);
    return found;
}

Found lookAt(int fd)
{
    Found found;
    BY_HANDLE_FILE_INFORMATION info;
    // _get_osfhandle maps the CRT descriptor to its handle. Any handle that can be queried is
    // reported as File.
    const HANDLE h = HANDLE(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info))
        return found;
    found.kind = Kind::File;
    found.size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    found.device = info.dwVolumeSerialNumber;
    found.node = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    found.links = info.nNumberOfLinks;
    return found;
}

#else

namespace {

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

// A signal that comes before anything is written gives EINTR, which is tried again rather than
// reported.
qint64 writeSome(int fd, const char *data, qint64 size)
{
    ssize_t n;
    do
        n = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 30)));
    while (n < 0 && errno == EINTR);
    return n;
}

Found foundOf(const struct stat &st)
{
    Found found;
    // From lstat, a symbolic link is neither regular nor a folder, so it becomes Other.
    found.kind = S_ISREG(st.st_mode) ? Kind::File : S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
    found.size = qint64(st.st_size);
    found.device = quint64(st.st_dev);
    found.node = quint64(st.st_ino);
    found.links = quint64(st.st_nlink);
    return found;
}

} // namespace

int openNew(const QString &path, const QString &like, bool *exists)
{
    int fd;
    // O_EXCL makes the create fail when anything is at the name, a dangling link included. The
    // mode 0666 is still reduced by the umask.
    do
        fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    *exists = fd < 0 && errno == EEXIST;
    struct stat st;
    // Copies every permission bit of `like`, setuid and sticky included. If fchmod fails, the file
    // keeps the mode it was created with.
    if (fd >= 0 && !like.isEmpty() && ::stat(encoded(like).constData(), &st) == 0)
        (void)::fchmod(fd, st.st_mode & 07777);
    return fd;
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

// A file system that cannot sync a folder (EINVAL) keeps its names by itself;
// a folder that is not there (another PC's own disk, named by its journal)
// has nothing to make durable here.
bool syncFolder(const QString &folder)
{
    // O_DIRECTORY makes the open fail when the path is not a folder. An fsync on the folder's
    // descriptor then flushes its entries.
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == ENOENT; // EACCES: a folder that may be written in but not listed
    // errno is read before close, so it is still the one fsync left.
    const bool synced = syncFile(fd) || errno == EINVAL;
    ::close(fd);
    return synced;
}

Renamed renameOver(const QString &from, const QString &to)
{
    if (::rename(encoded(from).constData(), encoded(to).constData()) == 0)
        return Renamed::Done;
    // ENOENT can also mean that the target's folder is missing, so the source is looked at before
    // SourceMissing is reported.
    return errno == ENOENT && !QFileInfo::exists(from) ? Renamed::SourceMissing : Renamed::Failed;
}

bool renameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray a = encoded(from);
    const QByteArray b = encoded(to);
#if defined(Q_OS_LINUX)
    // RENAME_NOREPLACE has the kernel refuse with EEXIST in the same step. EINVAL or ENOSYS mean
    // the file system or the kernel lacks it, so the code goes on to the link below.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // A file system without that rename: a second link, made only when the
    // name is free, then the first removed.
    if (::link(a.constData(), b.constData()) == 0) {
        ::unlink(a.constData());
        return true;
    }
    // EEXIST from link means the name is already taken.
    if (errno == EEXIST)
        return false;
    // Other link failures, such as a file system without hard links, end in a plain rename, made
    // only when nothing was seen at `to` just before.
    return !QFileInfo::exists(to) && ::rename(a.constData(), b.constData()) == 0;
}

bool removeFile(const QString &path) { return ::unlink(encoded(path).constData()) == 0 || errno == ENOENT; }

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

// writeSome may write fewer bytes than asked, so the pointer moves on by what was written. For
// example, 3 GiB go out in pieces of at most 1 GiB. A zero-byte result counts as failure, so the
// loop cannot spin. An empty array returns true without any call.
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

// Stops at the first folder that fails. The set gives each folder once.
bool syncFolders(const std::set<QString> &folders)
{
    for (const QString &folder : folders)
        if (!syncFolder(folder))
            return false;
    return true;
}

bool removeFileRetrying(const QString &path, const std::function<bool(const QString &)> &allowed)
{
    // At most ten attempts, 20 ms apart, so about 180 ms of waiting in all. With no `allowed`,
    // every attempt tries the removal.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0)
            QThread::msleep(20);
        if ((!allowed || allowed(path)) && removeFile(path))
            return true;
    }
    return false;
}

namespace {

// The canonical form is big-endian, so the same hash gives the same text on every machine: 16
// bytes make 32 hex digits.
QByteArray hex128(const XXH128_hash_t &hash)
{
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, hash);
    return QByteArray(reinterpret_cast<const char *>(canonical.digest), sizeof canonical.digest).toHex();
}

struct StateFree
{
    void operator()(XXH3_state_t *state) const { XXH3_freeState(state); }
};

} // namespace

QByteArray sumOf(const QByteArray &bytes, SumKind kind)
{
    if (kind == SumKind::Sha1)
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
    // Every kind other than Sha1 takes the XXH3 path.
    return hex128(XXH3_128bits(bytes.constData(), size_t(bytes.size())));
}

bool isSum(const QByteArray &text, SumKind kind)
{
    static const QRegularExpression sha1(QStringLiteral("^[0-9a-f]{40}$"));
    static const QRegularExpression xxh(QStringLiteral("^[0-9a-f]{32}$"));
    // fromLatin1 turns each byte into one character, so bytes outside ASCII and upper-case digits
    // cannot match.
    return (kind == SumKind::Sha1 ? sha1 : xxh).match(QString::fromLatin1(text)).hasMatch();
}

// "-" never passes isSum, so it cannot be taken for a sum.
QByteArray noFile() { return QByteArrayLiteral("-"); }

namespace {

// A check sum of bytes given piece by piece.
class Summer
{
public:
    // For Xxh128 the state is allocated here and is null if allocation fails. For Sha1 none is
    // made.
    explicit Summer(SumKind kind)
        : m_kind(kind), m_sha1(QCryptographicHash::Sha1), m_xxh(kind == SumKind::Xxh128 ? XXH3_createState() : nullptr)
    {
        if (m_xxh)
            XXH3_128bits_reset(m_xxh.get());
    }
    // False only when the XXH3 state could not be allocated. sumOfFile then gives nothing.
    bool ready() const { return m_kind == SumKind::Sha1 || m_xxh; }
    void add(const char *bytes, qint64 n)
    {
        if (m_kind == SumKind::Sha1)
            m_sha1.addData(QByteArrayView(bytes, n));
        else
            XXH3_128bits_update(m_xxh.get(), bytes, size_t(n));
    }
    QByteArray result() const
    {
        return m_kind == SumKind::Sha1 ? m_sha1.result().toHex() : hex128(XXH3_128bits_digest(m_xxh.get()));
    }

private:
    SumKind m_kind;
    QCryptographicHash m_sha1;
    std::unique_ptr<XXH3_state_t, StateFree> m_xxh;
};

} // namespace

std::optional<QByteArray> sumOfFile(const QString &path, SumKind kind)
{
    Summer sum(kind);
    if (!sum.ready())
        return std::nullopt;
    // One 64 KiB buffer, reused for every read.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
#if defined(Q_OS_WIN)
    const Found found = lookAt(path);
    // Checked first, so a missing path gives noFile() and a folder or link gives nothing.
    if (found.kind == Kind::None)
        return noFile();
    if (found.kind != Kind::File)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Looked at again after a failed open: a file removed between the check and the open
        // counts as no file.
        if (lookAt(path).kind == Kind::None)
            return noFile();
        return std::nullopt;
    }
    for (;;) {
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        sum.add(buffer.constData(), n);
    }
    // Catches a read error that ended the loop with 0.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
#else
    // One opening, its link not followed: on a share each call is a trip to
    // the server, and a start sums every file of each left save.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || lookAt(path).kind == Kind::None ? std::optional(noFile()) : std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Its files are replaced whole, never grown in place: the size known
    // from the opening is the end.
    qint64 left = qint64(st.st_size);
    while (left > 0) {
        // Reads at most what is left of the size from fstat. A file that shrinks while being read
        // ends early with 0, which gives nothing.
        const ssize_t n = ::read(fd, buffer.data(), size_t(std::min<qint64>(left, buffer.size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return std::nullopt;
        }
        sum.add(buffer.constData(), n);
        left -= n;
    }
    ::close(fd);
#endif
    return sum.result();
}

} // namespace tvr::fileops

namespace tvr::detail {

// Assigning an empty name brings back the system's own name.
void setHostName(const QByteArray &name) { fileops::hostNameOverride() = name; }

} // namespace tvr::detail
