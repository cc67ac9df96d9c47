#pragma once

#include <QString>

#include <array>

// The input status of one test in one grade: for every subject row (国語 ..
// 家庭) and class, whether enough students have a total. Reads the roster and
// the subject files; writes nothing.
namespace tvr {
class Session;
}

namespace tvr::inputstatus {

constexpr int RowCount = 11;

enum class Mark
{
    Empty,
    OK,
    NG
};

// Row 1..11: 国語 社会 数学 理科 英語 音楽 美術 体育 保健 技術 家庭.
QString rowLabel(int row);
// The subject file (1..9) and the total a row counts: rows 1..7 the combined
// total of subjects 1..7; 体育/保健 column 1/2 of subject 8; 技術/家庭
// column 1/2 of subject 9. part as TKyoukaRec::Part.
struct RowSource
{
    int subject;
    int part;
};
RowSource rowSource(int row);

using ClassCounts = std::array<int, 9>; // classes 1..9

// Enrolled students of classes 1..9 (roster records 0..449). Throws
// tvr::Error when the roster is missing, unreadable or under 450 records.
ClassCounts countEnrolled(const QString &rosterPath);
// Students of classes 1..9 whose total of test 1..15 in the part (column 1,
// column 2 or combined) is 0 or more. Throws as above.
ClassCounts countTotals(const QString &subjectPath, int test, int part);
// "OK" when more than two thirds of the enrolled students have a total
// (withTotal × 3 > enrolled × 2), else "NG".
Mark markOf(int withTotal, int enrolled);
QString markText(Mark mark); // "OK", "NG", ""

// One table row of test 1..15 for grade 1..3 from `folder` (the program
// folder): classes 1..classCount marked, the rest Empty.
std::array<Mark, 9> countRow(const QString &folder, int grade, int test, int row, int classCount,
                             const ClassCounts &enrolled);

// The grades 1..3 a session may choose: grade administrators their grades,
// the administrator every grade.
struct GradeRights
{
    std::array<bool, 3> enabled{};

    // From session lines 31..34: "schoolmaster" opens every grade, "t" in
    // line 31 + g opens grade g. Throws tvr::Error when a line is missing.
    static GradeRights of(const Session &session);
    // The grade chosen on opening: the first enabled one, else grade 3.
    int firstGrade() const;
};

} // namespace tvr::inputstatus
