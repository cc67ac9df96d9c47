#include "platform/journal.h"

#include "platform/atomicwrite.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/folderclock.h"
#include "platform/savelock.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>
#include <optional>
#include <utility>

namespace tvr {

using namespace fileops;

namespace {

QString &ownFolderSetting()
{
    static QString folder;
    return folder;
}

QString &dataFolderSetting()
{
    static QString folder;
    return folder;
}

QByteArray &machineOverride()
{
    static QByteArray id;
    return id;
}

std::function<void(const QString &)> &finishRenameHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

// ---- Who wrote a journal.

QByteArray machineId()
{
    if (!machineOverride().isEmpty())
        return machineOverride();
    static const QByteArray id = [] {
        const QByteArray machine = QSysInfo::machineUniqueId();
        return machine.isEmpty() ? QSysInfo::machineHostName().toUtf8() : machine;
    }();
    return id;
}

// The id of this installation, kept in its own folder with the machine and
// the host it was made on: a copy of the folder on a PC cloned from the same
// image (same machine id, another host name) is not taken for its own, and a
// new id is made there when it first writes a journal. Without an own folder,
// an id of this process alone.
//
//     TavrinoPC 1
//     <machine id, percent-encoded>
//     <host name, percent-encoded>
//     <32 hex digits>
const QByteArray IdHeader = QByteArrayLiteral("TavrinoPC 1\n");

QString idPath(const QString &own) { return QDir(own).filePath(QStringLiteral("Tavrino.id")); }

// The id in the own folder's file when it was made on this machine and host.
std::optional<QByteArray> readInstallation(const QString &own)
{
    QFile file(idPath(own));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(4096);
    const QList<QByteArray> lines = bytes.split('\n');
    static const QRegularExpression random(QStringLiteral("^[0-9a-f]{32}$"));
    if (!bytes.startsWith(IdHeader) || lines.size() < 4
        || QByteArray::fromPercentEncoding(lines.at(1)) != machineId()
        || QByteArray::fromPercentEncoding(lines.at(2)) != hostName()
        || !random.match(QString::fromLatin1(lines.at(3))).hasMatch())
        return std::nullopt;
    return lines.at(3);
}

// This installation as its journals name it; with `make`, an id is made in
// the own folder when there is none of this machine and host (tvr::Error when
// it cannot be written there).
std::optional<QByteArray> installation(bool make)
{
    const QString own = ownFolderSetting();
    if (own.isEmpty()) {
        static const QByteArray process = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        return machineId() + "/process-" + process;
    }
    std::optional<QByteArray> random = readInstallation(own);
    if (!random && make) {
        random = (QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0')
                  + QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0'));
        writeWholeFile(idPath(own), IdHeader + machineId().toPercentEncoding() + '\n'
                                        + hostName().toPercentEncoding() + '\n' + *random + '\n');
    }
    if (!random)
        return std::nullopt;
    return machineId() + '/' + *random;
}

// ---- The format.
//
// UTF-8 lines; the installation that wrote it; when the files of the batch
// not listed are already in place, a line saying so; one line an entry; an
// end line with the number of entries and a check sum, so a journal cut short
// by a crash is never taken for whole.
//
//     TavrinoBatch 4
//     PC <the writing installation, percent-encoded>
//     RENAMED
//     <root>\t<temporary>\t<target>\t<sum before or ->\t<sum after>
//     ...
//     END <entries> <FNV-1a 64 of every byte before this line, 16 hex digits>
//
// <root> is "." for paths relative to the journal's folder and "~" for paths
// relative to the writing installation's own folder; the paths are
// '/'-separated and percent-encoded; a sum is an XXH3-128 of the file's bytes
// ("-": no file). Version 3 had no RENAMED line and SHA-1 sums, and its PC
// line named only the machine.

const QByteArray Header4 = QByteArrayLiteral("TavrinoBatch 4\n");
const QByteArray Header3 = QByteArrayLiteral("TavrinoBatch 3\n");
const QByteArray PcLinePrefix = QByteArrayLiteral("PC ");
const QByteArray RenamedLine = QByteArrayLiteral("RENAMED");
const QString JournalSuffix = QStringLiteral(".jnl");
const QString RefusedSuffix = QStringLiteral(".refused");

// A batch of this program names at most a few hundred files.
constexpr qint64 MaxJournalBytes = 1 << 20;

// Journals older than this on their folder's clock that never got their end
// line are dropped.
constexpr qint64 AbandonedSeconds = 60;

quint64 fnv1a(const QByteArray &bytes)
{
    quint64 h = 14695981039346656037ULL;
    for (char c : bytes) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    return h;
}

bool isJournalName(const QString &fileName)
{
    static const QRegularExpression name(QStringLiteral("^.+\\.[0-9a-f]{8}\\.jnl$"));
    return name.match(fileName).hasMatch();
}

enum class Root : char
{
    Journal = '.', // the journal's folder
    Own = '~'      // the writing installation's own folder
};

struct Entry
{
    Root root = Root::Journal;
    QString temporary; // relative to the root, '/'-separated
    QString target;
    QByteArray before; // a sum, or noFile()
    QByteArray after;
};

struct Journal
{
    int version = 4;
    QByteArray pc;
    bool renamedElsewhere = false; // files of the batch not listed are in place
    std::vector<Entry> entries;

    SumKind sums() const { return version == 3 ? SumKind::Sha1 : SumKind::Xxh128; }
};

QByteArray endLine(const QByteArray &body, size_t entries)
{
    return "END " + QByteArray::number(qulonglong(entries)) + ' '
           + QByteArray::number(fnv1a(body), 16).rightJustified(16, '0') + '\n';
}

QByteArray journalBytes(const Journal &journal)
{
    QByteArray bytes = Header4 + PcLinePrefix + journal.pc.toPercentEncoding() + '\n';
    if (journal.renamedElsewhere)
        bytes += RenamedLine + '\n';
    for (const Entry &e : journal.entries)
        bytes += char(e.root) + QByteArray("\t") + e.temporary.toUtf8().toPercentEncoding("/") + '\t'
                 + e.target.toUtf8().toPercentEncoding("/") + '\t' + e.before + '\t' + e.after + '\n';
    return bytes + endLine(bytes, journal.entries.size());
}

// A whole journal, or nothing when it is not whole or not of this program.
std::optional<Journal> parseJournal(const QByteArray &bytes)
{
    Journal journal;
    if (bytes.startsWith(Header4))
        journal.version = 4;
    else if (bytes.startsWith(Header3))
        journal.version = 3;
    else
        return std::nullopt;
    if (!bytes.endsWith('\n'))
        return std::nullopt;
    const qsizetype endAt = bytes.lastIndexOf("\nEND ", bytes.size() - 2);
    if (endAt < 0)
        return std::nullopt;
    const QByteArray body = bytes.left(endAt + 1);
    QList<QByteArray> lines = body.mid(Header4.size()).split('\n');
    lines.removeLast(); // the split leaves one empty piece after the last line end
    if (lines.isEmpty() || !lines.front().startsWith(PcLinePrefix))
        return std::nullopt;
    journal.pc = QByteArray::fromPercentEncoding(lines.takeFirst().mid(PcLinePrefix.size()));
    if (journal.version >= 4 && !lines.isEmpty() && lines.front() == RenamedLine) {
        journal.renamedElsewhere = true;
        lines.removeFirst();
    }
    if (lines.isEmpty() || bytes.mid(endAt + 1) != endLine(body, size_t(lines.size())))
        return std::nullopt;
    const SumKind kind = journal.sums();
    for (const QByteArray &line : std::as_const(lines)) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 5 || f.at(0).size() != 1 || (f.at(0) != "." && f.at(0) != "~")
            || (f.at(3) != noFile() && !isSum(f.at(3), kind)) || !isSum(f.at(4), kind))
            return std::nullopt;
        journal.entries.push_back({Root(f.at(0).at(0)), QString::fromUtf8(QByteArray::fromPercentEncoding(f.at(1))),
                                   QString::fromUtf8(QByteArray::fromPercentEncoding(f.at(2))), f.at(3), f.at(4)});
    }
    return journal;
}

// Whether a journal that is not whole was cut short while being written: it
// begins as this program's journals begin.
bool cutShort(const QByteArray &bytes)
{
    const qsizetype n = std::min(bytes.size(), Header4.size());
    return bytes.left(n) == Header4.left(n);
}

// A path a journal may name: relative, '/'-separated, no part empty, "." or
// "..", nothing a system reads as a drive, a stream or a control.
bool isPlainRelative(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : path)
        if (c.unicode() < 0x20 || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
    for (const QString &part : path.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

bool isOwnTemporaryOf(const QString &temporary, const QString &target)
{
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    const QString folder = target.left(slash + 1);
    if (!temporary.startsWith(folder))
        return false;
    static const QRegularExpression tail(QStringLiteral("^\\.[0-9a-f]{8}\\.tmp$"));
    const QString name = temporary.mid(folder.size());
    const QString targetName = target.mid(slash + 1);
    return name.startsWith(targetName) && tail.match(name.mid(targetName.size())).hasMatch();
}

#if defined(Q_OS_WIN)
constexpr Qt::CaseSensitivity NameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity NameCase = Qt::CaseSensitive;
#endif

bool within(const QString &path, const QString &folder)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    if (path.compare(folder, NameCase) == 0)
        return true;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix, NameCase);
}

QString canonicalFolder(const QString &path) { return QFileInfo(folderOf(path)).canonicalFilePath(); }

QString canonical(const QString &folder) { return folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath(); }

// The canonical paths of the folders one operation meets, each resolved once
// (a save of many files names few folders).
class CanonicalFolders
{
public:
    const QString &of(const QString &absoluteFolder)
    {
        auto known = m_known.constFind(absoluteFolder);
        if (known == m_known.constEnd())
            known = m_known.insert(absoluteFolder, QFileInfo(absoluteFolder).canonicalFilePath());
        return *known;
    }

private:
    QHash<QString, QString> m_known;
};

// The deepest folder that holds every one of `folders` (absolute, canonical).
QString commonFolder(const QStringList &folders)
{
    QStringList common = folders.front().split(QLatin1Char('/'));
    for (const QString &folder : folders) {
        const QStringList parts = folder.split(QLatin1Char('/'));
        qsizetype n = 0;
        while (n < common.size() && n < parts.size() && common.at(n).compare(parts.at(n), NameCase) == 0)
            ++n;
        common = common.mid(0, n);
    }
    const QString joined = common.join(QLatin1Char('/'));
    return joined.isEmpty() ? QStringLiteral("/") : joined;
}

QString relativeTo(const QString &folder, const QString &path) { return QDir(folder).relativeFilePath(path); }

// ---- Reading the journals of a folder.

QStringList journalsIn(const QString &folder)
{
    QStringList paths;
    const QFileInfoList files
        = QDir(folder).entryInfoList({QLatin1Char('*') + JournalSuffix}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &f : files)
        if (isJournalName(f.fileName()))
            paths.append(f.filePath());
    return paths;
}

// A journal as read from its folder.
struct Read
{
    enum State
    {
        Gone,       // removed meanwhile: its batch was finished by its own run
        Unreadable, // there, but it cannot be read
        Foreign,    // not a journal this program wrote
        Partial,    // cut short while it was being written
        Whole
    } state = Gone;
    Journal journal;
};

Read readJournal(const QString &path)
{
    Read read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.state = lookAt(path).kind == Kind::None ? Read::Gone : Read::Unreadable;
        return read;
    }
    if (file.size() > MaxJournalBytes) {
        read.state = Read::Foreign;
        return read;
    }
    const QByteArray bytes = file.read(MaxJournalBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        read.state = Read::Unreadable;
        return read;
    }
    if (const auto parsed = parseJournal(bytes)) {
        read.state = Read::Whole;
        read.journal = *parsed;
    } else {
        read.state = cutShort(bytes) ? Read::Partial : Read::Foreign;
    }
    return read;
}

// One entry of a whole journal, its paths made absolute.
struct Resolved
{
    bool here = true; // false: on another installation's own disk, left for it
    QString temporary;
    QString target;
    const Entry *entry = nullptr;
};

// The entries of a journal in `folder`, made absolute; nothing when the
// journal names anything it may not (the journal is then set aside).
std::optional<std::vector<Resolved>> resolve(const QString &folder, const Journal &journal)
{
    const QString base = canonical(folder);
    QString own;
    if (journal.version >= 4 && !ownFolderSetting().isEmpty() && installation(false) == journal.pc)
        own = canonical(ownFolderSetting());
    std::vector<Resolved> resolved;
    std::set<QString> targets;
    for (const Entry &e : journal.entries) {
        if (!isPlainRelative(e.target) || !isPlainRelative(e.temporary) || !isOwnTemporaryOf(e.temporary, e.target)
            || !targets.insert(QChar::fromLatin1(char(e.root)) + e.target).second)
            return std::nullopt;
        Resolved r;
        r.entry = &e;
        const QString root = e.root == Root::Journal ? base : own;
        if (root.isEmpty()) {
            r.here = false; // named from another installation's own folder
            resolved.push_back(r);
            continue;
        }
        r.target = root + QLatin1Char('/') + e.target;
        r.temporary = root + QLatin1Char('/') + e.temporary;
        // Links resolved, the target's folder lies inside the root.
        const QString targetFolder = canonicalFolder(r.target);
        if (!targetFolder.isEmpty() && !within(targetFolder, root))
            return std::nullopt;
        // A temporary is a plain file of its own: not a folder, a link, or a
        // second name of a file that is there under another name.
        const Found temporary = lookAt(r.temporary);
        const Kind target = lookAt(r.target).kind;
        if ((temporary.kind != Kind::None && (temporary.kind != Kind::File || temporary.links > 1))
            || target == Kind::Other)
            return std::nullopt;
        resolved.push_back(r);
    }
    if (resolved.empty())
        return std::nullopt;
    return resolved;
}

// Moves a journal out of every start's way under a name no start reads.
QString setAside(const QString &journal)
{
    const QString aside = journal + RefusedSuffix;
    return renameOver(journal, aside) == Renamed::Done ? aside : journal;
}

// Finishes one whole journal whose every file here the caller holds locked.
void finishEntries(const QString &path, const Journal &journal, const std::vector<Resolved> &entries,
                   LeftBatches &result)
{
    enum class State
    {
        Done,  // the target holds the new bytes
        Ready, // the target holds what it held before; its temporary is whole
        Later, // the target was saved again after the batch (or is another installation's)
        Lost   // the target holds what it held before, but its temporary is gone or not the batch's
    };
    const SumKind kind = journal.sums();
    std::vector<State> states;
    QStringList unreadable;
    bool anyDone = journal.renamedElsewhere;
    bool allHere = true;
    for (const Resolved &r : entries) {
        if (!r.here) {
            allHere = false;
            states.push_back(State::Later);
            continue;
        }
        const std::optional<QByteArray> now = sumOfFile(r.target, kind);
        if (!now) {
            unreadable.append(native(r.target));
            states.push_back(State::Later);
            continue;
        }
        State state = State::Later;
        if (*now == r.entry->after) {
            state = State::Done;
        } else if (*now == r.entry->before) {
            const std::optional<QByteArray> temporary = sumOfFile(r.temporary, kind);
            if (!temporary)
                unreadable.append(native(r.temporary));
            state = temporary == r.entry->after ? State::Ready : State::Lost;
        }
        anyDone = anyDone || state == State::Done;
        states.push_back(state);
    }
    if (!unreadable.isEmpty()) {
        // What cannot be read now is not lost: everything stays for the next try.
        result.unfinished += unreadable;
        return;
    }
    const bool anyLost = std::find(states.begin(), states.end(), State::Lost) != states.end();
    // A batch that lost a temporary before any of its files was renamed
    // never happened: every file stays as it was.
    const bool abandon = anyLost && !anyDone;
    std::set<QString> folders;
    QStringList failed;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Resolved &r = entries[i];
        if (!r.here)
            continue;
        folders.insert(folderOf(r.target));
        if (states[i] == State::Lost && !abandon) {
            result.unfinished.append(native(r.target));
        } else if (states[i] == State::Ready && !abandon) {
            if (finishRenameHook())
                finishRenameHook()(r.target);
            const Renamed renamed = renameOver(r.temporary, r.target);
            if (renamed == Renamed::Failed
                || (renamed == Renamed::SourceMissing && sumOfFile(r.target, kind) != r.entry->after))
                failed.append(native(r.target));
            continue;
        }
        removeFile(r.temporary);
    }
    if (!failed.isEmpty() || !syncFolders(folders)) {
        result.unfinished += failed.isEmpty() ? QStringList{native(entries.front().target)} : failed;
        return;
    }
    if (allHere || abandon || journal.version < 4) {
        // An abandoned batch renamed nothing on another installation's disk
        // either (its shared files go first); that installation's temporaries
        // go with its own clean-up. A journal of version 3 names no
        // installation, so no one finishes what it names from an own folder.
        removeFileRetrying(path);
        ++result.finished;
        return;
    }
    // The rest is another installation's own: from now on the journal names
    // only that, and says that the batch's other files are in place.
    Journal rest = journal;
    rest.renamedElsewhere = true;
    rest.entries.clear();
    for (const Resolved &r : entries)
        if (!r.here)
            rest.entries.push_back(*r.entry);
    try {
        writeWholeFile(path, journalBytes(rest));
    } catch (const Error &) {
        // Kept as it was: read again, its shared files are done or saved since.
    }
}

std::set<QString> filesHere(const std::vector<Resolved> &entries)
{
    std::set<QString> files;
    for (const Resolved &r : entries)
        if (r.here)
            files.insert(journal::lockName(r.target));
    return files;
}

// ---- Writing.

struct Layout
{
    QString folder;
    Journal journal;
};

} // namespace

struct journal::BatchJournal::Data
{
    Layout layout;
};

journal::BatchJournal::BatchJournal(const std::vector<BatchFile> &files) : m_data(std::make_shared<Data>())
{
    const QString own = canonical(ownFolderSetting());
    QStringList folders, shared;
    CanonicalFolders resolved;
    for (const BatchFile &f : files) {
        const QString folder = resolved.of(folderOf(f.target));
        if (folder.isEmpty())
            throw Error(failedMessage(f.shown));
        folders.append(folder);
        if (!within(folder, own))
            shared.append(folder);
    }
    Layout &layout = m_data->layout;
    layout.folder = commonFolder(shared.isEmpty() ? folders : shared);
    bool anyOwn = false;
    std::vector<size_t> ownOnes;
    for (size_t i = 0; i < files.size(); ++i) {
        const BatchFile &f = files[i];
        const QString folder = folders.at(qsizetype(i));
        Entry e;
        QString base = layout.folder;
        if (!within(folder, layout.folder)) {
            if (!within(folder, own))
                throw Error(failedMessage(f.shown));
            e.root = Root::Own;
            base = own;
            anyOwn = true;
            ownOnes.push_back(i);
        } else {
            m_order.push_back(i);
        }
        e.target = relativeTo(base, folder + QLatin1Char('/') + QFileInfo(f.target).fileName());
        e.temporary = relativeTo(base, folder + QLatin1Char('/') + QFileInfo(f.temporary).fileName());
        e.after = f.after;
        layout.journal.entries.push_back(e);
    }
    m_order.insert(m_order.end(), ownOnes.begin(), ownOnes.end());
    const std::optional<QByteArray> pc = installation(anyOwn);
    layout.journal.pc = pc.value_or(machineId());
}

void journal::BatchJournal::setBefore(size_t i, const QByteArray &sum) { m_data->layout.journal.entries[i].before = sum; }

journal::BatchJournal::Prepared journal::BatchJournal::prepare(const QString &shown) const
{
    const Layout &layout = m_data->layout;
    const QByteArray bytes = journalBytes(layout.journal);
    const Entry &first = layout.journal.entries.front();
    const QString stem = layout.folder + QLatin1Char('/') + QFileInfo(first.target).fileName();
    Prepared prepared;
    int fd = -1;
    bool exists = true;
    for (int attempt = 0; attempt < 16 && fd < 0 && exists; ++attempt) {
        prepared.path = stem + QLatin1Char('.') + randomId() + JournalSuffix;
        prepared.temporary = prepared.path + QLatin1Char('.') + randomId() + QStringLiteral(".tmp");
        fd = openNew(prepared.temporary, QString(), &exists);
    }
    if (fd < 0)
        throw Error(failedMessage(shown));
    const bool written = !detail::failureInjected(prepared.path) && writeAll(fd, bytes) && syncFile(fd);
    if (!closeFile(fd) || !written) {
        removeFile(prepared.temporary);
        throw Error(failedMessage(shown));
    }
    return prepared;
}

QString journal::BatchJournal::place(const Prepared &prepared, const QString &shown)
{
    if (!renameWithoutReplacing(prepared.temporary, prepared.path)) {
        removeFile(prepared.temporary);
        throw Error(failedMessage(shown));
    }
    return prepared.path;
}

void setOwnFolder(const QString &folder) { ownFolderSetting() = folder; }

QString ownFolder() { return ownFolderSetting(); }

void setDataFolder(const QString &folder) { dataFolderSetting() = folder; }

QString dataFolder() { return dataFolderSetting(); }

QString LeftBatches::message() const
{
    QStringList parts;
    if (!unfinished.isEmpty())
        parts.append(QStringLiteral("前回中断した保存を完了できませんでした:\r") + unfinished.join(QLatin1Char('\r')));
    if (!setAside.isEmpty())
        parts.append(QStringLiteral("このプログラムのものでない保存記録があったため、実行せずに別名で残しました:\r")
                     + setAside.join(QLatin1Char('\r')));
    return parts.join(QStringLiteral("\r\r"));
}

LeftBatches &LeftBatches::operator+=(const LeftBatches &other)
{
    finished += other.finished;
    setAside += other.setAside;
    unfinished += other.unfinished;
    return *this;
}

namespace {

// lockName with the canonical folders of one operation, each resolved once.
QString lockNameIn(const QString &path, CanonicalFolders &folders)
{
    const QFileInfo info(path);
    const QString &folder = folders.of(info.absolutePath());
    QString name = folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                    : folder + QLatin1Char('/') + info.fileName();
#if defined(Q_OS_WIN)
    name = name.toLower();
#endif
    return name;
}

} // namespace

QString journal::lockName(const QString &path)
{
    CanonicalFolders folders;
    return lockNameIn(path, folders);
}

std::map<QString, QString> journal::lockNames(const QStringList &paths)
{
    CanonicalFolders folders;
    std::map<QString, QString> names;
    for (const QString &path : paths)
        names.emplace(path, lockNameIn(path, folders));
    return names;
}

std::set<QString> journal::foldersFor(const std::set<QString> &files)
{
    const QString roots[] = {canonical(ownFolderSetting()), canonical(dataFolderSetting())};
    std::set<QString> folders;
    for (const QString &file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        QString root;
        for (const QString &served : roots)
            if (!served.isEmpty() && within(folder, served) && served.size() > root.size())
                root = served;
        folders.insert(folder);
        QString up = folder;
        while (!root.isEmpty() && up.compare(root, NameCase) != 0) {
            const QString parent = QFileInfo(up).path();
            if (parent == up || !within(parent, root))
                break;
            up = parent;
            folders.insert(up);
        }
    }
    return folders;
}

std::vector<journal::Left> journal::leftIn(const QString &folder, QStringList &unreadable)
{
    std::vector<Left> found;
    for (const QString &path : journalsIn(folder)) {
        const Read read = readJournal(path);
        if (read.state == Read::Unreadable)
            unreadable.append(path);
        if (read.state != Read::Whole)
            continue;
        if (const auto entries = resolve(folder, read.journal))
            found.push_back({path, filesHere(*entries)});
    }
    return found;
}

bool journal::finishLocked(const QString &path, const std::set<QString> &locked, LeftBatches &result)
{
    const Read read = readJournal(path);
    switch (read.state) {
    case Read::Gone: return true;
    case Read::Unreadable: result.unfinished.append(native(path)); return true;
    case Read::Foreign: result.setAside.append(native(setAside(path))); return true;
    case Read::Partial: return true;
    case Read::Whole: break;
    }
    const auto entries = resolve(folderOf(path), read.journal);
    if (!entries) {
        result.setAside.append(native(setAside(path)));
        return true;
    }
    for (const QString &file : filesHere(*entries))
        if (!locked.count(file))
            return false;
    finishEntries(path, read.journal, *entries, result);
    return true;
}

LeftBatches finishLeftBatches(const QStringList &folders)
{
    LeftBatches result;
    const FileLock::Timing timing = FileLock::defaultTiming();
    // Every whole journal first: the locks of all of them are watched
    // together, so the saves one stopped PC left cost one watch in all.
    struct LeftSave
    {
        QString folder;
        QString path;
        std::set<QString> files;
    };
    std::vector<LeftSave> found;
    LockWatch watch;
    for (const QString &folder : folders) {
        FolderClock clock(folder);
        for (const QString &path : journalsIn(folder)) {
            const Read read = readJournal(path);
            switch (read.state) {
            case Read::Gone: continue;
            case Read::Unreadable: result.unfinished.append(native(path)); continue;
            case Read::Foreign: result.setAside.append(native(setAside(path))); continue;
            case Read::Partial:
                if (clock.olderThan(QFileInfo(path).fileTime(QFileDevice::FileModificationTime), AbandonedSeconds))
                    removeFile(path);
                continue;
            case Read::Whole: break;
            }
            const auto entries = resolve(folder, read.journal);
            if (!entries) {
                result.setAside.append(native(setAside(path)));
                continue;
            }
            found.push_back({folder, path, filesHere(*entries)});
            watch.add(found.back().files);
        }
    }
    // The wait counts from the first lock on, whatever reading the folders took.
    QElapsedTimer waited;
    waited.start();
    for (LeftSave &f : found) {
        std::set<QString> files = std::move(f.files);
        // A journal read again under its locks may name other files (one
        // another PC finished in part meanwhile names fewer).
        for (int attempt = 0; attempt < 3 && !files.empty(); ++attempt) {
            const int left = int(std::max<qint64>(0, timing.waitMs - waited.elapsed()));
            try {
                const SaveLock locks
                    = SaveLock::locksOnly(QStringList(files.begin(), files.end()), {timing.staleSeconds, left}, watch);
                if (journal::finishLocked(f.path, locks.names(), result))
                    break;
            } catch (const FileBusy &busy) {
                // Held by a live process: a save still running, which ends it.
                // Anything else (a PC that stopped too short a while ago, a
                // lock that cannot be made or moved) is said.
                if (!busy.heldByOther())
                    for (const QString &file : files)
                        result.unfinished.append(native(file));
                break;
            }
            const Read again = readJournal(f.path);
            const auto now = again.state == Read::Whole ? resolve(f.folder, again.journal) : std::nullopt;
            files = now ? filesHere(*now) : std::set<QString>();
            watch.add(files);
        }
    }
    return result;
}

LeftBatches finishLeftBatches(const QString &folder) { return finishLeftBatches(QStringList{folder}); }

JournalNeeds journalNeeds(const QString &folder)
{
    JournalNeeds needs;
    const QString own = canonical(ownFolderSetting());
    for (const QString &path : journalsIn(folder)) {
        const Read read = readJournal(path);
        if (read.state == Read::Unreadable) {
            // A journal outside this PC's own folder may also name this PC's
            // own files (a save of shared files and own ones together).
            QStringList kept{folder};
            if (!own.isEmpty() && !within(canonical(folder), own))
                kept.append(own);
            for (const QString &k : std::as_const(kept))
                if (!needs.keptFolders.contains(k))
                    needs.keptFolders.append(k);
            continue;
        }
        if (read.state != Read::Whole)
            continue;
        if (const auto entries = resolve(folder, read.journal))
            for (const Resolved &r : *entries)
                if (r.here)
                    needs.temporaries.append(r.temporary);
    }
    return needs;
}

namespace detail {

void setMachineId(const QByteArray &id) { machineOverride() = id; }

QByteArray contentSum(const QByteArray &bytes) { return sumOf(bytes); }

void setFinishRenameHook(std::function<void(const QString &)> hook) { finishRenameHook() = std::move(hook); }

} // namespace detail

} // namespace tvr
