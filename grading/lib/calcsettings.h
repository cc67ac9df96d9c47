#pragma once

#include "grading/lib/calculation.h"
#include "grading/lib/headcount.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The per-teacher calculation settings file: data/teacher/ + teacher number +
// teacher name + grade digit + slot (1..16) + ".ini" in the program folder.
// Not sectioned: 701 lines of CP932 text, CR LF, one value a line. Seven
// blocks of lines, one per target, at 0, 100, .. 600: the target's tick (a
// viewpoint "1") or scheme (a mark "1".."4"), 15 test weights, 20 daily
// weights, then a viewpoint's lower limits "A" and "B" (B+36, B+37), a mark's
// absolute limits (B+36..B+39) and relative percentages of steps 1..10
// (B+41..B+50).
namespace tvr {
namespace calcsettings {

constexpr int LineCount = 701;

// The file name (no folder). The teacher name part is made safe for a file
// name; the number is written without leading zeros.
QString fileName(int teacherNo, const QString &teacherName, int grade, int slot);
// programFolder + "data/teacher/" + fileName(...)
QString path(const QString &programFolder, int teacherNo, const QString &teacherName, int grade, int slot);

// First line of target 0..6's block.
constexpr int blockStart(int target) { return 100 * target; }

// The lines of the file: a missing file gives 701 empty lines, a shorter one
// is padded with empty lines, a longer one cut to 701. Throws tvr::Error when
// a weight or percentage line holds anything but digits (naming the file and
// the line, counted from 1) or the file cannot be read.
QList<QByteArray> load(const QString &path);

// What the lines restore into the controls of pages 2 and 4. A number line
// that is empty or not a number reads 0.
struct Restore
{
    // Viewpoint ticked (line B is "1") and then its limits "A", "B".
    std::array<bool, ViewpointCount> viewpointOn{};
    std::array<std::array<int, 2>, ViewpointCount> viewpointLimits{};
    // Mark A, B: nullopt = line 500/600 holds another text (controls stay);
    // 0 = not ticked; else the scheme code 1..4.
    std::array<std::optional<int>, 2> markScheme;
    // The absolute limits the scheme restores (3-step: the first two).
    std::array<std::array<std::optional<int>, 4>, 2> markLimits;
};
Restore restore(const QList<QByteArray> &lines);

// Weight of item 0..34 (tests, then daily items) of a target as the weight
// grid shows it: the line's text, "0" when empty.
QByteArray weightText(const QList<QByteArray> &lines, int target, int item);

// The saved percentages of mark 0/1 when its scheme line holds `scheme`;
// each step's text, nullopt for an empty line (the cell keeps its text).
// nullopt when the scheme line is another.
std::optional<std::array<std::optional<QByteArray>, 10>> savedPercents(const QList<QByteArray> &lines, int mark,
                                                                       Scheme scheme);

// What the save writes back.
struct Written
{
    std::array<bool, TargetCount> ticked{};
    std::array<Scheme, 2> schemes{Scheme::Absolute5, Scheme::Relative10};
    // The weight cells' texts per target and item 0..34.
    std::array<std::array<QByteArray, ItemCount>, TargetCount> weights;
    CalcLimits limits;
    // The percentage cells' texts of steps 1..10 per mark.
    std::array<std::array<QByteArray, 10>, 2> percents;
};
// Updates the lines in place: a ticked target's block is written, an unticked
// one emptied (lines B..B+37 of a viewpoint, 500..550 / 600..650 of a mark);
// every other line stays. The line count stays as it is.
void apply(QList<QByteArray> &lines, const Written &written);

// Saves the lines whole (temporary file, then rename).
void save(const QString &path, const QList<QByteArray> &lines);

} // namespace calcsettings
} // namespace tvr
