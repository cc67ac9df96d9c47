#pragma once

// A PC in client mode on a shared data folder, with a program folder of its
// own: the other PCs of the tests of the Network keys.

#include "core/lib/clientstart.h"
#include "tests/support/tempfolder.h"

#include <QFile>

namespace tvr::test {

// Puts the program folder `pc` in client mode on `dataFolder`, as the
// settings program's switch leaves its Tavrino.ini.
inline void writeClientSettings(const TempFolder &pc, const QString &dataFolder)
{
    pc.write(QStringLiteral("Tavrino.ini"), "[Network]\r\nMode=1\r\nDir=" + QFile::encodeName(dataFolder) + "\r\n");
}

struct ClientPc
{
    TempFolder p;

    explicit ClientPc(const QString &dataFolder) { writeClientSettings(p, dataFolder); }
    // Its folders as its start settles them, which also makes them the own and
    // data folder of the batches written next: call it before each step of this PC.
    Folders folders() const { return settleFolders(p.path()); }
};

} // namespace tvr::test
