// A PC that stands still or stops in the middle of a save, as the other PCs
// on the share meet it, with real processes and real files: one that stood
// still past the stale age writes nothing once another has its locks; the
// locks one stopped PC left are had in about one watch, however many; a
// start finishes every save a stopped PC left or says which it could not,
// and two PCs after one stopped save never both leave it half done.

#include "platform/atomicwrite.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/fileops.h"
#include "platform/temporaries.h"
#include "tests/support/children.h"
#include "tests/support/tempfolder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <utime.h>

using namespace tvr;
using namespace tvr::test;

namespace {

// A school's server folder and the program folders of its PCs, each named
// after the PC: files are named relative to the root ("server/data/a.dat",
// "pca/data/own.dat").
struct Share
{
    TempFolder root;

    Share() { QDir().mkpath(server()); }
    ~Share()
    {
        detail::setHostName({});
        detail::setMachineId({});
        setOwnFolder({});
        setDataFolder({});
        FileLock::setDefaultTiming(FileLock::Timing{});
    }
    QString server() const { return root.file(QStringLiteral("server/data")); }
    QString file(const QString &name) const { return root.file(name); }

    // This process from now on: the PC named `host`, its locks with `timing`.
    void asPc(const QByteArray &host, const FileLock::Timing &timing) const
    {
        detail::setHostName(host);
        detail::setMachineId(host);
        setOwnFolder(root.file(QString::fromLatin1(host)));
        setDataFolder(server());
        FileLock::setDefaultTiming(timing);
    }
    void put(const QStringList &names, const QByteArray &text) const
    {
        for (const QString &n : names)
            root.write(n, text);
    }
    // A whole save of each file's "<host> <n>" under their locks, as every
    // writer makes it.
    void save(const QStringList &names, int n = 1) const
    {
        QStringList paths;
        for (const QString &name : names)
            paths.append(file(name));
        const SaveLock lock(paths);
        AtomicBatch batch;
        for (const QString &p : std::as_const(paths))
            batch.add(p, fileops::hostName() + ' ' + QByteArray::number(n));
        batch.commit(lock);
    }
    // What each file holds, one line a file.
    QByteArray state(const QStringList &names) const
    {
        QByteArray each;
        for (const QString &n : names)
            each += root.read(n) + '\n';
        return each;
    }
    // Lock files, journals and temporaries anywhere under the root.
    QStringList leftovers() const
    {
        QStringList left;
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String(".lock")) || path.endsWith(QLatin1String(".jnl"))
                || isOwnTemporaryName(QFileInfo(path).fileName()))
                left.append(path);
        }
        return left;
    }
    // The next start of the PC named `host`: it finishes what was left in
    // the server folder and in its own, then its clean-up runs, taking the
    // temporaries `cleanUpAge` seconds old (0: the clean-up of a start a
    // minute later; a start beside another PC's start takes only those a
    // minute old, as every start does, and never the other's clock probe).
    LeftBatches start(const QByteArray &host, const FileLock::Timing &timing, int cleanUpAge = 0) const
    {
        asPc(host, timing);
        const QStringList folders{server(), server() + QStringLiteral("/first"),
                                  root.file(QString::fromLatin1(host) + QStringLiteral("/data"))};
        const LeftBatches left = finishLeftBatches(folders);
        removeLeftTemporaries(folders, cleanUpAge);
        return left;
    }
    // Lock files under the server folder made `seconds` old.
    void ageLocks(int seconds) const
    {
        const time_t when = QDateTime::currentDateTime().addSecs(-seconds).toSecsSinceEpoch();
        const utimbuf times{when, when};
        QDirIterator it(server(), {QStringLiteral("*.lock")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            ::utime(QFile::encodeName(it.next()).constData(), &times);
    }
};

// A lock not renewed for a second is stale; a waiter watches it for three
// renewals (0.3 s).
const FileLock::Timing Quick{1, 10000};

// Runs a save in this child process and tells how it ended: 0 saved, 3 told
// that its lock moved to another PC, 1 any other error.
int savedOrMoved(const std::function<void()> &save)
{
    try {
        save();
        return 0;
    } catch (const FileBusy &e) {
        return e.message().contains(QStringLiteral("ロックが他のコンピュータに移ったため")) ? 3 : 1;
    } catch (const Error &) {
        return 1;
    }
}

// Stands the child still the first time the hook is called.
std::function<void()> standStillOnce()
{
    return [stood = false]() mutable {
        if (!std::exchange(stood, true))
            StandingChild::standStill();
    };
}

} // namespace

TEST(StoodStill, APcThatStoodStillInItsSaveChangesNothingOnceAnotherPcTookItsLocks)
{
    // PC A's save stands still past the stale age (its network dropped, its
    // lid was closed); PC B saves meanwhile and gets A's locks. A goes on.
    const QString a = QStringLiteral("server/data/a.dat");
    const QString b = QStringLiteral("server/data/b.dat");
    const QString own = QStringLiteral("pca/data/own.dat");
    constexpr int AtSync = -1;
    struct Case
    {
        const char *what;
        QStringList aSaves;
        QStringList bSaves;
        int at;           // AtSync: at the sync of its data; else before its n-th rename, its journal in place
        QByteArray after; // each file, after A's next start
    };
    const std::vector<Case> cases = {
        {"one file, at the sync of its data", {a}, {a}, AtSync, "pcb 1\n"},
        {"two files, at the sync of their data", {a, b}, {a, b}, AtSync, "pcb 1\npcb 1\n"},
        // A's save was in its journal before B came: B finishes its shared
        // file and saves after it; A's next start finishes A's own file.
        {"a shared file and its own, with its journal in place", {a, own}, {a}, 0, "pcb 1\npca 1\n"},
        // Between the check of its first rename and the second: B finishes
        // the shared files and leaves the journal naming A's own file, which
        // A, going on, leaves in place for its next start.
        {"two shared files and its own, after its first rename", {a, b, own}, {b}, 1, "pca 1\npcb 1\npca 1\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Share s;
        s.put(c.aSaves, "old");
        StandingChild pcA([&] {
            s.asPc("pca", Quick);
            WriterHooks hooks;
            if (c.at == AtSync)
                hooks.setSyncHook(standStillOnce());
            else
                hooks.setCommitHook([stand = standStillOnce(), at = c.at](int renamed) mutable {
                    if (renamed == at)
                        stand();
                });
            return savedOrMoved([&] { s.save(c.aSaves); });
        });
        ASSERT_TRUE(pcA.stoodStill());
        Children pcB(1, [&](int) {
            s.asPc("pcb", Quick);
            return savedOrMoved([&] { s.save(c.bSaves); });
        });
        EXPECT_EQ(pcB.wait(), std::vector<int>{0});
        EXPECT_EQ(pcA.wait(), 3) << "A reports its save failed, saying that its lock moved";
        const LeftBatches next = s.start("pca", Quick);
        EXPECT_TRUE(next.clean()) << next.message().toStdString();
        EXPECT_EQ(s.state(c.aSaves), c.after);
        EXPECT_EQ(s.leftovers(), QStringList());
    }
}

namespace {

// Twelve files of a grade that one save changes together, as an attendance
// write-back does, and a save of two files of another folder.
QStringList twelve()
{
    QStringList names;
    for (int m = 1; m <= 12; ++m)
        names.append(QStringLiteral("server/data/first/tvr1m%1.dat").arg(m));
    return names;
}
const QStringList Two{QStringLiteral("server/data/a.dat"), QStringLiteral("server/data/b.dat")};

// PC X's save of `names`, stopped (X switched off) after `renamed` of its
// renames, its locks left behind.
void leaveStoppedSave(const Share &s, const QStringList &names, int renamed, const FileLock::Timing &timing)
{
    QDir().mkpath(s.file(QStringLiteral("server/data/first")));
    s.put(names, "old");
    ASSERT_TRUE(stoppedAfterRenames(renamed, [&] {
        s.asPc("pc-x", timing);
        s.save(names);
    }));
}

// PC X's saves of the twelve files and of the two.
void leaveStoppedSaves(const Share &s, const FileLock::Timing &timing)
{
    leaveStoppedSave(s, twelve(), 4, timing);
    leaveStoppedSave(s, Two, 1, timing);
}

QByteArray all(const QStringList &names, const QByteArray &text)
{
    QByteArray each;
    for (qsizetype i = 0; i < names.size(); ++i)
        each += text + '\n';
    return each;
}

// The stale age 10 s, watched for 3 s; a start waits 6 s in all: room for
// one watch and to spare, not for one a lock.
const FileLock::Timing Start{10, 6000};

} // namespace

TEST(StoppedPc, AStartFinishesEverySaveAStoppedPcLeftInOneWatchOrSaysWhichItCouldNot)
{
    {
        SCOPED_TRACE("the stopped PC's locks are two hours old");
        Share s;
        leaveStoppedSaves(s, Start);
        s.ageLocks(7200);
        const LeftBatches start = s.start("pc-y", Start);
        EXPECT_EQ(start.finished, 2);
        EXPECT_TRUE(start.clean()) << start.message().toStdString();
        EXPECT_EQ(s.state(twelve() + Two), all(twelve() + Two, "pc-x 1"));
        EXPECT_EQ(s.leftovers(), QStringList());
    }
    {
        SCOPED_TRACE("the PC stopped a moment ago: its locks are younger than the stale age");
        Share s;
        leaveStoppedSaves(s, Start);
        const LeftBatches start = s.start("pc-y", Start);
        EXPECT_EQ(start.finished, 0);
        for (const QString &name : twelve() + Two)
            EXPECT_TRUE(start.unfinished.contains(QDir::toNativeSeparators(s.file(name)))) << name.toStdString();
        EXPECT_TRUE(start.message().startsWith(QStringLiteral("前回中断した保存を完了できませんでした")));
        EXPECT_EQ(s.state(Two), "pc-x 1\nold\n") << "left as it was";
        // Later, another PC's save of one of the twelve finishes that save
        // first, and the next start the other.
        s.ageLocks(60);
        Children pc(1, [&](int) {
            s.asPc("pc-z", Start);
            s.save({twelve().at(11)}, 2);
            return 0;
        });
        EXPECT_EQ(pc.wait(), std::vector<int>{0});
        EXPECT_EQ(s.start("pc-y", Start).finished, 1);
        EXPECT_EQ(s.state(twelve().mid(0, 11) + Two), all(twelve().mid(0, 11) + Two, "pc-x 1"));
        EXPECT_EQ(s.state({twelve().at(11)}), "pc-z 2\n");
        EXPECT_EQ(s.leftovers(), QStringList());
    }
    {
        SCOPED_TRACE("a save still running on another PC, watched for the whole wait");
        Share s;
        s.put(Two, "old");
        // Renewed every 0.2 s; the start watches for 3 s, five times the
        // 0.6 s that would make a lock not renewed stopped.
        const FileLock::Timing timing{2, 3000};
        s.asPc("pc-x", timing);
        PausedSave running(1, [&] { s.save(Two); });
        ASSERT_TRUE(running.held());
        const LeftBatches start = s.start("pc-y", timing);
        EXPECT_TRUE(start.clean()) << start.message().toStdString();
        EXPECT_EQ(s.state(Two), "pc-x 1\nold\n") << "left as it has them";
        EXPECT_TRUE(running.endedWell());
        EXPECT_EQ(s.state(Two), all(Two, "pc-x 1"));
    }
}

TEST(StoppedPc, TwoPcsAfterOneStoppedSaveNeverBothLeaveItHalfDone)
{
    // Two PCs start together over the twelve files a stopped PC left half
    // written: one finishes the save, the other finds it finished or a save
    // running and says nothing.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Share s;
        leaveStoppedSaves(s, Start);
        s.ageLocks(7200);
        Children pcs(2, [&](int pc) {
            const LeftBatches start = s.start(pc == 0 ? "pc-y" : "pc-z", Start, 60);
            return start.clean() ? start.finished : 10;
        });
        const std::vector<int> finished = pcs.wait();
        EXPECT_EQ(finished[0] + finished[1], 2) << finished[0] << " " << finished[1];
        EXPECT_EQ(s.state(twelve() + Two), all(twelve() + Two, "pc-x 1"));
        EXPECT_EQ(s.leftovers(), QStringList());
    }
}

namespace {

// Another PC's start over a folder of the share, as its own program.
struct OtherStart
{
    QByteArray host;
    int slowMs = 0;  // how much longer each of its file calls in the share takes
    int afterMs = 0; // when it starts, after the first
};

// Runs the starts together and returns what each said ("ended badly" for
// one that did not end normally).
std::vector<QByteArray> startTogether(const Share &s, const QString &folder, const FileLock::Timing &timing,
                                      const std::vector<OtherStart> &pcs)
{
    std::vector<std::unique_ptr<QProcess>> running;
    QElapsedTimer since;
    since.start();
    for (const OtherStart &pc : pcs) {
        while (since.elapsed() < pc.afterMs)
            QThread::msleep(5);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TVR_HOST"), QString::fromLatin1(pc.host));
        env.insert(QStringLiteral("TVR_LOCK_TIMING"),
                   QStringLiteral("%1 %2").arg(timing.staleSeconds).arg(timing.waitMs));
        if (pc.slowMs > 0) {
            env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TVR_SLOWFILES));
            env.insert(QStringLiteral("TVR_SLOW_DIR"), s.root.path());
            env.insert(QStringLiteral("TVR_SLOW_MS"), QString::number(pc.slowMs));
        }
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(TVR_OTHERPC), {QStringLiteral("start"), s.file(folder)});
        running.push_back(std::move(p));
    }
    std::vector<QByteArray> said;
    for (const std::unique_ptr<QProcess> &p : running) {
        const bool ended = p->waitForFinished(300000) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        said.push_back(ended ? p->readAllStandardOutput().trimmed() : QByteArray("ended badly"));
    }
    return said;
}

} // namespace

TEST(StoppedPc, AStartOverASlowShareFinishesTheSaveAStoppedPcLeft)
{
    // Each file call of the starting PC takes 10 ms longer (a busy wireless
    // network): a round of looks at the twelve lock files takes longer than
    // a renewal, and the watch of each still goes to its end.
    Share s;
    const FileLock::Timing timing{2, 6000}; // renewed every 0.2 s, watched for 0.6 s
    leaveStoppedSave(s, twelve(), 4, timing);
    s.ageLocks(7200);
    const std::vector<QByteArray> said
        = startTogether(s, QStringLiteral("server/data/first"), timing, {{"pc-y", 10, 0}});
    EXPECT_EQ(said, std::vector<QByteArray>{""});
    EXPECT_EQ(s.state(twelve()), all(twelve(), "pc-x 1"));
    EXPECT_EQ(s.leftovers(), QStringList());
}

TEST(StoppedPc, PcsThatStartAtOnceAfterAPowerCutLeaveNoSaveHalfDone)
{
    // PC X was switched off in the middle of its write-back, and the power
    // comes back to every PC at once: PCs Y and Z start, and X a moment
    // later, its file calls a little slower. The locks are younger than the
    // stale age, so only X may take them (they are its own, of a process
    // that has ended); Y and Z must not stand in its way.
    const FileLock::Timing timing{30, 3000};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Share s;
        leaveStoppedSave(s, twelve(), 6, timing);
        const std::vector<QByteArray> said = startTogether(s, QStringLiteral("server/data/first"), timing,
                                                           {{"pc-y", 0, 0}, {"pc-z", 0, 0}, {"pc-x", 5, 300}});
        EXPECT_EQ(said, (std::vector<QByteArray>{"", "", ""}))
            << "X finishes it, and the others find it finished or running";
        EXPECT_EQ(s.state(twelve()), all(twelve(), "pc-x 1"));
        EXPECT_EQ(s.leftovers(), QStringList());
    }
}
