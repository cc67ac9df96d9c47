#pragma once

// Real processes for the tests of what several PCs, or a PC switched off,
// do to shared files: child processes forked from the test, started together,
// or one killed at a chosen moment of its work.

#include <QString>

#include <chrono>
#include <functional>
#include <vector>

namespace tvr::test {

// `count` child processes, each running body(i) once and exiting with its
// result (100 when it throws). They start together, when all are made.
class Children
{
public:
    Children(int count, const std::function<int(int)> &body);
    // Waits for every child; their exit codes (-1 for one ended by a signal).
    std::vector<int> wait();

private:
    std::vector<int> m_pids;
};

// A pipe that processes forked after it meet at: one says, another waits
// until it is said (once for each say()).
class Meeting
{
public:
    Meeting();
    ~Meeting();
    Meeting(const Meeting &) = delete;
    Meeting &operator=(const Meeting &) = delete;

    void say() const;
    void await() const;

private:
    int m_fds[2] = {-1, -1};
};

// Runs `work` in a child process; true when a signal ended it (the work
// killed itself at a chosen step, as a PC switched off there).
bool killedInChild(const std::function<void()> &work);

// Runs `save` in a child process that is killed (as a PC switched off) in
// its batch's commit once the journal is durable and `renamed` of the files
// are renamed. True when the kill came there.
bool stoppedAfterRenames(int renamed, const std::function<void()> &save);

// A save run in a child process that holds once `renamed` of its batch's files
// are renamed (a share that hesitates between the renames), until resume().
class PausedSave
{
public:
    PausedSave(int renamed, const std::function<void()> &save);
    ~PausedSave();
    PausedSave(const PausedSave &) = delete;
    PausedSave &operator=(const PausedSave &) = delete;

    // Waits until the save holds there; false when it ended before.
    bool held();
    void resume();
    // Waits for the save's end: true when it ended well (no error thrown).
    bool endedWell();

private:
    int m_paused[2] = {-1, -1};
    int m_resume[2] = {-1, -1};
    int m_pid = -1;
};

// Work run in a child process that stands still where it calls standStill()
// (SIGSTOP: a PC whose network dropped in the middle of a file call, or whose
// lid was closed) until the test lets it go on.
class StandingChild
{
public:
    explicit StandingChild(const std::function<int()> &work);
    // Lets it go on and waits for it.
    ~StandingChild();
    StandingChild(const StandingChild &) = delete;
    StandingChild &operator=(const StandingChild &) = delete;

    // In the child: stands still here until the test lets it go on.
    static void standStill();
    // Waits until it stands still; false when it ended before.
    bool stoodStill();
    void goOn();
    // Waits for its end: what `work` returned (100 when it threw, -1 when a
    // signal ended it).
    int wait();

private:
    int m_pid = -1;
};

// Runs `work` in a child process and kills it (SIGKILL, as a PC switched off
// ends a save) `delay` after the start. Returns false when the work ended
// before.
bool killedAfter(std::chrono::microseconds delay, const std::function<void()> &work);

// Runs `work` as the user nobody (uid and gid 65534) in a child process when
// the test runs as root, which reads every file whatever its mode; as any
// other user, in this process. Returns what `work` returned (100 when the user
// could not be changed, -1 when the child did not end normally).
int asPlainUser(const std::function<int()> &work);

// Lets every user read and write `folder` and everything in it (folders
// 0777, files 0666), so that work run by asPlainUser meets only the modes a
// test sets afterwards.
void openToEveryone(const QString &folder);

// How long a child process running `work` lives from its start at the gate, as
// killedAfter counts: the range of delays that end it within its work (the
// shortest of a few runs).
std::chrono::microseconds timeInChild(const std::function<void()> &work);

} // namespace tvr::test
