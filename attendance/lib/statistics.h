#pragma once

#include "attendance/lib/attendancefiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The attendance statistics: which classes may be searched, the search of the
// summaries over chosen months for one of three conditions, the sort of the
// result and its CSV file.
namespace tvr {

constexpr int StatisticsCategories = 7; // 病欠 .. 不在; 他 takes no part
constexpr int StatisticsColumns = 13;   // No, 学年, 組, 番号, 混合, 氏名, seven sums
constexpr int FirstSumColumn = 6;

enum class StatisticsCondition
{
    Absence, // 欠席日数: 病欠 + 事故 at least the threshold
    Perfect, // 皆勤賞: no 病欠, 事故 or 遅刻
    Late,    // 遅刻回数: 遅刻 at least the threshold
};

// Class box of grade g 1..3 and class c 1..9: index 9 × (g − 1) + c − 1.
using ClassSet = std::array<bool, GradeCount * ClassesInUse>;
constexpr int classBox(int grade, int cls) { return ClassesInUse * (grade - 1) + cls - 1; }

// The class boxes a teacher may tick: class c of grade g when the grade's
// class count is at least c and the teacher is the administrator or the
// grade's administrator.
ClassSet searchableClasses(const std::array<int, GradeCount> &classCounts, bool administrator,
                           const std::array<bool, GradeCount> &gradeAdmin);

struct StatisticsQuery
{
    ClassSet classes{};
    MonthSet months{};
    StatisticsCondition condition = StatisticsCondition::Absence;
    int absenceDays = 20; // SpinEdit1
    int lateCount = 20;   // SpinEdit2
};

// One student found.
struct StatisticsRow
{
    int grade = 0;
    int cls = 0;
    int number = 0; // as stored: girls 31..55 whatever Woman is
    int mixedNo = 0;
    QByteArray name; // family and given name joined, CP932
    std::array<int, StatisticsCategories> sums{};
};

// Whether the sums of categories 1..7 meet the condition.
bool meetsCondition(const std::array<int, StatisticsCategories> &sums, const StatisticsQuery &query);

// The enrolled students of the ticked classes that meet the condition, grade
// 1 class 1 first, slots in order within a class. Reads each ticked grade's
// roster and summary under dataFolder; throws tvr::Error when one is missing
// or too short (nothing is returned then).
std::vector<StatisticsRow> searchAttendance(const QString &dataFolder, const StatisticsQuery &query);

// Stable sort on the sum of category 1..7, compared as numbers; equal sums
// keep their order.
void sortByCategory(std::vector<StatisticsRow> &rows, int category, bool descending);

// A number right-aligned to three characters ("  1", " 12", "123"); from 1000
// on the whole number.
QString threeColumns(int value);

// The 13 texts of result row `index` (1-based) as the grid shows them.
QStringList statisticsTexts(const StatisticsRow &row, int index);
// The grid's header: "No", "学年", "組", "番号", "混合", "氏　名", "病欠" .. "不在".
QStringList statisticsHeader();

// "kesseki.csv", "kaikin.csv" or "chikoku.csv".
QString statisticsCsvName(StatisticsCondition condition);
// The file's lines (CP932): the header, then each row's texts as the grid
// shows them (numbered from 1) joined by "," without quoting.
QList<QByteArray> statisticsCsvLines(const std::vector<StatisticsRow> &rows);

} // namespace tvr
