/*
 * Reads a grade transition's six category names from its ini file and marks which ones are in use.
 */
#include "core/lib/categories.h"

#include "platform/inifile.h"

#include <algorithm>

namespace tvr {

bool Categories::any() const
{
    return std::any_of(used.begin(), used.end(), [](bool u) { return u; });
}

Categories readCategories(const QString &path)
{
    const QString none = QStringLiteral("未登録");
    const IniFile ini(path);
    Categories c;
    for (int k = 0; k < CategoryCount; ++k) {
        // Keys are one-based, so names[0] comes from key No1.
        c.names[k] = ini.readString(QStringLiteral("Bunrui"), QStringLiteral("No%1").arg(k + 1), none);
        // An empty value counts as unused, just like the placeholder.
        c.used[k] = !c.names[k].isEmpty() && c.names[k] != none;
    }
    return c;
}

} // namespace tvr
