/*
 * Tests the login history screen opened from the main menu. It loads the log file into a grid with
 * a header row, a running row number and short subject names. The administrator, but not a grade
 * administrator, may cut the log down to its last line. An empty log hides the grid, and going
 * back only hides the screen and wakes the main menu. The helpers find the screen among the open
 * windows and read one grid row.
 */
#include "core/lib/loginlog.h"
#include "core/logcheck.h"
#include "core/screennames.h"
#include "tests/support/programstart.h"
#include "platform/ui/grid.h"

using namespace tvr;
using namespace tvr::test;

namespace {

Tlogcheckw *history(const ProgramStart &m) { return m.windows().find<Tlogcheckw>(screen::Tlogcheckw); }

QStringList row(const Tlogcheckw &w, int r)
{
    QStringList cells;
    for (int c = 0; c < w.SG->colCount(); ++c)
        cells.append(w.SG->cells(c, r));
    return cells;
}

} // namespace

TEST(LoginHistory, ShowsTheLogWithRowNumbersAndShortSubjectNames)
{
    ProgramStart m;
    installDataFiles(m.p);
    // Record 1 is made a grade administrator of grade 1 with subject "31", so the clear button
    // must stay disabled.
    makeTeacher(m, 1, "山田", "31", [](TSenseiRec &r) { r.setGradeAdminFlag(1, true); });
    // Five log lines: a full login, lines with empty fields, and one line with no commas.
    m.p.write(QStringLiteral("Tavrino.log"), sj("7,木村,82,2024/05/01,10:00:00,Login\r\n"
                                                ",木村,,2024/05/01,10:01,Password不正\r\n"
                                                ",,,2024/05/01,11:00:00,Logout\r\n"
                                                "9,林,92,2024/05/02,09:00:00,Login\r\n"
                                                "broken line\r\n"));
    ASSERT_TRUE(m.start());
    m.tryLogin(1, QStringLiteral("pw"), 1);
    m.main().BitBtn19->click();
    Tlogcheckw *w = history(m);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(m.main().isVisible());
    EXPECT_FALSE(w->BitBtn2->isEnabled()); // a grade administrator may not clear

    EXPECT_EQ(row(*w, 0), (QStringList{QStringLiteral("No"), QStringLiteral("先生No"), QStringLiteral("氏名"),
                                       QStringLiteral("教科"), QStringLiteral("日"), QStringLiteral("時"),
                                       QStringLiteral("イベント")}));
    const int widths[] = {30, 40, 100, 50, 100, 50, 100};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(w->SG->colWidth(c), widths[c]);
    EXPECT_EQ(w->SG->rowHeight(1), 16);
    // Seven rows: the header, the five planted lines and the login just made.
    ASSERT_EQ(w->SG->rowCount(), 7);
    // The first column is the row number, not a log field; subject code 82 shows as 体育.
    EXPECT_EQ(row(*w, 1),
              (QStringList{QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("木村"), QStringLiteral("体育"),
                           QStringLiteral("2024/05/01"), QStringLiteral("10:00:00"), QStringLiteral("Login")}));
    EXPECT_EQ(row(*w, 2),
              (QStringList{QStringLiteral("2"), QString(), QStringLiteral("木村"), QString(),
                           QStringLiteral("2024/05/01"), QStringLiteral("10:01"), QStringLiteral("Password不正")}));
    EXPECT_EQ(row(*w, 3)[1], QString());
    EXPECT_EQ(row(*w, 4)[3], QStringLiteral("技家"));
    // A line without commas lands whole in the second column, and the other columns stay empty.
    EXPECT_EQ(row(*w, 5), (QStringList{QStringLiteral("5"), QStringLiteral("broken line"), QString(), QString(),
                                       QString(), QString(), QString()}));
    EXPECT_EQ(row(*w, 6)[6], QStringLiteral("Login")); // the login just made

    // Back to the menu: only hidden, and the menu wakes.
    w->BitBtn1->click();
    EXPECT_FALSE(w->isVisible());
    // Going back keeps the window, so the same one is still found.
    EXPECT_EQ(history(m), w);
    EXPECT_TRUE(m.main().isVisible());
    EXPECT_TRUE(m.main().idleOn());
}

TEST(LoginHistory, TheAdministratorClearsTheLogToItsLastLine)
{
    ProgramStart m;
    installDataFiles(m.p);
    m.p.write(QStringLiteral("Tavrino.log"), ",,,2024/05/01,11:00:00,Logout\r\n");
    ASSERT_TRUE(m.start());
    m.tryLogin(0, QStringLiteral("3859"), 1);
    m.main().BitBtn19->click();
    Tlogcheckw *w = history(m);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->BitBtn2->isEnabled());
    // The header, the planted Logout line and this login.
    EXPECT_EQ(w->SG->rowCount(), 3);
    w->BitBtn2->click();
    EXPECT_TRUE(m.dialogs.shown().empty());
    // Clearing keeps only the last line, this login, and the grid shrinks to match.
    EXPECT_EQ(m.p.read(QStringLiteral("Tavrino.log")), sj("1,ｼｽﾃﾑ管理者,11,2024/06/03,08:30:00,Login\r\n"));
    ASSERT_EQ(w->SG->rowCount(), 2);
    EXPECT_EQ(w->SG->cells(0, 1), QStringLiteral("1"));
    EXPECT_EQ(w->SG->cells(3, 1), QStringLiteral("国語"));

    // The next opening reloads the log.
    w->BitBtn1->click();
    loginlog::append(m.p.path(), ",,,2024/06/03,09:00:00,Logout");
    m.main().BitBtn19->click();
    // Reopening reads the file again, so the appended line shows up.
    EXPECT_EQ(w->SG->rowCount(), 3);
}

TEST(LoginHistory, AnEmptyLogHidesTheGrid)
{
    ProgramStart m;
    installDataFiles(m.p);
    ASSERT_TRUE(m.start());
    m.tryLogin(0, QStringLiteral("3859"), 1);
    // Emptied after the login, so the log holds no line at all.
    m.p.write(QStringLiteral("Tavrino.log"), "");
    m.main().BitBtn19->click();
    EXPECT_FALSE(history(m)->SG->isVisible());
    history(m)->BitBtn2->click(); // changes nothing
    // Clearing an empty log leaves the file empty.
    EXPECT_EQ(m.p.size(QStringLiteral("Tavrino.log")), 0);
}
