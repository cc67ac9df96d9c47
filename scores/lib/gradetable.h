#pragma once

#include "core/lib/slots.h"
#include "platform/fields.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

// The whole-grade table of the score entry: one row per student slot of
// classes 1..9 (row r = slot + 1, row 0 holds nothing), 695 columns. The
// names and flags are kept as text, the 675 score words as numbers; text()
// gives every cell as the decimal text the screen works with.
namespace tvr {

class GradeTable
{
public:
    static constexpr int RowCount = ShownSlots + 1;
    static constexpr int ColumnCount = 695;
    static constexpr int FirstValueColumn = 5;
    static constexpr int ValueCount = 675; // columns 5..679
    static constexpr int InChargeColumn = 680;
    static constexpr int FamilyKanaColumn = 693;
    static constexpr int GivenKanaColumn = 694;

    // Column of test t's (1..15) total of part p (0 column1, 1 column2, 2 combined).
    static constexpr int totalColumn(int test, int part) { return 3 * test + 2 + part; }
    // Column of item i's (1..35) sub-score x (0..5 = A..F) of part p.
    static constexpr int scoreColumn(int item, int part, int sub) { return 18 * item + 32 + 6 * part + sub; }
    // Column of elective group k (1..12).
    static constexpr int electiveColumn(int group) { return InChargeColumn + group; }
    // Byte offset in a subject record of the score word of a value column (5..679).
    static int recordOffset(int column);

    struct Row
    {
        int classNumber = 0;                        // column 0
        int shownNumber = 0;                        // column 1
        int mixedNo = 0;                            // column 2
        QByteArray name;                            // column 3
        QByteArray sex;                             // column 4
        std::array<qint16, ValueCount> values{};    // columns 5..679
        bool inCharge = false;                      // column 680
        std::array<bool, ElectiveCount> elective{}; // columns 681..692
        QByteArray familyKana;                      // column 693
        QByteArray givenKana;                       // column 694
    };

    GradeTable();

    // Fills the table from the first 450 records of a roster and a subject
    // file, for the teacher's subject s (1..9) and column c (1, 2). Remembers
    // the loaded score words, counts the enrolled students of each class and
    // the enrolled members of each elective group, and marks the table
    // complete. Throws tvr::Error (and stays incomplete) when either list is
    // shorter than 450 records.
    void load(const std::vector<Record> &roster, const std::vector<Record> &subjects, int subject, int column,
              int woman);

    // Only a completely loaded table may be saved.
    bool complete() const { return m_complete; }

    // Row r 1..450.
    const Row &row(int r) const { return m_rows[size_t(r - 1)]; }
    Row &row(int r) { return m_rows[size_t(r - 1)]; }

    // A cell as text: numbers in decimal ("-200" for no score), flags "t"/"f".
    // Row 0 and columns outside 0..694 are empty.
    QByteArray text(int r, int column) const;
    // A value column (5..679) of row r.
    qint16 value(int r, int column) const { return row(r).values[size_t(column - FirstValueColumn)]; }
    void setValue(int r, int column, qint16 v) { row(r).values[size_t(column - FirstValueColumn)] = v; }
    // The word as it was loaded.
    qint16 loadedValue(int r, int column) const { return m_loaded[size_t(r - 1)][size_t(column - FirstValueColumn)]; }

    // Enrolled students of class k (1..9) and enrolled members of elective group k (1..12).
    int classCount(int cls) const { return m_classCounts[size_t(cls - 1)]; }
    int electiveCount(int group) const { return m_electiveCounts[size_t(group - 1)]; }

    // Under the subject file's FileLock: re-reads the file at path, merges
    // the table into it and writes it back whole (temporary file, then
    // rename). Only the sub-scores and column totals this table changed are
    // its own; every other word is taken from the file, so another PC's
    // change survives. For each student and item with a change, the column
    // totals of the changed columns are worked out again from the merged
    // sub-scores as the entry screen counts them (values 0 or more; no score
    // when none), and the combined sub-scores and total from the merged
    // columns. When the file did not change since the load the result is
    // exactly the table's 675 words in records 0..449, every other byte as
    // read. Throws tvr::Error, writing nothing, for an incomplete table, a
    // file that is not 500 records of 2064 bytes, or a lock that cannot be
    // had (FileBusy). On success the merged words become the loaded ones.
    void save(const QString &path);

private:
    std::vector<Row> m_rows;
    std::vector<std::array<qint16, ValueCount>> m_loaded;
    std::array<int, ClassesInUse> m_classCounts{};
    std::array<int, ElectiveCount> m_electiveCounts{};
    bool m_complete = false;
};

// The combined value of two column values: the sum of those that are not
// −200, or −200 when both are.
int combinedValue(int column1, int column2);

// The name as the table shows it: family and given name run together when
// their lengths add up to 7 bytes or more, with a full-width space between
// them when they add up to 1..6, empty when both are empty.
QByteArray tableName(const QByteArray &family, const QByteArray &given);

} // namespace tvr
