// Loaded before the C library (LD_PRELOAD) into a program of the tests, it
// makes each file call on a path under TVR_SLOW_DIR, and on each file opened
// there, take TVR_SLOW_MS milliseconds longer: a PC that reaches the file
// server over a slow or busy network (a wireless one at its worst), where
// every call is a trip to the server. With TVR_SLOW_FDS=0 only the calls
// that name a path are slowed (a client that caches what it reads and
// writes of a file it has open).

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

// Filled once from the environment. With TVR_SLOW_DIR unset, length is 0 and no path is slowed.
// With TVR_SLOW_MS unset, the delay is 0 and linger() returns at once.
struct Setting
{
    const char *dir = nullptr;
    // The prefix match compares exactly this many bytes, so any path whose text begins with
    // TVR_SLOW_DIR counts.
    size_t length = 0;
    long delayNs = 0;
    bool slowFds = true; // also the calls on a file opened there

    Setting()
    {
        dir = std::getenv("TVR_SLOW_DIR");
        length = dir ? std::strlen(dir) : 0;
        const char *ms = std::getenv("TVR_SLOW_MS");
        // Milliseconds are turned into nanoseconds, e.g. 250 becomes 250000000.
        delayNs = ms ? std::atol(ms) * 1000000L : 0;
        const char *fds = std::getenv("TVR_SLOW_FDS");
        // Only the exact value "0" turns descriptor slowing off; an unset variable or any other
        // value keeps it on.
        slowFds = !fds || std::strcmp(fds, "0") != 0;
    }
};

// A function-local static, built thread-safely on first use, so the environment is read once and
// later changes to it are ignored.
const Setting &setting()
{
    static const Setting s;
    return s;
}

constexpr int MaxFd = 4096;
// One flag per descriptor number, marking descriptors opened under the slow folder. Static storage
// starts them all false. Descriptors of 4096 and up are never marked, so they are never slowed.
// Relaxed atomics are enough because each flag is read and written on its own.
std::atomic<bool> slowFds[MaxFd];

bool slowPath(const char *path)
{
    const Setting &s = setting();
    // A null path is never slow.
    return path && s.length > 0 && std::strncmp(path, s.dir, s.length) == 0;
}

bool slowFd(int fd) { return fd >= 0 && fd < MaxFd && slowFds[fd].load(std::memory_order_relaxed); }

void linger()
{
    const long ns = setting().delayNs;
    if (ns <= 0)
        return;
    // The delay is split for timespec, e.g. 1500 ms is 1500000000 ns, giving {1, 500000000}.
    timespec t{ns / 1000000000L, ns % 1000000000L};
    // When a signal interrupts nanosleep, it writes the time left back into t. The loop then
    // sleeps only that remainder, so the whole delay passes.
    while (nanosleep(&t, &t) != 0) {
    }
}

void pauseFor(const char *path)
{
    if (slowPath(path))
        linger();
}

void pauseForFd(int fd)
{
    // With TVR_SLOW_FDS=0 the table is still kept up to date but never causes a pause.
    if (setting().slowFds && slowFd(fd))
        linger();
}

int opened(int fd, bool slow)
{
    // The flag is stored even when false, so a descriptor number reused from an earlier slow file
    // loses its mark. A failed open returns -1, which stores nothing and is passed back as is.
    if (fd >= 0 && fd < MaxFd)
        slowFds[fd].store(slow, std::memory_order_relaxed);
    return fd;
}

// RTLD_NEXT finds the next definition after this library in search order, the C library's. Each
// wrapper keeps it in its own static, resolved on first call.
template <typename F> F real(const char *name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }

// The mode argument is passed only with O_CREAT or O_TMPFILE, so it is read only then. It is read
// as int because variadic arguments are promoted.
mode_t modeOf(int flags, va_list args) { return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0; }

} // namespace

extern "C" {

// The delay comes before the real open, so a slow open costs one pause. The result is then marked
// so that later calls on the new descriptor pause too.
#define TVR_OPEN(name)                                                                                                 \
    int name(const char *path, int flags, ...)                                                                         \
    {                                                                                                                  \
        static const auto next = real<int (*)(const char *, int, ...)>(#name);                                         \
        va_list args;                                                                                                  \
        va_start(args, flags);                                                                                         \
        const mode_t mode = modeOf(flags, args);                                                                       \
        va_end(args);                                                                                                  \
        const bool slow = slowPath(path);                                                                              \
        if (slow)                                                                                                      \
            linger();                                                                                                  \
        return opened(next(path, flags, mode), slow);                                                                  \
    }
// Both the plain and the 64-bit entry points are covered, so a caller gets the delay whichever
// symbol it links.
TVR_OPEN(open)
TVR_OPEN(open64)

#define TVR_OPENAT(name)                                                                                               \
    int name(int dirfd, const char *path, int flags, ...)                                                              \
    {                                                                                                                  \
        static const auto next = real<int (*)(int, const char *, int, ...)>(#name);                                    \
        va_list args;                                                                                                  \
        va_start(args, flags);                                                                                         \
        const mode_t mode = modeOf(flags, args);                                                                       \
        va_end(args);                                                                                                  \
        const bool slow = slowPath(path) || (path && path[0] != '/' && slowFd(dirfd));                                 \
        if (slow)                                                                                                      \
            linger();                                                                                                  \
        return opened(next(dirfd, path, flags, mode), slow);                                                           \
    }
TVR_OPENAT(openat)
TVR_OPENAT(openat64)

int close(int fd)
{
    // As with every wrapper here, the real function is found on the first call and kept.
    static const auto next = real<int (*)(int)>("close");
    pauseForFd(fd);
    // The mark is cleared before the real close. A descriptor number handed out again by another
    // thread right after the close is then not reset by this call.
    opened(fd, false);
    return next(fd);
}

ssize_t read(int fd, void *buffer, size_t count)
{
    static const auto next = real<ssize_t (*)(int, void *, size_t)>("read");
    // The pause is per call, not per byte: one read of a megabyte costs one delay, while a
    // thousand small reads cost a thousand.
    pauseForFd(fd);
    return next(fd, buffer, count);
}

ssize_t write(int fd, const void *buffer, size_t count)
{
    static const auto next = real<ssize_t (*)(int, const void *, size_t)>("write");
    pauseForFd(fd);
    return next(fd, buffer, count);
}

#define TVR_PIO(name, Buffer)                                                                                          \
    ssize_t name(int fd, Buffer buffer, size_t count, off_t at)                                                        \
    {                                                                                                                  \
        static const auto next = real<ssize_t (*)(int, Buffer, size_t, off_t)>(#name);                                 \
        pauseForFd(fd);                                                                                                \
        return next(fd, buffer, count, at);                                                                            \
    }
// Positional reads and writes pause like read and write; the offset plays no part.
TVR_PIO(pread, void *)
TVR_PIO(pread64, void *)
TVR_PIO(pwrite, const void *)
TVR_PIO(pwrite64, const void *)

#define TVR_FDCALL(name)                                                                                               \
    int name(int fd)                                                                                                   \
    {                                                                                                                  \
        static const auto next = real<int (*)(int)>(#name);                                                            \
        pauseForFd(fd);                                                                                                \
        return next(fd);                                                                                               \
    }
TVR_FDCALL(fsync)
TVR_FDCALL(fdatasync)
TVR_FDCALL(syncfs)

#define TVR_FSTAT(name, Stat)                                                                                          \
    int name(int fd, Stat *st)                                                                                         \
    {                                                                                                                  \
        static const auto next = real<int (*)(int, Stat *)>(#name);                                                    \
        pauseForFd(fd);                                                                                                \
        return next(fd, st);                                                                                           \
    }
TVR_FSTAT(fstat, struct stat)
TVR_FSTAT(fstat64, struct stat64)

#define TVR_STAT(name, Stat)                                                                                           \
    int name(const char *path, Stat *st)                                                                               \
    {                                                                                                                  \
        static const auto next = real<int (*)(const char *, Stat *)>(#name);                                           \
        pauseFor(path);                                                                                                \
        return next(path, st);                                                                                         \
    }
TVR_STAT(stat, struct stat)
TVR_STAT(stat64, struct stat64)
TVR_STAT(lstat, struct stat)
TVR_STAT(lstat64, struct stat64)

#define TVR_FSTATAT(name, Stat)                                                                                        \
    int name(int dirfd, const char *path, Stat *st, int flags)                                                         \
    {                                                                                                                  \
        static const auto next = real<int (*)(int, const char *, Stat *, int)>(#name);                                 \
        if (slowPath(path) || ((!path || !*path) && slowFd(dirfd)))                                                    \
            linger();                                                                                                  \
        return next(dirfd, path, st, flags);                                                                           \
    }
TVR_FSTATAT(fstatat, struct stat)
TVR_FSTATAT(fstatat64, struct stat64)

int statx(int dirfd, const char *path, int flags, unsigned int mask, struct statx *out)
{
    static const auto next = real<int (*)(int, const char *, int, unsigned int, struct statx *)>("statx");
    // An empty or null path makes statx describe dirfd itself, so it is slowed when that
    // descriptor was opened under the slow folder.
    if (slowPath(path) || ((!path || !*path) && slowFd(dirfd)))
        linger();
    return next(dirfd, path, flags, mask, out);
}

int rename(const char *from, const char *to)
{
    static const auto next = real<int (*)(const char *, const char *)>("rename");
    // Only the source path is matched, so a rename into the slow folder from outside it is not
    // slowed.
    pauseFor(from);
    return next(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    static const auto next = real<int (*)(int, const char *, int, const char *)>("renameat");
    // from is matched as given, so a relative name resolved against fromDir is slowed only if its
    // own text begins with TVR_SLOW_DIR.
    pauseFor(from);
    return next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    static const auto next = real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    // The same source-only match as renameat; flags play no part in the delay.
    pauseFor(from);
    return next(fromDir, from, toDir, to, flags);
}

int link(const char *from, const char *to)
{
    static const auto next = real<int (*)(const char *, const char *)>("link");
    // Matched on the existing name only, like rename.
    pauseFor(from);
    return next(from, to);
}

int unlink(const char *path)
{
    static const auto next = real<int (*)(const char *)>("unlink");
    // Deletes under the slow folder cost one pause each.
    pauseFor(path);
    return next(path);
}

int unlinkat(int dirfd, const char *path, int flags)
{
    static const auto next = real<int (*)(int, const char *, int)>("unlinkat");
    // Matched on the path text only; dirfd is not looked at, unlike openat.
    pauseFor(path);
    return next(dirfd, path, flags);
}

int access(const char *path, int how)
{
    static const auto next = real<int (*)(const char *, int)>("access");
    // Existence checks, frequent in lock and file probing, each pay the delay.
    pauseFor(path);
    return next(path, how);
}

int mkdir(const char *path, mode_t mode)
{
    static const auto next = real<int (*)(const char *, mode_t)>("mkdir");
    // A folder made under the slow folder costs one pause.
    pauseFor(path);
    return next(path, mode);
}

DIR *opendir(const char *path)
{
    static const auto next = real<DIR *(*)(const char *)>("opendir");
    // Opening a folder pauses once; reading its entries does not go through these wrappers.
    pauseFor(path);
    return next(path);
}

} // extern "C"
