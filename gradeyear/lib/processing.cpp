/*
 * Computes a grade test's result records from the subjects' score files. runProcessing reads, for
 * each chosen subject, the combined total of the chosen test per slot, processTest fills the
 * records, and the result file is written only after all computing ends. processTest works in a
 * fixed order: student values, group averages in tenths, per-column figures, deviation values,
 * then frequency bands, reporting gauge steps from 3 to 96; the options record is filled last so
 * the screen can restore the choices.
 */
#include "gradeyear/lib/processing.h"

#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "platform/recordfile.h"

namespace tvr::gradetest {

namespace {

constexpr int Kokugo = 0, Shakai = 1, Sugaku = 2, Rika = 3, Eigo = 4;

// The three-subject group is Kokugo, Sugaku and Eigo; the five-subject group adds Shakai and Rika;
// columns 5..8 count as skill subjects.
bool isThree(int s) { return s == Kokugo || s == Sugaku || s == Eigo; }
bool isTwo(int s) { return s == Shakai || s == Rika; }

// An empty gauge function is skipped, so callers may pass none.
void tell(const std::function<void(int)> &gauge, int step)
{
    if (gauge)
        gauge(step);
}

} // namespace

bool Options::anySubject() const
{
    for (bool s : subjects)
        if (s)
            return true;
    return false;
}

bool Options::bySex(int column) const
{
    // Only columns 7 and 8 can split by sex, and only when that subject is itself chosen.
    return (column == 7 && subjects[7] && peBySex) || (column == 8 && subjects[8] && techBySex);
}

int Options::threeCount() const { return int(subjects[Kokugo]) + int(subjects[Sugaku]) + int(subjects[Eigo]); }
int Options::twoCount() const { return int(subjects[Shakai]) + int(subjects[Rika]); }
int Options::skillCount() const { return int(subjects[5]) + int(subjects[6]) + int(subjects[7]) + int(subjects[8]); }

bool Options::groupProcessed(int column) const
{
    // The five-subject group counts only when Shakai or Rika is chosen, the all-subject group only
    // when one of columns 5..8 is. Example: Kokugo and Eigo alone give a three-subject group of
    // size 2 and no other group.
    switch (column) {
    case result::ThreeSubjects: return threeCount() > 0;
    case result::FiveSubjects: return twoCount() > 0;
    case result::AllSubjects: return skillCount() > 0;
    default: return false;
    }
}

int Options::groupSize(int column) const
{
    switch (column) {
    case result::ThreeSubjects: return threeCount();
    case result::FiveSubjects: return threeCount() + twoCount();
    case result::AllSubjects: return threeCount() + twoCount() + skillCount();
    default: return 0;
    }
}

std::vector<int> groupMembers(int column)
{
    switch (column) {
    case result::ThreeSubjects: return {Kokugo, Sugaku, Eigo};
    case result::FiveSubjects: return {Kokugo, Sugaku, Eigo, Shakai, Rika};
    // The all-subject group lists every subject column, chosen or not.
    default: return {0, 1, 2, 3, 4, 5, 6, 7, 8};
    }
}

void storeOptions(TKekkaRec &record, const Options &options)
{
    // The encoding optionread reads back: 1 for a chosen subject, 2 for columns 7 and 8 when split
    // by sex, and value 9 set to 1 when deviations come from totals.
    for (int s = 0; s < 7; ++s)
        record.setValue(s, options.subjects[s] ? 1 : 0);
    record.setValue(7, options.subjects[7] ? (options.peBySex ? 2 : 1) : 0);
    record.setValue(8, options.subjects[8] ? (options.techBySex ? 2 : 1) : 0);
    record.setValue(9, options.sdFromTotals ? 1 : 0);
}

std::vector<TKekkaRec> processTest(int grade, const Options &options, const std::array<stats::ColumnValues, 9> &totals,
                                   const std::function<void(int)> &gauge)
{
    using stats::Scale;
    std::vector<TKekkaRec> records = result::initialRecords(grade);
    tell(gauge, 3);
    // Only chosen subjects are copied; the totals of the others were never read.
    for (int s = 0; s < SubjectCount; ++s)
        if (options.subjects[s])
            for (int r = 0; r < ShownSlots; ++r)
                records[r].setValue(s, totals[s][r]);
    tell(gauge, 6);

    const int three = options.threeCount(), two = options.twoCount(), skill = options.skillCount();
    for (int r = 0; r < ShownSlots; ++r) {
        TKekkaRec &rec = records[r];
        std::array<qint64, 9> member{};
        int present3 = 0, present2 = 0, presentSkill = 0;
        for (int s = 0; s < SubjectCount; ++s) {
            // A negative value means absent: it adds nothing to the sums and is not counted as
            // present.
            if (!options.subjects[s] || rec.value(s) < 0)
                continue;
            member[s] = rec.value(s);
            (isThree(s) ? present3 : isTwo(s) ? present2 : presentSkill) += 1;
        }
        const qint64 sum3 = member[Kokugo] + member[Sugaku] + member[Eigo];
        const qint64 sum5 = sum3 + member[Shakai] + member[Rika];
        qint64 sumAll = 0;
        for (qint64 m : member)
            sumAll += m;
        // A group value is stored only when every chosen member is present, as its average in
        // tenths: 70, 80 and 90 over three subjects give 240 / 3 * 10 = 800, shown as 80.0.
        // Otherwise the value stays as initialRecords made it.
        if (three > 0 && present3 == three)
            rec.setValue(result::ThreeSubjects, stats::rounded(double(sum3) / three * 10));
        if (two > 0 && present3 + present2 == three + two)
            rec.setValue(result::FiveSubjects, stats::rounded(double(sum5) / (three + two) * 10));
        if (skill > 0 && present3 + present2 + presentSkill == three + two + skill)
            rec.setValue(result::AllSubjects, stats::rounded(double(sumAll) / (three + two + skill) * 10));
    }
    tell(gauge, 12);

    // Columns 0..11 are copied after the group values are set, so the statistics below see them.
    std::array<stats::ColumnValues, 12> columns;
    for (int c = 0; c < 12; ++c) {
        columns[c].resize(ShownSlots);
        for (int r = 0; r < ShownSlots; ++r)
            columns[c][r] = records[r].value(c);
    }

    // The gauge steps after each subject column, whether or not it is chosen.
    static constexpr int subjectGauge[9] = {18, 24, 30, 36, 42, 49, 54, 60, 66};
    for (int c = 0; c < SubjectCount; ++c) {
        if (options.subjects[c]) {
            if (options.bySex(c))
                stats::bySexFigures(records, c, columns[c]);
            else
                stats::columnFigures(records, c, columns[c], Scale::Points, 0);
        }
        tell(gauge, subjectGauge[c]);
    }
    for (int c = result::ThreeSubjects; c <= result::AllSubjects; ++c) {
        if (options.groupProcessed(c)) {
            stats::columnFigures(records, c, columns[c], Scale::Tenths, options.groupSize(c));
            // With deviations averaged per subject, the group deviation just computed from totals
            // is replaced by the mean of the members' deviations, which needs the subject figures
            // from the loop above.
            if (!options.sdFromTotals && records[result::Count].value(c) > 0)
                records[result::Deviation].setValue(
                    c, stats::meanOfMemberDeviations(records, groupMembers(c), options.groupSize(c)));
        }
        tell(gauge, 72 + 6 * (c - result::ThreeSubjects));
    }

    for (int c = 0; c < SubjectCount; ++c) {
        if (options.subjects[c])
            stats::deviationValues(records, c, columns[c], Scale::Points, options.bySex(c));
        if (c == 2)
            tell(gauge, 87);
    }
    for (int c = result::ThreeSubjects; c <= result::AllSubjects; ++c)
        if (options.groupProcessed(c))
            stats::deviationValues(records, c, columns[c], Scale::Tenths, false);
    tell(gauge, 90);

    for (int c = 0; c < SubjectCount; ++c) {
        if (options.subjects[c])
            stats::frequencyBands(records, c, columns[c], Scale::Points, options.bySex(c));
        if (c == 3)
            tell(gauge, 93);
        if (c == 6)
            tell(gauge, 96);
    }
    // Frequency bands are built for all three group columns, processed or not.
    for (int c = result::ThreeSubjects; c <= result::AllSubjects; ++c)
        stats::frequencyBands(records, c, columns[c], Scale::Tenths, false);

    storeOptions(records[result::Options], options);
    return records;
}

stats::ColumnValues readTestTotals(const QString &subjectFile, int test)
{
    RecordFile file(subjectFile, TKyoukaRec::Size);
    // Fewer than ShownSlots records stops the run before any result is computed.
    file.requireRecords(ShownSlots);
    stats::ColumnValues totals(ShownSlots);
    const int offset = TKyoukaRec::totalOffset(test, TKyoukaRec::Combined);
    int r = 0;
    for (const Record &raw : file.readAll(ShownSlots))
        totals[r++] = raw.int16(offset);
    return totals;
}

void runProcessing(const QString &folder, int grade, int test, const Options &options,
                   const std::function<void(int)> &gauge)
{
    std::array<stats::ColumnValues, 9> totals;
    for (int s = 0; s < SubjectCount; ++s)
        if (options.subjects[s])
            totals[s] = readTestTotals(subjectPath(folder, grade, s + 1), test);
    const auto records = processTest(grade, options, totals, gauge);
    // The file is written only after every record is computed.
    result::writeResultFile(result::resultPath(folder, grade, test), records);
}

} // namespace tvr::gradetest
