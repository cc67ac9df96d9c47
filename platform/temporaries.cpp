#include "platform/temporaries.h"

#include "platform/atomicwrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tvr {

bool isOwnTemporaryName(const QString &fileName)
{
    static const QRegularExpression batch(QStringLiteral("^.+\\.(dat|ini|log|bak)\\.[0-9a-f]{8}\\.tmp$"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The six random letters of the writer of earlier versions: both cases
    // appear in all but a few of them, and in hardly any name a person gives
    // a copy ("tvr11.dat.backup").
    static const QRegularExpression single(
        QStringLiteral("^.+\\.(?i:dat|ini|log|bak)\\.(?=[A-Za-z0-9]*[a-z])(?=[A-Za-z0-9]*[A-Z])"
                       "[A-Za-z0-9]{6}$"));
    return batch.match(fileName).hasMatch() || single.match(fileName).hasMatch();
}

int removeLeftTemporaries(const QString &folder, const QDateTime &before)
{
    int removed = 0;
    const QStringList named = journalTemporaries(folder);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : files) {
        if (!isOwnTemporaryName(file.fileName()) || file.lastModified() >= before
            || named.contains(file.absoluteFilePath()))
            continue;
        if (QFile::remove(file.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace tvr
