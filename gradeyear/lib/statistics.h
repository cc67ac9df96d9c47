#pragma once

#include "gradeyear/lib/resultfile.h"

#include <array>
#include <vector>

// The statistics of one result column of a grade test, written into the
// records of its result file (records 0..449 the students, 450..550 the
// grade's figures). Values are the column's 450 student values in slot
// order; a negative value is absent. Averages, standard deviations and
// deviation values are stored ×10 as Trunc(x + 0.5), saturated to 16 bits.
namespace tvr::stats {

using ColumnValues = std::vector<qint16>; // 450 values, slot order

enum class Scale
{
    Points, // a subject column: totals in points, figures ×10
    Tenths  // a group column: values already ×10
};

// Trunc(x + 0.5) kept in 16 bits (saturated).
qint16 rounded(double x);
qint16 saturated(qint64 v);

// Rank of each present value: 1 + the number of present values of `among`
// strictly greater. Absent values rank −200.
std::vector<qint16> ranks(const ColumnValues &values, const std::vector<bool> &among);

// Sample standard deviation ×10 on the points scale (or on the tenths scale
// as is) of n values with sum s and sum of squares q; −200 when n < 2.
qint16 standardDeviation(qint64 n, qint64 s, qint64 q, Scale scale);

// Ranks, half-class, class and grade figures of a column that is not by sex
// (records 450..454, 470..487, 501..517 odd). groupSize is the number of
// processed member subjects of a group column (record 454); unused for points.
void columnFigures(std::vector<TKekkaRec> &records, int column, const ColumnValues &values, Scale scale, int groupSize);

// The same for a by-sex subject: boys into 450..453 and the boys' halves,
// girls into 455..458 and the girls' halves; no class averages.
void bySexFigures(std::vector<TKekkaRec> &records, int column, const ColumnValues &values);

// The group standard deviation as the mean of the member subjects' standard
// deviations (record 453): those above 0 summed, divided by groupSize.
qint16 meanOfMemberDeviations(const std::vector<TKekkaRec> &records, const std::vector<int> &memberColumns,
                              int groupSize);

// Deviation values ×10 of every present value, from the average and standard
// deviation in records 450/453 (girls of a by-sex subject 455/458). Nothing
// is written where the standard deviation is not above 0.
void deviationValues(std::vector<TKekkaRec> &records, int column, const ColumnValues &values, Scale scale, bool bySex);

// Band 0 (90..100, or 900..1009 on tenths) .. 9 (0..9, 0..99) of a value, or
// -1 for a value in no band.
int bandOf(int value, Scale scale);

// Band counts into 460..469 (girls of a by-sex subject into 490..499).
void frequencyBands(std::vector<TKekkaRec> &records, int column, const ColumnValues &values, Scale scale, bool bySex);

} // namespace tvr::stats
