#pragma once

#include "core/lib/slots.h"

#include <QByteArray>

#include <array>
#include <vector>

// The table of the grade-calculation wizard: one row per student of the
// calculation's scope, with the combined scores it was loaded with and the
// results the calculation writes. cell() gives every column as the text the
// wizard's results grid shows (253 columns).
namespace tvr {

// Targets of a calculation: viewpoints A..E (0..4), mark A (5), mark B (6).
constexpr int TargetCount = 7;
constexpr int ViewpointCount = 5;
constexpr int MarkA = 5;
constexpr int MarkB = 6;

// Scheme of a mark, as the settings file stores it ("1".."4"); viewpoints are
// always Absolute3.
enum class Scheme
{
    Absolute3 = 1,
    Absolute5 = 2,
    Relative10 = 3,
    Relative5 = 4
};
inline bool isRelative(Scheme s) { return s == Scheme::Relative10 || s == Scheme::Relative5; }

// Columns of the results grid.
namespace CalcCol {
constexpr int Class = 0;
constexpr int Number = 1;
constexpr int Mixed = 2;
constexpr int Name = 3;
constexpr int Sex = 4;
constexpr int FirstGrade = 5;        // 5..11: grade of target 0..6
constexpr int FirstTotal = 12;       // 12..18: total of target 0..6 (a relative mark: its rank)
constexpr int RelativeTotal = 19;    // 19, 20: total of mark A, B under a relative scheme
constexpr int FirstTestTotal = 22;   // 22..36
constexpr int FirstTestScore = 37;   // 37..126
constexpr int FirstDailyScore = 127; // 127..246
constexpr int NumberKey = 247;
constexpr int MixedKey = 248;
constexpr int RankingKey = 249; // 249, 250
constexpr int TestPart = 251;   // 251, 252
constexpr int Count = 253;
} // namespace CalcCol

struct CalcRow
{
    int slot = 0;        // roster slot 0..449
    int classNumber = 0; // 1..9
    int shownNumber = 0;
    int mixedNo = 0;
    QByteArray classLabel; // "1".."9", or "A".."I" with classes named by letters
    QByteArray name;       // family and given name run together, CP932
    QByteArray sex;        // as stored ("男"/"女")
    std::array<qint16, TestCount> testTotals{};
    std::array<std::array<qint16, 6>, TestCount> tests{}; // sub-scores A..F
    std::array<std::array<qint16, 6>, DailyItemCount> daily{};
    QByteArray numberKey; // class digit + shown number on two digits ("105")
    QByteArray mixedKey;  // class digit + mixed number on two digits ("300")

    // Results: columns 5..21 and 249..252 as text, empty until calculated.
    std::array<QByteArray, 17> results;
    std::array<QByteArray, 4> extras;

    // The text of a results-grid column 0..252 (empty outside).
    QByteArray cell(int column) const;
    // Sets a result column (5..21 or 249..252); other columns are ignored.
    void setResult(int column, const QByteArray &text);

    bool isBoy() const;
};

using CalcTable = std::vector<CalcRow>;

// The two order keys of a row: the class digit, then the number with "0" in
// front when it is 9 or less.
QByteArray orderKey(int classNumber, int number);

} // namespace tvr
