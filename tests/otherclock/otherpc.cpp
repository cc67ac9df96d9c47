// Another PC of the tests: a program that does one thing to a shared folder
// the way Tavrino does it, run with its clock moved (clockshift) to play a PC
// whose clock differs from the file server's.
//
//     tvr_otherpc now                                  prints its wall clock (ISO, UTC)
//     tvr_otherpc lock <file> <stale s> <wait ms>       exit 0: the lock was had; 3: FileBusy
//     tvr_otherpc clean <folder>                       prints how many temporaries it removed
//     tvr_otherpc save <pause ms> <file>...            saves the files in one batch, pausing
//                                                      after its first rename; exit 0: saved,
//                                                      3: FileBusy, 1: another error (printed);
//                                                      with TVR_KILL_AFTER=<n> it is switched
//                                                      off (SIGKILL) after n renames instead
//     tvr_otherpc start <folder>                       finishes the saves left there, prints
//                                                      what the start says (nothing: clean)
//
// TVR_HOST in the environment names the PC it plays (its lock files and
// installation id carry that name); TVR_LOCK_TIMING="<stale s> <wait ms>"
// sets the timing of the locks of `save` and `start`.

#include "platform/atomicwrite.h"
#include "platform/filelock.h"
#include "platform/fileops.h"
#include "platform/temporaries.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    tvr::detail::setHostName(qgetenv("TVR_HOST"));
    const QList<QByteArray> timing = qgetenv("TVR_LOCK_TIMING").split(' ');
    if (timing.size() == 2)
        tvr::FileLock::setDefaultTiming({timing.at(0).toInt(), timing.at(1).toInt()});
    const QString command = args.value(0);
    if (command == QLatin1String("now")) {
        std::printf("%s\n", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8().constData());
        return 0;
    }
    if (command == QLatin1String("lock") && args.size() == 4) {
        try {
            tvr::FileLock lock(args.at(1), {args.at(2).toInt(), args.at(3).toInt()});
            return 0;
        } catch (const tvr::FileBusy &) {
            return 3;
        }
    }
    if (command == QLatin1String("clean") && args.size() == 2) {
        std::printf("%d\n", tvr::removeLeftTemporaries({args.at(1)}));
        return 0;
    }
    if (command == QLatin1String("save") && args.size() >= 3) {
        const int pauseMs = args.at(1).toInt();
        const QStringList files = args.mid(2);
        bool killed = false;
        const int killAfter = qEnvironmentVariableIntValue("TVR_KILL_AFTER", &killed);
        tvr::AtomicBatch::setCommitHook([pauseMs, killed, killAfter](int renamed) {
            if (killed && renamed == killAfter)
                ::raise(SIGKILL);
            if (!killed && renamed == 1)
                QThread::msleep(pauseMs);
        });
        try {
            const tvr::SaveLock lock(files);
            tvr::AtomicBatch batch;
            for (const QString &file : files)
                batch.add(file,
                          tvr::fileops::hostName() + ' ' + QByteArray::number(QCoreApplication::applicationPid()));
            batch.commit(lock);
            return 0;
        } catch (const tvr::FileBusy &e) {
            std::printf("%s\n", e.message().toUtf8().constData());
            return 3;
        } catch (const tvr::Error &e) {
            std::printf("%s\n", e.message().toUtf8().constData());
            return 1;
        }
    }
    if (command == QLatin1String("start") && args.size() == 2) {
        std::printf("%s\n", tvr::finishLeftBatches(args.at(1)).message().toUtf8().constData());
        return 0;
    }
    return 2;
}
