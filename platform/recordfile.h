#pragma once

#include "platform/fields.h"

#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QSaveFile;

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

// A whole file written to a temporary file in the target's folder and renamed
// over the target by commit(). Destroyed without commit, it leaves the target
// as it was and no temporary behind.
class AtomicFile
{
public:
    explicit AtomicFile(const QString &path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    void write(const QByteArray &bytes);
    void write(const Record &record) { write(record.bytes()); }
    void commit();

    // For tests: called before each write with the target path; returning
    // false makes that write fail as a full disk would.
    static void setFailureHook(std::function<bool(const QString &path)> hook);

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
};

// Several whole files written together, for many new files at once: add()
// writes each to a temporary file in its target's folder; commit() makes them
// all durable in one pass and then renames each over its target, in the order
// added. A crash at any point leaves each target as it was or complete.
// Destroyed without commit, the pending temporaries are removed and the
// targets left as they were. AtomicFile's failure hook applies to add().
class AtomicBatch
{
public:
    AtomicBatch();
    ~AtomicBatch();
    AtomicBatch(const AtomicBatch &) = delete;
    AtomicBatch &operator=(const AtomicBatch &) = delete;

    // Throws tvr::Error when the file cannot be written; its temporary is
    // removed and the files added before stay pending.
    void add(const QString &path, const QByteArray &bytes);
    // Throws tvr::Error when the files cannot be made durable (then no target
    // is touched) or at the first rename that fails (the files renamed before
    // it stay). Afterwards the batch is empty.
    void commit();
    bool isEmpty() const { return m_pending.empty(); }

private:
    struct Pending;
    void discard();
    std::vector<std::unique_ptr<Pending>> m_pending;
};

// Writes a whole file atomically.
void writeWholeFile(const QString &path, const QByteArray &bytes);
// Reads a whole file; throws when it cannot be read.
QByteArray readWholeFile(const QString &path);

// Path helpers: data-file names are relative with "/" and keep their spelling.
QString joinPath(const QString &folder, const QString &relative);
bool fileExists(const QString &path);
bool folderExists(const QString &path);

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
