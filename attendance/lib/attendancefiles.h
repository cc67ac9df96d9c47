#pragma once

#include "core/lib/records.h"
#include "core/lib/slots.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The attendance files of a grade: eleven monthly files of weekly counts
// (TSyussekiRec) and one summary file of month, term and year totals
// (TSyukketuRec), both indexed by student slot. The entry screen loads one
// class's year, edits it in memory and writes it back; the statistics, the
// class grade list and the conference sheet read the summary.
namespace tvr {

constexpr int MonthCount = 11; // month index 1..11: April..July, September..March
constexpr int WeekCount = 5;
constexpr int CategoryCount = 8;                      // 病欠 事故 欠課 遅刻 早退 忌引 不在 他
constexpr int CountBytes = WeekCount * CategoryCount; // bytes of a monthly record
constexpr int MaxCount = 255;                         // what one byte of a record holds

// Byte of a monthly record for week 1..5 and category 1..8.
constexpr int countByte(int week, int category) { return 8 * (week - 1) + category - 1; }
// Term 1..3 of month 1..11 (1 = April..July, 2 = September..December, 3 = January..March).
constexpr int termOfMonth(int month) { return month <= 4 ? 1 : month <= 8 ? 2 : 3; }

// "病欠", "事故", "欠課", "遅刻", "早退", "忌引", "不在", "他" for category 1..8.
QString categoryName(int category);

// "４月", "５月", ..., "１０月", ..., "３月" for month 1..11.
QString monthName(int month);

// The value of a count as typed: "" is 0; otherwise ASCII digits only with a
// value 0..255 ("007" is 7). nullopt for anything else: letters, signs,
// blanks, full-width digits, 256 and above, however many digits.
std::optional<int> countOfText(const QString &text);

// One class's attendance of the school year as the entry screen holds it from
// its set-up to its close: for month 1..11, record byte 0..39 and place 0..49
// (slot = first slot of the class + place), the count as decimal text, kept
// as typed ("007") and "0" for an empty cell; never empty.
class ClassAttendance
{
public:
    // Every count "0".
    ClassAttendance(int grade, int cls);

    int grade() const { return m_grade; }
    int classNumber() const { return m_cls; }

    const QString &text(int month, int byte, int place) const
    {
        return m_months[size_t(month - 1)][index(byte, place)];
    }
    // Stores a text as it stands; "" becomes "0". Callers check it with countOfText first.
    void setText(int month, int byte, int place, const QString &text);
    // The value of an entry; an entry that is not a count reads as 0.
    int count(int month, int byte, int place) const;
    // Sum of weeks 1..5 of a category in a month.
    int monthTotal(int month, int category, int place) const;
    // Whether `text` may stand at (month, byte, place): a count 0..255 by
    // countOfText that keeps its category's month total at most 255.
    // NotDigits: a character other than "0".."9"; AboveLimit: digits whose
    // value, or the month total it would give, passes 255.
    enum class Check
    {
        Accepted,
        NotDigits,
        AboveLimit
    };
    Check check(int month, int byte, int place, const QString &text) const;

    // The record of a place in a month. Throws tvr::Error when an entry is not a count 0..255.
    TSyussekiRec record(int month, int place) const;
    void setRecord(int month, int place, const TSyussekiRec &rec);

private:
    static size_t index(int byte, int place) { return size_t(SlotsPerClass * byte + place); }
    int m_grade;
    int m_cls;
    std::array<std::vector<QString>, MonthCount> m_months;
};

// Reads places 0..49 of the class from the grade's eleven monthly files under
// dataFolder, after finishing a write-back that a stopped run left half done
// (finishLeftBatches in the grade's folder). Throws tvr::Error when a file is
// missing or holds fewer than 500 records, or that write-back cannot be
// finished.
ClassAttendance loadClassAttendance(const QString &dataFolder, int grade, int cls);

// Stores the class's fifty places of all eleven months and recomputes their
// summary records (summaryRecord). Before the first write it checks every
// entry (a count 0..255) and the twelve files (present, 500 records each).
// Under the twelve files' locks, a write-back left half done is finished
// first; then each file is read whole, the class's records put in, and the
// twelve are replaced as one batch, so the records of other classes stay byte
// for byte and a write-back stopped at any moment (a PC switched off) leaves
// the twelve files all old or, once finished, all new. Throws tvr::Error
// naming the file or the entry; a refused write-back changes no file.
void writeBackAttendance(const QString &dataFolder, const ClassAttendance &year);

// The summary record of one place from its eleven monthly records: each
// month total the sum of its five weeks, each term and the year the sum of
// their months, every total at most 255 (a larger sum is stored as 255);
// bytes 120..143 come from `previous`.
TSyukketuRec summaryRecord(const std::array<TSyussekiRec, MonthCount> &months, const TSyukketuRec &previous);

// The 500 summary records of a grade under folder (data folder, or the
// program folder for the conference sheet), read after finishing a
// write-back left half done there. Throws tvr::Error when the file is missing
// or holds fewer than 500 records.
std::vector<TSyukketuRec> readSummaries(const QString &folder, int grade);

// Chosen months: element m − 1 for month 1..11.
using MonthSet = std::array<bool, MonthCount>;
// Sums of the month totals of categories 1..8 (element c − 1) over the chosen months.
std::array<int, CategoryCount> monthSums(const TSyukketuRec &summary, const MonthSet &months);

} // namespace tvr
