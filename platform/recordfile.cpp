#include "platform/recordfile.h"

#include "platform/error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tvr {
namespace {

std::function<bool(const QString &)> &failureHook()
{
    static std::function<bool(const QString &)> hook;
    return hook;
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

} // namespace

RecordFile::RecordFile(const QString &path, int recordSize, Mode mode)
    : m_path(path), m_recordSize(recordSize), m_file(path)
{
    const auto flags = mode == ReadWrite ? QIODevice::ReadWrite : QIODevice::ReadOnly;
    if (!QFileInfo(path).isFile() || !m_file.open(flags))
        throw Error(QStringLiteral("ファイルを開けません: %1").arg(native(path)));
}

RecordFile::~RecordFile() = default;

qint64 RecordFile::recordCount() const
{
    return m_file.size() / m_recordSize;
}

void RecordFile::requireRecords(qint64 count) const
{
    if (m_file.size() < count * m_recordSize)
        throw Error(QStringLiteral("ファイルの大きさが正しくありません: %1 (%2 バイト、%3 バイト必要)")
                        .arg(native(m_path)).arg(m_file.size()).arg(count * m_recordSize));
}

Record RecordFile::read(qint64 index)
{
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
    if (failureHook() && !failureHook()(m_path))
        throw Error(QStringLiteral("書き込みに失敗しました: %1 レコード %2").arg(native(m_path)).arg(index));
    if (index < 0 || !m_file.seek(index * m_recordSize)
        || m_file.write(record.bytes()) != m_recordSize)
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

AtomicFile::AtomicFile(const QString &path) : m_path(path), m_file(std::make_unique<QSaveFile>(path))
{
    if (!m_file->open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("ファイルを作成できません: %1").arg(native(path)));
}

AtomicFile::~AtomicFile()
{
    if (m_file && m_file->isOpen())
        m_file->cancelWriting();
}

void AtomicFile::write(const QByteArray &bytes)
{
    if ((failureHook() && !failureHook()(m_path)) || m_file->write(bytes) != bytes.size()) {
        m_file->cancelWriting();
        throw Error(QStringLiteral("書き込みに失敗しました: %1").arg(native(m_path)));
    }
}

void AtomicFile::commit()
{
    if (!m_file->commit())
        throw Error(QStringLiteral("書き込みに失敗しました: %1").arg(native(m_path)));
}

void AtomicFile::setFailureHook(std::function<bool(const QString &)> hook)
{
    failureHook() = std::move(hook);
}

void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("ファイルを開けません: %1").arg(native(path)));
    return file.readAll();
}

QString joinPath(const QString &folder, const QString &relative)
{
    if (folder.isEmpty())
        return relative;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + relative;
    return folder + QLatin1Char('/') + relative;
}

bool fileExists(const QString &path) { return QFileInfo(path).isFile(); }
bool folderExists(const QString &path) { return QFileInfo(path).isDir(); }

} // namespace tvr
