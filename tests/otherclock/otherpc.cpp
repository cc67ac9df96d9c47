// Another PC of the tests: a program that does one thing to a shared folder
// the way Tavrino does it, run with its clock moved (clockshift) to play a PC
// whose clock differs from the file server's.
//
//     tvr_otherpc now                                  prints its wall clock (ISO, UTC)
//     tvr_otherpc lock <file> <stale s> <wait ms>       exit 0: the lock was had; 3: FileBusy
//     tvr_otherpc clean <folder>                       prints how many temporaries it removed

#include "platform/filelock.h"
#include "platform/temporaries.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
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
    return 2;
}
