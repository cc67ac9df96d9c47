#pragma once

#include <array>

// Head counts of the relative schemes: how many students of N get each step.
namespace tvr {

class Settings;

// Percentages of steps 1..10 (index 0..9).
using StepPercents = std::array<int, 10>;
using StepCounts = std::array<int, 10>;

// The school-wide default percentages of section Hyoutei: A10..A01 for the
// 10-step scheme, B05..B01 (steps 6..10 as 0) for the 5-step scheme.
// Defaults 3,4,9,15,19,19,15,9,4,3 and 7,24,38,24,7.
StepPercents defaultPercents(const Settings &settings, bool tenStep);

// Head counts for n students: each step gets its share rounded half up
// (p × n / sum); when the percentages sum to 0 or less every step gets
// Trunc(n / 10 + 0.5) (a 5-step scheme: steps 1..5 Trunc(n / 5 + 0.5)). The
// counts are then made to add up to n: an excess is taken off step 5 (10-step)
// or step 3 (5-step) and, where that step has too few, off the nearest middle
// steps next; a shortfall goes onto step 6 (10-step) or step 3 (5-step). No
// count is ever negative, and a 5-step scheme gives 0 to steps 6..10.
StepCounts headCounts(const StepPercents &percents, int n, bool tenStep);

} // namespace tvr
