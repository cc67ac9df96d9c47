/*
 * Reads typed values from one copy of the INI settings file, each with a fallback default and, for
 * some keys, a clamp or a substitute value. Settings wraps one IniFile and derives its folder from
 * the file's path. Every getter is a single read through that IniFile. Key names come from the
 * free key helpers, which clamp the grade to 1..GradeCount. Security reads its section once from
 * the program folder's copy into a plain struct and tells a missing key from an empty one.
 */
#include "core/lib/settings.h"

#include "core/lib/slots.h"
#include "platform/recordfile.h"

#include <QFileInfo>

namespace tvr {

namespace {
const QString Network = QStringLiteral("Network");
const QString Basic = QStringLiteral("Basic");
const QString Kyoukaname = QStringLiteral("Kyoukaname");
const QString Hyoutei = QStringLiteral("Hyoutei");

// A grade outside 1..GradeCount is clamped, so 0 gives "1" and anything above gives GradeCount.
// The key helpers therefore never build an out-of-range grade digit.
QString gradeDigit(int grade) { return QString::number(qBound(1, grade, GradeCount)); }
} // namespace

QString settingsFileName() { return QStringLiteral("Tavrino.ini"); }

QString settingsPath(const QString &folder) { return joinPath(folder, settingsFileName()); }

Settings::Settings(const QString &iniPath) : m_ini(iniPath)
{
    // QFileInfo::path drops the file name and has no trailing slash, so one is appended. dir()
    // falls back to this folder.
    m_folder = QFileInfo(iniPath).path();
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

bool Settings::mode() const { return m_ini.readBool(Network, QStringLiteral("Mode"), false); }

QString Settings::dir() const { return m_ini.readString(Network, QStringLiteral("Dir"), m_folder); }

int Settings::user() const { return m_ini.readInteger(Network, QStringLiteral("User"), 0); }

int Settings::homeroomCounter(int grade) const { return m_ini.readInteger(Network, homeroomCounterKey(grade), 0); }

bool Settings::subjectLock(int grade, int subject) const
{
    return m_ini.readBool(Network, lockKey(grade, subject), false);
}

int Settings::classCount(int grade, int defaultValue) const
{
    // The stored or default value is clamped: for example, -1 reads 0, and anything above
    // ClassesInUse reads ClassesInUse.
    return qBound(0, m_ini.readInteger(Basic, classCountKey(grade), defaultValue), ClassesInUse);
}

int Settings::woman() const { return womanInRange(m_ini.readInteger(Basic, QStringLiteral("Woman"), 31)); }

bool Settings::gradeSelectable(int grade) const
{
    static const char *const keys[] = {"First", "Second", "Third"};
    // The grade is clamped before it indexes keys, so the array is never read out of bounds. Only
    // a stored 0 makes a grade unselectable.
    return m_ini.readInteger(Basic, QLatin1String(keys[qBound(1, grade, GradeCount) - 1]), 1) != 0;
}

bool Settings::classno() const { return m_ini.readBool(Basic, QStringLiteral("classno"), true); }

int Settings::printgx() const { return m_ini.readInteger(Basic, QStringLiteral("Printgx"), 0); }

int Settings::printgy() const { return m_ini.readInteger(Basic, QStringLiteral("Printgy"), 0); }

int Settings::dtest() const { return m_ini.readInteger(Basic, QStringLiteral("DTest"), 1); }

int Settings::dsort() const { return m_ini.readInteger(Basic, QStringLiteral("DSort"), 0); }

int Settings::time() const
{
    const int t = m_ini.readInteger(QStringLiteral("End"), QStringLiteral("Time"), 600);
    // A stored 0 or a negative limit reads 600, the same as the default.
    return t <= 0 ? 600 : t;
}

// A negative index reads 0.
int Settings::dp() const { return qMax(0, m_ini.readInteger(QStringLiteral("Insatu"), QStringLiteral("DP"), 0)); }

int Settings::gyoukan() const { return m_ini.readInteger(QStringLiteral("Insatu"), QStringLiteral("Gyoukan"), 50); }

QString Settings::testName(int n) const
{
    return m_ini.readString(QStringLiteral("Testname"), testKey(n), defaultTestName(n));
}

QString Settings::columnName(int subject, int column) const
{
    // Any column other than 2 reads as column 1, for both the key and the default name.
    const QString key = keyStem(subject) + QString::number(column == 2 ? 2 : 1);
    return m_ini.readString(Kyoukaname, key, defaultColumnName(subject, column));
}

QString Settings::electiveName(int grade, int subject, int group, Digits digits) const
{
    // The digit style only shapes the default; a stored name is returned as it stands.
    const QString number = digits == Digits::FullWidth ? numberText(group) : QString::number(group);
    return m_ini.readString(Kyoukaname, electiveKey(grade, subject, group), QStringLiteral("選択") + number);
}

int Settings::electiveCategory(int grade, int subject, int group) const
{
    return m_ini.readInteger(QStringLiteral("Sentakusyurui"), electiveKey(grade, subject, group), 0);
}

QString Settings::hyoName(int n) const
{
    return m_ini.readString(Hyoutei, QStringLiteral("Hyo%1name").arg(n), QStringLiteral("評価") + numberText(n));
}

QString Settings::markName(int grade, int which) const
{
    QString key = which == 1 ? QStringLiteral("Bname") : QStringLiteral("Aname");
    // Grade 1 uses the bare key; grades 2 and up append the clamped digit. For example,
    // markName(2, 1) reads "Bname2" and markName(5, 0) reads "Aname3".
    if (grade >= 2)
        key += gradeDigit(grade);
    return m_ini.readString(Hyoutei, key, which == 1 ? QStringLiteral("５段階") : QStringLiteral("10段階"));
}

bool Settings::periodLocked(int grade, int period) const
{
    return m_ini.readBool(Hyoutei, periodLockKey(grade, period), false);
}

bool Settings::electiveLocked(int grade, int group) const
{
    return m_ini.readBool(Hyoutei, electiveLockKey(grade, group), false);
}

std::array<int, 10> Settings::tenStepRatios() const
{
    static constexpr std::array<int, 10> defaults = {3, 4, 9, 15, 19, 19, 15, 9, 4, 3};
    std::array<int, 10> ratios{};
    for (int j = 0; j < 10; ++j)
        ratios[size_t(j)] = m_ini.readInteger(Hyoutei, QStringLiteral("A%1").arg(10 - j, 2, 10, QLatin1Char('0')),
                                              defaults[size_t(j)]);
    return ratios;
}

QString periodLockKey(int grade, int period)
{
    // For example, grade 2, period 4 gives "2-4-ALock".
    return QStringLiteral("%1-%2-ALock").arg(gradeDigit(grade)).arg(period);
}

QString electiveLockKey(int grade, int group)
{
    // For example, grade 3, group 12 gives "3-S12-BLock".
    return QStringLiteral("%1-S%2-BLock").arg(gradeDigit(grade)).arg(group);
}

QString lockKey(int grade, int subject) { return gradeDigit(grade) + lockStem(subject); }

QString homeroomCounterKey(int grade) { return gradeDigit(grade) + QStringLiteral("Grade"); }

QString classCountKey(int grade)
{
    static const char *const keys[] = {"ClassFirst", "ClassSecond", "ClassThird"};
    // Clamped the same way as gradeSelectable, so grade 0 gives "ClassFirst".
    return QLatin1String(keys[qBound(1, grade, GradeCount) - 1]);
}

Security Security::read(const QString &programFolder)
{
    const IniFile ini(settingsPath(programFolder));
    const QString section = QStringLiteral("Security");
    auto bytes = [&](const char *key, const QByteArray &def) {
        bool found = false;
        // readBytes reports through found whether the key exists, so a present but empty value is
        // kept instead of the default.
        const QByteArray value = ini.readBytes(section, QLatin1String(key), &found);
        return found ? value : def;
    };
    // The administrator password is read first because its value, stored or built-in, is also the
    // default of the reset password.
    const QByteArray admin = bytes("AdminPassword", QByteArrayLiteral("3859"));
    // A reset system is entered like a new one unless the school set its own.
    return Security{ini.readString(section, QStringLiteral("AccessWord"), QStringLiteral("zentrova")),
                    bytes("NewPassword", QByteArrayLiteral("Zud")), admin, bytes("ResetPassword", admin)};
}

} // namespace tvr
