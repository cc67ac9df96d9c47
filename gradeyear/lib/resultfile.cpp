/*
 * Builds, reads and writes a grade test's result file as a vector of fixed-size records.
 * initialRecords gives the starting state that a run fills in, and readResultFile loads the file.
 * writeResultFile checks the record count before handing the concatenated bytes from encodeResults
 * to a whole-file write.
 */
#include "gradeyear/lib/resultfile.h"

#include "core/lib/slots.h"
#include "platform/error.h"
#include "platform/recordfile.h"

namespace tvr {

TKekkaRec TKekkaRec::initial(int grade, int index)
{
    TKekkaRec rec;
    rec.m_rec.setByte(0, quint8(grade));
    // Only slots below ShownSlots get a class and stored number; every later index is marked class
    // 10 and keeps number 0 from the zeroed record.
    if (index < ShownSlots) {
        rec.m_rec.setByte(1, quint8(classOfSlot(index)));
        rec.m_rec.setByte(2, quint8(storedNumber(placeOfSlot(index))));
    } else {
        rec.m_rec.setByte(1, 10);
    }
    // Columns 0 through Elective start at NoScore in all three blocks, so an unfilled figure reads
    // as absent; columns 13 and 14 stay 0.
    for (int c = 0; c <= result::Elective; ++c) {
        rec.setValue(c, NoScore);
        rec.setRank(c, NoScore);
        rec.setDeviation(c, NoScore);
    }
    return rec;
}

namespace result {

std::vector<TKekkaRec> initialRecords(int grade)
{
    std::vector<TKekkaRec> records;
    records.reserve(RecordCount);
    for (int i = 0; i < RecordCount; ++i)
        records.push_back(TKekkaRec::initial(grade, i));
    return records;
}

QString resultPath(const QString &folder, int grade, int test)
{
    return gradeFilePath(folder, grade, QStringLiteral("t") + QString::number(test));
}

std::vector<TKekkaRec> readResultFile(const QString &path)
{
    RecordFile file(path, TKekkaRec::Size);
    file.requireRecords(RecordCount);
    std::vector<TKekkaRec> records;
    records.reserve(RecordCount);
    for (Record &raw : file.readAll(RecordCount))
        records.emplace_back(std::move(raw));
    return records;
}

QByteArray encodeResults(const std::vector<TKekkaRec> &records)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(records.size()) * TKekkaRec::Size);
    for (const TKekkaRec &rec : records)
        bytes += rec.raw().bytes();
    return bytes;
}

void writeResultFile(const QString &path, const std::vector<TKekkaRec> &records)
{
    // The count is checked before any byte is written, so a wrong-sized vector leaves the existing
    // file untouched.
    if (records.size() != size_t(RecordCount))
        throw Error(QStringLiteral("%1: 結果ファイルのレコード数が正しくありません").arg(path));
    writeWholeFile(path, encodeResults(records));
}

} // namespace result
} // namespace tvr
