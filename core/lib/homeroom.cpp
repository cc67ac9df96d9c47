#include "core/lib/homeroom.h"

#include "core/lib/categories.h"
#include "core/lib/clientstart.h"
#include "core/lib/network.h"
#include "core/lib/session.h"
#include "platform/recordfile.h"

namespace tvr {
namespace {

// Exactly one byte from '1' to '9' counts as a homeroom class, so an empty line or "10" means the
// teacher has none.
bool isHomeroomClassLine(const QByteArray &line) { return line.size() == 1 && line.at(0) >= '1' && line.at(0) <= '9'; }

// The career-guidance program is found under this platform's executable name
// or under its Windows name, whichever the school copied into the folder.
bool careerProgramPresent(const QString &programFolder)
{
    return fileExists(joinPath(programFolder, executableName(QStringLiteral("TVSinro"))))
           || fileExists(joinPath(programFolder, QStringLiteral("TVSinro.exe")));
}

} // namespace

QString homeroomMenuRefusal(const Session &session, const QString &dataFolder)
{
    const QByteArray grade = session.line(35);
    if (!(grade == "1" || grade == "2" || grade == "3") || !isHomeroomClassLine(session.line(36)))
        return QStringLiteral("担任の先生以外は実行できません");
    // grade.at(0) - '0' turns the already checked "1".."3" into 1..3. The teacher's own working
    // grade and subject digit go along, so the teacher's own subject lock does not count against
    // them.
    if (!homeroomFree(dataFolder, grade.at(0) - '0', session.grade(), session.subjectDigit()))
        return QStringLiteral("現在他の先生が作業中のため､実行できません");
    return QString();
}

bool careerEntryEnabled(const Session &session, const QString &programFolder)
{
    return session.line(35) == "3" && careerProgramPresent(programFolder);
}

QString careerEntryRefusal(const QString &programFolder)
{
    const QString notReady = QStringLiteral("進路指導データをインプットする準備ができていません\r"
                                            "進路指導担当者かシステム管理者に連絡して下さい");
    // The executable is checked before the four data files, so a folder that has the files but no
    // program still gets the not-ready message.
    if (!careerProgramPresent(programFolder))
        return notReady;
    const QString files[] = {
        joinPath(programFolder, QStringLiteral("data/sinro/koukou.dat")),
        joinPath(programFolder, QStringLiteral("data/sinro/tvs.dat")),
        joinPath(programFolder, QStringLiteral("data/sinro/tvsj.dat")),
        joinPath(programFolder, QStringLiteral("data/sinro/syoken.dat")),
    };
    for (const QString &file : files)
        if (!fileExists(file))
            return notReady;
    return QString();
}

QString classChangeRefusal(const Session &session, const QString &dataFolder)
{
    const QByteArray grade = session.line(35);
    if (!(grade == "1" || grade == "2") || !isHomeroomClassLine(session.line(36)))
        return QStringLiteral("この処理は１､２年の担任以外実行できません");

    // Grade 1 uses the onetwo files and grade 2 the twothr files; the category check and the
    // marker check below both build on this one stem.
    const QString stem = grade == "1" ? QStringLiteral("data/class/onetwo") : QStringLiteral("data/class/twothr");
    const QString notReady = QStringLiteral("まだクラス替えの準備が出来ていません｡学年管理者に連絡して下さい");
    const QString categories = joinPath(dataFolder, stem + QStringLiteral(".ini"));
    if (!fileExists(categories))
        return notReady;
    if (!readCategories(categories).any())
        return notReady;

    // The marker is checked last, so the already-started message only appears once the categories
    // are ready.
    if (fileExists(joinPath(dataFolder, stem + QStringLiteral("2.dat"))))
        return QStringLiteral("すでにクラス替え作業に入っています\rデータの修正は学年管理者に依頼して下さい");
    return QString();
}

} // namespace tvr
