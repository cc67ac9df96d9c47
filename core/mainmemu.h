#pragma once

// Screens of later subsystems join the main menu without editing it: each
// subsystem has `void registerXxxScreens(tvr::WindowRegistry &, tvr::AppContext &)`
// in its own folder that adds a factory per class name (windows.add(screen::Tmeibo, ...))
// and its named entry operations (windows.addEntry<Tmeibo>(screen::Tmeibo, entry::windowstart,
// &Tmeibo::windowstart)); programs/tavrino/main.cpp calls it, one line per
// subsystem. A main-menu button whose class (and entry) is not registered stays disabled.

#include "core/appcontext.h"
#include "core/lib/clientstart.h"
#include "core/lib/network.h"
#include "platform/ui/screenid.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;

namespace tvr {

class Session;
struct ScreenEntry;

// The main menu, the main window: it settles the folders and the settings of
// this PC once, holds the context every screen gets, shows the buttons the
// teacher's role and the PC's mode allow, counts idle seconds, and releases
// the locks and deletes the session files whenever it closes (which ends the
// program).
class Tmain : public QWidget
{
    Q_OBJECT
public:
    // The services the start-up made; missing printer layer, print object and
    // speaker are made by the main menu itself.
    struct Services
    {
        Dialogs *dialogs = nullptr;
        Clock *clock = nullptr;
        WindowRegistry *windows = nullptr;
        PrinterLayer *printers = nullptr;
        Speaker *speaker = nullptr;
    };
    using ProcessStarter = std::function<bool(const QString &program, const QStringList &arguments)>;

    Tmain(const QString &programFolder, const Services &services, QWidget *parent = nullptr);
    ~Tmain() override;

    AppContext &context() { return m_context; }
    const Folders &folders() const { return m_folders; }

    // Opens the menu after a successful login: runs afterpass, mbshow and
    // wakeup and shows the window. A menu that cannot be set up for this login
    // shows the error and closes, which gives the locks back.
    void begin();

    // After a successful login, in this order (begin calls them).
    void afterpass();
    void mbshow();
    // Restarts the idle count; every return to the main menu calls it.
    void wakeup();
    // Classes and elective groups in charge in every grade plus the homeroom class.
    int countallclass();

    // The idle state: whether seconds are counted, how many, and the limit.
    bool idleOn() const { return m_idleOn; }
    int idleCount() const { return m_idleCount; }
    int idleLimit() const { return m_idleLimit; }
    int workingGradeCount() const { return m_gradeCount; }
    // The screens and entry operations its buttons open.
    QList<ScreenEntry> screensOpened() const;

    // How "各種設定" starts the settings program (tests record the call).
    void setProcessStarter(ProcessStarter starter) { m_startProcess = std::move(starter); }

    // Timer1's tick, once a second.
    void Timer1Timer();

    // Controls, by their names.
    QToolButton *SpeedButton1;
    QLabel *BlinkLabel1;
    QLabel *Label1;
    QLabel *Label2;
    QWidget *Panel1;
    QWidget *Bevel1;
    QWidget *Bevel2;
    QStatusBar *StatusBar1;
    QTimer *Timer1;
    QPushButton *BitBtn7, *BitBtn8, *BitBtn15, *BitBtn11, *BitBtn20, *BitBtn12, *BitBtn3;
    QPushButton *BitBtn14, *BitBtn6, *BitBtn4, *BitBtn13, *BitBtn5, *BitBtn1, *BitBtn18, *BitBtn9, *BitBtn10, *BitBtn17,
        *BitBtn2, *BitBtn19;

signals:
    // The main window has closed: the program ends.
    void ended();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Rule
    {
        Daily,
        Overall,
        Homeroom,
        Always,
        AdminOnly
    };
    struct MenuButton
    {
        QPushButton *button;
        std::optional<ScreenId> className; // the screen it opens (none: no screen)
        EntryId entry;                     // its entry operation (empty: none)
        Rule rule;
    };

    void buildControls();
    QPushButton *addButton(QWidget *block, const char *name, const char *caption, const char *hint, int row, int column,
                           int span);
    void setBlocks(bool both);
    void updateButtons();
    bool registered(const MenuButton &b) const;
    void showClock();
    QDateTime now() const;
    // A size at 96 pixels per inch in this screen's pixels.
    int px(int size96) const;
    Session loadSession() const;
    void openScreen(ScreenId className, EntryId entry);
    void openCounted(int count, ScreenId className, EntryId entry);
    // Whether the session has the rights of a lower-block button: the
    // administrator or a grade administrator on a stand-alone PC, and the
    // administrator alone for the administrator's buttons.
    bool administrationAllowed(bool administratorOnly) const;

    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn15Click();
    void BitBtn11Click();
    void BitBtn20Click();
    void BitBtn12Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn19Click();
    void SpeedButton1Click();
    void FormClose();

    Folders m_folders;
    AppContext m_context;
    std::unique_ptr<PrinterLayer> m_ownPrinters;
    std::unique_ptr<Printing> m_printing;
    std::unique_ptr<Speaker> m_ownSpeaker;
    ProcessStarter m_startProcess;
    QList<MenuButton> m_buttons;

    bool m_loggedIn = false;
    bool m_administrator = false;
    bool m_lowerBlock = false; // shown since the login
    bool m_idleOn = false;
    int m_idleCount = 0;
    int m_idleLimit = 600;
    int m_gradeCount = 0;
    bool m_closing = false;
};

} // namespace tvr
