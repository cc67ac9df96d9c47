/*
 * Checks loginlog: the three line forms (login, wrong password, logout), appending with CRLF,
 * trimming the log to its last line, parsing malformed lines into six fields, the two-digit
 * subject short names, and the streaming reader forEachEntry against load plus parse. Each test
 * works in its own TempFolder, and sj builds the byte form of the text it is given.
 */
#include "core/lib/loginlog.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;
using tvr::test::TempFolder;

namespace {
// A fixed moment whose month, day, hour, minute and second are single digits, so the expected
// lines show the zero padding.
const QDateTime At(QDate(2024, 5, 7), QTime(8, 5, 9));
}

// A login line fills all six fields with seconds. A wrong-password line keeps only the name and a
// time to the minute. A logout line keeps only the date and the time.
TEST(LoginLog, TheThreeLineForms)
{
    EXPECT_EQ(loginlog::loginLine(12, sj("山田"), "82", At), sj("12,山田,82,2024/05/07,08:05:09,Login"));
    EXPECT_EQ(loginlog::wrongPasswordLine(sj("山田"), At), sj(",山田,,2024/05/07,08:05,Password不正"));
    EXPECT_EQ(loginlog::logoutLine(At), QByteArray(",,,2024/05/07,08:05:09,Logout"));
}

TEST(LoginLog, AppendsLinesWithCrLfAndKeepsOnlyTheLastOnClear)
{
    TempFolder d;
    // keepLastLine on a missing log creates no file.
    loginlog::keepLastLine(d.path()); // missing log: nothing happens
    EXPECT_FALSE(d.exists(QStringLiteral("Tavrino.log")));

    loginlog::append(d.path(), loginlog::loginLine(1, sj("ｼｽﾃﾑ管理者"), "11", At));
    loginlog::append(d.path(), loginlog::logoutLine(At));
    EXPECT_EQ(d.read(QStringLiteral("Tavrino.log")),
              sj("1,ｼｽﾃﾑ管理者,11,2024/05/07,08:05:09,Login\r\n,,,2024/05/07,08:05:09,Logout\r\n"));
    EXPECT_EQ(loginlog::load(d.path()).size(), 2);
    loginlog::keepLastLine(d.path());
    EXPECT_EQ(d.read(QStringLiteral("Tavrino.log")), QByteArray(",,,2024/05/07,08:05:09,Logout\r\n"));
}

// Each case gives the six fields parse is expected to return. A short line is filled from the
// front, with empty fields after it. A line with extra commas keeps them inside the name, as in
// the Smith, John case. Spaces and quotes are kept as they are.
TEST(LoginLog, ParsesMalformedLinesWithoutLosingFields)
{
    struct Case
    {
        QByteArray line;
        QList<QByteArray> fields;
    };
    const Case cases[] = {
        {"3,a,41,d,t,Login", {"3", "a", "41", "d", "t", "Login"}},
        {",,,d,t,Logout", {"", "", "", "d", "t", "Logout"}},
        {"", {"", "", "", "", "", ""}},
        {"1,2", {"1", "2", "", "", "", ""}},
        {"5,Smith, John,31,d,t,Login", {"5", "Smith, John", "31", "d", "t", "Login"}},
        {"\"q\", x ,1,d,t,e", {"\"q\"", " x ", "1", "d", "t", "e"}},
    };
    for (const Case &c : cases) {
        const auto e = loginlog::Entry::parse(c.line);
        EXPECT_EQ((QList<QByteArray>{e.teacherNo, e.name, e.subjectCode, e.date, e.time, e.event}), c.fields)
            << c.line.constData();
    }
}

// Known two-digit codes map to short names; an empty code, a non-digit code and "01" all give a
// null string.
TEST(LoginLog, SubjectShortNames)
{
    EXPECT_EQ(loginlog::subjectShortName("11"), QStringLiteral("国語"));
    EXPECT_EQ(loginlog::subjectShortName("82"), QStringLiteral("体育"));
    EXPECT_EQ(loginlog::subjectShortName("92"), QStringLiteral("技家"));
    EXPECT_TRUE(loginlog::subjectShortName("").isNull());
    EXPECT_TRUE(loginlog::subjectShortName("x1").isNull());
    EXPECT_TRUE(loginlog::subjectShortName("01").isNull());
}

// The existing last line has no line end, so append must end it with CRLF before adding the new
// line; otherwise the two events would join into one line.
TEST(LoginLog, AnEventAfterALastLineWithoutLineEndStartsALineOfItsOwn)
{
    TempFolder d;
    d.write(QStringLiteral("Tavrino.log"), QByteArray(",,,2024/05/06,17:00:00,Logout"));
    loginlog::append(d.path(), loginlog::logoutLine(At));
    EXPECT_EQ(d.read(QStringLiteral("Tavrino.log")),
              QByteArray(",,,2024/05/06,17:00:00,Logout\r\n,,,2024/05/07,08:05:09,Logout\r\n"));
    EXPECT_EQ(loginlog::load(d.path()).size(), 2);
}

// forEachEntry reads the log in chunks, so its entries must match those of load plus parse.
TEST(LoginLog, TheHistoryReadsTheSameEntriesAsTheLinesWhateverTheLineEnds)
{
    // Line ends of every kind, some falling on the reader's chunk boundaries.
    QByteArray bytes;
    const char *const ends[] = {"\r\n", "\r", "\n"};
    // Line ends cycle through CRLF, CR and LF by i % 3, and every seventh line gets an extra CRLF,
    // which adds empty lines; the loop stops once the data passes 200 KiB.
    for (int i = 0; bytes.size() < 200 * 1024; ++i)
        bytes += QByteArray::number(i) + sj(",山田,81,2024/06/03,08:30:00,Login") + ends[i % 3]
                 + QByteArray(i % 7 == 0 ? "\r\n" : "");
    bytes += ",,,2024/06/03,08:31:15,Logout"; // no final line end
    TempFolder d;
    d.write(QStringLiteral("Tavrino.log"), bytes);
    QList<QByteArray> seen;
    loginlog::forEachEntry(d.path(), [&](const loginlog::Entry &e) {
        seen.append(QList<QByteArray>{e.teacherNo, e.name, e.subjectCode, e.date, e.time, e.event}.join(','));
    });
    QList<QByteArray> expected;
    for (const QByteArray &line : loginlog::load(d.path())) {
        const loginlog::Entry e = loginlog::Entry::parse(line);
        expected.append(QList<QByteArray>{e.teacherNo, e.name, e.subjectCode, e.date, e.time, e.event}.join(','));
    }
    EXPECT_EQ(seen, expected);

    // With no log in the folder, forEachEntry never calls back.
    TempFolder none;
    int count = 0;
    loginlog::forEachEntry(none.path(), [&](const loginlog::Entry &) { ++count; });
    EXPECT_EQ(count, 0);
}
