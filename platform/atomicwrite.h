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
    // RecordFile::write.
    static void setFailureHook(std::function<bool(const QString &path)> hook);

    class Temporary;

private:
    std::unique_ptr<Temporary> m_temp;
};

// Several whole files that change together: all old or all new, also across
// a crash or a power cut. add() writes each to its temporary; commit() makes
// them all durable, writes a journal naming every temporary and target
// ("<first target's name>.<8 hex digits>.jnl" in the first target's folder)
// and makes it durable, renames each temporary over its target in the order
// added, syncs the folders and removes the journal. A journal left by a run
// that stopped during the renames is finished by finishLeftBatches, before
// the files are read again. A batch of one file needs no journal.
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
    // Throws tvr::Error when the files or the journal cannot be made durable
    // or the first rename fails: then every target is as it was. A rename
    // that fails after the first leaves the journal, so the batch is
    // finished by finishLeftBatches (the error names the file). Afterwards
    // the batch is empty.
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

// Finishes every batch whose journal a stopped run left in `folder` (not
// below it): each temporary still there is renamed over its target, the
// folders are synced and the journal removed, so the batch's files are all
// new. A journal that another PC wrote (a batch of the data folder and that
// PC's program folder, in client mode) is removed only when every temporary
// it names was found and renamed here; otherwise it stays for that PC, which
// finishes the part on its own disk at its next start. A journal without its end line was still being written when the run
// stopped, so no rename had begun: it is removed once it is over a minute
// old (younger, it may be another PC's save in progress), and its
// temporaries are left to removeLeftTemporaries. Returns how many batches
// were finished. Throws tvr::Error naming the file when a rename fails; that
// journal stays for the next try and the other journals are still finished.
int finishLeftBatches(const QString &folder);

// The temporaries (absolute paths) named by the whole journals in `folder`,
// which finishLeftBatches still needs.
QStringList journalTemporaries(const QString &folder);

namespace detail {
// Whether AtomicFile's failure hook makes a write to `path` fail.
bool failureInjected(const QString &path);
// For tests that play several PCs: the id this process writes into its
// journals and takes for its own (empty: the machine's id again).
void setThisPc(const QByteArray &id);
} // namespace detail

} // namespace tvr
