#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tvr {

// Line files (session file, logs, CSV, calculation settings). Lines are CP932
// bytes; load splits on CR LF, CR or LF; save writes every line followed by
// CR LF, atomically.
namespace linefile {

// Throws tvr::Error when the file cannot be read.
QList<QByteArray> load(const QString &path);
// The same lines decoded to text.
QStringList loadText(const QString &path);

void save(const QString &path, const QList<QByteArray> &lines);
// Encodes every line strictly (throws tvr::Error on a character CP932 lacks).
void saveText(const QString &path, const QStringList &lines);

// Appends one line (with CR LF) in a single write; creates the file if missing.
void append(const QString &path, const QByteArray &line);

// Splits bytes into lines as load does (no empty last line for a final line end).
QList<QByteArray> split(const QByteArray &bytes);
// The bytes save writes: every line followed by CR LF.
QByteArray join(const QList<QByteArray> &lines);

} // namespace linefile
} // namespace tvr
