#pragma once

#include "platform/fileops.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

// The journal of a save of several files (AtomicBatch): what it names, where
// it lies, how a journal that a stopped run left is finished, and who may
// finish which of its files.
//
// A journal lies in the deepest folder that holds every file of its batch
// outside this PC's own folder (every file, when all lie in it). It names each
// file and its temporary relative to that folder, or, for a file in the own
// folder of a batch that also changes a shared data folder, relative to the
// own folder as this installation's. Only this installation resolves those:
// the journal carries an id made once in the own folder, so PCs cloned from
// one image (one machine id) still tell their journals apart.
//
// For each file it records a check sum of what the file held before the batch
// and of what it is to hold. A left journal is finished only while its
// finisher holds the FileLock of every file it finishes (SaveLock), the locks
// every save of those files takes: a journal whose files a live process holds
// is a save still running, and no save comes between a journal and its
// finishing, because every save finishes the left journals of its files first.
namespace tvr {

// This PC's own folder (the program folder) and the shared data folder (the
// program folder again on a stand-alone PC). Set at the start of each
// program; empty by default. A save looks for left journals of its files in
// their folders up to the one of these that holds them.
void setOwnFolder(const QString &folder);
QString ownFolder();
void setDataFolder(const QString &folder);
QString dataFolder();

// What finishing left journals did.
struct LeftBatches
{
    int finished = 0;       // batches carried out to their end and their journals removed
    QStringList setAside;   // journals not carried out (not this program's, or naming files it may not touch), as renamed
    // Files (or journals) whose left save could not be finished here. One
    // that could not be read or renamed keeps its whole journal for the next
    // try; a file whose new bytes were lost after others of its save were in
    // place is named this once.
    QStringList unfinished;

    bool clean() const { return setAside.isEmpty() && unfinished.isEmpty(); }
    // One message for the person at the PC; empty when there is nothing to say.
    QString message() const;
    LeftBatches &operator+=(const LeftBatches &other);
};

// Finishes every batch whose journal a stopped run left in `folders` (not
// below them), each while holding the locks of its files. A journal whose
// files another live process holds is a save still running: it is left alone
// and nothing is said. The locks of all of them are watched together, and
// all together wait no longer than one lock's wait (FileLock::defaultTiming),
// so the saves that one stopped PC left cost about one watch. A journal whose
// locks cannot be had otherwise (a PC that stopped too short a while ago to
// take them over, a lock that cannot be made) is listed in unfinished.
//
// Only a file named "<name>.<8 hex digits>.jnl" of at most the size a batch
// of this program writes is read as a journal. It is carried out only when
// every entry is one of this program's own temporaries ("<target's
// name>.<8 hex digits>.tmp", a plain file with one name, not a folder, a link
// or a second name of another file) beside its target, named relative to the
// journal's folder without "." or ".." parts (or relative to ownFolder(), in
// a journal of this installation), and every target lies inside that folder
// once links are resolved. Any other journal is renamed to
// "<journal>.refused", which no start reads again, and listed in setAside;
// none of its entries is carried out.
//
// For each file: one that already holds the new bytes is done; one that still
// holds what it held before the batch gets its temporary; one that holds
// anything else was saved again after the batch, and that save stays. A
// temporary whose bytes are not those the journal names is never renamed. A
// batch that lost a temporary before any of its files was renamed never
// happened: every file stays as it was. A file or temporary that cannot be
// read keeps the whole journal and its temporaries, and is listed in
// unfinished.
//
// Entries relative to another installation's own folder are left for it: once
// the rest is finished, the journal names only those, for that PC's next
// start, and no other start says anything of it.
//
// A journal without its end line was still being written when its run
// stopped, so no rename had begun: it is removed once it is over a minute old
// on the folder's clock, and its temporaries are left to removeLeftTemporaries.
LeftBatches finishLeftBatches(const QStringList &folders);
LeftBatches finishLeftBatches(const QString &folder);

// What the journals in a folder still need of the files beside them: the
// temporaries (absolute paths) that finishLeftBatches would carry out, and the
// folders of journals that cannot be read now, whose every temporary in or
// below them is kept, as any of them may be theirs; for such a journal
// outside this PC's own folder, the own folder too (a shared save may name
// this PC's own files).
struct JournalNeeds
{
    QStringList temporaries;
    QStringList keptFolders;
};
JournalNeeds journalNeeds(const QString &folder);

namespace journal {

// One file of a batch as its commit knows it: absolute paths with links of
// folders resolved, and the sum of the bytes it is to hold.
struct BatchFile
{
    QString shown; // as the caller named it, for messages
    QString target;
    QString temporary;
    QByteArray after;
};

// The journal a batch writes before its renames.
class BatchJournal
{
public:
    // Throws tvr::Error "書き込みに失敗しました: <file>" for a file that lies in
    // no folder there is.
    explicit BatchJournal(const std::vector<BatchFile> &files);

    // The order of the renames: the files named from the journal's folder
    // first, then this PC's own, so that a batch whose shared files are all
    // as they were has renamed nothing.
    const std::vector<size_t> &renameOrder() const { return m_order; }
    // The sum of what file i holds now (noFile() for none).
    void setBefore(size_t i, const QByteArray &sum);

    // A journal written whole and durable under a temporary name beside its
    // place: no one reads it as a journal until it is placed.
    struct Prepared
    {
        QString temporary;
        QString path;
    };
    // Throws tvr::Error naming `shown`.
    Prepared prepare(const QString &shown) const;
    // Gives a prepared journal its name, from when on it stands for the
    // batch: a run that stops later leaves it to be finished. Returns its
    // path; throws tvr::Error naming `shown` (the prepared one removed) when
    // it cannot. The caller makes the name durable (a sync of its folder).
    static QString place(const Prepared &prepared, const QString &shown);

private:
    struct Data;
    std::shared_ptr<Data> m_data;
    std::vector<size_t> m_order;
};

// A whole journal of this program in a folder, with the files this PC
// finishes of it (their names as lockName gives them).
struct Left
{
    QString path;
    std::set<QString> files;
};

// The whole, valid journals in `folder` (not below it), and in `unreadable`
// the journals there that cannot be read now: any of them may name any file.
// Journals cut short or not this program's are left out: the start deals
// with them.
std::vector<Left> leftIn(const QString &folder, QStringList &unreadable);

// Finishes the journal at `path` (see finishLeftBatches) while the caller
// holds the locks of `locked` (lockName). Returns false, doing nothing, when
// the journal as read now needs a file outside `locked`.
bool finishLocked(const QString &path, const std::set<QString> &locked, LeftBatches &result);

// The folders where a journal naming any of `files` (lockNames) may lie: the
// folder of each and those above it up to the own or data folder that holds it.
std::set<QString> foldersFor(const std::set<QString> &files);

// The name a lock and a journal know a file by: absolute, its folder's links
// resolved (case folded where the system ignores case).
QString lockName(const QString &path);
// Each of `paths` with its lock name.
std::map<QString, QString> lockNames(const QStringList &paths);

} // namespace journal

namespace detail {
// For tests that play several PCs: the machine id this process reports
// (empty: the system's again).
void setMachineId(const QByteArray &id);
// The check sum of a file's bytes that journals record.
QByteArray contentSum(const QByteArray &bytes);
// For tests: called with each target before the finisher of a left journal
// renames a temporary over it.
void setFinishRenameHook(std::function<void(const QString &target)> hook);
} // namespace detail

} // namespace tvr
