#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

namespace tvr::test {

// A fresh program folder for one test, removed afterwards.
class TempFolder
{
public:
    TempFolder();
    // The folder path, ending in "/".
    QString path() const;
    QString file(const QString &relative) const;
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;
    bool exists(const QString &relative) const;
    qint64 size(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

// Folder for things a person may want to look at (screenshots, PDFs).
QString outputFolder();

// CP932 bytes of a UTF-8 literal.
QByteArray sj(const char *utf8);

} // namespace tvr::test

namespace tvr {
class ScreenId;
class EntryId;
struct ScreenEntry;
// Readable failure messages for screen and entry names.
void PrintTo(const ScreenId &name, std::ostream *os);
void PrintTo(const EntryId &name, std::ostream *os);
void PrintTo(const ScreenEntry &opened, std::ostream *os);
} // namespace tvr

QT_BEGIN_NAMESPACE
// Readable failure messages for byte strings and texts.
void PrintTo(const QByteArray &bytes, std::ostream *os);
void PrintTo(const QString &text, std::ostream *os);
QT_END_NAMESPACE
