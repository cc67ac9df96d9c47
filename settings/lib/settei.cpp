/*
 * Converts the settings program's general values between Tavrino.ini and SetteiValues. readSettei
 * reads every key with a default and clamps or normalises each number to its allowed range;
 * setteiProblem checks the texts. writeSettei throws tvr::Error before writing if a text fails,
 * then writes every value clamped again to the same ranges. The helpers convert units between the
 * file and the screen: seconds to minutes, and stored print offsets to shown ones.
 */
#include "settings/lib/settei.h"

#include "core/lib/slots.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/inifile.h"

#include <cmath>

namespace tvr {
namespace {

const QString Basic = QStringLiteral("Basic");
const QString Hyoutei = QStringLiteral("Hyoutei");
const QString Insatu = QStringLiteral("Insatu");

// Zero-padded to two digits: 5 gives "05", 11 gives "11".
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Grade, two-digit month and "g": grade 2, month 4 gives "204g".
QString schoolDayKey(int grade, int month) { return QString::number(grade) + twoDigits(month) + QLatin1Char('g'); }

QString columnKey(int k) // k 0..17
{
    // Two columns per subject: k = 5 is subject 3, column 2.
    return keyStem(k / 2 + 1) + QString::number(k % 2 + 1);
}

int bounded(const IniFile &ini, const QString &section, const QString &key, int def, int lo, int hi)
{
    // The stored value, or def when the key is missing, clamped to lo..hi: a stored Woman of 80
    // reads as 74.
    return qBound(lo, ini.readInteger(section, key, def), hi);
}

const char16_t *const markDefaults[2] = {u"10段階", u"５段階"};

} // namespace

std::optional<QString> textProblem(const QString &text, int maxBytes, const QString &field)
{
    // Checks run in order: line break, then Shift-JIS encoding, then length; a negative maxBytes
    // skips the length check.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        return field + QStringLiteral("に改行は使用できません");
    const std::optional<QByteArray> bytes = sjis::tryEncode(text);
    if (!bytes)
        return field + QStringLiteral("に使用できない文字が含まれています");
    if (maxBytes >= 0 && bytes->size() > maxBytes)
        return QStringLiteral("%1が長すぎます（全角%2文字以内）").arg(field).arg(maxBytes / 2);
    return std::nullopt;
}

// Rounds seconds to the nearest minute and clamps to 1..60: 600 gives 10, 20 gives 1, 5000 gives
// 60.
int minutesOfTime(int seconds) { return qBound(1, int(std::nearbyint(seconds / 60.0)), 60); }

// Scales by 0.704, rounds and clamps: a stored 142 shows as 100, and 71 as 50.
int offsetShown(int stored) { return qBound(-100, int(std::nearbyint(stored * 704 / 1000.0)), 100); }

// The inverse of offsetShown, without clamping: 100 stores 142 and 50 stores 71, which show again
// as 100 and 50.
int offsetStored(int shown) { return int(std::nearbyint(shown * 1000 / 704.0)); }

std::array<int, 4> termTotals(const std::array<int, 11> &d)
{
    // Months in order, four, four and three (indexes 0..3, 4..7 and 8..10), then the year: eleven
    // 20s give 80, 80, 60 and 220.
    const int t1 = d[0] + d[1] + d[2] + d[3];
    const int t2 = d[4] + d[5] + d[6] + d[7];
    const int t3 = d[8] + d[9] + d[10];
    return {t1, t2, t3, t1 + t2 + t3};
}

SetteiValues readSettei(const IniFile &ini, int dpDefault)
{
    SetteiValues v;
    for (int t = 1; t <= 15; ++t)
        v.testNames[size_t(t - 1)] = ini.readString(QStringLiteral("Testname"), testKey(t), defaultTestName(t));
    static const char *const classKeys[3] = {"ClassFirst", "ClassSecond", "ClassThird"};
    for (int g = 0; g < 3; ++g)
        v.classCounts[size_t(g)] = bounded(ini, Basic, QLatin1String(classKeys[g]), 3, 0, 9);
    v.woman = bounded(ini, Basic, QStringLiteral("Woman"), 31, 26, 74);
    for (int n = 1; n <= 4; ++n)
        v.periodNames[size_t(n - 1)]
            = ini.readString(Hyoutei, QStringLiteral("Hyo%1name").arg(n), QStringLiteral("評価") + numberText(n));
    for (int g = 1; g <= 3; ++g) {
        // Grade 1 uses Aname and Bname; grades 2 and 3 add their number, as in Aname2.
        const QString suffix = g == 1 ? QString() : QString::number(g);
        v.markANames[size_t(g - 1)]
            = ini.readString(Hyoutei, QStringLiteral("Aname") + suffix, QString::fromUtf16(markDefaults[0]));
        v.markBNames[size_t(g - 1)]
            = ini.readString(Hyoutei, QStringLiteral("Bname") + suffix, QString::fromUtf16(markDefaults[1]));
    }
    for (int s = 1; s <= 9; ++s)
        v.subjectWeights[size_t(s - 1)] = bounded(ini, Hyoutei, QString::number(s), 1, 0, 10);
    for (int k = 0; k < 18; ++k)
        v.columnNames[size_t(k)]
            = ini.readString(QStringLiteral("Kyoukaname"), columnKey(k), defaultColumnName(k / 2 + 1, k % 2 + 1));
    static const char *const gradeKeys[3] = {"First", "Second", "Third"};
    // A grade is on only when its key holds 1; any other stored number turns it off.
    for (int g = 0; g < 3; ++g)
        v.grades[size_t(g)] = ini.readInteger(Basic, QLatin1String(gradeKeys[g]), 1) == 1;
    // Index j holds the share of step 10 - j, with key A10 for j = 0 down to A01; these defaults
    // add up to 100, as do the five-step ones.
    static const int tenDefaults[10] = {3, 4, 9, 15, 19, 19, 15, 9, 4, 3};
    for (int j = 0; j < 10; ++j)
        v.tenStepShares[size_t(j)]
            = bounded(ini, Hyoutei, QStringLiteral("A") + twoDigits(10 - j), tenDefaults[j], 0, 450);
    static const int fiveDefaults[5] = {7, 24, 38, 24, 7};
    for (int j = 0; j < 5; ++j)
        v.fiveStepShares[size_t(j)]
            = bounded(ini, Hyoutei, QStringLiteral("B") + twoDigits(5 - j), fiveDefaults[j], 0, 450);
    v.gyoukan = bounded(ini, Insatu, QStringLiteral("Gyoukan"), 50, 40, 52);
    // End/Time is kept in seconds and shown in minutes; the default of 600 seconds gives 10.
    v.minutes = minutesOfTime(ini.readInteger(QStringLiteral("End"), QStringLiteral("Time"), 600));
    v.kyoukakan = bounded(ini, Insatu, QStringLiteral("Kyoukakan"), 85, 50, 150);
    const int dtest = ini.readInteger(Basic, QStringLiteral("DTest"), 1);
    // A DTest outside 1..15 becomes 0; DSort is 0, or 1 for any other stored number.
    v.dtest = dtest >= 1 && dtest <= 15 ? dtest : 0;
    v.dsort = ini.readInteger(Basic, QStringLiteral("DSort"), 0) == 0 ? 0 : 1;
    for (int g = 1; g <= 3; ++g)
        for (int m = 1; m <= 11; ++m)
            v.schoolDays[size_t(g - 1)][size_t(m - 1)] = bounded(ini, Basic, schoolDayKey(g, m), 20, 0, 30);
    v.printx = offsetShown(ini.readInteger(Basic, QStringLiteral("Printgx"), 0));
    v.printy = offsetShown(ini.readInteger(Basic, QStringLiteral("Printgy"), 0));
    v.classno = ini.readBool(Basic, QStringLiteral("classno"), true);
    // DP is read unclamped, with the caller's default.
    v.dp = ini.readInteger(Insatu, QStringLiteral("DP"), dpDefault);
    return v;
}

std::optional<QString> setteiProblem(const SetteiValues &v)
{
    // Test names allow 12 bytes, and the column, period and mark names 6; the first failing text
    // is returned.
    for (int t = 1; t <= 15; ++t)
        if (auto problem = textProblem(v.testNames[size_t(t - 1)], 12, QStringLiteral("テスト%1の名称").arg(t)))
            return problem;
    for (int k = 0; k < 18; ++k)
        if (auto problem = textProblem(v.columnNames[size_t(k)], 6,
                                       QStringLiteral("教科名（%1）").arg(defaultColumnName(k / 2 + 1, k % 2 + 1))))
            return problem;
    for (int n = 1; n <= 4; ++n)
        if (auto problem
            = textProblem(v.periodNames[size_t(n - 1)], 6, QStringLiteral("評価%1の名称").arg(numberText(n))))
            return problem;
    for (int g = 1; g <= 3; ++g) {
        if (auto problem
            = textProblem(v.markANames[size_t(g - 1)], 6, QStringLiteral("%1年の評定Aの名称").arg(numberText(g))))
            return problem;
        if (auto problem
            = textProblem(v.markBNames[size_t(g - 1)], 6, QStringLiteral("%1年の評定Bの名称").arg(numberText(g))))
            return problem;
    }
    return std::nullopt;
}

void writeSettei(IniFile &ini, const SetteiValues &v)
{
    // Nothing is written when any text fails.
    if (const std::optional<QString> problem = setteiProblem(v))
        throw Error(*problem);

    for (int t = 1; t <= 15; ++t)
        ini.writeString(QStringLiteral("Testname"), testKey(t), v.testNames[size_t(t - 1)]);
    static const char *const classKeys[3] = {"ClassFirst", "ClassSecond", "ClassThird"};
    for (int g = 0; g < 3; ++g)
        ini.writeInteger(Basic, QLatin1String(classKeys[g]), qBound(0, v.classCounts[size_t(g)], 9));
    ini.writeInteger(Basic, QStringLiteral("Woman"), qBound(26, v.woman, 74));
    for (int n = 1; n <= 4; ++n)
        ini.writeString(Hyoutei, QStringLiteral("Hyo%1name").arg(n), v.periodNames[size_t(n - 1)]);
    for (int g = 1; g <= 3; ++g) {
        const QString suffix = g == 1 ? QString() : QString::number(g);
        ini.writeString(Hyoutei, QStringLiteral("Aname") + suffix, v.markANames[size_t(g - 1)]);
        ini.writeString(Hyoutei, QStringLiteral("Bname") + suffix, v.markBNames[size_t(g - 1)]);
    }
    static const char *const gradeKeys[3] = {"First", "Second", "Third"};
    for (int g = 0; g < 3; ++g)
        ini.writeInteger(Basic, QLatin1String(gradeKeys[g]), v.grades[size_t(g)] ? 1 : 0);
    for (int j = 0; j < 10; ++j)
        ini.writeInteger(Hyoutei, QStringLiteral("A") + twoDigits(10 - j), qBound(0, v.tenStepShares[size_t(j)], 450));
    for (int j = 0; j < 5; ++j)
        ini.writeInteger(Hyoutei, QStringLiteral("B") + twoDigits(5 - j), qBound(0, v.fiveStepShares[size_t(j)], 450));
    for (int s = 1; s <= 9; ++s)
        ini.writeInteger(Hyoutei, QString::number(s), qBound(0, v.subjectWeights[size_t(s - 1)], 10));
    for (int k = 0; k < 18; ++k)
        ini.writeString(QStringLiteral("Kyoukaname"), columnKey(k), v.columnNames[size_t(k)]);
    ini.writeInteger(Insatu, QStringLiteral("Gyoukan"), qBound(40, v.gyoukan, 52));
    // Minutes back to seconds: 10 stores 600.
    ini.writeInteger(QStringLiteral("End"), QStringLiteral("Time"), qBound(1, v.minutes, 60) * 60);
    ini.writeInteger(Insatu, QStringLiteral("Kyoukakan"), qBound(50, v.kyoukakan, 150));
    // A DTest outside 1..15 is not written, so the key keeps its value in the file.
    if (v.dtest >= 1 && v.dtest <= 15)
        ini.writeInteger(Basic, QStringLiteral("DTest"), v.dtest);
    ini.writeInteger(Basic, QStringLiteral("DSort"), v.dsort == 0 ? 0 : 1);
    for (int g = 1; g <= 3; ++g)
        for (int m = 1; m <= 11; ++m)
            ini.writeInteger(Basic, schoolDayKey(g, m), qBound(0, v.schoolDays[size_t(g - 1)][size_t(m - 1)], 30));
    // Clamped on the shown scale, then converted to the stored scale.
    ini.writeInteger(Basic, QStringLiteral("Printgx"), offsetStored(qBound(-100, v.printx, 100)));
    ini.writeInteger(Basic, QStringLiteral("Printgy"), offsetStored(qBound(-100, v.printy, 100)));
    ini.writeBool(Basic, QStringLiteral("classno"), v.classno);
    ini.writeInteger(Insatu, QStringLiteral("DP"), v.dp);
}

} // namespace tvr
