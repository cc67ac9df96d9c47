/*
 * Turns step percentages into head counts for n students, with default percentages read from the
 * settings. headCounts rounds each step's share half up, then trims any excess from the middle
 * steps outward or adds any shortfall to one middle step.
 */
#include "grading/lib/headcount.h"

#include "core/lib/settings.h"

#include <cmath>

namespace tvr {

StepPercents defaultPercents(const Settings &settings, bool tenStep)
{
    StepPercents p{};
    if (tenStep) {
        const std::array<int, 10> ratios = settings.tenStepRatios(); // A10 first
        for (int s = 1; s <= 10; ++s)
            p[size_t(s - 1)] = ratios[size_t(10 - s)];
        return p;
    }
    static const int fiveDefaults[5] = {7, 24, 38, 24, 7};
    for (int s = 1; s <= 5; ++s)
        p[size_t(s - 1)] = settings.ini().readInteger(
            QStringLiteral("Hyoutei"), QStringLiteral("B%1").arg(s, 2, 10, QLatin1Char('0')), fiveDefaults[s - 1]);
    return p;
}

StepCounts headCounts(const StepPercents &percents, int n, bool tenStep)
{
    const int steps = tenStep ? 10 : 5;
    StepCounts c{};
    long long sum = 0;
    for (int s = 0; s < steps; ++s)
        sum += percents[size_t(s)];
    for (int s = 0; s < steps; ++s) {
        if (sum > 0)
            c[size_t(s)] = int(std::trunc(double(qint64(percents[size_t(s)]) * n) / double(sum) + 0.5));
        else
            c[size_t(s)] = int(std::trunc(double(n) / steps + 0.5));
        if (c[size_t(s)] < 0)
            c[size_t(s)] = 0; // a negative percentage gives nobody
    }
    int total = 0;
    for (int v : c)
        total += v;
    // Steps (index) that give up an excess, nearest the middle first.
    static const int tenOrder[10] = {4, 5, 3, 6, 2, 7, 1, 8, 0, 9};
    static const int fiveOrder[5] = {2, 1, 3, 0, 4};
    const int *order = tenStep ? tenOrder : fiveOrder;
    // With every percentage 0 and n 7 in the 10-step scheme, each step gets Trunc(0.7 + 0.5) = 1
    // for a total of 10, and the excess 3 empties steps 5, 6 and 4 in that order.
    for (int k = 0; k < steps && total > n; ++k) {
        int &v = c[size_t(order[k])];
        const int take = std::min(v, total - n);
        v -= take;
        total -= take;
    }
    if (total < n)
        c[size_t(tenStep ? 5 : 2)] += n - total;
    return c;
}

} // namespace tvr
