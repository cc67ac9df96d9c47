#pragma once

#include <QLatin1String>
#include <QString>

namespace tvr {

// The class name a window is registered, opened and found under
// (Tinputwindow). The window registry, setUpScreen and the menus take a
// ScreenId and never a text, and only a list of names derived from
// WindowNames makes one: with the program's names kept as constants of one
// such list, a misspelt name does not compile.
class ScreenId
{
public:
    QString name() const { return m_name; }

    friend bool operator==(ScreenId a, ScreenId b) { return a.m_name == b.m_name; }

private:
    friend class WindowNames;
    constexpr explicit ScreenId(const char *name) : m_name(name) {}

    QLatin1String m_name;
};

// The name of a registered entry operation (windowstart), made the same way
// by a list of names alone. The empty one (the default) names none: the
// screen is only opened.
class EntryId
{
public:
    constexpr EntryId() = default;

    QString name() const { return m_name; }
    bool isEmpty() const { return m_name.isEmpty(); }

    friend bool operator==(EntryId a, EntryId b) { return a.m_name == b.m_name; }

private:
    friend class WindowNames;
    constexpr explicit EntryId(const char *name) : m_name(name) {}

    QLatin1String m_name;
};

// The base of a program's lists of names, the one maker of ScreenIds and
// EntryIds:
//   struct screen : WindowNames { static constexpr ScreenId Tmain = screenName("Tmain"); };
class WindowNames
{
protected:
    static constexpr ScreenId screenName(const char *name) { return ScreenId(name); }
    static constexpr EntryId entryName(const char *name) { return EntryId(name); }
};

} // namespace tvr
