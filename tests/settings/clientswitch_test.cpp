/*
 * Tests two functions. clientFolder accepts a typed server folder only when it is absolute,
 * exists, holds the program and is not the PC's own folder. switchToClientMode deletes the PC's
 * grade data files and records client mode with the server folder. TwoFolders puts the program
 * file into an own and a server temporary folder, so both look like installs.
 */
#include "core/lib/clientstart.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "platform/inifile.h"
#include "settings/lib/clientswitch.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::test;

namespace {

struct TwoFolders
{
    TempFolder own;
    TempFolder server;

    TwoFolders()
    {
        server.write(executableName(QStringLiteral("Tavrino")), "x");
        own.write(executableName(QStringLiteral("Tavrino")), "x");
    }
    QString serverPath() const { return server.path(); }
};

} // namespace

TEST(ClientSwitch, OnlyAnAbsoluteFolderOtherThanTheOwnOneHoldingTheProgramIsTaken)
{
    TwoFolders f;
    const QString server = f.serverPath();
    // Temporary folder paths end in a slash; typed bare or with a trailing ./, the server folder
    // comes back as that slash-ended path.
    const QString bare = server.chopped(1);
    EXPECT_EQ(clientFolder(bare, f.own.path()), server);
    EXPECT_EQ(clientFolder(server + QStringLiteral("./"), f.own.path()), server);

    const QString own = f.own.path();
    // A link inside the server folder that points at the own folder must be refused as the own
    // folder.
    QFile::link(own.chopped(1), f.server.file(QStringLiteral("mine")));
    const QString refused[] = {
        QString(),
        own,
        own.chopped(1),
        own + QStringLiteral("data/.."),
        f.server.file(QStringLiteral("mine")),
        bare + QStringLiteral(" "),
        QStringLiteral("relative/folder"),
        server + QStringLiteral("missing"),
    };
    // The data folder is created so that own plus data/.. exists and is refused because it
    // resolves to the own folder, not because it is missing.
    QDir().mkpath(own + QStringLiteral("data"));
    for (const QString &typed : refused)
        EXPECT_FALSE(clientFolder(typed, own)) << typed.toStdString();

    TwoFolders empty;
    // A folder without the program file is refused even though it exists.
    QFile::remove(empty.server.file(executableName(QStringLiteral("Tavrino"))));
    EXPECT_FALSE(clientFolder(empty.serverPath(), empty.own.path()));
}

TEST(ClientSwitch, RecordsTheFolderAndRemovesThePCsGradeDataOnly)
{
    TwoFolders f;
    const QString own = f.own.path();
    // Numbered grade files and the per-grade base files are deleted, while tvr1s.dat, files
    // outside the grade folders and the ini stay: the deletion picks files by name, not whole
    // folders.
    const QStringList gone = {QStringLiteral("data/first/tvr11.dat"),   QStringLiteral("data/third/tvr39.dat"),
                              QStringLiteral("data/first/tvr1s1.dat"),  QStringLiteral("data/second/tvr2s11.dat"),
                              QStringLiteral("data/first/tvr1t15.dat"), QStringLiteral("data/first/tvr1.dat"),
                              QStringLiteral("data/third/tvr3.dat")};
    const QStringList kept = {QStringLiteral("data/first/tvr1s.dat"), QStringLiteral("data/teacher/master.dat"),
                              QStringLiteral("data/tvrreg.dat"), QStringLiteral("qorel.ini")};
    for (const QString &file : gone + kept)
        f.own.write(file, "x");
    switchToClientMode(own, f.serverPath());
    for (const QString &file : gone)
        EXPECT_FALSE(f.own.exists(file)) << file.toStdString();
    for (const QString &file : kept)
        EXPECT_TRUE(f.own.exists(file)) << file.toStdString();
    // The switch also creates data/exp.
    EXPECT_TRUE(QDir(own + QStringLiteral("data/exp")).exists());
    const Settings settings = Settings::in(own);
    EXPECT_TRUE(settings.mode());
    EXPECT_EQ(settings.dir(), f.serverPath());
}
