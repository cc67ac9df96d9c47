/*
 * Checks the login window as ProgramStart brings it up, with a temporary program folder, scripted
 * dialogs and a fixed clock. Each test installs data files and teacher records, starts the
 * program, and then drives the list, the password field and the buttons, either through tryLogin
 * or by direct clicks. After each step it checks the dialogs shown, the login log, the length of
 * the session file qorel.ini and the shared counters and locks in the settings. Steps within a
 * test build on one another, because the dialog record, the locks and the visible window carry
 * over from one step to the next.
 */
#include "core/lib/loginlog.h"
#include "core/lib/session.h"
#include "tests/support/programstart.h"
#include "platform/atomicwrite.h"
#include "platform/filelock.h"
#include "platform/linefile.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

using namespace tvr;
using namespace tvr::test;

namespace {

// Loads the named file under the temporary folder with linefile::load and counts its lines; the
// session file is tracked this way, growing from 38 to 39 lines when a login succeeds.
int lineCount(const TempFolder &p, const char *file) { return int(linefile::load(p.file(QLatin1String(file))).size()); }

} // namespace

// No installDataFiles here, so start itself must create the data files and the teacher master in
// an empty folder.
TEST(LoginWindow, AnEmptyFolderStartsWithTheDataFilesAndTheTeacherList)
{
    ProgramStart m;
    ASSERT_TRUE(m.start());
    EXPECT_TRUE(m.p.exists(QStringLiteral("data/teacher/master.dat")));
    EXPECT_TRUE(m.p.exists(QStringLiteral("data/third/tvr39.dat")));
    EXPECT_TRUE(m.p.exists(QStringLiteral("data/first/tvr1s11.dat")));

    Tsentakuw &w = m.login();
    // The list always has 50 rows: row 0 is the administrator and every record not yet set up
    // shows the placeholder name.
    ASSERT_EQ(w.ListBox1->count(), 50);
    EXPECT_EQ(w.ListBox1->item(0)->text(), QStringLiteral("ｼｽﾃﾑ管理者"));
    for (int i = 1; i < 50; ++i)
        EXPECT_EQ(w.ListBox1->item(i)->text(), QStringLiteral("未設定"));
    EXPECT_TRUE(w.Lname->text().isEmpty());
    // The session file exists before any login with its 38 default lines; a successful login adds
    // exactly one line.
    EXPECT_EQ(lineCount(m.p, "qorel.ini"), 38);
    EXPECT_FALSE(m.main().isVisible());
    EXPECT_TRUE(m.dialogs.shown().empty());

    // The administrator logs in with the created password; the main menu takes over.
    m.tryLogin(0, QStringLiteral("3859"), 1);
    EXPECT_TRUE(m.dialogs.shown().empty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(m.main().isVisible());
    EXPECT_EQ(lineCount(m.p, "qorel.ini"), 39);
    EXPECT_EQ(m.main().BlinkLabel1->text(), QStringLiteral("ｼｽﾃﾑ管理者 先生が作業中です"));
    EXPECT_TRUE(m.main().idleOn());
}

// The AdminPassword setting replaces the default administrator password, so the default is refused
// with the retype message and the field is cleared.
TEST(LoginWindow, TheAdministratorPasswordComesFromTheSettings)
{
    ProgramStart m;
    installDataFiles(m.p, false);
    m.p.write(QStringLiteral("Tavrino.ini"), "[Security]\r\nAdminPassword=s3cret\r\n");
    ASSERT_TRUE(m.start());
    m.tryLogin(0, QStringLiteral("3859"), 2);
    EXPECT_EQ(m.dialogs.messages(), QStringList{QStringLiteral("正しく入力して下さい")});
    EXPECT_TRUE(m.login().Edit1->text().isEmpty());
    m.tryLogin(0, QStringLiteral("s3cret"), 2);
    EXPECT_TRUE(m.main().isVisible());
}

// Five refusals in order: grade 0 gives the grade message; the unset row, an empty password and a
// row with an empty name each give the not-entered message; only the wrong password gives the
// retype message and writes a log line.
TEST(LoginWindow, RefusalsShowTheirMessagesAndTheWindowStays)
{
    ProgramStart m;
    installDataFiles(m.p);
    makeTeacher(m, 1, "山田", "41");
    makeTeacher(m, 2, "", "51"); // an entry that shows nothing
    makeTeacher(m, 3, "佐藤", "42");
    ASSERT_TRUE(m.start());

    m.tryLogin(1, QStringLiteral("pw"), 0);
    m.tryLogin(4, QStringLiteral("Zud"), 1); // "未設定"
    // A click on the empty entry clears the name: OK does not log in 山田.
    m.tryLogin(1, QString(), 0);
    m.tryLogin(2, QStringLiteral("pw"), 1);
    EXPECT_TRUE(m.login().Lname->text().isEmpty());
    m.tryLogin(1, QStringLiteral("bad"), 1);
    EXPECT_EQ(m.dialogs.messages(),
              (QStringList{QStringLiteral("学年を選択して下さい"), QStringLiteral("正しく入力されていません"),
                           QStringLiteral("正しく入力されていません"), QStringLiteral("正しく入力されていません"),
                           QStringLiteral("正しく入力して下さい")}));
    // Only the wrong-password refusal is logged; its line holds just the name and a time without
    // seconds.
    EXPECT_EQ(loginlog::load(m.p.path()), QList<QByteArray>{sj(",山田,,2024/06/03,08:30,Password不正")});
    // No refusal takes a user count or adds a line to the session file.
    EXPECT_EQ(m.shared().user(), 0);
    EXPECT_TRUE(m.login().isVisible());
    EXPECT_FALSE(m.main().isVisible());
    EXPECT_EQ(Session::load(m.p.path()).lineCount(), 38);

    // A second teacher of 理科 for grade 1, while another PC holds its lock.
    m.p.write(QStringLiteral("Tavrino.ini"), "[Network]\r\nUser=1\r\n1Rika=1\r\n");
    m.dialogs.clearShown();
    m.tryLogin(3, QStringLiteral("pw"), 1);
    EXPECT_EQ(m.dialogs.messages(), QStringList{QStringLiteral(
                                        "他の先生がネットワーク上で作業中です\rしばらくしてから起動しなおして下さい")});
    // The refused login leaves the user count at the 1 it found and writes no log line.
    EXPECT_EQ(m.shared().user(), 1);
    EXPECT_EQ(loginlog::load(m.p.path()).size(), 1);
    // The same teacher may work on grade 2.
    m.tryLogin(3, QStringLiteral("pw"), 2);
    EXPECT_TRUE(m.main().isVisible());
    EXPECT_EQ(m.shared().user(), 2);
    EXPECT_TRUE(m.shared().subjectLock(2, 4));
    // The log numbers teachers from 1, so list row 3 is logged as 4.
    EXPECT_EQ(loginlog::load(m.p.path()).last(), sj("4,佐藤,42,2024/06/03,08:30:00,Login"));
}

// Grades switched off in [Basic] disable their radio buttons; with only grade 2 left, show selects
// it, so workingGrade moves from 0 to 2.
TEST(LoginWindow, GradesFromTheSettingsAndTheOnlyGradeIsChosenAtShow)
{
    {
        ProgramStart m;
        installDataFiles(m.p);
        m.p.write(QStringLiteral("Tavrino.ini"), "[Basic]\r\nFirst=0\r\nSecond=1\r\nThird=0\r\n");
        ASSERT_TRUE(m.start());
        Tsentakuw &w = m.login();
        EXPECT_FALSE(w.RadioButton1->isEnabled());
        EXPECT_FALSE(w.RadioButton3->isEnabled());
        EXPECT_EQ(w.workingGrade(), 0);
        w.show();
        EXPECT_TRUE(w.RadioButton2->isChecked());
        EXPECT_EQ(w.workingGrade(), 2);
    }
    {
        ProgramStart m;
        installDataFiles(m.p);
        // With every grade off, no grade can be chosen and the login stops at the grade message.
        m.p.write(QStringLiteral("Tavrino.ini"), "[Basic]\r\nFirst=0\r\nSecond=0\r\nThird=0\r\n");
        ASSERT_TRUE(m.start());
        m.tryLogin(0, QStringLiteral("3859"), 0);
        EXPECT_EQ(m.dialogs.messages(), QStringList{QStringLiteral("学年を選択して下さい")});
    }
}

// Up and Down in the password field move the list selection and stop at its ends: Up from no
// selection stays at -1, and Down from the last row (49) stays there. The name label follows the
// selected row.
TEST(LoginWindow, UpAndDownInThePasswordFieldMoveThroughTheList)
{
    ProgramStart m;
    installDataFiles(m.p);
    makeTeacher(m, 1, "山田", "41");
    ASSERT_TRUE(m.start());
    Tsentakuw &w = m.login();
    w.show();
    QTest::keyClick(w.Edit1, Qt::Key_Up);
    EXPECT_EQ(w.ListBox1->currentRow(), -1);
    QTest::keyClick(w.Edit1, Qt::Key_Down);
    EXPECT_EQ(w.ListBox1->currentRow(), 0);
    QTest::keyClick(w.Edit1, Qt::Key_Down);
    EXPECT_EQ(w.Lname->text(), QStringLiteral("山田"));
    QTest::keyClick(w.Edit1, Qt::Key_Up);
    QTest::keyClick(w.Edit1, Qt::Key_Up);
    EXPECT_EQ(w.ListBox1->currentRow(), 0);
    w.ListBox1->setCurrentRow(49);
    QTest::keyClick(w.Edit1, Qt::Key_Down);
    EXPECT_EQ(w.ListBox1->currentRow(), 49);
    EXPECT_EQ(w.Lname->text(), QStringLiteral("未設定"));
}

// While the login works (here: when its lock is had, and when its session
// file is written) the window shows the wait cursor and its OK button is off;
// both come back when it ends, also when it fails with an error.
TEST(LoginWindow, WhileTheLoginWorksTheCursorWaitsAndOkIsOff)
{
    ProgramStart m;
    installDataFiles(m.p);
    makeTeacher(m, 1, "山田", "41");
    ASSERT_TRUE(m.start());
    Tsentakuw &w = m.login();
    w.show();
    QStringList seen;
    // Records one entry per call with the when tag, whether the application's override cursor is
    // the wait cursor, and whether OK is enabled.
    const auto look = [&](const char *when) {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        seen << QStringLiteral("%1: %2 %3")
                    .arg(QLatin1String(when),
                         cursor && cursor->shape() == Qt::WaitCursor ? QStringLiteral("waits")
                                                                     : QStringLiteral("no wait"),
                         w.BitBtn1->isEnabled() ? QStringLiteral("OK on") : QStringLiteral("OK off"));
    };
    const QString session = m.p.file(QStringLiteral("qorel.ini"));
    {
        WriterHooks hooks;
        // Returning false for the session file makes that write fail, as the single error expected
        // below shows; every other path returns true and is written normally.
        hooks.setFailureHook([&](const QString &path) {
            if (path != session)
                return true;
            look("session");
            return false;
        });
        // The hooks object lives only in this block, so the second login below writes the session
        // file normally.
        m.tryLogin(1, QStringLiteral("pw"), 2);
    }
    look("after the error");
    EXPECT_EQ(m.dialogs.errors().size(), 1);
    EXPECT_TRUE(w.isVisible());

    // Records the state each time a lock is had; the empty function afterwards removes the hook.
    detail::setLockHadHook([&](const QString &) { look("lock"); });
    m.tryLogin(1, QStringLiteral("pw"), 2);
    detail::setLockHadHook({});
    look("after the login");
    EXPECT_TRUE(m.main().isVisible());
    // Repeated states collapse to their first occurrence, so four distinct entries remain in the
    // order they were first seen.
    seen.removeDuplicates(); // the session file is written twice, two locks are had
    EXPECT_EQ(seen,
              (QStringList{QStringLiteral("session: waits OK off"), QStringLiteral("after the error: no wait OK on"),
                           QStringLiteral("lock: waits OK off"), QStringLiteral("after the login: no wait OK on")}));
}

// The settings claim a user, a grade 2 homeroom count and the 1Koku lock; Cancel must leave all
// three untouched and create neither the session file nor the log.
TEST(LoginWindow, CancelEndsTheProgramWithoutReleasingOrLogging)
{
    ProgramStart m;
    installDataFiles(m.p);
    m.p.write(QStringLiteral("Tavrino.ini"), "[Network]\r\nUser=3\r\n2Grade=1\r\n1Koku=1\r\n");
    ASSERT_TRUE(m.start());
    m.login().show();
    m.login().BitBtn2->click();
    EXPECT_TRUE(m.startup->ended());
    EXPECT_FALSE(m.login().isVisible());
    EXPECT_FALSE(m.p.exists(QStringLiteral("qorel.ini")));
    EXPECT_FALSE(m.p.exists(QStringLiteral("Tavrino.log")));
    EXPECT_EQ(m.shared().user(), 3);
    EXPECT_EQ(m.shared().homeroomCounter(2), 1);
    EXPECT_TRUE(m.shared().subjectLock(1, 1));
}

// Walks the password change through each refusal before the one that saves. Every attempt selects
// row 1 (山田), types the current password and clicks BitBtn3; the stored password is then read back
// from record 1 of the teacher master.
TEST(LoginWindow, PasswordChange)
{
    ProgramStart m;
    installDataFiles(m.p);
    makeTeacher(m, 1, "山田", "41");
    ASSERT_TRUE(m.start());
    Tsentakuw &w = m.login();
    w.show();
    // Selects row 1, types the given text as the current password and clicks the change button.
    const auto change = [&](const QString &typed) {
        w.ListBox1->setCurrentRow(1);
        w.Edit1->setText(typed);
        w.BitBtn3->click();
    };
    const auto password = [&] { return readTeacherMaster(teacherMasterPath(m.p.path()))[1].password(); };

    change(QStringLiteral("wrong"));
    EXPECT_EQ(m.dialogs.messages().last(), QStringLiteral("パスワードが間違っています"));
    EXPECT_TRUE(w.Edit1->text().isEmpty());

    // Eleven characters is one over the ten-character limit, so the change is refused and the
    // stored password stays the same.
    m.dialogs.answerInput(QStringLiteral("abcdefghijk"));
    change(QStringLiteral("pw"));
    EXPECT_EQ(m.dialogs.messages().last(), QStringLiteral("パスワードは半角10文字以内で入力して下さい"));
    EXPECT_EQ(password(), "pw");

    // Both entries match, but the No to the confirmation keeps the old password.
    m.dialogs.answerInput(QStringLiteral("neu")).answerInput(QStringLiteral("neu")).answerNo();
    change(QStringLiteral("pw"));
    EXPECT_EQ(password(), "pw");

    // The new password is asked twice, masked; two different entries change nothing.
    m.dialogs.answerInput(QStringLiteral("neu")).answerInput(QStringLiteral("nue"));
    change(QStringLiteral("pw"));
    EXPECT_EQ(m.dialogs.messages().last(),
              QStringLiteral("入力された２つのパスワードが一致しません\rパスワードは変更されていません"));
    EXPECT_EQ(password(), "pw");
    // std::nullopt answers the second prompt as cancelled, and nothing changes.
    m.dialogs.answerInput(QStringLiteral("neu")).answerInput(std::nullopt);
    change(QStringLiteral("pw"));
    EXPECT_EQ(password(), "pw");

    m.dialogs.answerInput(QStringLiteral("neu")).answerInput(QStringLiteral("neu")).answerYes();
    m.dialogs.clearShown();
    change(QStringLiteral("pw"));
    const auto &asked = m.dialogs.shown();
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, ScriptedDialogs::Kind::Input);
    EXPECT_EQ(asked[1].kind, ScriptedDialogs::Kind::Input);
    EXPECT_NE(asked[0].text, asked[1].text);
    EXPECT_EQ(asked[0].echo, Dialogs::Echo::Password);
    EXPECT_EQ(asked[1].echo, Dialogs::Echo::Password);
    EXPECT_EQ(m.dialogs.questions().last(),
              QStringLiteral("以前のパスワードを破棄し\r新しいパスワードを保存してよろしいですか？"));
    EXPECT_EQ(m.dialogs.messages().last(), QStringLiteral("新しいパスワードでログインして下さい"));
    EXPECT_EQ(password(), "neu");
    // A successful change leaves the typed current password in the field; only the wrong-password
    // case clears it.
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("pw")); // the field keeps what was typed

    // Someone logged in elsewhere: refused before the question.
    m.p.write(QStringLiteral("Tavrino.ini"), "[Network]\r\nUser=1\r\n");
    change(QStringLiteral("neu"));
    EXPECT_EQ(m.dialogs.messages().last(), QStringLiteral("他にログインしている先生がいるため実行できません"));
    EXPECT_EQ(m.dialogs.pendingAnswers(), 0);
}
