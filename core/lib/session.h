#pragma once

#include "core/lib/slots.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// The session file qorel.ini in the program folder: who is logged in, in which
// grade and subject, with which classes and rights. One value a line, read by
// line number (from 0); CP932, CR LF. The bulk-entry menu keeps the real file
// as qorel.bak while it impersonates the bulk-entry profile.
namespace tvr {

class TSenseiRec;

namespace session {

constexpr int DefaultLineCount = 38; // lines 0..37: nobody logged in
constexpr int LoginLineCount = 39;   // lines 0..38
constexpr int BulkEntryTeacherNo = 61;

QString fileName();                               // "qorel.ini"
QString backupName();                             // "qorel.bak"
QString path(const QString &programFolder);       // P + "qorel.ini"
QString backupPath(const QString &programFolder); // P + "qorel.bak"

// The 38 lines written when the login window is created: "0" x4, "f" x27, "s",
// "f" x3, "0", "0", "b".
QList<QByteArray> defaultLines();

// The 39 lines of a login (sessionwrite) from the teacher record and the
// working grade 1..3.
QList<QByteArray> loginLines(const TSenseiRec &teacher, int grade);

// The bulk-entry profile for grade 1..3 and a subject code ("11".."92"),
// built from the saved copy (lines 2 and 31..36 are taken from it) and the
// class counts of grades 1..3 (0..9). Throws tvr::Error when the saved copy
// lacks one of those lines.
QList<QByteArray> bulkEntryLines(const QList<QByteArray> &saved, int grade, const QByteArray &subjectCode,
                                 const std::array<int, 3> &classCounts);

// Whole-file writers into the program folder (atomic). Errors throw tvr::Error.
void writeDefault(const QString &programFolder);
// The login window's start: writeDefault, and a qorel.bak that the bulk-entry
// menu of an earlier run left is deleted. Neither file says what this PC
// holds of the Network keys (that is the record of network.h).
void begin(const QString &programFolder);
void writeLogin(const QString &programFolder, const TSenseiRec &teacher, int grade);
// qorel.ini := the bulk-entry profile built from qorel.bak and the class
// counts of the program folder's Tavrino.ini (ClassFirst.., default 3).
void writeBulkEntry(const QString &programFolder, int grade, const QByteArray &subjectCode);
// qorel.bak := qorel.ini, line for line (opening the bulk-entry menu).
void saveBackup(const QString &programFolder);
// qorel.ini := qorel.bak, line for line (leaving the bulk-entry menu).
void restoreBackup(const QString &programFolder);
// Deletes qorel.ini and qorel.bak where present (every close of the main window).
void removeFiles(const QString &programFolder);

} // namespace session

// A loaded session file with typed accessors by line. Asking for a line the
// file does not hold throws tvr::Error; nothing reads past the list.
class Session
{
public:
    explicit Session(QList<QByteArray> lines, QString path = QString());
    // Loads P + "qorel.ini"; a missing or unreadable file throws tvr::Error.
    static Session load(const QString &programFolder);

    int lineCount() const { return int(m_lines.size()); }
    const QList<QByteArray> &lines() const { return m_lines; }
    // Line n as stored; throws tvr::Error when the file has no line n.
    const QByteArray &line(int n) const;

    // Line 0: "tvr1".."tvr3", or "0" when nobody is logged in.
    QByteArray gradePrefix() const { return line(0); }
    // The working grade 1..3 of line 0, or 0.
    int grade() const;
    bool loggedIn() const { return line(0) != "0"; }
    QByteArray scoreFileName() const { return line(1); }
    QByteArray teacherName() const { return line(2); }
    QByteArray subjectCode() const { return line(3); }
    // First character of line 3 as 1..9, or 0.
    int subjectDigit() const;
    // Second character of line 3 as 1 or 2, or 0.
    int subjectColumn() const;
    // Line 4 + 9(g−1) + (c−1) is "t": class c (1..9) of grade g (1..3) is in charge.
    bool classFlag(int grade, int cls) const;
    // Line 31: "teacher" or "schoolmaster".
    QByteArray role() const { return line(31); }
    bool isAdministrator() const { return line(31) == "schoolmaster"; }
    // Line 31 + g is "t": grade administrator of grade g (1..3).
    bool gradeAdmin(int grade) const;
    // Lines 35, 36 as 1..3 and 1..9; 0 when "0" or anything else.
    int homeroomGrade() const;
    int homeroomClass() const;
    // Line 37: 'b', 'm' or 'w' (its first byte; 0 when empty).
    char genderScope() const;
    // Line 38 as a number (1..61); throws when the line is missing or not a number.
    int teacherNo() const;
    // Line 38 as a teacher number 1..61; throws tvr::Error when it is missing,
    // not a number or out of that range.
    int checkedTeacherNo() const;

    // What a screen of one grade and subject works on: the grade (line 0),
    // the subject digit and column (line 3) and the teacher number (line 38),
    // checked; then the teacher's name, the grade's classes in charge and the
    // gender scope as they stand. Throws tvr::Error naming the line that is
    // wrong or missing.
    struct Working
    {
        int grade = 1;                               // line 0
        int subject = 1;                             // first digit of line 3
        int column = 1;                              // second digit of line 3
        int teacherNo = 1;                           // line 38
        QByteArray teacherName;                      // line 2, CP932
        std::array<bool, ClassesInUse> classFlags{}; // the grade's class lines
        char genderScope = 'b';                      // line 37: 'b', 'm' or 'w' when well formed

        // Replaces these members of a screen's set-up built on Working; the
        // set-up's own members stay.
        void setWorking(const Working &from) { *this = from; }
    };
    Working working() const;

private:
    QList<QByteArray> m_lines;
    QString m_path;
};

} // namespace tvr
