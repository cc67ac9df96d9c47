/*
 * Keeps the shared login counters and subject locks in the data folder's Tavrino.ini, plus a
 * per-PC record, held.ini in the program folder, that names what this PC raised. takeLogin and
 * releaseHeld both lock the two files, read the record, and compute the new settings bytes through
 * the INI class. They then commit the settings and the record together in one AtomicBatch, so the
 * two files never disagree after a stop. The record stores its data folder, so a hold raised in
 * another folder is never lowered here. homeroomFree only reads.
 */
#include "core/lib/network.h"

#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "platform/atomicwrite.h"
#include "platform/error.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"

#include <QDir>

#include <algorithm>
#include <functional>

namespace tvr {
namespace {

// Stale after 5 seconds, wait 6000 ms. setTiming replaces this for every NetworkLock and holdLock
// made afterwards.
FileLock::Timing networkTiming{5, 6000};

const QString NetworkSection = QStringLiteral("Network");

bool validGrade(int grade) { return grade >= 1 && grade <= GradeCount; }
bool validSubject(int subject) { return subject >= 1 && subject <= SubjectCount; }

// The bytes the data folder's Tavrino.ini is to hold after `change`, made by
// the INI class itself, so that they are the bytes its single writes give.
QByteArray settingsAfter(const QString &dataFolder, const std::function<void(Settings &)> &change)
{
    Settings settings = Settings::in(dataFolder);
    // Writes made by change after begin are collected and returned as bytes; the caller writes
    // them through its batch.
    settings.ini().begin();
    change(settings);
    return settings.ini().pendingBytes();
}

void lower(Settings &settings, const SessionHold &hold)
{
    IniFile &ini = settings.ini();
    // User is lowered but never below 0, and a homeroom counter is lowered only while it is
    // positive, so a double give-back cannot drive either negative.
    if (hold.loggedIn)
        ini.writeInteger(NetworkSection, QStringLiteral("User"), std::max(settings.user() - 1, 0));
    if (validGrade(hold.homeroomGrade)) {
        const int count = settings.homeroomCounter(hold.homeroomGrade);
        if (count > 0)
            ini.writeInteger(NetworkSection, homeroomCounterKey(hold.homeroomGrade), count - 1);
    }
    // The lock is cleared under the same validity test raise uses, so only a lock that raise could
    // have set is touched.
    if (validGrade(hold.grade) && validSubject(hold.subject))
        ini.writeBool(NetworkSection, lockKey(hold.grade, hold.subject), false);
}

void raise(Settings &settings, const SessionHold &hold)
{
    IniFile &ini = settings.ini();
    // User always rises. The homeroom counter and the lock rise only when valid. For example, a
    // hold of grade 2, subject 3 and homeroom 1 adds 1 to User and to homeroom counter 1, and sets
    // lock(2,3) to true.
    ini.writeInteger(NetworkSection, QStringLiteral("User"), settings.user() + 1);
    if (validGrade(hold.homeroomGrade))
        ini.writeInteger(NetworkSection, homeroomCounterKey(hold.homeroomGrade),
                         settings.homeroomCounter(hold.homeroomGrade) + 1);
    if (validGrade(hold.grade) && validSubject(hold.subject))
        ini.writeBool(NetworkSection, lockKey(hold.grade, hold.subject), true);
}

} // namespace

QString NetworkLock::lockPath(const QString &dataFolder) { return FileLock::lockPath(settingsPath(dataFolder)); }

void NetworkLock::setTiming(int staleSeconds, int waitMilliseconds)
{
    networkTiming = {staleSeconds, waitMilliseconds};
}

NetworkLock::NetworkLock(const QString &dataFolder) : m_lock(QStringList{settingsPath(dataFolder)}, networkTiming) {}

namespace holdrecord {

QString fileName() { return QStringLiteral("held.ini"); }

QString path(const QString &programFolder) { return joinPath(programFolder, fileName()); }

const QByteArray DirPrefix = QByteArrayLiteral("Dir=");

QByteArray bytes(const SessionHold &hold, const QString &dataFolder)
{
    QList<QByteArray> lines;
    if (hold.loggedIn)
        lines.append(QByteArrayLiteral("User"));
    if (validGrade(hold.grade) && validSubject(hold.subject))
        lines.append(lockKey(hold.grade, hold.subject).toLatin1());
    if (validGrade(hold.homeroomGrade))
        lines.append(homeroomCounterKey(hold.homeroomGrade).toLatin1());
    if (!lines.isEmpty() && !dataFolder.isEmpty())
        lines.append(DirPrefix + dataFolder.toUtf8().toPercentEncoding("/\\:"));
    return linefile::join(lines);
}

QString dataFolder(const QByteArray &bytes)
{
    for (const QByteArray &line : linefile::split(bytes))
        if (line.startsWith(DirPrefix))
            return QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(DirPrefix.size())));
    return QString();
}

SessionHold parse(const QByteArray &bytes)
{
    SessionHold hold;
    for (const QByteArray &line : linefile::split(bytes)) {
        const QString key = QString::fromLatin1(line.trimmed());
        // Keys match case-insensitively and unknown lines are ignored; if one key type appears
        // twice, the last line wins.
        if (key.compare(QStringLiteral("User"), Qt::CaseInsensitive) == 0) {
            hold.loggedIn = true;
            continue;
        }
        for (int g = 1; g <= GradeCount; ++g) {
            if (key.compare(homeroomCounterKey(g), Qt::CaseInsensitive) == 0)
                hold.homeroomGrade = g;
            for (int s = 1; s <= SubjectCount; ++s)
                if (key.compare(lockKey(g, s), Qt::CaseInsensitive) == 0) {
                    hold.grade = g;
                    hold.subject = s;
                }
        }
    }
    return hold;
}

} // namespace holdrecord

Network::Network(const Folders &folders) : m_folders(folders) {}

namespace {

// The locks of a take and a give-back: the data folder's Tavrino.ini and this
// PC's record, with the timing of the Network lock.
SaveLock holdLock(const Folders &folders)
{
    // Both files are locked in one SaveLock, so another PC's take and this PC's record change
    // cannot interleave.
    return SaveLock(QStringList{settingsPath(folders.data), holdrecord::path(folders.program)}, networkTiming);
}

// Whether `recorded` (a record's data folder) is this data folder: the same
// name, or the same folder on disk.
bool isThisDataFolder(const QString &recorded, const QString &dataFolder)
{
    // Cleaned names are compared first, then sameFolder catches two different names for one
    // folder; an empty name never matches.
    return !recorded.isEmpty()
           && (QDir::cleanPath(recorded) == QDir::cleanPath(dataFolder) || sameFolder(recorded, dataFolder));
}

// The record as it stands: the keys it names, and whether they were raised
// in the data folder of `folders` (a record of another data folder, or of
// none, holds nothing here). A record that is there but cannot be read
// throws, so that it stops a write.
struct Kept
{
    SessionHold hold;
    bool here = true;

    SessionHold held() const { return here ? hold : SessionHold(); }
};

Kept readRecord(const Folders &folders)
{
    const QByteArray bytes = readFileIfPresent(holdrecord::path(folders.program)).value_or(QByteArray());
    Kept kept;
    kept.hold = holdrecord::parse(bytes);
    // An empty record counts as here. A record that holds keys but names no folder, or names
    // another one, is not here, so its keys are not lowered in this folder.
    kept.here = kept.hold.none() || isThisDataFolder(holdrecord::dataFolder(bytes), folders.data);
    return kept;
}

} // namespace

bool Network::takeLogin(int grade, int subject, int homeroomGrade)
{
    const SaveLock lock = holdLock(m_folders);
    // kept is what an earlier run of this PC still holds in this data folder, or nothing.
    const SessionHold kept = readRecord(m_folders).held();
    SessionHold hold;
    hold.loggedIn = true;
    hold.grade = grade;
    hold.subject = validGrade(grade) && validSubject(subject) ? subject : 0;
    hold.homeroomGrade = validGrade(homeroomGrade) ? homeroomGrade : 0;

    bool taken = false;
    const QByteArray settings = settingsAfter(m_folders.data, [&](Settings &s) {
        // The leftover hold is lowered before the lock test, so this PC's own stale lock cannot
        // block its new login.
        if (!kept.none())
            lower(s, kept);
        // Returning without raise leaves taken false, but the lowering of kept stays in the
        // computed bytes.
        if (hold.subject != 0 && s.subjectLock(grade, hold.subject))
            return;
        raise(s, hold);
        taken = true;
    });
    // Nothing was lowered and nothing was raised, so nothing is written.
    if (!taken && kept.none())
        return false;
    AtomicBatch batch;
    batch.add(settingsPath(m_folders.data), settings);
    // On a refusal with a leftover hold, the lowered settings and an empty record are committed
    // together; the empty record is then deleted below.
    batch.add(holdrecord::path(m_folders.program), holdrecord::bytes(taken ? hold : SessionHold(), m_folders.data));
    batch.commit(lock);
    if (!taken)
        deleteFile(holdrecord::path(m_folders.program), OnFault::ReturnFalse);
    return taken;
}

bool Network::releaseHeld()
{
    const QString record = holdrecord::path(m_folders.program);
    if (!fileExists(record))
        return false;
    const SaveLock lock = holdLock(m_folders);
    const Kept kept = readRecord(m_folders);
    // The record is left in place so that a start against its own data folder can give its keys
    // back.
    if (!kept.here)
        return false; // raised in another data folder: given back only there
    const SessionHold held = kept.hold;
    if (!held.none()) {
        const QByteArray settings = settingsAfter(m_folders.data, [&](Settings &s) { lower(s, held); });
        AtomicBatch batch;
        batch.add(settingsPath(m_folders.data), settings);
        batch.add(record, QByteArray());
        batch.commit(lock);
    }
    // Empty and whole: nothing is held, also when it stays.
    deleteFile(record, OnFault::ReturnFalse);
    return !held.none();
}

SessionHold Network::held() const { return readRecord(m_folders).held(); }

bool homeroomFree(const QString &dataFolder, int grade, int ownGrade, int ownSubject)
{
    const Settings settings = Settings::in(dataFolder);
    // A counter of at most 1 passes, so the asking homeroom teacher's own count is allowed; 2 or
    // more refuses.
    if (settings.homeroomCounter(grade) > 1)
        return false;
    for (int s = 1; s <= SubjectCount; ++s) {
        // The teacher's own lock is skipped only when the asked grade is also their working grade;
        // a lock of another grade is never skipped.
        if (grade == ownGrade && s == ownSubject)
            continue;
        if (settings.subjectLock(grade, s))
            return false;
    }
    return true;
}

} // namespace tvr
