/*
 * Counts, for one mark of one evaluation period, how many enrolled students of a grade hold each
 * code in each subject, works out the counts the ten-step ratios expect, lays both out as grid
 * texts, and writes the same mark as CSV lines. countDistribution and distributionCsvLines walk
 * slots 0..ShownSlots − 1 of the roster in step with the subject files, so every vector must hold
 * at least ShownSlots records. distributionCells passes each subject's rated head count to
 * expectedCounts, which rounds each share and then forces the sum to that head count.
 */
#include "grading/lib/distribution.h"

#include "platform/codec.h"
#include "platform/filenames.h"
#include "platform/recordfile.h"

#include <cmath>
#include <numeric>

namespace tvr {
namespace {

qint16 codeOf(const TKyoukaRec &rec, CheckedMark mark)
{
    return mark.markB ? rec.markB(mark.period) : rec.markA(mark.period);
}

} // namespace

GradeDistribution countDistribution(const std::vector<TMeiboRec> &roster, const GradeSubjects &subjects,
                                    CheckedMark mark)
{
    GradeDistribution d;
    // Slot r is the same student in the roster and in every subject file, so one index reads all
    // ten vectors.
    for (int r = 0; r < ShownSlots; ++r) {
        const TMeiboRec &student = roster[size_t(r)];
        if (!student.enrolled())
            continue;
        ++d.enrolled;
        for (int s = 1; s <= SubjectCount; ++s) {
            const qint16 v = codeOf(subjects[size_t(s - 1)][size_t(r)], mark);
            // A code outside 0..10 is counted nowhere, but the student still counts as enrolled.
            if (v >= 0 && v <= 10)
                ++d.counts[size_t(s - 1)][size_t(v)];
            // Not rated is judged from the roster's evalCol flags 1 and 2, apart from the code
            // read, so one student can count under a code and as not rated.
            if (!student.evalCol(s, 1) && !student.evalCol(s, 2))
                ++d.notRated[size_t(s - 1)];
        }
    }
    return d;
}

std::optional<std::array<int, 10>> expectedCounts(const std::array<int, 10> &ratios, int rated)
{
    // Rounding each share half up can overshoot or undershoot rated: ratios
    // 3,4,9,15,19,19,15,9,4,3 with rated 30 give 1,1,3,5,6,6,5,3,1,1, which totals 32, and the
    // excess 2 comes off index 5, leaving 4.
    const int sum = std::accumulate(ratios.begin(), ratios.end(), 0);
    if (sum <= 0)
        return std::nullopt;
    std::array<int, 10> e{};
    for (size_t j = 0; j < 10; ++j)
        e[j] = int(std::trunc(double(ratios[j] * rated) / sum + 0.5));
    // These are indices, not grades: index 0 is grade 10, so grade 5 sits at index 5 and grade 6
    // at index 4.
    const int grade5 = 5, grade6 = 4;
    int total = std::accumulate(e.begin(), e.end(), 0);
    if (total > rated) {
        // Take the excess off grade 5 first, then outwards, never below 0.
        int excess = total - rated;
        for (int j : {grade5, grade6, 6, 3, 7, 2, 8, 1, 9, 0}) {
            // A negative count gives nothing up, so take is never negative.
            const int take = std::min(excess, std::max(e[size_t(j)], 0));
            e[size_t(j)] -= take;
            excess -= take;
        }
        total = std::accumulate(e.begin(), e.end(), 0);
    }
    if (total < rated)
        e[grade6] += rated - total;
    // Negative ratios can round to negative counts, and they are floored at 0 only here, after the
    // sum was matched.
    for (int &x : e)
        x = std::max(x, 0);
    return e;
}

DistributionCells distributionCells(const GradeDistribution &d, const std::array<int, 10> &ratios)
{
    DistributionCells cells;
    for (int j = 0; j < 10; ++j)
        cells[19][size_t(j)] = QString::number(ratios[size_t(j)]);
    // Code v lands in row 10 − v, so code 10 is row 0 and code 0 is row 10, the same order as the
    // expected columns.
    for (int s = 1; s <= SubjectCount; ++s)
        for (int v = 0; v <= 10; ++v)
            cells[size_t(2 * (s - 1) + 1)][size_t(10 - v)] = QString::number(d.counts[size_t(s - 1)][size_t(v)]);
    // The extra pass with i == SubjectCount fills column 2 × SubjectCount with the expectation for
    // every enrolled student and a not-rated count of 0.
    for (int i = 0; i <= SubjectCount; ++i) {
        const int notRated = i < SubjectCount ? d.notRated[size_t(i)] : 0;
        const auto e = expectedCounts(ratios, d.enrolled - notRated);
        // Every pass uses the same ratios, so a failure comes on the first pass and leaves every
        // expected column empty.
        if (!e)
            break;
        auto &column = cells[size_t(2 * i)];
        for (int j = 0; j < 10; ++j)
            column[size_t(j)] = QString::number((*e)[size_t(j)]);
        column[10] = QString::number(notRated);
    }
    return cells;
}

QList<QByteArray> distributionCsvLines(const std::vector<TMeiboRec> &roster, const GradeSubjects &subjects,
                                       CheckedMark mark)
{
    QList<QByteArray> lines{sjis::bytes("組,番,混合,姓,名,国語,社会,数学,理科,英語,音楽,美術,体育,技家")};
    lines.reserve(ShownSlots + 1);
    for (int r = 0; r < ShownSlots; ++r) {
        const TMeiboRec &student = roster[size_t(r)];
        if (!student.enrolled()) {
            // Unenrolled slots still get a line, so the r-th line after the header is always slot
            // r.
            lines << QByteArray(11, ',');
            continue;
        }
        QByteArray line = QByteArray::number(student.classNumber()) + ',' + QByteArray::number(student.number()) + ','
                          + QByteArray::number(student.mixedNo()) + ',' + student.familyName() + ','
                          + student.givenName() + ',';
        for (int s = 1; s <= SubjectCount; ++s) {
            const qint16 v = codeOf(subjects[size_t(s - 1)][size_t(r)], mark);
            if (v >= 1)
                line += QByteArray::number(v);
            if (v >= 1 || s < SubjectCount)
                line += ',';
        }
        lines << line;
    }
    return lines;
}

QString distributionCsvPath(const QString &programFolder, int grade, int period, const QString &caption)
{
    // Grade 2, period 1 and caption X give 2年評価1X.csv, and safeFileName is applied to the whole
    // name.
    const QString name = QStringLiteral("%1年評価%2").arg(grade).arg(period) + caption + QStringLiteral(".csv");
    return joinPath(programFolder, QStringLiteral("data/exp/") + safeFileName(name));
}

std::vector<TMeiboRec> readGradeRoster(const QString &folder, int grade)
{
    return readRoster(rosterPath(folder, grade), ShownSlots);
}

GradeSubjects readGradeSubjects(const QString &folder, int grade)
{
    GradeSubjects subjects;
    for (int s = 1; s <= SubjectCount; ++s)
        subjects[size_t(s - 1)] = readSubjectFile(subjectPath(folder, grade, s), ShownSlots);
    return subjects;
}

} // namespace tvr
