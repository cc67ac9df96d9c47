/*
 * Drives the real program through a reset of all teachers from the teachers screen as the
 * administrator, then checks on the next start that a mismatched pair of new passwords leaves the
 * first administrator password working for login.
 */
#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "core/sentaku.h"
#include "e2e_fixture.h"
#include "platform/ui/fonts.h"

#include <QLineEdit>
#include <QListWidget>

using namespace tvr;
using namespace tvr::test;

TEST(EndToEndCore, AfterTheResetOfAllTeachersTheAdministratorLogsInWithTheFirstPassword)
{
    setupApplication(*qApp);
    ProgramRun run;
    ASSERT_TRUE(run.startProgram());
    Tmain &main = run.main();
    // The first password is read from the program folder's security data, so the test fixes no
    // value of its own.
    const QString first = QString::fromLatin1(Security::read(run.p.path()).adminPassword);
    run.tryLogin(0, first, 1);
    ASSERT_TRUE(main.isVisible());
    main.Timer1->stop();

    QWidget *teachers = run.openFrom(&main, main.BitBtn1, screen::Tsenseit);
    ASSERT_TRUE(teachers);
    // The scripted Yes must be queued before the click, because the reset asks for confirmation.
    run.dialogs.answerYes();
    run.button(teachers, "BitBtn5")->click();
    run.leaveBy(teachers, "BitBtn6", &main);
    main.BitBtn3->click();
    ASSERT_TRUE(run.startup->ended());

    // The next start: the reset administrator is entered like a new system's.
    ASSERT_TRUE(run.startProgram());
    Tsentakuw &login = run.login();
    // A typo in the second entry of a new password changes nothing.
    run.pickTeacher(0, first);
    // The two entries differ, so the change is refused and the login below still uses the first
    // password.
    run.dialogs.answerInput(QStringLiteral("neu1")).answerInput(QStringLiteral("nue1"));
    login.BitBtn3->click();
    EXPECT_EQ(run.dialogs.messages().last(),
              QStringLiteral("入力された２つのパスワードが一致しません\rパスワードは変更されていません"));
    run.tryLogin(0, first, 1);
    EXPECT_TRUE(run.main().isVisible());
    EXPECT_TRUE(run.dialogs.errors().isEmpty()) << run.dialogs.errors().join(QLatin1Char('\n')).toStdString();
    run.main().Timer1->stop();
    run.main().BitBtn3->click();
    EXPECT_TRUE(run.startup->ended());
}
