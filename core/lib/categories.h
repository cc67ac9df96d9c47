#pragma once

#include <QString>

#include <array>

// The class-change categories of a grade transition, as named in its
// category file (data/class/onetwo.ini, twothr.ini).
namespace tvr {

constexpr int CategoryCount = 6;

struct Categories
{
    std::array<QString, CategoryCount> names; // "未登録" when missing
    std::array<bool, CategoryCount> used{};   // present, not empty, not "未登録"

    // At least one category is used.
    bool any() const;
};

// Keys No1..No6 of section Bunrui; a missing file gives six unused "未登録".
Categories readCategories(const QString &path);

} // namespace tvr
