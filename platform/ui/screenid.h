#pragma once

#include <QLatin1String>
#include <QString>

namespace tvr {

struct screen;
struct entry;

// The class name a window is registered, opened and found under
// (Tinputwindow). The window registry, setUpScreen and the menus take a
// ScreenId and never a text, and the only ScreenIds are the constants of
// core/screennames.h (its constructor is theirs alone): a misspelt name does
// not compile.
class ScreenId
{
public:
    QString name() const { return m_name; }

    friend bool operator==(ScreenId a, ScreenId b) { return a.m_name == b.m_name; }

private:
    friend struct screen;
    constexpr explicit ScreenId(const char *name) : m_name(name) {}

    QLatin1String m_name;
};

// The name of a registered entry operation (windowstart), made the same way
// by the constants of core/screennames.h alone. The empty one (the default)
// names none: the screen is only opened.
class EntryId
{
public:
    constexpr EntryId() = default;

    QString name() const { return m_name; }
    bool isEmpty() const { return m_name.isEmpty(); }

    friend bool operator==(EntryId a, EntryId b) { return a.m_name == b.m_name; }

private:
    friend struct entry;
    constexpr explicit EntryId(const char *name) : m_name(name) {}

    QLatin1String m_name;
};

} // namespace tvr
