/*
 * Settles the program and data folders at start and, in client mode, prepares the program folder
 * from the server's data folder. settleFolders passes both folders to setOwnFolder and
 * setDataFolder before it returns. startClient checks the data folder, clears stale local files,
 * then copies the files named by snapshotFiles. deleteSnapshots removes those copies again.
 * startClient's checks run in a fixed order and stop at the first failure.
 */
#include "core/lib/clientstart.h"

#include "core/lib/filecheck.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "platform/atomicwrite.h"
#include "platform/recordfile.h"

#include <QDir>
#include <QStringList>

namespace tvr {

Folders settleFolders(const QString &programFolder)
{
    Folders f;
    f.program = programFolder;
    // A missing slash is appended: "C:/tvr" becomes "C:/tvr/".
    if (!f.program.endsWith(QLatin1Char('/')))
        f.program += QLatin1Char('/');
    f.data = f.program;
    // The files of this PC's own disk, which only this PC's batches name.
    setOwnFolder(f.program);
    // Set to the program folder first, so outside client mode both folders are the same; client
    // mode overrides it below.
    setDataFolder(f.program);
    const Settings settings = Settings::in(f.program);
    f.clientMode = settings.mode();
    if (!f.clientMode)
        return f;
    f.dir = settings.dir();
    f.data = QDir::fromNativeSeparators(f.dir);
    // An empty Dir stays empty here, and usableDataFolder later refuses it.
    if (!f.data.isEmpty() && !f.data.endsWith(QLatin1Char('/')))
        f.data += QLatin1Char('/');
    setDataFolder(f.data);
    return f;
}

QString executableName(const QString &program)
{
#ifdef Q_OS_WIN
    return program + QStringLiteral(".exe");
#else
    return program;
#endif
}

QString clientStartMessage(ClientStart outcome)
{
    switch (outcome) {
    case ClientStart::Ready: return QString();
    case ClientStart::NetworkFault:
        return QStringLiteral("ネットワークの指定にあやまりがあります\rシステム管理者に連絡して下さい");
    case ClientStart::FolderFault: return QStringLiteral("フォルダの指定が正しくありません");
    }
    // Reached only for a value outside the enum, which gives an empty message.
    return QString();
}

QStringList snapshotFiles()
{
    // Listed relative to a folder root; callers join them to the data folder or the program
    // folder.
    return {QStringLiteral("data/teacher/master.dat"), rosterPath(QString(), 1), rosterPath(QString(), 2),
            rosterPath(QString(), 3)};
}

// The data folder names a folder of its own: not empty, absolute, and not the
// program folder however it is spelled (links and "." resolved).
bool usableDataFolder(const Folders &f)
{
    // Tested on Dir as read, since `data` may already have had a slash appended.
    if (f.dir.trimmed().isEmpty())
        return false;
    if (QDir::isRelativePath(f.data))
        return false;
    return !sameFolder(f.data, f.program);
}

ClientStart startClient(const Folders &f)
{
    if (!usableDataFolder(f))
        return ClientStart::FolderFault;

    // A missing source file fails the start before anything local is touched.
    for (const QString &file : snapshotFiles())
        if (!fileExists(joinPath(f.data, file)))
            return ClientStart::NetworkFault;

    for (const char *folder : {"data", "data/first", "data/second", "data/third"})
        if (!folderExists(joinPath(f.data, QLatin1String(folder))))
            return ClientStart::FolderFault;

    QDir program(f.program);
    // The result of mkdir is not looked at; a later copy into a folder that is still missing
    // returns NetworkFault instead.
    for (const QString &folder : dataFolders())
        if (!program.exists(folder))
            program.mkdir(folder);

    for (int g = 1; g <= GradeCount; ++g) {
        // The result and work files d1..d60 and t1..t60 of each grade; a failed deletion is
        // ignored.
        for (int n = 1; n <= 60; ++n) {
            for (const char *kind : {"d", "t"})
                deleteFile(gradeFilePath(f.program, g, QLatin1String(kind) + QString::number(n)), OnFault::ReturnFalse);
        }
    }
    for (int g = 1; g <= GradeCount; ++g) {
        deleteFile(rosterPath(f.program, g), OnFault::ReturnFalse);
        deleteFile(gradeFilePath(f.program, g, QStringLiteral("s")), OnFault::ReturnFalse);
    }

    // Checked after the deletions, so a FolderFault here leaves the local files already gone.
    if (!fileExists(joinPath(f.data, executableName(QStringLiteral("Tavrino")))))
        return ClientStart::FolderFault;

    for (const QString &file : snapshotFiles()) {
        const QString from = joinPath(f.data, file);
        // A file that vanished since the first check is skipped rather than failing the start.
        if (!fileExists(from))
            continue;
        if (!copyFile(from, joinPath(f.program, file), OnFault::ReturnFalse))
            return ClientStart::NetworkFault;
    }
    return ClientStart::Ready;
}

void deleteSnapshots(const QString &programFolder)
{
    // Each deletion ignores its failure, so a snapshot that is already gone does not stop the
    // others from being removed.
    for (const QString &file : snapshotFiles())
        deleteFile(joinPath(programFolder, file), OnFault::ReturnFalse);
}

} // namespace tvr
