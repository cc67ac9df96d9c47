/*
 * Checks the platform layer against files on disk: the CP932 codec and its byte-level helpers,
 * fixed-layout records and record files, atomic single-file and batched writes, copy, delete and
 * folder comparison, CRLF line files, and the INI reader and writer. Each test builds its files in
 * a TempFolder, acts through one library call and then reads the bytes back directly. Failures are
 * provoked by a WriterHooks failure hook that holds only inside its block, by a folder standing
 * where a file should be, or by permissions checked inside test::asPlainUser. Most failure cases
 * also check that the old bytes survive and that no temporary is left behind.
 */
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/fields.h"
#include "platform/inifile.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"
#include "tests/support/children.h"
#include "tests/support/tempfolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

TEST(Codec, Cp932RoundTripsCharactersShiftJisLacks)
{
    // ① ㈱ 髙 and the backslash are the CP932 cases a plain Shift-JIS table gets wrong.
    const QString text = QString::fromUtf8("①㈱髙\\~ｼｽﾃﾑ管理者");
    // encode returns an optional, so a failed conversion is an empty result rather than an
    // exception.
    const auto bytes = codec().encode(text);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(codec().decode(*bytes), text);
    // The backslash must stay the single byte 0x5C, not a yen sign or a two-byte form.
    EXPECT_EQ(sj("\\"), QByteArray("\\"));
}

TEST(Codec, RefusesTextCp932CannotHoldAndNamesTheField)
{
    // An emoji lies outside CP932, so codec().encode gives an empty optional, while sjis::encode
    // throws an Error whose message begins with the field name it was given.
    EXPECT_FALSE(codec().encode(QString::fromUtf8("😀")).has_value());
    try {
        sjis::encode(QString::fromUtf8("a😀"), QString::fromUtf8("先生名"));
        FAIL();
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("先生名")));
    }
}

TEST(Codec, CutNeverLeavesALoneLeadByteAndDecodeAcceptsOne)
{
    const QByteArray name = sj("山田太郎abc"); // 8 bytes of kanji, then 3
    // Each kanji takes 2 bytes, so a limit of 7 would split the fourth kanji at byte 7; cut keeps
    // whole characters and returns 6 bytes.
    EXPECT_EQ(sjis::cut(name, 7), sj("山田太"));
    // A limit of 9 keeps all 8 kanji bytes and then one single-byte letter.
    EXPECT_EQ(sjis::cut(name, 9), sj("山田太郎a"));
    // あ takes bytes 1 and 2, so a limit of 2 can keep only the leading "a".
    EXPECT_EQ(sjis::cut(sj("aあ"), 2), QByteArray("a"));
    const QByteArray lone = sj("山") + char(0x93);
    // A lead byte with no trail byte at the end of the input decodes as U+FFFD instead of failing.
    EXPECT_EQ(codec().decode(lone), QString::fromUtf8("山") + QChar(0xFFFD));
    // characters splits the bytes into characters, so two double-byte kanji and one digit count as
    // 3.
    EXPECT_EQ(sjis::characters(sj("国語2")).size(), 3);
}

TEST(Codec, KatakanaOfEveryHiraganaAndNothingElse)
{
    // ぁ (U+3041) .. ん (U+3093) and ゝ ゞ sit 0x60 below their katakana.
    for (char16_t h = 0x3041; h <= 0x3093; ++h) {
        // Each hiragana must map to the character exactly 0x60 higher; for example ぁ U+3041
        // becomes ァ U+30A1.
        const QByteArray in = *sjis::tryEncode(QString(QChar(h)));
        EXPECT_EQ(sjis::decode(sjis::katakana(in)), QString(QChar(char16_t(h + 0x60)))) << int(h);
    }
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"ゝゞ", "ヽヾ"}, {"さとう たろう", "サトウ タロウ"}, {"ヤマダ", "ヤマダ"}, {"ーｱｲ漢字abc１", "ーｱｲ漢字abc１"},
        {"", ""},
    };
    // Katakana, long marks, half-width kana, kanji, ASCII, full-width digits and the empty string
    // pass through unchanged; only hiragana are converted.
    for (const auto &c : cases)
        EXPECT_EQ(sjis::katakana(sj(c.in)), sj(c.out)) << c.in;
    // A trailing lone lead byte is copied as it is, and the character before it is still
    // converted.
    EXPECT_EQ(sjis::katakana(sj("み") + QByteArray("\x82")), sj("ミ") + QByteArray("\x82"));
}

TEST(Record, LittleEndianFieldsAndStrings)
{
    Record r(32);
    // -200 is 0xFF38 as a 16-bit two's-complement value, stored little-endian as 0x38 and then
    // 0xFF.
    r.setInt16(0, -200);
    EXPECT_EQ(r.byte(0), 0x38);
    EXPECT_EQ(r.byte(1), 0xFF);
    EXPECT_EQ(r.int16(0), -200);
    r.setInt32(2, -2);
    EXPECT_EQ(r.int32(2), -2);
    // The field is a length byte at offset 6 followed by 4 data bytes at 7 to 10. Three kana need
    // 6 bytes, so only the 2 characters (4 bytes) that fit are kept.
    r.setString(6, 4, sj("あいう")); // 6 bytes into string[4]: whole characters only
    EXPECT_EQ(r.string(6, 4), sj("あい"));
    r.setByte(6, 200); // a length byte above n reads as n
    EXPECT_EQ(r.string(6, 4).size(), 4);
    // Offset 11 is the first byte after the 1+4 bytes of the string field.
    r.setFlag(11, true);
    EXPECT_TRUE(r.flag(11));
    EXPECT_FALSE(r.flag(12)); // a 0 byte is not 't'
    // Reading an int16 at 31 would need byte 32 of a 32-byte record, so the bounds check throws.
    EXPECT_THROW(r.int16(31), Error);
    // The string field needs 30+1+4 = 35 bytes, which is more than 32.
    EXPECT_THROW(r.string(30, 4), Error);
}

TEST(RecordFile, ReadModifyWriteAndSizeChecks)
{
    test::TempFolder dir;
    // 40 bytes with a record size of 4 make exactly 10 records, numbered 0 to 9.
    dir.write(QStringLiteral("a.dat"), QByteArray(10 * 4, 'x'));
    {
        RecordFile f(dir.file(QStringLiteral("a.dat")), 4, RecordFile::ReadWrite);
        EXPECT_EQ(f.recordCount(), 10);
        // update reads record 3, applies the lambda and writes the record back to byte offset 3*4
        // = 12.
        f.update(3, [](Record &r) { r.setInt16(0, 7); });
        // Index 10 is one past the last record, and requireRecords(11) asks for more records than
        // the 10 the file has.
        EXPECT_THROW(f.read(10), Error);
        EXPECT_THROW(f.requireRecords(11), Error);
    }
    // Only the first two bytes of record 3 change, to 7 in little-endian order; the other two keep
    // the original 'x'.
    EXPECT_EQ(dir.read(QStringLiteral("a.dat")).mid(12, 4), QByteArray("\x07\x00xx", 4));
    EXPECT_THROW(RecordFile(dir.file(QStringLiteral("missing.dat")), 4), Error);
}

TEST(AtomicFile, FailureLeavesTheTargetAsItWas)
{
    test::TempFolder dir;
    dir.write(QStringLiteral("t.dat"), "old");
    {
        WriterHooks hooks;
        // A hook that returns false makes every write fail. The hooks apply only while the
        // WriterHooks object lives, so the write after the block succeeds.
        hooks.setFailureHook([](const QString &) { return false; });
        EXPECT_THROW(writeWholeFile(dir.file(QStringLiteral("t.dat")), "new"), Error);
    }
    EXPECT_EQ(dir.read(QStringLiteral("t.dat")), QByteArray("old"));
    writeWholeFile(dir.file(QStringLiteral("t.dat")), "new");
    EXPECT_EQ(dir.read(QStringLiteral("t.dat")), QByteArray("new"));
}

TEST(AtomicBatch, TargetsAppearOnlyAtCommitAndAFailedAddLeavesNoTemporary)
{
    test::TempFolder dir;
    dir.write(QStringLiteral("b.dat"), "old");
    QFile::setPermissions(dir.file(QStringLiteral("b.dat")), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const auto names = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    {
        AtomicBatch batch;
        batch.add(dir.file(QStringLiteral("a.dat")), "aaa");
        batch.add(dir.file(QStringLiteral("b.dat")), "bbb");
        {
            WriterHooks hooks;
            // The hook fails only the write for c.dat, so the two earlier adds keep their
            // temporaries.
            hooks.setFailureHook([](const QString &path) { return !path.endsWith(QStringLiteral("c.dat")); });
            EXPECT_THROW(batch.add(dir.file(QStringLiteral("c.dat")), "ccc"), Error);
        }
        // Before commit: the targets as they were, the two temporaries beside them.
        EXPECT_FALSE(dir.exists(QStringLiteral("a.dat")));
        EXPECT_EQ(dir.read(QStringLiteral("b.dat")), QByteArray("old"));
        // Three entries are b.dat and the two temporaries: a.dat does not exist yet, and the
        // failed add for c.dat left nothing behind.
        EXPECT_EQ(names().size(), 3);
        // commit needs a SaveLock over the batch's own files; after the renames the batch holds
        // nothing more.
        batch.commit(SaveLock(batch.files()));
        EXPECT_TRUE(batch.isEmpty());
    }
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a.dat"), QStringLiteral("b.dat")}));
    EXPECT_EQ(dir.read(QStringLiteral("a.dat")), QByteArray("aaa"));
    EXPECT_EQ(dir.read(QStringLiteral("b.dat")), QByteArray("bbb"));
    // b.dat was made group-readable and not world-readable before the batch, and its replacement
    // keeps those same read bits.
    EXPECT_EQ(QFile::permissions(dir.file(QStringLiteral("b.dat"))) & (QFile::ReadOther | QFile::ReadGroup),
              QFile::ReadGroup);

    {
        // The batch is destroyed without a commit, so its temporaries are removed, a.dat keeps its
        // bytes and d.dat is never created.
        AtomicBatch dropped;
        dropped.add(dir.file(QStringLiteral("a.dat")), "new");
        dropped.add(dir.file(QStringLiteral("d.dat")), "new");
    }
    EXPECT_EQ(names(), (QStringList{QStringLiteral("a.dat"), QStringLiteral("b.dat")}));
    EXPECT_EQ(dir.read(QStringLiteral("a.dat")), QByteArray("aaa"));
}

TEST(FileOps, CopyReplacesAndDeleteLeavesFoldersAndMissingFilesAlone)
{
    test::TempFolder dir;
    dir.write(QStringLiteral("教員.dat"), "new");
    dir.write(QStringLiteral("写し.dat"), "old and longer");
    const QString from = dir.file(QStringLiteral("教員.dat")), to = dir.file(QStringLiteral("写し.dat"));
    // The longer old copy is replaced completely, with none of its old bytes left after "new".
    EXPECT_TRUE(copyFile(from, to));
    EXPECT_EQ(dir.read(QStringLiteral("写し.dat")), QByteArray("new"));

    const QString missing = dir.file(QStringLiteral("無い.dat"));
    // A missing source throws by default; with OnFault::ReturnFalse the same failure returns false
    // instead.
    EXPECT_THROW(copyFile(missing, to), Error);
    EXPECT_FALSE(copyFile(missing, to, OnFault::ReturnFalse));
    EXPECT_FALSE(copyFile(from, dir.file(QStringLiteral("無いフォルダ/a.dat")), OnFault::ReturnFalse));
    EXPECT_EQ(dir.read(QStringLiteral("写し.dat")), QByteArray("new"));

    // A copy that cannot be written leaves the old copy whole.
    dir.write(QStringLiteral("教員.dat"), "newer and longer");
    {
        WriterHooks hooks;
        hooks.setFailureHook([](const QString &) { return false; });
        // The failed copy leaves the earlier copy whole, not truncated or partly written.
        EXPECT_FALSE(copyFile(from, to, OnFault::ReturnFalse));
    }
    EXPECT_EQ(dir.read(QStringLiteral("写し.dat")), QByteArray("new"));

    EXPECT_TRUE(deleteFile(to));
    EXPECT_FALSE(dir.exists(QStringLiteral("写し.dat")));
    // Deleting a file that does not exist counts as success.
    EXPECT_TRUE(deleteFile(missing));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("中")));
    // deleteFile reports success for a folder but leaves the folder in place.
    EXPECT_TRUE(deleteFile(dir.file(QStringLiteral("中"))));
    EXPECT_TRUE(folderExists(dir.file(QStringLiteral("中"))));
}

TEST(FileOps, SameFolderComparesTheFoldersOnDiskHoweverSpelled)
{
    test::TempFolder dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("プログラム/data")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("サーバ")));
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("プログラム")), dir.file(QStringLiteral("リンク"))));
    // The trailing slash, a ".." step and a symbolic link must all resolve to the same folder on
    // disk.
    const QString program = dir.file(QStringLiteral("プログラム/"));
    const QString missing = dir.file(QStringLiteral("無い/"));
    struct Case
    {
        QString a, b;
        bool same;
    };
    const Case cases[] = {
        {program, program, true},
        {program, dir.file(QStringLiteral("プログラム")), true},
        {program, dir.file(QStringLiteral("プログラム/data/..")), true},
        {dir.file(QStringLiteral("リンク/")), program, true},
        {program, dir.file(QStringLiteral("サーバ/")), false},
        {program, dir.file(QStringLiteral("プログラム/data/")), false},
        {missing, missing, false},
        {missing, program, false},
        {QString(), QString(), false},
        {QString(), program, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sameFolder(c.a, c.b), c.same) << c.a.toStdString() << " " << c.b.toStdString();
}

TEST(LineFile, SplitsOnEveryLineEndAndSavesCrLf)
{
    // CRLF, a lone CR and a lone LF each end a line, and the last line needs no line end.
    EXPECT_EQ(linefile::split("a\r\nb\rc\nd"), (QList<QByteArray>{"a", "b", "c", "d"}));
    // The final line end closes the empty second line and does not start a third.
    EXPECT_EQ(linefile::split("a\r\n\r\n"), (QList<QByteArray>{"a", ""}));
    test::TempFolder dir;
    const QString p = dir.file(QStringLiteral("q.ini"));
    // save ends every line with CRLF, the last one included.
    linefile::save(p, {"0", "tvr1"});
    EXPECT_EQ(dir.read(QStringLiteral("q.ini")), QByteArray("0\r\ntvr1\r\n"));
    linefile::append(p, "x");
    EXPECT_EQ(linefile::load(p).size(), 3);
}

TEST(IniFile, ReadsWithoutRegardToCaseAndWithDefaults)
{
    test::TempFolder dir;
    dir.write(QStringLiteral("T.ini"),
              "[Kyoukaname]\r\nkoku1=" + sj("国語")
                  + "\r\n[Insatu]\r\nDP=-3\r\n[Basic]\r\nclassno=2\r\nWoman=abc\r\nnoequals\r\n");
    IniFile ini(dir.file(QStringLiteral("T.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("kyoukaname"), QStringLiteral("KOKU1"), QString()),
              QString::fromUtf8("国語"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Insatu"), QStringLiteral("DP"), 0), -3);
    // The value 2 reads as true.
    EXPECT_TRUE(ini.readBool(QStringLiteral("Basic"), QStringLiteral("classno"), false));
    // A value that is not a number, and a line with no '=', both give the caller's default.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Basic"), QStringLiteral("Woman"), 31), 31);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Basic"), QStringLiteral("noequals"), 5), 5);
    EXPECT_EQ(ini.readString(QStringLiteral("None"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
    // A missing file is not an error when reading: every lookup gives its default.
    IniFile missing(dir.file(QStringLiteral("none.ini")));
    EXPECT_EQ(missing.readInteger(QStringLiteral("End"), QStringLiteral("Time"), 600), 600);
}

TEST(IniFile, WritesBetweenBeginAndCommitReplaceTheFileOnceWithTheSameBytes)
{
    test::TempFolder dir;
    const QByteArray handMade = "; comment\n[Network]\r\nUser = 2\r\n\n[Basic]\rWoman=31\r\n";
    dir.write(QStringLiteral("one.ini"), handMade);
    dir.write(QStringLiteral("all.ini"), handMade);
    // The first write changes an existing key given in another case; the last write overwrites a
    // key added earlier in the same set of writes.
    const auto writes = [](IniFile &ini) {
        ini.writeInteger(QStringLiteral("network"), QStringLiteral("user"), 3);
        ini.writeString(QStringLiteral("Kanten"), QStringLiteral("koku1"), QString::fromUtf8("話す力"));
        ini.writeBool(QStringLiteral("Basic"), QStringLiteral("classno"), false);
        ini.writeInteger(QStringLiteral("Kanten"), QStringLiteral("koku1"), 7);
    };
    IniFile one(dir.file(QStringLiteral("one.ini")));
    writes(one);
    IniFile all(dir.file(QStringLiteral("all.ini")));
    all.begin();
    writes(all);
    // Between begin and commit the writes stay in memory, yet reads already see them.
    EXPECT_EQ(dir.read(QStringLiteral("all.ini")), handMade) << "nothing written before the commit";
    EXPECT_EQ(all.readInteger(QStringLiteral("Kanten"), QStringLiteral("koku1"), 0), 7);
    // The pending bytes after the batch match what four separate saves produced, so both paths
    // build the same file.
    EXPECT_EQ(all.pendingBytes(), dir.read(QStringLiteral("one.ini"))) << "what a batch with other files would write";
    all.commit();
    EXPECT_EQ(dir.read(QStringLiteral("all.ini")), dir.read(QStringLiteral("one.ini")));

    IniFile dropped(dir.file(QStringLiteral("new.ini")));
    dropped.begin();
    dropped.writeInteger(QStringLiteral("End"), QStringLiteral("Time"), 60);
    // Writes after begin that are never committed leave no file behind.
    EXPECT_FALSE(dir.exists(QStringLiteral("new.ini"))) << "without a commit the file stays as it was";
}

TEST(IniFile, OneKeyWriteKeepsEveryOtherLineByteForByte)
{
    test::TempFolder dir;
    const QByteArray handMade = "; comment\n[Network]\r\nUser = 2\r\n1Koku=0\n\n[Basic]\rWoman=31\r\n";
    dir.write(QStringLiteral("T.ini"), handMade);
    IniFile ini(dir.file(QStringLiteral("T.ini")));
    ini.writeInteger(QStringLiteral("network"), QStringLiteral("user"), 3);
    // The changed line takes the key as the caller spelled it, drops the spaces around '=' and
    // keeps its own CRLF; every other line stays byte for byte.
    EXPECT_EQ(dir.read(QStringLiteral("T.ini")),
              QByteArray("; comment\n[Network]\r\nuser=3\r\n1Koku=0\n\n[Basic]\rWoman=31\r\n"));
    ini.writeBool(QStringLiteral("Network"), QStringLiteral("2Math"), true);
    EXPECT_EQ(dir.read(QStringLiteral("T.ini")),
              QByteArray("; comment\n[Network]\r\nuser=3\r\n1Koku=0\n2Math=1\r\n\n[Basic]\rWoman=31\r\n"));
    ini.writeInteger(QStringLiteral("End"), QStringLiteral("Time"), 600);
    EXPECT_TRUE(dir.read(QStringLiteral("T.ini")).endsWith("Woman=31\r\n[End]\r\nTime=600\r\n"));
    // A value containing a line break is refused, since it would split the line.
    EXPECT_THROW(ini.writeString(QStringLiteral("Basic"), QStringLiteral("x"), QStringLiteral("a\rb")), Error);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Network"), QStringLiteral("User"), 0), 3);
}

TEST(IniFile, AFileThatIsThereButCannotBeReadIsNeverWrittenOver)
{
    // A folder in place of the file, and a file that may be written but not read (mode 0200).
    for (const bool folderInPlace : {true, false}) {
        test::TempFolder dir;
        const QString path = dir.file(QStringLiteral("Tavrino.ini"));
        const QByteArray settings = "[Network]\r\nUser=2\r\n[Security]\r\nAdminPassword=1234\r\n";
        if (folderInPlace) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Tavrino.ini")));
        } else {
            dir.write(QStringLiteral("Tavrino.ini"), settings);
            // The folder is opened to everyone so the plain user can reach the file, which is then
            // given write permission but no read permission.
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                  | QFile::WriteOther | QFile::ExeOther);
            QFile::setPermissions(path, QFile::WriteOwner | QFile::WriteOther);
        }
        enum
        {
            Refused = 0,
            Written = 1,
            OtherMessage = 2,
            ReadAnyway = 3
        };
        // Each path out of the lambda returns an outcome code, and the test expects Refused.
        const int outcome = test::asPlainUser([&] {
            IniFile ini(path);
            // A lookup gives the default; a write, or a set of writes, does not start.
            if (ini.readInteger(QStringLiteral("Network"), QStringLiteral("User"), 7) != 7)
                return int(ReadAnyway);
            for (const bool several : {false, true}) {
                try {
                    if (several) {
                        ini.begin();
                        ini.writeInteger(QStringLiteral("Network"), QStringLiteral("User"), 3);
                        ini.commit();
                    } else {
                        ini.writeInteger(QStringLiteral("Network"), QStringLiteral("User"), 3);
                    }
                    return int(Written);
                } catch (const Error &e) {
                    // Each refusal must be an Error whose message ends with the file's native
                    // path.
                    if (!e.message().endsWith(QDir::toNativeSeparators(path)))
                        return int(OtherMessage);
                }
            }
            return int(Refused);
        });
        EXPECT_EQ(outcome, Refused) << (folderInPlace ? "folder in place" : "mode 0200");
        if (folderInPlace) {
            EXPECT_TRUE(folderExists(path));
        } else {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            EXPECT_EQ(dir.read(QStringLiteral("Tavrino.ini")), settings) << "every byte kept";
        }
        // Neither the single write nor the committed batch left a temporary file beside the
        // target.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Tavrino.ini")})
            << "no temporary is left";
    }
}

TEST(ReadWholeFile, AFileThatIsThereButCannotBeReadIsAnErrorNeverAnEmptyBuffer)
{
    test::TempFolder dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tvr11.dat")));
    // A folder in place of the file makes both readers throw rather than return an empty buffer.
    EXPECT_THROW(readWholeFile(dir.file(QStringLiteral("tvr11.dat"))), Error);
    EXPECT_THROW(readFileIfPresent(dir.file(QStringLiteral("tvr11.dat"))), Error);
    EXPECT_EQ(readFileIfPresent(dir.file(QStringLiteral("none.dat"))), std::nullopt);
    // Only absence, of the file or of its folder, gives std::nullopt.
    EXPECT_EQ(readFileIfPresent(dir.file(QStringLiteral("none/none.dat"))), std::nullopt);
    dir.write(QStringLiteral("a.dat"), "abc");
    EXPECT_EQ(readFileIfPresent(dir.file(QStringLiteral("a.dat"))), QByteArray("abc"));
}
