/*
 * Implements the login window's list and OK button, the password change, the class counts of the
 * main menu, and the start-up release and close. login reads the teacher record from the program
 * folder and checks the password, then takes the lock and counters through Network before it
 * writes the session file and the log line. A failure after the take undoes both. Password changes
 * go through changeTeacherRecord on one or two masters. readTeacher opens the teacher master
 * afresh on each call.
 */
#include "core/lib/login.h"

#include "core/lib/accounts.h"
#include "core/lib/loginlog.h"
#include "core/lib/network.h"
#include "core/lib/records.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/recordfile.h"

#include <QThread>

#include <algorithm>

namespace tvr {
namespace {

int subjectDigitOf(const QByteArray &code)
{
    // An empty code, or one whose first byte is not '1'..'9', gives 0; takeLogin then treats it as
    // no subject and raises no lock.
    return !code.isEmpty() && code.at(0) >= '1' && code.at(0) <= '9' ? code.at(0) - '0' : 0;
}

// The placeholder that teacherList shows for a "Noname" record counts as no choice, so such an
// entry can never log in.
bool nameChosen(const QByteArray &listedName) { return !listedName.isEmpty() && listedName != sjis::bytes("未設定"); }

TSenseiRec readTeacher(const QString &programFolder, int index)
{
    RecordFile file(teacherMasterPath(programFolder), TSenseiRec::Size);
    return TSenseiRec(file.read(index));
}

bool samePassword(const TSenseiRec &rec, const QString &typed)
{
    // A typed character that CP932 cannot encode gives a mismatch instead of a throw; otherwise
    // the bytes must equal the stored password exactly.
    const std::optional<QByteArray> bytes = sjis::tryEncode(typed);
    return bytes && *bytes == rec.password();
}

// Classes and elective groups in charge in one grade.
int classesInCharge(const Session &session, const TSenseiRec &teacher, int grade)
{
    int count = 0;
    // Class flags come from the session and elective flags from the teacher record. For example,
    // two classes and one elective group in grade 2 give 3.
    for (int c = 1; c <= ClassesInUse; ++c)
        count += session.classFlag(grade, c) ? 1 : 0;
    for (int k = 1; k <= ElectiveCount; ++k)
        count += teacher.electiveFlag(grade, k) ? 1 : 0;
    return count;
}

// The session file of a login that failed says nobody is logged in, also
// when it cannot be rewritten: then it goes.
void resetSession(const QString &programFolder)
{
    try {
        session::writeDefault(programFolder);
    } catch (const Error &) {
        // If the default cannot be written, the file is deleted instead, so that a stale logged-in
        // session does not survive the failed login.
        deleteFile(session::path(programFolder), OnFault::ReturnFalse);
    }
}

// Gives back what a failed login took, trying again for a moment while a
// write fails (a share that failed once often answers the next time). A lock
// that cannot be had has had its wait already. Each try reads the record
// afresh under the lock, after a stopped try's journal is finished, so what
// one try gave back is never given back again. What is still held stays in
// the record, for the next login, the close and the next start on this PC.
void putBack(Network &network)
{
    // There are at most three tries, with a 200 ms sleep before the second and the third. FileBusy
    // stops at once because the lock already waited. Any other Error is retried, and after the
    // third failure the function returns quietly, leaving the hold in the record.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            QThread::msleep(200);
        try {
            network.releaseHeld();
            return;
        } catch (const FileBusy &) {
            return;
        } catch (const Error &) {
        }
    }
}

} // namespace

TeacherList teacherList(const QString &programFolder)
{
    TeacherList list;
    std::vector<TSenseiRec> records;
    try {
        RecordFile file(teacherMasterPath(programFolder), TSenseiRec::Size);
        // At most ListedTeacherCount records are read. A longer master is cut off at 50; a shorter
        // one yields fewer records.
        for (Record &raw : file.readAll(std::min<qint64>(file.recordCount(), ListedTeacherCount)))
            records.emplace_back(std::move(raw));
        // A short master keeps the records it did yield; only the missing entries are listed empty
        // by the loop below.
        if (records.size() < size_t(ListedTeacherCount))
            list.problem
                = QStringLiteral("先生情報のファイルが正しくありません: %1").arg(teacherMasterPath(programFolder));
    } catch (const Error &e) {
        // After a read error, records may be partly filled or empty, and the loop pads the list to
        // 50 empty names.
        list.problem = e.message();
    }
    for (int i = 0; i < ListedTeacherCount; ++i) {
        if (i >= int(records.size())) {
            list.names.append(QByteArray());
            continue;
        }
        const QByteArray name = records[size_t(i)].teacherName();
        // Records whose stored name is "Noname" appear as the placeholder that nameChosen rejects.
        list.names.append(name == "Noname" ? sjis::bytes("未設定") : name);
    }
    return list;
}

QString loginMessage(LoginOutcome outcome)
{
    switch (outcome) {
    case LoginOutcome::NoGrade: return QStringLiteral("学年を選択して下さい");
    case LoginOutcome::BadInput: return QStringLiteral("正しく入力されていません");
    case LoginOutcome::WrongPassword: return QStringLiteral("正しく入力して下さい");
    case LoginOutcome::Locked:
        return QStringLiteral("他の先生がネットワーク上で作業中です\rしばらくしてから起動しなおして下さい");
    case LoginOutcome::LoggedIn: break;
    }
    return QString();
}

LoginOutcome login(const Folders &folders, const LoginRequest &request)
{
    // The order of the checks sets the message priority: a missing grade first, then bad input,
    // and only then the password, which needs a file read.
    if (request.grade < 1 || request.grade > GradeCount)
        return LoginOutcome::NoGrade;
    if (!nameChosen(request.listedName) || request.password.isEmpty() || request.index < 0
        || request.index >= ListedTeacherCount)
        return LoginOutcome::BadInput;

    const TSenseiRec rec = readTeacher(folders.program, request.index);
    if (!samePassword(rec, request.password)) {
        // Only the listed name and the time are logged for a wrong password; no lock or counter
        // has been touched yet.
        loginlog::append(folders.data, loginlog::wrongPasswordLine(request.listedName, request.at));
        return LoginOutcome::WrongPassword;
    }

    Network network(folders);
    // A false result means another teacher holds the subject lock of this grade; at this point no
    // session has been written.
    if (!network.takeLogin(request.grade, subjectDigitOf(rec.subjectCode()), rec.homeroomGrade()))
        return LoginOutcome::Locked;
    // The session file says "logged in" only once the keys are raised.
    try {
        session::writeLogin(folders.program, rec, request.grade);
        loginlog::append(folders.data,
                         loginlog::loginLine(rec.teacherNo(), request.listedName, rec.subjectCode(), request.at));
    } catch (const Error &) {
        putBack(network);
        resetSession(folders.program);
        // The original error is rethrown after the undo, so the caller reports the real cause
        // rather than a Locked outcome.
        throw;
    }
    return LoginOutcome::LoggedIn;
}

QString passwordChangeMessage(PasswordChange outcome)
{
    switch (outcome) {
    case PasswordChange::BadInput: return QStringLiteral("正しく入力されていません");
    case PasswordChange::WrongPassword: return QStringLiteral("パスワードが間違っています");
    case PasswordChange::OthersLoggedIn: return QStringLiteral("他にログインしている先生がいるため実行できません");
    case PasswordChange::Allowed: break;
    }
    return QString();
}

PasswordChange checkPasswordChange(const Folders &folders, int index, const QByteArray &listedName,
                                   const QString &typedPassword)
{
    if (!nameChosen(listedName) || typedPassword.isEmpty() || index < 0 || index >= ListedTeacherCount)
        return PasswordChange::BadInput;
    if (!samePassword(readTeacher(folders.program, index), typedPassword))
        return PasswordChange::WrongPassword;
    // Any login counted in the data folder's User counter refuses the change, whoever's it is.
    if (Settings::in(folders.data).user() > 0)
        return PasswordChange::OthersLoggedIn;
    return PasswordChange::Allowed;
}

std::optional<QString> newPasswordProblem(const QString &newPassword)
{
    const std::optional<QByteArray> bytes = sjis::tryEncode(newPassword);
    if (!bytes)
        return QStringLiteral("パスワードに使用できない文字が含まれています");
    if (bytes->size() > TSenseiRec::PasswordBytes)
        return QStringLiteral("パスワードは半角10文字以内で入力して下さい");
    return std::nullopt;
}

void storePassword(const Folders &folders, int index, const QString &newPassword)
{
    if (const auto problem = newPasswordProblem(newPassword))
        throw Error(*problem);
    const QByteArray bytes = sjis::encode(newPassword);
    QStringList masters;
    // When the data folder is the program folder, it is listed only once, so the same master is
    // not changed twice; otherwise the data folder's master comes first.
    if (folders.clientMode && !sameFolder(folders.data, folders.program))
        masters << folders.data;
    masters << folders.program;
    changeTeacherRecord(masters, index, [&](TSenseiRec &rec) { rec.setPassword(bytes); });
}

int workingGradeCount(const Session &session, const TSenseiRec &teacher)
{
    const int grade = session.grade();
    // A working grade of 0 means no grade is chosen, and the count is then 0 rather than a count
    // for grade 0.
    return grade == 0 ? 0 : classesInCharge(session, teacher, grade);
}

int overallCount(const Session &session, const TSenseiRec &teacher)
{
    int count = 0;
    for (int g = 1; g <= GradeCount; ++g)
        count += classesInCharge(session, teacher, g);
    // The homeroom adds one only when both its grade and its class are nonzero.
    if (session.homeroomGrade() != 0 && session.homeroomClass() != 0)
        ++count;
    return count;
}

TSenseiRec sessionTeacher(const QString &programFolder, const Session &session)
{
    // Teacher numbers start at 1 and record indices at 0; checkedTeacherNo is expected to throw
    // when the number is out of range.
    return readTeacher(programFolder, session.checkedTeacherNo() - 1);
}

bool showsAdministration(bool clientMode, const Session &session)
{
    if (clientMode)
        return false;
    return session.isAdministrator() || session.gradeAdmin(1) || session.gradeAdmin(2) || session.gradeAdmin(3);
}

bool releaseLeftSession(const Folders &folders, const QDateTime &at)
{
    // When nothing was held, no Logout line is written, so a clean previous close leaves the log
    // unchanged.
    if (!Network(folders).releaseHeld())
        return false;
    loginlog::append(folders.data, loginlog::logoutLine(at));
    return true;
}

void closeDown(const Folders &folders)
{
    // Snapshots exist only in client mode, so a stand-alone PC skips that deletion.
    if (folders.clientMode)
        deleteSnapshots(folders.program);
    session::removeFiles(folders.program);
    // Each leftover file is deleted with failures ignored, so a missing or locked file does not
    // stop the close.
    for (const char *leftover : {"data/qorel.ini", "data/qorel.bak", "data/count.ini", "data/sei.dat"})
        deleteFile(joinPath(folders.program, QLatin1String(leftover)), OnFault::ReturnFalse);
}

} // namespace tvr
