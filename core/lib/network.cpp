#include "core/lib/network.h"

#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "platform/recordfile.h"

#include <algorithm>

namespace tvr {
namespace {

FileLock::Timing networkTiming{5, 6000};

const QString NetworkSection = QStringLiteral("Network");

} // namespace

QString NetworkLock::lockPath(const QString &dataFolder)
{
    return FileLock::lockPath(joinPath(dataFolder, QStringLiteral("Tavrino.ini")));
}

void NetworkLock::setTiming(int staleSeconds, int waitMilliseconds)
{
    networkTiming = {staleSeconds, waitMilliseconds};
}

NetworkLock::NetworkLock(const QString &dataFolder)
    : m_lock(QStringList{joinPath(dataFolder, QStringLiteral("Tavrino.ini"))}, networkTiming)
{
}

SessionHold SessionHold::of(const Session &session)
{
    SessionHold hold;
    const int n = session.lineCount();
    if (n == 0)
        return hold;
    hold.loggedIn = session.loggedIn();
    hold.grade = session.grade();
    hold.subject = n > 3 ? session.subjectDigit() : 0;
    hold.homeroomGrade = n > 35 ? session.homeroomGrade() : 0;
    return hold;
}

Network::Network(QString dataFolder) : m_dataFolder(std::move(dataFolder)) {}

bool Network::takeLogin(int grade, int subject, int homeroomGrade)
{
    NetworkLock lock(m_dataFolder);
    Settings settings = Settings::in(m_dataFolder);
    const bool ownsSubject = grade >= 1 && grade <= 3 && subject >= 1 && subject <= 9;
    if (ownsSubject && settings.subjectLock(grade, subject))
        return false;
    // The keys of one take are one replace of the file: all of them or none.
    IniFile &ini = settings.ini();
    ini.begin();
    ini.writeInteger(NetworkSection, QStringLiteral("User"), settings.user() + 1);
    if (homeroomGrade >= 1 && homeroomGrade <= 3)
        ini.writeInteger(NetworkSection, homeroomCounterKey(homeroomGrade),
                         settings.homeroomCounter(homeroomGrade) + 1);
    if (ownsSubject)
        ini.writeBool(NetworkSection, lockKey(grade, subject), true);
    lock.requireHeld();
    ini.commit();
    return true;
}

void Network::release(const SessionHold &hold)
{
    if (hold.none())
        return;
    NetworkLock lock(m_dataFolder);
    Settings settings = Settings::in(m_dataFolder);
    IniFile &ini = settings.ini();
    ini.begin();
    if (hold.loggedIn)
        ini.writeInteger(NetworkSection, QStringLiteral("User"), std::max(settings.user() - 1, 0));
    if (hold.homeroomGrade >= 1 && hold.homeroomGrade <= 3) {
        const int count = settings.homeroomCounter(hold.homeroomGrade);
        if (count > 0)
            ini.writeInteger(NetworkSection, homeroomCounterKey(hold.homeroomGrade), count - 1);
    }
    if (hold.grade >= 1 && hold.grade <= 3 && hold.subject >= 1 && hold.subject <= 9)
        ini.writeBool(NetworkSection, lockKey(hold.grade, hold.subject), false);
    lock.requireHeld();
    ini.commit();
}

bool Network::homeroomFree(int grade, int ownGrade, int ownSubject) const
{
    const Settings settings = Settings::in(m_dataFolder);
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
