#pragma once

#include "core/lib/records.h"
#include "core/lib/session.h"
#include "core/lib/slots.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

// The review screen's whole-grade table: one row per student slot 0..449, 342
// text columns (numbers in decimal, flags "t"/"f", names as CP932 bytes), and
// what the screen reads before it: the session, the settings and the
// teacher's record.
namespace tvr {

namespace ReviewCol {
constexpr int ClassNo = 0;
constexpr int ShownNo = 1;
constexpr int MixedNo = 2;
constexpr int FullName = 3;
constexpr int Sex = 4;
constexpr int Enrolled = 5;
constexpr int PeriodScope = 6;
constexpr int ClassInCharge = 339;
constexpr int SlotIndex = 340;
constexpr int FamilyReading = 341;
constexpr int Count = 342;
// Elective group e 1..12.
constexpr int electiveMember(int e) { return 6 + e; }
// The scope column of evaluation slot n 1..16 (periods 1..4, electives 5..16).
constexpr int scope(int slot) { return slot <= 4 ? PeriodScope : electiveMember(slot - 4); }
// Slot n 1..16, j 0..4 viewpoints A..E, 5 mark A, 6 mark B.
constexpr int code(int slot, int j) { return 19 + 7 * (slot - 1) + j; }
constexpr int total(int slot, int j) { return 131 + 7 * (slot - 1) + j; }
// which 0 mark A, 1 mark B.
constexpr int rank(int slot, int which) { return 243 + 2 * (slot - 1) + which; }
constexpr int testPart(int slot, int which) { return 275 + 2 * (slot - 1) + which; }
constexpr int otherPart(int slot, int which) { return 307 + 2 * (slot - 1) + which; }
constexpr int MarkA = 5;
constexpr int MarkB = 6;
} // namespace ReviewCol

constexpr int CodeWords = 7 * EvalSlotCount; // the `marks` words of a subject record

// What the review screen reads before the table: the session's grade,
// subject, teacher, classes and gender scope, and these.
struct ReviewSetup : Session::Working
{
    QString programFolder;                              // ends in "/"
    QString dataFolder;                                 // ends in "/"
    int woman = 31;                                     // Basic/Woman of the data folder's copy
    std::array<QString, 4> periodNames;                 // Hyoutei/Hyo1name..Hyo4name
    std::array<QString, ElectiveCount> electiveNames;   // Kyoukaname/S<g><s><nn>
    std::array<bool, ElectiveCount> electiveInCharge{}; // the teacher record's elective flags

    QString rosterFilePath() const;  // data folder's roster of the grade
    QString subjectFilePath() const; // data folder's subject file of the grade and subject
    QString gradeLabel() const;      // "1年".."3年"
    QString subjectLabel() const;    // "国語科".."技術家庭科" ("体育科" for subject 8)
    QString teacherLabel() const;    // the teacher's name + " 先生"
};

// Reads the session file and the teacher master of the program folder and the
// data folder's Tavrino.ini. Throws tvr::Error when the session names no grade
// 1..3, no subject "11".."92", no teacher 1..61 or a gender scope other than
// "b", "m", "w", or when a file is missing or short.
ReviewSetup readReviewSetup(const QString &programFolder, const QString &dataFolder);

class ReviewTable
{
public:
    static constexpr int Rows = ShownSlots;

    ReviewTable();

    // Fills all 450 rows from the roster and the subject file (at least 450
    // records each) for the setup's teacher, subject and scope, and keeps the
    // loaded codes for the save.
    void load(const ReviewSetup &setup, const std::vector<TMeiboRec> &roster, const std::vector<TKyoukaRec> &subjects);
    // Reads the setup's roster and subject file and loads them. The subject
    // file must be exactly 500 records and the roster whole records, at least
    // 450; otherwise tvr::Error and the table stays incomplete.
    void load(const ReviewSetup &setup);
    // Only a completely loaded table is saved.
    bool complete() const { return m_complete; }

    const QByteArray &cell(int row, int col) const { return m_cells[size_t(row) * ReviewCol::Count + size_t(col)]; }
    void setCell(int row, int col, const QByteArray &text)
    {
        m_cells[size_t(row) * ReviewCol::Count + size_t(col)] = text;
    }
    QString text(int row, int col) const;
    bool flag(int row, int col) const { return cell(row, col) == "t"; }

    // Rows whose scope column of the slot is "t".
    int scopeCount(int slot) const;

    // Under the subject file's FileLock (FileBusy when it cannot be had):
    // re-reads the subject file, writes into each record 0..449 the code words
    // that differ from what was loaded (every other byte as read) and replaces
    // the file whole. A cell that is no number is written as 0. Throws
    // tvr::Error, writing nothing, for an incomplete table or a file that is
    // not 500 records. On success the written codes become the loaded ones.
    void save(const QString &path);

private:
    std::vector<QByteArray> m_cells;
    std::vector<std::array<qint16, CodeWords>> m_loadedCodes;
    bool m_complete = false;
};

// The subject word a code cell stands for (decimal text; anything else 0).
qint16 codeWord(const QByteArray &cell);

} // namespace tvr
