#pragma once

#include <QString>

#include <array>
#include <optional>

// The elective names and categories of the three grades and the viewpoint
// names of the nine subjects, as the settings program's grids show them,
// read from and written to one Tavrino.ini.
namespace tvr {

class IniFile;

constexpr int ElectiveNameBytes = 8; // "全角４文字以内"

struct ElectiveValues
{
    template <typename T>
    using PerGroup = std::array<std::array<std::array<T, 12>, 9>, 3>; // [grade-1][subject-1][group-1]

    PerGroup<QString> names;                          // Kyoukaname/S<g><s><nn>, default "選択1".."選択12"
    PerGroup<QString> categories;                     // Sentakusyurui/S<g><s><nn> as text, default "0"
    std::array<std::array<QString, 5>, 9> viewpoints; // Kanten/koku1..gika5 [subject-1][n-1]
};

// Reads every cell. A key present with an empty value reads empty; only a
// missing key gives the default. A category is read as the text stored.
ElectiveValues readElectives(const IniFile &ini);

// Whether a category text is saved: exactly "0".."6".
bool isCategoryText(const QString &text);

// Why a name cannot be stored (a line break, a character Shift-JIS lacks,
// and for an elective more than 8 bytes), naming the cell; nullopt when it can.
std::optional<QString> electiveNameProblem(int grade, int subject, int group, const QString &name);
std::optional<QString> viewpointNameProblem(int subject, int n, const QString &name);

// Why the first name that cannot be stored cannot be; nullopt when every
// name can be stored.
std::optional<QString> electivesProblem(const ElectiveValues &values);
// Throws tvr::Error with the first name that cannot be stored.
void checkElectives(const ElectiveValues &values);

// Checks every name first (tvr::Error, nothing written), then writes subject
// by subject and group by group the names of the three grades and the
// categories that are "0".."6" (any other text leaves its key as it is),
// then the 45 viewpoint names.
void writeElectives(IniFile &ini, const ElectiveValues &values);

} // namespace tvr
