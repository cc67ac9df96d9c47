#pragma once

#include "attendance/lib/attendancefiles.h"
#include "core/lib/records.h"
#include "reports/lib/conferencesettings.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The conference sheet of one student: a landscape page with the header, the
// legend, the test block (ten test rows × nine subjects and three sums), the
// evaluation block, the attendance block and the remarks box. Page units are
// the print primitives' 1/360 inch; the run sets A4 or B4 landscape.
namespace tvr {

class Printing;

constexpr int ResultColumns = 12; // subjects 1..9, then ３計, ５計, 全計

// What a test row reads of its result file: the student's record and the
// statistics records 450 (averages; boys' for a subject by sex), 455 (girls'
// averages) and 459 (options: 2 in column 7 or 8 = processed by sex).
struct TestRowFigures
{
    std::array<int, ResultColumns> value{};
    std::array<int, ResultColumns> rank{};
    std::array<int, ResultColumns> deviation{};
    std::array<int, ResultColumns> average{};
    std::array<int, ResultColumns> girlsAverage{};
    std::array<int, ResultColumns> options{};
};

// The five figure kinds of a test cell, by their names in the lists.
enum class Figure
{
    Score,
    Average,
    Difference,
    Rank,
    Deviation
};
// "素点", "学年平均", "平均との差", "席次", "偏差値".
QString figureName(Figure figure);

// The twelve texts of each figure kind for one test row and student.
// averages: the sum columns show averages (else totals); fromAllSubjects: the
// sum columns' grade averages come from the result file's own column (else
// from the subject averages); girl: the student's sex is not "男".
struct TestRowTexts
{
    std::array<QString, ResultColumns> score, rank, deviation, average, difference;
    const std::array<QString, ResultColumns> &of(Figure figure) const;
};
TestRowTexts testRowTexts(const TestRowFigures &figures, bool averages, bool fromAllSubjects, bool girl);

// Figures in tenths: "72.3" (v div 10 "." v mod 10) and the signed form "-3.5".
QString oneDecimal(int tenths);
QString signedOneDecimal(int tenths);

// The eight marks a row can show: item 1..8 = period (item + 1) div 2, mark A
// for odd items, mark B for even ones. The column texts of one subject record
// (a code of 1 or more, else empty) and of a sum of codes over subjects
// (always printed, "0" included).
std::array<int, ConferenceMarkRows> markCodes(const TKyoukaRec &subject);

// The six attendance figures 出, 欠, 遅, 課, 早, 他 of the ticked months.
std::array<int, 6> attendanceFigures(const TSyukketuRec &summary, const MonthSet &months,
                                     const std::array<int, MonthCount> &schoolDays);

// Everything one sheet prints, gathered by the print run.
struct ConferenceSheet
{
    QByteArray title;                                                       // CP932
    std::array<QString, FigurePositions> figureTexts;                       // the texts of the position lists
    std::array<QByteArray, ConferenceTestRows> testLabels;                  // the texts of the test row lists
    std::array<std::optional<TestRowFigures>, ConferenceTestRows> testRows; // rows whose result file exists
    bool averages = true;
    bool fromAllSubjects = true;
    bool printEvaluations = true;
    std::array<int, ConferenceMarkRows> markItems{};       // item 1..8, else none
    std::array<QByteArray, ConferenceMarkRows> markLabels; // the texts of the mark row lists
    bool sum9 = true, sum5 = true, sum4 = true, weighted = true;
    std::array<int, SubjectCount> weights{1, 1, 1, 1, 1, 1, 1, 1, 1};
    bool remarks = true;
    std::array<bool, AttendanceItems> attendanceTicked{};
    std::array<MonthSet, AttendanceItems> attendanceMonths{};
    std::array<QByteArray, AttendanceItems> attendanceHeadings;
    std::array<int, MonthCount> schoolDays{};

    bool mixedNumber = false; // "混合番号" (else "出席番号")
    int woman = 31;
    TMeiboRec student;
    TSyukketuRec summary;
    std::array<TKyoukaRec, SubjectCount> subjects;
};

// The number printed with the name: the attendance number (a girl's stored
// number − 31 + Woman) or the mixed number.
int conferenceNumber(const TMeiboRec &student, bool mixedNumber, int woman);
// "＜" title "＞ " class "組 " number "番  " name (CP932).
QByteArray conferenceHeader(const QByteArray &title, const TMeiboRec &student, int number);

// Prints one sheet as one print job on the printing's device. A negative 出
// (absences entered beyond the months' school days) is left empty.
void kojinprint(Printing &printing, const ConferenceSheet &sheet);

// Whether kojinprint leaves a 出 of the sheet empty.
bool daysAttendedLeftEmpty(const ConferenceSheet &sheet);

} // namespace tvr
