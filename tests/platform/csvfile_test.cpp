#include "platform/csvfile.h"

#include "platform/error.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

TEST(CsvFile, Utf8IsToldFromCp932BeforeAnyLineIsRead)
{
    const struct
    {
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {QByteArray("\xEF\xBB\xBF") + "1,1,1", true},              // byte-order mark, ASCII after it
        {QString::fromUtf8("山田,佐藤,あい,けん").toUtf8(), true}, // its bytes are also CP932 text
        {sj("1,1,1,縺ゅ,螻ｱ"), false},                             // the letters such a file shows
        {sj("1,1,1,山田,太郎,やまだ,たろう"), false},
        {QByteArray("1,1,1,a,b,c,d\r\n"), false}, // ASCII reads the same either way
        {QByteArray(), false},
        {QByteArray("\xC0\x80"), false},     // an overlong form is no UTF-8
        {QByteArray("\xED\xA0\x80"), false}, // nor is a surrogate
        {QByteArray("a\xE3\x81"), false},    // nor a cut character
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(csvfile::isUtf8(c.bytes), c.utf8);
    }
}

TEST(CsvFile, AUtf8FileIsRefusedWholeWithTheFileName)
{
    test::TempFolder dir;
    dir.write(QStringLiteral("名簿.csv"), QString::fromUtf8("1,1,1,山田,太郎,やまだ,たろう\r\n").toUtf8());
    try {
        csvfile::load(dir.file(QStringLiteral("名簿.csv")));
        FAIL() << "a UTF-8 file was read";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("名簿.csv")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("Shift-JIS（CSV）")));
    }
    dir.write(QStringLiteral("ok.csv"), sj("1,1\r\n2,2\r3"));
    EXPECT_EQ(csvfile::load(dir.file(QStringLiteral("ok.csv"))), (QList<QByteArray>{"1,1", "2,2", "3"}));
}

TEST(CsvFile, QuotesAndControlCharacters)
{
    const struct
    {
        const char *field;
        const char *unquoted;
    } quotes[] = {
        {"\"山田\"", "山田"},         {"\"山\"\"田\"", "山\"田"}, {"\"\"", ""}, {"\"", "\""},
        {"山\"田", "山\"田"},         // quotes inside only: kept
        {"\"山田", "\"山田"},         // not a pair around the field
        {"\"\"山田\"\"", "\"山田\""}, // removed once
    };
    for (const auto &c : quotes)
        EXPECT_EQ(csvfile::unquote(sj(c.field)), sj(c.unquoted)) << c.field;

    EXPECT_TRUE(csvfile::hasControlCharacter(sj("山\t田")));
    EXPECT_TRUE(csvfile::hasControlCharacter(QByteArray("a\x7F")));
    EXPECT_TRUE(csvfile::hasControlCharacter(QByteArray("\x1F")));
    EXPECT_FALSE(csvfile::hasControlCharacter(sj("山田　ソ表")));
}
