/*
 * Reads, checks and writes the elective names and categories and the viewpoint names held in three
 * sections of one IniFile. readElectives fills an ElectiveValues, electivesProblem finds the first
 * name that cannot be stored, and writeElectives checks everything before it writes anything.
 */
#include "settings/lib/electives.h"

#include "core/lib/slots.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "settings/lib/settei.h"

namespace tvr {
namespace {

const QString Kyoukaname = QStringLiteral("Kyoukaname");
const QString Sentakusyurui = QStringLiteral("Sentakusyurui");
const QString Kanten = QStringLiteral("Kanten");

// The subject's key stem followed by n, the viewpoint number 1..5.
QString viewpointKey(int subject, int n) { return keyStem(subject) + QString::number(n); }

} // namespace

ElectiveValues readElectives(const IniFile &ini)
{
    ElectiveValues v;
    for (int s = 1; s <= SubjectCount; ++s)
        for (int nn = 1; nn <= ElectiveCount; ++nn) {
            for (int g = 1; g <= GradeCount; ++g)
                v.names[g - 1][s - 1][nn - 1]
                    = ini.readString(Kyoukaname, electiveKey(g, s, nn), QStringLiteral("選択") + QString::number(nn));
            for (int g = 1; g <= GradeCount; ++g)
                v.categories[g - 1][s - 1][nn - 1]
                    = ini.readString(Sentakusyurui, electiveKey(g, s, nn), QStringLiteral("0"));
        }
    for (int s = 1; s <= SubjectCount; ++s)
        for (int n = 1; n <= 5; ++n)
            v.viewpoints[s - 1][n - 1] = ini.readString(Kanten, viewpointKey(s, n), defaultViewpointName(s, n));
    return v;
}

bool isCategoryText(const QString &text)
{
    // Exactly one character from 0 to 6, so "7" and "06" are not categories.
    return text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('6');
}

std::optional<QString> electiveNameProblem(int grade, int subject, int group, const QString &name)
{
    // With ElectiveNameBytes (8), the too-long message asks for at most 4 full-width characters.
    return textProblem(name, ElectiveNameBytes,
                       QStringLiteral("%1年%2の選%3名").arg(numberText(grade), subjectName(subject)).arg(group));
}

std::optional<QString> viewpointNameProblem(int subject, int n, const QString &name)
{
    // -1 makes textProblem skip the length check, so a viewpoint name has no byte limit.
    return textProblem(name, -1, QStringLiteral("%1の観点%2").arg(subjectName(subject)).arg(n));
}

std::optional<QString> electivesProblem(const ElectiveValues &v)
{
    // Checks go by grade, subject and group, then the viewpoints; the first problem found is
    // returned and the rest are not checked.
    for (int g = 1; g <= GradeCount; ++g)
        for (int s = 1; s <= SubjectCount; ++s)
            for (int nn = 1; nn <= ElectiveCount; ++nn)
                if (auto problem = electiveNameProblem(g, s, nn, v.names[g - 1][s - 1][nn - 1]))
                    return problem;
    for (int s = 1; s <= SubjectCount; ++s)
        for (int n = 1; n <= 5; ++n)
            if (auto problem = viewpointNameProblem(s, n, v.viewpoints[s - 1][n - 1]))
                return problem;
    return std::nullopt;
}

void checkElectives(const ElectiveValues &v)
{
    if (const std::optional<QString> problem = electivesProblem(v))
        throw Error(*problem);
}

void writeElectives(IniFile &ini, const ElectiveValues &v)
{
    checkElectives(v);
    for (int s = 1; s <= SubjectCount; ++s)
        for (int nn = 1; nn <= ElectiveCount; ++nn) {
            for (int g = 1; g <= GradeCount; ++g)
                ini.writeString(Kyoukaname, electiveKey(g, s, nn), v.names[g - 1][s - 1][nn - 1]);
            for (int g = 1; g <= GradeCount; ++g) {
                const QString &category = v.categories[g - 1][s - 1][nn - 1];
                // A category that is not "0".."6" is skipped, so its key keeps whatever the file
                // held.
                if (isCategoryText(category))
                    ini.writeString(Sentakusyurui, electiveKey(g, s, nn), category);
            }
        }
    for (int s = 1; s <= SubjectCount; ++s)
        for (int n = 1; n <= 5; ++n)
            ini.writeString(Kanten, viewpointKey(s, n), v.viewpoints[s - 1][n - 1]);
}

} // namespace tvr
