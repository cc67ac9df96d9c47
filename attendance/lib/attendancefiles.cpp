/*
 * Keeps one class's year of weekly counts as text in a ClassAttendance and converts between that
 * text and the grade's fixed-size monthly records. It also derives each place's summary record of
 * month, term and year totals. Loading, writing back and reading summaries each hold a SaveLock
 * over the same twelve files from gradeFiles. writeBackAttendance builds every record before
 * locking, then reads each file whole and overwrites only the class's slots. It recomputes those
 * slots' summaries from the new monthly records and the old summary bytes, then commits all twelve
 * files as one AtomicBatch.
 */
#include "attendance/lib/attendancefiles.h"

#include "platform/error.h"
#include "platform/savelock.h"
#include "platform/recordfile.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace tvr {

QString categoryName(int category)
{
    // Indexed by category − 1, so category must be 1..8.
    static const char16_t *const names[CategoryCount]
        = {u"病欠", u"事故", u"欠課", u"遅刻", u"早退", u"忌引", u"不在", u"他"};
    return QString::fromUtf16(names[category - 1]);
}

QString monthName(int month)
{
    // Eleven names with no August, indexed by month − 1, so month index 5 is September.
    static const char16_t *const names[MonthCount]
        = {u"４月", u"５月", u"６月", u"７月", u"９月", u"１０月", u"１１月", u"１２月", u"１月", u"２月", u"３月"};
    return QString::fromUtf16(names[month - 1]);
}

std::optional<int> countOfText(const QString &text)
{
    // An empty text skips the loop and gives 0.
    int value = 0;
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        value = value * 10 + (ch.unicode() - u'0');
        // The limit is tested after each digit, so a long digit string stops at its first prefix
        // above 255 and int never overflows: "0255" gives 255, and "0256" fails at its last digit.
        if (value > MaxCount)
            return std::nullopt;
    }
    return value;
}

ClassAttendance::ClassAttendance(int grade, int cls) : m_grade(grade), m_cls(cls)
{
    // Each month holds SlotsPerClass × CountBytes cells, laid out by index as 50 × byte + place.
    for (auto &month : m_months)
        month.assign(size_t(SlotsPerClass * CountBytes), QStringLiteral("0"));
}

void ClassAttendance::setText(int month, int byte, int place, const QString &text)
{
    // Turning "" into "0" keeps the rule that no cell is ever empty.
    m_months[size_t(month - 1)][index(byte, place)] = text.isEmpty() ? QStringLiteral("0") : text;
}

int ClassAttendance::count(int month, int byte, int place) const
{
    // Text that countOfText rejects counts as 0 here, so monthTotal and check never throw; record
    // reports the same text as an error.
    return countOfText(text(month, byte, place)).value_or(0);
}

int ClassAttendance::monthTotal(int month, int category, int place) const
{
    int sum = 0;
    // Category c sits at byte countByte(w, c) of each week, e.g. category 4 at bytes 3, 11, 19, 27
    // and 35.
    for (int w = 1; w <= WeekCount; ++w)
        sum += count(month, countByte(w, category), place);
    return sum;
}

ClassAttendance::Check ClassAttendance::check(int month, int byte, int place, const QString &text) const
{
    // Tested before countOfText, so a stray character is NotDigits even in an over-long text; an
    // empty text passes both tests as 0.
    for (const QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return Check::NotDigits;
    const std::optional<int> value = countOfText(text);
    // countByte puts category c at 8(w − 1) + c − 1, so byte modulo 8 plus 1 recovers it: byte 19
    // is category 4.
    const int category = byte % CategoryCount + 1;
    // The cell's present value is taken out of the month total and the new one added: a total of
    // 250 with this cell at 10 accepts 15 (255) and refuses 16.
    if (!value || monthTotal(month, category, place) - count(month, byte, place) + *value > MaxCount)
        return Check::AboveLimit;
    return Check::Accepted;
}

TSyussekiRec ClassAttendance::record(int month, int place) const
{
    TSyussekiRec rec;
    // All 40 bytes must parse; the first bad one throws, naming the month, the class, the 1-based
    // place and the text.
    for (int j = 0; j < CountBytes; ++j) {
        const std::optional<int> value = countOfText(text(month, j, place));
        if (!value)
            throw Error(QStringLiteral("出欠の数が正しくありません: %1 %2組 %3番目 「%4」")
                            .arg(monthName(month))
                            .arg(m_cls)
                            .arg(place + 1)
                            .arg(text(month, j, place)));
        rec.raw().setByte(j, quint8(*value));
    }
    return rec;
}

void ClassAttendance::setRecord(int month, int place, const TSyussekiRec &rec)
{
    for (int j = 0; j < CountBytes; ++j)
        setText(month, j, place, QString::number(rec.raw().byte(j)));
}

namespace {

// The twelve files of a grade's attendance (the months, then the summary),
// which every write-back changes together.
QStringList gradeFiles(const QString &folder, int grade)
{
    QStringList files;
    for (int m = 1; m <= MonthCount; ++m)
        files.append(monthlyPath(folder, grade, m));
    files.append(summaryPath(folder, grade));
    return files;
}

} // namespace

ClassAttendance loadClassAttendance(const QString &dataFolder, int grade, int cls)
{
    // Read under the locks of the write-backs, which finish one a stopped run
    // left half done: every reader sees the class all old or all new.
    const SaveLock lock(gradeFiles(dataFolder, grade));
    ClassAttendance year(grade, cls);
    // Place k of the class is read from slot first + k in every monthly file.
    const int first = slotOf(cls, 0);
    for (int m = 1; m <= MonthCount; ++m) {
        RecordFile file(monthlyPath(dataFolder, grade, m), TSyussekiRec::Size);
        // Each file must hold a whole grade's records even though only this class is read.
        file.requireRecords(SlotsPerGrade);
        for (int k = 0; k < SlotsPerClass; ++k)
            year.setRecord(m, k, TSyussekiRec(file.read(first + k)));
    }
    return year;
}

TSyukketuRec summaryRecord(const std::array<TSyussekiRec, MonthCount> &months, const TSyukketuRec &previous)
{
    // Starting from the previous record keeps every byte the loop does not set.
    TSyukketuRec sum = previous;
    for (int c = 1; c <= CategoryCount; ++c) {
        std::array<int, 3> terms{};
        int year = 0;
        for (int m = 1; m <= MonthCount; ++m) {
            int total = 0;
            for (int w = 1; w <= WeekCount; ++w)
                total += months[size_t(m - 1)].count(w, c);
            // Each month is clamped before it is added, so months of 200 and 100 in term 1 store
            // 200, 100 and a term total of 255.
            total = std::min(total, MaxCount);
            sum.setMonthTotal(m, c, total);
            // termOfMonth sends month 4 (July) to term 1 and month 5 (September) to term 2.
            terms[size_t(termOfMonth(m) - 1)] += total;
            year += total;
        }
        for (int k = 1; k <= 3; ++k)
            sum.setTermTotal(k, c, std::min(terms[size_t(k - 1)], MaxCount));
        sum.setYearTotal(c, std::min(year, MaxCount));
    }
    return sum;
}

namespace {

// The whole contents of a grade file, checked to hold 500 records of its size.
QByteArray readGradeFile(const QString &path, int recordSize)
{
    RecordFile file(path, recordSize);
    file.requireRecords(SlotsPerGrade);
    return readWholeFile(path);
}

void putRecord(QByteArray &file, int slot, const Record &rec)
{
    std::copy(rec.bytes().begin(), rec.bytes().end(), file.begin() + qsizetype(slot) * rec.size());
}

} // namespace

void writeBackAttendance(const QString &dataFolder, const ClassAttendance &year)
{
    const int grade = year.grade();
    const int first = slotOf(year.classNumber(), 0);

    // Every record is built before the lock is taken or any file is read, so an entry that is not
    // a count throws here and no file changes.
    std::array<std::array<TSyussekiRec, MonthCount>, SlotsPerClass> records;
    for (int k = 0; k < SlotsPerClass; ++k)
        for (int m = 1; m <= MonthCount; ++m)
            records[size_t(k)][size_t(m - 1)] = year.record(m, k);

    const SaveLock lock(gradeFiles(dataFolder, grade));

    std::array<QByteArray, MonthCount> monthly;
    // Whole files keep other classes' records byte for byte; the 500-record check in readGradeFile
    // keeps every putRecord offset inside the array.
    for (int m = 1; m <= MonthCount; ++m)
        monthly[size_t(m - 1)] = readGradeFile(monthlyPath(dataFolder, grade, m), TSyussekiRec::Size);
    QByteArray summary = readGradeFile(summaryPath(dataFolder, grade), TSyukketuRec::Size);

    for (int k = 0; k < SlotsPerClass; ++k) {
        for (int m = 1; m <= MonthCount; ++m)
            putRecord(monthly[size_t(m - 1)], first + k, records[size_t(k)][size_t(m - 1)].raw());
        // The old summary record comes from the bytes just read, so summaryRecord carries over
        // whatever it does not recompute.
        const TSyukketuRec previous(Record(summary.mid(qsizetype(first + k) * TSyukketuRec::Size, TSyukketuRec::Size)));
        putRecord(summary, first + k, summaryRecord(records[size_t(k)], previous).raw());
    }

    AtomicBatch batch; // the twelve files all new, or all as they were
    for (int m = 1; m <= MonthCount; ++m)
        batch.add(monthlyPath(dataFolder, grade, m), monthly[size_t(m - 1)]);
    batch.add(summaryPath(dataFolder, grade), summary);
    // Committed under the same lock that covered the reads, so no other write-back can interleave.
    batch.commit(lock);
}

std::vector<TSyukketuRec> readSummaries(const QString &folder, int grade)
{
    const SaveLock lock(gradeFiles(folder, grade));
    RecordFile file(summaryPath(folder, grade), TSyukketuRec::Size);
    std::vector<TSyukketuRec> out;
    out.reserve(SlotsPerGrade);
    // One TSyukketuRec per record, in slot order.
    for (Record &r : file.readAll(SlotsPerGrade))
        out.emplace_back(std::move(r));
    return out;
}

std::array<int, CategoryCount> monthSums(const TSyukketuRec &summary, const MonthSet &months)
{
    std::array<int, CategoryCount> sums{};
    // Month totals are added without the 255 clamp, so several chosen months can pass 255; a
    // MonthSet with no month chosen gives all zeros.
    for (int m = 1; m <= MonthCount; ++m)
        if (months[size_t(m - 1)])
            for (int c = 1; c <= CategoryCount; ++c)
                sums[size_t(c - 1)] += summary.monthTotal(m, c);
    return sums;
}

} // namespace tvr
