/*
 * Builds journal bytes that the tests give the program as if another writer had left them. A
 * header names the version and the percent-encoded PC. Each entry becomes one tab-separated line
 * with its root, both names and two sums read from the files now in `folder`. An END line carries
 * the entry count and a 64-bit hash of all the bytes before it.
 */
#include "tests/support/journaltext.h"

#include "platform/journal.h"
#include "platform/recordfile.h"

#include <QDir>
#include <QFileInfo>

namespace tvr::test {

QByteArray journalText(const QString &folder, const QList<JournalEntry> &entries, const QByteArray &pc)
{
    const auto sum = [&](const QByteArray &root, const QByteArray &relative) -> QByteArray {
        // A root other than "." gives an empty path, which is no file, so its sums are "-".
        const QString path = root == "." ? QDir(folder).filePath(QString::fromUtf8(relative)) : QString();
        if (!QFileInfo(path).isFile())
            return QByteArrayLiteral("-");
        return detail::contentSum(readWholeFile(path));
    };
    QByteArray bytes = "TavrinoBatch 4\nPC " + pc.toPercentEncoding() + '\n';
    for (const JournalEntry &e : entries) {
        QByteArray after = sum(e[0], e[1]);
        // Without a temporary on disk, the after-sum is that of the literal "new".
        if (after == "-")
            after = detail::contentSum("new");
        bytes += e[0] + '\t' + e[1].toPercentEncoding("/") + '\t' + e[2].toPercentEncoding("/") + '\t'
                 + sum(e[0], e[2]) + '\t' + after + '\n';
    }
    // Each byte is XORed into h and h is multiplied by the prime. The result is written as 16 hex
    // digits, padded with leading zeros.
    quint64 h = 14695981039346656037ULL;
    for (char c : bytes) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    return bytes + "END " + QByteArray::number(entries.size()) + ' '
           + QByteArray::number(h, 16).rightJustified(16, '0') + '\n';
}

} // namespace tvr::test
