#include "platform/atomicwrite.h"
#include "platform/filelock.h"
#include "platform/fileops.h"
#include "platform/recordfile.h"
#include "platform/temporaries.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "tests/support/children.h"
#include "tests/support/tempfolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace tvr;
using tvr::test::Children;
using tvr::test::TempFolder;

namespace {

const FileLock::Timing Short{5, 300};

QByteArray thisHost() { return QSysInfo::machineHostName().toUtf8(); }

// The process number of a process that has ended.
qint64 endedPid()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

void makeOld(const QString &path)
{
    const time_t old = QDateTime::currentDateTime().addSecs(-60).toSecsSinceEpoch();
    utimbuf times{old, old};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

TEST(FileLock, AFreeLockIsHeldByThisProcessAndGoneAfterwards)
{
    TempFolder d;
    const QString data = d.file(QStringLiteral("tvr11.dat"));
    {
        FileLock lock(data, Short);
        EXPECT_TRUE(lock.held());
        // This PC, this process, the number of this hold, no renewal yet.
        const QList<QByteArray> lines = d.read(QStringLiteral("tvr11.dat.lock")).split('\n');
        ASSERT_EQ(lines.size(), 5);
        EXPECT_EQ(lines[0], thisHost());
        EXPECT_EQ(lines[1], QByteArray::number(QCoreApplication::applicationPid()));
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(QString::fromLatin1(lines[2])).hasMatch());
        EXPECT_EQ(lines[3], "00000000");
    }
    EXPECT_FALSE(d.exists(QStringLiteral("tvr11.dat.lock")));
    // A lock made again names another hold.
    const auto holdOf = [&] {
        FileLock lock(data, Short);
        return d.read(QStringLiteral("tvr11.dat.lock")).split('\n').value(2);
    };
    EXPECT_NE(holdOf(), holdOf());
}

TEST(FileLock, LeftLocksAreTakenOverAndALiveOneIsRefusedWithTheFileNamed)
{
    struct Case
    {
        const char *what;
        QByteArray owner;
        bool old;
        bool taken;
        bool guardLeft = false; // a waiter stopped while it took over a lock before
    };
    const QByteArray live = "server-pc\n4242\n";
    const std::vector<Case> cases = {
        {"another PC, fresh", live, false, false},
        {"another PC, older than the stale age", live, true, true},
        {"another PC, older than the stale age, a takeover left", live, true, true, true},
        {"an ended process of this PC", thisHost() + '\n' + QByteArray::number(endedPid()) + '\n', false, true},
        {"this PC's running process", thisHost() + '\n' + QByteArray::number(qint64(getppid())) + '\n', false, false},
        {"an empty file, fresh", QByteArray(), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder d;
        const QString data = d.file(QStringLiteral("tvr11.dat"));
        d.write(QStringLiteral("tvr11.dat.lock"), c.owner);
        if (c.old)
            makeOld(d.file(QStringLiteral("tvr11.dat.lock")));
        if (c.guardLeft) {
            d.write(QStringLiteral("tvr11.dat.lock.take"), live);
            makeOld(d.file(QStringLiteral("tvr11.dat.lock.take")));
        }
        if (c.taken) {
            // Another PC's lock is watched for three renewals before it is taken.
            FileLock lock(data, {5, 3000});
            EXPECT_TRUE(lock.held());
            continue;
        }
        try {
            FileLock lock(data, Short);
            ADD_FAILURE() << "taken";
        } catch (const FileBusy &e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(data)));
        }
        EXPECT_EQ(d.read(QStringLiteral("tvr11.dat.lock")), c.owner);
    }
}

TEST(FileLock, AStaleLockThatCannotBeDeletedEndsTheWaitWithAMessage)
{
    TempFolder d;
    const QString data = d.file(QStringLiteral("tvr11.dat"));
    // A folder in the lock file's place cannot be deleted as a file.
    ASSERT_TRUE(QDir(d.path()).mkpath(QStringLiteral("tvr11.dat.lock/inside")));
    makeOld(d.file(QStringLiteral("tvr11.dat.lock")));
    QElapsedTimer timer;
    timer.start();
    try {
        // However long the wait: what cannot be moved now is not moved by waiting.
        FileLock lock(data, {5, 600000});
        FAIL() << "taken";
    } catch (const FileBusy &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("削除できません")));
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(FileLock::lockPath(data))));
    }
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(FileLock, AFolderWhereNoLockFileCanBeMadeIsAnErrorWithTheSystemsReason)
{
    TempFolder d;
    const QString data = d.file(QStringLiteral("gone/tvr11.dat"));
    QElapsedTimer timer;
    timer.start();
    try {
        FileLock lock(data, Short);
        FAIL() << "held without a lock file";
    } catch (const FileBusy &e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(FileLock::lockPath(data))))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("No such file or directory"))) << e.message().toStdString();
    }
    EXPECT_LT(timer.elapsed(), 300) << "no wait for a folder that cannot hold a lock";
}

TEST(FileLock, TheLockOfAnotherHolderIsNotDeletedAtRelease)
{
    TempFolder d;
    const QString data = d.file(QStringLiteral("tvr11.dat"));
    {
        FileLock lock(data, Short);
        // Taken over meanwhile by a PC that judged this hold stale.
        d.write(QStringLiteral("tvr11.dat.lock"), "server-pc\n4242\n");
        EXPECT_FALSE(lock.held());
    }
    EXPECT_EQ(d.read(QStringLiteral("tvr11.dat.lock")), "server-pc\n4242\n");
}

TEST(FileLock, RetryWhileBusyAsksAndRunsAgainOrGivesUp)
{
    ScriptedDialogs dialogs;
    int runs = 0;
    const auto busyOnce = [&] {
        if (++runs == 1)
            throw FileBusy(QStringLiteral("tvr11.dat は他のコンピュータで使用中です"));
    };
    dialogs.answerYes();
    EXPECT_TRUE(retryWhileBusy(dialogs, busyOnce));
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_TRUE(dialogs.questions().at(0).startsWith(QStringLiteral("tvr11.dat は")));

    runs = 0;
    dialogs.answerNo();
    EXPECT_FALSE(retryWhileBusy(dialogs, [&] {
        ++runs;
        throw FileBusy(QStringLiteral("busy"));
    }));
    EXPECT_EQ(runs, 1);
}

// Several processes under one lock.

namespace {

// One hold as a writer makes it: the marker says nobody else holds the lock
// now (made only when none exists, removed at the end of the hold), then
// the number in `counter` is read, 1 added and written back.
struct Increment
{
    QByteArray marker;
    QByteArray counter;
    QByteArray doubles; // a byte appended for each hold that found the marker

    void run(int pauseUs) const
    {
        const int mark = ::open(marker.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (mark < 0) {
            const int d = ::open(doubles.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            (void)!::write(d, "x", 1);
            ::close(d);
        }
        const int fd = ::open(counter.constData(), O_RDWR);
        char text[16] = {};
        (void)!::pread(fd, text, sizeof text - 1, 0);
        const QByteArray next = QByteArray::number(std::atoi(text) + 1).rightJustified(8, '0');
        if (pauseUs > 0)
            ::usleep(useconds_t(pauseUs));
        (void)!::pwrite(fd, next.constData(), size_t(next.size()), 0);
        ::close(fd);
        if (mark >= 0) {
            ::close(mark);
            ::unlink(marker.constData());
        }
    }
};

struct Outcome
{
    int increments = 0;
    int doubleHolds = 0;
    int busy = 0;
};

Outcome outcome(const TempFolder &d, const std::vector<int> &codes)
{
    Outcome o;
    o.increments = d.read(QStringLiteral("counter")).toInt();
    o.doubleHolds = int(d.read(QStringLiteral("doubles")).size());
    for (int code : codes)
        o.busy += code;
    return o;
}

Increment incrementIn(const TempFolder &d)
{
    d.write(QStringLiteral("counter"), "00000000");
    return {QFile::encodeName(d.file(QStringLiteral("held"))), QFile::encodeName(d.file(QStringLiteral("counter"))),
            QFile::encodeName(d.file(QStringLiteral("doubles")))};
}

} // namespace

TEST(FileLockProcesses, NoIncrementIsLostAndNobodyHoldsWithAnother)
{
    constexpr int Processes = 8;
    constexpr int Rounds = 250;
    TempFolder d;
    const QString data = d.file(QStringLiteral("tvr11.dat"));
    const Increment increment = incrementIn(d);
    Children children(Processes, [&](int) {
        int busy = 0;
        for (int i = 0; i < Rounds; ++i) {
            try {
                FileLock lock(data, {5, 20000});
                increment.run(200);
            } catch (const FileBusy &) {
                ++busy;
            }
        }
        return busy;
    });
    const Outcome o = outcome(d, children.wait());
    EXPECT_EQ(o.busy, 0);
    EXPECT_EQ(o.increments, Processes * Rounds);
    EXPECT_EQ(o.doubleHolds, 0);
}

TEST(FileLockProcesses, AStaleLockIsTakenOverByOneWaiterAtATime)
{
    constexpr int Processes = 6;
    constexpr int Runs = 10;
    int increments = 0;
    int doubleHolds = 0;
    for (int run = 0; run < Runs; ++run) {
        TempFolder d;
        const QString data = d.file(QStringLiteral("tvr11.dat"));
        const Increment increment = incrementIn(d);
        d.write(QStringLiteral("tvr11.dat.lock"), "server-pc\n4242\n");
        makeOld(d.file(QStringLiteral("tvr11.dat.lock")));
        Children children(Processes, [&](int) {
            FileLock lock(data, {5, 20000});
            increment.run(2000);
            return 0;
        });
        const Outcome o = outcome(d, children.wait());
        increments += o.increments;
        doubleHolds += o.doubleHolds;
    }
    EXPECT_EQ(increments, Processes * Runs);
    EXPECT_EQ(doubleHolds, 0);
}

TEST(FileLock, ALockThatLooksStoppedIsWatchedToItsEndEvenPastTheWait)
{
    // The wait (0.3 s) is over before a watch (1.5 s) is, as when the looks
    // at many lock files on a slow share take that long: a lock whose text
    // has not changed since it was first seen is still watched to the end,
    // and taken over when it stopped; a live one ends the wait as usual.
    const FileLock::Timing timing{5, 300};
    {
        SCOPED_TRACE("another PC's lock, not renewed, older than the stale age");
        TempFolder d;
        const QString data = d.file(QStringLiteral("tvr11.dat"));
        d.write(QStringLiteral("tvr11.dat.lock"), "server-pc\n4242\n0123456789abcdef\n00000003\n");
        makeOld(FileLock::lockPath(data));
        FileLock lock(data, timing);
        EXPECT_TRUE(lock.held());
    }
    {
        SCOPED_TRACE("another holder, renewing its lock");
        TempFolder d;
        const QString data = d.file(QStringLiteral("tvr11.dat"));
        std::atomic<bool> holding{false};
        std::atomic<bool> done{false};
        std::thread holder([&] {
            FileLock lock(data, {5, 5000}); // renewed every 0.5 s
            makeOld(FileLock::lockPath(data));
            holding = true;
            while (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        while (!holding)
            std::this_thread::yield();
        try {
            FileLock lock(data, timing);
            ADD_FAILURE() << "taken from a live holder";
        } catch (const FileBusy &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("このコンピュータの別の作業で使用中です")))
                << e.message().toStdString();
        }
        done = true;
        holder.join();
    }
}

TEST(FileLock, ALockRenewedByItsHolderIsNotTakenOverPastTheStaleAge)
{
    TempFolder d;
    const QString data = d.file(QStringLiteral("tvr11.dat"));
    std::atomic<bool> holding{false};
    std::atomic<bool> released{false};
    std::thread holder([&] {
        {
            FileLock lock(data, {1, 5000});
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1800)); // a save on a slow share
            EXPECT_TRUE(lock.held());
            released = true;
        }
    });
    while (!holding)
        std::this_thread::yield();
    bool taken = false;
    try {
        FileLock lock(data, {1, 5000});
        taken = true;
        EXPECT_TRUE(released) << "taken over from a live holder";
    } catch (const FileBusy &) {
    }
    holder.join();
    EXPECT_TRUE(taken);
}

TEST(FileLock, ALiveLockWhoseTimeTheShareKeepsIsNeverTakenAndAStoppedOneIs)
{
    // Another PC holds the lock on a share that stamps a file's time once and
    // keeps it while the file is held open (Samba and Windows servers do), so
    // the time is past the stale age however often the holder renews it.
    for (const bool switchedOff : {false, true}) {
        SCOPED_TRACE(switchedOff ? "the holder was switched off" : "the holder is live");
        TempFolder d;
        const QString data = d.file(QStringLiteral("tvr11.dat"));
        const QString lock = FileLock::lockPath(data);
        const test::Meeting holding;
        Children pcs(2, [&](int pc) {
            if (pc == 0) {
                detail::setHostName("holder-pc");
                FileLock mine(data, {5, 3000});
                makeOld(lock);
                holding.say();
                if (switchedOff)
                    ::raise(SIGKILL);
                QElapsedTimer held;
                held.start();
                while (held.elapsed() < 4500) {
                    const time_t old = QDateTime::currentDateTime().addSecs(-60).toSecsSinceEpoch();
                    const utimbuf times{old, old};
                    utime(QFile::encodeName(lock).constData(), &times); // gone once taken over
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                return mine.held() ? 0 : 1;
            }
            holding.await();
            try {
                FileLock theirs(data, {5, 3000});
                return 2;
            } catch (const FileBusy &e) {
                return e.heldByOther() ? 3 : 4;
            }
        });
        // 2: the waiter had the lock; 3: it was told the file is in use.
        EXPECT_EQ(pcs.wait(), switchedOff ? (std::vector<int>{-1, 2}) : (std::vector<int>{0, 3}));
    }
}

TEST(FileLock, ALockFileTheShareWouldNotRemoveAtOnceIsRemovedOrTakenOverByItsOwnProcess)
{
    TempFolder d;
    const QString data = d.file(QStringLiteral("tvr11.dat"));
    const QString lock = FileLock::lockPath(data);
    const auto refuse = [](int times) {
        auto left = std::make_shared<int>(times);
        detail::setLockRemovalHook([left](const QString &) { return (*left)-- <= 0; });
    };
    struct NoHook
    {
        ~NoHook() { detail::setLockRemovalHook({}); }
    } noHook;

    // The first removal is refused: the next one goes through.
    refuse(1);
    { FileLock held(data); }
    EXPECT_FALSE(QFile::exists(lock));

    // Refused for good: the lock file stays. This process takes its own
    // leftover at once; another process of this PC is told the file is in
    // use on this PC.
    refuse(1000);
    { FileLock held(data); }
    detail::setLockRemovalHook({});
    ASSERT_TRUE(QFile::exists(lock));
    Children other(1, [&](int) {
        try {
            FileLock theirs(data, {30, 300});
            return 1;
        } catch (const FileBusy &e) {
            return e.message().contains(QStringLiteral("このコンピュータの別の作業で使用中です")) ? 0 : 2;
        }
    });
    EXPECT_EQ(other.wait(), std::vector<int>{0});
    QElapsedTimer waited;
    waited.start();
    {
        FileLock again(data, {30, 5000});
        EXPECT_TRUE(again.held());
        EXPECT_LT(waited.elapsed(), 2000) << "taken over at once, not after the wait";
    }
    EXPECT_FALSE(QFile::exists(lock));
}

TEST(FileLock, AHolderWhoseLockWasTakenOverWritesNothing)
{
    // Another PC took the lock over after this one stood still past the stale
    // age: the holder's check says so, and no writer of the program changes
    // the file any more (the whole-file writer at its rename, a record written
    // in place), whatever spelling of the file's name the write was given.
    TempFolder d;
    const QString data = d.file(QStringLiteral("tvr11.dat"));
    d.write(QStringLiteral("tvr11.dat"), "oooo");
    FileLock held(data);
    EXPECT_NO_THROW(held.requireHeld());
    writeWholeFile(data, "nnnn"); // still its own
    EXPECT_EQ(d.read(QStringLiteral("tvr11.dat")), "nnnn");
    QFile::remove(FileLock::lockPath(data));
    d.write(QStringLiteral("tvr11.dat.lock"), "another-pc\n77\n");
    EXPECT_FALSE(held.held());
    const auto refused = [&](const std::function<void()> &write) {
        try {
            write();
            return QStringLiteral("written");
        } catch (const FileBusy &e) {
            return e.message();
        }
    };
    const QString moved = QDir::toNativeSeparators(data) + QStringLiteral(" のロックが他のコンピュータに移ったため");
    EXPECT_TRUE(refused([&] { held.requireHeld(); }).startsWith(moved));
    EXPECT_TRUE(refused([&] { writeWholeFile(data, "xxxx"); }).contains(moved));
    EXPECT_TRUE(refused([&] { writeWholeFile(d.path() + QStringLiteral("/./tvr11.dat"), "xxxx"); }).contains(moved));
    EXPECT_TRUE(refused([&] {
                    RecordFile file(data, 2, RecordFile::ReadWrite);
                    file.write(1, Record(QByteArray("xx")));
                }).contains(moved));
    EXPECT_EQ(d.read(QStringLiteral("tvr11.dat")), "nnnn");
    EXPECT_EQ(QDir(d.path()).entryList({QStringLiteral("tvr11.dat.*")}, QDir::Files),
              QStringList{QStringLiteral("tvr11.dat.lock")});
    // Another file of the folder, whose lock this process does not hold, is
    // written as ever; so is this one by the PC that took the lock (here a
    // process made by fork, which holds none of this one's locks).
    writeWholeFile(d.file(QStringLiteral("tvr12.dat")), "nnnn");
    EXPECT_EQ(d.read(QStringLiteral("tvr12.dat")), "nnnn");
    Children other(1, [&](int) {
        writeWholeFile(data, "bbbb");
        return 0;
    });
    EXPECT_EQ(other.wait(), std::vector<int>{0});
    EXPECT_EQ(d.read(QStringLiteral("tvr11.dat")), "bbbb");
}

TEST(FileLock, ALockFileMadeAgainWithTheSameTextIsNotTheOneHeld)
{
    TempFolder d;
    const QString data = d.file(QStringLiteral("tvr11.dat"));
    FileLock first(data, Short);
    // Another PC took the first over (this process stood still past the stale
    // age) and let it go; this process then locked the file again.
    ASSERT_TRUE(QFile::remove(FileLock::lockPath(data)));
    FileLock second(data, Short);
    EXPECT_FALSE(first.held());
    EXPECT_TRUE(second.held());
    EXPECT_THROW(first.requireHeld(), FileBusy);
}

TEST(FileLock, ALiveLockCaughtInATakeoverGivesWayToANewOneAndNothingIsLeftAside)
{
    // The waiter judged the lock stale and moved it aside; meanwhile its
    // holder renewed it (it is live) and another waiter made a new lock file
    // in its place, so it cannot be put back.
    TempFolder d;
    const QString data = d.file(QStringLiteral("tvr11.dat"));
    d.write(QStringLiteral("tvr11.dat.lock"), "holder-pc\n11\n00000007\n");
    makeOld(FileLock::lockPath(data));
    bool caught = false;
    detail::setTakeoverHook([&](const QString &aside) {
        if (std::exchange(caught, true))
            return;
        QFile moved(aside);
        ASSERT_TRUE(moved.open(QIODevice::WriteOnly));
        moved.write("holder-pc\n11\n00000008\n");
        moved.close();
        d.write(QStringLiteral("tvr11.dat.lock"), "third-pc\n9\n");
    });
    struct NoHook
    {
        ~NoHook() { detail::setTakeoverHook({}); }
    } noHook;
    EXPECT_THROW(FileLock(data, {5, 2500}), FileBusy);
    EXPECT_TRUE(caught);
    EXPECT_EQ(d.read(QStringLiteral("tvr11.dat.lock")), "third-pc\n9\n");
    EXPECT_EQ(QDir(d.path()).entryList({QStringLiteral("*.stale")}, QDir::Files), QStringList());
}

TEST(FileLock, AFolderThatCannotBeWrittenIsSaidSoNotThatTheFileIsInUse)
{
    // Read-only for the person at this PC, with another PC's fresh lock in it.
    TempFolder d;
    const QString data = d.file(QStringLiteral("tvr11.dat"));
    d.write(QStringLiteral("tvr11.dat.lock"), "other-pc\n12\n");
    ASSERT_EQ(::chmod(QFile::encodeName(d.path()).constData(), 0555), 0);
    const int outcome = test::asPlainUser([&] {
        try {
            FileLock lock(data, {30, 300});
            return 1;
        } catch (const FileBusy &e) {
            return e.message().contains(QStringLiteral("のフォルダに書き込めません")) && !e.heldByOther() ? 0 : 2;
        }
    });
    ASSERT_EQ(::chmod(QFile::encodeName(d.path()).constData(), 0700), 0);
    EXPECT_EQ(outcome, 0);
}

TEST(Temporaries, OnlyTheProgramsOwnTemporaryNamesAreRecognised)
{
    const std::vector<std::pair<const char *, bool>> names = {
        {"tvr11.dat.aBcDeF", true},                                            // a save stopped before its rename
        {"Tavrino.ini.Qw3rTy", true},       {"master.dat.1a2b3c4d.tmp", true}, // a first start stopped part-way
        {"tvr2s11.dat.0000ffff.tmp", true}, {"tvr11.dat", false},
        {"tvr11.dat.backup", false}, // a copy a person made
        {"tvr11.dat.BACKUP", false},        {"tvr11.dat.lock", false},
        {"Tavrino.exe.Config", false},      {"notes.txt.AbCdEf", false},
        {"tvr11.dat.aBcDeFg", false},       {"master.dat.1a2b3c4.tmp", false},
        {"tavrino-clock.0a1b2c3d.tmp", true}, // a clock probe of a start stopped part-way
        {"tvr11.dat.0a1b2c3d.jnl", false},    {"notes.tmp", false},
        {"tvr11.dat.lock.0a1b2c3d.stale", true}, // a stale lock whose removal the share refused
        {"tvr11.dat.lock.stale", false},
        {"tvr1.dat.0a1b2c3d.jnl.12345678.tmp", true}, // a journal written again for another PC
        {"Tavrino.id.0a1b2c3d.tmp", true},
    };
    for (const auto &[name, own] : names)
        EXPECT_EQ(isOwnTemporaryName(QString::fromUtf8(name)), own) << name;
}

TEST(Temporaries, LeftOnesOlderThanTheStartAreRemovedAndNothingElse)
{
    TempFolder d;
    for (const char *name : {"tvr11.dat.aBcDeF", "tvr11.dat.backup", "tvr11.dat", "x.dat.0123abcd.tmp"})
        d.write(QString::fromUtf8(name), "x");
    for (const char *name : {"tvr11.dat.aBcDeF", "tvr11.dat.backup", "tvr11.dat"})
        makeOld(d.file(QString::fromUtf8(name)));
    // Written just now (another PC's save in progress): stays.
    EXPECT_EQ(removeLeftTemporaries({d.path()}, 30), 1);
    EXPECT_FALSE(d.exists(QStringLiteral("tvr11.dat.aBcDeF")));
    EXPECT_TRUE(d.exists(QStringLiteral("tvr11.dat.backup")));
    EXPECT_TRUE(d.exists(QStringLiteral("tvr11.dat")));
    EXPECT_TRUE(d.exists(QStringLiteral("x.dat.0123abcd.tmp")));
}
