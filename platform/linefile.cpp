/*
 * Reads and writes line files as whole byte buffers: load and loadText go through split, save and
 * saveText go through join and writeWholeFile, and append adds one line at the end of the file in
 * place.
 */
#include "platform/linefile.h"

#include "platform/codec.h"
#include "platform/error.h"
#include "platform/recordfile.h"

#include <QDir>
#include <QFile>

namespace tvr::linefile {

// A CR directly followed by LF ends one line, not two, and any other lone CR or LF ends a line on
// its own. For example, "a\r\nb\rc" gives a, b and c. "a\n\n" gives a and one empty line, because
// text after the last line end is kept only when it is not empty.
QList<QByteArray> split(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    int start = 0;
    const int n = int(bytes.size());
    for (int i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            lines.append(bytes.mid(start, i - start));
            if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(bytes.mid(start));
    return lines;
}

QList<QByteArray> load(const QString &path) { return split(readWholeFile(path)); }

QStringList loadText(const QString &path)
{
    QStringList text;
    for (const QByteArray &line : load(path))
        text.append(sjis::decode(line));
    return text;
}

QByteArray join(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

void save(const QString &path, const QList<QByteArray> &lines) { writeWholeFile(path, join(lines)); }

void saveText(const QString &path, const QStringList &lines)
{
    QList<QByteArray> encoded;
    encoded.reserve(lines.size());
    for (const QString &line : lines)
        encoded.append(sjis::encode(line));
    save(path, encoded);
}

void append(const QString &path, const QByteArray &line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw Error(QStringLiteral("ファイルに書き込めません: %1").arg(QDir::toNativeSeparators(path)));
    // The line end is added here, so callers pass a line without one.
    const QByteArray bytes = line + "\r\n";
    // One write call, so a line from another PC never lands inside this one.
    if (file.write(bytes) != bytes.size())
        throw Error(QStringLiteral("ファイルに書き込めません: %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace tvr::linefile
