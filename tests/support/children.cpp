/*
 * Gives tests child processes that crash, pause or run alongside a save. Children start from a
 * gate pipe: each forked child closes its copy of the write end and blocks reading, and when the
 * parent closes its ends the read returns end of file, so every child waiting at that gate starts
 * at once. Child bodies end through runInChild and never return into the test. statusOf reaps a
 * child and gives its exit code, or -1 if a signal ended it. Hooks on AtomicBatch let a child kill
 * itself or wait for the parent after a given number of renames.
 */
#include "tests/support/children.h"

#include "platform/atomicwrite.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tvr::test {
namespace {

// Blocks until the other end of the gate is closed.
void waitAtGate(int gate)
{
    char c;
    // read returns 0 at end of file, which ends the loop; only an interrupted read is retried.
    while (::read(gate, &c, 1) < 0 && errno == EINTR) {
    }
}

int runInChild(const std::function<int()> &body)
{
    // Starts at 100 so a throwing body exits with 100; _exit below skips atexit handlers and
    // static destructors, so the forked copy of the test runner ends without its shutdown.
    int code = 100;
    try {
        code = body();
    } catch (...) {
    }
    ::_exit(code);
}

int statusOf(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal, such as SIGKILL, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child that runs `body` once the returned gate's write end is closed.
pid_t forkAtGate(int gate[2], const std::function<int()> &body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(gate[1]);
        // The child has already dropped its copy of the write end; holding it, the child would
        // keep the pipe open and never see end of file.
        waitAtGate(gate[0]);
        runInChild(body);
    }
    return pid;
}

// A child running `work` from now on, or -1.
pid_t startChild(const std::function<void()> &work)
{
    int gate[2];
    if (::pipe(gate) != 0)
        return -1;
    // work is captured by reference; the child runs in its own copy of the parent's memory, so the
    // reference is still valid there.
    const pid_t pid = forkAtGate(gate, [&work] {
        work();
        return 0;
    });
    ::close(gate[0]);
    ::close(gate[1]);
    // Both parent ends are closed by now, which released the child; pid is -1 if fork failed.
    return pid;
}

} // namespace

Meeting::Meeting()
{
    // On failure both ends are -1, so say and await return at once instead of blocking.
    if (::pipe(m_fds) != 0)
        m_fds[0] = m_fds[1] = -1;
}

Meeting::~Meeting()
{
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void Meeting::say() const
{
    // Each say hands one byte to one await; a byte written before its await stays in the pipe
    // until read.
    const char c = 1;
    while (::write(m_fds[1], &c, 1) < 0 && errno == EINTR) {
    }
}

void Meeting::await() const
{
    char c;
    while (::read(m_fds[0], &c, 1) < 0 && errno == EINTR) {
    }
}

Children::Children(int count, const std::function<int(int)> &body)
{
    int gate[2];
    if (::pipe(gate) != 0)
        return;
    for (int i = 0; i < count; ++i)
        m_pids.push_back(forkAtGate(gate, [&body, i] { return body(i); }));
    ::close(gate[0]);
    ::close(gate[1]); // every child starts now
}

std::vector<int> Children::wait()
{
    std::vector<int> codes;
    for (int pid : m_pids)
        codes.push_back(statusOf(pid));
    return codes;
}

bool killedInChild(const std::function<void()> &work)
{
    const pid_t pid = startChild(work);
    // True only when the child was ended by a signal, not when it finished or could not start.
    return pid > 0 && statusOf(pid) == -1;
}

bool stoppedAfterRenames(int renamed, const std::function<void()> &save)
{
    return killedInChild([&] {
        // The hook, set only inside the child, gets the count of renames done; at the chosen count
        // the child kills itself and leaves the save stopped there.
        AtomicBatch::setCommitHook([renamed](int done) {
            if (done == renamed)
                ::raise(SIGKILL);
        });
        save();
    });
}

PausedSave::PausedSave(int renamed, const std::function<void()> &save)
{
    if (::pipe(m_paused) != 0 || ::pipe(m_resume) != 0)
        return;
    // At the chosen count the child reports the pause on m_paused and then blocks until the parent
    // sends a byte on m_resume.
    m_pid = startChild([&] {
        AtomicBatch::setCommitHook([this, renamed](int done) {
            if (done != renamed)
                return;
            char c = 1;
            (void)!::write(m_paused[1], &c, 1);
            (void)!::read(m_resume[0], &c, 1);
        });
        save();
    });
    ::close(m_paused[1]); // the parent reads an end once the child is gone
    // -1 marks the end as closed so the destructor does not close it again.
    m_paused[1] = -1;
}

PausedSave::~PausedSave()
{
    // A held child is resumed first so that reaping it cannot block, and only then are the
    // remaining ends closed.
    resume();
    if (m_pid > 0)
        statusOf(m_pid);
    for (int fd : {m_paused[0], m_paused[1], m_resume[0], m_resume[1]})
        if (fd >= 0)
            ::close(fd);
}

bool PausedSave::held()
{
    char c = 0;
    // Reads the pause byte; end of file, when the child exited without reaching the count, gives
    // false.
    return m_pid > 0 && ::read(m_paused[0], &c, 1) == 1;
}

void PausedSave::resume()
{
    // A byte, not the end of the pipe: the child holds a copy of its write end.
    if (m_resume[1] < 0)
        return;
    const char c = 1;
    (void)!::write(m_resume[1], &c, 1);
    ::close(m_resume[1]);
    // -1 makes later calls, including the destructor's, skip the write.
    m_resume[1] = -1;
}

bool PausedSave::endedWell()
{
    resume();
    // m_pid is cleared so the destructor does not reap the child a second time.
    const int pid = std::exchange(m_pid, -1);
    return pid > 0 && statusOf(pid) == 0;
}

StandingChild::StandingChild(const std::function<int()> &work)
{
    int gate[2];
    if (::pipe(gate) != 0)
        return;
    // The single child waits at its own gate, which the two closes below open.
    m_pid = forkAtGate(gate, work);
    ::close(gate[0]);
    ::close(gate[1]);
}

StandingChild::~StandingChild() { wait(); }

// Meant to be called inside the child, which stops itself until goOn.
void StandingChild::standStill() { ::raise(SIGSTOP); }

bool StandingChild::stoodStill()
{
    int status = 0;
    pid_t got;
    // WUNTRACED makes waitpid return when the child stops as well as when it ends.
    while ((got = ::waitpid(m_pid, &status, WUNTRACED)) < 0 && errno == EINTR) {
    }
    if (got == m_pid && WIFSTOPPED(status))
        return true;
    // Any other result means the child ended and was reaped, or cannot be waited for, so its pid
    // is dropped and wait gives -1.
    m_pid = -1; // ended
    return false;
}

void StandingChild::goOn()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGCONT);
}

int StandingChild::wait()
{
    // A stopped child is continued first, or waiting for its end would block for good.
    goOn();
    const int pid = std::exchange(m_pid, -1);
    return pid > 0 ? statusOf(pid) : -1;
}

bool killedAfter(std::chrono::microseconds delay, const std::function<void()> &work)
{
    const pid_t pid = startChild(work);
    if (pid <= 0)
        return false;
    // True only if the kill landed before work finished; a child that had already exited gives its
    // own code and so false.
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    return statusOf(pid) == -1;
}

int asPlainUser(const std::function<int()> &work)
{
    // Without root the work runs in this process, which already lacks root rights.
    if (::geteuid() != 0)
        return work();
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed before the user, since setgid is refused once the process is no
        // longer root; if either call fails the child exits with 100.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(work());
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void openToEveryone(const QString &folder)
{
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // Symbolic links are skipped because chmod follows them and would change their targets.
        if (entry.isSymLink())
            continue;
        ::chmod(QFile::encodeName(entry.filePath()).constData(), entry.isDir() ? 0777 : 0666);
    }
}

std::chrono::microseconds timeInChild(const std::function<void()> &work)
{
    // The shortest of a few runs: one run that waited on another process's
    // use of the disk would spread the kills past the end of most runs.
    std::chrono::microseconds shortest = std::chrono::microseconds::max();
    // Each run times the fork, the work and the reap; a failed fork returns a zero duration.
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = startChild(work);
        if (pid <= 0)
            return {};
        statusOf(pid);
        // Only the fastest of the three runs is kept.
        shortest = std::min(shortest, std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - start));
    }
    return shortest;
}

} // namespace tvr::test
