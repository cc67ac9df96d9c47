/*
 * Gives a save a folder where writing runs out of space, either on a tmpfs of its own or under a
 * file-size limit. The constructor tries to mount a 256 KiB tmpfs over the temporary folder, and
 * m_mounted records whether that worked; the destructor detaches it again. run() forks the step
 * into a child: with the mount, the parent first fills the tmpfs; without it, the child sets
 * RLIMIT_FSIZE to m_limit. files() hides the filler file, so tests see only what the step wrote.
 */
#include "tests/support/fulldisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tvr::test {
namespace {

const QString Filler = QStringLiteral("filler");

} // namespace

FullDisk::FullDisk(bool tmpfs, qint64 limit) : m_limit(limit)
{
    const QByteArray where = QFile::encodeName(m_dir.path());
    // The mount fails without the privilege to mount, and m_mounted then stays false, which
    // selects the file-size limit in run().
    m_mounted = tmpfs && ::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0777") == 0;
}

FullDisk::~FullDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString FullDisk::path() const { return m_dir.path() + QLatin1Char('/'); }

void FullDisk::write(const QString &relative, const QByteArray &bytes) const
{
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        qFatal("cannot write the test file %s", qPrintable(p));
}

QByteArray FullDisk::read(const QString &relative) const
{
    QFile f(file(relative));
    // An unreadable or absent file reads as the text "(missing)", so a comparison with the
    // expected bytes fails with a readable value.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

QStringList FullDisk::files() const
{
    QStringList names;
    const QDir base(path());
    QDirIterator it(path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = base.relativeFilePath(it.next());
        // The name is relative to the folder, so only the filler at the top is left out; a file
        // named "filler" in a subfolder is listed.
        if (name != Filler)
            names.append(name);
    }
    names.sort();
    return names;
}

void FullDisk::fill() const
{
    const int fd = ::open(QFile::encodeName(file(Filler)).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        qFatal("cannot make the filler");
    static const char zeros[4096] = {};
    // Whole 4096-byte chunks are written until one is refused, then single bytes, to use the last
    // partial block. Each loop ends when write returns 0 or -1.
    for (const size_t chunk : {sizeof zeros, size_t(1)})
        while (::write(fd, zeros, chunk) > 0) {
        }
    // A fill that stops for any reason other than ENOSPC aborts the test.
    if (errno != ENOSPC)
        qFatal("the tmpfs did not fill up");
    ::close(fd);
}

int FullDisk::run(const std::function<int()> &step)
{
    if (m_mounted)
        fill();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!m_mounted) {
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
            // the child with that signal.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(m_limit), rlim_t(m_limit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(120);
        }
        ::_exit(step());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    // A child ended by a signal, or a failed fork or wait, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace tvr::test
