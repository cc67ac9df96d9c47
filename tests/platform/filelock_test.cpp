#include "platform/filelock.h"
#include "platform/temporaries.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "tests/support/tempfolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <unistd.h>
#include <utime.h>

using namespace tvr;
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
        EXPECT_EQ(d.read(QStringLiteral("tvr11.dat.lock")),
                  thisHost() + '\n' + QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    }
    EXPECT_FALSE(d.exists(QStringLiteral("tvr11.dat.lock")));
}

TEST(FileLock, LeftLocksAreTakenOverAndALiveOneIsRefusedWithTheFileNamed)
{
    struct Case
    {
        const char *what;
        QByteArray owner;
        bool old;
        bool taken;
    };
    const QByteArray live = "server-pc\n4242\n";
    const std::vector<Case> cases = {
        {"another PC, fresh", live, false, false},
        {"another PC, older than the stale age", live, true, true},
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
        if (c.taken) {
            FileLock lock(data, Short);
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
        FileLock lock(data, Short);
        FAIL() << "taken";
    } catch (const FileBusy &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("削除できません")));
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(FileLock::lockPath(data))));
    }
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(FileLock, TheLockOfAnotherHolderIsNotDeletedAtRelease)
{
    TempFolder d;
    const QString data = d.file(QStringLiteral("tvr11.dat"));
    {
        FileLock lock(data, Short);
        // Taken over meanwhile by a PC that judged this hold stale.
        d.write(QStringLiteral("tvr11.dat.lock"), "server-pc\n4242\n");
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
    EXPECT_EQ(removeLeftTemporaries(d.path(), QDateTime::currentDateTime().addSecs(-30)), 1);
    EXPECT_FALSE(d.exists(QStringLiteral("tvr11.dat.aBcDeF")));
    EXPECT_TRUE(d.exists(QStringLiteral("tvr11.dat.backup")));
    EXPECT_TRUE(d.exists(QStringLiteral("tvr11.dat")));
    EXPECT_TRUE(d.exists(QStringLiteral("x.dat.0123abcd.tmp")));
}
