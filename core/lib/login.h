#pragma once

#include "core/lib/clientstart.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The login against the teacher master, the password change, the counts of
// classes in charge the main menu works with, and the release at the close of
// the main window. Screens show the messages these return.
namespace tvr {

class Session;
class TSenseiRec;

constexpr int ListedTeacherCount = 50;

// The login window's list: the names of records 0..49 of the program folder's
// teacher master, "未設定" for "Noname". Records the file lacks (a missing or
// short master) are listed empty and `problem` says why.
struct TeacherList
{
    QList<QByteArray> names;
    QString problem;
};
TeacherList teacherList(const QString &programFolder);

enum class LoginOutcome
{
    NoGrade,       // "学年を選択して下さい"
    BadInput,      // "正しく入力されていません"
    WrongPassword, // "正しく入力して下さい"; a "Password不正" line is in the log
    Locked,        // the subject lock of the grade is set by another teacher
    LoggedIn,      // session written, counters and lock taken, "Login" logged
};
QString loginMessage(LoginOutcome outcome);

struct LoginRequest
{
    int index = -1;        // the selected list entry (record number), -1 none
    QByteArray listedName; // what the name label shows (CP932)
    QString password;      // as typed
    int grade = 0;         // the working grade 1..3, 0 none chosen
    QDateTime at;          // for the log line
};

// "OK" of the login window. Reads record `index` of the program folder's
// teacher master (tvr::Error when it cannot), compares the password exactly,
// and takes the subject lock and the counters (Network::takeLogin, which
// first gives back a hold a failed login of this PC kept); then writes the
// 39-line session file and appends the "Login" line. A login that fails
// after the take puts the default session back and gives back what it took
// (Network::releaseHeld, tried up to three times while a write fails), then
// throws; what cannot be given back stays in the record for the next login,
// close or start. Throws FileBusy when the settings file's lock cannot be had.
LoginOutcome login(const Folders &folders, const LoginRequest &request);

enum class PasswordChange
{
    BadInput,       // "正しく入力されていません"
    WrongPassword,  // "パスワードが間違っています"
    OthersLoggedIn, // "他にログインしている先生がいるため実行できません"
    Allowed,
};
QString passwordChangeMessage(PasswordChange outcome);

// The checks of "パスワード変更" before the new password is asked for.
PasswordChange checkPasswordChange(const Folders &folders, int index, const QByteArray &listedName,
                                   const QString &typedPassword);

// What is wrong with a new password: more than 10 bytes, or a character
// CP932 lacks (a message), or nullopt when it can be stored.
std::optional<QString> newPasswordProblem(const QString &newPassword);

// Stores the new password into record `index`. In client mode the data folder's teacher master and the local copy
// change together, so the change outlives the snapshot. Throws
// tvr::Error on a failed read or write, or on a password newPasswordProblem refuses.
void storePassword(const Folders &folders, int index, const QString &newPassword);

// Classes and elective groups in charge. workingGradeCount: the class lines
// of the working grade (line 0) that are "t" plus the teacher's elective
// flags of that grade. overallCount (countallclass): every class line and
// elective flag, plus 1 for a homeroom class. `teacher` is record
// teacherNo − 1 of the program folder's teacher master.
int workingGradeCount(const Session &session, const TSenseiRec &teacher);
int overallCount(const Session &session, const TSenseiRec &teacher);

// Record `teacherNo` − 1 (line 38) of the program folder's teacher master.
TSenseiRec sessionTeacher(const QString &programFolder, const Session &session);

// Whether the main menu shows its lower block: a stand-alone PC and a teacher
// who is the administrator or a grade administrator.
bool showsAdministration(bool clientMode, const Session &session);

// The start of the login window, before the default session file is written:
// what a run of this PC that did not close still holds (its record; the
// caller holds this PC's single-instance lock, so that run is gone) is given
// back as its close would have, and a "Logout" line is appended to the log.
// Returns whether something was given back. Throws FileBusy when the
// settings file's lock cannot be had, tvr::Error on a failed write.
bool releaseLeftSession(const Folders &folders, const QDateTime &at);

// The close of the main window after what this PC holds has been given back
// (Network::releaseHeld): deletes the local snapshots in client mode, the
// session file and its copy and the leftovers of older versions. The record
// of what is held is not touched: what could not be given back stays in it
// for the next start. Goes on past every failure.
void closeDown(const Folders &folders);

} // namespace tvr
