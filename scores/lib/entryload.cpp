/*
 * Builds the score-entry screen's starting state in three steps. readEntrySetup merges the
 * session's working choice, the data folder's settings and the teacher's record from the program
 * folder's master. loadGradeTable then fills a GradeTable from the roster and the subject file,
 * using the setup's paths. entryStart looks at the filled table to pick the first group to show,
 * so it must run after the load.
 */
#include "scores/lib/entryload.h"

#include "core/lib/records.h"
#include "core/lib/subjectfile.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/recordfile.h"

#include <QFileInfo>

namespace tvr {

QString EntrySetup::rosterPath() const { return tvr::rosterPath(programFolder, grade); }

QString EntrySetup::subjectPath() const { return tvr::subjectPath(dataFolder, grade, subject); }

QString EntrySetup::gradeLabel() const { return numberText(grade) + QStringLiteral("年"); }

QString EntrySetup::subjectLabel() const
{
    // 理科 already ends in 科: the label is 理科, not 理科科.
    const QString name = subjectName(subject);
    return name.endsWith(QStringLiteral("科")) ? name : name + QStringLiteral("科");
}

QString EntrySetup::teacherLabel() const { return sjis::decode(teacherName) + QStringLiteral(" 先生"); }

QString EntrySetup::itemCaption(int item) const
{
    // Items past TestCount index the daily names from 0: item TestCount + 1 gives dailyNames[0];
    // any other number gives an empty caption.
    if (item >= 1 && item <= TestCount)
        return testNames[size_t(item - 1)];
    if (item > TestCount && item <= ItemCount)
        return sjis::decode(dailyNames[size_t(item - TestCount - 1)]);
    return {};
}

// A stored DTest of 0 or 31 yields 0, so no item radio starts checked.
int EntrySetup::initialItem() const { return dtest >= 1 && dtest <= 30 ? dtest : 0; }

int EntrySetup::initialClass() const
{
    // Classes are 1-based: a first flag set at index 2 returns class 3.
    for (int k = 1; k <= ClassesInUse; ++k)
        if (classFlags[size_t(k - 1)])
            return k;
    return 0;
}

EntrySetup readEntrySetup(const QString &programFolder, const QString &dataFolder, bool classno)
{
    EntrySetup s;
    s.programFolder = programFolder;
    s.dataFolder = dataFolder;
    s.classno = classno;

    // Must come first: the grade, subject and teacher number it sets are read below for the
    // elective names and the teacher record.
    s.setWorking(Session::load(programFolder).working());

    const Settings settings = Settings::in(dataFolder);
    // Clamped: a stored 38 becomes 40 and 60 becomes 52.
    s.gyoukan = qBound(40, settings.gyoukan(), 52);
    for (int t = 1; t <= TestCount; ++t)
        s.testNames[size_t(t - 1)] = settings.testName(t);
    s.woman = settings.woman();
    s.dsort = settings.dsort();
    s.dtest = settings.dtest();
    for (int k = 1; k <= ElectiveCount; ++k)
        s.electiveNames[size_t(k - 1)] = settings.electiveName(s.grade, s.subject, k);

    RecordFile master(teacherMasterPath(programFolder), TSenseiRec::Size);
    // Teacher numbers are 1-based; records in the master are 0-based.
    const TSenseiRec teacher(master.read(s.teacherNo - 1));
    for (int d = 1; d <= DailyItemCount; ++d)
        s.dailyNames[size_t(d - 1)] = teacher.dailyItemName(d);
    for (int k = 1; k <= ElectiveCount; ++k)
        s.electiveInCharge[size_t(k - 1)] = teacher.electiveFlag(s.grade, k);
    return s;
}

void loadGradeTable(GradeTable &table, const EntrySetup &setup)
{
    const QString subjectFile = setup.subjectPath();
    RecordFile subjects(subjectFile, TKyoukaRec::Size);
    // The size check runs before anything is read into the table, so a short subject file throws
    // before table.load.
    requireWholeSubjectFile(subjectFile, QFileInfo(subjectFile).size());
    RecordFile roster(setup.rosterPath(), TMeiboRec::Size);
    // Only the first ShownSlots records of each file reach the table.
    table.load(roster.readAll(ShownSlots), subjects.readAll(ShownSlots), setup.subject, setup.column, setup.woman);
}

EntryStart entryStart(const EntrySetup &setup, const GradeTable &table)
{
    EntryStart start;
    bool any = false;
    // Students anywhere in the grade, in a class or an elective group, are enough to go on.
    for (int k = 1; k <= ClassesInUse; ++k)
        any = any || table.classCount(k) > 0;
    for (int k = 1; k <= ElectiveCount; ++k)
        any = any || table.electiveCount(k) > 0;
    if (!any) {
        start.outcome = EntryStart::NoStudents;
        return start;
    }
    // A class in charge is shown even when it has no enrolled students.
    if (const int cls = setup.initialClass()) {
        start.group = cls;
        return start;
    }
    // Otherwise the first elective in charge that has members; group stays 1-based.
    for (int k = 1; k <= ElectiveCount; ++k) {
        if (setup.electiveInCharge[size_t(k - 1)] && table.electiveCount(k) > 0) {
            start.elective = true;
            start.group = k;
            return start;
        }
    }
    // Students exist, but no class in charge and no elective in charge with members.
    start.outcome = EntryStart::NothingToShow;
    return start;
}

} // namespace tvr
