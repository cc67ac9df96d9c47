#pragma once

#include "platform/ui/screenid.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace tvr {

// The program's windows by class name (screen::Tinputwindow, ...) and the one
// way of opening and leaving them.
//
// Opening a screen (open): the opener's leave hook runs (the main menu stops
// its idle count); the window is created by its factory when it does not
// exist; it is shown, so its show event sets it up; the opener is hidden;
// then the entry operation, if any, is called.
//
// Opening a sub-window (openSub), as the main menu opens the About window: the
// opener stays visible but is disabled until the sub-window is closed.
//
// Leaving: leave() closes the window, or the user closes it with its close
// box, or the window calls close() on itself; each of these ends the visit:
// a window registered DestroyOnClose is destroyed (deleteLater; find() no
// longer sees it at once), a Kept one is only hidden; then the opener is shown
// again (a screen) or enabled again (a sub-window), and the opener's return
// hook runs (the main menu's wakeup).
//
// Windows are top-level widgets without a parent (a sub-window must not be a
// child of its opener, or disabling the opener would disable it too). The
// registry deletes the windows its factories made when it is destroyed.
class WindowRegistry : public QObject
{
    Q_OBJECT
public:
    enum class Lifetime
    {
        DestroyOnClose, // created on first use, destroyed when closed
        Kept,           // created on first use, only hidden when closed
    };
    using Factory = std::function<QWidget *()>;
    using Entry = std::function<void(QWidget *)>;

    explicit WindowRegistry(QObject *parent = nullptr);
    ~WindowRegistry() override;

    // Registers how to make the window of a class name. Registering a name
    // again replaces its factory (an existing window stays).
    void add(ScreenId name, Factory factory, Lifetime lifetime = Lifetime::DestroyOnClose);
    // Registers a window made elsewhere (the main menu, windows made at
    // start-up) under a name. It is Kept and never deleted by the registry.
    void adopt(ScreenId name, QWidget *window);

    // Whether a class name is registered (by add or adopt).
    bool has(ScreenId name) const { return m_slots.contains(name.name()); }

    // Named entry operations of a registered class (entry::windowstart,
    // entry::inputkanri, ...), so an opener can name the entry it calls
    // without knowing the screen's type:
    //   windows.addEntry<Tinputwindow>(screen::Tinputwindow, entry::windowstart, &Tinputwindow::windowstart);
    //   windows.openNamed(screen::Tinputwindow, this, entry::windowstart);
    void addEntry(ScreenId name, EntryId entryName, Entry entry);
    template <typename T> void addEntry(ScreenId name, EntryId entryName, void (T::*entry)())
    {
        addEntry(name, entryName, [entry](QWidget *w) {
            if (auto *t = dynamic_cast<T *>(w))
                (t->*entry)();
        });
    }
    bool hasEntry(ScreenId name, EntryId entryName) const;
    // Whether openNamed(name, ..., entryName) has its class and its entry (an
    // empty entryName needs none): a menu button for it can be enabled.
    bool canOpen(ScreenId name, EntryId entryName) const;
    // open() with the named entry operation; an empty entryName calls none.
    // Throws std::logic_error for an entry nobody registered.
    QWidget *openNamed(ScreenId name, QWidget *opener, EntryId entryName);

    // openSub() with the named entry operation (a screen opening a report
    // screen registered by another subsystem).
    QWidget *openSubNamed(ScreenId name, QWidget *opener, EntryId entryName);
    // The existing window of a name, or nullptr (not created yet, or destroyed).
    QWidget *find(ScreenId name) const;
    template <typename T> T *find(ScreenId name) const { return dynamic_cast<T *>(find(name)); }
    // The existing window of a name, created (not shown) when missing.
    // Throws std::logic_error for a name nobody registered.
    QWidget *create(ScreenId name);

    // Opens a screen as described above and returns it. `entry` (may be empty)
    // gets the window. opener may be nullptr (nothing is hidden). A screen that
    // is already open is only shown and raised. Exceptions from the entry
    // propagate to the caller (a guarded handler); the screen stays open.
    QWidget *open(ScreenId name, QWidget *opener, const Entry &entry = {});
    // The same with the entry operation as a member function of the screen:
    //   windows.open<Tinputwindow>(screen::Tinputwindow, this, &Tinputwindow::windowstart);
    template <typename T> T *open(ScreenId name, QWidget *opener, void (T::*entry)())
    {
        return dynamic_cast<T *>(open(name, opener, [entry](QWidget *w) {
            if (auto *t = dynamic_cast<T *>(w))
                (t->*entry)();
        }));
    }

    // Opens a sub-window: it is created when missing and shown, the opener is
    // disabled (not hidden), then `entry` runs.
    QWidget *openSub(ScreenId name, QWidget *opener, const Entry &entry = {});
    template <typename T> T *openSub(ScreenId name, QWidget *opener, void (T::*entry)())
    {
        return dynamic_cast<T *>(openSub(name, opener, [entry](QWidget *w) {
            if (auto *t = dynamic_cast<T *>(w))
                (t->*entry)();
        }));
    }

    // Closes `current` without showing its opener and opens `name` in its
    // place with the same opener (the name editor closing the score entry; the
    // attendance screen handing over to the class grade list). Returns the new
    // window, or nullptr when `current` refused to close (nothing opened).
    QWidget *replace(QWidget *current, ScreenId name, const Entry &entry = {});
    // replace() with the named entry operation; an empty entryName calls none.
    // Throws std::logic_error for an entry nobody registered.
    QWidget *replaceNamed(QWidget *current, ScreenId name, EntryId entryName);

    // Ends the visit of `window` (see above). Returns false when the window
    // refused to close (its close event was ignored): then nothing else happens.
    bool leave(QWidget *window);
    // True while the registry itself closes a window (leave, leaveTo, replace):
    // a screen without a close box accepts exactly these closes.
    bool closing() const { return m_quiet > 0; }
    // As leave(), but shows `target` (and runs its return hook) instead of the
    // window's opener.
    bool leaveTo(QWidget *window, QWidget *target);

    // The window that opened `window` (nullptr when unknown or gone).
    QWidget *openerOf(QWidget *window) const;

    // Hooks of an opener: onOpen runs when it opens a screen or a sub-window,
    // onReturn when one of them is left and it is shown or enabled again.
    void setOpenerHooks(QWidget *opener, std::function<void()> onOpen, std::function<void()> onReturn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Mode
    {
        Closed,
        Screen,
        Sub
    };
    struct Slot
    {
        QString name;
        Factory factory;
        Lifetime lifetime = Lifetime::DestroyOnClose;
        bool adopted = false;
        QPointer<QWidget> window;
        QPointer<QWidget> opener;
        Mode mode = Mode::Closed;
    };
    struct Hooks
    {
        std::function<void()> onOpen;
        std::function<void()> onReturn;
    };

    Slot *slotOf(const QWidget *window) const;
    Slot &slotNamed(ScreenId name);
    // The entry operation of a name (none for the empty entryName); throws
    // std::logic_error for an entry nobody registered.
    Entry entryNamed(ScreenId name, EntryId entryName) const;
    void watch(Slot &slot);
    // Closes the window without returning to anyone; false when refused.
    bool closeQuietly(Slot &slot);
    void dispose(Slot &slot);
    void returnTo(QWidget *target, Mode mode);
    void runOpenHook(QWidget *opener);
    // open() and openSub(): mode Screen hides the opener, Sub disables it.
    QWidget *openAs(ScreenId name, QWidget *opener, const Entry &entry, Mode mode);

    QHash<QString, std::shared_ptr<Slot>> m_slots;
    QHash<QString, QHash<QString, Entry>> m_entries;
    QHash<const QObject *, std::pair<QPointer<QObject>, Hooks>> m_hooks;
    int m_quiet = 0; // > 0 while the registry itself hides or closes windows
};

} // namespace tvr
