#pragma once

#include "core/lib/records.h"
#include "core/lib/slots.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The grade-distribution check: how many enrolled students of a grade hold
// each code 10..1 or none in one mark of one evaluation period, subject by
// subject, beside the counts the ten-step ratios expect; and the export of
// that mark for the whole grade.
namespace tvr {

// Which mark of which period a check looks at.
struct CheckedMark
{
    int period = 1;     // 1..4
    bool markB = false; // false: mark A
};

// The nine subject files of a grade, subject s at index s − 1.
using GradeSubjects = std::array<std::vector<TKyoukaRec>, SubjectCount>;

struct GradeDistribution
{
    int enrolled = 0; // E: enrolled students among slots 0..449
    // counts[s − 1][v]: enrolled students whose code in subject s is v (0..10);
    // other codes (11, 22, 33, negatives) are counted nowhere.
    std::array<std::array<int, 11>, SubjectCount> counts{};
    // Enrolled students rated in neither column of subject s.
    std::array<int, SubjectCount> notRated{};
};

// Counts slots 0..449 of the roster and the subject files (each at least 450
// records).
GradeDistribution countDistribution(const std::vector<TMeiboRec> &roster, const GradeSubjects &subjects,
                                    CheckedMark mark);

// The counts the ratios (index 0 = grade 10) expect among `rated` students:
// each Trunc(p × rated / S + 0.5) with S the sum of the ratios; an excess over
// `rated` is taken off grade 5, a shortfall put onto grade 6. No count goes
// below 0: an excess larger than grade 5's count is taken further off grades
// 6, 4, 7, 3, 8, 2, 9, 1, 10 in turn. nullopt when S is 0 or less.
std::optional<std::array<int, 10>> expectedCounts(const std::array<int, 10> &ratios, int rated);

// The texts of the check's grid SG, [column 0..19][row 0..10]: for subject s
// the expected counts in column 2(s − 1) (row 10 the not-rated count) and the
// actual counts in column 2(s − 1) + 1 (row 10 the code 0); column 18 the
// expected counts of all enrolled students (row 10 "0"), column 19 the ratios
// in rows 0..9. Without valid ratios the expected columns stay empty.
using DistributionCells = std::array<std::array<QString, 11>, 20>;
DistributionCells distributionCells(const GradeDistribution &d, const std::array<int, 10> &ratios);

// The export: the header, then one line per slot 0..449 (an enrolled student
// as class, stored number, mixed number, family and given name, then the
// nine subjects' codes; codes below 1 are empty, the ninth without a comma
// after it; any other slot as eleven commas). CP932 bytes.
QList<QByteArray> distributionCsvLines(const std::vector<TMeiboRec> &roster, const GradeSubjects &subjects,
                                       CheckedMark mark);
// Program folder + "data/exp/" + "<g>年評価<n><caption>.csv", the caption made
// safe for a file name.
QString distributionCsvPath(const QString &programFolder, int grade, int period, const QString &caption);

// The roster and the nine subject files of a grade in a folder, 450 records
// each. Throws tvr::Error for a missing or short file.
std::vector<TMeiboRec> readGradeRoster(const QString &folder, int grade);
GradeSubjects readGradeSubjects(const QString &folder, int grade);

} // namespace tvr
