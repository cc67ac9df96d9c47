/*
 * Runs the program's start as a client PC whose Tavrino.ini points at a separate data folder. It
 * checks which conditions stop the start, with which message, and what each leaves behind in the
 * program folder. The fixture plants an old test result and summary in the program folder, so a
 * test can see whether the start got as far as clearing them.
 */
#include "core/lib/clientstart.h"
#include "core/lib/loginlog.h"
#include "tests/support/programstart.h"
#include "platform/instancelock.h"

using namespace tvr;
using namespace tvr::test;

namespace {

// A client PC whose data folder holds a complete installation and Tavrino.
struct ClientStartFixture : ProgramStart
{
    TempFolder d;

    // Network Mode=1 with Dir naming d makes this a client whose data lives in d, not in the
    // program folder.
    ClientStartFixture()
    {
        installDataFiles(d);
        d.write(executableName(QStringLiteral("Tavrino")), "exe");
        setDir(QFile::encodeName(d.path()));
        p.write(QStringLiteral("data/first/tvr1t3.dat"), "old result");
        p.write(QStringLiteral("data/first/tvr1s.dat"), "old summary");
    }
    void setDir(const QByteArray &dir) const
    {
        p.write(QStringLiteral("Tavrino.ini"), "[Network]\r\nMode=1\r\nDir=" + dir + "\r\n");
    }
};

} // namespace

TEST(StartupClient, AnotherMainWindowStopsTheStartSilently)
{
    // Any one of the main window classes held by another instance stops the start, with no box and
    // nothing written to the program folder.
    for (const QString &windowClass : InstanceLocks::windowClasses()) {
        ProgramStart m;
        InstanceLocks other(m.lockFolder.path());
        ASSERT_TRUE(other.take(windowClass));
        EXPECT_FALSE(m.start());
        EXPECT_TRUE(m.dialogs.shown().empty());
        EXPECT_TRUE(QDir(m.p.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot)) << windowClass.toStdString();
    }
}

TEST(StartupClient, TheSnapshotsComeFromTheDataFolderAndGoAtExit)
{
    ClientStartFixture m;
    {
        // The teacher name is written only in the data folder, so seeing it in the login list
        // shows the list reads from there.
        RecordFile f(teacherMasterPath(m.d.path()), TSenseiRec::Size, RecordFile::ReadWrite);
        f.update(1, [](Record &raw) {
            TSenseiRec r(raw);
            r.setTeacherName(sj("中村"));
            r.setPassword("pw");
            raw = r.raw();
        });
    }
    ASSERT_TRUE(m.start());
    EXPECT_TRUE(m.dialogs.shown().empty());
    EXPECT_EQ(m.login().ListBox1->item(1)->text(), QStringLiteral("中村"));
    EXPECT_FALSE(m.p.exists(QStringLiteral("data/first/tvr1t3.dat")));
    EXPECT_FALSE(m.p.exists(QStringLiteral("data/first/tvr1s.dat")));
    // The program folder holds a 174000-byte grade 2 file, yet no grade 1 roster is created in it.
    EXPECT_EQ(m.p.size(QStringLiteral("data/second/tvr2.dat")), 174000);
    EXPECT_FALSE(m.p.exists(QStringLiteral("data/first/tvr11.dat"))); // a client PC creates no data files

    // Logging in marks user 1 in the data folder's settings. BitBtn3 on the main screen resets it
    // to 0, adds a second login log entry and removes every snapshot, while the data folder's
    // master stays.
    m.tryLogin(1, QStringLiteral("pw"), 1);
    EXPECT_EQ(Settings::in(m.d.path()).user(), 1);
    m.main().BitBtn3->click();
    EXPECT_EQ(Settings::in(m.d.path()).user(), 0);
    EXPECT_EQ(loginlog::load(m.d.path()).size(), 2);
    for (const QString &file : snapshotFiles())
        EXPECT_FALSE(m.p.exists(file)) << file.toStdString();
    EXPECT_TRUE(m.d.exists(QStringLiteral("data/teacher/master.dat")));
}

TEST(StartupClient, AMissingDataFileEndsTheStartWithTheNetworkMessage)
{
    ClientStartFixture m;
    // A missing grade file stops the start before the old results are cleared, before any
    // qorel.ini or log is written, and without marking a user.
    QFile::remove(m.d.file(QStringLiteral("data/third/tvr3.dat")));
    EXPECT_FALSE(m.start());
    EXPECT_EQ(m.dialogs.messages(),
              QStringList{QStringLiteral("ネットワークの指定にあやまりがあります\rシステム管理者に連絡して下さい")});
    EXPECT_TRUE(m.p.exists(QStringLiteral("data/first/tvr1t3.dat")));
    EXPECT_FALSE(m.p.exists(QStringLiteral("qorel.ini")));
    EXPECT_FALSE(m.d.exists(QStringLiteral("Tavrino.log")));
    EXPECT_EQ(Settings::in(m.d.path()).user(), 0);
}

TEST(StartupClient, ABadDirOrAMissingTavrinoEndsTheStartWithTheFolderMessage)
{
    // Empty, relative, and the program folder itself.
    for (const char *dir : {"", "data/", "."}) {
        ClientStartFixture m;
        m.setDir(QByteArray(dir) == "." ? QFile::encodeName(m.p.path() + QStringLiteral("data/..")) : QByteArray(dir));
        EXPECT_FALSE(m.start());
        EXPECT_EQ(m.dialogs.messages(), QStringList{QStringLiteral("フォルダの指定が正しくありません")}) << dir;
        EXPECT_TRUE(m.p.exists(QStringLiteral("data/first/tvr1t3.dat")));
    }
    ClientStartFixture m;
    // A missing Tavrino is found only after the clearing, so the old results are gone, but no
    // master snapshot or qorel.ini was made.
    QFile::remove(m.d.file(executableName(QStringLiteral("Tavrino"))));
    EXPECT_FALSE(m.start());
    EXPECT_EQ(m.dialogs.messages(), QStringList{QStringLiteral("フォルダの指定が正しくありません")});
    EXPECT_FALSE(m.p.exists(QStringLiteral("data/first/tvr1t3.dat"))); // the deletions stay
    EXPECT_FALSE(m.p.exists(QStringLiteral("data/teacher/master.dat")));
    EXPECT_FALSE(m.p.exists(QStringLiteral("qorel.ini")));
}
