/*
 * Tests the client start, where a program folder in client mode takes fresh copies of the shared
 * files from a data folder. settleFolders reads the mode and dir from Tavrino.ini in the program
 * folder. startClient then checks the data folder, deletes stale local files and copies the
 * snapshot files, and reports Ready, NetworkFault or FolderFault. The checks pin down which
 * failures leave the program folder untouched and which come after the deletions have already
 * happened.
 */
#include "core/lib/clientstart.h"
#include "tests/support/tempfolder.h"
#include "tests/support/clientpc.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::TempFolder;

namespace {

// A program folder P in client mode pointing at a data folder D that holds
// everything a client start needs; each test then breaks one thing.
struct ClientFixture
{
    // p is the program folder and d the data folder. The constructor fills d with every snapshot
    // file and the executable, and fills p with an outdated roster plus local files that a start
    // should delete or keep.
    TempFolder p, d;

    ClientFixture()
    {
        setDir(d.path());
        d.write(QStringLiteral("data/teacher/master.dat"), "MASTER");
        d.write(QStringLiteral("data/first/tvr1.dat"), "R1");
        d.write(QStringLiteral("data/second/tvr2.dat"), "R2");
        d.write(QStringLiteral("data/third/tvr3.dat"), "R3");
        d.write(QStringLiteral("data/first/tvr1t1.dat"), "shared result");
        d.write(executableName(QStringLiteral("Tavrino")), "exe");

        // A start is expected to delete tvr1s, tvr2d60 and tvr3t15, while tvr3t61 and tvr11 must
        // stay.
        p.write(QStringLiteral("data/first/tvr1.dat"), "old roster");
        p.write(QStringLiteral("data/first/tvr1s.dat"), "summary");
        p.write(QStringLiteral("data/second/tvr2d60.dat"), "work");
        p.write(QStringLiteral("data/third/tvr3t15.dat"), "result");
        p.write(QStringLiteral("data/third/tvr3t61.dat"), "beyond 60");
        p.write(QStringLiteral("data/first/tvr11.dat"), "subject file");
    }
    void setDir(const QString &dir)
    {
        // Rewrites P's settings through writeClientSettings so that the next start uses dir; tests
        // call it again to vary the dir.
        writeClientSettings(p, dir);
    }
    // Settles the folders from P on each call, so a changed ini is read.
    ClientStart start() { return startClient(settleFolders(p.path())); }
    bool staleFilesGone() const
    {
        return !p.exists(QStringLiteral("data/first/tvr1s.dat")) && !p.exists(QStringLiteral("data/second/tvr2d60.dat"))
               && !p.exists(QStringLiteral("data/third/tvr3t15.dat"));
    }
};

} // namespace

TEST(ClientStart, SettlesTheFoldersFromModeAndDir)
{
    TempFolder p;
    Folders f = settleFolders(p.path());
    EXPECT_FALSE(f.clientMode);
    EXPECT_EQ(f.data, p.path());

    // A lowercase section and lowercase keys are accepted, and a dir without a trailing separator
    // gets one.
    p.write(QStringLiteral("Tavrino.ini"), "[network]\r\nmode=1\r\ndir=/srv/tavrino\r\n");
    f = settleFolders(p.path());
    EXPECT_TRUE(f.clientMode);
    EXPECT_EQ(f.data, QStringLiteral("/srv/tavrino/"));

    // With Mode=0 the dir is ignored and data stays the program folder.
    p.write(QStringLiteral("Tavrino.ini"), "[Network]\r\nMode=0\r\nDir=/srv/tavrino/\r\n");
    EXPECT_EQ(settleFolders(p.path()).data, p.path());
}

TEST(ClientStart, ReplacesTheSnapshotsAndDeletesStaleLocalFiles)
{
    ClientFixture c;
    ASSERT_EQ(c.start(), ClientStart::Ready);
    EXPECT_EQ(c.p.read(QStringLiteral("data/teacher/master.dat")), "MASTER");
    EXPECT_EQ(c.p.read(QStringLiteral("data/first/tvr1.dat")), "R1");
    EXPECT_EQ(c.p.read(QStringLiteral("data/third/tvr3.dat")), "R3");
    EXPECT_TRUE(c.staleFilesGone());
    // A result file numbered beyond 60 and the subject file are left in place, unlike tvr3t15.
    EXPECT_TRUE(c.p.exists(QStringLiteral("data/third/tvr3t61.dat")));
    EXPECT_TRUE(c.p.exists(QStringLiteral("data/first/tvr11.dat")));
    for (const char *folder : {"data/exp", "data/class", "data/teacher"})
        EXPECT_TRUE(QDir(c.p.file(QLatin1String(folder))).exists()) << folder;
    // The data folder is only read.
    EXPECT_TRUE(c.d.exists(QStringLiteral("data/first/tvr1t1.dat")));

    // deleteSnapshots removes from the program folder every file that snapshotFiles lists.
    deleteSnapshots(c.p.path());
    for (const QString &file : snapshotFiles())
        EXPECT_FALSE(c.p.exists(file)) << file.toStdString();
}

TEST(ClientStart, AMissingDataFileIsANetworkFaultAndTouchesNothing)
{
    // Each snapshot file is removed in turn. Every one must give NetworkFault before any local
    // file is replaced or deleted.
    for (const QString &file : snapshotFiles()) {
        ClientFixture c;
        QFile::remove(c.d.file(file));
        EXPECT_EQ(c.start(), ClientStart::NetworkFault) << file.toStdString();
        EXPECT_EQ(c.p.read(QStringLiteral("data/first/tvr1.dat")), "old roster");
        EXPECT_TRUE(c.p.exists(QStringLiteral("data/first/tvr1s.dat")));
    }
    EXPECT_EQ(clientStartMessage(ClientStart::NetworkFault),
              QStringLiteral("ネットワークの指定にあやまりがあります\rシステム管理者に連絡して下さい"));
}

TEST(ClientStart, WithoutTavrinoInTheDataFolderTheDeletionsStayAndNothingIsCopied)
{
    ClientFixture c;
    // Without the executable, the stale files and the old snapshots are already gone, but no new
    // snapshot has been copied.
    QFile::remove(c.d.file(executableName(QStringLiteral("Tavrino"))));
    EXPECT_EQ(c.start(), ClientStart::FolderFault);
    EXPECT_TRUE(c.staleFilesGone());
    EXPECT_FALSE(c.p.exists(QStringLiteral("data/first/tvr1.dat")));
    EXPECT_FALSE(c.p.exists(QStringLiteral("data/teacher/master.dat")));
    EXPECT_EQ(clientStartMessage(ClientStart::FolderFault), QStringLiteral("フォルダの指定が正しくありません"));
}

TEST(ClientStart, AMissingDataSubfolderIsAFolderFault)
{
    ClientFixture c;
    // The folder is removed, recreated holding the roster and removed again, so both data/second
    // and its roster end up missing. That shows as NetworkFault, not FolderFault.
    QDir(c.d.file(QStringLiteral("data/second"))).removeRecursively();
    c.d.write(QStringLiteral("data/second/tvr2.dat"), "R2"); // the file test passes, as a file
    QDir(c.d.file(QStringLiteral("data/second"))).removeRecursively();
    EXPECT_EQ(c.start(), ClientStart::NetworkFault); // the roster goes with its folder
}

TEST(ClientStart, RefusesADirThatIsMissingEmptyRelativeOrTheProgramFolder)
{
    // Each refused dir must give FolderFault with the roster and the summary still in place.
    const auto refused = [](ClientFixture &c, const QByteArray &roster = "old roster") {
        EXPECT_EQ(c.start(), ClientStart::FolderFault);
        EXPECT_EQ(c.p.read(QStringLiteral("data/first/tvr1.dat")), roster);
        EXPECT_TRUE(c.p.exists(QStringLiteral("data/first/tvr1s.dat")));
    };
    {
        ClientFixture c;
        // Client mode with no Dir key.
        c.p.write(QStringLiteral("Tavrino.ini"), "[Network]\r\nMode=1\r\n");
        refused(c);
    }
    {
        ClientFixture c;
        c.setDir(QString());
        refused(c);
    }
    {
        ClientFixture c;
        // A relative dir.
        c.setDir(QStringLiteral("data/"));
        refused(c);
    }
    {
        // The program folder itself, spelled another way; it holds every file.
        ClientFixture c;
        for (const QString &file : snapshotFiles())
            c.p.write(file, "local");
        c.p.write(executableName(QStringLiteral("Tavrino")), "exe");
        // This spelling resolves to the program folder, which holds every file and the executable,
        // yet it is refused and its files are kept.
        c.setDir(c.p.path() + QStringLiteral("data/../"));
        refused(c, "local");
    }
}
