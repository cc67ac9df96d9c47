// A save on a disk that has run out of space says so and leaves the file it
// was to replace byte for byte: on a real tmpfs filled to the last byte where
// the test may mount one, else under a file-size limit.

#include "platform/atomicwrite.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "tests/support/fulldisk.h"
#include "tests/support/tempfolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

namespace {

enum class Kind
{
    Ini,
    Record,
    Batch
};

// A settings file a school has filled in (some 1.4 kB).
QByteArray schoolSettings()
{
    QByteArray bytes
        = "[Network]\r\nMode=0\r\nUser=3\r\n1Koku=0\r\n2Math=1\r\n[Security]\r\nAdminPassword=3859\r\n[Basic]\r\n"
          "ClassFirst=9\r\nClassSecond=9\r\nClassThird=8\r\nWoman=31\r\n[Testname]\r\n";
    for (int t = 1; bytes.size() < 1389; ++t)
        bytes += "Test" + QByteArray::number(t) + '=' + sj("第1回定期テスト") + "\r\n";
    return bytes;
}

// Exit codes of the child that writes.
constexpr int Refused = 0, Succeeded = 1, OtherMessage = 2;

} // namespace

TEST(FullDisk, ASaveThatRunsOutOfSpaceSaysSoAndLeavesTheOldBytes)
{
    const struct
    {
        const char *name;
        Kind kind;
        int newBytes; // under and over the buffer of Qt's file classes (16 kB)
    } cases[] = {
        {"settings key, small file", Kind::Ini, 5000},    {"settings key, large file", Kind::Ini, 200000},
        {"record file, small", Kind::Record, 5000},       {"record file, large", Kind::Record, 1032000},
        {"batch of two files, small", Kind::Batch, 5000}, {"batch of two files, large", Kind::Batch, 200000},
    };
    for (const bool tmpfs : {true, false})
        for (const auto &c : cases) {
            test::FullDisk disk(tmpfs);
            const QString target = c.kind == Kind::Ini ? QStringLiteral("Tavrino.ini") : QStringLiteral("tvr11.dat");
            const QByteArray old = c.kind == Kind::Ini ? schoolSettings() : QByteArray(17, 'o');
            disk.write(target, old);
            disk.write(QStringLiteral("tvr12.dat"), "second");
            const QString path = disk.file(target);
            const int outcome = disk.run([&] {
                try {
                    if (c.kind == Kind::Ini) {
                        IniFile(path).writeString(QStringLiteral("Basic"), QStringLiteral("Pad"),
                                                  QString(c.newBytes, QLatin1Char('x')));
                    } else if (c.kind == Kind::Record) {
                        writeWholeFile(path, QByteArray(c.newBytes, 'n'));
                    } else {
                        AtomicBatch batch;
                        batch.add(path, QByteArray(c.newBytes, 'n'));
                        batch.add(disk.file(QStringLiteral("tvr12.dat")), QByteArray(c.newBytes, 'n'));
                        batch.commit(SaveLock(batch.files()));
                    }
                    return Succeeded;
                } catch (const Error &e) {
                    return e.message() == QStringLiteral("書き込みに失敗しました: ") + QDir::toNativeSeparators(path)
                               ? Refused
                               : OtherMessage;
                }
            });
            EXPECT_EQ(outcome, Refused) << c.name << " on a full " << disk.kind();
            EXPECT_EQ(disk.read(target), old) << c.name << " on a full " << disk.kind();
            EXPECT_EQ(disk.read(QStringLiteral("tvr12.dat")), QByteArray("second")) << c.name;
            QStringList expected{target, QStringLiteral("tvr12.dat")};
            expected.sort();
            EXPECT_EQ(disk.files(), expected) << c.name << ": no temporary is left";
        }
}
