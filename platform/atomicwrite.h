#pragma once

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
// it shows only at the flush or the sync.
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
// journal and makes it durable, renames each temporary over its target in
// the order added, syncs the folders and removes the journal. A batch of one
// file needs no journal.
//
// The journal ("<first target's name>.<8 hex digits>.jnl") lies in the
// deepest folder that holds every target outside this PC's own folder
// (setOwnFolder); it names each target and temporary relative to that
// folder, or, for a target in the own folder (the program folder, when the
// batch also changes files of a shared data folder), relative to the own
// folder as this PC's. For
// each target it records a check sum of what the target held before and of
// what it is to hold, so that finishing a left journal never puts its bytes
// over a save that completed after it.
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
    // Throws tvr::Error when the files or the journal cannot be made durable,
    // a temporary is no longer there, a target cannot be read, or the first
    // rename fails: then every target is as it was. A rename that fails after
    // the first leaves the journal, so the batch is finished by
    // finishLeftBatches (the error names the file). A temporary that another
    // PC's start renamed meanwhile counts as renamed when its target holds
    // the new bytes; otherwise the save is reported failed, naming the file.
    // Afterwards the batch is empty.
    void commit();
    bool isEmpty() const { return m_pending.empty(); }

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

// This PC's own folder (the program folder), which the journals of batches
// that also change a shared data folder name as this PC's, and which only
// this PC finishes. Set at the start of each program; empty by default.
void setOwnFolder(const QString &folder);
QString ownFolder();

// What finishLeftBatches did in one folder.
struct LeftBatches
{
    int finished = 0;     // batches carried out to their end and their journals removed
    QStringList setAside; // journals not carried out (not this program's, or naming files it may not touch), as renamed
    QStringList unfinished; // files whose left batch could not be finished here; tried again next time

    bool clean() const { return setAside.isEmpty() && unfinished.isEmpty(); }
    // One message for the person at the PC; empty when there is nothing to say.
    QString message() const;
    LeftBatches &operator+=(const LeftBatches &other);
};

// Finishes every batch whose journal a stopped run left in `folder` (not
// below it). Only a file named "<name>.<8 hex digits>.jnl" of at most the
// size a batch of this program writes is read as a journal.
//
// A journal is carried out only when every entry is one of this program's
// own temporaries ("<target's name>.<8 hex digits>.tmp", a plain file, not a
// folder or link) beside its target, named relative to the journal's folder
// without ".." (or relative to ownFolder(), in a journal this PC wrote), and
// every target lies inside that folder once links are resolved. Any other
// journal is renamed to "<journal>.refused", which no start reads again, and
// listed in setAside; none of its entries is carried out.
//
// For each entry: a target that already holds the new bytes is done; a
// target that still holds what it held before the batch gets its temporary;
// a target that holds anything else was saved again after the batch, and
// that later save stays (the temporary is removed). A temporary whose bytes
// are not those the journal names is never renamed. Entries relative to
// another PC's own folder are left: that journal stays for that PC, which
// finishes them at its next start.
//
// A journal without its end line was still being written when its run
// stopped, so no rename had begun: it is removed once it is over a minute old
// on the folder's clock (younger, it may be another PC's save in progress),
// and its temporaries are left to removeLeftTemporaries. A rename that fails,
// or a target that cannot be read, leaves that journal for the next try and
// lists its files in unfinished; the other journals are still finished.
LeftBatches finishLeftBatches(const QString &folder);

// The temporaries (absolute paths) named by the journals in `folder` that
// finishLeftBatches(folder) would carry out, which it still needs.
QStringList journalTemporaries(const QString &folder);

namespace detail {
// Whether AtomicFile's failure hook makes a write to `path` fail.
bool failureInjected(const QString &path);
// For tests that play several PCs: the id this process writes into its
// journals and takes for its own (empty: the machine's id again).
void setThisPc(const QByteArray &id);
// The check sum of a file's bytes that journals record.
QByteArray contentSum(const QByteArray &bytes);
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

    // As AtomicFile::setFailureHook and AtomicBatch::setCommitHook.
    void setFailureHook(std::function<bool(const QString &path)> hook);
    void setCommitHook(std::function<void(int renamed)> hook);
};

} // namespace tvr
