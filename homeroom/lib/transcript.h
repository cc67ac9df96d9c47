#pragma once

#include "core/lib/records.h"
#include "platform/fields.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The transcript abstract (中学校生徒指導要録抄本): one student's records, the
// evaluation table that carries the marks to the page, and the page itself
// (the template and one student's data) drawn through the print primitives.
namespace tvr {

class Printing;
class RecordFile;

namespace transcript {

constexpr int TableColumns = 78; // the required subject, then 12 elective blocks of 6
constexpr int TableRows = 9;     // subjects 1..9
constexpr int PrintedElectives = 4;

// One student's evaluations as printed: row s − 1 is subject s; column 0 the
// mark of the required subject, 1..5 its viewpoints A..E; elective block k
// (1..12) in columns 6k (mark) and 6k + 1..6k + 5 (viewpoints). Cells hold
// nothing, "A", "B", "C" or the decimal of any other code.
using EvalTable = std::array<std::array<QByteArray, TableColumns>, TableRows>;

// What the screen chooses for the evaluations.
struct EvalChoice
{
    int period = 1;             // evaluation period 1..4 of the required subjects
    bool markB = false;         // mark B of that period instead of mark A
    bool electiveMarkB = false; // mark B of the electives instead of mark A
    // ticked[s − 1][e − 1]: elective e of subject s is printed.
    std::array<std::array<bool, 12>, TableRows> ticked{};
};

// The table of one student from the nine subject records. Required mark and
// viewpoints of the chosen period: only codes above 0. Electives: each ticked
// elective whose chosen mark is above 0 takes the next block of its subject,
// with all five viewpoints as stored; ticked electives without a mark take no
// block. Codes become texts last (0 nothing, 11/22/33 "A"/"B"/"C").
EvalTable evalTable(const std::array<TKyoukaRec, TableRows> &subjects, const EvalChoice &choice);

// One student's records, read at one slot.
struct StudentRecords
{
    TMeiboRec roster;
    std::array<TKyoukaRec, TableRows> subjects;
    std::optional<Record> personal; // TSinroKojinRec of the career files, when read
};

// The files of one print: the grade's roster, its nine subject files and, for
// grade 3 when present, the career files' personal file. They stay open while
// the object lives and are closed however the print ends. Opening or reading
// a missing or short file throws tvr::Error naming it.
class StudentFiles
{
public:
    // personalPath empty: no personal file.
    StudentFiles(const QString &rosterPath, const std::array<QString, TableRows> &subjectPaths,
                 const QString &personalPath);
    ~StudentFiles();
    StudentFiles(const StudentFiles &) = delete;
    StudentFiles &operator=(const StudentFiles &) = delete;

    bool hasPersonal() const { return m_personal != nullptr; }
    // The records of slot 0..499 from every open file.
    StudentRecords read(int slot);

private:
    std::unique_ptr<RecordFile> m_roster;
    std::array<std::unique_ptr<RecordFile>, TableRows> m_subjects;
    std::unique_ptr<RecordFile> m_personal;
};

// One entry of the student list: "<class>組 <family><given>" and its slot.
struct ListEntry
{
    QByteArray text;
    int slot = 0;
};

// The enrolled students of class cls (1..9) of a roster of at least 500
// records, in slot order. The class is the record's class number in decimal
// (classno) or "A".."I" (records of another class number are left out).
std::vector<ListEntry> studentList(const std::vector<TMeiboRec> &roster, int cls, bool classno);

// The school name as the page prints it: the school record's name (cut to 40
// bytes at a whole character) followed by "中学校", or "○○市立△△中学校"
// without a record.
QByteArray schoolCaption(const std::optional<TSchoolRec> &school);

// Viewpoint labels by subject s (1..9) and viewpoint v (1..5): labels[s − 1][v − 1].
using ViewpointLabels = std::array<std::array<QByteArray, 5>, TableRows>;
// The labels of section Kanten of a settings file (missing keys, or a missing
// file, give the defaults).
ViewpointLabels viewpointLabels(const QString &settingsPath);

// What the template prints.
struct PageForm
{
    QByteArray schoolName; // with "中学校"
    QByteArray schoolAddress;
    QByteArray principal;
    bool blank = false; // the blank template: no era circle
    ViewpointLabels labels;
};

// What one student's data prints.
struct PageData
{
    TMeiboRec roster;
    std::optional<Record> personal; // grade 3 with the personal file: birth date and address
    bool addressPrefix = false;     // put `prefix` and a blank before the address
    QByteArray prefix;
    std::array<int, 3> graduation{}; // era year, month, day
    std::array<int, 3> entered{};
    EvalTable table;
};

// Whether a date of the page (平成 year, month, day) is a day of the calendar:
// 平成 y is the year 1988 + y, and 平成 1 begins on 8 January.
bool dateExists(const std::array<int, 3> &date);
// "平成17年2月31日".
QString dateText(const std::array<int, 3> &date);

// The template on the current page (font "ＭＳ 明朝").
void drawForm(Printing &printing, const PageForm &form);
// The student's data, after drawForm in the same job.
void drawData(Printing &printing, const PageData &data);

} // namespace transcript
} // namespace tvr
