/*
 * Drives the data management menu Tkanriw. Grade buttons are enabled by the teacher's role, and
 * subject buttons are enabled once a grade is picked. The entry buttons write a working profile
 * into the session file and hand over to another screen. The return button puts the saved session
 * back and wakes the main menu. The fixture logs a teacher in, opens the screen, and records each
 * registered screen entered together with the session lines it saw.
 */
#include "core/Kanri.h"
#include "core/screennames.h"

#include "core/lib/records.h"
#include "core/lib/session.h"
#include "platform/linefile.h"
#include "tests/core/accounts_screens.h"

#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::sj;

namespace {

class KanriTest : public ::testing::Test
{
protected:
    // Logs in `teacher` for grade 1 and opens the menu.
    Tkanriw *open(const TSenseiRec &teacher)
    {
        // loginSession keeps the qorel.ini written by this login, so the backup and the file
        // restored after return can be compared with it.
        session::writeLogin(s.dir.path(), teacher, 1);
        loginSession = s.dir.read(QStringLiteral("qorel.ini"));
        return s.open<Tkanriw>(screen::Tkanriw);
    }
    // Record 9 administers grade 2 only and has subject code "52"; grade 2 is expected to be the
    // only grade it may choose.
    static TSenseiRec gradeAdmin2()
    {
        TSenseiRec r = TSenseiRec::newRecord(9, "Zud");
        r.setTeacherName(sj("学年主任"));
        r.setSubjectCode("52");
        r.setClassFlag(1, 2, true);
        r.setGradeAdminFlag(2, true);
        r.setHomeroomGrade(2);
        r.setHomeroomClass(3);
        r.setGenderScope('m');
        return r;
    }
    // Each registered screen gets a placeholder widget and an entry hook that records the screen
    // and a copy of the session file at that moment, so the profile written before the hand-over
    // can be checked.
    void registerScreen(ScreenId className, EntryId entry)
    {
        s.windows.add(className, [] { return new QWidget; });
        s.windows.addEntry(className, entry, [this, className](QWidget *) {
            entered.append(className);
            sessionsSeen.append(linefile::load(session::path(s.dir.path())));
        });
    }
    template <typename T> T *control(Tkanriw *w, const QString &name) { return w->findChild<T *>(name); }
    QRadioButton *rb(Tkanriw *w, int n) { return control<QRadioButton>(w, QStringLiteral("RB%1").arg(n)); }
    QRadioButton *grade(Tkanriw *w, int g) { return control<QRadioButton>(w, QStringLiteral("RadioButton%1").arg(g)); }
    QPushButton *button(Tkanriw *w, const char *name) { return control<QPushButton>(w, QString::fromLatin1(name)); }

    test::AccountScreens s;
    QByteArray loginSession;
    QList<ScreenId> entered;
    QList<QList<QByteArray>> sessionsSeen;
};

} // namespace

TEST_F(KanriTest, OpensWithTheGradesOfTheRoleAndSavesTheSession)
{
    // koku1 under [Kyoukaname] relabels the first subject button; the second keeps its built-in
    // label.
    s.dir.write(QStringLiteral("Tavrino.ini"), sj("[Kyoukaname]\r\nkoku1=現代文\r\n"));
    Tkanriw *w = open(gradeAdmin2());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("データ管理メニュー"));
    EXPECT_FALSE(grade(w, 1)->isEnabled());
    EXPECT_TRUE(grade(w, 2)->isEnabled());
    EXPECT_FALSE(grade(w, 3)->isEnabled());
    EXPECT_EQ(rb(w, 1)->text(), QStringLiteral("現代文"));
    EXPECT_EQ(rb(w, 2)->text(), QStringLiteral("国語2"));
    EXPECT_EQ(rb(w, 16)->text(), QStringLiteral("保健"));
    EXPECT_EQ(rb(w, 18)->text(), QStringLiteral("家庭"));
    for (int n = 1; n <= 18; ++n)
        EXPECT_FALSE(rb(w, n)->isEnabled()) << n;
    EXPECT_FALSE(button(w, "BitBtn2")->isEnabled());
    EXPECT_FALSE(button(w, "BitBtn3")->isEnabled());
    // Opening the menu copies the login session to qorel.bak, from which each profile is built.
    EXPECT_EQ(s.dir.read(QStringLiteral("qorel.bak")), loginSession);

    grade(w, 2)->click();
    for (int n = 1; n <= 18; ++n)
        EXPECT_TRUE(rb(w, n)->isEnabled()) << n;
    rb(w, 7)->click();
    // Score entry and review are not part of this program yet.
    EXPECT_FALSE(button(w, "BitBtn2")->isEnabled());
    EXPECT_FALSE(button(w, "BitBtn3")->isEnabled());
}

TEST_F(KanriTest, TheAdministratorChoosesEveryGrade)
{
    TSenseiRec admin = TSenseiRec::resetAdministrator("Zud", "");
    Tkanriw *w = open(admin);
    for (int g = 1; g <= 3; ++g)
        EXPECT_TRUE(grade(w, g)->isEnabled()) << g;
}

TEST_F(KanriTest, EntryButtonsWriteTheProfileAndTheReturnRestoresTheSession)
{
    registerScreen(screen::Tinputwindow, entry::inputkanri);
    registerScreen(screen::Tsyuuseiw, entry::syuuseikanri);
    // Class counts per grade; the t/f pattern expected in profile entries 4 to 30 follows from
    // them.
    s.dir.write(QStringLiteral("Tavrino.ini"), "[Basic]\r\nClassFirst=4\r\nClassSecond=3\r\nClassThird=0\r\n");
    Tkanriw *w = open(gradeAdmin2());
    const QList<QByteArray> saved = linefile::load(session::path(s.dir.path()));

    grade(w, 2)->click();
    rb(w, 7)->click();
    ASSERT_TRUE(button(w, "BitBtn2")->isEnabled());
    ASSERT_TRUE(button(w, "BitBtn3")->isEnabled());
    button(w, "BitBtn2")->click();
    EXPECT_EQ(entered, QList<ScreenId>{screen::Tinputwindow});
    EXPECT_FALSE(w->isVisible());

    ASSERT_EQ(sessionsSeen.size(), 1);
    const QList<QByteArray> profile = sessionsSeen.at(0);
    // The profile has 39 entries. Entry 3 holds button 7's code "41", and entry 1 holds a file
    // name built from grade 2 and subject 4. Entry 2 and entries 31 to 36 are copied unchanged
    // from the saved session.
    ASSERT_EQ(profile.size(), 39);
    EXPECT_EQ(profile.at(0), QByteArray("tvr2"));
    EXPECT_EQ(profile.at(1), QByteArray("tvr24.dat"));
    EXPECT_EQ(profile.at(2), saved.at(2));
    EXPECT_EQ(profile.at(3), QByteArray("41"));
    for (int line = 4; line <= 30; ++line) {
        // With these class counts, only entries 4–7 and 13–15 are "t".
        const bool t = (line >= 4 && line <= 7) || (line >= 13 && line <= 15);
        EXPECT_EQ(profile.at(line), QByteArray(t ? "t" : "f")) << line;
    }
    for (int line = 31; line <= 36; ++line)
        EXPECT_EQ(profile.at(line), saved.at(line)) << line;
    EXPECT_EQ(profile.at(37), QByteArray("b"));
    EXPECT_EQ(profile.at(38), QByteArray("61"));

    // The score entry returns here, the profile stays in place.
    s.windows.leave(s.windows.find(screen::Tinputwindow));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(s.menu.isVisible());
    // Coming back from score entry shows the menu again, keeps the main menu hidden and leaves the
    // profile in the session file.
    EXPECT_EQ(linefile::load(session::path(s.dir.path())), profile);

    // Built afresh from qorel.bak for another choice.
    rb(w, 18)->click();
    button(w, "BitBtn3")->click();
    ASSERT_EQ(sessionsSeen.size(), 2);
    // Button 18 gives code "92" and file tvr29.dat, and entry 2 again comes from the saved
    // session.
    EXPECT_EQ(sessionsSeen.at(1).at(3), QByteArray("92"));
    EXPECT_EQ(sessionsSeen.at(1).at(1), QByteArray("tvr29.dat"));
    EXPECT_EQ(sessionsSeen.at(1).at(2), saved.at(2));
    s.windows.leave(s.windows.find(screen::Tsyuuseiw));

    w->close(); // no close box: the profile never reaches the main menu
    EXPECT_TRUE(w->isVisible());
    // Only the return button ends the menu: it restores the saved session file and qorel.ini,
    // removes the window and wakes the main menu once.
    button(w, "BitBtn1")->click();
    s.settle();
    EXPECT_EQ(linefile::load(session::path(s.dir.path())), saved);
    EXPECT_EQ(s.dir.read(QStringLiteral("qorel.ini")), loginSession);
    EXPECT_EQ(s.windows.find(screen::Tkanriw), nullptr);
    EXPECT_TRUE(s.menu.isVisible());
    EXPECT_EQ(s.wakeups, 1);

    // Each opening starts with no choice made.
    w = s.open<Tkanriw>(screen::Tkanriw);
    EXPECT_FALSE(grade(w, 2)->isChecked());
    EXPECT_FALSE(rb(w, 18)->isEnabled());
    EXPECT_FALSE(button(w, "BitBtn2")->isEnabled());
}
