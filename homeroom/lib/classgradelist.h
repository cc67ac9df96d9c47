#pragma once

#include "attendance/lib/attendancefiles.h"
#include "core/lib/records.h"
#include "core/lib/slots.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The class grade list of a homeroom class: one table of fifty rows (one a
// student slot of the class) holding the evaluations of one period in the
// nine subjects and the attendance of chosen months, or one mark of chosen
// electives; printed as a one-page form on A4 or B4 portrait, or written as a
// CSV file. Texts are CP932 bytes.
namespace tvr {

class Printing;

namespace classgrade {

constexpr int RowCount = SlotsPerClass; // 50
constexpr int ColumnCount = 34;         // table columns 0..33
constexpr int ElectiveColumns = 30;     // columns 3..32 of the elective list
constexpr int CsvColumns = 33;          // columns 0..32 go into a CSV line

// Table columns of the subject list.
constexpr int NumberCol = 0; // shown attendance number
constexpr int MixedCol = 1;  // mixed number, "0" when none
constexpr int NameCol = 2;
constexpr int FirstSubjectCol = 3; // subjects 1..9 in columns 3..11
constexpr int SchoolDaysCol = 22; // 授業日数, then 出停 要日数 欠席 出席 欠課 遅刻 早退 他 in 23..30
constexpr int OtherCol = 30;      // 他

using Row = std::array<QByteArray, ColumnCount>;
using Rows = std::array<Row, RowCount>;
using Titles = std::array<QByteArray, ElectiveColumns>;

// A ticked elective: subject 1..9, group 1..12 and the list item's text.
struct Elective
{
    int subject = 1;
    int group = 1;
    QByteArray title;
};

struct Options
{
    bool electives = false; // the elective list (else the subject list)
    // Subject list:
    bool evaluations = false; // the marks of one period
    int period = 1;           // 1..4
    bool markB = false;       // mark B of the period (else mark A)
    bool attendance = false;  // the attendance of the chosen months
    int schoolDays = 0;       // the school-day total as typed (see schoolDaysOfText)
    MonthSet months{};
    // Elective list: the ticked electives in subject order, then group order.
    std::vector<Elective> ticked;
    bool electiveMarkB = false;
    // Both:
    int woman = 31; // first shown number of girls
};

// The records of one class as read for the list: places 0..49.
struct ClassRecords
{
    std::vector<TMeiboRec> roster;                              // 50
    std::array<std::vector<TKyoukaRec>, SubjectCount> subjects; // 50 each
    std::vector<TSyukketuRec> summaries;                        // 50
};

// The eleven files of a grade: the roster in the program folder, the subject
// files and the attendance summary in the data folder.
struct GradeFiles
{
    QString roster;
    std::array<QString, SubjectCount> subjects;
    QString summary;
};
GradeFiles gradeFiles(const QString &programFolder, const QString &dataFolder, int grade);

// Places 0..49 of class cls (1..9) from the eleven files, each read and closed
// in turn. Throws tvr::Error naming the file that is missing or too short.
ClassRecords readClassRecords(const GradeFiles &files, int cls);

// The table in slot order: row k is place k; a place without an enrolled
// student stays empty. Subject list: number, mixed number, name; the period's
// marks when evaluations are on (codes above 0 only); the attendance figures
// in columns 22..30 when attendance is on. Elective list: number, mixed
// number, name and from column 3 the chosen mark of each ticked elective (at
// most 30; "0" too), with the electives' titles set while a student's row is
// filled. Then evaluation codes 0, 11, 22, 33 become "", "A", "B", "C" in
// columns 3..21 (subject list) or 3..33 (elective list).
struct Table
{
    Rows rows{};
    Titles titles{};
};
Table buildTable(const ClassRecords &records, const Options &options);

// The attendance figures of columns 22..30 from the school-day total and the
// month sums of categories 1..8: 授業日数, 出停, 要日数, 欠席, 出席, 欠課,
// 遅刻, 早退, 他. Plain int arithmetic: they may be 0 or negative.
std::array<int, 9> attendanceFigures(int schoolDays, const std::array<int, CategoryCount> &sums);

// The rows in print order: slot order, or by mixed number (row m − 1 for
// mixed number m 1..50; a later slot replaces an earlier one with the same
// number; 0 or above 50 has no row).
Rows orderedRows(const Rows &rows, bool mixedOrder);

// The CSV lines: the header, then one line a row, empty rows included. A data
// line is a comma before each of columns 0..32. The header names the fields
// one for one: 組,番,混合,氏名, then the nine subjects 国..技家, ten empty
// fields and 授業日数..他 (subject list), or the thirty titles (elective list).
QList<QByteArray> csvLines(const Rows &ordered, const Titles &titles, bool electives);

// The file name of the export without ".csv": grade label + "年" + class
// label + "組 " + the rest (period name and mark caption, or "選択" and the
// mark caption), made safe to use inside its folder.
QString csvName(const QString &gradeLabel, const QString &classLabel, const QString &rest);

// The school days of month 1..11 as read from the settings, and the total of
// the chosen months, kept within a signed 16-bit value.
int schoolDayTotal(const std::array<int, MonthCount> &days, const MonthSet &months);
// The school-day total as typed: a whole number (blanks around it allowed),
// kept within −32768..32767; anything else is 0.
int schoolDaysOfText(const QString &text);

// The electives of categories: for subject s, group nn, whether it is ticked
// when category boxes 1..6 (element k − 1) are as given. categories holds 108
// category texts at (s − 1) × 12 + (nn − 1).
std::array<std::array<bool, ElectiveCount>, SubjectCount> categoryTicks(const QList<QString> &categories,
                                                                        const std::array<bool, 6> &boxes);

// The class number 1..9 of a class label ("1".."9" or "A".."I"), else nullopt.
std::optional<int> classOfLabel(const QString &label);

// What the page shows besides the table.
struct Page
{
    QByteArray title;      // 表題
    QByteArray schoolYear; // 年度
    QByteArray teacher;    // 担任名; nothing printed when empty
    int grade = 1;         // 1..3
    int cls = 1;           // 1..9
    bool classno = true;   // "１組" or "Ａ組"
    bool electives = false;
    bool evaluations = false;
    bool attendance = false;
    bool printOther = false; // その他も印刷: the 他 column
    bool mixedOrder = false; // the number column shows the mixed number
};

// The page frame and the fifty rows of the ordered table; the caller holds
// the job open. Page units are 1/360 inch. A negative 要日数 or 出席 (counts
// entered beyond the school days) is not a count of days: left empty.
void drawPage(Printing &printing, const Page &page, const Rows &ordered, const Titles &titles);

// The rows of the ordered table whose 出席 the page leaves empty, in page order.
std::vector<int> attendedLeftEmpty(const Rows &ordered);

} // namespace classgrade
} // namespace tvr
