/*
 * Gathers what the grade-calculation wizard needs. readWizardSetup fills a WizardSetup from the
 * session, the data folder's settings and the teacher's record. loadCalcTable size-checks the
 * subject file, reads ShownSlots records of it and of the roster, and passes both to
 * buildCalcTable. buildCalcTable first marks which roster slots belong to the chosen slot, then
 * copies names, order keys and combined scores into CalcRows. The label and path helpers derive
 * only from fields already in WizardSetup.
 */
#include "grading/lib/calcload.h"

#include "core/lib/records.h"
#include "core/lib/subjectfile.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "grading/lib/calcsettings.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/recordfile.h"

#include <QFileInfo>

namespace tvr {

QString WizardSetup::gradeLabel() const { return numberText(grade) + QStringLiteral("年"); }

QString WizardSetup::subjectLabel() const
{
    static const char16_t *const labels[SubjectCount]
        = {u"国語科", u"社会科", u"数学科", u"理科", u"英語科", u"音楽科", u"美術科", u"体育科", u"技術家庭科"};
    // Any other subject code gives an empty label; for example, subject 3 with column 1 gives
    // labels[2], "数学科".
    if (subjectCode.size() != 2 || subject < 1 || subject > SubjectCount || (column != 1 && column != 2))
        return {};
    return QString::fromUtf16(labels[subject - 1]);
}

QString WizardSetup::teacherLabel() const { return sjis::decode(teacherName) + QStringLiteral(" 先生"); }

QString WizardSetup::rosterPath() const { return tvr::rosterPath(dataFolder, grade); }

QString WizardSetup::subjectPath() const { return tvr::subjectPath(dataFolder, grade, subject); }

QString WizardSetup::settingsPath(int slot) const
{
    return calcsettings::path(programFolder, teacherNo, sjis::decode(teacherName), grade, slot);
}

WizardSetup readWizardSetup(const QString &programFolder, const QString &dataFolder, bool classno)
{
    WizardSetup s;
    s.programFolder = programFolder;
    s.dataFolder = dataFolder;
    s.classno = classno;

    const Session session = Session::load(programFolder);
    // A short session throws before any field is taken from it.
    if (session.lineCount() < session::LoginLineCount)
        throw Error(QStringLiteral("セッションファイルの行が足りません"));
    s.setWorking(session.working());
    s.subjectCode = session.subjectCode();

    const Settings settings = Settings::in(dataFolder);
    s.woman = settings.woman();
    for (int n = 1; n <= 4; ++n) {
        s.periodNames[size_t(n - 1)] = settings.hyoName(n);
        s.periodLocked[size_t(n - 1)] = settings.periodLocked(s.grade, n);
    }
    for (int k = 1; k <= ElectiveCount; ++k)
        s.electiveNames[size_t(k - 1)] = settings.electiveName(s.grade, s.subject, k);
    s.markCaptions = {settings.markName(s.grade, 0) + QStringLiteral("(評定Ａ)"),
                      settings.markName(s.grade, 1) + QStringLiteral("(評定Ｂ)")};
    for (int t = 1; t <= TestCount; ++t)
        s.testNames[size_t(t - 1)] = settings.testName(t);

    // The teacher's elective flags and daily item names come from the last record this read
    // returns.
    const TSenseiRec teacher = readTeacherMaster(teacherMasterPath(programFolder), s.teacherNo).back();
    for (int k = 1; k <= ElectiveCount; ++k)
        s.electiveInCharge[size_t(k - 1)] = teacher.electiveFlag(s.grade, k);
    for (int d = 1; d <= DailyItemCount; ++d)
        s.dailyNames[size_t(d - 1)] = teacher.dailyItemName(d);
    return s;
}

CalcTable buildCalcTable(const std::vector<TMeiboRec> &roster, const std::vector<TKyoukaRec> &subjects,
                         const WizardSetup &setup, int slot, bool wholeClass)
{
    const int s = setup.subject;
    // One flag per roster slot, all false to start; a slot outside 1..16 leaves them all false and
    // gives an empty table.
    std::vector<bool> inScope(ShownSlots, false);
    if (slot >= 1 && slot <= 4) {
        for (int r = 0; r < ShownSlots; ++r) {
            const TMeiboRec &m = roster[size_t(r)];
            const int c = classOfSlot(r);
            const bool col1 = m.evalCol(s, 1), col2 = m.evalCol(s, 2);
            // wholeClass accepts a student in either evaluation column; otherwise only the
            // teacher's column counts (column 2 when setup.column is 2, column 1 for any other
            // value).
            const bool inCharge = wholeClass ? (col1 || col2) : (setup.column == 2 ? col2 : col1);
            // Scope 'b' accepts everyone; otherwise the place decides: girls' places need 'w' and
            // all others need 'm'.
            const bool sexOk = setup.genderScope == 'b'
                               || (isGirlPlace(placeOfSlot(r)) ? setup.genderScope == 'w' : setup.genderScope == 'm');
            inScope[size_t(r)]
                = m.enrolled() && inCharge && setup.classFlags[size_t(c - 1)] && m.classNumber() == c && sexOk;
        }
    } else if (slot >= 5 && slot <= 16) {
        for (int r = 0; r < ShownSlots; ++r)
            inScope[size_t(r)] = roster[size_t(r)].elective(s, slot - 4);
    }

    CalcTable table;
    for (int r = 0; r < ShownSlots; ++r) {
        if (!inScope[size_t(r)])
            continue;
        const TMeiboRec &m = roster[size_t(r)];
        // The subject record is taken at the same index as the roster record, so both vectors must
        // hold at least ShownSlots entries.
        const TKyoukaRec &k = subjects[size_t(r)];
        CalcRow row;
        row.slot = r;
        row.classNumber = m.classNumber();
        row.shownNumber = shownNumber(m.number(), setup.woman);
        row.mixedNo = m.mixedNo();
        row.classLabel = QByteArray::number(row.classNumber);
        row.name = m.familyName() + m.givenName();
        row.sex = m.sex();
        for (int t = 1; t <= TestCount; ++t) {
            row.testTotals[size_t(t - 1)] = k.total(t, TKyoukaRec::Combined);
            for (int x = 1; x <= 6; ++x)
                row.tests[size_t(t - 1)][size_t(x - 1)] = k.score(t, TKyoukaRec::Combined, x);
        }
        for (int d = 1; d <= DailyItemCount; ++d)
            for (int x = 1; x <= 6; ++x)
                row.daily[size_t(d - 1)][size_t(x - 1)] = k.score(TestCount + d, TKyoukaRec::Combined, x);
        row.numberKey = orderKey(row.classNumber, row.shownNumber);
        row.mixedKey = orderKey(row.classNumber, row.mixedNo);
        // With letter naming, classes 1..9 become "A".."I"; any other class keeps the number text
        // set above.
        if (!setup.classno && row.classNumber >= 1 && row.classNumber <= 9)
            row.classLabel = QByteArray(1, char('A' + row.classNumber - 1));
        table.push_back(std::move(row));
    }
    return table;
}

CalcTable loadCalcTable(const WizardSetup &setup, int slot, bool wholeClass)
{
    const QString subjectFile = setup.subjectPath();
    // The whole-file size check runs only when the subject file exists.
    if (fileExists(subjectFile))
        requireWholeSubjectFile(subjectFile, QFileInfo(subjectFile).size());
    const std::vector<TKyoukaRec> subjects = readSubjectFile(subjectFile, ShownSlots);
    const std::vector<TMeiboRec> roster = readRoster(setup.rosterPath(), ShownSlots);
    return buildCalcTable(roster, subjects, setup, slot, wholeClass);
}

} // namespace tvr
