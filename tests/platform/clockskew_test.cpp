// PCs whose clocks differ from the file server's by minutes judge the age of
// locks and left temporaries alike: another PC is a real process whose wall
// clock is moved ten minutes ahead or behind, while the files it meets are
// stamped by the system, as a file server stamps them.

#include "platform/filelock.h"
#include "tests/support/tempfolder.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <utime.h>

using namespace tvr;
using test::TempFolder;

namespace {

constexpr int TenMinutes = 600;

struct Outcome
{
    int exitCode = -1;
    QByteArray output;
};

// Runs the other PC with its clock moved by `shift` seconds.
Outcome otherPc(int shift, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TVR_CLOCKSHIFT));
    env.insert(QStringLiteral("TVR_CLOCK_SHIFT"), QString::number(shift));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TVR_OTHERPC), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), p.readAllStandardOutput().trimmed()};
}

// Stamps a file as changed `seconds` ago on the system's clock.
void changedAgo(const QString &path, int seconds)
{
    const time_t when = QDateTime::currentDateTime().addSecs(-seconds).toSecsSinceEpoch();
    utimbuf times{when, when};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

TEST(ClockSkew, TheOtherPcsClockIsReallyMoved)
{
    for (const int shift : {TenMinutes, -TenMinutes}) {
        const Outcome run = otherPc(shift, {QStringLiteral("now")});
        ASSERT_EQ(run.exitCode, 0);
        const QDateTime seen = QDateTime::fromString(QString::fromLatin1(run.output), Qt::ISODate);
        EXPECT_NEAR(double(QDateTime::currentDateTimeUtc().secsTo(seen)), double(shift), 5.0) << run.output.toStdString();
    }
}

TEST(ClockSkew, ALiveLockStaysWithItsHolderAndAStoppedPcsLockIsTakenWhateverTheWaitersClock)
{
    TempFolder d;
    const QString data = d.file(QStringLiteral("tvr11.dat"));
    d.write(QStringLiteral("tvr11.dat"), "x");
    const QStringList lockArgs{QStringLiteral("lock"), data, QStringLiteral("5"), QStringLiteral("3000")};
    for (const int shift : {TenMinutes, -TenMinutes}) {
        {
            // Held by a running PC (this process): a waiter ahead of it never
            // takes it for stale.
            FileLock live(data);
            EXPECT_EQ(otherPc(shift, lockArgs).exitCode, 3) << "clock moved " << shift << " s";
            EXPECT_TRUE(live.held()) << "clock moved " << shift << " s";
        }
        // Left by a PC switched off a minute ago: a waiter behind it does not
        // wait ten minutes more.
        const QString lock = FileLock::lockPath(data);
        d.write(QStringLiteral("tvr11.dat.lock"), "switched-off-pc\n4242\n");
        changedAgo(lock, 60);
        EXPECT_EQ(otherPc(shift, lockArgs).exitCode, 0) << "clock moved " << shift << " s";
        EXPECT_FALSE(QFile::exists(lock));
    }
}

TEST(ClockSkew, TheCleanUpTakesOnlyTemporariesThatAreOldOnTheFoldersClock)
{
    for (const int shift : {TenMinutes, -TenMinutes}) {
        TempFolder d;
        // Another PC's save in progress, and one a stopped run left two minutes ago.
        d.write(QStringLiteral("tvr11.dat.0123abcd.tmp"), "being written");
        d.write(QStringLiteral("tvr12.dat.89abcdef.tmp"), "left");
        changedAgo(d.file(QStringLiteral("tvr12.dat.89abcdef.tmp")), 120);
        const Outcome run = otherPc(shift, {QStringLiteral("clean"), d.path()});
        EXPECT_EQ(run.output, "1") << "clock moved " << shift << " s";
        EXPECT_TRUE(d.exists(QStringLiteral("tvr11.dat.0123abcd.tmp"))) << "clock moved " << shift << " s";
        EXPECT_FALSE(d.exists(QStringLiteral("tvr12.dat.89abcdef.tmp"))) << "clock moved " << shift << " s";
    }
}
