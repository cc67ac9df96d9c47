#include "platform/filelock.h"

#include "platform/fileops.h"
#include "platform/folderclock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace tvr {
namespace {

FileLock::Timing currentDefault;

// How long a stale lock that cannot be moved aside is tried before giving up.
constexpr qint64 UnmovableMs = 1000;

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

QByteArray thisHost() { return fileops::hostName(); }

// Whose a lock file is: this PC's name and the holding process's number.
QByteArray ownerText()
{
    return thisHost() + '\n' + QByteArray::number(QCoreApplication::applicationPid()) + '\n';
}

constexpr int HoldNumberDigits = 16;

// The owner of one hold: the owner, then a number drawn for this hold alone,
// so that a lock file made again (by this process too) never holds the text
// of one made before.
QByteArray holdText()
{
    return ownerText()
           + QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(HoldNumberDigits, '0')
           + '\n';
}

// A lock file's whole text: its hold, then how often its holder has renewed
// it, in eight hex digits (the length never changes, so a renewal writes it
// whole in place).
//
//     <host name>
//     <process number>
//     <number of the hold, 16 hex digits>
//     <renewal count>
QByteArray lockText(const QByteArray &hold, quint32 renewals)
{
    return hold + QByteArray::number(renewals, 16).rightJustified(8, '0') + '\n';
}

// Whether a lock file's text names its hold: one made again is then told
// from it by its text alone. Lock files of older programs name none.
bool namesItsHold(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() != 5 || !lines.at(4).isEmpty() || lines.at(2).size() != HoldNumberDigits)
        return false;
    return std::all_of(lines.at(2).begin(), lines.at(2).end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// For tests: called before each removal of a lock file; false refuses it.
std::function<bool(const QString &)> &removalHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

std::function<void(const QString &)> &hadHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

std::function<void(const QString &)> &takeoverHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

bool removeLockFile(const QString &path) { return fileops::removeFileRetrying(path, removalHook()); }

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

// ---- The few file operations the lock needs beyond Qt's: a create that
// tells "exists" from every other failure, a handle kept open for the
// renewal, a file's identity, and a rename that never replaces.

#if defined(Q_OS_WIN)
using Handle = HANDLE;
const Handle NoHandle = INVALID_HANDLE_VALUE;
const wchar_t *wide(const QString &path) { return reinterpret_cast<const wchar_t *>(path.utf16()); }
#else
using Handle = int;
constexpr Handle NoHandle = -1;
#endif

struct FileId
{
    quint64 volume = 0;
    quint64 index = 0;
    auto operator<=>(const FileId &) const = default;
};

enum class Made
{
    Created,
    Exists,
    Failed
};

struct Creation
{
    Made made = Made::Failed;
    Handle handle = NoHandle;
    int error = 0; // the system's error code of a failure
};

void closeHandle(Handle handle)
{
#if defined(Q_OS_WIN)
    CloseHandle(handle);
#else
    ::close(handle);
#endif
}

// Makes the file at path only when none exists there, with `content` in it.
Creation createNew(const QString &path, const QByteArray &content)
{
    Creation c;
#if defined(Q_OS_WIN)
    const QString shown = native(path);
    c.handle = CreateFileW(wide(shown), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (c.handle == NoHandle) {
        c.error = int(GetLastError());
        // A lock file being deleted refuses access for a moment.
        const bool exists = c.error == ERROR_FILE_EXISTS || c.error == ERROR_ALREADY_EXISTS
                            || (c.error == ERROR_ACCESS_DENIED && QFileInfo::exists(path));
        c.made = exists ? Made::Exists : Made::Failed;
        return c;
    }
    DWORD written = 0;
    if (!WriteFile(c.handle, content.constData(), DWORD(content.size()), &written, nullptr)
        || written != DWORD(content.size())) {
        c.error = int(GetLastError());
        CloseHandle(c.handle);
        DeleteFileW(wide(shown));
        c.handle = NoHandle;
        return c;
    }
#else
    const QByteArray name = QFile::encodeName(path);
    c.handle = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (c.handle < 0) {
        c.error = errno;
        c.made = c.error == EEXIST ? Made::Exists : Made::Failed;
        return c;
    }
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(c.handle, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            c.error = n < 0 ? errno : ENOSPC;
            ::close(c.handle);
            ::unlink(name.constData());
            c.handle = NoHandle;
            return c;
        }
        done += n;
    }
#endif
    c.made = Made::Created;
    return c;
}

// Writes the lock file's text again in place with the next renewal count.
// Other PCs see the renewal in the count, whatever the share does with the
// file's time (Samba and Windows servers keep the time of a file held open
// once it was stamped); where the time does move, a write stamps it with the
// share's clock. A failure (the share away for a moment) is left to the next
// renewal.
void renew(Handle handle, const QByteArray &content)
{
#if defined(Q_OS_WIN)
    OVERLAPPED at = {};
    DWORD written = 0;
    WriteFile(handle, content.constData(), DWORD(content.size()), &written, &at);
#else
    ssize_t n;
    do
        n = ::pwrite(handle, content.constData(), size_t(content.size()), 0);
    while (n < 0 && errno == EINTR);
#endif
}

std::optional<FileId> idOf(Handle handle)
{
#if defined(Q_OS_WIN)
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    return FileId{info.dwVolumeSerialNumber, (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
#else
    struct stat st;
    if (::fstat(handle, &st) != 0)
        return std::nullopt;
    return FileId{quint64(st.st_dev), quint64(st.st_ino)};
#endif
}

std::optional<FileId> idOf(const QString &path)
{
#if defined(Q_OS_WIN)
    const HANDLE h
        = CreateFileW(wide(native(path)), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileId> id = idOf(h);
    CloseHandle(h);
    return id;
#else
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileId{quint64(st.st_dev), quint64(st.st_ino)};
#endif
}

// The first bytes of a lock file (empty when it cannot be read) and the
// identity of the file read, in one opening: on a share each call is a trip
// to the server. On Windows it is opened so that its holder can still delete
// it meanwhile.
struct Head
{
    QByteArray bytes;
    std::optional<FileId> id;
};

Head readHead(const QString &path)
{
    constexpr int Size = 256;
    Head head;
#if defined(Q_OS_WIN)
    const HANDLE h
        = CreateFileW(wide(native(path)), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return head;
    head.id = idOf(h);
    QByteArray bytes(Size, Qt::Uninitialized);
    DWORD read = 0;
    const bool ok = ReadFile(h, bytes.data(), DWORD(Size), &read, nullptr);
    CloseHandle(h);
    bytes.resize(ok ? qsizetype(read) : 0);
    head.bytes = bytes;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return head;
#if defined(Q_OS_LINUX)
    // The identity of the file just opened is known here without asking the
    // server again.
    struct statx sx;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_INO, &sx) == 0)
        head.id = FileId{quint64(makedev(sx.stx_dev_major, sx.stx_dev_minor)), quint64(sx.stx_ino)};
#else
    head.id = idOf(fd);
#endif
    QByteArray bytes(Size, Qt::Uninitialized);
    ssize_t n;
    do
        n = ::read(fd, bytes.data(), size_t(Size));
    while (n < 0 && errno == EINTR);
    ::close(fd);
    bytes.resize(n > 0 ? qsizetype(n) : 0);
    head.bytes = bytes;
#endif
    return head;
}

// Whether the lock file at `lockPath` is still the one made for `hold`: the
// same file, holding that hold's text.
bool stillOwn(const QString &lockPath, const QByteArray &hold, const std::optional<FileId> &id)
{
    const Head now = readHead(lockPath);
    if (id && now.id != id)
        return false;
    return now.bytes.startsWith(hold);
}

// The holds of this process: for each, the lock file, its hold's text and
// the identity of the file made. A lock file of this process that none of
// them names is a leftover (a removal the share refused) and is taken over
// at once; a writer's last-moment check looks here for the lock of its file.
// A lock file is made and entered here under one mutex, so no thread of the
// process judges a lock that another thread has just made a leftover. A
// child process made by fork (a test playing another PC) holds none of its
// parent's.
std::mutex heldMutex;
struct Holding
{
    QString fileName; // of the file locked
    QString lockPath;
    QByteArray hold;
    std::optional<FileId> id;
    qint64 pid = QCoreApplication::applicationPid();

    bool ours() const { return pid == QCoreApplication::applicationPid(); }
};
// By a number given to each hold once, under the mutex.
std::map<quint64, Holding> &holdings()
{
    static std::map<quint64, Holding> held;
    return held;
}
quint64 lastHolding = 0;

bool isHeldHere(const QString &path)
{
    const std::optional<FileId> id = idOf(path);
    const std::lock_guard<std::mutex> lock(heldMutex);
    if (!id)
        return true; // gone meanwhile: nothing to take over
    return std::any_of(holdings().begin(), holdings().end(),
                       [&](const auto &held) { return held.second.ours() && held.second.id == id; });
}

// ---- Judging a lock file.

// A lock file as a waiter finds it.
struct Seen
{
    bool exists = false;
    bool isFile = false;
    QByteArray content;
    QDateTime modified;
};

Seen lookByName(const QString &path)
{
    Seen seen;
    const QFileInfo info(path);
    seen.exists = info.exists();
    seen.isFile = info.isFile();
    if (!seen.isFile)
        return seen;
    seen.modified = info.lastModified();
    seen.content = readHead(path).bytes;
    return seen;
}

// On a share every call is a trip to the server, and a waiter looks at many
// lock files again and again: one opening tells whether the file is there,
// what it is, its text and its time. The time of a lock file whose text is
// the one `known` found is known already (a lock file is written only with
// another count) and is not asked again.
Seen look(const QString &path, const Seen *known = nullptr)
{
#if defined(Q_OS_LINUX)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? Seen() : lookByName(path);
    Seen seen;
    seen.exists = true;
    constexpr int Size = 256;
    QByteArray bytes(Size, Qt::Uninitialized);
    ssize_t n;
    do
        n = ::read(fd, bytes.data(), size_t(Size));
    while (n < 0 && errno == EINTR);
    bytes.resize(n > 0 ? qsizetype(n) : 0);
    if (n >= 0 && known && known->isFile && bytes == known->content) {
        seen.isFile = true;
        seen.content = bytes;
        seen.modified = known->modified;
        ::close(fd);
        return seen;
    }
    struct statx sx;
    const bool stated = ::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_MTIME, &sx) == 0;
    ::close(fd);
    if (!stated)
        return lookByName(path);
    seen.isFile = S_ISREG(sx.stx_mode);
    if (seen.isFile) {
        seen.content = bytes;
        seen.modified
            = QDateTime::fromMSecsSinceEpoch(qint64(sx.stx_mtime.tv_sec) * 1000 + sx.stx_mtime.tv_nsec / 1000000);
    }
    return seen;
#else
    Q_UNUSED(known);
    return lookByName(path);
#endif
}

// What a waiter has seen of one lock file: its text, and for how long on this
// process's own clock the text has stayed the same. A live holder writes a
// new renewal count into it every renewal, so a text that stayed the same
// for three renewals was not renewed: no clock of another PC or of the share
// is asked, and a share that keeps the time of a file held open changes
// nothing. A lock file made again names another hold, so the same text seen
// again is the same hold, however long ago the last look was: a waiter whose
// own looks are slow (a slow share, many lock files) still sees its watch to
// the end. A lock file that names no hold (an older program's) is watched
// only while it is looked at again within a renewal: between two looks
// further apart its holder could have let it go and made it again up to the
// same count unseen.
class Watch
{
public:
    // Notes what a look found now; a text other than the last one starts
    // anew, and so does a look after a pause of `gapMs` or more at a lock
    // file that names no hold.
    void see(const Seen &seen, qint64 gapMs)
    {
        const bool first = !m_lastLook.isValid();
        const bool watched = !first && m_lastLook.elapsed() < gapMs;
        m_lastLook.start();
        const bool same = !first && seen.exists == m_exists && seen.content == m_content;
        m_last = seen;
        if (!same) {
            m_changed = m_changed || !first;
            m_exists = seen.exists;
            m_content = seen.content;
            m_sameSince.start();
            m_since.start();
            return;
        }
        if (!watched && !namesItsHold(seen.content))
            m_since.start();
    }
    // Whether the text seen last was seen, unchanged, for `spanMs`.
    bool unchanged(const Seen &seen, qint64 spanMs) const
    {
        return m_since.isValid() && seen.exists == m_exists && seen.content == m_content && m_since.elapsed() >= spanMs;
    }
    // Whether every look of the last `spanMs` found the text of this one,
    // also where the looks were too far apart to take the lock over: no sign
    // of a live holder, only of a stopped one.
    bool neverChanged(const Seen &seen, qint64 spanMs) const
    {
        return m_sameSince.isValid() && seen.exists == m_exists && seen.content == m_content
               && m_sameSince.elapsed() >= spanMs;
    }
    // Whether the lock file seen now has shown one text since it was first
    // looked at, but not yet for `spanMs`: it may be a stopped PC's, and its
    // watch is not over.
    bool stillToJudge(const Seen &seen, qint64 spanMs) const
    {
        return seen.isFile && !m_changed && m_sameSince.isValid() && seen.content == m_content
               && m_sameSince.elapsed() < spanMs;
    }
    // How long ago it was looked at last (a very long time: never).
    qint64 sinceLook() const
    {
        return m_lastLook.isValid() ? m_lastLook.elapsed() : std::numeric_limits<qint64>::max();
    }
    // What the last look found (nothing before the first).
    const Seen *last() const { return m_lastLook.isValid() ? &m_last : nullptr; }

private:
    Seen m_last;
    bool m_exists = false;
    bool m_changed = false; // another text seen since the first look
    QByteArray m_content;
    QElapsedTimer m_since;     // the text seen, watched closely enough to take the lock over
    QElapsedTimer m_sameSince; // the text seen, however far apart the looks
    QElapsedTimer m_lastLook;
};

// How a waiter watches lock files under one timing: renewals every tenth of
// the stale age, three of them unseen make a stopped holder.
struct Pace
{
    qint64 renewMs;
    qint64 spanMs() const { return 3 * renewMs; }
    qint64 gapMs() const { return renewMs; }
    qint64 sweepMs() const { return renewMs / 4; }

    explicit Pace(const FileLock::Timing &timing) : renewMs(std::max(100, timing.staleSeconds * 100)) {}
};

// Whose a lock file is, as far as this PC can tell.
enum class Owner
{
    Other,       // another PC's, or unreadable
    ThisPc,      // a running process of this PC, this one included
    LeftHere     // a process of this PC that has ended, or this process, which holds no such lock
};

// The process number in a lock file of this PC; nothing for another PC's
// lock or one that cannot be read.
std::optional<qint64> processOnThisPc(const Seen &seen)
{
    const QList<QByteArray> lines = seen.content.split('\n');
    bool ok = false;
    const qint64 pid = lines.size() > 1 ? lines.at(1).toLongLong(&ok) : 0;
    if (!ok || pid <= 0 || lines.at(0) != thisHost())
        return std::nullopt;
    return pid;
}

Owner ownerOf(const QString &path, const Seen &seen)
{
    const std::optional<qint64> pid = processOnThisPc(seen);
    if (!pid)
        return Owner::Other;
    if (*pid == QCoreApplication::applicationPid())
        return isHeldHere(path) ? Owner::ThisPc : Owner::LeftHere;
    return processRuns(*pid) ? Owner::ThisPc : Owner::LeftHere;
}

// A lock file is stale when it was left by a process of this PC that no
// longer holds it, or when it was not renewed (a PC that was switched off
// cannot say so): its renewal count stayed the same while this waiter
// watched it, and its time is older than the stale age on the clock of its
// folder (on a share that keeps moving the time, the whole stale age).
bool isStale(const QString &path, const Seen &seen, int staleSeconds, const Pace &pace, FolderClock &clock,
             const Watch &watch)
{
    if (!seen.isFile)
        return false;
    if (ownerOf(path, seen) == Owner::LeftHere)
        return true;
    return watch.unchanged(seen, pace.spanMs()) && clock.olderThan(seen.modified, staleSeconds);
}

// The guard of a takeover lives for a moment only: one is stale when its
// process has ended, or on the clock of its folder after the stale age.
bool isStaleGuard(const Seen &seen, int staleSeconds, FolderClock &clock)
{
    if (!seen.isFile)
        return false;
    const std::optional<qint64> pid = processOnThisPc(seen);
    if (pid && *pid != QCoreApplication::applicationPid() && !processRuns(*pid))
        return true;
    return clock.olderThan(seen.modified, staleSeconds);
}

enum class Takeover
{
    Removed,   // the stale lock is gone: try to make one
    Held,      // a live holder's lock stands: wait
    Unmovable, // the stale lock cannot be moved away
};

// Takes a stale lock away so that no live holder loses its own. One waiter at
// a time does it, holding "<lock>.take" (made only when none exists). Inside,
// the lock is judged again, moved aside under a name of this waiter's own,
// and what was moved is judged once more: only a stale lock is deleted; a live
// one caught in between (a holder that made it just before the move) is put
// back in its place.
Takeover takeOver(const QString &lockPath, int staleSeconds, const Pace &pace, FolderClock &clock, Watch &watch)
{
    const QString guardPath = lockPath + QStringLiteral(".take");
    const Creation guard = createNew(guardPath, ownerText());
    if (guard.made == Made::Failed)
        return Takeover::Unmovable;
    if (guard.made == Made::Exists) {
        // Another waiter is at it. Its guard lives for a moment only; one
        // left by a waiter that stopped is removed after the stale age.
        if (isStaleGuard(look(guardPath), staleSeconds, clock))
            removeLockFile(guardPath);
        return Takeover::Held;
    }
    closeHandle(guard.handle);

    Takeover result = Takeover::Held;
    const Seen seen = look(lockPath, watch.last());
    watch.see(seen, pace.gapMs());
    if (!seen.exists) {
        result = Takeover::Removed;
    } else if (!seen.isFile) {
        result = Takeover::Unmovable;
    } else if (isStale(lockPath, seen, staleSeconds, pace, clock, watch)) {
        const QString aside
            = lockPath
              + QStringLiteral(".%1.stale").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (!fileops::renameWithoutReplacing(lockPath, aside)) {
            result = QFileInfo::exists(lockPath) ? Takeover::Unmovable : Takeover::Removed;
        } else {
            if (takeoverHook())
                takeoverHook()(aside);
            // A holder that renewed it meanwhile wrote into the file moved.
            const Seen moved = look(aside, &seen);
            watch.see(moved, pace.gapMs());
            if (isStale(aside, moved, staleSeconds, pace, clock, watch)) {
                removeLockFile(aside);
                result = Takeover::Removed;
            } else if (!fileops::renameWithoutReplacing(aside, lockPath)) {
                // A live lock was caught between the judgement and the move,
                // and a waiter made a new one in its place meanwhile: the new
                // one stands, and the holder of the one caught finds its lock
                // gone (held() false) and writes nothing.
                removeLockFile(aside);
            }
        }
    }
    removeLockFile(guardPath);
    return result;
}

// ---- Renewal: one thread of the process touches the lock files it holds.

using Clock = std::chrono::steady_clock;

struct Renewed
{
    Handle handle;
    QByteArray hold; // the hold's own text, before the count
    quint32 renewals;
    Clock::duration every;
    Clock::time_point due;
};

struct Renewer
{
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Renewed *> held;
    qint64 pid = 0;                                  // the process whose thread serves it
    Clock::time_point wakes = Clock::time_point::max(); // when its thread wakes next

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (held.empty()) {
                wakes = Clock::time_point::max();
                wake.wait(lock);
                continue;
            }
            const Clock::time_point now = Clock::now();
            Clock::time_point next = Clock::time_point::max();
            for (Renewed *r : held) {
                if (r->due <= now) {
                    renew(r->handle, lockText(r->hold, ++r->renewals));
                    r->due = now + r->every;
                }
                next = std::min(next, r->due);
            }
            wakes = next;
            wake.wait_until(lock, next);
        }
    }
};

std::atomic<Renewer *> currentRenewer{nullptr};

// The renewer of this process, made with its thread at the first hold. A
// child process made by fork has none of its parent's threads: it makes its
// own. A renewer is never destroyed (its thread runs until the process ends).
Renewer *renewer()
{
    const qint64 pid = QCoreApplication::applicationPid();
    Renewer *r = currentRenewer.load();
    if (r && r->pid == pid)
        return r;
    auto *made = new Renewer;
    made->pid = pid;
    if (!currentRenewer.compare_exchange_strong(r, made)) {
        delete made;
        return r;
    }
    std::thread([made] { made->run(); }).detach();
    return made;
}

} // namespace

// The lock held: the open lock file, renewed until the lock is released.
struct FileLock::Hold
{
    Renewed renewed;
    Renewer *renewer;
    QByteArray text; // the hold's own text in the lock file
    std::optional<FileId> id;
    quint64 key = 0; // among the holdings

    Hold(Handle handle, const QByteArray &own, std::chrono::milliseconds every, std::optional<FileId> fileId)
        : renewed{handle, own, 0, every, Clock::now() + every}, renewer(tvr::renewer()), text(own), id(fileId)
    {
        bool sooner;
        {
            const std::lock_guard<std::mutex> lock(renewer->mutex);
            renewer->held.push_back(&renewed);
            sooner = renewed.due < renewer->wakes;
        }
        // A save that holds many files wakes the thread once, not once a file.
        if (sooner)
            renewer->wake.notify_one();
    }
    ~Hold()
    {
        if (renewer->pid == QCoreApplication::applicationPid()) {
            const std::lock_guard<std::mutex> lock(renewer->mutex);
            std::erase(renewer->held, &renewed);
        }
        closeHandle(renewed.handle);
    }
};

QString FileLock::lockPath(const QString &filePath) { return filePath + QStringLiteral(".lock"); }

FileLock::Timing FileLock::defaultTiming() { return currentDefault; }

void FileLock::setDefaultTiming(const Timing &timing) { currentDefault = timing; }

// What a waiter has seen of the lock files it is to take, and the clocks of
// their folders, each read once.
struct LockWatch::Data
{
    std::map<QString, Watch> watches; // by lock file, while it is not held
    std::map<QString, FolderClock> clocks;
    std::function<void()> firstWait;

    Watch &of(const QString &lockPath) { return watches[lockPath]; }
    FolderClock &clockOf(const QString &folder) { return clocks.try_emplace(folder, folder).first->second; }
    // Looks at each other lock file not looked at for a while.
    void sweep(const QString &waitedFor, const Pace &pace)
    {
        for (auto &[path, watch] : watches)
            if (path != waitedFor && watch.sinceLook() >= pace.sweepMs())
                watch.see(look(path, watch.last()), pace.gapMs());
    }
};

LockWatch::LockWatch() : m_data(std::make_unique<Data>()) {}
LockWatch::~LockWatch() = default;

void LockWatch::add(const std::set<QString> &files)
{
    for (const QString &file : files)
        m_data->watches.try_emplace(FileLock::lockPath(file));
}

void LockWatch::setFirstWait(std::function<void()> firstWait) { m_data->firstWait = std::move(firstWait); }

FileLock::FileLock(const QString &filePath, std::unique_ptr<Hold> hold)
    : m_file(filePath), m_path(lockPath(filePath)), m_hold(std::move(hold))
{
}

FileLock::FileLock(const QString &filePath, const Timing &timing, LockWatch *watch)
    : FileLock(filePath, pursue(filePath, timing, watch, Goal::Hold))
{
}

std::unique_ptr<FileLock> FileLock::tryOnce(const QString &filePath, const Timing &timing, LockWatch &watch)
{
    std::unique_ptr<Hold> hold = pursue(filePath, timing, &watch, Goal::Once);
    return hold ? std::unique_ptr<FileLock>(new FileLock(filePath, std::move(hold))) : nullptr;
}

void FileLock::awaitFree(const QString &filePath, const Timing &timing, LockWatch &watch)
{
    pursue(filePath, timing, &watch, Goal::Free);
}

std::unique_ptr<FileLock::Hold> FileLock::pursue(const QString &filePath, const Timing &timing, LockWatch *watch,
                                                 Goal goal)
{
    const QString path = lockPath(filePath);
    const QByteArray hold = holdText();
    // Renewed ten times within the stale age; a lock not renewed three times
    // running while a waiter watches it has stopped.
    const Pace pace(timing);
    LockWatch alone;
    LockWatch::Data &seenSoFar = *(watch ? watch : &alone)->m_data;
    // Ages are judged on the clock of the lock's folder, never this PC's.
    FolderClock &clock = seenSoFar.clockOf(QFileInfo(path).absolutePath());
    const qint64 waitMs = goal == Goal::Once ? 0 : timing.waitMs;
    QElapsedTimer waited;
    waited.start();
    bool unmovable = false;
    QElapsedTimer stuck; // since when a stale lock cannot be moved
    int lastTries = 0;   // tries at once after the wait, each after a removal
    Owner lastOwner = Owner::Other;
    Seen seen;
    for (;;) {
        if (goal != Goal::Free) {
            const std::lock_guard<std::mutex> lock(heldMutex);
            const Creation made = createNew(path, lockText(hold, 0));
            if (made.made == Made::Created) {
                const std::optional<FileId> id = idOf(made.handle);
                auto had = std::make_unique<Hold>(made.handle, hold, std::chrono::milliseconds(pace.renewMs), id);
                had->key = ++lastHolding;
                holdings()[had->key] = {QFileInfo(filePath).fileName(), path, hold, id};
                seenSoFar.watches.erase(path);
                if (hadHook())
                    hadHook()(path);
                return had;
            }
            if (made.made == Made::Failed)
                throw FileBusy(
                    QStringLiteral("ロックファイル %1 を作成できません: %2\r"
                                   "フォルダの場所と権限を確かめてからやり直して下さい")
                        .arg(native(path), QString::fromLocal8Bit(std::system_category().message(made.error))),
                    FileBusy::Cause::Folder);
        }
        // Another's lock was there a moment ago.
        Watch &watched = seenSoFar.of(path);
        seen = look(path, watched.last());
        if (goal == Goal::Free && !seen.exists)
            return nullptr;
        watched.see(seen, pace.gapMs());
        if (seen.exists && seenSoFar.firstWait)
            std::exchange(seenSoFar.firstWait, {})();
        // The folder's clock is read once a lock looks stopped, not when its
        // watch is over: on a share the reading takes a while, and the other
        // locks would go unwatched meanwhile.
        if (watched.unchanged(seen, pace.spanMs() / 2))
            clock.now();
        bool again = !seen.exists; // released meanwhile: try again at once
        unmovable = false;
        if (seen.exists && !seen.isFile) {
            unmovable = true;
        } else if (isStale(path, seen, timing.staleSeconds, pace, clock, watched)) {
            const Takeover t = takeOver(path, timing.staleSeconds, pace, clock, watched);
            again = t == Takeover::Removed;
            unmovable = t == Takeover::Unmovable;
        } else if (seen.isFile) {
            lastOwner = ownerOf(path, seen);
        }
        if (goal == Goal::Free && again)
            return nullptr;
        // A stale lock that cannot be moved stays so while the share refuses:
        // waiting longer helps no one.
        if (!unmovable)
            stuck.invalidate();
        else if (!stuck.isValid())
            stuck.start();
        if (goal == Goal::Once && !again)
            return nullptr;
        if (unmovable && stuck.elapsed() >= UnmovableMs)
            break;
        // A lock that has shown one text since it was first seen may be a
        // stopped PC's: its watch is seen to its end, also past the wait
        // (the looks at many lock files on a slow share take long), so that
        // it is judged and, when stopped, taken over, not given up half-way.
        const bool judging = !unmovable && goal != Goal::Once && watched.stillToJudge(seen, pace.spanMs());
        if (waited.elapsed() >= waitMs && !judging && !(again && lastTries++ < 3))
            break;
        // Between two tries: long enough not to load the CPU or the share,
        // short enough that a save waiting behind another hardly notices;
        // uneven, so that waiters do not come back all at once. The other
        // lock files of the waiter are watched meanwhile.
        if (!again) {
            seenSoFar.sweep(path, pace);
            QThread::msleep(QRandomGenerator::global()->bounded(10, 31));
        }
    }
    if (goal == Goal::Once)
        return nullptr;
    if (unmovable)
        throw FileBusy(QStringLiteral("ロックファイル %1 を削除できません\r"
                                      "ファイルの権限を確かめてからやり直して下さい")
                           .arg(native(path)),
                       FileBusy::Cause::Folder);
    // A folder where no file can be written: no age can be judged there.
    if (!clock.now())
        throw FileBusy(QStringLiteral("%1 のフォルダに書き込めません\r"
                                      "フォルダの権限とディスクの空きを確かめてからやり直して下さい")
                           .arg(native(filePath)),
                       FileBusy::Cause::Folder);
    if (lastOwner == Owner::ThisPc)
        throw FileBusy(QStringLiteral("%1 はこのコンピュータの別の作業で使用中です\r"
                                      "その作業を終えてからやり直して下さい")
                           .arg(native(filePath)));
    // Not renewed while it was watched: its PC stopped, but too short a while
    // ago to take it over yet, or this waiter could not watch it closely
    // enough (it stood still itself now and then).
    const bool stopped = seen.isFile && seenSoFar.of(path).neverChanged(seen, pace.spanMs());
    throw FileBusy(QStringLiteral("%1 は他のコンピュータで使用中です\r"
                                  "しばらくしてからやり直して下さい")
                       .arg(native(filePath)),
                   stopped ? FileBusy::Cause::Stopped : FileBusy::Cause::Held);
}

struct FileLock::Closed
{
    bool own = false;
    quint64 key = 0; // among the holdings
};

std::unique_ptr<FileLock::Closed> FileLock::close()
{
    auto closed = std::make_unique<Closed>();
    if (!m_hold)
        return closed;
    closed->own = held();
    closed->key = m_hold->key;
    m_hold.reset();
    return closed;
}

void FileLock::remove(const Closed &closed)
{
    // Only its own: after a hold that stood still past the stale age another
    // PC may have taken it over. Removed before this process lets go of it,
    // so no other thread takes it for a leftover meanwhile; a removal the
    // share keeps refusing leaves a leftover that this process's next lock
    // takes over at once, and another process once this one has ended.
    if (closed.own)
        removeLockFile(m_path);
    const std::lock_guard<std::mutex> lock(heldMutex);
    holdings().erase(closed.key);
}

FileLock::~FileLock()
{
    if (m_hold)
        remove(*close());
}

void FileLock::releaseTogether(std::vector<std::unique_ptr<FileLock>> locks)
{
    std::vector<std::unique_ptr<Closed>> closed;
    for (const std::unique_ptr<FileLock> &lock : locks)
        closed.push_back(lock->close());
    for (size_t i = 0; i < locks.size(); ++i)
        locks[i]->remove(*closed[i]);
}

bool FileLock::held() const { return m_hold && stillOwn(m_path, m_hold->text, m_hold->id); }

namespace {

FileBusy lockMoved(const QString &file)
{
    return FileBusy(QStringLiteral("%1 のロックが他のコンピュータに移ったため、保存しませんでした\r"
                                   "しばらくしてからやり直して下さい")
                        .arg(native(file)));
}

} // namespace

void FileLock::requireHeld() const
{
    if (!held())
        throw lockMoved(m_file);
}

bool FileLock::holdsAnyNamed(const QString &fileName)
{
    const std::lock_guard<std::mutex> lock(heldMutex);
    for (const auto &[lock, holding] : holdings())
        if (holding.ours() && holding.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void FileLock::requireHeldWhereHeld(const QStringList &names)
{
    std::vector<std::pair<QString, Holding>> checked;
    {
        const std::lock_guard<std::mutex> lock(heldMutex);
        for (const QString &name : names) {
            const QString path = lockPath(name);
            for (const auto &[lock, holding] : holdings())
                if (holding.ours() && holding.lockPath == path)
                    checked.emplace_back(name, holding);
        }
    }
    // Read outside the mutex: on a share each look is a trip to the server.
    for (const auto &[name, holding] : checked)
        if (!stillOwn(holding.lockPath, holding.hold, holding.id))
            throw lockMoved(name);
}

namespace detail {

void setLockRemovalHook(std::function<bool(const QString &)> hook) { removalHook() = std::move(hook); }

void setLockHadHook(std::function<void(const QString &)> hook) { hadHook() = std::move(hook); }

void setTakeoverHook(std::function<void(const QString &)> hook) { takeoverHook() = std::move(hook); }

} // namespace detail

} // namespace tvr
