/*
 * Copies the data files of a stand-alone installation into a test's program folder. filecheck
 * builds the installation once per process in a static temporary folder, which then lives until
 * the process ends. Every file under it is copied by relative path, with the teacher master left
 * out when withMaster is false.
 */
#include "tests/support/programfolder.h"

#include "core/lib/filecheck.h"
#include "core/lib/settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tvr::test {

void installDataFiles(const TempFolder &folder, bool withMaster)
{
    static QTemporaryDir installation;
    static bool made = false;
    const QString root = installation.path() + QLatin1Char('/');
    if (!made) {
        filecheck(root, Security::read(root));
        made = true;
    }
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = from.mid(root.size());
        if (!withMaster && relative == QStringLiteral("data/teacher/master.dat"))
            continue;
        const QString to = folder.file(relative);
        QDir().mkpath(QFileInfo(to).absolutePath());
        // QFile::copy does not overwrite, so a file already in the test folder keeps its content.
        QFile::copy(from, to);
        // A copy keeps the source's permissions; tests write into their own files.
        QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner);
    }
}

} // namespace tvr::test
