#pragma once

#include "attendance/lib/attendancefiles.h"
#include "core/lib/records.h"
#include "gradeyear/lib/resultfile.h"
#include "reports/lib/conferencesheet.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// What the conference-sheet print run reads besides the sheet itself: the
// grade's school days and subject weights, the student list and the search
// of a typed student, and the result files of the test rows.
namespace tvr {

class Settings;

// School days of month 1..11 of a grade: Basic/<g><mm>g ("101g".."311g"),
// default 20, held within 0..30.
std::array<int, MonthCount> schoolDays(const Settings &settings, int grade);
// Weights of subjects 1..9 in the weighted sum: Hyoutei/"1".."9", default 1
// (also for a text that is no number), held within 0..10.
std::array<int, SubjectCount> subjectWeights(const Settings &settings);

// The suffix of the result file of a test row: "t1.dat".."t16.dat" for test
// item 1..16, "00.dat" for "なし" or none.
QString rowResultSuffix(int testItem);

// A student list entry: the class as a half-width digit (letter "A".."I"
// under letter naming), "組 ", then family and given name run together.
QByteArray studentEntry(int cls, bool classno, const TMeiboRec &student);

// The slot named by a typed or chosen list text: its first byte names the
// class, the text from its fifth byte must equal family and given name run
// together of exactly one of the class's 50 slots (enrolled or not).
// nullopt otherwise. roster holds at least the class's records.
std::optional<int> findStudent(const QByteArray &text, bool classno, const std::vector<TMeiboRec> &roster);

// The figures of a slot from a result file's records (result::readResultFile).
TestRowFigures testRowFigures(const std::vector<TKekkaRec> &results, int slot);

} // namespace tvr
