/*
 * Checks the attendance file layer on a temporary folder holding grade 2's files: MonthCount
 * monthly files of per-week counts and one summary file of totals, each SlotsPerGrade records
 * long. Loading reads one class's records of every month into a ClassAttendance, entries are
 * checked as texts against the 255 limit, and writing back stores the class's records and
 * recomputes its totals. Later tests stop or kill the write-back in child processes and check that
 * the next start or the next load leaves the class all old or all new, and that a journal which
 * cannot be read refuses a load.
 */
#include "attendance/lib/attendancefiles.h"
#include "core/lib/filecheck.h"
#include "platform/error.h"
#include "platform/filelock.h"
#include "platform/recordfile.h"
#include "tests/support/children.h"
#include "tests/support/tempfolder.h"

#include <QDir>

#include <csignal>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace tvr;

namespace {

// A grade's twelve attendance files, every byte a pattern of its file and
// position, so that any byte moved or changed shows.
struct AttendanceFolder
{
    test::TempFolder dir;
    int grade = 2;

    AttendanceFolder()
    {
        for (int m = 1; m <= MonthCount; ++m)
            dir.write(monthly(m), pattern(TSyussekiRec::Size, m));
        dir.write(summary(), pattern(TSyukketuRec::Size, 0));
    }
    // Each byte is (i * 7 + seed * 13) % 5, a value from 0 to 4, so a month's total over five
    // weeks is at most 20 and the totals stay well below 255.
    static QByteArray pattern(int recordSize, int seed)
    {
        QByteArray bytes(SlotsPerGrade * recordSize, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7 + seed * 13) % 5);
        return bytes;
    }
    QString monthly(int m) const { return QStringLiteral("data/second/tvr2s%1.dat").arg(m); }
    QString summary() const { return QStringLiteral("data/second/tvr2s.dat"); }
    QString folder() const { return dir.path(); }
    // Every file as `files` holds it (in the order of all()), and no other
    // file in their folder (locks, temporaries, journals).
    void put(const QList<QByteArray> &files) const
    {
        const QDir second(dir.file(QStringLiteral("data/second")));
        for (const QString &name : second.entryList(QDir::Files))
            QFile::remove(second.filePath(name));
        for (int m = 1; m <= MonthCount; ++m)
            dir.write(monthly(m), files[m - 1]);
        dir.write(summary(), files[MonthCount]);
    }

    // Every file's bytes, to compare before and after.
    QList<QByteArray> all() const
    {
        QList<QByteArray> out;
        for (int m = 1; m <= MonthCount; ++m)
            out << dir.read(monthly(m));
        out << dir.read(summary());
        return out;
    }
    TSyukketuRec summaryOf(int slot) const
    {
        // The record is cut at slot * Size from the file as read now, so it reflects the latest
        // write.
        return TSyukketuRec(Record(dir.read(summary()).mid(slot * TSyukketuRec::Size, TSyukketuRec::Size)));
    }
    TSyussekiRec monthlyOf(int m, int slot) const
    {
        return TSyussekiRec(Record(dir.read(monthly(m)).mid(slot * TSyussekiRec::Size, TSyussekiRec::Size)));
    }
};

void setWeeks(ClassAttendance &year, int month, int category, int place, std::initializer_list<int> counts)
{
    // Counts go to weeks 1, 2, … in order, through the text interface that a typed entry uses.
    int w = 1;
    for (int c : counts)
        year.setText(month, countByte(w++, category), place, QString::number(c));
}

} // namespace

TEST(AttendanceLayout, WeeksAreTheMajorIndexOfAMonthlyRecord)
{
    // countByte(w, c) is (w - 1) * 8 + (c - 1): week 4 他 is 24 + 7 = 31, and week 5 他 is 32 + 7 =
    // 39.
    EXPECT_EQ(countByte(4, 8), 31); // week 4 他
    EXPECT_EQ(countByte(4, 7), 30); // week 4 不在
    EXPECT_EQ(countByte(1, 1), 0);
    EXPECT_EQ(countByte(5, 8), 39);
    TSyussekiRec rec;
    rec.raw().setByte(31, 9);
    EXPECT_EQ(rec.count(4, 8), 9);
}

TEST(AttendanceLayout, TermsOfTheMonths)
{
    // Months 1..4 are term 1, months 5..8 term 2, and months 9..11 term 3.
    const int expected[MonthCount] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3};
    for (int m = 1; m <= MonthCount; ++m)
        EXPECT_EQ(termOfMonth(m), expected[m - 1]) << m;
}

TEST(AttendanceCount, TextsThatAreCountsAndThatAreNot)
{
    const struct
    {
        const char16_t *text;
        std::optional<int> value;
    } cases[] = {
        {u"", 0},
        {u"0", 0},
        {u"7", 7},
        {u"007", 7},
        {u"255", 255},
        {u"0255", 255},
        {u"256", std::nullopt},
        {u"300", std::nullopt},
        {u"99999999999", std::nullopt},
        {u"12a", std::nullopt},
        {u"-1", std::nullopt},
        {u" 1", std::nullopt},
        {u"１", std::nullopt},
        {u"+3", std::nullopt},
    };
    // An empty text counts as 0 and leading zeros are allowed; signs, spaces, full-width digits,
    // letters and anything above 255 give no value.
    for (const auto &c : cases)
        EXPECT_EQ(countOfText(QString::fromUtf16(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(AttendanceCount, AMonthTotalAbove255IsRefusedWhereTheCountIsTyped)
{
    ClassAttendance year(1, 1);
    // Place 10 of month 3 holds 200 in week 1 and 50 in week 2 of category 4.
    setWeeks(year, 3, 4, 10, {200, 50});
    using Check = ClassAttendance::Check;
    // Week 3 gets what is left: 200 + 50 + 5 is 255 and is accepted, while 6 would make 256.
    EXPECT_EQ(year.check(3, countByte(3, 4), 10, QStringLiteral("5")), Check::Accepted);
    EXPECT_EQ(year.check(3, countByte(3, 4), 10, QStringLiteral("6")), Check::AboveLimit);
    // Replacing a week's own count counts only the new value.
    EXPECT_EQ(year.check(3, countByte(2, 4), 10, QStringLiteral("55")), Check::Accepted);
    // Week 2's old 50 is dropped, so 200 + 55 is 255 and 200 + 56 is 256.
    EXPECT_EQ(year.check(3, countByte(2, 4), 10, QStringLiteral("56")), Check::AboveLimit);
    // Other categories, places and months are their own totals.
    EXPECT_EQ(year.check(3, countByte(3, 5), 10, QStringLiteral("255")), Check::Accepted);
    EXPECT_EQ(year.check(4, countByte(3, 4), 10, QStringLiteral("255")), Check::Accepted);
    EXPECT_EQ(year.check(3, countByte(3, 4), 10, QStringLiteral("x")), Check::NotDigits);
    // Place 11 has no counts, so 256 is above the limit on its own.
    EXPECT_EQ(year.check(3, countByte(3, 4), 11, QStringLiteral("256")), Check::AboveLimit);
    EXPECT_EQ(year.check(3, countByte(3, 4), 11, QStringLiteral("１")), Check::NotDigits);
}

TEST(AttendanceLoad, ReadsTheClassesPlacesOfEveryMonth)
{
    AttendanceFolder f;
    const ClassAttendance year = loadClassAttendance(f.folder(), 2, 3);
    for (int m : {1, 6, 11})
        for (int k : {0, 24, 25, 49})
            EXPECT_EQ(year.record(m, k).raw(), f.monthlyOf(m, slotOf(3, k)).raw()) << m << " " << k;
    EXPECT_EQ(year.text(1, 31, 0), QString::number(f.monthlyOf(1, 100).raw().byte(31)));
}

TEST(AttendanceWriteBack, WithoutEditsEveryMonthlyRecordStaysAndTheTotalsFollowTheCounts)
{
    AttendanceFolder f;
    const QList<QByteArray> before = f.all();
    // Writing back an unedited class must leave every monthly file as it was and may change the
    // summary only between class 3's first slot and class 4's.
    writeBackAttendance(f.folder(), loadClassAttendance(f.folder(), 2, 3));
    const QList<QByteArray> after = f.all();
    for (int m = 0; m < MonthCount; ++m)
        EXPECT_EQ(after[m], before[m]) << "month " << m + 1;

    const int rs = TSyukketuRec::Size;
    const int classStart = slotOf(3, 0) * rs;
    const int classEnd = slotOf(4, 0) * rs;
    EXPECT_EQ(after[MonthCount].left(classStart), before[MonthCount].left(classStart));
    EXPECT_EQ(after[MonthCount].mid(classEnd), before[MonthCount].mid(classEnd));
    for (int k : {0, 37, 49}) {
        const int slot = slotOf(3, k);
        const TSyukketuRec sum = f.summaryOf(slot);
        // Each month total is the sum of its weeks' bytes, and the year total is the sum of the
        // months.
        for (int c = 1; c <= CategoryCount; ++c) {
            int year = 0;
            for (int m = 1; m <= MonthCount; ++m) {
                int month = 0;
                for (int w = 1; w <= WeekCount; ++w)
                    month += f.monthlyOf(m, slot).count(w, c);
                EXPECT_EQ(sum.monthTotal(m, c), month);
                year += month;
            }
            EXPECT_EQ(sum.yearTotal(c), year);
        }
        // Bytes 120..143 of a summary record are not totals and come through unchanged.
        EXPECT_EQ(sum.raw().slice(120, 24), before[MonthCount].mid(slot * rs + 120, 24));
    }
}

TEST(AttendanceWriteBack, TotalsOfAMonthATermAndTheYear)
{
    AttendanceFolder f;
    ClassAttendance year = loadClassAttendance(f.folder(), 2, 1);
    // Place 7 of class 1 is cleared in every month first, so only the counts set below make up its
    // totals.
    for (int m = 1; m <= MonthCount; ++m)
        for (int j = 0; j < CountBytes; ++j)
            year.setText(m, j, 7, QString());
    setWeeks(year, 1, 4, 7, {3, 0, 2, 5, 1}); // 遅刻 in April
    for (int m : {9, 10, 11})                 // 病欠 1, 2, 3 in January..March
        year.setText(m, countByte(2, 1), 7, QString::number(m - 8));
    const QByteArray reserved = f.summaryOf(7).raw().slice(120, 24);
    writeBackAttendance(f.folder(), year);

    const QByteArray bytes = f.summaryOf(7).raw().bytes();
    // Month totals sit at (m - 1) * 8 + (c - 1), term totals from 88 at (t - 1) * 8 + (c - 1), and
    // year totals from 112: April 遅刻 is byte 3 with 3 + 0 + 2 + 5 + 1 = 11, and January 病欠 (month
    // 9) is byte 64, while term 3 病欠 is byte 104 with 1 + 2 + 3 = 6.
    EXPECT_EQ(quint8(bytes[3]), 11);   // monthTotal April 遅刻
    EXPECT_EQ(quint8(bytes[91]), 11);  // termTotal 1 遅刻
    EXPECT_EQ(quint8(bytes[115]), 11); // yearTotal 遅刻
    EXPECT_EQ(quint8(bytes[64]), 1);   // monthTotal January 病欠
    EXPECT_EQ(quint8(bytes[104]), 6);  // termTotal 3 病欠
    EXPECT_EQ(quint8(bytes[112]), 6);  // yearTotal 病欠
    EXPECT_EQ(bytes.mid(120, 24), reserved);
    EXPECT_EQ(f.monthlyOf(1, 7).count(4, 4), 5);
}

TEST(AttendanceWriteBack, TermAndYearTotalsStopAt255)
{
    std::array<TSyussekiRec, MonthCount> months;
    for (int m = 1; m <= 4; ++m)
        months[size_t(m - 1)].setCount(1, 2, 100);
    // April's 300 is stored as 255; term 1 adds it to 100 for each of months 2..4 and still stops
    // at 255, as does the year; term 2 has no counts.
    months[0].setCount(2, 2, 200); // April 300: a month over 255 from an old file
    const TSyukketuRec sum = summaryRecord(months, TSyukketuRec());
    EXPECT_EQ(sum.monthTotal(1, 2), 255);
    EXPECT_EQ(sum.monthTotal(2, 2), 100);
    EXPECT_EQ(sum.termTotal(1, 2), 255);
    EXPECT_EQ(sum.termTotal(2, 2), 0);
    EXPECT_EQ(sum.yearTotal(2), 255);
}

TEST(AttendanceWriteBack, IsRefusedBeforeAnyWrite)
{
    const struct
    {
        const char *what;
        std::function<void(AttendanceFolder &)> spoil;
        std::function<void(ClassAttendance &)> edit;
    } cases[] = {
        {"a missing monthly file", [](AttendanceFolder &f) { QFile::remove(f.dir.file(f.monthly(7))); }, {}},
        {"a monthly file of 49 records",
         [](AttendanceFolder &f) { f.dir.write(f.monthly(11), QByteArray(49 * TSyussekiRec::Size, '\1')); },
         {}},
        {"a short summary",
         [](AttendanceFolder &f) { f.dir.write(f.summary(), QByteArray(499 * TSyukketuRec::Size, '\1')); },
         {}},
        {"an entry that is no count", {}, [](ClassAttendance &y) { y.setText(11, 39, 49, QStringLiteral("300")); }},
    };
    for (const auto &c : cases) {
        AttendanceFolder f;
        ClassAttendance year = loadClassAttendance(f.folder(), 2, 2);
        // Every case first edits place 0 of month 1, so a write-back that went through would
        // change a file; then one fault is added.
        year.setText(1, 0, 0, QStringLiteral("9"));
        if (c.spoil)
            c.spoil(f);
        if (c.edit)
            c.edit(year);
        const QList<QByteArray> before = f.all();
        // Each fault must throw Error with every file's bytes unchanged, including the entry above
        // 255 that only the write-back sees.
        EXPECT_THROW(writeBackAttendance(f.folder(), year), Error) << c.what;
        EXPECT_EQ(f.all(), before) << c.what;
    }
}

TEST(AttendanceWriteBack, AWriteBackKilledAtAnyMomentLeavesTheClassAllOldOrAllNewAfterTheNextStart)
{
    AttendanceFolder f;
    const QList<QByteArray> before = f.all();
    ClassAttendance year = loadClassAttendance(f.folder(), 2, 3);
    // Every month gets counts at its own place and category, so every file differs after the
    // write-back, which the loop below asserts.
    for (int m = 1; m <= MonthCount; ++m)
        setWeeks(year, m, m % CategoryCount + 1, m, {m, 1, 2, 0, 3});
    // The same write-back runs whole in a second folder, giving the "new" bytes to compare
    // against.
    AttendanceFolder whole;
    writeBackAttendance(whole.folder(), year);
    const QList<QByteArray> after = whole.all();
    for (int i = 0; i <= MonthCount; ++i)
        ASSERT_NE(after[i], before[i]) << "file " << i << " is changed by the write-back";
    const auto state = [&] {
        const QList<QByteArray> now = f.all();
        return now == before ? "old" : now == after ? "new" : "mixed";
    };
    const auto writeBack = [&] { writeBackAttendance(f.folder(), year); };

    // Killed while the temporaries are written: nothing has changed. Killed
    // once the batch is durable: before the first rename, between two (after
    // the first, in the middle, before the last), after the last; the next
    // start finishes it, and so does the next read of the class before any
    // start.
    f.put(before);
    EXPECT_TRUE(test::killedInChild([&] {
        // The hook gets each path written; killing the child at the summary's path leaves the
        // batch unfinished, so finishLeftSaves must keep the old bytes.
        AtomicFile::setFailureHook([&](const QString &path) {
            if (path.endsWith(f.summary()))
                ::raise(SIGKILL);
            return true;
        });
        writeBack();
    }));
    finishLeftSaves(f.folder(), f.folder());
    EXPECT_STREQ(state(), "old") << "killed before the batch was durable";
    // The steps stop at points from before the first rename to after the last; even steps are
    // recovered by finishLeftSaves, odd ones by loading another class.
    for (int step : {0, 1, MonthCount / 2, MonthCount, MonthCount + 1}) {
        f.put(before);
        EXPECT_TRUE(test::stoppedAfterRenames(step, writeBack));
        if (step % 2 == 0)
            finishLeftSaves(f.folder(), f.folder());
        else
            loadClassAttendance(f.folder(), 2, 1);
        EXPECT_STREQ(state(), "new") << "killed after " << step << " renames";
    }

    // Killed at evenly spread moments of the whole write-back.
    const auto span = test::timeInChild(writeBack);
    constexpr int Kills = 16;
    int killed = 0;
    int mixed = 0;
    for (int k = 0; k < Kills; ++k) {
        f.put(before);
        killed += test::killedAfter(span * k / Kills, writeBack);
        finishLeftSaves(f.folder(), f.folder());
        mixed += QByteArray(state()) == "mixed";
    }
    EXPECT_EQ(mixed, 0) << "of " << killed << " killed";
    // A kill that comes after the write-back has ended does not count, so more than a quarter of
    // the kills must land during it for the no-mixed check to cover them.
    EXPECT_GT(killed, Kills / 4) << "most kills come while the write-back runs";
}

TEST(AttendanceWriteBack, NoClassIsLoadedOrWrittenWhileAStoppedWriteBacksJournalCannotBeRead)
{
    // Class 3's write-back stopped after four of its twelve renames, and its
    // journal cannot be read for a while by the teacher's account at this PC
    // (the administrator's account left it so). Class 4's teacher opens the
    // class, enters and saves meanwhile, and again once it can be read.
    AttendanceFolder f;
    test::openToEveryone(f.folder());
    ClassAttendance third = loadClassAttendance(f.folder(), 2, 3);
    for (int m = 1; m <= MonthCount; ++m)
        setWeeks(third, m, m % CategoryCount + 1, m, {m, 1, 2, 0, 3});
    AttendanceFolder alone; // the same write-back with no stop
    writeBackAttendance(alone.folder(), third);
    // Class 3's write-back stops after four renames, leaving its journal in the folder.
    ASSERT_TRUE(test::stoppedAfterRenames(4, [&] { writeBackAttendance(f.folder(), third); }));
    const QStringList journals
        = QDir(f.dir.file(QStringLiteral("data/second"))).entryList({QStringLiteral("*.jnl")}, QDir::Files);
    ASSERT_EQ(journals.size(), 1);
    const QString journal = f.dir.file(QStringLiteral("data/second/") + journals.front());
    // Mode 0 makes the journal unreadable for the plain user below.
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0), 0);
    const QList<QByteArray> stopped = f.all();
    const auto enterFourth = [&](int count) {
        ClassAttendance fourth = loadClassAttendance(f.folder(), 2, 4);
        setWeeks(fourth, 6, 1, 2, {count});
        writeBackAttendance(f.folder(), fourth);
    };

    // The lambda returns 0 when the load throws FileBusy naming the journal's native path, 1 when
    // the load goes through, and 2 for any other FileBusy.
    EXPECT_EQ(test::asPlainUser([&] {
                  try {
                      enterFourth(1);
                      return 1;
                  } catch (const FileBusy &e) {
                      return e.message().contains(QDir::toNativeSeparators(journal)) ? 0 : 2;
                  }
              }),
              0)
        << "refused at the load, naming the journal";
    EXPECT_TRUE(f.all() == stopped) << "nothing written";

    // Once the journal is readable, class 4's load and save finish class 3's stopped batch: class
    // 3's slots then match the uninterrupted write-back in every file, and class 4's entry is
    // saved as in a fresh folder.
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0644), 0);
    enterFourth(2);
    const auto classThree = [](const QByteArray &file, int size) {
        return file.mid(qsizetype(slotOf(3, 0)) * size, qsizetype(SlotsPerClass) * size);
    };
    for (int m = 1; m <= MonthCount; ++m)
        EXPECT_TRUE(classThree(f.dir.read(f.monthly(m)), TSyussekiRec::Size)
                    == classThree(alone.dir.read(alone.monthly(m)), TSyussekiRec::Size))
            << "month " << m << " of class 3 as its write-back left it";
    EXPECT_TRUE(classThree(f.dir.read(f.summary()), TSyukketuRec::Size)
                == classThree(alone.dir.read(alone.summary()), TSyukketuRec::Size))
        << "class 3's totals follow its months";
    EXPECT_TRUE(f.monthlyOf(6, slotOf(4, 2)).raw().bytes() == [&] {
        AttendanceFolder expected;
        ClassAttendance fourth = loadClassAttendance(expected.folder(), 2, 4);
        setWeeks(fourth, 6, 1, 2, {2});
        writeBackAttendance(expected.folder(), fourth);
        return expected.monthlyOf(6, slotOf(4, 2)).raw().bytes();
    }()) << "class 4's entry saved";
}

TEST(AttendanceLoad, MissingOrShortFilesAreRefused)
{
    AttendanceFolder f;
    // A missing month 7 and a month 7 of 49 records each make the load throw.
    QFile::remove(f.dir.file(f.monthly(7)));
    EXPECT_THROW(loadClassAttendance(f.folder(), 2, 1), Error);
    f.dir.write(f.monthly(7), QByteArray(49 * TSyussekiRec::Size, '\0'));
    EXPECT_THROW(loadClassAttendance(f.folder(), 2, 1), Error);
}

TEST(AttendanceSummary, SumsOfTheChosenMonths)
{
    TSyukketuRec rec;
    for (int m = 1; m <= MonthCount; ++m)
        for (int c = 1; c <= CategoryCount; ++c)
            rec.setMonthTotal(m, c, m * 10 + c);
    // months[i] chooses month i + 1; with none chosen, every sum is 0.
    MonthSet months{};
    EXPECT_EQ(monthSums(rec, months), (std::array<int, CategoryCount>{}));
    // With months 1 and 11 chosen, category c sums 10 + c and 110 + c.
    months[0] = months[10] = true;
    const std::array<int, CategoryCount> sums = monthSums(rec, months);
    for (int c = 1; c <= CategoryCount; ++c)
        EXPECT_EQ(sums[size_t(c - 1)], 10 + c + 110 + c);

    AttendanceFolder f;
    // readSummaries gives one record per slot of the grade; a 10-byte file makes it throw.
    EXPECT_EQ(readSummaries(f.folder(), 2).size(), size_t(SlotsPerGrade));
    f.dir.write(f.summary(), QByteArray(10, '\0'));
    EXPECT_THROW(readSummaries(f.folder(), 2), Error);
}
