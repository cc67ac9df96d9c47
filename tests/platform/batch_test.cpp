// A save of several files is all old or all new, also when the run stops in
// the middle: a child process is killed at every step of a batch, then the
// next start's recovery runs.

#include "platform/atomicwrite.h"
#include "platform/error.h"
#include "platform/temporaries.h"
#include "tests/support/children.h"
#include "tests/support/tempfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace tvr;

namespace {

// Three files that are there and one that the batch makes; one name in
// Japanese, as a file named after a teacher or a test is.
struct BatchFolder
{
    test::TempFolder dir;
    const QStringList names{QStringLiteral("tvr1s1.dat"), QStringLiteral("tvr1s2.dat"),
                            QString::fromUtf8("佐藤先生.dat"), QStringLiteral("tvr1s.dat")};

    BatchFolder()
    {
        for (qsizetype i = 0; i + 1 < names.size(); ++i)
            dir.write(names[i], oldBytes(i));
    }
    static QByteArray oldBytes(qsizetype i) { return QByteArray(20000 + int(i), char('a' + i)); }
    static QByteArray newBytes(qsizetype i) { return QByteArray(30000 - int(i), char('N' + i)); }

    void add(AtomicBatch &batch) const
    {
        for (qsizetype i = 0; i < names.size(); ++i)
            batch.add(dir.file(names[i]), newBytes(i));
    }
    // "old", "new", or which file is which.
    std::string state() const
    {
        int olds = 0, news = 0;
        std::string each;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const bool present = dir.exists(names[i]);
            const QByteArray now = present ? dir.read(names[i]) : QByteArray();
            const bool isOld = i + 1 < names.size() ? now == oldBytes(i) : !present;
            const bool isNew = now == newBytes(i);
            olds += isOld;
            news += isNew;
            each += isOld ? 'o' : isNew ? 'n' : '?';
        }
        return olds == names.size() ? "old" : news == names.size() ? "new" : "mixed " + each;
    }
    // Every name in the folder that is not one of the batch's files.
    QStringList leftovers() const
    {
        QStringList rest = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &n : names)
            rest.removeAll(n);
        return rest;
    }
};

// What the next start does, and the clean-up a minute later.
void nextStart(const QString &folder)
{
    finishLeftBatches(folder);
    removeLeftTemporaries({folder}, 0);
}

} // namespace

TEST(AtomicBatch, AKillAtAnyStepLeavesEveryFileOldOrEveryFileNewAfterTheNextStart)
{
    // Kills while the temporaries are written (before the journal exists).
    for (int killAt = 0; killAt < 4; ++killAt) {
        BatchFolder f;
        int writes = 0;
        EXPECT_TRUE(test::killedInChild([&] {
            AtomicFile::setFailureHook([&](const QString &) {
                if (writes++ == killAt)
                    ::raise(SIGKILL);
                return true;
            });
            AtomicBatch batch;
            f.add(batch);
            batch.commit(SaveLock(batch.files()));
        })) << "write "
            << killAt;
        EXPECT_EQ(f.state(), "old") << "killed at write " << killAt;
        nextStart(f.dir.path());
        EXPECT_EQ(f.state(), "old") << "killed at write " << killAt;
        EXPECT_EQ(f.leftovers(), QStringList()) << "killed at write " << killAt;
    }
    // Kills once the journal is durable: before the first rename, between
    // each two, after the last.
    for (int renamed = 0; renamed <= 4; ++renamed) {
        BatchFolder f;
        EXPECT_TRUE(test::stoppedAfterRenames(renamed, [&] {
            AtomicBatch batch;
            f.add(batch);
            batch.commit(SaveLock(batch.files()));
        })) << "after rename "
            << renamed;
        if (renamed > 0 && renamed < 4) {
            EXPECT_EQ(f.state().substr(0, 5), "mixed") << "the kill landed between the renames";
        }
        nextStart(f.dir.path());
        EXPECT_EQ(f.state(), "new") << "killed after " << renamed << " renames";
        EXPECT_EQ(f.leftovers(), QStringList()) << "killed after " << renamed << " renames";
    }
    // A commit that runs to its end leaves no journal.
    BatchFolder f;
    AtomicBatch batch;
    f.add(batch);
    batch.commit(SaveLock(batch.files()));
    EXPECT_EQ(f.state(), "new");
    EXPECT_EQ(f.leftovers(), QStringList());
}

TEST(AtomicBatch, AStartOnAnotherPcLeavesASaveThatIsStillRunningAlone)
{
    // The save holds between its renames (a share that hesitates), while
    // another PC starts and finishes what stopped runs left.
    BatchFolder f;
    test::PausedSave save(1, [&] {
        AtomicBatch batch;
        f.add(batch);
        batch.commit(SaveLock(batch.files()));
    });
    ASSERT_TRUE(save.held());
    const FileLock::Timing before = FileLock::defaultTiming();
    FileLock::setDefaultTiming({30, 300});
    const LeftBatches start = finishLeftBatches(f.dir.path());
    FileLock::setDefaultTiming(before);
    EXPECT_EQ(start.finished, 0);
    EXPECT_TRUE(start.clean()) << start.message().toStdString();
    EXPECT_EQ(f.state(), "mixed nooo") << "the running save's files are left as it has them";
    EXPECT_TRUE(save.endedWell()) << "the save reported a failure";
    EXPECT_EQ(f.state(), "new");
    EXPECT_EQ(f.leftovers(), QStringList());
}

TEST(AtomicBatch, ARenameThatFailsFirstChangesNothingAndOneThatFailsLaterIsFinishedNextTime)
{
    const auto failsNaming = [](const QString &name, const std::function<void()> &commit) {
        try {
            commit();
            ADD_FAILURE() << "no error";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("書き込みに失敗しました: ")));
            EXPECT_TRUE(e.message().endsWith(name)) << e.message().toStdString();
        }
    };
    // A folder where a target should be, before the save: nothing is written.
    {
        BatchFolder f;
        const QString name = f.names[2];
        QFile::remove(f.dir.file(name));
        ASSERT_TRUE(QDir(f.dir.path()).mkdir(name));
        failsNaming(name, [&] {
            AtomicBatch batch;
            f.add(batch);
            batch.commit(SaveLock(batch.files()));
        });
        EXPECT_EQ(f.leftovers(), QStringList()) << "no journal and no temporary stays";
        EXPECT_EQ(f.dir.read(f.names[0]), BatchFolder::oldBytes(0));
    }
    // A folder put in a target's place during the renames: its rename fails.
    for (const int blocked : {0, 2}) {
        BatchFolder f;
        const QString name = f.names[blocked];
        const QString aside = f.dir.file(QStringLiteral("aside"));
        const auto putBack = [&] {
            ASSERT_TRUE(QDir(f.dir.path()).rmdir(name));
            ASSERT_TRUE(QFile::rename(aside, f.dir.file(name)));
        };
        WriterHooks hooks;
        hooks.setCommitHook([&](int renamed) {
            if (renamed != blocked)
                return;
            ASSERT_TRUE(QFile::rename(f.dir.file(name), aside));
            ASSERT_TRUE(QDir(f.dir.path()).mkdir(name));
        });
        failsNaming(name, [&] {
            AtomicBatch batch;
            f.add(batch);
            batch.commit(SaveLock(batch.files()));
        });
        if (blocked == 0) {
            putBack();
            EXPECT_EQ(f.state(), "old");
            EXPECT_EQ(f.leftovers(), QStringList()) << "nothing renamed: no journal and no temporary stays";
            continue;
        }
        const LeftBatches blockedStart = finishLeftBatches(f.dir.path());
        EXPECT_EQ(blockedStart.unfinished, QStringList{f.dir.file(name)}) << "the folder is still in the way";
        EXPECT_EQ(blockedStart.finished, 0);
        removeLeftTemporaries({f.dir.path()}, 0);
        putBack();
        EXPECT_EQ(finishLeftBatches(f.dir.path()).finished, 1);
        EXPECT_EQ(f.state(), "new");
        EXPECT_EQ(f.leftovers(), QStringList());
    }
}

TEST(AtomicBatch, AJournalCutShortIsNoBatchAndGoesOnceItIsOld)
{
    BatchFolder f;
    {
        WriterHooks hooks;
        hooks.setCommitHook([&](int done) {
            if (done == 0)
                throw Error(QStringLiteral("stop"));
        });
        {
            AtomicBatch batch;
            f.add(batch);
            EXPECT_THROW(batch.commit(SaveLock(batch.files())), Error);
        }
    }
    // The exception left the journal and its temporaries as a crash would.
    const QStringList journals = QDir(f.dir.path()).entryList({QStringLiteral("*.jnl")}, QDir::Files);
    ASSERT_EQ(journals.size(), 1);
    const QString journal = f.dir.file(journals.first());
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    ASSERT_TRUE(file.resize(whole.size() - 3));
    file.close();

    EXPECT_EQ(finishLeftBatches(f.dir.path()).finished, 0);
    EXPECT_TRUE(QFile::exists(journal)) << "a young journal may be another PC's, still being written";
    EXPECT_EQ(f.state(), "old");
    QFile old(journal);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    old.close();
    nextStart(f.dir.path());
    EXPECT_EQ(f.state(), "old");
    EXPECT_EQ(f.leftovers(), QStringList());
}

TEST(AtomicBatch, TheCleanUpKeepsTheTemporariesAJournalStillNeeds)
{
    BatchFolder f;
    EXPECT_TRUE(test::stoppedAfterRenames(2, [&] {
        AtomicBatch batch;
        f.add(batch);
        batch.commit(SaveLock(batch.files()));
    }));
    EXPECT_EQ(journalNeeds(f.dir.path()).temporaries.size(), 4);
    EXPECT_EQ(removeLeftTemporaries({f.dir.path()}, 0), 0);
    EXPECT_EQ(finishLeftBatches(f.dir.path()).finished, 1);
    EXPECT_EQ(f.state(), "new");
    EXPECT_EQ(f.leftovers(), QStringList());
}

TEST(AtomicBatch, AnotherPcFinishesTheDataFolderAndLeavesTheRestToThePcThatWroteTheBatch)
{
    // A batch of a PC in client mode: two files in the shared data folder
    // and one in its own program folder. The journal lies in the data folder
    // and names the third file as that PC's own.
    test::TempFolder dir;
    const QStringList names{QStringLiteral("server/data/a.dat"), QStringLiteral("server/data/b.dat"),
                            QStringLiteral("pc1/data/c.dat")};
    const auto state = [&] {
        std::string each;
        for (qsizetype i = 0; i < names.size(); ++i)
            each += dir.read(names[i]) == BatchFolder::newBytes(i) ? 'n' : 'o';
        return each;
    };
    const QString server = dir.file(QStringLiteral("server/data"));
    const QString pc1 = dir.file(QStringLiteral("pc1"));
    const QString pc2 = dir.file(QStringLiteral("pc2"));
    ASSERT_TRUE(QDir().mkpath(pc2));
    const auto journals = [&] { return QDir(server).entryList({QStringLiteral("*.jnl")}, QDir::Files).size(); };
    const auto killedAfter = [&](int renamed) {
        for (qsizetype i = 0; i < names.size(); ++i)
            dir.write(names[i], BatchFolder::oldBytes(i));
        return test::stoppedAfterRenames(renamed, [&] {
            detail::setMachineId("pc1");
            setOwnFolder(pc1);
            AtomicBatch batch;
            for (qsizetype i = 0; i < names.size(); ++i)
                batch.add(dir.file(names[i]), BatchFolder::newBytes(i));
            batch.commit(SaveLock(batch.files()));
        });
    };
    const auto startOf = [&](const QByteArray &pc, const QString &own) {
        detail::setMachineId(pc);
        setOwnFolder(own);
        const LeftBatches left = finishLeftBatches(server);
        detail::setMachineId({});
        setOwnFolder({});
        return left;
    };

    for (const int renamed : {0, 1}) {
        // The other PC finishes the data folder's files and keeps the
        // journal; the first PC's next start finishes its own file.
        ASSERT_TRUE(killedAfter(renamed));
        const LeftBatches other = startOf("pc2", pc2);
        EXPECT_EQ(other.finished, 0);
        EXPECT_TRUE(other.clean());
        EXPECT_EQ(state(), "nno") << "stopped after " << renamed;
        EXPECT_EQ(journals(), 1);
        EXPECT_EQ(startOf("pc1", pc1).finished, 1);
        EXPECT_EQ(state(), "nnn") << "stopped after " << renamed;
        EXPECT_EQ(journals(), 0);
        EXPECT_EQ(QDir(dir.file(QStringLiteral("pc1/data"))).entryList(QDir::Files),
                  QStringList{QStringLiteral("c.dat")});
    }
}

TEST(AtomicBatch, ASaveWhoseTemporariesVanishReportsTheFileAndNeverSuccessOverOldBytes)
{
    const auto temporaryOf = [](const BatchFolder &f, qsizetype i) {
        const QStringList found
            = QDir(f.dir.path()).entryList({f.names[i] + QStringLiteral(".*.tmp")}, QDir::Files);
        return found.isEmpty() ? QString() : f.dir.file(found.first());
    };
    const auto failsNaming = [](qsizetype i, const BatchFolder &f, const std::function<void()> &commit) {
        try {
            commit();
            ADD_FAILURE() << "reported success";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().endsWith(f.names[i])) << e.message().toStdString();
        }
    };

    // Removed before the journal: nothing changes.
    for (const qsizetype gone : {0, 1}) {
        BatchFolder f;
        failsNaming(gone, f, [&] {
            AtomicBatch batch;
            f.add(batch);
            ASSERT_TRUE(QFile::remove(temporaryOf(f, gone)));
            batch.commit(SaveLock(batch.files()));
        });
        EXPECT_EQ(f.state(), "old");
        EXPECT_EQ(f.leftovers(), QStringList());
    }

    // Removed once the journal names it: the first one, so nothing is
    // renamed; the second, after the first was renamed: the next start
    // finishes the rest and names the file that lost its new bytes.
    for (const int gone : {0, 1}) {
        BatchFolder f;
        WriterHooks hooks;
        hooks.setCommitHook([&](int renamed) {
            if (renamed == gone) {
                ASSERT_TRUE(QFile::remove(temporaryOf(f, gone)));
            }
        });
        failsNaming(gone, f, [&] {
            AtomicBatch batch;
            f.add(batch);
            batch.commit(SaveLock(batch.files()));
        });
        const LeftBatches next = finishLeftBatches(f.dir.path());
        if (gone == 0) {
            EXPECT_EQ(f.state(), "old");
            EXPECT_TRUE(next.clean());
        } else {
            EXPECT_EQ(f.state(), "mixed nonn") << "all but the lost file are new";
            EXPECT_EQ(next.unfinished, QStringList{f.dir.file(f.names[1])});
        }
        EXPECT_EQ(f.leftovers(), QStringList());
    }
}
