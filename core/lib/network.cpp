#include "core/lib/network.h"

#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "platform/atomicwrite.h"
#include "platform/error.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"

#include <algorithm>
#include <functional>

namespace tvr {
namespace {

FileLock::Timing networkTiming{5, 6000};

const QString NetworkSection = QStringLiteral("Network");

bool validGrade(int grade) { return grade >= 1 && grade <= GradeCount; }
bool validSubject(int subject) { return subject >= 1 && subject <= SubjectCount; }

// The bytes the data folder's Tavrino.ini is to hold after `change`, made by
// the INI class itself, so that they are the bytes its single writes give.
QByteArray settingsAfter(const QString &dataFolder, const std::function<void(Settings &)> &change)
{
    Settings settings = Settings::in(dataFolder);
    settings.ini().begin();
    change(settings);
    return settings.ini().pendingBytes();
}

void lower(Settings &settings, const SessionHold &hold)
{
    IniFile &ini = settings.ini();
    if (hold.loggedIn)
        ini.writeInteger(NetworkSection, QStringLiteral("User"), std::max(settings.user() - 1, 0));
    if (validGrade(hold.homeroomGrade)) {
        const int count = settings.homeroomCounter(hold.homeroomGrade);
        if (count > 0)
            ini.writeInteger(NetworkSection, homeroomCounterKey(hold.homeroomGrade), count - 1);
    }
    if (validGrade(hold.grade) && validSubject(hold.subject))
        ini.writeBool(NetworkSection, lockKey(hold.grade, hold.subject), false);
}

void raise(Settings &settings, const SessionHold &hold)
{
    IniFile &ini = settings.ini();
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

QByteArray bytes(const SessionHold &hold)
{
    QList<QByteArray> lines;
    if (hold.loggedIn)
        lines.append(QByteArrayLiteral("User"));
    if (validGrade(hold.grade) && validSubject(hold.subject))
        lines.append(lockKey(hold.grade, hold.subject).toLatin1());
    if (validGrade(hold.homeroomGrade))
        lines.append(homeroomCounterKey(hold.homeroomGrade).toLatin1());
    return linefile::join(lines);
}

SessionHold parse(const QByteArray &bytes)
{
    SessionHold hold;
    for (const QByteArray &line : linefile::split(bytes)) {
        const QString key = QString::fromLatin1(line.trimmed());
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
    return SaveLock(QStringList{settingsPath(folders.data), holdrecord::path(folders.program)}, networkTiming);
}

// What the record says, read under its lock: a record that is there but
// cannot be read stops the write.
SessionHold readRecord(const QString &programFolder)
{
    return holdrecord::parse(readFileIfPresent(holdrecord::path(programFolder)).value_or(QByteArray()));
}

} // namespace

bool Network::takeLogin(int grade, int subject, int homeroomGrade)
{
    const SaveLock lock = holdLock(m_folders);
    const SessionHold kept = readRecord(m_folders.program);
    SessionHold hold;
    hold.loggedIn = true;
    hold.grade = grade;
    hold.subject = validGrade(grade) && validSubject(subject) ? subject : 0;
    hold.homeroomGrade = validGrade(homeroomGrade) ? homeroomGrade : 0;

    bool taken = false;
    const QByteArray settings = settingsAfter(m_folders.data, [&](Settings &s) {
        if (!kept.none())
            lower(s, kept);
        if (hold.subject != 0 && s.subjectLock(grade, hold.subject))
            return;
        raise(s, hold);
        taken = true;
    });
    if (!taken && kept.none())
        return false;
    AtomicBatch batch;
    batch.add(settingsPath(m_folders.data), settings);
    batch.add(holdrecord::path(m_folders.program), holdrecord::bytes(taken ? hold : SessionHold()));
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
    const SessionHold held = readRecord(m_folders.program);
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

SessionHold Network::held() const
{
    return holdrecord::parse(readFileIfPresent(holdrecord::path(m_folders.program)).value_or(QByteArray()));
}

bool homeroomFree(const QString &dataFolder, int grade, int ownGrade, int ownSubject)
{
    const Settings settings = Settings::in(dataFolder);
    if (settings.homeroomCounter(grade) > 1)
        return false;
    for (int s = 1; s <= SubjectCount; ++s) {
        if (grade == ownGrade && s == ownSubject)
            continue;
        if (settings.subjectLock(grade, s))
            return false;
    }
    return true;
}

} // namespace tvr
