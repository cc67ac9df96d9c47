/*
 * Computes one result column's statistics directly into the result records. Each function walks
 * the 450 slot values and skips negative ones as absent. It accumulates count, sum and sum of
 * squares in Totals, which feed rounded ×10 averages and sample standard deviations. columnFigures
 * or bySexFigures must run before deviationValues, which reads the grade average and deviation
 * they store.
 */
#include "gradeyear/lib/statistics.h"

#include "core/lib/slots.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tvr::stats {

qint16 saturated(qint64 v)
{
    return qint16(std::clamp<qint64>(v, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

qint16 rounded(double x)
{
    const double t = std::trunc(x + 0.5);
    // A NaN fails t == t and gives NoScore. trunc goes toward zero, so 65.25 gives 65 and −0.7
    // gives 0.
    if (!(t == t))
        return NoScore;
    return qint16(std::clamp<double>(t, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

std::vector<qint16> ranks(const ColumnValues &values, const std::vector<bool> &among)
{
    std::vector<qint16> sorted;
    for (size_t r = 0; r < values.size(); ++r)
        if (among[r] && values[r] >= 0)
            sorted.push_back(values[r]);
    std::sort(sorted.begin(), sorted.end());
    std::vector<qint16> out(values.size(), NoScore);
    for (size_t r = 0; r < values.size(); ++r) {
        if (!among[r] || values[r] < 0)
            continue;
        // upper_bound finds the first sorted value above this one, so tied values share a rank:
        // for 90, 90, 80, 70 the ranks are 1, 1, 3, 4.
        const auto greater = sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), values[r]);
        out[r] = saturated(1 + greater);
    }
    return out;
}

qint16 standardDeviation(qint64 n, qint64 s, qint64 q, Scale scale)
{
    if (n < 2)
        return NoScore;
    // This is the sample variance (nq − s²) / (n(n − 1)). For 60 and 80, s = 140 and q = 10000
    // give 400 / 2 = 200, an sd of 14.14, stored as 141 on points.
    const double variance = double(n * q - s * s) / double((n - 1) * n);
    const double sd = std::sqrt(std::max(variance, 0.0));
    return rounded(scale == Scale::Points ? sd * 10 : sd);
}

namespace {

qint16 average(qint64 sum, qint64 count, Scale scale)
{
    return scale == Scale::Points ? rounded(double(sum) * 10 / double(count)) : rounded(double(sum) / double(count));
}

struct Totals
{
    qint64 n = 0, s = 0, q = 0;
    void add(qint64 x)
    {
        ++n;
        s += x;
        q += x * x;
    }
};

void gradeFigures(std::vector<TKekkaRec> &records, int column, const Totals &t, Scale scale, bool girls)
{
    // With no present values the records keep their initial −200.
    if (t.n == 0)
        return;
    records[girls ? result::GirlsAverage : result::Average].setValue(column, average(t.s, t.n, scale));
    // The sum keeps only its low 16 bits, so 40000 is stored as −25536.
    records[girls ? result::GirlsSum : result::Sum].setValue(column, qint16(quint16(quint64(t.s) & 0xFFFF)));
    records[girls ? result::GirlsCount : result::Count].setValue(column, saturated(t.n));
    records[girls ? result::GirlsDeviation : result::Deviation].setValue(column,
                                                                         standardDeviation(t.n, t.s, t.q, scale));
}

} // namespace

void columnFigures(std::vector<TKekkaRec> &records, int column, const ColumnValues &values, Scale scale, int groupSize)
{
    const auto rank = ranks(values, std::vector<bool>(values.size(), true));
    Totals grade, cls;
    for (int h = 0; h < 2 * ClassesInUse; ++h) {
        Totals half;
        // Half h covers slots 25h..25h+24. Its average goes to record 470 + h, which alternates
        // between the boys' and girls' half records of class h / 2 + 1.
        for (int r = 25 * h; r < 25 * h + 25; ++r) {
            if (values[r] < 0)
                continue;
            records[r].setRank(column, rank[r]);
            half.add(values[r]);
        }
        if (half.n > 0)
            records[470 + h].setValue(column, average(half.s, half.n, scale));
        grade.n += half.n, grade.s += half.s, grade.q += half.q;
        cls.n += half.n, cls.s += half.s;
        // After each odd half, the two halves of a class are combined: 500 + h equals
        // classAverage(c) for h = 2c − 1, for example 501 for class 1.
        if (h % 2 == 1) {
            if (cls.n > 0)
                records[500 + h].setValue(column, average(cls.s, cls.n, scale));
            cls = Totals{};
        }
    }
    gradeFigures(records, column, grade, scale, false);
    // Only group columns get a group total: the mean of their ×10 values times groupSize, so a
    // mean of 652.4 over three subjects gives 1957.
    if (grade.n > 0 && scale == Scale::Tenths)
        records[result::GroupTotal].setValue(column, rounded(double(grade.s) / double(grade.n) * groupSize));
}

void bySexFigures(std::vector<TKekkaRec> &records, int column, const ColumnValues &values)
{
    for (bool girls : {false, true}) {
        std::vector<bool> among(values.size());
        // Ranks are counted within one sex, so the top boy and the top girl both rank 1.
        for (size_t r = 0; r < values.size(); ++r)
            among[r] = isGirlPlace(placeOfSlot(int(r))) == girls;
        const auto rank = ranks(values, among);
        Totals sex;
        for (int c = 1; c <= ClassesInUse; ++c) {
            const int first = slotOf(c, girls ? BoysPerClass : 0);
            Totals half;
            for (int r = first; r < first + 25; ++r) {
                if (values[r] < 0)
                    continue;
                records[r].setRank(column, rank[r]);
                half.add(values[r]);
            }
            if (half.n > 0)
                records[girls ? result::girlsHalf(c) : result::boysHalf(c)].setValue(
                    column, average(half.s, half.n, Scale::Points));
            sex.n += half.n, sex.s += half.s, sex.q += half.q;
        }
        gradeFigures(records, column, sex, Scale::Points, girls);
    }
}

qint16 meanOfMemberDeviations(const std::vector<TKekkaRec> &records, const std::vector<int> &memberColumns,
                              int groupSize)
{
    if (groupSize <= 0)
        return NoScore;
    double sum = 0;
    for (int c : memberColumns) {
        const qint16 sd = records[result::Deviation].value(c);
        // Absent or zero member deviations are skipped, but the divisor stays groupSize: 150, 120
        // and 180 over 3 give 150.
        if (sd > 0)
            sum += sd;
    }
    return rounded(sum / groupSize);
}

void deviationValues(std::vector<TKekkaRec> &records, int column, const ColumnValues &values, Scale scale, bool bySex)
{
    for (size_t r = 0; r < values.size(); ++r) {
        if (values[r] < 0)
            continue;
        const bool girl = bySex && isGirlPlace(placeOfSlot(int(r)));
        const qint16 a = records[girl ? result::GirlsAverage : result::Average].value(column);
        const qint16 d = records[girl ? result::GirlsDeviation : result::Deviation].value(column);
        if (d <= 0 || a < 0)
            continue;
        // Average and deviation are stored ×10, so x is brought to the same unit. For x = 80, a =
        // 650 and d = 150, z is 1 and (1 + 5) × 100 gives 600, a deviation value of 60.0.
        const double x = scale == Scale::Points ? double(values[r]) : double(values[r]) / 10;
        records[r].setDeviation(column, rounded(((x - a / 10.0) / (d / 10.0) + 5) * 100));
    }
}

int bandOf(int value, Scale scale)
{
    const int unit = scale == Scale::Points ? 10 : 100;
    // On points the unit is 10, and values of 101 or more fall in no band; 100 and 90 both land in
    // band 0, 85 in band 1 and 5 in band 9.
    if (value < 0 || value >= 10 * unit + unit / 10)
        return -1;
    return value >= 9 * unit ? 0 : 9 - value / unit;
}

void frequencyBands(std::vector<TKekkaRec> &records, int column, const ColumnValues &values, Scale scale, bool bySex)
{
    std::array<int, result::BandCount> boys{}, girls{};
    for (size_t r = 0; r < values.size(); ++r) {
        const int b = bandOf(values[r], scale);
        if (b < 0)
            continue;
        // Without bySex every present value counts into the 460 bands, and the 490 bands are left
        // untouched.
        if (bySex && isGirlPlace(placeOfSlot(int(r))))
            ++girls[b];
        else
            ++boys[b];
    }
    for (int b = 0; b < result::BandCount; ++b) {
        records[result::Bands + b].setValue(column, saturated(boys[b]));
        if (bySex)
            records[result::GirlsBands + b].setValue(column, saturated(girls[b]));
    }
}

} // namespace tvr::stats
