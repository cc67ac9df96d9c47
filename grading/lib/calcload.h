#pragma once

#include "core/lib/session.h"
#include "grading/lib/calctable.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

// What the grade-calculation wizard reads: the session, the settings and the
// teacher record when it is shown, and the students of a slot's scope with
// their combined scores on page 1 -> 2.
namespace tvr {

class TKyoukaRec;
class TMeiboRec;

struct WizardSetup : Session::Working
{
    QString programFolder;  // ends in "/"
    QString dataFolder;     // ends in "/"
    bool classno = true;    // the main menu's class naming
    QByteArray subjectCode; // session line 3, "11".."92"

    int woman = 31;                                     // Basic/Woman
    std::array<QString, 4> periodNames;                 // Hyoutei/Hyo1name..Hyo4name
    std::array<bool, 4> periodLocked{};                 // Hyoutei/<g>-<n>-ALock
    std::array<QString, ElectiveCount> electiveNames;   // Kyoukaname/S<g><s><nn>
    std::array<bool, ElectiveCount> electiveInCharge{}; // the teacher record's flags of the grade
    std::array<QString, 2> markCaptions;                // "10段階(評定Ａ)", "５段階(評定Ｂ)"
    std::array<QString, TestCount> testNames;           // Testname/No01..No15
    std::array<QByteArray, DailyItemCount> dailyNames;  // the teacher record's names

    QString gradeLabel() const; // "１年".."３年"
    // "国語科", "社会科", .., "体育科", "技術家庭科" by the subject code; empty for another code.
    QString subjectLabel() const;
    QString teacherLabel() const; // name + " 先生"
    QString rosterPath() const;   // data folder's roster of the grade
    QString subjectPath() const;  // data folder's subject file of the grade and subject
    // The calculation settings file of slot 1..16.
    QString settingsPath(int slot) const;
};

// Reads the session file and the teacher master of the program folder and the
// data folder's Tavrino.ini. Throws tvr::Error with a clear message when the
// session is short or names no grade 1..3, no subject column "11".."92" or no
// teacher 1..61, or the teacher master is missing or short.
WizardSetup readWizardSetup(const QString &programFolder, const QString &dataFolder, bool classno);

// The rows of slot 1..16 (1..4 periods, 5..16 elective groups 1..12) from the
// first 450 records of the roster and the subject file, in roster-slot order.
// A period takes the enrolled students of the classes in charge whose
// evaluation column is the teacher's (with wholeClass: either column), within
// the sex scope; an elective group takes its members, enrolled or not.
CalcTable buildCalcTable(const std::vector<TMeiboRec> &roster, const std::vector<TKyoukaRec> &subjects,
                         const WizardSetup &setup, int slot, bool wholeClass);

// Reads the roster and the subject file of the data folder and builds the
// table. Throws tvr::Error (nothing built) for a missing roster, a roster of
// fewer than 450 records or a subject file that is not a grade's 500 records.
CalcTable loadCalcTable(const WizardSetup &setup, int slot, bool wholeClass);

} // namespace tvr
