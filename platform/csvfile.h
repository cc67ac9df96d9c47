#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// CSV files that users prepare outside the system (rosters, scores,
// evaluations): CP932 text, one record a line, fields split at every comma.
namespace tvr::csvfile {

// Far beyond any file a school prepares (a grade is 451 lines of some 100
// bytes): a larger file is refused before it is read.
constexpr qint64 MaxBytes = 4 * 1024 * 1024;

// The file's lines (CR LF, CR or LF end a line, as line files do). A file
// larger than MaxBytes is refused at once: tvr::Error naming the file and its
// size. A file
// that starts with the UTF-8 byte-order mark, or that is valid UTF-8 holding
// a character of more than one byte, is refused whole before any line is
// looked at: tvr::Error naming the file and asking for Shift-JIS (CSV). Also
// throws tvr::Error when the file cannot be read.
QList<QByteArray> load(const QString &path);

// True for bytes a CP932 reader must not take: the UTF-8 byte-order mark at
// the start, or valid UTF-8 with at least one multi-byte character. Plain
// ASCII is not UTF-8 here (it reads the same either way).
bool isUtf8(const QByteArray &bytes);

// One field as a spreadsheet writes it: a pair of double quotes around the
// whole field is removed once and each doubled quote inside becomes one
// ("\"山\"\"田\"" → "山\"田"). Any other field comes back unchanged.
QByteArray unquote(const QByteArray &field);

// True when the text holds a control byte (below 0x20, or 0x7F) as a
// character of its own; the second byte of a double-byte character is not one.
bool hasControlCharacter(const QByteArray &field);

} // namespace tvr::csvfile
