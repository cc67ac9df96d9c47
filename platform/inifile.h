#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tvr {

// An INI file with the semantics the settings files were made with: CP932,
// section and key names matched without regard to ASCII case, every read with
// a default and straight from the file, every write one key at a time leaving
// every other line byte for byte. Not QSettings.
//
// A read gives the default also where the file is there but cannot be read.
// A write (and begin()) reads the file to merge its key in: a file that is
// there but cannot be read stops it with tvr::Error naming the file, and
// nothing is written, so the file is never replaced by what was not read.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    // The value bytes of section/key (text after "=", blanks around it
    // trimmed), or nullopt-like: `found` false when the file, section or key
    // is missing.
    QByteArray readBytes(const QString &section, const QString &key, bool *found = nullptr) const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal text with an optional sign; anything else gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Read as an integer: 0 is false, any other integer true, text the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Each write updates the file at once. A value holding CR or LF, or a
    // character CP932 lacks, is refused with tvr::Error and nothing is written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeBytes(const QString &section, const QString &key, const QByteArray &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    // Writes made between begin() and commit() change a copy in memory, which
    // reads see too; commit() then replaces the file once with the bytes that
    // the same writes made one at a time give. Without commit (an error on the
    // way, the object gone) the file stays as it was.
    void begin();
    void commit();
    // After begin(): the bytes commit() would write, for a save that replaces
    // this file together with others in one batch. Without begin() it throws
    // tvr::Error naming the file.
    QByteArray pendingBytes() const;

    // Parses decimal the way readInteger does; nullopt-like via ok.
    static int parseInteger(const QByteArray &text, bool *ok);

private:
    QByteArray current() const;
    void store(const QByteArray &bytes);

    QString m_path;
    std::optional<QByteArray> m_pending;
};

} // namespace tvr
