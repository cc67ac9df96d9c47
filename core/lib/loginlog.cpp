/*
 * Builds, appends, reads and trims the login log in the data folder. The three line builders join
 * six comma fields, with the event text in CP932. append writes one line, first adding a line end
 * when the file ends without one. forEachEntry streams the file in 64 KiB chunks, splits lines at
 * CR, LF or CR LF, and hands each line to Entry::parse, which repairs lines with too many or too
 * few fields.
 */
#include "core/lib/loginlog.h"

#include "platform/codec.h"
#include "platform/error.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"

#include <QDir>
#include <QFile>

namespace tvr::loginlog {

QString path(const QString &dataFolder) { return joinPath(dataFolder, QStringLiteral("Tavrino.log")); }

QString shortDate(const QDate &date) { return date.toString(QStringLiteral("yyyy/MM/dd")); }

namespace {

QByteArray line(const QByteArray &no, const QByteArray &name, const QByteArray &subject, const QDateTime &at,
                const QString &timeFormat, const char *event)
{
    // For example, loginLine(12, name, "3", at) gives "12,<name>,3,<date>,<time>,Login", while
    // logoutLine leaves the first three fields empty: ",,,<date>,<time>,Logout".
    return no + ',' + name + ',' + subject + ',' + shortDate(at.date()).toLatin1() + ','
           + at.time().toString(timeFormat).toLatin1() + ',' + sjis::bytes(event);
}

} // namespace

QByteArray loginLine(int teacherNo, const QByteArray &name, const QByteArray &subjectCode, const QDateTime &at)
{
    return line(QByteArray::number(teacherNo), name, subjectCode, at, QStringLiteral("HH:mm:ss"), "Login");
}

QByteArray wrongPasswordLine(const QByteArray &name, const QDateTime &at)
{
    return line(QByteArray(), name, QByteArray(), at, QStringLiteral("HH:mm"), "Password不正");
}

QByteArray logoutLine(const QDateTime &at)
{
    return line(QByteArray(), QByteArray(), QByteArray(), at, QStringLiteral("HH:mm:ss"), "Logout");
}

void append(const QString &dataFolder, const QByteArray &line)
{
    // A log whose last line has no line end (saved by an editor) gets one
    // first, so the new event never runs on into the old line.
    const QString file = path(dataFolder);
    QFile log(file);
    // A missing or empty file skips the check. If open or seek fails, the code falls through to a
    // plain append without a leading line end.
    if (log.size() > 0 && log.open(QIODevice::ReadOnly) && log.seek(log.size() - 1)) {
        char last = 0;
        if (log.getChar(&last) && last != '\n' && last != '\r') {
            log.close();
            linefile::append(file, "\r\n" + line);
            return;
        }
    }
    log.close();
    linefile::append(file, line);
}

Entry Entry::parse(const QByteArray &line)
{
    QList<QByteArray> f = line.split(',');
    if (f.size() > 6) {
        // Example: "5,A,B,2,d,t,Login" has seven fields, so the name becomes fields 1..2 joined
        // back as "A,B", and the last four fields stay subject, date, time and event.
        QByteArray name = f.mid(1, f.size() - 5).join(',');
        f = {f.at(0), name, f.at(f.size() - 4), f.at(f.size() - 3), f.at(f.size() - 2), f.at(f.size() - 1)};
    }
    // Missing trailing fields become empty, so even an empty line parses into an Entry with six
    // empty fields.
    while (f.size() < 6)
        f.append(QByteArray());
    return Entry{f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(5)};
}

QList<QByteArray> load(const QString &dataFolder)
{
    const QString file = path(dataFolder);
    if (!fileExists(file))
        return {};
    return linefile::load(file);
}

void forEachEntry(const QString &dataFolder, const std::function<void(const Entry &)> &each)
{
    const QString file = path(dataFolder);
    if (!fileExists(file))
        return;
    QFile log(file);
    if (!log.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("ファイルを読み込めません: %1").arg(QDir::toNativeSeparators(file)));
    QByteArray line;
    // afterCr survives across chunk boundaries, so a CR at the end of one chunk and an LF at the
    // start of the next still make a single line end.
    bool afterCr = false;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = log.read(chunk.data(), chunk.size());
        if (n < 0)
            throw Error(QStringLiteral("ファイルを読み込めません: %1").arg(QDir::toNativeSeparators(file)));
        if (n == 0)
            break;
        const char *p = chunk.constData();
        const char *const end = p + n;
        while (p < end) {
            if (afterCr) {
                afterCr = false;
                if (*p == '\n') { // the LF of a CR LF
                    ++p;
                    continue;
                }
            }
            const char *stop = p;
            while (stop < end && *stop != '\r' && *stop != '\n')
                ++stop;
            line.append(p, stop - p);
            // With no line end before the chunk's end, the partial line stays in `line` and
            // continues with the next chunk.
            if (stop == end)
                break;
            afterCr = *stop == '\r';
            // Every line end delivers a line, so a blank line between two line ends yields an
            // Entry whose fields are all empty.
            each(Entry::parse(line));
            line.clear();
            p = stop + 1;
        }
    }
    // A last line without a line end is still delivered, while a file that ends in a line end
    // yields no extra empty entry.
    if (!line.isEmpty())
        each(Entry::parse(line));
}

void keepLastLine(const QString &dataFolder)
{
    const QList<QByteArray> lines = load(dataFolder);
    if (lines.isEmpty())
        return;
    // The whole log is read into memory and rewritten with only its last line, in linefile's
    // format.
    linefile::save(path(dataFolder), {lines.last()});
}

QString subjectShortName(const QByteArray &subjectCode)
{
    static const char *const names[] = {"国語", "社会", "数学", "理科", "英語", "音楽", "美術", "体育", "技家"};
    if (subjectCode.isEmpty())
        return QString();
    const char c = subjectCode.at(0);
    // Only '1'..'9' map to names, with '1' at index 0; anything else gives a null string.
    if (c < '1' || c > '9')
        return QString();
    return QString::fromUtf8(names[c - '1']);
}

} // namespace tvr::loginlog
