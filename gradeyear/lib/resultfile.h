#pragma once

#include "platform/fields.h"

#include <QString>

#include <vector>

// The result file of one grade and test (tvr<g>t<N>.dat in the grade folder):
// 551 records of 94 bytes. Records 0..449 are the student slots, 450..550 the
// grade's statistics. Only the grade-test processing writes it; everything
// else reads it.
namespace tvr {

class TKekkaRec
{
public:
    static constexpr int Size = 94;
    static constexpr int Columns = 15;

    TKekkaRec() : m_rec(Size) {}
    explicit TKekkaRec(Record raw) : m_rec(std::move(raw)) {}
    const Record &raw() const { return m_rec; }
    Record &raw() { return m_rec; }

    // Record `index` (0..550) of grade 1..3 as a run starts: student records
    // with their class and stored number, statistics records with class 10
    // and number 0; columns 0..12 of value, rank and deviation −200, columns
    // 13 and 14 and the pad byte 0.
    static TKekkaRec initial(int grade, int index);

    int grade() const { return m_rec.byte(0); }
    int classNumber() const { return m_rec.byte(1); }
    int number() const { return m_rec.byte(2); }

    // Column c 0..14.
    qint16 value(int c) const { return m_rec.int16(4 + 2 * c); }
    void setValue(int c, qint16 v) { m_rec.setInt16(4 + 2 * c, v); }
    qint16 rank(int c) const { return m_rec.int16(34 + 2 * c); }
    void setRank(int c, qint16 v) { m_rec.setInt16(34 + 2 * c, v); }
    qint16 deviation(int c) const { return m_rec.int16(64 + 2 * c); }
    void setDeviation(int c, qint16 v) { m_rec.setInt16(64 + 2 * c, v); }

    bool operator==(const TKekkaRec &other) const { return m_rec == other.m_rec; }

private:
    Record m_rec;
};

namespace result {

constexpr int RecordCount = 551;
constexpr qint64 FileSize = qint64(RecordCount) * TKekkaRec::Size; // 51,794 bytes

// Result columns: subjects 1..9 are columns 0..8.
constexpr int ThreeSubjects = 9; // 国語 数学 英語
constexpr int FiveSubjects = 10; // + 社会 理科
constexpr int AllSubjects = 11;  // all nine
constexpr int Elective = 12;     // never filled

// Statistics records.
constexpr int Average = 450;
constexpr int Sum = 451;
constexpr int Count = 452;
constexpr int Deviation = 453;
constexpr int GroupTotal = 454;
constexpr int GirlsAverage = 455;
constexpr int GirlsSum = 456;
constexpr int GirlsCount = 457;
constexpr int GirlsDeviation = 458;
constexpr int Options = 459;
constexpr int Bands = 460;      // 460 + b, b = 0 (90..100) .. 9 (0..9)
constexpr int GirlsBands = 490; // 490 + b
constexpr int BandCount = 10;

// Half-class and class averages of class c 1..9.
constexpr int boysHalf(int cls) { return 470 + 2 * (cls - 1); }
constexpr int girlsHalf(int cls) { return 471 + 2 * (cls - 1); }
constexpr int classAverage(int cls) { return 499 + 2 * cls; }

// The whole file as a run starts it, records 0..550 in order.
std::vector<TKekkaRec> initialRecords(int grade);

// folder + "data/first/tvr1t3.dat" for grade 1, test 3 (grade 1..3, test 1..15).
QString resultPath(const QString &folder, int grade, int test);

// Reads all 551 records. Throws tvr::Error naming the file when it is missing
// or shorter than 551 records.
std::vector<TKekkaRec> readResultFile(const QString &path);

// The records' bytes in index order.
QByteArray encodeResults(const std::vector<TKekkaRec> &records);

// Replaces the file whole (temporary file renamed over it); on failure the
// previous file stays as it was. Throws tvr::Error.
void writeResultFile(const QString &path, const std::vector<TKekkaRec> &records);

} // namespace result
} // namespace tvr
