#include "platform/recordfile.h"

#include "platform/error.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <filesystem>
#include <set>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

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

void AtomicFile::setFailureHook(std::function<bool(const QString &)> hook) { failureHook() = std::move(hook); }

struct AtomicBatch::Pending
{
    QString path;
    QFile temp;
};

namespace {

std::filesystem::path fsPath(const QString &path) { return std::filesystem::path(path.toStdU16String()); }

// Writes the file data of every temporary to the disk. On Linux one syncfs per
// file system lets the kernel write them all in one go instead of waiting for
// the disk once a file.
bool makeDurable(const std::vector<int> &handles)
{
#if defined(Q_OS_WIN)
    for (int handle : handles)
        if (_commit(handle) != 0)
            return false;
    return true;
#elif defined(Q_OS_LINUX)
    std::set<dev_t> done;
    for (int handle : handles) {
        struct stat st;
        if (::fstat(handle, &st) != 0)
            return false;
        if (done.insert(st.st_dev).second && ::syncfs(handle) != 0)
            return false;
    }
    return true;
#else
    for (int handle : handles)
        if (::fsync(handle) != 0)
            return false;
    return true;
#endif
}

} // namespace

AtomicBatch::AtomicBatch() = default;

AtomicBatch::~AtomicBatch() { discard(); }

void AtomicBatch::discard()
{
    for (const auto &f : m_pending) {
        f->temp.close();
        f->temp.remove();
    }
    m_pending.clear();
}

void AtomicBatch::add(const QString &path, const QByteArray &bytes)
{
    auto pending = std::make_unique<Pending>();
    pending->path = path;
    // A new name of our own rather than QTemporaryFile, whose 0600 mode would
    // stay on the target.
    for (int attempt = 0; attempt < 16 && !pending->temp.isOpen(); ++attempt) {
        pending->temp.setFileName(
            path + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        pending->temp.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!pending->temp.isOpen())
        throw Error(QStringLiteral("ファイルを作成できません: %1").arg(native(path)));
    if (fileExists(path))
        pending->temp.setPermissions(QFile::permissions(path));
    if ((failureHook() && !failureHook()(path)) || pending->temp.write(bytes) != bytes.size()
        || !pending->temp.flush()) {
        pending->temp.close();
        pending->temp.remove();
        throw Error(QStringLiteral("書き込みに失敗しました: %1").arg(native(path)));
    }
    m_pending.push_back(std::move(pending));
}

void AtomicBatch::commit()
{
    if (m_pending.empty())
        return;
    std::vector<int> handles;
    for (const auto &f : m_pending)
        handles.push_back(f->temp.handle());
    if (!makeDurable(handles)) {
        const QString path = m_pending.front()->path;
        discard();
        throw Error(QStringLiteral("書き込みに失敗しました: %1").arg(native(path)));
    }
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (size_t i = 0; i < pending.size(); ++i) {
        Pending &f = *pending[i];
        f.temp.close();
        std::error_code error;
        std::filesystem::rename(fsPath(f.temp.fileName()), fsPath(f.path), error);
        if (error) {
            for (size_t j = i; j < pending.size(); ++j) {
                pending[j]->temp.close();
                pending[j]->temp.remove();
            }
            throw Error(QStringLiteral("書き込みに失敗しました: %1").arg(native(f.path)));
        }
    }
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

bool deleteFile(const QString &path, OnFault onFault)
{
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

bool copyFile(const QString &from, const QString &to, OnFault onFault)
{
    std::error_code error;
    const bool copied = std::filesystem::copy_file(fsPath(from), fsPath(to),
                                                   std::filesystem::copy_options::overwrite_existing, error);
    if (copied && !error)
        return true;
    if (onFault == OnFault::Throw)
        throw Error(QStringLiteral("ファイルをコピーできません: %1 から %2 へ").arg(native(from), native(to)));
    return false;
}

} // namespace tvr
