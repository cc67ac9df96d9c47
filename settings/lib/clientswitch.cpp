/*
 * Checks a folder typed as the server's data folder and switches the PC to client mode:
 * clientFolder refuses or normalises the path, then switchToClientMode records it and removes the
 * PC's own grade data.
 */
#include "settings/lib/clientswitch.h"

#include "core/lib/clientstart.h"
#include "core/lib/filecheck.h"
#include "core/lib/network.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "platform/inifile.h"
#include "platform/recordfile.h"

#include <QDir>
#include <QFileInfo>

namespace tvr {

std::optional<QString> clientFolder(const QString &typed, const QString &ownFolder)
{
    // The text checks come first; a path with blanks around it or a relative one is refused before
    // the disk is touched.
    if (typed.isEmpty() || typed != typed.trimmed() || QDir::isRelativePath(typed))
        return std::nullopt;
    const QFileInfo folder(typed);
    if (!folder.isDir())
        return std::nullopt;
    if (folder.canonicalFilePath().isEmpty() || sameFolder(typed, ownFolder))
        return std::nullopt;
    // cleanPath drops a trailing slash and resolves dots, so a slash is added back: "/srv/tv/./"
    // becomes "/srv/tv/".
    QString dir = QDir::cleanPath(folder.absoluteFilePath());
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    if (!QFileInfo(dir + executableName(QStringLiteral("Tavrino"))).isFile())
        return std::nullopt;
    return dir;
}

void switchToClientMode(const QString &ownFolder, const QString &dir)
{
    {
        NetworkLock lock(ownFolder);
        IniFile ini(settingsPath(ownFolder));
        ini.begin(); // the folder and the mode change together, in one replace of the file
        ini.writeString(QStringLiteral("Network"), QStringLiteral("Dir"), dir);
        ini.writeBool(QStringLiteral("Network"), QStringLiteral("Mode"), true);
        ini.commit();
    }

    QDir own(ownFolder);
    for (const QString &folder : dataFolders())
        if (!own.exists(folder))
            own.mkpath(folder);
    const auto remove = [](const QString &path) { deleteFile(path, OnFault::ReturnFalse); };
    for (int s = 1; s <= SubjectCount; ++s)
        for (int g = 1; g <= GradeCount; ++g)
            remove(subjectPath(ownFolder, g, s));
    // Eleven monthly files s1..s11, then TestCount result files t1.., for each grade.
    for (int m = 1; m <= 11; ++m)
        for (int g = 1; g <= GradeCount; ++g)
            remove(gradeFilePath(ownFolder, g, QStringLiteral("s%1").arg(m)));
    for (int n = 1; n <= TestCount; ++n)
        for (int g = 1; g <= GradeCount; ++g)
            remove(gradeFilePath(ownFolder, g, QStringLiteral("t%1").arg(n)));
    for (int g = 1; g <= GradeCount; ++g)
        remove(rosterPath(ownFolder, g));
}

} // namespace tvr
