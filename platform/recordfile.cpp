/*
 * Reads and writes fixed-size records at their byte offsets through one open QFile per RecordFile,
 * alongside the whole-file read, path, delete and copy helpers. Every failure becomes a tvr::Error
 * naming the native path, and copyFile is built on readWholeFile and writeWholeFile.
 */
#include "platform/recordfile.h"

#include "platform/error.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>

namespace tvr {
namespace {

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

std::filesystem::path fsPath(const QString &path) { return std::filesystem::path(path.toStdU16String()); }

} // namespace

RecordFile::RecordFile(const QString &path, int recordSize, Mode mode)
    : m_path(path), m_recordSize(recordSize), m_file(path)
{
    const auto flags = mode == ReadWrite ? QIODevice::ReadWrite : QIODevice::ReadOnly;
    // The isFile check comes first because opening a missing path ReadWrite would create it; a
    // folder or a missing file fails here instead.
    if (!QFileInfo(path).isFile() || !m_file.open(flags))
        throw Error(QStringLiteral("ファイルを開けません: %1").arg(native(path)));
}

RecordFile::~RecordFile() = default;

qint64 RecordFile::recordCount() const { return m_file.size() / m_recordSize; }

void RecordFile::requireRecords(qint64 count) const
{
    if (m_file.size() < count * m_recordSize)
        throw Error(QStringLiteral("ファイルの大きさが正しくありません: %1 (%2 バイト、%3 バイト必要)")
                        .arg(native(m_path))
                        .arg(m_file.size())
                        .arg(count * m_recordSize));
}

Record RecordFile::read(qint64 index)
{
    // Seeking past the end can succeed, so an index beyond the last record is caught by the short
    // read below.
    if (index < 0 || !m_file.seek(index * m_recordSize))
        throw Error(QStringLiteral("読み込みに失敗しました: %1 レコード %2").arg(native(m_path)).arg(index));
    QByteArray bytes = m_file.read(m_recordSize);
    if (bytes.size() != m_recordSize)
        throw Error(QStringLiteral("読み込みに失敗しました: %1 レコード %2").arg(native(m_path)).arg(index));
    return Record(std::move(bytes));
}

void RecordFile::write(qint64 index, const Record &record)
{
    if (record.size() != m_recordSize)
        throw Error(QStringLiteral("レコードの大きさが正しくありません: %1").arg(native(m_path)));
    // Both checks come before the seek, so an injected failure or a lost lock leaves the record
    // untouched.
    if (detail::failureInjected(m_path))
        throw Error(QStringLiteral("書き込みに失敗しました: %1 レコード %2").arg(native(m_path)).arg(index));
    // Written in place: under a lock, only while the lock is still this save's.
    requireOwnLocksBeforeChange(m_path);
    if (index < 0 || !m_file.seek(index * m_recordSize) || m_file.write(record.bytes()) != m_recordSize)
        throw Error(QStringLiteral("書き込みに失敗しました: %1 レコード %2").arg(native(m_path)).arg(index));
}

void RecordFile::update(qint64 index, const std::function<void(Record &)> &change)
{
    Record record = read(index);
    change(record);
    write(index, record);
}

std::vector<Record> RecordFile::readAll(qint64 count)
{
    // Checked first so that a short file fails with its size and the bytes needed, for example 300
    // bytes for 3 records of 100.
    requireRecords(count);
    if (!m_file.seek(0))
        throw Error(QStringLiteral("読み込みに失敗しました: %1").arg(native(m_path)));
    const QByteArray all = m_file.read(count * m_recordSize);
    if (all.size() != count * m_recordSize)
        throw Error(QStringLiteral("読み込みに失敗しました: %1").arg(native(m_path)));
    std::vector<Record> records;
    records.reserve(size_t(count));
    for (qint64 i = 0; i < count; ++i)
        records.emplace_back(all.mid(i * m_recordSize, m_recordSize));
    return records;
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    // A folder or missing path is rejected before open, and the error check after readAll keeps an
    // interrupted read from returning a short buffer.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("ファイルを開けません: %1").arg(native(path)));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("読み込みに失敗しました: %1").arg(native(path)));
    return bytes;
}

std::optional<QByteArray> readFileIfPresent(const QString &path)
{
    std::error_code error;
    const auto status = std::filesystem::status(fsPath(path), error);
    // The missing case is tested before the error code, so absence gives nothing rather than an
    // error; any other failure to get the status throws.
    if (status.type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    if (error)
        throw Error(QStringLiteral("ファイルを開けません: %1").arg(native(path)));
    return readWholeFile(path);
}

QString joinPath(const QString &folder, const QString &relative)
{
    // An empty folder leaves the name as given, and a folder already ending in either separator
    // gets no second one: "d/" and "d" both give "d/a".
    if (folder.isEmpty())
        return relative;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + relative;
    return folder + QLatin1Char('/') + relative;
}

bool fileExists(const QString &path) { return QFileInfo(path).isFile(); }
bool folderExists(const QString &path) { return QFileInfo(path).isDir(); }

bool sameFolder(const QString &a, const QString &b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so two missing paths never
    // compare equal.
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

bool deleteFile(const QString &path, OnFault onFault)
{
    // A missing path or a folder counts as already deleted and returns true without touching
    // anything.
    if (!fileExists(path))
        return true;
    std::error_code error;
    std::filesystem::remove(fsPath(path), error);
    if (!error)
        return true;
    if (onFault == OnFault::Throw)
        throw Error(QStringLiteral("ファイルを削除できません: %1").arg(native(path)));
    return false;
}

// The copy replaces the target through the checked writer, so a full disk
// or a stop half-way leaves the old target whole.
bool copyFile(const QString &from, const QString &to, OnFault onFault)
{
    // Only tvr::Error from the read or write is caught, and it is replaced by one message naming
    // both files.
    try {
        writeWholeFile(to, readWholeFile(from));
        return true;
    } catch (const Error &) {
    }
    if (onFault == OnFault::Throw)
        throw Error(QStringLiteral("ファイルをコピーできません: %1 から %2 へ").arg(native(from), native(to)));
    return false;
}

} // namespace tvr
