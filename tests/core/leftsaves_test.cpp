// What lies in the data folder is input from other PCs and people: a start
// carries out only this program's own journals, which rename its own
// temporaries over files of its own folders, and says once what it set aside.

#include "core/lib/filecheck.h"
#include "core/lib/slots.h"
#include "platform/atomicwrite.h"
#include "platform/recordfile.h"
#include "tests/support/children.h"
#include "tests/support/journaltext.h"
#include "tests/support/programstart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <array>

#include <sys/stat.h>
#include <unistd.h>

using namespace tvr;
using namespace tvr::test;

using Entry = JournalEntry;

TEST(LeftSaves, AJournalNamingAnythingButTheProgramsOwnTemporariesIsSetAsideAndNothingMoves)
{
    // installDataFiles fills the program's data folders; first is the folder where every planted
    // journal and odd temporary is placed.
    ProgramStart m;
    installDataFiles(m.p);
    TempFolder outside;
    const QString first = m.p.file(QStringLiteral("data/first"));
    const QDir here(first);
    // These files lie outside the program folder, and one is named like a data file's temporary;
    // none of them may change.
    outside.write(QStringLiteral("victim.dat"), "a file of someone else");
    outside.write(QStringLiteral("victim.dat.0123abcd.tmp"), "what a planted journal would put there");
    outside.write(QStringLiteral("tvr1.dat.0123abcd.tmp"), "a file from elsewhere");
    // A folder, not a file, under a temporary's name.
    ASSERT_TRUE(QDir().mkpath(first + QStringLiteral("/tvr11.dat.0123abcd.tmp/inside")));
    // A symbolic link under a temporary's name, pointing at the outside file.
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("victim.dat")), first + QStringLiteral("/tvr12.dat.89abcdef.tmp")));
    // A second name of another data file: renamed over its target, the two
    // files would be one from then on.
    ASSERT_EQ(::link(QFile::encodeName(first + QStringLiteral("/tvr12.dat")).constData(),
                     QFile::encodeName(first + QStringLiteral("/tvr13.dat.0123abcd.tmp")).constData()),
              0);

    // A relative path from the data folder up into the outside folder, so a journal can reach it
    // without an absolute path.
    const QByteArray up = here.relativeFilePath(outside.file(QStringLiteral("victim.dat"))).toUtf8();
    // Six journals, each with one entry of a kind the program never writes: a path climbing out,
    // an absolute path, a folder, a data file that is no temporary, a symbolic link, and a second
    // name of another data file.
    const QList<std::pair<QString, QList<Entry>>> planted = {
        {QStringLiteral("up.dat.00000001.jnl"), {{".", up + ".0123abcd.tmp", up}}},
        {QStringLiteral("absolute.dat.00000002.jnl"),
         {{".", outside.file(QStringLiteral("tvr1.dat.0123abcd.tmp")).toUtf8(), "tvr1.dat"}}},
        {QStringLiteral("folder.dat.00000003.jnl"), {{".", "tvr11.dat.0123abcd.tmp", "tvr11.dat"}}},
        {QStringLiteral("datafile.dat.00000004.jnl"), {{".", "tvr12.dat", "tvr1.dat"}}},
        {QStringLiteral("link.dat.00000005.jnl"), {{".", "tvr12.dat.89abcdef.tmp", "tvr12.dat"}}},
        {QStringLiteral("hardlink.dat.00000006.jnl"), {{".", "tvr13.dat.0123abcd.tmp", "tvr13.dat"}}},
    };
    for (const auto &[name, entries] : planted)
        m.p.write(QStringLiteral("data/first/") + name, journalText(first, entries));
    // A file a person named ".jnl", and one too large for a journal of this program.
    const QByteArray notes = journalText(first, {{".", "tvr1.dat", "tvr11.dat"}});
    m.p.write(QStringLiteral("data/first/notes.jnl"), notes);
    // 2 << 20 is 2097152 bytes: the name is shaped like a journal, but the file is larger than any
    // journal of the program.
    m.p.write(QStringLiteral("data/first/big.dat.0000abcd.jnl"), QByteArray(2 << 20, 'x'));

    // Snapshot of every file that is not a journal; links are recorded as "link" rather than read,
    // because reading would follow them to the outside file.
    QMap<QString, QByteArray> before;
    for (const QString &name : here.entryList(QDir::Files | QDir::System))
        if (!name.endsWith(QLatin1String(".jnl")))
            before[name] = QFileInfo(here.filePath(name)).isSymLink() ? QByteArray("link") : m.p.read(QStringLiteral("data/first/") + name);

    ASSERT_TRUE(m.start());
    ASSERT_EQ(m.dialogs.errors().size(), 1) << "said once, at the start";
    const QString said = m.dialogs.errors().first();
    EXPECT_TRUE(said.startsWith(QStringLiteral("このプログラムのものでない保存記録があったため、実行せずに別名で残しました:\r")))
        << said.toStdString();
    for (const auto &[name, entries] : planted) {
        EXPECT_TRUE(said.contains(name)) << name.toStdString();
        // Each refused journal is kept under its name plus .refused and no longer under its own
        // name, so the next start does not meet it again.
        EXPECT_TRUE(m.p.exists(QStringLiteral("data/first/") + name + QStringLiteral(".refused"))) << name.toStdString();
        EXPECT_FALSE(m.p.exists(QStringLiteral("data/first/") + name)) << name.toStdString();
    }
    EXPECT_TRUE(said.contains(QStringLiteral("big.dat.0000abcd.jnl")));
    // notes.jnl lacks the name shape of the program's journals, so it is neither named nor
    // touched.
    EXPECT_FALSE(said.contains(QStringLiteral("notes.jnl")));
    EXPECT_EQ(m.p.read(QStringLiteral("data/first/notes.jnl")), notes) << "not this program's: neither read nor removed";

    // Nothing moved, inside or outside the program folder.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QString path = here.filePath(it.key());
        const QByteArray now = QFileInfo(path).isSymLink() ? QByteArray("link") : m.p.read(QStringLiteral("data/first/") + it.key());
        EXPECT_EQ(now, it.value()) << it.key().toStdString();
    }
    EXPECT_TRUE(QFileInfo(first + QStringLiteral("/tvr11.dat.0123abcd.tmp/inside")).isDir());
    // The tvr13 temporary is a hard link to tvr12.dat; had it been renamed over tvr13.dat, both
    // names would share one inode.
    struct stat twelve, thirteen;
    ASSERT_EQ(::stat(QFile::encodeName(first + QStringLiteral("/tvr12.dat")).constData(), &twelve), 0);
    ASSERT_EQ(::stat(QFile::encodeName(first + QStringLiteral("/tvr13.dat")).constData(), &thirteen), 0);
    EXPECT_NE(twelve.st_ino, thirteen.st_ino) << "two subject files became one";
    EXPECT_EQ(outside.read(QStringLiteral("victim.dat")), "a file of someone else");
    EXPECT_TRUE(outside.exists(QStringLiteral("victim.dat.0123abcd.tmp")));
    EXPECT_TRUE(outside.exists(QStringLiteral("tvr1.dat.0123abcd.tmp")));

    // The next start has nothing more to say.
    EXPECT_TRUE(finishLeftSaves(m.p.path(), m.p.path()).clean());
}

TEST(LeftSaves, AStartThatCannotFinishAStoppedSaveNamesTheFilesAndFinishesItNextTime)
{
    ProgramStart m;
    installDataFiles(m.p);
    const QStringList files{subjectPath(m.p.path(), 1, 1), subjectPath(m.p.path(), 1, 2)};
    // New content is as many 0x05 bytes as the file holds.
    const auto newBytes = [](const QString &path) { return QByteArray(QFileInfo(path).size(), '\x05'); };
    // A two-file batch save stopped after its first rename leaves its journal for the next start
    // to finish.
    ASSERT_TRUE(stoppedAfterRenames(1, [&] {
        AtomicBatch batch;
        for (const QString &f : files)
            batch.add(f, newBytes(f));
        batch.commit(SaveLock(batch.files()));
    }));
    // Computed before the folder takes the file's place, since the size is read from that path.
    const QByteArray second = newBytes(files.last());
    // The second file is in another program's hands (here: a folder in its place).
    const QString aside = files.last() + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(files.last(), aside));
    ASSERT_TRUE(QDir().mkdir(files.last()));

    ASSERT_TRUE(m.start());
    // The failed finish is reported first; a file check may add another message after it.
    ASSERT_GE(m.dialogs.errors().size(), 1) << "the file check may name the folder too";
    EXPECT_TRUE(m.dialogs.errors().first().startsWith(QStringLiteral("前回中断した保存を完了できませんでした:\r")))
        << m.dialogs.errors().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m.dialogs.errors().first().contains(QDir::toNativeSeparators(files.last())))
        << m.dialogs.errors().first().toStdString();

    // With the file back in place, the next finish completes the save and both files hold the new
    // bytes.
    ASSERT_TRUE(QDir().rmdir(files.last()));
    ASSERT_TRUE(QFile::rename(aside, files.last()));
    EXPECT_EQ(finishLeftSaves(m.p.path(), m.p.path()).finished, 1);
    EXPECT_EQ(readWholeFile(files.first()), newBytes(files.first()));
    EXPECT_EQ(readWholeFile(files.last()), second);
}
