/*
 * End-to-end tests of the built programs. InstalledProgram copies an executable into a fresh
 * temporary folder and starts it as a child process with a chosen Qt platform and its own runtime
 * folder. The tests then poll that folder, the exit state or the screen with waitFor, and kill any
 * process still running with stop. A test skips when its executable or an X server is missing. The
 * last test runs the start-up in-process through ProgramStart and saves screenshots into the test
 * output folder.
 */
#include "core/lib/clientstart.h"
#include "core/lib/loginlog.h"
#include "core/lib/session.h"
#include "core/logcheck.h"
#include "core/mainmemu.h"
#include "core/opening.h"
#include "core/registerscreens.h"
#include "core/screennames.h"
#include "core/sentaku.h"
#include "core/startup.h"
#include "platform/clock.h"
#include "platform/linefile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/registry.h"
#include "platform/ui/speaker.h"
#include "tests/support/programstart.h"
#include "tests/support/tempfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tvr;
using tvr::test::TempFolder;

namespace {

// The built executable of a program, or empty when this build has none.
QString builtProgram(const QString &name)
{
    // The path is resolved against a programs folder beside the test binary's folder: a test in
    // build/tests looks for build/programs/<executable>.
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath(QStringLiteral("../programs/") + executableName(name));
    // An empty result lets install return false, so the caller can skip instead of failing.
    return QFileInfo(path).isExecutable() ? path : QString();
}

// A copy of the program in a folder of its own (the program folder is the
// executable's folder), started offscreen with its own runtime folder.
struct InstalledProgram
{
    TempFolder folder;
    // Its path goes into XDG_RUNTIME_DIR of every process that start launches.
    TempFolder runtime;
    QString program;

    bool install(const QString &name)
    {
        const QString built = builtProgram(name);
        if (built.isEmpty())
            return false;
        program = folder.file(executableName(name));
        // QFile::copy fails when the target already exists, so install works once per instance.
        // The owner execute bit is set so the copy can be started.
        return QFile::copy(built, program)
               && QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Returns at once without waiting. Callers must call waitForStarted or waitForFinished on the
    // returned process before checking its state.
    std::unique_ptr<QProcess> start(const QStringList &arguments = {},
                                    const QString &platform = QStringLiteral("offscreen")) const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen default lets the GUI programs run without a display. The screen test
        // passes xcb here instead.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(folder.path());
        process->start(program, arguments);
        return process;
    }
};

// The condition is checked before the timer, so a condition that is already true returns true even
// with ms 0. Otherwise it is polled every 50 ms, and false comes back once more than ms have
// passed. The thread sleeps, so no events are processed while waiting.
bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

void stop(QProcess &process)
{
    // Kill and then wait up to 5 s, so the process has ended before the test moves on.
    process.kill();
    process.waitForFinished(5000);
}

} // namespace

TEST(Programs, TavrinoInAnEmptyFolderWaitsAtTheLoginAndASecondOneEndsAtOnce)
{
    InstalledProgram tavrino;
    if (!tavrino.install(QStringLiteral("Tavrino")))
        GTEST_SKIP() << "Tavrino is not built";
    auto first = tavrino.start();
    ASSERT_TRUE(first->waitForStarted(5000));
    // The login window's creation writes the default session file.
    ASSERT_TRUE(waitFor([&] { return tavrino.folder.exists(QStringLiteral("qorel.ini")); }, 30000));
    EXPECT_TRUE(tavrino.folder.exists(QStringLiteral("data/teacher/master.dat")));
    // The test expects this exact byte size for a file created in the empty folder.
    EXPECT_EQ(tavrino.folder.size(QStringLiteral("data/third/tvr39.dat")), 1032000);
    EXPECT_EQ(linefile::load(session::path(tavrino.folder.path())).size(), 38);
    // Not finishing within 500 ms is what shows that the first instance stays waiting at the
    // login.
    EXPECT_FALSE(first->waitForFinished(500));
    EXPECT_EQ(first->state(), QProcess::Running);

    // A second instance in the same folder must exit with code 0 within 10 s, while the first one
    // keeps running.
    auto second = tavrino.start();
    EXPECT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    stop(*first);
}

TEST(Programs, TvrcfgRunsOnlyWithTheAccessWordOfTheSettings)
{
    InstalledProgram cfg;
    if (!cfg.install(QStringLiteral("TVRcfg")))
        GTEST_SKIP() << "TVRcfg is not built";
    // Lists every entry, hidden ones included, so any file a run creates makes the list differ
    // from installed.
    const auto files
        = [&] { return QDir(cfg.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
    const QStringList installed = files();
    // With no settings file, all three argument lists must end the program with no output and no
    // file created.
    for (const QStringList &arguments :
         {QStringList{}, QStringList{QStringLiteral("Zentrova")}, QStringList{QStringLiteral("zentrovax")}}) {
        auto process = cfg.start(arguments);
        EXPECT_TRUE(process->waitForFinished(10000)) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(process->readAllStandardOutput().isEmpty());
        EXPECT_EQ(files(), installed) << "no file touched";
    }
    // Sets AccessWord to kagi. After this, the lowercase zentrova and /kagi must also end at once.
    cfg.folder.write(QStringLiteral("Tavrino.ini"), "[Security]\r\nAccessWord=kagi\r\n");
    for (const QStringList &arguments :
         {QStringList{}, QStringList{QStringLiteral("zentrova")}, QStringList{QStringLiteral("/kagi")}}) {
        auto process = cfg.start(arguments);
        EXPECT_TRUE(process->waitForFinished(10000)) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(process->exitCode(), 0);
        EXPECT_TRUE(process->readAllStandardOutput().isEmpty());
    }
    auto process = cfg.start({QStringLiteral("kagi"), QStringLiteral("ignored")});
    // Only kagi as the first argument keeps it running past 1.5 s, and the extra argument does not
    // stop it.
    EXPECT_FALSE(process->waitForFinished(1500));
    EXPECT_EQ(process->state(), QProcess::Running);
    stop(*process);
}

// The built settings program on the X server this test runs on: started with
// the access word it shows its window, which is taken from the screen.
TEST(Programs, TvrcfgWithTheAccessWordShowsItsWindowOnTheScreen)
{
    // The screen is grabbed through this test process's own platform, so the test itself must run
    // on xcb.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "no X server";
    InstalledProgram cfg;
    if (!cfg.install(QStringLiteral("TVRcfg")))
        GTEST_SKIP() << "TVRcfg is not built";
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Window id 0 grabs the whole root window, which is the reference the later grabs are compared
    // with.
    const QImage before = screen->grabWindow(0).toImage();
    auto process = cfg.start({QStringLiteral("zentrova")}, QStringLiteral("xcb"));
    ASSERT_TRUE(process->waitForStarted(5000));
    QImage shown;
    QElapsedTimer timer;
    timer.start();
    // The screen is polled every 200 ms for up to 20 s. qWait keeps processing events between
    // grabs.
    while (timer.elapsed() < 20000) {
        QTest::qWait(200);
        shown = screen->grabWindow(0).toImage();
        if (shown != before)
            break;
    }
    QTest::qWait(500); // the window's first paint
    shown = screen->grabWindow(0).toImage();
    EXPECT_NE(shown, before) << "no window appeared";
    EXPECT_TRUE(shown.save(tvr::test::outputFolder() + QStringLiteral("/e2e_TVRcfg.png")));
    EXPECT_EQ(process->state(), QProcess::Running);
    stop(*process);
}

// The start-up in-process, to look at: screenshots of the login window, the
// main menu of the administrator, the About window and the login history go
// to the test output folder.
TEST(Programs, ScreenshotsOfTheLoginWindowAndTheMainMenu)
{
    tvr::test::ProgramStart start;
    ASSERT_TRUE(start.startWith(registerCoreScreens));
    Startup &startup = *start.startup;
    ScriptedDialogs &dialogs = start.dialogs;

    const QString out = tvr::test::outputFolder();
    Tsentakuw &login = *startup.loginWindow();
    login.show();
    // processEvents after filling the fields lets the window lay out and paint before grab.
    login.ListBox1->setCurrentRow(0);
    login.Edit1->setText(QStringLiteral("3859"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(login.grab().save(out + QStringLiteral("/tavrino_login.png")));

    // checkAndFire checks the radio button and runs its handler. The BitBtn1 click must then lead
    // to a visible main window.
    checkAndFire(login.RadioButton1, true);
    login.BitBtn1->click();
    Tmain &main = *startup.mainWindow();
    ASSERT_TRUE(main.isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.grab().save(out + QStringLiteral("/tavrino_mainmenu.png")));

    // SpeedButton1 opens the About window. It is grabbed and then closed with its own BitBtn1
    // before the next step.
    main.SpeedButton1->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(startup.aboutWindow()->grab().save(out + QStringLiteral("/tavrino_about.png")));
    startup.aboutWindow()->BitBtn1->click();

    main.BitBtn19->click();
    // The login history window is looked up in the window registry by its screen name.
    auto *history = startup.windows().find<Tlogcheckw>(screen::Tlogcheckw);
    ASSERT_NE(history, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(history->grab().save(out + QStringLiteral("/tavrino_loginhistory.png")));
    // No dialog may have gone through the scripted dialogs at any point during these steps.
    EXPECT_TRUE(dialogs.shown().empty());
}
