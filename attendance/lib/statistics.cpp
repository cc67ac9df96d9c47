/*
 * Decides which classes a teacher may search, then reads each ticked grade's summary and roster.
 * It keeps enrolled students whose sums over the chosen months meet the query's condition. Each
 * row holds the first seven category sums. sortByCategory reorders the rows, and statisticsTexts,
 * statisticsHeader and statisticsCsvLines render them in one shared column order for the grid and
 * the CSV.
 */
#include "attendance/lib/statistics.h"

#include "core/lib/records.h"
#include "platform/codec.h"

#include <algorithm>

namespace tvr {

ClassSet searchableClasses(const std::array<int, GradeCount> &classCounts, bool administrator,
                           const std::array<bool, GradeCount> &gradeAdmin)
{
    // A box is tickable only when the grade has at least c classes and the teacher administers all
    // grades or this one; a grade 2 with six classes leaves boxes 15..17 false.
    ClassSet boxes{};
    for (int g = 1; g <= GradeCount; ++g)
        for (int c = 1; c <= ClassesInUse; ++c)
            boxes[size_t(classBox(g, c))]
                = classCounts[size_t(g - 1)] >= c && (administrator || gradeAdmin[size_t(g - 1)]);
    return boxes;
}

bool meetsCondition(const std::array<int, StatisticsCategories> &sums, const StatisticsQuery &query)
{
    // Absence adds sums 0 and 1 (病欠, 事故); late is sum 3 (遅刻).
    const int absence = sums[0] + sums[1];
    const int late = sums[3];
    switch (query.condition) {
    case StatisticsCondition::Absence: return absence >= query.absenceDays;
    case StatisticsCondition::Perfect: return absence == 0 && late == 0;
    case StatisticsCondition::Late: return late >= query.lateCount;
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

std::vector<StatisticsRow> searchAttendance(const QString &dataFolder, const StatisticsQuery &query)
{
    std::vector<StatisticsRow> rows;
    for (int g = 1; g <= GradeCount; ++g) {
        bool any = false;
        for (int c = 1; c <= ClassesInUse; ++c)
            any = any || query.classes[size_t(classBox(g, c))];
        // A grade with no ticked class is skipped, so its files are neither read nor required.
        if (!any)
            continue;
        // Both files are read before any row of the grade is built, so a missing or short file
        // throws and no rows are returned.
        const std::vector<TSyukketuRec> summaries = readSummaries(dataFolder, g);
        const std::vector<TMeiboRec> roster = readRoster(rosterPath(dataFolder, g), ShownSlots);
        for (int c = 1; c <= ClassesInUse; ++c) {
            if (!query.classes[size_t(classBox(g, c))])
                continue;
            for (int k = 0; k < SlotsPerClass; ++k) {
                const int slot = slotOf(c, k);
                const TMeiboRec &student = roster[size_t(slot)];
                // Unenrolled slots are never listed, whatever their counts.
                if (!student.enrolled())
                    continue;
                const std::array<int, CategoryCount> all = monthSums(summaries[size_t(slot)], query.months);
                StatisticsRow row{g, c, student.number(), student.mixedNo(), student.familyName() + student.givenName(),
                                  {}};
                // Only the first StatisticsCategories sums are kept, dropping 他.
                std::copy_n(all.begin(), StatisticsCategories, row.sums.begin());
                if (meetsCondition(row.sums, query))
                    rows.push_back(std::move(row));
            }
        }
    }
    return rows;
}

void sortByCategory(std::vector<StatisticsRow> &rows, int category, bool descending)
{
    const size_t i = size_t(category - 1);
    // stable_sort keeps the search order (grade, class, slot) among equal sums.
    std::stable_sort(rows.begin(), rows.end(), [i, descending](const StatisticsRow &a, const StatisticsRow &b) {
        return descending ? a.sums[i] > b.sums[i] : a.sums[i] < b.sums[i];
    });
}

// A field width of 3 pads with spaces on the left; wider numbers are not cut.
QString threeColumns(int value) { return QStringLiteral("%1").arg(value, 3); }

QStringList statisticsTexts(const StatisticsRow &row, int index)
{
    // Column order matches statisticsHeader; the CP932 name is decoded for display.
    QStringList texts{threeColumns(index),         QString::number(row.grade),   QString::number(row.cls),
                      QString::number(row.number), QString::number(row.mixedNo), sjis::decode(row.name)};
    for (int sum : row.sums)
        texts << threeColumns(sum);
    return texts;
}

QStringList statisticsHeader()
{
    QStringList header{QStringLiteral("No"),   QStringLiteral("学年"), QStringLiteral("組"),
                       QStringLiteral("番号"), QStringLiteral("混合"), QStringLiteral("氏　名")};
    for (int c = 1; c <= StatisticsCategories; ++c)
        header << categoryName(c);
    return header;
}

QString statisticsCsvName(StatisticsCondition condition)
{
    switch (condition) {
    case StatisticsCondition::Absence: return QStringLiteral("kesseki.csv");
    case StatisticsCondition::Perfect: return QStringLiteral("kaikin.csv");
    case StatisticsCondition::Late: return QStringLiteral("chikoku.csv");
    }
    return {};
}

QList<QByteArray> statisticsCsvLines(const std::vector<StatisticsRow> &rows)
{
    QList<QByteArray> lines{sjis::bytes("No,学年,組,番号,混合,氏名,病欠,事故,欠課,遅刻,早退,忌引,不在")};
    for (size_t i = 0; i < rows.size(); ++i) {
        const StatisticsRow &row = rows[i];
        // Rows are numbered from 1 in the given order and padded like the grid; the name goes in
        // as its raw CP932 bytes.
        QByteArray line = threeColumns(int(i) + 1).toLatin1() + ',' + QByteArray::number(row.grade) + ','
                          + QByteArray::number(row.cls) + ',' + QByteArray::number(row.number) + ','
                          + QByteArray::number(row.mixedNo) + ',' + row.name;
        for (int sum : row.sums)
            line += ',' + threeColumns(sum).toLatin1();
        lines << line;
    }
    return lines;
}

} // namespace tvr
