#pragma once

#include "core/lib/session.h"
#include "scores/lib/gradetable.h"

#include <QByteArray>
#include <QString>

#include <array>

// What the score-entry screen reads when it loads: the session, the settings,
// the teacher record, and then the roster and the subject file into the grade
// table.
namespace tvr {

// The session's grade, subject (its column is the teacher's subject column),
// teacher, classes in charge and gender scope, and these.
struct EntrySetup : Session::Working
{
    QString programFolder; // ends in "/"
    QString dataFolder;    // ends in "/"

    bool classno = true;                                // the main menu's class naming
    int woman = 31;                                     // Basic/Woman of the data folder's copy
    int dtest = 1;                                      // Basic/DTest, as stored
    int dsort = 0;                                      // Basic/DSort, as stored
    int gyoukan = 50;                                   // Insatu/Gyoukan, kept within 40..52
    std::array<QString, TestCount> testNames;           // Testname/No01..No15
    std::array<QByteArray, DailyItemCount> dailyNames;  // the teacher record's names, CP932
    std::array<QString, ElectiveCount> electiveNames;   // Kyoukaname/S<g><s><nn>
    std::array<bool, ElectiveCount> electiveInCharge{}; // the teacher record's elective flags of the grade

    QString rosterPath() const;  // program folder's roster of the grade
    QString subjectPath() const; // data folder's subject file of the grade and subject

    QString gradeLabel() const;   // "１年".."３年"
    QString subjectLabel() const; // "国語科".."技術家庭科"
    QString teacherLabel() const; // the teacher's name + " 先生"
    // The gender scope as 0 both sexes, 1 boys only ("m"), 2 girls only ("w").
    int genderMode() const { return genderScope == 'm' ? 1 : genderScope == 'w' ? 2 : 0; }
    // Caption of item 1..35: a test name or a daily-score item name.
    QString itemCaption(int item) const;
    // The item radio checked at the start: DTest when it is 1..30, else 0 (none).
    int initialItem() const;
    // "混合" first: DSort is not 0 and both sexes are in charge.
    bool initialMixedOrder() const { return dsort != 0 && genderMode() == 0; }
    // The lowest class in charge, or 0.
    int initialClass() const;
};

// Reads the session file, the teacher record (program folder) and the
// settings (data folder's Tavrino.ini). Throws tvr::Error when the session
// file or the teacher master is missing or short, or the session names no
// grade 1..3 or no subject column "11".."92".
EntrySetup readEntrySetup(const QString &programFolder, const QString &dataFolder, bool classno);

// Loads the first 450 records of the roster and of the subject file into the
// table. The subject file must be 500 records of 2064 bytes, the roster at
// least 450 records of 348 bytes; otherwise tvr::Error, and the table stays
// incomplete (never to be saved).
void loadGradeTable(GradeTable &table, const EntrySetup &setup);

// The group shown first after a load.
struct EntryStart
{
    enum Outcome
    {
        Show,         // show `group`
        NoStudents,   // "対象となる生徒が存在しません", back to the opener
        NothingToShow // back to the opener without a message
    };
    Outcome outcome = Show;
    bool elective = false;
    int group = 0;
};
// The initial class in charge (even one without enrolled students), else the
// first elective group in charge that has enrolled members.
EntryStart entryStart(const EntrySetup &setup, const GradeTable &table);

} // namespace tvr
