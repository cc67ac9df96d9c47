/*
 * Tests filecheck, which brings a data folder up to its full set of folders and files: subject
 * files, rosters, attendance summaries, monthly files and the teacher master, with passwords taken
 * from a Security value. Each run reports what it made in createdFolders, createdFiles and
 * convertedRosters, and writes nothing when all is in place. It converts 192-byte rosters by way
 * of a .old copy and builds a missing monthly file from the summary. WriteWatch and WriterHooks
 * let the tests count writes and make them fail, and child processes run or kill filecheck, so the
 * checks cover failed, killed and concurrent starts, which must leave only whole files.
 */
#include "core/lib/filecheck.h"
#include "core/lib/slots.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "platform/temporaries.h"
#include "tests/support/children.h"
#include "tests/support/tempfolder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>

using namespace tvr;
using tvr::test::sj;

namespace {

// The second and third fields are the passwords: the passwords test shows the third going to
// record 0 and the second to every other record.
const Security defaults{QStringLiteral("zentrova"), "Zud", "3859", ""};

// Counts the writes of whole files and records while it lives; optionally
// makes the writes to one file fail.
class WriteWatch
{
public:
    explicit WriteWatch(QString failOn = QString()) : m_failOn(std::move(failOn))
    {
        // The hook runs for each write and counts it. Returning false makes that write fail; here
        // that happens only for a path ending in m_failOn, and an empty m_failOn lets every write
        // through.
        m_hooks.setFailureHook([this](const QString &path) {
            ++writes;
            return m_failOn.isEmpty() || !path.endsWith(m_failOn);
        });
    }
    int writes = 0;

private:
    QString m_failOn;
    WriterHooks m_hooks;
};

// Every file under the folder with its size, relative paths.
std::map<QString, qint64> listing(const test::TempFolder &dir)
{
    std::map<QString, qint64> files;
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Keys are paths relative to the folder, the same form filecheck reports. Hidden files are
        // included, so a leftover temporary is counted.
        files[it.filePath().mid(dir.path().size())] = it.fileInfo().size();
    }
    return files;
}

QByteArray expectedSubjectFile(int grade)
{
    QByteArray bytes;
    // One record for each slot 0 to 499, built from the slot's class and place; 500 records give
    // the 1032000 bytes checked below, 2064 per record.
    for (int slot = 0; slot < 500; ++slot)
        bytes += TKyoukaRec::created(grade, classOfSlot(slot), storedNumber(placeOfSlot(slot))).raw().bytes();
    return bytes;
}

QByteArray expectedRoster(int grade)
{
    QByteArray bytes;
    // 500 records give the 174000 bytes of a current roster, 348 per record.
    for (int slot = 0; slot < 500; ++slot)
        bytes += TMeiboRec::created(grade, slot).raw().bytes();
    return bytes;
}

// An old 192-byte roster with plain names and a flag pattern.
QByteArray oldRoster(int grade)
{
    QByteArray bytes;
    for (int i = 0; i < 500; ++i) {
        // Layout: bytes 0 to 3 hold grade, class, stored number and i % 50 + 1. The family name is
        // at 4, the given name at 21, sex at 30, the enrolled flag at 33, and the two kana at 34
        // and 47.
        Record r(192);
        r.setByte(0, quint8(grade));
        r.setByte(1, quint8(classOfSlot(i)));
        r.setByte(2, quint8(storedNumber(placeOfSlot(i))));
        r.setByte(3, quint8(i % 50 + 1));
        r.setString(4, 16, sj("山田") + QByteArray::number(i));
        r.setString(21, 8, sj("太郎"));
        r.setString(30, 2, sj(i % 2 ? "女" : "男"));
        r.setFlag(33, i % 3 == 0);
        r.setString(34, 12, sj("やまだ"));
        r.setString(47, 12, sj("たろう"));
        // Bytes 60 to 191 differ from record to record, so the test can see that the block is
        // moved whole.
        for (int b = 60; b < 192; ++b)
            r.setByte(b, quint8((b * 7 + i) % 251));
        bytes += r.bytes();
    }
    return bytes;
}

// Grade file path relative to the folder: "" gives the roster, "s" the summary, "sN" monthly file
// N, and a digit a subject file.
QString rel(int grade, const char *suffix) { return gradeFilePath(QString(), grade, QLatin1String(suffix)); }

} // namespace

TEST(Filecheck, EmptyFolderGetsEveryFolderAndFile)
{
    test::TempFolder dir;
    const FileCheckResult result = filecheck(dir.path(), defaults);

    EXPECT_EQ(result.createdFolders,
              QStringList({QStringLiteral("data"), QStringLiteral("data/first"), QStringLiteral("data/second"),
                           QStringLiteral("data/third"), QStringLiteral("data/exp"), QStringLiteral("data/class"),
                           QStringLiteral("data/teacher")}));
    for (const QString &f : result.createdFolders)
        EXPECT_TRUE(QFileInfo(dir.file(f)).isDir()) << f.toStdString();

    // 67 files: 27 subject files (9 per grade), 3 rosters, 3 summaries, 33 monthly files (11 per
    // grade) and the master.
    ASSERT_EQ(result.createdFiles.size(), 27 + 3 + 3 + 33 + 1);
    // Subject files come subject by subject with the three grades interleaved, so [26] is grade 3
    // subject 9. Rosters, summaries and monthly files then follow grade by grade, so grade 1's
    // monthly files are [33] to [43].
    EXPECT_EQ(result.createdFiles[0], QStringLiteral("data/first/tvr11.dat"));
    EXPECT_EQ(result.createdFiles[1], QStringLiteral("data/second/tvr21.dat"));
    EXPECT_EQ(result.createdFiles[2], QStringLiteral("data/third/tvr31.dat"));
    EXPECT_EQ(result.createdFiles[3], QStringLiteral("data/first/tvr12.dat"));
    EXPECT_EQ(result.createdFiles[26], QStringLiteral("data/third/tvr39.dat"));
    EXPECT_EQ(result.createdFiles[27], QStringLiteral("data/first/tvr1.dat"));
    EXPECT_EQ(result.createdFiles[30], QStringLiteral("data/first/tvr1s.dat"));
    EXPECT_EQ(result.createdFiles[33], QStringLiteral("data/first/tvr1s1.dat"));
    EXPECT_EQ(result.createdFiles[43], QStringLiteral("data/first/tvr1s11.dat"));
    EXPECT_EQ(result.createdFiles.last(), QStringLiteral("data/teacher/master.dat"));
    EXPECT_TRUE(result.convertedRosters.isEmpty());

    // Nothing else in the folder: no temporary file is left behind.
    EXPECT_EQ(listing(dir).size(), size_t(67));

    for (int g = 1; g <= 3; ++g) {
        const QByteArray subject = expectedSubjectFile(g);
        ASSERT_EQ(subject.size(), 1032000);
        for (int s = 1; s <= 9; ++s)
            EXPECT_EQ(dir.read(rel(g, QByteArray::number(s).constData())), subject) << g << s;
        EXPECT_EQ(dir.read(rel(g, "")), expectedRoster(g));
        // Summaries hold 500 zero records of 144 bytes each, and monthly files hold 500 zero
        // records of 40 bytes each.
        EXPECT_EQ(dir.read(rel(g, "s")), QByteArray(72000, '\0'));
        for (int m = 1; m <= 11; ++m)
            EXPECT_EQ(dir.read(rel(g, QStringLiteral("s%1").arg(m).toLatin1().constData())), QByteArray(20000, '\0'));
    }
    EXPECT_EQ(dir.size(QStringLiteral("data/first/tvr1.dat")), 174000);

    const auto master = readTeacherMaster(dir.file(QStringLiteral("data/teacher/master.dat")));
    // 61 records of 415 bytes.
    EXPECT_EQ(dir.size(QStringLiteral("data/teacher/master.dat")), 25315);
    EXPECT_EQ(master[0].raw(), TSenseiRec::createdAdministrator("Zud", "3859").raw());
    EXPECT_EQ(master[0].teacherName(), sj("ｼｽﾃﾑ管理者"));
    EXPECT_EQ(master[0].password(), QByteArray("3859"));
    EXPECT_TRUE(master[0].isAdministrator());
    // Records 1 to 59 are plain teachers numbered i + 1. Record 60 is the bulk entry profile,
    // numbered 61, with elective flags set.
    for (int i = 1; i < 60; ++i) {
        EXPECT_EQ(master[size_t(i)].raw(), TSenseiRec::newRecord(i + 1, "Zud").raw()) << i;
    }
    EXPECT_EQ(master[59].teacherName(), QByteArray("Noname"));
    EXPECT_EQ(master[60].raw(), TSenseiRec::bulkEntryProfile("Zud").raw());
    EXPECT_EQ(master[60].teacherNo(), 61);
    EXPECT_TRUE(master[60].electiveFlag(3, 12));
}

TEST(Filecheck, PasswordsComeFromTheSecuritySettings)
{
    test::TempFolder dir;
    filecheck(dir.path(), Security{QStringLiteral("w"), "new1", "adm9", ""});
    const auto master = readTeacherMaster(dir.file(QStringLiteral("data/teacher/master.dat")));
    EXPECT_EQ(master[0].password(), QByteArray("adm9"));
    EXPECT_EQ(master[1].password(), QByteArray("new1"));
    EXPECT_EQ(master[60].password(), QByteArray("new1"));
}

TEST(Filecheck, ASecondStartWritesNothingAndAMissingFileIsMadeAlone)
{
    test::TempFolder dir;
    filecheck(dir.path(), defaults);
    const auto before = listing(dir);
    const QDateTime stamp = QFileInfo(dir.file(QStringLiteral("data/teacher/master.dat"))).lastModified();
    {
        WriteWatch watch;
        const FileCheckResult again = filecheck(dir.path(), defaults);
        // WriteWatch counts every write during the second run. Zero means no file was rewritten,
        // and the unchanged listing and master timestamp confirm it.
        EXPECT_EQ(watch.writes, 0);
        EXPECT_TRUE(again.createdFolders.isEmpty());
        EXPECT_TRUE(again.createdFiles.isEmpty());
    }
    EXPECT_EQ(listing(dir), before);
    EXPECT_EQ(QFileInfo(dir.file(QStringLiteral("data/teacher/master.dat"))).lastModified(), stamp);

    ASSERT_TRUE(QFile::remove(dir.file(QStringLiteral("data/second/tvr25.dat"))));
    const FileCheckResult third = filecheck(dir.path(), defaults);
    EXPECT_EQ(third.createdFiles, QStringList{QStringLiteral("data/second/tvr25.dat")});
    const auto records = readSubjectFile(dir.file(QStringLiteral("data/second/tvr25.dat")));
    // Record 75 of the remade grade 2 file belongs to class 2, number 31. Totals start at NoScore
    // and scores at 0, and record 499 has number 55.
    EXPECT_EQ(records[75].grade(), 2);
    EXPECT_EQ(records[75].classNumber(), 2);
    EXPECT_EQ(records[75].number(), 31);
    EXPECT_EQ(records[75].total(15, TKyoukaRec::Combined), NoScore);
    EXPECT_EQ(records[75].score(16, TKyoukaRec::Column1, 1), 0);
    EXPECT_EQ(records[499].number(), 55);
    EXPECT_EQ(listing(dir), before);
}

TEST(Filecheck, AnOldRosterIsConvertedAndAMissingOneMadeEmpty)
{
    test::TempFolder dir;
    const QByteArray old = oldRoster(1);
    // 500 records of 192 bytes.
    ASSERT_EQ(old.size(), 96000);
    dir.write(QStringLiteral("data/first/tvr1.dat"), old);
    // 100000 bytes matches neither 96000 nor the current 174000, so this file is not converted.
    dir.write(QStringLiteral("data/third/tvr3.dat"), QByteArray(100000, 'x'));

    const FileCheckResult result = filecheck(dir.path(), defaults);
    EXPECT_EQ(result.convertedRosters, QStringList{QStringLiteral("data/first/tvr1.dat")});
    EXPECT_FALSE(dir.exists(QStringLiteral("data/first/tvr1.old")));
    // A roster of any other size is left alone.
    EXPECT_EQ(dir.read(QStringLiteral("data/third/tvr3.dat")), QByteArray(100000, 'x'));

    const auto converted = readRoster(dir.file(QStringLiteral("data/first/tvr1.dat")));
    EXPECT_EQ(dir.size(QStringLiteral("data/first/tvr1.dat")), 174000);
    for (int i = 0; i < 500; ++i) {
        SCOPED_TRACE(i);
        const TMeiboRec &r = converted[size_t(i)];
        const Record o(old.mid(i * 192, 192));
        EXPECT_EQ(r.raw().slice(0, 4), o.slice(0, 4));
        EXPECT_EQ(r.familyName(), sj("山田") + QByteArray::number(i));
        EXPECT_EQ(r.givenName(), sj("太郎"));
        EXPECT_EQ(r.familyKana(), sj("やまだ"));
        EXPECT_EQ(r.givenKana(), sj("たろう"));
        // The stored byte is the encoded byte XOR ScrambleKey, while familyName reads it back
        // plain.
        EXPECT_EQ(r.raw().byte(4 + 1), quint8(sj("山").at(0)) ^ ScrambleKey); // stored scrambled
        EXPECT_TRUE(r.realFamilyName().isEmpty());
        EXPECT_TRUE(r.realGivenName().isEmpty());
        EXPECT_TRUE(r.realFamilyKana().isEmpty());
        EXPECT_TRUE(r.realGivenKana().isEmpty());
        EXPECT_EQ(r.sex(), sj(i % 2 ? "女" : "男"));
        EXPECT_EQ(r.enrolled(), i % 3 == 0);
        // The old bytes 60 to 191 are carried unchanged to 216 to 347.
        EXPECT_EQ(r.raw().slice(216, 132), o.slice(60, 132));
    }

    // Grade 2 was missing in the same start: a clean roster, no names from grade 1.
    const auto fresh = readRoster(dir.file(QStringLiteral("data/second/tvr2.dat")));
    for (const TMeiboRec &r : fresh) {
        EXPECT_TRUE(r.familyName().isEmpty());
        EXPECT_EQ(r.mixedNo(), 0);
        EXPECT_FALSE(r.classChange(1));
        EXPECT_EQ(r.raw().slice(216, 6), QByteArray(6, '\0'));
    }

    // The converted roster is left alone at the next start.
    WriteWatch watch;
    // A 174000-byte roster is not converted again, and no write happens.
    EXPECT_TRUE(filecheck(dir.path(), defaults).convertedRosters.isEmpty());
    EXPECT_EQ(watch.writes, 0);
}

TEST(Filecheck, AnInterruptedConversionIsDoneAgainFromTheOldCopy)
{
    test::TempFolder dir;
    const QByteArray old = oldRoster(2);
    dir.write(QStringLiteral("data/second/tvr2.dat"), old);
    {
        // Failing the write of the new roster leaves the old bytes in tvr2.old and no tvr2.dat.
        WriteWatch failing(QStringLiteral("/tvr2.dat"));
        EXPECT_THROW(filecheck(dir.path(), defaults), Error);
    }
    // The old roster waits as tvr2.old; no half roster stands in its place.
    EXPECT_EQ(dir.read(QStringLiteral("data/second/tvr2.old")), old);
    EXPECT_FALSE(dir.exists(QStringLiteral("data/second/tvr2.dat")));

    // The rerun converts from tvr2.old and then deletes it.
    const FileCheckResult rerun = filecheck(dir.path(), defaults);
    EXPECT_EQ(rerun.convertedRosters, QStringList{QStringLiteral("data/second/tvr2.dat")});
    EXPECT_FALSE(dir.exists(QStringLiteral("data/second/tvr2.old")));
    const auto roster = readRoster(dir.file(QStringLiteral("data/second/tvr2.dat")));
    EXPECT_EQ(roster[499].familyName(), sj("山田499"));

    // Stopped after the new roster was complete but before .old was deleted:
    // the roster as it stands (with a name entered since) is kept.
    {
        // Record 7 is renamed so the test can tell a kept roster from a reconverted one. A
        // new-size roster with a .old beside it must be kept, and the .old deleted.
        RecordFile file(dir.file(QStringLiteral("data/second/tvr2.dat")), TMeiboRec::Size, RecordFile::ReadWrite);
        file.update(7, [](Record &r) {
            TMeiboRec rec(r);
            rec.setFamilyName(sj("田中"));
            r = rec.raw();
        });
    }
    dir.write(QStringLiteral("data/second/tvr2.old"), old);
    EXPECT_TRUE(filecheck(dir.path(), defaults).convertedRosters.isEmpty());
    EXPECT_FALSE(dir.exists(QStringLiteral("data/second/tvr2.old")));
    EXPECT_EQ(readRoster(dir.file(QStringLiteral("data/second/tvr2.dat")))[7].familyName(), sj("田中"));
}

TEST(Filecheck, AFailedWriteLeavesNoHalfFileAndARerunCompletes)
{
    test::TempFolder dir;
    {
        // Files are written in createdFiles order, so tvr11 and tvr21 are made before tvr31 fails.
        // The Error names the failed file.
        WriteWatch failing(QStringLiteral("/tvr31.dat"));
        try {
            filecheck(dir.path(), defaults);
            FAIL() << "the write should fail";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("tvr31.dat"))) << e.message().toStdString();
        }
    }
    const auto partial = listing(dir);
    // What was made before the failure stays; the failed file and everything after it is absent.
    EXPECT_EQ(partial.size(), size_t(2));
    EXPECT_EQ(partial.at(QStringLiteral("data/first/tvr11.dat")), 1032000);
    EXPECT_EQ(partial.at(QStringLiteral("data/second/tvr21.dat")), 1032000);

    const FileCheckResult rerun = filecheck(dir.path(), defaults);
    // 65 is 67 minus the 2 files already made; the rerun starts at the file that failed.
    EXPECT_EQ(rerun.createdFiles.size(), 65);
    EXPECT_EQ(rerun.createdFiles.first(), QStringLiteral("data/third/tvr31.dat"));
    EXPECT_EQ(listing(dir).size(), size_t(67));
}

TEST(Filecheck, AFileAnotherPcMadeMeanwhileStaysAndTwoFirstStartsAtOnceMakeEachFileWhole)
{
    // Another PC's first start makes the first subject file while this one is
    // still writing its files: that one stays as the other PC made it.
    {
        test::TempFolder dir;
        const QString first = dir.file(QStringLiteral("data/first/tvr11.dat"));
        WriterHooks hooks;
        // Plants a foreign tvr11 at the first write for tvr31 while tvr11 is still absent, and
        // returns true so that every write proceeds. filecheck must keep the planted file and
        // report only the 66 files it made.
        hooks.setFailureHook([&](const QString &path) {
            if (path.endsWith(QStringLiteral("tvr31.dat")) && !QFile::exists(first))
                dir.write(QStringLiteral("data/first/tvr11.dat"), "the other PC's");
            return true;
        });
        const FileCheckResult made = filecheck(dir.path(), defaults);
        EXPECT_EQ(dir.read(QStringLiteral("data/first/tvr11.dat")), "the other PC's");
        EXPECT_EQ(made.createdFiles.size(), 66);
        EXPECT_FALSE(made.createdFiles.contains(QStringLiteral("data/first/tvr11.dat")));
        EXPECT_EQ(listing(dir).size(), size_t(67)) << "no temporary, journal or lock file left";
    }
    // Two PCs start on one empty folder at the same moment.
    test::TempFolder dir;
    // Two child processes run filecheck on the same folder; wait returns their exit codes.
    test::Children pcs(2, [&](int) {
        filecheck(dir.path(), defaults);
        return 0;
    });
    EXPECT_EQ(pcs.wait(), (std::vector<int>{0, 0}));
    const auto files = listing(dir);
    EXPECT_EQ(files.size(), size_t(67)) << "no temporary, journal or lock file left";
    for (int g = 1; g <= GradeCount; ++g) {
        EXPECT_EQ(dir.read(rel(g, "1")), expectedSubjectFile(g));
        EXPECT_EQ(dir.read(gradeFilePath(QString(), g, QString())), expectedRoster(g));
    }
}

TEST(Filecheck, AFirstStartKilledAtAnyMomentLeavesWholeFilesAndTheNextStartMakesTheRest)
{
    test::TempFolder whole;
    filecheck(whole.path(), defaults);
    const auto made = listing(whole);
    // span is how long one full first start takes in a child; the kills are spread over it.
    const auto span = test::timeInChild([&] {
        test::TempFolder dir;
        filecheck(dir.path(), defaults);
    });
    constexpr int Kills = 12;
    int killed = 0;
    for (int k = 0; k < Kills; ++k) {
        test::TempFolder dir;
        // Run k is killed after k twelfths of span, so k = 0 kills at once; killedAfter's result
        // adds to killed.
        killed += test::killedAfter(span * k / Kills, [&] { filecheck(dir.path(), defaults); });
        for (const auto &[name, size] : listing(dir)) {
            const QString file = QFileInfo(name).fileName();
            // A kill may leave files with filecheck's own temporary names behind.
            if (isOwnTemporaryName(file))
                continue; // for the clean-up of the next start
            // Every other file must be one the full run makes, with the same bytes.
            ASSERT_TRUE(made.count(name)) << name.toStdString();
            EXPECT_EQ(dir.read(name), whole.read(name)) << name.toStdString() << " whole";
        }
        filecheck(dir.path(), defaults);
        for (const auto &[name, size] : made)
            EXPECT_EQ(dir.read(name), whole.read(name)) << name.toStdString() << " after the next start";
    }
    // More than 3 of the 12 runs must actually be killed before they finish.
    EXPECT_GT(killed, Kills / 4) << "most kills come while the start runs";
}

TEST(Filecheck, AMissingMonthlyFileStartsFromTheSummary)
{
    test::TempFolder dir;
    filecheck(dir.path(), defaults);
    {
        // Record 12 of the summary gets May totals for categories 1, 7 and 8 and a June total.
        // Only May's file is then removed and remade.
        RecordFile summary(dir.file(QStringLiteral("data/first/tvr1s.dat")), TSyukketuRec::Size, RecordFile::ReadWrite);
        summary.update(12, [](Record &r) {
            r.setByte(8, 3);  // May, category 1
            r.setByte(14, 4); // May, category 7
            r.setByte(15, 9); // May, category 8: not carried over
            r.setByte(16, 5); // June
        });
    }
    ASSERT_TRUE(QFile::remove(dir.file(QStringLiteral("data/first/tvr1s2.dat"))));
    const FileCheckResult result = filecheck(dir.path(), defaults);
    EXPECT_EQ(result.createdFiles, QStringList{QStringLiteral("data/first/tvr1s2.dat")});

    RecordFile may(dir.file(QStringLiteral("data/first/tvr1s2.dat")), TSyussekiRec::Size);
    EXPECT_EQ(may.recordCount(), 500);
    const TSyussekiRec r(may.read(12));
    // Categories 1 to 7 are carried into the new monthly record, category 8 comes out as 0, and
    // bytes 7 to 39 stay zero.
    EXPECT_EQ(r.count(1, 1), 3);
    EXPECT_EQ(r.count(1, 7), 4);
    EXPECT_EQ(r.count(1, 8), 0);
    EXPECT_EQ(r.raw().slice(7, 33), QByteArray(33, '\0'));
    // A record whose summary holds nothing equals a default TSyussekiRec.
    EXPECT_EQ(TSyussekiRec(may.read(11)).raw(), TSyussekiRec().raw());
    // June's file existed and is untouched.
    EXPECT_EQ(dir.read(QStringLiteral("data/first/tvr1s3.dat")), QByteArray(20000, '\0'));
}

TEST(Filecheck, BadFilesStopWithAClearErrorAndNothingHalfWritten)
{
    {
        // A summary too short for its 500 records cannot give a monthly file.
        test::TempFolder dir;
        filecheck(dir.path(), defaults);
        // 1440 bytes is 10 records of 144, far short of 500.
        dir.write(QStringLiteral("data/third/tvr3s.dat"), QByteArray(1440, '\0'));
        QFile::remove(dir.file(QStringLiteral("data/third/tvr3s4.dat")));
        EXPECT_THROW(filecheck(dir.path(), defaults), Error);
        EXPECT_FALSE(dir.exists(QStringLiteral("data/third/tvr3s4.dat")));
    }
    {
        // A file where a folder belongs.
        test::TempFolder dir;
        // A file stands where data/exp belongs. filecheck throws an Error naming it. Folders made
        // before exp stay, while teacher, which comes after it, and every file are never made.
        dir.write(QStringLiteral("data/exp"), "x");
        try {
            filecheck(dir.path(), defaults);
            FAIL();
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("exp"))) << e.message().toStdString();
        }
        EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("data/third"))).isDir());
        EXPECT_FALSE(dir.exists(QStringLiteral("data/teacher")));
        EXPECT_FALSE(dir.exists(QStringLiteral("data/first/tvr11.dat")));
    }
    {
        // An old roster beside a leftover .old copy: refused, both kept.
        test::TempFolder dir;
        // A 96000-byte roster with a .old copy beside it throws and leaves both files as they
        // were.
        dir.write(QStringLiteral("data/first/tvr1.dat"), oldRoster(1));
        dir.write(QStringLiteral("data/first/tvr1.old"), "leftover");
        EXPECT_THROW(filecheck(dir.path(), defaults), Error);
        EXPECT_EQ(dir.size(QStringLiteral("data/first/tvr1.dat")), 96000);
        EXPECT_EQ(dir.read(QStringLiteral("data/first/tvr1.old")), QByteArray("leftover"));
    }
}

TEST(Filecheck, RecordBuilders)
{
    Record buffer(TKyoukaRec::Size);
    // tvrmake fills a subject record with zero first 4 bytes, NoScore at offsets 4 and 646, and 0
    // at 648.
    tvrmake(buffer);
    EXPECT_EQ(buffer.slice(0, 4), QByteArray(4, '\0'));
    EXPECT_EQ(buffer.int16(4), NoScore);
    EXPECT_EQ(buffer.int16(646), NoScore);
    EXPECT_EQ(buffer.int16(648), 0);

    EXPECT_EQ(makesfile().raw(), Record(144));
    TSyukketuRec sum;
    for (int c = 1; c <= 8; ++c)
        sum.setMonthTotal(11, c, c);
    // makesmfile takes month 11's totals for categories 1 to 7 into the monthly record and leaves
    // category 8 at 0.
    const TSyussekiRec march = makesmfile(sum, 11);
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(march.count(1, c), c);
    EXPECT_EQ(march.count(1, 8), 0);

    // allsaverecord gives a teacher record with the given number and the newPassword from the
    // settings.
    EXPECT_EQ(allsaverecord(5, defaults).teacherNo(), 5);
    EXPECT_EQ(allsaverecord(5, defaults).password(), QByteArray("Zud"));
    EXPECT_EQ(teacherMasterBytes(defaults).size(), 25315);
    // An old roster one byte short of 96000 is refused.
    EXPECT_THROW(seichenge(seimake(1), QByteArray(95999, '\0')), Error);
}
