/*
 * Tests the grade CSV exports. The data sheet has one line per student of classes 1–9 with marks,
 * ranks and deviations. The result sheet holds per-subject statistics. Both are written under
 * data/exp with CRLF line ends. Cells hold whole numbers or tenths, and negative values leave a
 * cell empty.
 */
#include "core/lib/records.h"
#include "gradeyear/lib/exports.h"
#include "gradeyear/lib/processing.h"
#include "platform/error.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::gradeexport;
using tvr::test::sj;

namespace {

std::vector<TMeiboRec> roster()
{
    // Makes 500 records of grade 2, one per slot. Only slot 0 gets names and a mixed number, so
    // every other row shows empty names and mixed 0.
    std::vector<TMeiboRec> r;
    for (int slot = 0; slot < 500; ++slot)
        r.push_back(TMeiboRec::created(2, slot));
    r[0].setFamilyName(sj("山田"));
    r[0].setGivenName(sj("太郎 "));
    r[0].setMixedNo(7);
    return r;
}

} // namespace

TEST(GradeExport, FileNames)
{
    EXPECT_EQ(dataExportPath(QStringLiteral("/p/"), 2, 12), QStringLiteral("/p/data/exp/2年ﾃｽﾄ12.csv"));
    EXPECT_EQ(resultExportPath(QStringLiteral("/p/"), 2, 12), QStringLiteral("/p/data/exp/2年結果ﾃｽﾄ12.csv"));
}

TEST(GradeExport, CellFormats)
{
    struct Case
    {
        int v;
        const char *whole, *tenths;
    };
    // Tenths divide by ten with one decimal, and 12345 gives "1234.", cut to five characters.
    for (const Case &k :
         {Case{653, "653", "65.3"}, Case{5, "5", "0.5"}, Case{0, "0", "0.0"}, Case{1000, "1000", "100.0"},
          Case{12345, "12345", "1234."}, Case{-200, "", ""}, Case{-7, "", ""}}) {
        EXPECT_EQ(wholeCell(k.v), QByteArray(k.whole)) << k.v;
        EXPECT_EQ(tenthsCell(k.v), QByteArray(k.tenths)) << k.v;
    }
}

TEST(GradeExport, DataLines)
{
    auto results = result::initialRecords(2);
    results[0].setValue(0, 80);
    results[0].setRank(0, 1);
    results[0].setDeviation(0, 653);
    results[0].setValue(9, 5);
    results[0].setDeviation(9, -12);
    // Woman 26 fixes how girl numbers read in the 番 column.
    const auto lines = dataExportLines(roster(), results, 26);
    // A header plus 450 students, since slots 450–499 of class 10 are not exported.
    ASSERT_EQ(lines.size(), 451);
    EXPECT_EQ(lines[0],
              sj("組,番,混合,姓,名,国語,社会,数学,理科,英語,音楽,美術,体育,技家,選択,3教科計,5教科計,全教科計,"
                 "国席次,社席次,数席次,理席次,英席次,音席次,美席次,体席次,技席次,選択席次,3教席次,5教席次,全教席次,"
                 "国SS,社SS,数SS,理SS,英SS,音SS,美SS,体SS,技SS,選択SS,3教SS,5教SS,全教SS"));
    EXPECT_EQ(lines[0].count(','), 43);
    // Value 9 lands in the 3教科計 column as tenths (5 → 0.5). Deviation 653 reads 65.3 under 国SS,
    // while −12 leaves its cell empty.
    EXPECT_EQ(lines[1], sj("1,1,7,山田,太郎 ,80,,,,,,,,,,0.5,,,1,,,,,,,,,,,,,65.3,,,,,,,,,,,,"));
    // Slot 25 is the first girl, so with Woman 26 she reads as number 26 of class 1.
    EXPECT_TRUE(lines[26].startsWith("1,26,0,,,")) << lines[26].constData(); // first girl with Woman 26
    EXPECT_TRUE(lines[450].startsWith("9,50,0,")) << lines[450].constData();
    for (const QByteArray &line : lines)
        EXPECT_EQ(line.count(','), 43);
    // Woman out of range is read as 31
    EXPECT_TRUE(dataExportLines(roster(), results, 200)[26].startsWith("1,31,"));
}

TEST(GradeExport, ResultLines)
{
    auto results = result::initialRecords(1);
    results[452].setValue(0, 3);
    results[450].setValue(0, 653);
    results[460].setValue(0, 0);
    results[501].setValue(11, 850);
    const auto lines = resultExportLines(results);
    ASSERT_EQ(lines.size(), 54);
    EXPECT_EQ(lines[0], sj(",国語,社会,数学,理科,英語,音楽,美術,体育,技家,選択,3教科計,5教科計,全教科計"));
    EXPECT_EQ(lines[1], sj("受験者数,3,,,,,,,,,,,,"));
    EXPECT_EQ(lines[2], sj("平均点,65.3,,,,,,,,,,,,"));
    EXPECT_EQ(lines[7], QByteArray("90\x81\x60"
                                   "100,0,,,,,,,,,,,,"));
    EXPECT_EQ(lines[16], QByteArray("0\x81\x60"
                                    "10,,,,,,,,,,,,,"));
    EXPECT_EQ(lines[17], QByteArray("90\x81\x60"
                                    "100,,,,,,,,,,,,,"));
    EXPECT_EQ(lines[27], sj("1組男子,,,,,,,,,,,,,"));
    EXPECT_EQ(lines[28], sj("1組女子,,,,,,,,,,,,,"));
    EXPECT_EQ(lines[29], sj("　　全体,,,,,,,,,,,,,85.0"));
    EXPECT_EQ(lines[53], sj("　　全体,,,,,,,,,,,,,"));
    // Every line has the label column plus 13 value columns.
    for (const QByteArray &line : lines)
        EXPECT_EQ(line.count(','), 13);
}

TEST(GradeExport, WritesCrLfFilesAndKeepsAnExistingFileOnFailure)
{
    test::TempFolder dir;
    dir.write(QStringLiteral("data/second/tvr2.dat"), QByteArray());
    {
        QByteArray all;
        for (const auto &m : roster())
            all += m.raw().bytes();
        dir.write(QStringLiteral("data/second/tvr2.dat"), all);
    }
    // The roster records fill tvr2.dat, and a fresh result file for test 12 is written before
    // exporting.
    result::writeResultFile(result::resultPath(dir.path(), 2, 12), result::initialRecords(2));

    // no data/exp: a message, nothing written
    EXPECT_THROW(exportData(dir.path(), 2, 12, 31), Error);
    EXPECT_THROW(exportResults(dir.path(), 2, 12), Error);

    // Writing the old result sheet also creates data/exp; both exports then succeed and replace
    // it.
    dir.write(QStringLiteral("data/exp/2年結果ﾃｽﾄ12.csv"), "old");
    exportData(dir.path(), 2, 12, 31);
    exportResults(dir.path(), 2, 12);
    const QByteArray data = dir.read(QStringLiteral("data/exp/2年ﾃｽﾄ12.csv"));
    EXPECT_EQ(data.count("\r\n"), 451);
    EXPECT_TRUE(data.endsWith("\r\n"));
    EXPECT_EQ(dir.read(QStringLiteral("data/exp/2年結果ﾃｽﾄ12.csv")).count("\r\n"), 54);

    // a short result file: refused, the earlier export stays
    dir.write(QStringLiteral("data/second/tvr2t12.dat"), QByteArray(94 * 500, '\0'));
    EXPECT_THROW(exportResults(dir.path(), 2, 12), Error);
    EXPECT_THROW(exportData(dir.path(), 2, 12, 31), Error);
    EXPECT_EQ(dir.read(QStringLiteral("data/exp/2年ﾃｽﾄ12.csv")), data);
}
