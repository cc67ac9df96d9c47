#pragma once

#include "platform/atomicwrite.h"
#include "platform/fields.h"

#include <QFile>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tvr {

// A typed file: fixed-size records with no header, record i at byte
// i × recordSize. Opened and closed within one operation (RAII). Every
// failure (open, short file, short read, write) throws tvr::Error naming the
// file and the record.
class RecordFile
{
public:
    enum Mode
    {
        ReadOnly,
        ReadWrite
    };

    RecordFile(const QString &path, int recordSize, Mode mode = ReadOnly);
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    const QString &path() const { return m_path; }
    int recordSize() const { return m_recordSize; }
    // Whole records in the file (a trailing partial record is not counted).
    qint64 recordCount() const;
    // Throws unless the file holds at least `count` whole records.
    void requireRecords(qint64 count) const;

    Record read(qint64 index);
    // In place. A file whose lock this process holds is written only while
    // that lock is still its own (FileBusy otherwise, nothing written).
    void write(qint64 index, const Record &record);
    // Read, change, write back at the same index.
    void update(qint64 index, const std::function<void(Record &)> &change);

    // Reads records [0, count) in one go (for screens that load a whole grade).
    std::vector<Record> readAll(qint64 count);

private:
    QString m_path;
    int m_recordSize;
    QFile m_file;
};

// Reads a whole file; throws tvr::Error naming it when it is missing, is no
// file, or cannot be read to its end (never an empty or short buffer).
QByteArray readWholeFile(const QString &path);
// The read of a read-merge-replace: nothing when no file is there, the whole
// file when one is, and tvr::Error naming it when one is there that cannot be
// read (a folder of that name, no permission, a read error), so a write never
// starts from a file it could not read.
std::optional<QByteArray> readFileIfPresent(const QString &path);

// Path helpers: data-file names are relative with "/" and keep their spelling.
QString joinPath(const QString &folder, const QString &relative);
bool fileExists(const QString &path);
bool folderExists(const QString &path);
// Whether two paths name one folder on disk, however each is spelled (links,
// "." and ".." resolved). A path that names nothing on disk, or is empty, is
// the same as no other. A save that spans the data folder and the program
// folder asks this, so that it writes one folder once.
bool sameFolder(const QString &a, const QString &b);

// What a file operation does when the file system refuses it: throw
// tvr::Error naming the file, or return false and leave it to the caller.
enum class OnFault
{
    Throw,
    ReturnFalse
};
// Deletes a file where present (no file, or a folder of that name, is left
// as it is and is no fault). Returns true when no file stays.
bool deleteFile(const QString &path, OnFault onFault = OnFault::Throw);
// Copies a file over `to` (replaced when present). Returns true when copied.
bool copyFile(const QString &from, const QString &to, OnFault onFault = OnFault::Throw);

} // namespace tvr
