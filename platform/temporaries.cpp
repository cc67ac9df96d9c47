/*
 * Recognises this program's own temporary file names by pattern and deletes old ones left in given
 * folders. removeLeftTemporaries first collects, from each folder's journalNeeds, the temporaries
 * a journal still names and the folders to leave alone. It then scans each remaining folder's
 * plain files and removes only those whose name passes isOwnTemporaryName, that are not symbolic
 * links and not named by a journal, and that FolderClock reports as older than the given age.
 */
#include "platform/temporaries.h"

#include "platform/atomicwrite.h"
#include "platform/folderclock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace tvr {

bool isOwnTemporaryName(const QString &fileName)
{
    // CaseInsensitiveOption covers the whole pattern, so the eight hex digits may be either case:
    // "tvr11.DAT.1A2B3C4D.tmp" matches.
    static const QRegularExpression batch(QStringLiteral("^.+\\.(dat|ini|log|bak|id|jnl)\\.[0-9a-f]{8}\\.tmp$"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Unlike the batch pattern, this one and the stale-lock pattern are case-sensitive.
    static const QRegularExpression probe(QStringLiteral("^tavrino-clock\\.[0-9a-f]{8}\\.tmp$"));
    static const QRegularExpression staleLock(QStringLiteral("^.+\\.lock\\.[0-9a-f]{8}\\.stale$"));
    // The six random letters of the writer of earlier versions: both cases
    // appear in all but a few of them, and in hardly any name a person gives
    // a copy ("tvr11.dat.backup").
    static const QRegularExpression single(
        QStringLiteral("^.+\\.(?i:dat|ini|log|bak)\\.(?=[A-Za-z0-9]*[a-z])(?=[A-Za-z0-9]*[A-Z])"
                       "[A-Za-z0-9]{6}$"));
    return batch.match(fileName).hasMatch() || probe.match(fileName).hasMatch()
           || staleLock.match(fileName).hasMatch() || single.match(fileName).hasMatch();
}

int removeLeftTemporaries(const QStringList &folders, int ageSeconds)
{
    // Canonical paths, so that the check at the removal loop matches a journal's temporary however
    // its folder was spelled.
    std::set<QString> named;
    QStringList kept;
    for (const QString &folder : folders) {
        const JournalNeeds needs = journalNeeds(folder);
        for (const QString &path : needs.temporaries)
            named.insert(QFileInfo(path).canonicalFilePath());
        // The trailing slash keeps the prefix test exact: "C:/data/" covers "C:/data/sub/" but not
        // "C:/database/".
        for (const QString &keptFolder : needs.keptFolders)
            kept.append(QFileInfo(keptFolder).canonicalFilePath() + QLatin1Char('/'));
    }
    int removed = 0;
    for (const QString &folder : folders) {
        const QString here = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
        if (std::any_of(kept.cbegin(), kept.cend(), [&](const QString &k) { return here.startsWith(k); }))
            continue; // a journal that cannot be read may need any of them
        FolderClock clock(folder);
        // Only files directly in the folder, hidden ones included; subfolders are not entered.
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
        for (const QFileInfo &file : files) {
            if (!isOwnTemporaryName(file.fileName()) || file.isSymLink() || named.count(file.canonicalFilePath())
                || !clock.olderThan(file.fileTime(QFileDevice::FileModificationTime), ageSeconds))
                continue;
            // A file that cannot be removed is skipped and not counted.
            if (QFile::remove(file.filePath()))
                ++removed;
        }
    }
    return removed;
}

} // namespace tvr
