#pragma once

// A folder where writing runs out of space, for the tests of what a save does
// on a full disk. Where the test may mount a file system (root, as in CI) the
// folder is a small tmpfs of its own that fill() fills to the last byte; else
// it is a plain temporary folder and run() gives the step a file-size limit
// (RLIMIT_FSIZE, SIGXFSZ ignored), so a write past `limit` bytes fails as it
// does on a full disk.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace tvr::test {

class FullDisk
{
public:
    // The file-size limit used where no tmpfs can be mounted (or none is
    // wanted: `tmpfs` false).
    explicit FullDisk(bool tmpfs = true, qint64 limit = 1000);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // Whether the folder is a tmpfs of its own (else the file-size limit is used).
    bool mounted() const { return m_mounted; }
    // What runs out: "tmpfs" or "file-size limit".
    const char *kind() const { return m_mounted ? "tmpfs" : "file-size limit"; }
    // The folder, ending in "/".
    QString path() const;
    QString file(const QString &relative) const { return path() + relative; }
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;
    // The names in the folder (and its subfolders, relative), without the filler.
    QStringList files() const;

    // Runs `step` in a child process with no space left: on the tmpfs after
    // filling it, else under the file-size limit. Returns the child's exit
    // code, or -1 when it did not end normally.
    int run(const std::function<int()> &step);

private:
    void fill() const;

    QTemporaryDir m_dir;
    qint64 m_limit;
    bool m_mounted = false;
};

} // namespace tvr::test
