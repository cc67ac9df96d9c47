// The settings file and the data files at a login and a start when writing
// or reading fails: a full disk, a Tavrino.ini that cannot be read, a save of
// several files that a stopped run left half done.

#include "core/lib/clientstart.h"
#include "core/lib/filecheck.h"
#include "core/lib/login.h"
#include "core/lib/network.h"
#include "core/lib/records.h"
#include "core/lib/session.h"
#include "core/lib/slots.h"
#include "platform/atomicwrite.h"
#include "platform/error.h"
#include "tests/support/children.h"
#include "tests/support/fulldisk.h"
#include "tests/support/programstart.h"
#include "tests/support/clientpc.h"

#include <QDir>
#include <QRegularExpression>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tvr;
using namespace tvr::test;

namespace {

const QDateTime At(QDate(2024, 6, 3), QTime(8, 30, 0));

// A settings file a school has filled in (some 1.4 kB).
QByteArray schoolSettings()
{
    QByteArray bytes = "[Network]\r\nMode=0\r\nUser=1\r\n1Koku=0\r\n[Security]\r\nAdminPassword=3859\r\n[Basic]\r\n"
                       "ClassFirst=9\r\nClassSecond=9\r\nClassThird=8\r\n[Testname]\r\n";
    for (int t = 1; bytes.size() < 1389; ++t)
        bytes += "Test" + QByteArray::number(t) + '=' + sj("第1回定期テスト") + "\r\n";
    return bytes;
}

// The teacher master with 山田 (国語, homeroom of grade 1) in record 1, password "pw".
QByteArray masterWithYamada()
{
    QByteArray master = teacherMasterBytes(Security{QStringLiteral("zentrova"), "Zud", "3859", ""});
    TSenseiRec r(Record(master.mid(TSenseiRec::Size, TSenseiRec::Size)));
    r.setTeacherName(sj("山田"));
    r.setPassword("pw");
    r.setSubjectCode("11");
    r.setHomeroomGrade(1);
    r.setHomeroomClass(1);
    master.replace(TSenseiRec::Size, TSenseiRec::Size, r.raw().bytes());
    return master;
}

LoginRequest yamada() { return LoginRequest{1, sj("山田"), QStringLiteral("pw"), 1, At}; }

constexpr int Refused = 0, LoggedIn = 1, OtherMessage = 2;

} // namespace

TEST(SaveFailure, ALoginOnAFullDiskKeepsTavrinoIniWhole)
{
    for (const bool tmpfs : {true, false}) {
        FullDisk disk(tmpfs);
        disk.write(QStringLiteral("data/teacher/master.dat"), masterWithYamada());
        disk.write(QStringLiteral("Tavrino.ini"), schoolSettings());
        const int outcome = disk.run([&] {
            try {
                login(settleFolders(disk.path()), yamada());
                return LoggedIn;
            } catch (const FileBusy &e) {
                // The full disk takes no lock file either (a tmpfs full to the last byte).
                return e.heldByOther() ? OtherMessage : Refused;
            } catch (const Error &e) {
                return e.message().startsWith(QStringLiteral("書き込みに失敗しました: ")) ? Refused : OtherMessage;
            }
        });
        EXPECT_EQ(outcome, Refused) << disk.kind();
        EXPECT_EQ(disk.read(QStringLiteral("Tavrino.ini")), schoolSettings()) << disk.kind();
        EXPECT_TRUE(disk.files().filter(QRegularExpression(QStringLiteral("\\.(tmp|jnl)$"))).isEmpty())
            << disk.kind() << ": no temporary is left";

        // The counters alone: the file or its lock file cannot be written.
        const int take = disk.run([&] {
            try {
                Network(settleFolders(disk.path())).takeLogin(1, 1, 1);
                return LoggedIn;
            } catch (const Error &e) {
                return e.message().contains(QDir::toNativeSeparators(disk.file(QStringLiteral("Tavrino.ini"))))
                           ? Refused
                           : OtherMessage;
            }
        });
        EXPECT_EQ(take, Refused) << disk.kind();
        EXPECT_EQ(disk.read(QStringLiteral("Tavrino.ini")), schoolSettings()) << disk.kind();
    }
}

TEST(SaveFailure, AClientLoginWhenTheServerIsFullKeepsTheSharedTavrinoIniWhole)
{
    // The PC's own folder has room; the data folder on the server is full, so
    // the counters of the shared file are not written, nor the session or the
    // record of what this PC holds.
    for (const bool tmpfs : {true, false}) {
        FullDisk server(tmpfs);
        server.write(QStringLiteral("Tavrino.ini"), schoolSettings());
        TempFolder pc;
        pc.write(QStringLiteral("data/teacher/master.dat"), masterWithYamada());
        writeClientSettings(pc, server.path());
        const QString shared = QDir::toNativeSeparators(server.file(QStringLiteral("Tavrino.ini")));
        const int outcome = server.run([&] {
            try {
                login(settleFolders(pc.path()), yamada());
                return LoggedIn;
            } catch (const Error &e) {
                return e.message().contains(shared) ? Refused : OtherMessage;
            }
        });
        EXPECT_EQ(outcome, Refused) << server.kind();
        EXPECT_EQ(server.read(QStringLiteral("Tavrino.ini")), schoolSettings()) << server.kind();
        EXPECT_EQ(server.files(), QStringList{QStringLiteral("Tavrino.ini")}) << server.kind();
        EXPECT_FALSE(pc.exists(QStringLiteral("qorel.ini"))) << server.kind();
        EXPECT_FALSE(pc.exists(QStringLiteral("held.ini"))) << server.kind();
    }
}

TEST(SaveFailure, ALoginWithATavrinoIniThatCannotBeReadKeepsEveryByteAndNamesTheFile)
{
    TempFolder p;
    p.write(QStringLiteral("data/teacher/master.dat"), masterWithYamada());
    p.write(QStringLiteral("Tavrino.ini"), schoolSettings());
    const QString ini = p.file(QStringLiteral("Tavrino.ini"));
    // Mode 0200, and a program folder a plain user may write in.
    QFile::setPermissions(p.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                        | QFile::WriteOther | QFile::ExeOther);
    QFile::setPermissions(ini, QFile::WriteOwner | QFile::WriteOther);
    const int outcome = asPlainUser([&] {
        try {
            login(settleFolders(p.path()), yamada());
            return LoggedIn;
        } catch (const Error &e) {
            return e.message().endsWith(QDir::toNativeSeparators(ini)) ? Refused : OtherMessage;
        }
    });
    EXPECT_EQ(outcome, Refused);
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(p.read(QStringLiteral("Tavrino.ini")), schoolSettings());
}

TEST(SaveFailure, TheLoginWindowShowsWhichSettingsFileCouldNotBeRead)
{
    ProgramStart m;
    installDataFiles(m.p);
    makeTeacher(m, 1, "山田", "11");
    ASSERT_TRUE(m.start());
    // Root reads a file whatever its mode: a folder of that name cannot be read by anyone.
    const QString ini = m.p.file(QStringLiteral("Tavrino.ini"));
    QFile::remove(ini);
    ASSERT_TRUE(QDir(m.p.path()).mkdir(QStringLiteral("Tavrino.ini")));
    m.tryLogin(1, QStringLiteral("pw"), 1);
    ASSERT_EQ(m.dialogs.errors().size(), 1);
    EXPECT_TRUE(m.dialogs.errors().first().endsWith(QDir::toNativeSeparators(ini)))
        << m.dialogs.errors().first().toStdString();
    EXPECT_TRUE(m.login().isVisible());
    EXPECT_FALSE(m.main().isVisible());
    EXPECT_TRUE(folderExists(ini));
}

TEST(SaveFailure, TheStartFinishesASaveOfSeveralFilesThatAStoppedRunLeftHalfDone)
{
    ProgramStart m;
    installDataFiles(m.p);
    // The attendance files of grade 1 as a write-back replaces them: the run
    // is killed after five of its twelve renames.
    QStringList files;
    for (int month = 1; month <= 11; ++month)
        files.append(monthlyPath(m.p.path(), 1, month));
    files.append(summaryPath(m.p.path(), 1));
    const auto newBytes = [](const QString &path) { return QByteArray(QFileInfo(path).size(), '\x07'); };
    ASSERT_TRUE(stoppedAfterRenames(5, [&] {
        AtomicBatch batch;
        for (const QString &f : files)
            batch.add(f, newBytes(f));
        batch.commit(SaveLock(batch.files()));
    }));
    ASSERT_EQ(readWholeFile(files.first()), newBytes(files.first()));
    ASSERT_NE(readWholeFile(files.last()), newBytes(files.last())) << "the kill left the files mixed";

    ASSERT_TRUE(m.start());
    for (const QString &f : files)
        EXPECT_EQ(readWholeFile(f), newBytes(f)) << f.toStdString();
    EXPECT_TRUE(QDir(m.p.file(QStringLiteral("data/first"))).entryList({QStringLiteral("*.jnl")}).isEmpty());
    EXPECT_TRUE(m.dialogs.shown().empty());
}
