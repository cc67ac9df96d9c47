/*
 * Gives each test a throwaway folder under the system temp path, with files addressed relative to
 * it, and gives googletest readable output for screen names, entries, byte strings and texts.
 */
#include "tests/support/tempfolder.h"

#include "core/screennames.h"
#include "platform/codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tvr::test {

// QTemporaryDir fills the XXXXXX with a unique suffix and removes the folder when it is destroyed.
TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/tavrino-test-XXXXXX")) {}

QString TempFolder::path() const { return m_dir.path() + QLatin1Char('/'); }

QString TempFolder::file(const QString &relative) const { return path() + relative; }

void TempFolder::write(const QString &relative, const QByteArray &bytes) const
{
    const QString p = file(relative);
    // Missing parent folders are made first; a file that cannot be opened is silently left
    // unwritten.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray TempFolder::read(const QString &relative) const
{
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempFolder::exists(const QString &relative) const { return QFileInfo::exists(file(relative)); }

qint64 TempFolder::size(const QString &relative) const { return QFileInfo(file(relative)).size(); }

QString outputFolder()
{
    // An unset or empty variable falls back to a fixed folder under temp; it is created either way
    // and never removed here.
    QString dir = qEnvironmentVariable("TAVRINO_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/tavrino-test-output");
    QDir().mkpath(dir);
    return dir;
}

QByteArray sj(const char *utf8) { return sjis::bytes(utf8); }

} // namespace tvr::test

namespace tvr {
void PrintTo(const ScreenId &name, std::ostream *os) { *os << name.name().toStdString(); }
void PrintTo(const EntryId &name, std::ostream *os) { *os << (name.isEmpty() ? "(none)" : name.name().toStdString()); }
void PrintTo(const ScreenEntry &opened, std::ostream *os)
{
    PrintTo(opened.screen, os);
    if (!opened.entry.isEmpty())
        *os << '.' << opened.entry.name().toStdString();
}
} // namespace tvr

// These overloads sit inside Qt's namespace so that argument-dependent lookup finds them for Qt
// types.
QT_BEGIN_NAMESPACE
void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << tvr::sjis::decode(bytes).toStdString() << "\" [" << bytes.toHex(' ').toStdString() << ']';
}
void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE
