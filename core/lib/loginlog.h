#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// The login log Tavrino.log in the data folder: one comma-separated line an
// event (teacher number, name, subject code, date, time, event), CP932, CR LF.
namespace tvr::loginlog {

QString path(const QString &dataFolder);

// The date as the log and the main menu show it: "yyyy/MM/dd".
QString shortDate(const QDate &date);

// The three line forms. `name` is the listed name (CP932 bytes).
QByteArray loginLine(int teacherNo, const QByteArray &name, const QByteArray &subjectCode, const QDateTime &at);
QByteArray wrongPasswordLine(const QByteArray &name, const QDateTime &at); // time "hh:mm"
QByteArray logoutLine(const QDateTime &at);

// Appends one line in a single write; creates the log when missing. Throws
// tvr::Error when the log cannot be written.
void append(const QString &dataFolder, const QByteArray &line);

// One line of the log as the history shows it: teacher number, name, subject
// code, date, time, event. A line with fewer than six fields fills from the
// left; with more (a comma in the name) the first field is the number, the
// last four are subject, date, time and event and the rest is the name.
struct Entry
{
    QByteArray teacherNo, name, subjectCode, date, time, event;
    static Entry parse(const QByteArray &line);
};

// The lines of the log; a missing log has none. Throws when it cannot be read.
QList<QByteArray> load(const QString &dataFolder);
// The entries of the log's lines in order, read in one pass without a copy of
// the log (lines split as load splits them); a missing log has none. Throws
// tvr::Error when it cannot be read.
void forEachEntry(const QString &dataFolder, const std::function<void(const Entry &)> &each);

// Shortens the log to its last line. A missing or empty log is left as it is.
void keepLastLine(const QString &dataFolder);

// The short subject name by the first character of a subject code ("1" 国語 ..
// "8" 体育, "9" 技家), or null when the code starts with anything else.
QString subjectShortName(const QByteArray &subjectCode);

} // namespace tvr::loginlog
