/*
 * Tests the three gates of the homeroom menu as plain functions over a session and a folder.
 * homeroomMenuRefusal reads the grade counter and the subject locks from Tavrino.ini.
 * classChangeRefusal reads the class folder's category file and marker, and careerEntryEnabled and
 * careerEntryRefusal look for the career program and its data files. Each refusal function returns
 * an empty string when the way is open, otherwise the message to show.
 */
#include "core/lib/homeroom.h"

#include "core/lib/clientstart.h"
#include "core/lib/records.h"
#include "core/lib/session.h"
#include "tests/support/tempfolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

namespace {

const QString NotHomeroom = QStringLiteral("担任の先生以外は実行できません");
const QString Busy = QStringLiteral("現在他の先生が作業中のため､実行できません");
const QString NotGrade12 = QStringLiteral("この処理は１､２年の担任以外実行できません");
const QString NotReady = QStringLiteral("まだクラス替えの準備が出来ていません｡学年管理者に連絡して下さい");
const QString Begun = QStringLiteral("すでにクラス替え作業に入っています\rデータの修正は学年管理者に依頼して下さい");
const QString NoCareer = QStringLiteral(
    "進路指導データをインプットする準備ができていません\r進路指導担当者かシステム管理者に連絡して下さい");

// The session of a teacher of `subjectCode` logged in for `grade`, homeroom teacher of (hg, hc).
Session sessionOf(int grade, const QByteArray &subjectCode, int hg, int hc)
{
    TSenseiRec r = TSenseiRec::newRecord(5, "Zud");
    r.setTeacherName(sj("担任"));
    r.setSubjectCode(subjectCode);
    r.setHomeroomGrade(hg);
    r.setHomeroomClass(hc);
    // Builds the session from the login lines of teacher record 5, so only the login grade and the
    // record's fields set above matter.
    return Session(session::loginLines(r, grade));
}

} // namespace

TEST(TmenuGates, HomeroomMenuOpensByTheCounterAndTheOtherLocksOfTheGrade)
{
    struct Case
    {
        const char *name;
        int grade;
        QByteArray code;
        int hg, hc;
        QByteArray ini;
        QString expected;
    };
    // The homeroom needs both a grade and a class. The login grade's counter passes at 1 and
    // refuses at 2, and any other subject lock of the homeroom grade refuses. The teacher's own
    // lock (codes 41 and 42 share 2Rika) passes only when logged in for that grade. Locks and
    // counters of other grades are ignored.
    const Case cases[] = {
        {"no homeroom", 2, "41", 0, 0, "", NotHomeroom},
        {"homeroom grade without class", 2, "41", 2, 0, "", NotHomeroom},
        {"own counter only", 2, "41", 2, 3, "[Network]\r\n2Grade=1\r\n", QString()},
        {"second homeroom teacher", 2, "41", 2, 3, "[Network]\r\n2Grade=2\r\n", Busy},
        {"own lock ignored", 2, "41", 2, 3, "[Network]\r\n2Grade=1\r\n2Rika=1\r\n", QString()},
        {"own column 2 shares the lock", 2, "42", 2, 3, "[Network]\r\n2Rika=1\r\n", QString()},
        {"another subject of the grade", 2, "41", 2, 3, "[Network]\r\n2Koku=1\r\n", Busy},
        {"another grade's lock", 2, "41", 2, 3, "[Network]\r\n1Koku=1\r\n3Gika=1\r\n", QString()},
        {"own subject, logged in for another grade", 1, "41", 2, 3, "[Network]\r\n2Rika=1\r\n", Busy},
        {"counter of another grade", 2, "41", 2, 3, "[Network]\r\n1Grade=5\r\n", QString()},
    };
    for (const Case &c : cases) {
        test::TempFolder data;
        if (!c.ini.isEmpty())
            data.write(QStringLiteral("Tavrino.ini"), c.ini);
        EXPECT_EQ(homeroomMenuRefusal(sessionOf(c.grade, c.code, c.hg, c.hc), data.path()), c.expected) << c.name;
    }
}

TEST(TmenuGates, ClassChangeGateGivesItsMessagesInOrder)
{
    // prepared names one category (No4) beside 未登録 and an empty entry, while unprepared holds only
    // 未登録 and empty entries and so reads as not ready.
    const QByteArray prepared = sj("[Bunrui]\r\nNo1=未登録\r\nNo2=\r\nNo4=進学希望\r\n");
    const QByteArray unprepared = sj("[Bunrui]\r\nNo1=未登録\r\nNo2=\r\nNo6=未登録\r\n");
    struct Case
    {
        const char *name;
        int hg, hc;
        QList<std::pair<const char *, QByteArray>> files;
        QString expected;
    };
    // The order is: a homeroom of grade 1 or 2 with a class, then a Bunrui section in that grade's
    // ini naming a category, then no marker .dat for that grade. So an unprepared file with a
    // marker still reads NotReady. Grade 1 uses the onetwo files and grade 2 the twothr files.
    const Case cases[] = {
        {"grade 3", 3, 1, {{"data/class/twothr.ini", prepared}}, NotGrade12},
        {"no homeroom", 0, 0, {}, NotGrade12},
        {"grade 1 without class", 1, 0, {{"data/class/onetwo.ini", prepared}}, NotGrade12},
        {"no category file", 1, 2, {}, NotReady},
        {"categories not prepared",
         1,
         2,
         {{"data/class/onetwo.ini", unprepared}, {"data/class/onetwo2.dat", ""}},
         NotReady},
        {"empty Bunrui", 1, 2, {{"data/class/onetwo.ini", "[Other]\r\nNo1=x\r\n"}}, NotReady},
        {"grade 1 open", 1, 2, {{"data/class/onetwo.ini", prepared}}, QString()},
        {"reassignment begun", 1, 2, {{"data/class/onetwo.ini", prepared}, {"data/class/onetwo2.dat", ""}}, Begun},
        {"grade 2 reads its own files", 2, 9, {{"data/class/onetwo.ini", prepared}}, NotReady},
        {"grade 2 ignores grade 1's marker",
         2,
         9,
         {{"data/class/twothr.ini", prepared}, {"data/class/onetwo2.dat", ""}},
         QString()},
        {"grade 2 begun", 2, 9, {{"data/class/twothr.ini", prepared}, {"data/class/twothr2.dat", ""}}, Begun},
    };
    for (const Case &c : cases) {
        test::TempFolder data;
        for (const auto &[path, bytes] : c.files)
            data.write(QString::fromUtf8(path), bytes);
        // Every case logs in for grade 1 with subject 11, so only the homeroom grade picks the
        // files.
        EXPECT_EQ(classChangeRefusal(sessionOf(1, "11", c.hg, c.hc), data.path()), c.expected) << c.name;
    }
}

TEST(TmenuGates, CareerEntryNeedsTheCareerProgramAndItsFourFiles)
{
    // The program under this platform's executable name or under its Windows name.
    for (const QString &name : {executableName(QStringLiteral("TVSinro")), QStringLiteral("TVSinro.exe")}) {
        test::TempFolder program;
        // Logged in for grade 1 with homeroom grade 3, so the gate goes by the homeroom grade.
        const Session grade3 = sessionOf(1, "11", 3, 4);
        EXPECT_FALSE(careerEntryEnabled(grade3, program.path()));
        // A file merely named TVSinro with another extension does not count as the program.
        program.write(QStringLiteral("TVSinro.txt"), "");
        EXPECT_FALSE(careerEntryEnabled(grade3, program.path()));
        program.write(name, "");
        EXPECT_TRUE(careerEntryEnabled(grade3, program.path())) << name.toStdString();
        // Homeroom grade 2 is refused even with the program present.
        EXPECT_FALSE(careerEntryEnabled(sessionOf(1, "11", 2, 4), program.path()));

        const QStringList files = {QStringLiteral("data/sinro/koukou.dat"), QStringLiteral("data/sinro/tvs.dat"),
                                   QStringLiteral("data/sinro/tvsj.dat"), QStringLiteral("data/sinro/syoken.dat")};
        // Each of the four files is required: the refusal is checked just before each file is
        // added and holds until the last one is written.
        for (const QString &file : files) {
            EXPECT_EQ(careerEntryRefusal(program.path()), NoCareer) << file.toStdString();
            program.write(file, "x");
        }
        EXPECT_EQ(careerEntryRefusal(program.path()), QString()) << name.toStdString();
        // Removing the program brings the refusal back, so careerEntryRefusal checks the program
        // as well as the files.
        QFile::remove(program.file(name));
        EXPECT_EQ(careerEntryRefusal(program.path()), NoCareer) << name.toStdString();
    }
}
