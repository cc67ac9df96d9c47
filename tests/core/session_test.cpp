/*
 * Checks the session file qorel.ini: the 38-line default, the 39-line login profile that
 * session::writeLogin builds from a teacher record and grade, and the bulk-entry profile built
 * from the saved copy qorel.bak plus the class counts in Tavrino.ini. Session reads the lines
 * back, and each accessor needs only its own line, so a short file fails just for the values it
 * lacks. working() adds range checks on grade, subject and teacher number. begin() resets the file
 * to the default and deletes the copy.
 */
#include "core/lib/records.h"
#include "core/lib/session.h"
#include "platform/error.h"
#include "platform/linefile.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

namespace {

// Teacher 12 with subject "82", flags in classes 1-1, 2-3 and 3-9, grade-admin for grade 2 only
// and scope 'w', so each block of the login profile differs from the default file.
TSenseiRec teacher()
{
    TSenseiRec t = TSenseiRec::newRecord(12, "Zud");
    t.setTeacherName(sj("佐藤"));
    t.setSubjectCode("82");
    t.setClassFlag(1, 1, true);
    t.setClassFlag(2, 3, true);
    t.setClassFlag(3, 9, true);
    t.setGradeAdminFlag(2, true);
    t.setGenderScope('w');
    return t;
}

// Gives one single-letter line per character, the way each t/f flag takes its own line of the
// file.
QList<QByteArray> flags(const char *tf)
{
    QList<QByteArray> out;
    for (const char *p = tf; *p; ++p)
        out.append(QByteArray(1, *p));
    return out;
}

} // namespace

TEST(Session, DefaultFileHas38Lines)
{
    test::TempFolder dir;
    session::writeDefault(dir.path());
    EXPECT_EQ(dir.read(QStringLiteral("qorel.ini")).left(15), QByteArray("0\r\n0\r\n0\r\n0\r\nf\r\n"));
    const Session s = Session::load(dir.path());
    ASSERT_EQ(s.lineCount(), 38);
    QList<QByteArray> expected = {"0", "0", "0", "0"};
    expected += flags("fffffffffffffffffffffffffff");
    expected += QByteArrayList{"s", "f", "f", "f", "0", "0", "b"};
    EXPECT_EQ(s.lines(), expected);
    EXPECT_FALSE(s.loggedIn());
    EXPECT_EQ(s.grade(), 0);
    EXPECT_EQ(s.subjectDigit(), 0);
    EXPECT_EQ(s.homeroomGrade(), 0);
    EXPECT_FALSE(s.isAdministrator());
    EXPECT_EQ(s.genderScope(), 'b');
}

TEST(Session, LoginFileHas39LinesFromTheTeacherRecord)
{
    test::TempFolder dir;
    session::writeLogin(dir.path(), teacher(), 2);
    const QList<QByteArray> lines = linefile::load(session::path(dir.path()));
    ASSERT_EQ(lines.size(), 39);
    EXPECT_EQ(lines[0], QByteArray("tvr2"));
    EXPECT_EQ(lines[1], QByteArray("tvr282.dat"));
    EXPECT_EQ(lines[2], sj("佐藤"));
    EXPECT_EQ(lines[3], QByteArray("82"));
    EXPECT_EQ(lines.mid(4, 27), flags("t"
                                      "ffffffff"
                                      "fft"
                                      "ffffff"
                                      "ffffffff"
                                      "t"));
    EXPECT_EQ(lines[31], QByteArray("teacher"));
    // Grade-admin flags for grades 1, 2 and 3.
    EXPECT_EQ(lines.mid(32, 3), flags("ftf"));
    // homeroomGrade 0: "0" in lines 35 and 36.
    EXPECT_EQ(lines[35], QByteArray("0"));
    EXPECT_EQ(lines[36], QByteArray("0"));
    EXPECT_EQ(lines[37], QByteArray("w"));
    EXPECT_EQ(lines[38], QByteArray("12"));

    const Session s = Session::load(dir.path());
    EXPECT_TRUE(s.loggedIn());
    EXPECT_EQ(s.grade(), 2);
    EXPECT_EQ(s.teacherName(), sj("佐藤"));
    // Subject "82" splits into digit 8 and column 2.
    EXPECT_EQ(s.subjectDigit(), 8);
    EXPECT_EQ(s.subjectColumn(), 2);
    EXPECT_TRUE(s.classFlag(2, 3));
    EXPECT_TRUE(s.classFlag(3, 9));
    EXPECT_FALSE(s.classFlag(2, 4));
    EXPECT_FALSE(s.gradeAdmin(1));
    EXPECT_TRUE(s.gradeAdmin(2));
    EXPECT_EQ(s.genderScope(), 'w');
    EXPECT_EQ(s.teacherNo(), 12);

    TSenseiRec homeroom = teacher();
    homeroom.setHomeroomGrade(3);
    homeroom.setHomeroomClass(7);
    const Session h(session::loginLines(homeroom, 1));
    EXPECT_EQ(h.homeroomGrade(), 3);
    EXPECT_EQ(h.homeroomClass(), 7);
}

TEST(Session, BulkEntryProfileFromTheSavedCopy)
{
    test::TempFolder dir;
    dir.write(QStringLiteral("Tavrino.ini"), "[Basic]\r\nClassSecond=4\r\nClassThird=5\r\n");
    TSenseiRec t = teacher();
    t.setHomeroomGrade(1);
    t.setHomeroomClass(2);
    session::writeLogin(dir.path(), t, 1);
    session::saveBackup(dir.path());
    EXPECT_EQ(dir.read(QStringLiteral("qorel.bak")), dir.read(QStringLiteral("qorel.ini")));

    session::writeBulkEntry(dir.path(), 2, "51");
    const QList<QByteArray> lines = linefile::load(session::path(dir.path()));
    ASSERT_EQ(lines.size(), 39);
    EXPECT_EQ(lines[0], QByteArray("tvr2"));
    EXPECT_EQ(lines[1], QByteArray("tvr25.dat"));
    EXPECT_EQ(lines[2], sj("佐藤"));
    EXPECT_EQ(lines[3], QByteArray("51"));
    // Grade 1 up to its default 3 classes, grade 2 up to 4 (lines 13..16), grade 3 up to 5.
    EXPECT_EQ(lines.mid(4, 9), flags("tttffffff"));
    EXPECT_EQ(lines.mid(13, 9), flags("ttttfffff"));
    EXPECT_EQ(lines.mid(22, 9), flags("tttttffff"));
    EXPECT_EQ(lines[31], QByteArray("teacher"));
    EXPECT_EQ(lines.mid(32, 3), flags("ftf"));
    EXPECT_EQ(lines[35], QByteArray("1"));
    EXPECT_EQ(lines[36], QByteArray("2"));
    EXPECT_EQ(lines[37], QByteArray("b")); // whatever the teacher's own scope
    // Teacher number 61 replaces the teacher's 12; restoreBackup below brings the 12 back.
    EXPECT_EQ(lines[38], QByteArray("61"));

    session::restoreBackup(dir.path());
    EXPECT_EQ(Session::load(dir.path()).teacherNo(), 12);
    session::removeFiles(dir.path());
    EXPECT_FALSE(dir.exists(QStringLiteral("qorel.ini")));
    EXPECT_FALSE(dir.exists(QStringLiteral("qorel.bak")));
}

TEST(Session, MissingLinesGiveAClearErrorAndNothingIsWritten)
{
    const Session def(session::defaultLines());
    try {
        def.teacherNo();
        FAIL() << "line 38 of the default file";
    } catch (const Error &e) {
        // The 39th line of a file of 38, counted as a person counts.
        EXPECT_TRUE(e.message().contains(QStringLiteral("39 行目"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("(38 行)"))) << e.message().toStdString();
    }

    test::TempFolder dir;
    dir.write(QStringLiteral("qorel.ini"), "tvr1\r\nx\r\nname\r\n11\r\nt\r\n");
    const Session shortFile = Session::load(dir.path());
    EXPECT_EQ(shortFile.grade(), 1);
    EXPECT_TRUE(shortFile.classFlag(1, 1));
    EXPECT_THROW(shortFile.classFlag(1, 2), Error);
    EXPECT_THROW(shortFile.role(), Error);
    EXPECT_THROW(shortFile.homeroomGrade(), Error);

    // A bulk-entry profile needs lines 2 and 31..36 of the saved copy.
    dir.write(QStringLiteral("qorel.bak"), "tvr1\r\nx\r\nname\r\n");
    EXPECT_THROW(session::writeBulkEntry(dir.path(), 2, "11"), Error);
    // The failed bulk write leaves the existing qorel.ini byte for byte.
    EXPECT_EQ(dir.read(QStringLiteral("qorel.ini")), QByteArray("tvr1\r\nx\r\nname\r\n11\r\nt\r\n"));

    test::TempFolder empty;
    EXPECT_THROW(Session::load(empty.path()), Error);
    EXPECT_THROW(session::writeBulkEntry(empty.path(), 1, "11"), Error);
    EXPECT_FALSE(empty.exists(QStringLiteral("qorel.ini")));

    Session bad(QList<QByteArray>(39, "0"));
    EXPECT_EQ(bad.teacherNo(), 0);
    Session text(session::defaultLines() << "x1");
    EXPECT_THROW(text.teacherNo(), Error);
}

TEST(Session, LineEndsOfAnyKindLoadBack)
{
    test::TempFolder dir;
    // LF, CRLF and a lone CR each end a line, giving four lines.
    dir.write(QStringLiteral("qorel.ini"), "tvr3\nx\r\nname\r11\r\n");
    const Session s = Session::load(dir.path());
    EXPECT_EQ(s.lineCount(), 4);
    EXPECT_EQ(s.grade(), 3);
    EXPECT_EQ(s.subjectCode(), QByteArray("11"));
}

TEST(Session, BeginWritesTheDefaultAndDeletesALeftoverCopy)
{
    test::TempFolder dir;
    session::writeLogin(dir.path(), teacher(), 2);
    session::saveBackup(dir.path());
    session::begin(dir.path());
    EXPECT_EQ(Session::load(dir.path()).lines(), session::defaultLines());
    EXPECT_FALSE(dir.exists(QStringLiteral("qorel.bak")));

    // Without a copy there is nothing to delete and nothing goes wrong.
    EXPECT_NO_THROW(session::begin(dir.path()));
}

TEST(Session, TheWorkingGradeSubjectAndTeacherAreChecked)
{
    const QList<QByteArray> good = session::loginLines(teacher(), 2);
    const Session::Working w = Session(good).working();
    EXPECT_EQ(std::tuple(w.grade, w.subject, w.column, w.teacherNo), std::tuple(2, 8, 2, 12));
    struct Case
    {
        int line;
        QByteArray text;
        const char *message;
    };
    // Each case spoils one line of a good profile: grade 4 or 0, subject "8", "13" or "x2", or
    // teacher 0, 62 or "1x". working() must throw an error naming that field.
    const Case cases[] = {{0, "tvr4", "学年"}, {0, "0", "学年"},      {3, "8", "教科"},       {3, "13", "教科"},
                          {3, "x2", "教科"},   {38, "0", "先生番号"}, {38, "62", "先生番号"}, {38, "1x", "先生番号"}};
    for (const Case &c : cases) {
        QList<QByteArray> lines = good;
        lines[c.line] = c.text;
        try {
            Session(lines).working();
            ADD_FAILURE() << "line " << c.line << " " << c.text.constData();
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
}
