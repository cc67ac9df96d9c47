#include "core/lib/filecheck.h"

#include "core/lib/slots.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "platform/temporaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace tvr {

namespace {

constexpr int MonthCount = 11;
constexpr qint64 OldRosterBytes = qint64(SlotsPerGrade) * TMeiboRec::OldSize; // 96,000

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

qint64 fileSize(const QString &path) { return QFileInfo(path).size(); }

// Slot order of a new per-grade file: for class 1..10 the 25 boys, then the
// 25 girls, which is simply slots 0..499.
template <typename MakeRecord> QByteArray wholeGrade(int recordSize, MakeRecord make)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(recordSize) * SlotsPerGrade);
    for (int slot = 0; slot < SlotsPerGrade; ++slot)
        bytes += make(slot);
    return bytes;
}

void makeFolder(const QString &path)
{
    if (!QDir().mkdir(path) && !folderExists(path))
        throw Error(QStringLiteral("フォルダを作成できません: %1").arg(native(path)));
}

// The old roster is read from tvr<g>.old and tvr<g>.dat replaced in one
// atomic write; only then is the .old copy deleted, so an interruption at any
// point leaves either the old file to convert again or the finished roster.
void convertRoster(const QString &folder, int grade)
{
    const QString old = oldRosterPath(folder, grade);
    writeWholeFile(rosterPath(folder, grade), seichenge(seimake(grade), readWholeFile(old)));
    deleteFile(old);
}

} // namespace

void tvrmake(Record &subjectRecord)
{
    for (int offset = 4; offset < 648; offset += 2)
        subjectRecord.setInt16(offset, NoScore);
}

QByteArray subjectFileBytes(int grade)
{
    Record templ(TKyoukaRec::Size);
    tvrmake(templ);
    templ.setByte(0, quint8(grade));
    return wholeGrade(TKyoukaRec::Size, [&](int slot) {
        templ.setByte(1, quint8(classOfSlot(slot)));
        templ.setByte(2, quint8(storedNumber(placeOfSlot(slot))));
        return templ.bytes();
    });
}

QByteArray seimake(int grade)
{
    return wholeGrade(TMeiboRec::Size, [&](int slot) { return TMeiboRec::created(grade, slot).raw().bytes(); });
}

QByteArray seichenge(const QByteArray &newRoster, const QByteArray &oldRoster)
{
    if (newRoster.size() != qsizetype(SlotsPerGrade) * TMeiboRec::Size || oldRoster.size() != OldRosterBytes)
        throw Error(QStringLiteral("名簿を変換できません: 大きさが正しくありません (%1 バイト、%2 バイト)")
                        .arg(newRoster.size())
                        .arg(oldRoster.size()));
    QByteArray out;
    out.reserve(newRoster.size());
    for (int i = 0; i < SlotsPerGrade; ++i) {
        const TMeiboRec base(Record(newRoster.mid(qsizetype(i) * TMeiboRec::Size, TMeiboRec::Size)));
        const Record old(oldRoster.mid(qsizetype(i) * TMeiboRec::OldSize, TMeiboRec::OldSize));
        out += TMeiboRec::converted(base, old).raw().bytes();
    }
    return out;
}

TSyukketuRec makesfile() { return TSyukketuRec(); }

TSyussekiRec makesmfile(const TSyukketuRec &summary, int month)
{
    TSyussekiRec rec;
    for (int c = 1; c <= 7; ++c)
        rec.setCount(1, c, summary.monthTotal(month, c));
    return rec;
}

TSenseiRec allsaverecord(int teacherNo, const Security &security)
{
    return TSenseiRec::newRecord(teacherNo, security.newPassword);
}

QByteArray teacherMasterBytes(const Security &security)
{
    QByteArray bytes;
    bytes.reserve(TSenseiRec::Size * TSenseiRec::Count);
    for (int i = 0; i < TSenseiRec::Count; ++i) {
        if (i == 0)
            bytes += TSenseiRec::createdAdministrator(security.newPassword, security.adminPassword).raw().bytes();
        else if (i == TSenseiRec::BulkEntryIndex)
            bytes += TSenseiRec::bulkEntryProfile(security.newPassword).raw().bytes();
        else
            bytes += allsaverecord(i + 1, security).raw().bytes();
    }
    return bytes;
}

QString oldRosterPath(const QString &folder, int grade)
{
    return joinPath(folder, gradeFolder(grade) + QLatin1Char('/') + gradeStem(grade) + QStringLiteral(".old"));
}

namespace {

// The new files go through one batch: a first start writes 67 files, and
// waiting for the disk once a file made it many times slower. A failure
// still keeps every file completed before it, as the contract says.
void makeMissing(const QString &programFolder, const Security &security, AtomicBatch &batch, FileCheckResult &result)
{
    const QString base = joinPath(programFolder, QString());
    auto relative = [&](const QString &path) { return path.mid(base.size()); };

    for (const QString &name : dataFolders()) {
        const QString path = joinPath(programFolder, name);
        if (!folderExists(path)) {
            makeFolder(path);
            result.createdFolders.append(name);
        }
    }

    for (int s = 1; s <= SubjectCount; ++s)
        for (int g = 1; g <= GradeCount; ++g) {
            const QString path = subjectPath(programFolder, g, s);
            if (!fileExists(path))
                batch.add(path, subjectFileBytes(g));
        }

    for (int g = 1; g <= GradeCount; ++g) {
        const QString path = rosterPath(programFolder, g);
        const QString old = oldRosterPath(programFolder, g);
        const bool current = fileExists(path);
        if (current && fileSize(path) == OldRosterBytes) {
            if (fileExists(old))
                throw Error(QStringLiteral("名簿を変換できません: %1 が既にあります").arg(native(old)));
            if (!QFile::rename(path, old))
                throw Error(QStringLiteral("名簿を変換できません: %1 の名前を変更できません").arg(native(path)));
            convertRoster(programFolder, g);
            result.convertedRosters.append(relative(path));
        } else if (fileExists(old) && fileSize(old) == OldRosterBytes) {
            // A conversion that stopped part-way: before the new roster was in
            // place it is done again; after, only the copy is left to delete
            // (converting again would throw away what was entered since).
            if (current) {
                deleteFile(old);
            } else {
                convertRoster(programFolder, g);
                result.convertedRosters.append(relative(path));
            }
        } else if (!current) {
            batch.add(path, seimake(g));
        }
    }

    // A summary made in this run is still a pending temporary: its bytes are
    // taken from here rather than from the disk.
    QByteArray madeSummary[GradeCount + 1];
    for (int g = 1; g <= GradeCount; ++g) {
        const QString path = summaryPath(programFolder, g);
        if (!fileExists(path)) {
            madeSummary[g] = wholeGrade(TSyukketuRec::Size, [](int) { return makesfile().raw().bytes(); });
            batch.add(path, madeSummary[g]);
        }
    }

    for (int g = 1; g <= GradeCount; ++g) {
        std::vector<Record> summary; // read once a grade, and only when a month is missing
        for (int m = 1; m <= MonthCount; ++m) {
            const QString path = monthlyPath(programFolder, g, m);
            if (fileExists(path))
                continue;
            if (summary.empty() && !madeSummary[g].isEmpty()) {
                for (int slot = 0; slot < SlotsPerGrade; ++slot)
                    summary.emplace_back(madeSummary[g].mid(qsizetype(slot) * TSyukketuRec::Size, TSyukketuRec::Size));
            } else if (summary.empty()) {
                summary = RecordFile(summaryPath(programFolder, g), TSyukketuRec::Size).readAll(SlotsPerGrade);
            }
            batch.add(path, wholeGrade(TSyussekiRec::Size, [&](int slot) {
                          return makesmfile(TSyukketuRec(summary[size_t(slot)]), m).raw().bytes();
                      }));
        }
    }

    const QString master = teacherMasterPath(programFolder);
    if (!fileExists(master))
        batch.add(master, teacherMasterBytes(security));
}

} // namespace

namespace {

// The folders a start looks after: the program folder and its data folders,
// and the data folder and its data folders when that is another folder
// (client mode).
QStringList startFolders(const QString &programFolder, const QString &dataFolder)
{
    QStringList roots{programFolder};
    if (!sameFolder(dataFolder, programFolder))
        roots.append(dataFolder);
    QStringList folders;
    for (const QString &root : std::as_const(roots)) {
        folders.append(root);
        for (const QString &name : dataFolders())
            folders.append(joinPath(root, name));
    }
    return folders;
}

} // namespace

int cleanLeftTemporaries(const QString &programFolder, const QString &dataFolder)
{
    return removeLeftTemporaries(startFolders(programFolder, dataFolder));
}

LeftBatches finishLeftSaves(const QString &programFolder, const QString &dataFolder)
{
    // All folders at once: the saves a stopped PC left in them are waited
    // for together.
    return finishLeftBatches(startFolders(programFolder, dataFolder));
}

QStringList dataFolders()
{
    return {QStringLiteral("data"),        QStringLiteral("data/first"), QStringLiteral("data/second"),
            QStringLiteral("data/third"),  QStringLiteral("data/exp"),   QStringLiteral("data/class"),
            QStringLiteral("data/teacher")};
}

FileCheckResult filecheck(const QString &programFolder, const Security &security)
{
    FileCheckResult result;
    AtomicBatch batch;
    // Only missing files are made, each only where none is yet (another PC's
    // first start may make the same at the same moment): nothing is replaced,
    // so no lock is needed, and every file stands alone, so a start stopped
    // half-way leaves whole files and the next start makes the rest.
    const auto commit = [&] {
        const QString base = joinPath(programFolder, QString());
        for (const QString &path : batch.commitNew())
            result.createdFiles.append(path.mid(base.size()));
    };
    try {
        makeMissing(programFolder, security, batch, result);
    } catch (const Error &) {
        try {
            commit();
        } catch (const Error &) {
            // The first failure is the one to report.
        }
        throw;
    }
    commit();
    return result;
}

} // namespace tvr
