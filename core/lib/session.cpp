/*
 * Builds, writes and reads the session file, one value a line, and its backup copy in the program
 * folder. The free functions in session build whole line lists and save each in one call: an empty
 * default, a login from a teacher record, or a bulk-entry profile derived from the backup. Session
 * wraps a loaded list and parses single lines by fixed index. The backup carries the real login
 * across the bulk-entry menu: saveBackup copies the file aside, writeBulkEntry builds the profile
 * from that copy, and restoreBackup copies it back. Every reader goes through line(), so a short
 * file throws instead of reading past the end.
 */
#include "core/lib/session.h"

#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"

#include <QDir>

namespace tvr {

namespace {
// Class and grade-admin flags are stored as "t" or "f"; the readers compare against "t" only, so
// any other text reads false.
QByteArray flagLine(bool value) { return value ? QByteArrayLiteral("t") : QByteArrayLiteral("f"); }
int classLine(int grade, int cls) { return 4 + 9 * (grade - 1) + (cls - 1); }
} // namespace

namespace session {

QString fileName() { return QStringLiteral("qorel.ini"); }
QString backupName() { return QStringLiteral("qorel.bak"); }
QString path(const QString &programFolder) { return joinPath(programFolder, fileName()); }
QString backupPath(const QString &programFolder) { return joinPath(programFolder, backupName()); }

QList<QByteArray> defaultLines()
{
    QList<QByteArray> lines(4, QByteArrayLiteral("0"));
    for (int i = 0; i < GradeCount * ClassesInUse; ++i)
        lines.append(QByteArrayLiteral("f"));
    lines.append(QByteArrayLiteral("s"));
    for (int g = 1; g <= GradeCount; ++g)
        lines.append(QByteArrayLiteral("f"));
    lines.append(QByteArrayLiteral("0"));
    lines.append(QByteArrayLiteral("0"));
    lines.append(QByteArrayLiteral("b"));
    return lines;
}

QList<QByteArray> loginLines(const TSenseiRec &teacher, int grade)
{
    const QByteArray prefix = gradeStem(grade).toLatin1();
    QList<QByteArray> lines;
    lines.append(prefix);
    lines.append(prefix + teacher.subjectCode() + ".dat");
    lines.append(teacher.teacherName());
    lines.append(teacher.subjectCode());
    for (int g = 1; g <= GradeCount; ++g)
        for (int c = 1; c <= ClassesInUse; ++c)
            lines.append(flagLine(teacher.classFlag(g, c)));
    lines.append(teacher.role());
    for (int g = 1; g <= GradeCount; ++g)
        lines.append(flagLine(teacher.gradeAdminFlag(g)));
    lines.append(QByteArray::number(teacher.homeroomGrade()));
    lines.append(QByteArray::number(teacher.homeroomClass()));
    const char scope = teacher.genderScope();
    lines.append(scope ? QByteArray(1, scope) : QByteArray());
    lines.append(QByteArray::number(teacher.teacherNo()));
    return lines;
}

QList<QByteArray> bulkEntryLines(const QList<QByteArray> &saved, int grade, const QByteArray &subjectCode,
                                 const std::array<int, 3> &classCounts)
{
    // Indices 2 and 31..36 are read below, so a list of fewer than 37 lines throws before any of
    // them is touched.
    if (saved.size() < 37)
        throw Error(
            QStringLiteral("セッションファイルの行が足りません: %1 (%2 行)").arg(backupName()).arg(saved.size()));
    const QByteArray prefix = gradeStem(grade).toLatin1();
    QList<QByteArray> lines;
    lines.append(prefix);
    // Unlike a login, the score file name takes only the first character of the subject code.
    lines.append(prefix + subjectCode.left(1) + ".dat");
    lines.append(saved.at(2));
    lines.append(subjectCode);
    // Class c of grade g is in charge when c is at most that grade's count. For example, counts
    // {3, 4, 0} mark classes 1..3 of grade 1, classes 1..4 of grade 2 and none of grade 3.
    for (int g = 1; g <= GradeCount; ++g)
        for (int c = 1; c <= ClassesInUse; ++c)
            lines.append(flagLine(c <= classCounts[size_t(g - 1)]));
    // Role, grade-admin flags and homeroom grade and class are copied from the saved login. The
    // gender scope is set to "b" and the teacher number to the bulk-entry number.
    for (int i = 31; i <= 36; ++i)
        lines.append(saved.at(i));
    lines.append(QByteArrayLiteral("b"));
    lines.append(QByteArray::number(BulkEntryTeacherNo));
    return lines;
}

void writeDefault(const QString &programFolder) { linefile::save(path(programFolder), defaultLines()); }

void writeLogin(const QString &programFolder, const TSenseiRec &teacher, int grade)
{
    linefile::save(path(programFolder), loginLines(teacher, grade));
}

void writeBulkEntry(const QString &programFolder, int grade, const QByteArray &subjectCode)
{
    const Settings p = Settings::in(programFolder);
    // The counts come from the program folder's copy, with the default of 3, and classCount clamps
    // them to 0..ClassesInUse.
    const std::array<int, 3> counts{p.classCount(1), p.classCount(2), p.classCount(3)};
    // The profile is built from qorel.bak, so saveBackup must have run before this.
    linefile::save(path(programFolder),
                   bulkEntryLines(linefile::load(backupPath(programFolder)), grade, subjectCode, counts));
}

void begin(const QString &programFolder)
{
    writeDefault(programFolder);
    // Removing a leftover backup means a later restoreBackup cannot bring back a login from an
    // earlier run.
    deleteFile(backupPath(programFolder));
}

void saveBackup(const QString &programFolder)
{
    linefile::save(backupPath(programFolder), linefile::load(path(programFolder)));
}

void restoreBackup(const QString &programFolder)
{
    linefile::save(path(programFolder), linefile::load(backupPath(programFolder)));
}

void removeFiles(const QString &programFolder)
{
    // Both deletes pass OnFault::ReturnFalse and their results are ignored, so the second delete
    // runs whatever the first one does.
    deleteFile(path(programFolder), OnFault::ReturnFalse);
    deleteFile(backupPath(programFolder), OnFault::ReturnFalse);
}

} // namespace session

Session::Session(QList<QByteArray> lines, QString path) : m_lines(std::move(lines)), m_path(std::move(path)) {}

Session Session::load(const QString &programFolder)
{
    const QString file = session::path(programFolder);
    return Session(linefile::load(file), file);
}

const QByteArray &Session::line(int n) const
{
    if (n < 0 || n >= m_lines.size()) {
        // A Session built without a path names the file by its plain name; otherwise the message
        // shows the full path with native separators.
        const QString name = m_path.isEmpty() ? session::fileName() : QDir::toNativeSeparators(m_path);
        // The message counts lines as a person does, from 1.
        throw Error(QStringLiteral("セッションファイルに %1 行目がありません: %2 (%3 行)")
                        .arg(n + 1)
                        .arg(name)
                        .arg(m_lines.size()));
    }
    return m_lines.at(n);
}

int Session::grade() const { return gradeOfStem(QString::fromLatin1(line(0))); }

int Session::subjectDigit() const
{
    const QByteArray &code = line(3);
    // Only '1'..'9' count. For example, "92" gives 9, while an empty code or "0" gives 0.
    return !code.isEmpty() && code.at(0) >= '1' && code.at(0) <= '9' ? code.at(0) - '0' : 0;
}

int Session::subjectColumn() const
{
    const QByteArray &code = line(3);
    // The second character must be '1' or '2'. For example, "92" gives 2, while "9" or "93" gives
    // 0.
    return code.size() >= 2 && (code.at(1) == '1' || code.at(1) == '2') ? code.at(1) - '0' : 0;
}

bool Session::classFlag(int grade, int cls) const
{
    // Arguments out of range return false without reading a line, so they never throw.
    if (grade < 1 || grade > GradeCount || cls < 1 || cls > ClassesInUse)
        return false;
    return line(classLine(grade, cls)) == "t";
}

bool Session::gradeAdmin(int grade) const
{
    if (grade < 1 || grade > GradeCount)
        return false;
    return line(31 + grade) == "t";
}

int Session::homeroomGrade() const
{
    const QByteArray &v = line(35);
    // Exactly one character is required, so "10" or an empty line gives 0.
    return v.size() == 1 && v.at(0) >= '1' && v.at(0) <= '3' ? v.at(0) - '0' : 0;
}

int Session::homeroomClass() const
{
    const QByteArray &v = line(36);
    return v.size() == 1 && v.at(0) >= '1' && v.at(0) <= '9' ? v.at(0) - '0' : 0;
}

char Session::genderScope() const
{
    const QByteArray &v = line(37);
    return v.isEmpty() ? '\0' : v.at(0);
}

Session::Working Session::working() const
{
    Working w;
    w.grade = grade();
    // The grade is checked first, then the subject digit and column together, then the teacher
    // number. The first failure throws, and the later lines are not read.
    if (w.grade < 1)
        throw Error(QStringLiteral("セッションファイルの学年が正しくありません"));
    w.subject = subjectDigit();
    w.column = subjectColumn();
    if (w.subject < 1 || w.column < 1)
        throw Error(QStringLiteral("セッションファイルの教科が正しくありません"));
    w.teacherNo = checkedTeacherNo();
    w.teacherName = teacherName();
    // Only the flags of the working grade are copied, one per class in use.
    for (int c = 1; c <= ClassesInUse; ++c)
        w.classFlags[size_t(c - 1)] = classFlag(w.grade, c);
    w.genderScope = genderScope();
    return w;
}

int Session::teacherNo() const
{
    bool ok = false;
    const int n = IniFile::parseInteger(line(38), &ok);
    if (!ok)
        throw Error(
            QStringLiteral("セッションファイルの先生番号が正しくありません: %1").arg(QString::fromLatin1(line(38))));
    return n;
}

int Session::checkedTeacherNo() const
{
    const int n = teacherNo();
    // The range is 1..TSenseiRec::Count, so a parsed 0 or a negative number also throws here.
    if (n < 1 || n > TSenseiRec::Count)
        throw Error(QStringLiteral("セッションファイルの先生番号が正しくありません: %1").arg(n));
    return n;
}

} // namespace tvr
