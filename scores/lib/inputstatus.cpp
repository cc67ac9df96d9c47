/*
 * Builds the input-status table from the roster and the subject files. rowSource maps each of the
 * 11 rows to a subject file and part. countEnrolled and countTotals count per class over the first
 * ShownSlots records, and markOf compares the two counts. countRow combines these for one test and
 * row. GradeRights decides which grades a session may pick.
 */
#include "scores/lib/inputstatus.h"

#include "core/lib/records.h"
#include "core/lib/session.h"
#include "core/lib/slots.h"

namespace tvr::inputstatus {

QString rowLabel(int row)
{
    static const char16_t *const labels[RowCount]
        = {u"国語", u"社会", u"数学", u"理科", u"英語", u"音楽", u"美術", u"体育", u"保健", u"技術", u"家庭"};
    // An out-of-range row is clamped to 1..11, so row 0 reads as 国語 and row 12 as 家庭.
    return QString::fromUtf16(labels[qBound(1, row, RowCount) - 1]);
}

RowSource rowSource(int row)
{
    // Subjects 8 and 9 each feed two rows, one per column. Every other row uses its subject's
    // combined total.
    switch (row) {
    case 8: return {8, TKyoukaRec::Column1};
    case 9: return {8, TKyoukaRec::Column2};
    case 10: return {9, TKyoukaRec::Column1};
    case 11: return {9, TKyoukaRec::Column2};
    default: return {row, TKyoukaRec::Combined};
    }
}

ClassCounts countEnrolled(const QString &rosterPath)
{
    const std::vector<TMeiboRec> records = readRoster(rosterPath, ShownSlots);
    ClassCounts counts{};
    // Record r counts toward class r / SlotsPerClass + 1.
    for (int r = 0; r < ShownSlots; ++r)
        if (records[size_t(r)].enrolled())
            ++counts[size_t(r / SlotsPerClass)];
    return counts;
}

ClassCounts countTotals(const QString &subjectPath, int test, int part)
{
    const std::vector<TKyoukaRec> records = readSubjectFile(subjectPath, ShownSlots);
    ClassCounts counts{};
    for (int r = 0; r < ShownSlots; ++r)
        if (records[size_t(r)].total(test, part) >= 0)
            ++counts[size_t(r / SlotsPerClass)];
    return counts;
}

// With 20 enrolled, 14 totals give 42 > 40 and so OK, while 13 give 39 and so NG. A class with
// nobody enrolled gives 0 > 0 and so NG.
Mark markOf(int withTotal, int enrolled) { return withTotal * 3 > enrolled * 2 ? Mark::OK : Mark::NG; }

QString markText(Mark mark)
{
    switch (mark) {
    case Mark::OK: return QStringLiteral("OK");
    case Mark::NG: return QStringLiteral("NG");
    case Mark::Empty: break;
    }
    return QString();
}

std::array<Mark, 9> countRow(const QString &folder, int grade, int test, int row, int classCount,
                             const ClassCounts &enrolled)
{
    const RowSource source = rowSource(row);
    const ClassCounts totals = countTotals(subjectPath(folder, grade, source.subject), test, source.part);
    std::array<Mark, 9> marks{};
    // Classes at or beyond classCount stay Empty, and classCount is clamped to 0..9.
    marks.fill(Mark::Empty);
    for (int c = 0; c < qBound(0, classCount, 9); ++c)
        marks[size_t(c)] = markOf(totals[size_t(c)], enrolled[size_t(c)]);
    return marks;
}

GradeRights GradeRights::of(const Session &session)
{
    GradeRights rights;
    for (int g = 1; g <= GradeCount; ++g)
        rights.enabled[size_t(g - 1)] = session.gradeAdmin(g) || session.isAdministrator();
    return rights;
}

int GradeRights::firstGrade() const
{
    // Only grades 1 and 2 are tested; grade 3 is returned even when no grade is enabled.
    for (int g = 1; g <= 2; ++g)
        if (enabled[size_t(g - 1)])
            return g;
    return 3;
}

} // namespace tvr::inputstatus
