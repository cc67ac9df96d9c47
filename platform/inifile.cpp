/*
 * Reads and edits INI-style files of "[section]" headers and "key=value" lines, with texts turned
 * to bytes by sjis::encode and back by sjis::decode. Every read goes through current(): the
 * pending bytes while a batch is open, otherwise the file on disk. Each write rebuilds the whole
 * text, changing or adding one line, and store() either writes it out whole or keeps it pending.
 * begin() opens a batch from the file and commit() ends it with at most one write.
 */
#include "platform/inifile.h"

#include "platform/codec.h"
#include "platform/error.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"

#include <QDir>

#include <utility>

namespace tvr {
namespace {

// Folds only A to Z to lower case, so "Name" matches "NAME" while every other byte, multi-byte
// names included, must match exactly.
bool sameName(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        char x = a.at(i), y = b.at(i);
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// A section header "[name]" (blanks around allowed): its name, or null.
QByteArray sectionName(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    if (t.size() >= 2 && t.startsWith('[') && t.endsWith(']'))
        return t.mid(1, t.size() - 2).trimmed();
    return QByteArray();
}

bool isSection(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    return t.size() >= 2 && t.startsWith('[') && t.endsWith(']');
}

// The key of a "key=value" line, or null when the line has no "=" or is a comment.
QByteArray keyOf(const QByteArray &line)
{
    // -1 means no "=" at all, and 0 means an empty key. Both give null.
    const int eq = int(line.indexOf('='));
    if (eq <= 0)
        return QByteArray();
    const QByteArray key = line.left(eq).trimmed();
    // Tested after trimming, so " ;x=1" is a comment.
    if (key.startsWith(';'))
        return QByteArray();
    return key;
}

// Everything after the first "=", trimmed: "a = b=c " gives "b=c".
QByteArray valueOf(const QByteArray &line) { return line.mid(line.indexOf('=') + 1).trimmed(); }

// What a lookup reads: a file that is missing or cannot be read gives every
// key its default.
QByteArray lookupBytes(const QString &path)
{
    try {
        return readFileIfPresent(path).value_or(QByteArray());
    } catch (const Error &) {
        return QByteArray();
    }
}

// What a write starts from: a missing file is empty, one that is there but
// cannot be read stops the write (tvr::Error naming it).
QByteArray mergeBytes(const QString &path) { return readFileIfPresent(path).value_or(QByteArray()); }

QByteArray ascii(const QString &name)
{
    // Section and key names of the system are ASCII; anything else is encoded.
    return sjis::encode(name);
}

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

// While a batch is open, reads see its unsaved writes.
QByteArray IniFile::current() const { return m_pending ? *m_pending : lookupBytes(m_path); }

void IniFile::store(const QByteArray &bytes)
{
    if (m_pending)
        *m_pending = bytes;
    else
        writeWholeFile(m_path, bytes);
}

// A file that is there but cannot be read throws here, before any change is made.
void IniFile::begin() { m_pending = mergeBytes(m_path); }

QByteArray IniFile::pendingBytes() const
{
    if (!m_pending)
        throw Error(QStringLiteral("書き込みに失敗しました: %1").arg(QDir::toNativeSeparators(m_path)));
    return *m_pending;
}

void IniFile::commit()
{
    if (!m_pending)
        return;
    // exchange ends the batch before the write, so a throwing write does not leave the object
    // still in a batch.
    const QByteArray bytes = *std::exchange(m_pending, std::nullopt);
    const std::optional<QByteArray> onDisk = readFileIfPresent(m_path);
    // Writes only when the bytes differ from the disk. Empty bytes with no file on disk write
    // nothing.
    if (onDisk ? bytes != *onDisk : !bytes.isEmpty())
        writeWholeFile(m_path, bytes);
}

QByteArray IniFile::readBytes(const QString &section, const QString &key, bool *found) const
{
    if (found)
        *found = false;
    const QByteArray wantSection = ascii(section);
    const QByteArray wantKey = ascii(key);
    bool inSection = false;
    // Every header resets inSection, so repeated sections of the same name are all searched, and
    // the first matching key wins.
    for (const QByteArray &line : linefile::split(current())) {
        if (isSection(line)) {
            inSection = sameName(sectionName(line), wantSection);
            continue;
        }
        if (inSection && sameName(keyOf(line), wantKey)) {
            if (found)
                *found = true;
            return valueOf(line);
        }
    }
    return QByteArray();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    bool found = false;
    const QByteArray value = readBytes(section, key, &found);
    return found ? sjis::decode(value) : defaultValue;
}

int IniFile::parseInteger(const QByteArray &text, bool *ok)
{
    const QByteArray t = text.trimmed();
    bool good = !t.isEmpty();
    int i = 0;
    // One optional sign, then only decimal digits: "+12" gives 12, while "", "-", "1.0" and "0x10"
    // fail. Values outside int make toInt fail. Any failure returns 0.
    if (good && (t.at(0) == '-' || t.at(0) == '+'))
        i = 1;
    if (i >= t.size())
        good = false;
    for (int j = i; good && j < t.size(); ++j)
        good = t.at(j) >= '0' && t.at(j) <= '9';
    int value = 0;
    if (good)
        value = t.toInt(&good, 10);
    if (ok)
        *ok = good;
    return good ? value : 0;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool found = false;
    const QByteArray value = readBytes(section, key, &found);
    if (!found)
        return defaultValue;
    bool ok = false;
    const int n = parseInteger(value, &ok);
    return ok ? n : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Any integer other than 0 is true, "2" included. A value that is not an integer gives the
    // default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeBytes(section, key, sjis::encode(value, key));
}

void IniFile::writeBytes(const QString &section, const QString &key, const QByteArray &value)
{
    // A line break in the value would split the entry into several lines of the file.
    if (value.contains('\r') || value.contains('\n'))
        throw Error(QStringLiteral("設定値に改行を含めることはできません: %1").arg(key));
    const QByteArray wantSection = ascii(section);
    const QByteArray wantKey = ascii(key);
    const QByteArray newLine = wantKey + '=' + value;
    // A file that is there but cannot be read throws here, so nothing is written over it.
    const QByteArray old = m_pending ? *m_pending : mergeBytes(m_path);

    // Walk the file as byte ranges so that every other line keeps its own
    // bytes and line end.
    struct Line
    {
        int start, end, next;
    };
    QList<Line> lines;
    // Each line keeps where its text starts, where it ends and where the next line starts. The
    // endings "\r\n", "\r" and "\n" are all accepted, so "a\r\nb" gives {0,1,3} and {3,4,4}.
    for (int pos = 0; pos < old.size();) {
        int end = pos;
        while (end < old.size() && old.at(end) != '\r' && old.at(end) != '\n')
            ++end;
        int next = end;
        if (next < old.size() && old.at(next) == '\r') {
            ++next;
            if (next < old.size() && old.at(next) == '\n')
                ++next;
        } else if (next < old.size() && old.at(next) == '\n') {
            ++next;
        }
        lines.append({pos, end, next});
        pos = next;
    }

    bool inSection = false;
    int sectionFound = -1; // index of the header line
    int lastContent = -1;  // last non-blank line of the section
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray text = old.mid(lines[i].start, lines[i].end - lines[i].start);
        if (isSection(text)) {
            // A second header ends the search, so only the first section of that name is searched
            // or added to.
            if (inSection)
                break;
            inSection = sameName(sectionName(text), wantSection);
            if (inSection) {
                sectionFound = i;
                lastContent = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (sameName(keyOf(text), wantKey)) {
            // Only the text of the line is replaced, so its own line end stays.
            QByteArray result = old.left(lines[i].start) + newLine + old.mid(lines[i].end);
            store(result);
            return;
        }
        if (!text.trimmed().isEmpty())
            lastContent = i;
    }

    QByteArray result;
    if (sectionFound >= 0) {
        // The new key goes after the section's last non-blank line, which is the header itself in
        // an empty section, so the blank lines before the next section stay after it.
        const Line &after = lines[lastContent];
        const bool hasEnd = after.next > after.end;
        result = old.left(after.next);
        // A last line of the file with no line end gets "\r\n" before the new key.
        if (!hasEnd)
            result += "\r\n";
        result += newLine + "\r\n" + old.mid(after.next);
    } else {
        result = old;
        // The new section goes at the end, after a line end is added to a last line that lacks
        // one.
        if (!result.isEmpty() && !result.endsWith('\n') && !result.endsWith('\r'))
            result += "\r\n";
        result += '[' + wantSection + "]\r\n" + newLine + "\r\n";
    }
    store(result);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeBytes(section, key, QByteArray::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeBytes(section, key, value ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

} // namespace tvr
