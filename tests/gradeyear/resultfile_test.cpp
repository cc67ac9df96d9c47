/*
 * Tests the result file: its path built from the program folder, grade and test, and the layout of
 * its 551 records of 94 bytes, 51794 bytes in all. It also checks the round trip of values through
 * writeResultFile and readResultFile, and the error for a missing or short file.
 */
#include "gradeyear/lib/resultfile.h"
#include "platform/error.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;

namespace {

// Reads a little-endian signed 16-bit value at the given byte offset.
qint16 int16At(const QByteArray &bytes, qint64 offset)
{
    return qint16(quint16(quint8(bytes.at(offset))) | quint16(quint8(bytes.at(offset + 1)) << 8));
}

} // namespace

TEST(ResultFile, NamesFollowTheGradeFolderAndTest)
{
    // Grades 1, 2 and 3 go to data/first, data/second and data/third under the given folder, named
    // tvr<grade>t<test>.dat.
    EXPECT_EQ(result::resultPath(QStringLiteral("/p/"), 1, 3), QStringLiteral("/p/data/first/tvr1t3.dat"));
    EXPECT_EQ(result::resultPath(QStringLiteral("/p/"), 2, 12), QStringLiteral("/p/data/second/tvr2t12.dat"));
    EXPECT_EQ(result::resultPath(QStringLiteral("/p/"), 3, 15), QStringLiteral("/p/data/third/tvr3t15.dat"));
}

TEST(ResultFile, InitialFileHasTheLayoutOfEveryRecord)
{
    const QByteArray bytes = result::encodeResults(result::initialRecords(2));
    ASSERT_EQ(bytes.size(), 51794);
    struct Case
    {
        int index, cls, number;
    };
    // Student slots run 50 to a class, numbered 1–25 and then 31–55; summary records from 450
    // carry class 10 and number 0.
    for (const Case &k : {Case{0, 1, 1}, Case{24, 1, 25}, Case{25, 1, 31}, Case{49, 1, 55}, Case{449, 9, 55},
                          Case{450, 10, 0}, Case{550, 10, 0}}) {
        // Each record starts with grade, class, number and a zero byte. Three blocks follow at
        // offsets 4, 34 and 64, each of fifteen 16-bit values: the first thirteen start at -200
        // and the last two at 0.
        const qint64 at = qint64(k.index) * 94;
        EXPECT_EQ(quint8(bytes.at(at)), 2) << k.index;
        EXPECT_EQ(quint8(bytes.at(at + 1)), k.cls) << k.index;
        EXPECT_EQ(quint8(bytes.at(at + 2)), k.number) << k.index;
        EXPECT_EQ(bytes.at(at + 3), 0) << k.index;
        for (int block : {4, 34, 64}) {
            for (int c = 0; c <= 12; ++c)
                EXPECT_EQ(int16At(bytes, at + block + 2 * c), -200) << k.index << " " << block << " " << c;
            EXPECT_EQ(int16At(bytes, at + block + 26), 0);
            EXPECT_EQ(int16At(bytes, at + block + 28), 0);
        }
    }
}

TEST(ResultFile, FieldsRoundTripThroughTheFileAtTheirOffsets)
{
    test::TempFolder dir;
    const QString path = dir.file(QStringLiteral("data/first/tvr1t3.dat"));
    dir.write(QStringLiteral("data/first/keep"), QByteArray());
    auto records = result::initialRecords(1);
    records[7].setValue(0, 80);
    records[7].setRank(14, -1);
    records[7].setDeviation(9, 571);
    records[result::Sum].setValue(4, qint16(-20536));
    result::writeResultFile(path, records);

    const QByteArray bytes = dir.read(QStringLiteral("data/first/tvr1t3.dat"));
    // Values, ranks and deviation values go to the blocks at 4, 34 and 64, so rank 14 sits at 34 +
    // 28 and deviation value 9 at 64 + 18.
    EXPECT_EQ(int16At(bytes, 7 * 94 + 4), 80);
    EXPECT_EQ(int16At(bytes, 7 * 94 + 34 + 28), -1);
    EXPECT_EQ(int16At(bytes, 7 * 94 + 64 + 18), 571);
    EXPECT_EQ(quint8(bytes.at(451 * 94 + 4 + 8)), 0xC8); // 45000 = 0xAFC8, stored low byte first
    const auto back = result::readResultFile(path);
    EXPECT_EQ(back, records);
}

TEST(ResultFile, MissingOrShortFileIsAnErrorNamingIt)
{
    test::TempFolder dir;
    const QString path = dir.file(QStringLiteral("tvr1t1.dat"));
    // A missing file throws Error, and so does a file one byte short of result::FileSize, with a
    // message that names the file.
    EXPECT_THROW(result::readResultFile(path), Error);
    dir.write(QStringLiteral("tvr1t1.dat"), QByteArray(result::FileSize - 1, '\0'));
    try {
        result::readResultFile(path);
        FAIL();
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("tvr1t1.dat"))) << e.message().toStdString();
    }
}
