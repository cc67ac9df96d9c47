#pragma once

#include <QString>

#include <functional>
#include <memory>

class QApplication;

namespace tvr {

struct AppContext;
class Clock;
class Dialogs;
class InstanceLocks;
class PrinterLayer;
class Speaker;
class Tmain;
class Topeningw;
class Tsentakuw;
class WindowRegistry;

// Registers the screens of the subsystems (one call per subsystem).
using ScreenRegistration = std::function<void(WindowRegistry &, AppContext &)>;

// The start of the main program up to the login: the single-instance test,
// the wait window with the folders and the client-mode start, the windows
// that live to the end (Tmain, Tsentakuw, Topeningw, Tsyuuseikw when
// registered), in this order.
class Startup
{
public:
    struct Options
    {
        QString programFolder;            // the executable's folder
        QString lockFolder;               // single-instance locks; empty: the user's runtime folder
        Dialogs *dialogs = nullptr;       // nullptr: boxes on screen
        Clock *clock = nullptr;           // nullptr: the computer's clock
        PrinterLayer *printers = nullptr; // nullptr: the main menu makes one
        Speaker *speaker = nullptr;       // nullptr: the main menu makes one
    };

    explicit Startup(Options options);
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    // False when the program ends here: another instance runs, the
    // client-mode start failed, or a session left by an earlier run could
    // not be given back (its message has been shown).
    bool prepare(const ScreenRegistration &registerScreens);

    Tmain *mainWindow() const { return m_main; }
    Tsentakuw *loginWindow() const { return m_login; }
    Topeningw *aboutWindow() const { return m_about; }
    WindowRegistry &windows() const { return *m_windows; }
    // The main window has closed (the program ends).
    bool ended() const { return m_ended; }

private:
    Options m_options;
    std::unique_ptr<Dialogs> m_ownDialogs;
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<InstanceLocks> m_locks;
    std::unique_ptr<WindowRegistry> m_windows;
    Tmain *m_main = nullptr;
    Tsentakuw *m_login = nullptr;
    Topeningw *m_about = nullptr;
    bool m_ended = false;
};

// The whole run of Tavrino: start-up, the modal login, the event loop.
// Returns the exit code.
int runTavrino(QApplication &app, const ScreenRegistration &registerScreens);

} // namespace tvr
