#include "platform/temporaries.h"

#include "platform/atomicwrite.h"
#include "platform/folderclock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <set>

namespace tvr {

bool isOwnTemporaryName(const QString &fileName)
{
    static const QRegularExpression batch(QStringLiteral("^.+\\.(dat|ini|log|bak)\\.[0-9a-f]{8}\\.tmp$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression probe(QStringLiteral("^tavrino-clock\\.[0-9a-f]{8}\\.tmp$"));
    // The six random letters of the writer of earlier versions: both cases
    // appear in all but a few of them, and in hardly any name a person gives
    // a copy ("tvr11.dat.backup").
    static const QRegularExpression single(
        QStringLiteral("^.+\\.(?i:dat|ini|log|bak)\\.(?=[A-Za-z0-9]*[a-z])(?=[A-Za-z0-9]*[A-Z])"
                       "[A-Za-z0-9]{6}$"));
    return batch.match(fileName).hasMatch() || probe.match(fileName).hasMatch()
           || single.match(fileName).hasMatch();
}

int removeLeftTemporaries(const QStringList &folders, int ageSeconds)
{
    std::set<QString> named;
    for (const QString &folder : folders)
        for (const QString &path : journalTemporaries(folder))
            named.insert(QFileInfo(path).canonicalFilePath());
    int removed = 0;
    for (const QString &folder : folders) {
        FolderClock clock(folder);
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
        for (const QFileInfo &file : files) {
            if (!isOwnTemporaryName(file.fileName()) || file.isSymLink() || named.count(file.canonicalFilePath())
                || !clock.olderThan(file.fileTime(QFileDevice::FileModificationTime), ageSeconds))
                continue;
            if (QFile::remove(file.filePath()))
                ++removed;
        }
    }
    return removed;
}

} // namespace tvr
