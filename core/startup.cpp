/*
 * Prepares the program up to the login and runs it. Startup fills in the dialogs and clock it was
 * not given, refuses a second instance, and shows the wait window while the folders and the client
 * start are settled. It then creates the main window, the registered screens, the login dialog and
 * the about window. runTavrino shows the login modally and enters the event loop only if the main
 * window has not ended meanwhile. The destructor deletes the windows before the registry and the
 * owned services.
 */
#include "core/startup.h"

#include "core/lib/login.h"
#include "core/mainmemu.h"
#include "core/opening.h"
#include "core/screennames.h"
#include "core/sentaku.h"
#include "core/waiting.h"
#include "platform/clock.h"
#include "platform/instancelock.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fonts.h"
#include "platform/ui/registry.h"

#include <QApplication>

namespace tvr {

Startup::Startup(Options options) : m_options(std::move(options))
{
    if (!m_options.dialogs) {
        m_ownDialogs = std::make_unique<QtDialogs>();
        m_options.dialogs = m_ownDialogs.get();
    }
    if (!m_options.clock) {
        m_ownClock = std::make_unique<SystemClock>();
        m_options.clock = m_ownClock.get();
    }
    // Later paths are built by appending names, e.g. "C:/app" becomes "C:/app/".
    if (!m_options.programFolder.endsWith(QLatin1Char('/')))
        m_options.programFolder += QLatin1Char('/');
}

Startup::~Startup()
{
    // The windows made here go before the registry and the services they use.
    delete m_login;
    delete m_about;
    m_windows.reset();
    delete m_main;
}

bool Startup::prepare(const ScreenRegistration &registerScreens)
{
    m_locks = m_options.lockFolder.isEmpty() ? std::make_unique<InstanceLocks>()
                                             : std::make_unique<InstanceLocks>(m_options.lockFolder);
    // Any lock already held means another instance runs; otherwise this run takes the main
    // window's lock.
    if (m_locks->anyHeld() || !m_locks->take(screen::Tmain.name()))
        return false;

    auto waiting = std::make_unique<Twaitingw>(m_options.programFolder, *m_options.dialogs);
    if (waiting->failed())
        return false;
    waiting->show();
    waiting->repaint();
    // Lets the wait window paint before the long work of creating the windows.
    QCoreApplication::processEvents();

    m_windows = std::make_unique<WindowRegistry>();
    Tmain::Services services;
    services.dialogs = m_options.dialogs;
    services.clock = m_options.clock;
    services.windows = m_windows.get();
    services.printers = m_options.printers;
    services.speaker = m_options.speaker;
    m_main = new Tmain(m_options.programFolder, services);
    // Recorded so that runTavrino can tell that the main window ended while the login dialog was
    // still open.
    QObject::connect(m_main, &Tmain::ended, m_main, [this] { m_ended = true; });
    if (registerScreens)
        registerScreens(*m_windows, m_main->context());

    Tmain *main = m_main;
    m_login = new Tsentakuw(
        main->context(), main->folders(), [main] { main->begin(); }, [main] { main->close(); });
    if (!m_login->begun()) {
        // Nothing of this run is held yet; the left session stays for the next start.
        closeDown(m_main->folders());
        return false;
    }
    m_about = new Topeningw(m_main->context());
    m_windows->adopt(screen::Topeningw, m_about);
    // Tsyuuseikw is created up front only when a subsystem registered it.
    if (m_windows->has(screen::Tsyuuseikw))
        m_windows->create(screen::Tsyuuseikw);

    waiting->hide();
    waiting.reset();
    return true;
}

int runTavrino(QApplication &app, const ScreenRegistration &registerScreens)
{
    QApplication::setApplicationDisplayName(QStringLiteral("成績処理"));
    setupApplication(app);

    Startup::Options options;
    options.programFolder = QCoreApplication::applicationDirPath();
    Startup startup(options);
    if (!startup.prepare(registerScreens))
        return 0;
    QObject::connect(startup.mainWindow(), &Tmain::ended, &app, [] { QCoreApplication::exit(0); });
    startup.loginWindow()->exec();
    // Covers a main window that ended during the login, before the main event loop was entered.
    if (startup.ended())
        return 0;
    return app.exec();
}

} // namespace tvr
