// Finishing what a stopped save left, as PCs sharing one folder meet it: a
// left journal is finished only under the locks of its files, so no running
// save is touched and no later save is undone; what cannot be read is kept;
// another installation's own files are left to it, even on a clone; and only
// this program's own temporaries beside their targets are ever renamed.

#include "platform/atomicwrite.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/fileops.h"
#include "platform/recordfile.h"
#include "platform/temporaries.h"
#include "tests/support/children.h"
#include "tests/support/journaltext.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using namespace tvr;
using namespace tvr::test;

namespace {

// Three files of one folder that saves change together.
struct Trio
{
    TempFolder dir;
    const QStringList names{QStringLiteral("tvr1m1.dat"), QStringLiteral("tvr1m2.dat"), QStringLiteral("tvr1s.dat")};

    explicit Trio(char fill = 'o') { put(fill); }
    static QByteArray bytes(char fill, qsizetype i) { return QByteArray(4000 + int(i), fill); }

    void put(char fill) const
    {
        for (qsizetype i = 0; i < names.size(); ++i)
            dir.write(names[i], bytes(fill, i));
    }
    QStringList paths() const
    {
        QStringList paths;
        for (const QString &n : names)
            paths.append(dir.file(n));
        return paths;
    }
    // A whole save of the three under their locks, as every writer makes it.
    void save(char fill) const
    {
        const SaveLock lock(paths());
        AtomicBatch batch;
        for (qsizetype i = 0; i < names.size(); ++i)
            batch.add(dir.file(names[i]), bytes(fill, i));
        batch.commit(lock);
    }
    // Each file's fill, '?' for bytes of no save.
    std::string state() const
    {
        std::string each;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QByteArray now = dir.read(names[i]);
            each += now.size() == 4000 + i && !now.isEmpty() && now.count(now.at(0)) == now.size() ? now.at(0) : '?';
        }
        return each;
    }
    QStringList leftovers() const
    {
        QStringList rest = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &n : names)
            rest.removeAll(n);
        return rest;
    }
    QStringList named(const QString &pattern) const
    {
        QStringList found;
        for (const QString &n : QDir(dir.path()).entryList({pattern}, QDir::Files))
            found.append(dir.file(n));
        return found;
    }
};

// Saves of shared files and a PC's own together: the school's server folder
// and the program folders of PCs, which files name relative to `root`.
struct SharedAndOwn
{
    TempFolder root;

    SharedAndOwn() { QDir().mkpath(root.file(QStringLiteral("server/data"))); }
    ~SharedAndOwn()
    {
        detail::setMachineId({});
        detail::setHostName({});
        setOwnFolder({});
        setDataFolder({});
    }
    QString server() const { return root.file(QStringLiteral("server/data")); }
    // This process from now on: a PC of `host` made from one image (one
    // machine id) with the program folder `own`, on the server.
    void asPc(const QString &own, const QByteArray &host) const
    {
        detail::setMachineId("one-image");
        detail::setHostName(host);
        setOwnFolder(root.file(own));
        setDataFolder(server());
    }
    // A save of each file's "new" bytes, under its locks, killed after
    // `renamed` renames (the shared files go first).
    void stopSave(int renamed, const QStringList &names, const QString &own, const QByteArray &host) const
    {
        for (const QString &n : names)
            root.write(n, "old");
        ASSERT_TRUE(stoppedAfterRenames(renamed, [&] {
            asPc(own, host);
            QStringList paths;
            for (const QString &n : names)
                paths.append(root.file(n));
            const SaveLock lock(paths);
            AtomicBatch batch;
            for (const QString &p : std::as_const(paths))
                batch.add(p, "new");
            batch.commit(lock);
        }));
    }
    QStringList journals() const { return QDir(server()).entryList({QStringLiteral("*.jnl")}, QDir::Files); }
};

// Stamps a file as changed `seconds` ago on the system's clock.
void changedAgo(const QString &path, int seconds)
{
    const time_t when = QDateTime::currentDateTime().addSecs(-seconds).toSecsSinceEpoch();
    const utimbuf times{when, when};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

TEST(LeftJournals, NoSaveComesBetweenAStartFinishingALeftSaveAndItsRenames)
{
    // A save of 'a' stopped once its journal was durable. One PC's start
    // finishes it on a slow share; another PC saves 'b' meanwhile.
    Trio t;
    ASSERT_TRUE(stoppedAfterRenames(0, [&] { t.save('a'); }));
    Meeting renaming;
    Children pcs(2, [&](int pc) {
        if (pc == 0) {
            detail::setFinishRenameHook([&](const QString &) {
                renaming.say();
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            });
            return finishLeftBatches(t.dir.path()).finished == 1 ? 0 : 1;
        }
        renaming.await();
        t.save('b');
        return 0;
    });
    EXPECT_EQ(pcs.wait(), (std::vector<int>{0, 0}));
    EXPECT_EQ(t.state(), "bbb") << "the later save stands whole";
    EXPECT_EQ(t.leftovers(), QStringList());
}

TEST(LeftJournals, ASaveFinishesTheLeftSaveOfItsFilesFirstSoAStartNeverUndoesIt)
{
    // A save of 'a' stopped once its journal was durable; another PC then
    // saves 'b' and then the first bytes again (a teacher undoing a change);
    // a third PC starts.
    Trio t;
    ASSERT_TRUE(stoppedAfterRenames(0, [&] { t.save('a'); }));
    Children other(1, [&](int) {
        t.save('b');
        t.save('o');
        return 0;
    });
    EXPECT_EQ(other.wait(), std::vector<int>{0});
    const LeftBatches start = finishLeftBatches(t.dir.path());
    EXPECT_TRUE(start.clean()) << start.message().toStdString();
    EXPECT_EQ(t.state(), "ooo");
    EXPECT_EQ(t.leftovers(), QStringList());
}

TEST(LeftJournals, ATemporaryOrJournalThatCannotBeReadIsKeptThroughTheCleanUpAndFinishedLater)
{
    // As a plain user, who cannot read what the administrator's account left
    // unreadable for a while; the clean-up of the start runs in between.
    for (const bool journalUnreadable : {false, true}) {
        Trio t;
        ASSERT_EQ(::chmod(QFile::encodeName(t.dir.path()).constData(), 0777), 0);
        for (const QString &p : t.paths())
            ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0666), 0);
        ASSERT_TRUE(stoppedAfterRenames(1, [&] { t.save('n'); }));
        ASSERT_EQ(t.state(), "noo");
        const QString hidden = journalUnreadable ? t.named(QStringLiteral("*.jnl")).value(0)
                                                 : t.named(t.names[1] + QStringLiteral(".*.tmp")).value(0);
        ASSERT_FALSE(hidden.isEmpty());
        ASSERT_EQ(::chmod(QFile::encodeName(hidden).constData(), 0), 0);
        // The stopped save's lock files are taken over: only what it wrote counts.
        const auto written = [&] { return t.named(QStringLiteral("*.tmp")) + t.named(QStringLiteral("*.jnl")); };
        const QStringList before = written();
        ASSERT_EQ(before.size(), 3);

        EXPECT_EQ(asPlainUser([&] {
                      const LeftBatches start = finishLeftBatches(t.dir.path());
                      if (start.finished != 0 || !start.unfinished.contains(QDir::toNativeSeparators(hidden)))
                          return 1;
                      removeLeftTemporaries({t.dir.path()}, 0);
                      return 0;
                  }),
                  0)
            << (journalUnreadable ? "journal" : "temporary") << ": named, and not finished";
        EXPECT_EQ(t.state(), "noo");
        EXPECT_EQ(written(), before) << "everything kept for the next try";

        ASSERT_EQ(::chmod(QFile::encodeName(hidden).constData(), 0644), 0);
        EXPECT_EQ(finishLeftBatches(t.dir.path()).finished, 1);
        EXPECT_EQ(t.state(), "nnn");
        EXPECT_EQ(t.leftovers(), QStringList());
    }
}

TEST(LeftJournals, AJournalThatCannotBeReadStopsEverySaveItMayConcernUntilItCanBeRead)
{
    // A save of 'n' stopped after its first rename, and its journal cannot be
    // read for a while by the plain user at this PC. A later save reads the
    // second file, adds to it and writes it back.
    Trio t;
    openToEveryone(t.dir.path());
    ASSERT_TRUE(stoppedAfterRenames(1, [&] { t.save('n'); }));
    ASSERT_EQ(t.state(), "noo");
    const QString journal = t.named(QStringLiteral("*.jnl")).value(0);
    ASSERT_FALSE(journal.isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0), 0);
    const QString second = t.dir.file(t.names[1]);
    const auto addToSecond = [&] {
        const SaveLock lock(second);
        AtomicBatch batch;
        batch.add(second, readWholeFile(second) + "+");
        batch.commit(lock);
    };

    EXPECT_EQ(asPlainUser([&] {
                  try {
                      addToSecond();
                      return 1;
                  } catch (const FileBusy &e) {
                      return e.message().contains(QDir::toNativeSeparators(journal)) && !e.heldByOther() ? 0 : 2;
                  }
              }),
              0)
        << "refused, naming the journal, as a file in use";
    EXPECT_EQ(t.state(), "noo") << "nothing read, nothing written";

    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0644), 0);
    addToSecond();
    EXPECT_EQ(t.dir.read(t.names[1]), Trio::bytes('n', 1) + "+") << "the stopped save first, then the later one";
    EXPECT_EQ(t.dir.read(t.names[2]), Trio::bytes('n', 2));
    EXPECT_EQ(t.leftovers(), QStringList());
}

TEST(LeftJournals, ThisPcsOwnFilesOfASharedSaveAreFinishedByItAloneAlsoOnAClone)
{
    // Two PCs made from one image (one machine id), each with its own folder,
    // on one shared data folder. The first one's save of two shared files and
    // one of its own stops after the shared ones. The second one's own folder
    // holds a file of the same name.
    TempFolder dir;
    const QString server = dir.file(QStringLiteral("server/data"));
    const QString pc1 = dir.file(QStringLiteral("pc1"));
    const QString pc2 = dir.file(QStringLiteral("pc2"));
    const QStringList names{QStringLiteral("server/data/a.dat"), QStringLiteral("server/data/b.dat"),
                            QStringLiteral("pc1/data/c.dat")};
    for (const QString &n : names)
        dir.write(n, "old " + n.toUtf8());
    dir.write(QStringLiteral("pc2/data/c.dat"), "the second PC's own");
    const auto state = [&] {
        std::string each;
        for (const QString &n : names)
            each += dir.read(n) == "new " + n.toUtf8() ? 'n' : dir.read(n) == "old " + n.toUtf8() ? 'o' : '?';
        return each;
    };
    const auto asPc = [](const QString &own) {
        detail::setMachineId("one-image");
        setOwnFolder(own);
    };
    struct Reset
    {
        ~Reset()
        {
            detail::setMachineId({});
            setOwnFolder({});
        }
    } reset;

    ASSERT_TRUE(stoppedAfterRenames(2, [&] {
        asPc(pc1);
        QStringList paths;
        for (const QString &n : names)
            paths.append(dir.file(n));
        const SaveLock lock(paths);
        AtomicBatch batch;
        for (const QString &n : names)
            batch.add(dir.file(n), "new " + n.toUtf8());
        batch.commit(lock);
    }));
    EXPECT_EQ(state(), "nno");

    asPc(pc2);
    const LeftBatches second = finishLeftBatches(server);
    EXPECT_TRUE(second.clean()) << second.message().toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("pc2/data/c.dat")), "the second PC's own");
    EXPECT_EQ(QDir(server).entryList({QStringLiteral("*.jnl")}, QDir::Files).size(), 1) << "kept for the first PC";

    asPc(pc1);
    EXPECT_EQ(finishLeftBatches(server).finished, 1);
    EXPECT_EQ(state(), "nnn");
    EXPECT_EQ(QDir(server).entryList({QStringLiteral("*.jnl")}, QDir::Files).size(), 0);
}

TEST(LeftJournals, ThisPcsOwnTemporariesAreKeptWhileASharedJournalCannotBeRead)
{
    // A client PC's save of two shared files and one of its own stopped after
    // the shared ones. At its next start, minutes later, the journal on the
    // server cannot be read by the plain user at this PC, and the start's
    // clean-up runs; at the start after, it can be read.
    SharedAndOwn s;
    const QStringList names{QStringLiteral("server/data/a.dat"), QStringLiteral("server/data/b.dat"),
                            QStringLiteral("pc/data/c.dat")};
    s.stopSave(2, names, QStringLiteral("pc"), "pc");
    ASSERT_EQ(s.root.read(names[2]), "old");
    ASSERT_EQ(s.journals().size(), 1);
    const QString journal = s.server() + QLatin1Char('/') + s.journals().front();
    const QString own = s.root.file(QStringLiteral("pc/data"));
    const QStringList ownTemporaries = QDir(own).entryList({QStringLiteral("c.dat.*.tmp")}, QDir::Files);
    ASSERT_EQ(ownTemporaries.size(), 1);
    changedAgo(own + QLatin1Char('/') + ownTemporaries.front(), 300);
    openToEveryone(s.root.path());
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0), 0);

    s.asPc(QStringLiteral("pc"), "pc");
    const QStringList startFolders{s.server(), s.root.file(QStringLiteral("pc")), own};
    EXPECT_EQ(asPlainUser([&] {
                  const LeftBatches start = finishLeftBatches(startFolders);
                  if (!start.unfinished.contains(QDir::toNativeSeparators(journal)))
                      return 1;
                  removeLeftTemporaries(startFolders);
                  return 0;
              }),
              0);
    EXPECT_EQ(QDir(own).entryList({QStringLiteral("c.dat.*.tmp")}, QDir::Files), ownTemporaries)
        << "kept for the journal";

    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0644), 0);
    const LeftBatches next = finishLeftBatches(startFolders);
    EXPECT_TRUE(next.clean()) << next.message().toStdString();
    EXPECT_EQ(next.finished, 1);
    for (const QString &n : names)
        EXPECT_EQ(s.root.read(n), "new") << n.toStdString();
}

TEST(LeftJournals, AProgramFolderCopiedToAPcOfAnotherNameFinishesNoneOfTheFirstPcsOwnFiles)
{
    // PCs made from one image (one machine id). The first one's save of a
    // shared file and one of its own stopped after the shared one; then its
    // program folder, id and temporaries included, is copied to a PC of
    // another name, which starts on the same server.
    SharedAndOwn s;
    const QStringList names{QStringLiteral("server/data/a.dat"), QStringLiteral("pc1/data/c.dat")};
    s.stopSave(1, names, QStringLiteral("pc1"), "pc-one");
    // The stopped PC's lock files are long stale by the time of the copy.
    for (const QString &folder : {s.server(), s.root.file(QStringLiteral("pc1/data"))})
        for (const QString &lock : QDir(folder).entryList({QStringLiteral("*.lock")}, QDir::Files))
            ASSERT_TRUE(QFile::remove(folder + QLatin1Char('/') + lock));
    const QStringList copy{QStringLiteral("-a"), s.root.file(QStringLiteral("pc1")),
                           s.root.file(QStringLiteral("pc2"))};
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), copy), 0);
    ASSERT_TRUE(QFile::exists(s.root.file(QStringLiteral("pc2/Tavrino.id"))));

    s.asPc(QStringLiteral("pc2"), "pc-two");
    const LeftBatches copied = finishLeftBatches(s.server());
    EXPECT_TRUE(copied.clean()) << copied.message().toStdString();
    EXPECT_EQ(s.root.read(QStringLiteral("pc2/data/c.dat")), "old") << "not the copy's to finish";
    EXPECT_EQ(s.journals().size(), 1) << "kept for the first PC";

    s.asPc(QStringLiteral("pc1"), "pc-one");
    EXPECT_EQ(finishLeftBatches(s.server()).finished, 1);
    EXPECT_EQ(s.root.read(names[1]), "new");
    EXPECT_TRUE(s.journals().isEmpty());
}

TEST(LeftJournals, ASaveOfOneFileFinishesTheLeftSaveOfItUnderTheLocksOfAllItsFiles)
{
    // A save of the three stopped once its journal was durable. Another PC
    // holds the lock of the third file for a while (its save of that file
    // runs); a save of the first file comes meanwhile, and again afterwards.
    Trio t;
    ASSERT_TRUE(stoppedAfterRenames(0, [&] { t.save('n'); }));
    const QString first = t.dir.file(t.names[0]);
    const auto addToFirst = [&] {
        const SaveLock lock(QStringList{first}, {30, 500});
        AtomicBatch batch;
        batch.add(first, readWholeFile(first) + "+");
        batch.commit(lock);
    };
    const Meeting holding, released;
    Children other(1, [&](int) {
        const FileLock lock(t.dir.file(t.names[2]));
        holding.say();
        released.await();
        return 0;
    });
    holding.await();
    try {
        addToFirst();
        ADD_FAILURE() << "saved while another PC holds a file of the left save";
    } catch (const FileBusy &e) {
        EXPECT_TRUE(e.heldByOther()) << e.message().toStdString();
    }
    EXPECT_EQ(t.state(), "ooo") << "nothing finished, nothing saved";
    released.say();
    EXPECT_EQ(other.wait(), std::vector<int>{0});

    addToFirst();
    EXPECT_EQ(t.dir.read(t.names[0]), Trio::bytes('n', 0) + "+");
    EXPECT_EQ(t.dir.read(t.names[2]), Trio::bytes('n', 2));
    EXPECT_EQ(t.leftovers(), QStringList());
}

TEST(LeftJournals, AJournalKeptForAnotherPcsOwnFilesIsNeverReportedByTheOthers)
{
    // The shared files of a stopped save are finished by one PC and saved
    // back to their first bytes afterwards; the journal stays for the PC that
    // wrote it, and no other PC's start has anything to say about it.
    TempFolder dir;
    const QString server = dir.file(QStringLiteral("server/data"));
    const QStringList names{QStringLiteral("server/data/a.dat"), QStringLiteral("pc1/c.dat")};
    for (const QString &n : names)
        dir.write(n, "old");
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("pc2"))));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("pc3"))));
    struct Reset
    {
        ~Reset() { setOwnFolder({}); }
    } reset;
    ASSERT_TRUE(stoppedAfterRenames(1, [&] {
        setOwnFolder(dir.file(QStringLiteral("pc1")));
        const SaveLock lock({dir.file(names[0]), dir.file(names[1])});
        AtomicBatch batch;
        for (const QString &n : names)
            batch.add(dir.file(n), "new");
        batch.commit(lock);
    }));
    setOwnFolder(dir.file(QStringLiteral("pc2")));
    EXPECT_TRUE(finishLeftBatches(server).clean());
    {
        const SaveLock lock(dir.file(names[0]));
        writeWholeFile(dir.file(names[0]), "old");
    }
    setOwnFolder(dir.file(QStringLiteral("pc3")));
    const LeftBatches third = finishLeftBatches(server);
    EXPECT_TRUE(third.clean()) << third.message().toStdString();
    setOwnFolder(dir.file(QStringLiteral("pc1")));
    EXPECT_EQ(finishLeftBatches(server).finished, 1);
    EXPECT_EQ(dir.read(names[1]), "new");
}

TEST(LeftJournals, OnlyTheProgramsOwnTemporariesBesideTheirTargetsWithOneNameAreRenamed)
{
    // Each journal is whole and its sums fit, so only the check named stops it.
    struct Case
    {
        const char *what;
        QList<JournalEntry> entries;
        bool carriedOut;
    };
    const QList<Case> cases = {
        {"this program's own temporary", {{".", "a.dat.0123abcd.tmp", "a.dat"}}, true},
        {"a '..' that stays inside", {{".", "sub/../a.dat.0123abcd.tmp", "sub/../a.dat"}}, false},
        {"a '.' part", {{".", "./a.dat.0123abcd.tmp", "./a.dat"}}, false},
        {"a folder link leading outside", {{".", "out/victim.dat.0123abcd.tmp", "out/victim.dat"}}, false},
        {"a second name of another file", {{".", "a.dat.0123abcd.tmp", "a.dat"}}, false},
    };
    for (const Case &c : cases) {
        TempFolder outside;
        outside.write(QStringLiteral("victim.dat"), "someone else's");
        outside.write(QStringLiteral("victim.dat.0123abcd.tmp"), "planted");
        TempFolder d;
        d.write(QStringLiteral("a.dat"), "old a");
        d.write(QStringLiteral("b.dat"), "old b");
        ASSERT_TRUE(QDir(d.path()).mkdir(QStringLiteral("sub")));
        ASSERT_TRUE(QFile::link(outside.path(), d.file(QStringLiteral("out"))));
        if (QByteArray(c.what).startsWith("a second name"))
            ASSERT_EQ(::link(QFile::encodeName(d.file(QStringLiteral("b.dat"))).constData(),
                             QFile::encodeName(d.file(QStringLiteral("a.dat.0123abcd.tmp"))).constData()),
                      0);
        else
            d.write(QStringLiteral("a.dat.0123abcd.tmp"), "new a");
        d.write(QStringLiteral("a.dat.0000abcd.jnl"), journalText(d.path(), c.entries));

        const LeftBatches start = finishLeftBatches(d.path());
        EXPECT_EQ(start.finished, c.carriedOut ? 1 : 0) << c.what;
        EXPECT_EQ(start.setAside.size(), c.carriedOut ? 0 : 1) << c.what;
        EXPECT_EQ(d.read(QStringLiteral("a.dat")), c.carriedOut ? "new a" : "old a") << c.what;
        EXPECT_EQ(d.read(QStringLiteral("b.dat")), "old b") << c.what;
        EXPECT_EQ(outside.read(QStringLiteral("victim.dat")), "someone else's") << c.what;
    }
}

TEST(LeftJournals, ATemporaryLostOrNotTheBatchsIsNeverRenamed)
{
    // The journal is durable and nothing renamed yet; then one temporary is
    // lost, or holds bytes the journal does not name. The batch never
    // happened: every file stays as it was, and nothing is reported.
    for (const bool lost : {true, false}) {
        Trio t;
        ASSERT_TRUE(stoppedAfterRenames(0, [&] { t.save('n'); }));
        const QString second = t.named(t.names[1] + QStringLiteral(".*.tmp")).value(0);
        ASSERT_FALSE(second.isEmpty());
        if (lost)
            ASSERT_TRUE(QFile::remove(second));
        else
            t.dir.write(QFileInfo(second).fileName(), Trio::bytes('x', 1));
        const LeftBatches start = finishLeftBatches(t.dir.path());
        EXPECT_TRUE(start.clean()) << start.message().toStdString();
        EXPECT_EQ(start.finished, 1);
        EXPECT_EQ(t.state(), "ooo") << (lost ? "lost" : "other bytes");
        EXPECT_EQ(t.leftovers(), QStringList());
    }
}
