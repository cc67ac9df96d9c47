#pragma once

#include "platform/journal.h"
#include "platform/savelock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The one writer of whole files. A file is replaced by a temporary file in
// its folder ("<name>.<8 hex digits>.tmp"): every write checked, the data made
// durable (fsync, checked), the temporary closed (checked), renamed over the
// target and the folder synced. Any failure before the rename removes the
// temporary, leaves the target byte for byte as it was and throws tvr::Error
// "書き込みに失敗しました: <file>". A full disk is such a failure, also where
// it shows only at the flush or the sync. A file whose lock this process
// holds (a save under its SaveLock) is renamed only when the lock is still
// its own after the sync, right before the rename
// (requireOwnLocksBeforeChange): otherwise the temporary goes, the target
// stays as it was and FileBusy says that the lock moved to another PC.
namespace tvr {

class Record;

// One whole file, written piece by piece and put in place by commit().
// Destroyed without commit, it leaves the target as it was and no temporary.
class AtomicFile
{
public:
    explicit AtomicFile(const QString &path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    void write(const QByteArray &bytes);
    void write(const Record &record);
    void commit();

    // For tests: called before each write with the target path; returning
    // false makes that write fail as a full disk would. Applies to every
    // writer here (AtomicFile, AtomicBatch, writeWholeFile) and to
    // RecordFile::write. Tests set it through WriterHooks, which resets it.
    static void setFailureHook(std::function<bool(const QString &path)> hook);

    class Temporary;

private:
    std::unique_ptr<Temporary> m_temp;
};

// Several whole files that change together: all old or all new, also across
// a crash or a power cut. add() writes each to its temporary; commit() makes
// them all durable, checks that every temporary is still its own, writes a
// journal (see journal.h) durable under a temporary name and gives it its
// name, renames each temporary over its target (the files of the shared
// folder first, then this PC's own, each in the order added), syncs the
// folders and removes the journal. A batch of one file needs no journal.
//
// Destroyed without commit, the pending temporaries are removed and the
// targets left as they were.
class AtomicBatch
{
public:
    AtomicBatch();
    ~AtomicBatch();
    AtomicBatch(const AtomicBatch &) = delete;
    AtomicBatch &operator=(const AtomicBatch &) = delete;

    // Throws tvr::Error when the file cannot be written; its temporary is
    // removed and the files added before stay pending.
    void add(const QString &path, const QByteArray &bytes);
    // Commits under `lock`, which must hold every file added (tvr::Error
    // naming the first that it does not): with the locks of its files held by
    // this save, no other PC's start takes the batch for one a stopped run
    // left. The locks are checked again at the last moment before anything
    // changes in place (the journal taking its name, each rename) and at the
    // end: when another PC took one over (this PC stood still past the stale
    // age), it throws FileBusy saying so and changes nothing more; a batch
    // whose journal has its name is finished from it by that PC, its own
    // files by this PC's next start.
    //
    // Throws tvr::Error when the files or the journal cannot be made durable,
    // a temporary is no longer there, a target cannot be read, or the first
    // rename fails: then every target is as it was. A rename that fails after
    // the first leaves the journal, so the batch is finished by the next save
    // of its files or the next start (the error names the file). A temporary
    // that is gone at its rename counts as renamed only when its target holds
    // the new bytes; otherwise the save is reported failed, naming the file.
    // Afterwards the batch is empty.
    void commit(const SaveLock &lock);
    // Puts each file in place only where nothing is yet, for a batch that
    // only makes files that were missing (a first start): every temporary is
    // made durable, then each is renamed to its target unless a file is there
    // already (another PC made it meanwhile: that one stays and the temporary
    // goes), then the folders are synced. Each file stands alone, so no
    // journal is written: a run stopped half-way leaves some of them, whole,
    // and the next makes the rest. Nothing is replaced, so no lock is taken:
    // no save of these files can be undone or come between. Returns the files
    // put in place (as named to add()). Throws tvr::Error naming the file when
    // the files cannot be made durable or a rename fails otherwise; the files
    // put in place before stay. Afterwards the batch is empty.
    QStringList commitNew();
    bool isEmpty() const { return m_pending.empty(); }
    // The files added, as named to add().
    QStringList files() const;

    // For tests that stop a run in the middle of a commit: called once the
    // journal is durable with the number of targets renamed so far, before
    // each rename (0, 1, ...) and after the last (the number of files).
    static void setCommitHook(std::function<void(int renamed)> hook);

private:
    void discard();
    std::vector<std::unique_ptr<AtomicFile::Temporary>> m_pending;
};

// Writes a whole file through AtomicFile.
void writeWholeFile(const QString &path, const QByteArray &bytes);

namespace detail {
// Whether AtomicFile's failure hook makes a write to `path` fail.
bool failureInjected(const QString &path);
} // namespace detail

// For tests: the writer's hooks for the life of this object, and none again
// afterwards, also when the test fails half-way.
class WriterHooks
{
public:
    WriterHooks() = default;
    ~WriterHooks();
    WriterHooks(const WriterHooks &) = delete;
    WriterHooks &operator=(const WriterHooks &) = delete;

    // As AtomicFile::setFailureHook, AtomicBatch::setCommitHook and
    // detail::setFinishRenameHook.
    void setFailureHook(std::function<bool(const QString &path)> hook);
    void setCommitHook(std::function<void(int renamed)> hook);
    // Called before a file's or a batch's data is made durable (its fsync).
    void setSyncHook(std::function<void()> hook);
    void setFinishRenameHook(std::function<void(const QString &target)> hook);
};

} // namespace tvr
