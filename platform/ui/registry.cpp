/*
 * Keeps one slot per screen name, holding a factory, a lifetime, at most one live window, the
 * window that opened it and how (Screen hides the opener, Sub disables it). Opening goes through
 * create, which builds the window on first use and watches it with an event filter and its
 * destroyed signal. A visit ends through leave, leaveTo, replace, or the window hiding itself.
 * That marks the slot Closed and disposes of DestroyOnClose windows, and returnTo gives the opener
 * back and runs its return hook. m_quiet counts hides and closes made by the registry itself, so
 * the event filter ignores them. Named entries are per-screen callbacks run on a window after it
 * is shown.
 */
#include "platform/ui/registry.h"

#include <QEvent>

#include <stdexcept>

namespace tvr {

namespace {

// Counts the registry's own hides and closes, so the Hide events they cause are
// not taken for the user leaving a window.
struct Quiet
{
    // Scoped: it raises the count for its lifetime, and nested scopes stack.
    explicit Quiet(int &counter) : m_counter(counter) { ++m_counter; }
    ~Quiet() { --m_counter; }
    int &m_counter;
};

} // namespace

WindowRegistry::WindowRegistry(QObject *parent) : QObject(parent) {}

WindowRegistry::~WindowRegistry()
{
    // Quiet keeps the closes and deletions of teardown from being taken as leaving, and
    // disconnecting stops the destroyed handler from running during it.
    Quiet quiet(m_quiet);
    for (const auto &slot : std::as_const(m_slots)) {
        QWidget *w = slot->window;
        if (!w)
            continue;
        w->removeEventFilter(this);
        disconnect(w, nullptr, this, nullptr);
        // Adopted windows are not owned; only the watching is removed.
        if (!slot->adopted)
            delete w;
    }
}

void WindowRegistry::add(ScreenId name, Factory factory, Lifetime lifetime)
{
    // Adding a name again keeps its slot and any live window but replaces the factory and
    // lifetime, and clears the adopted flag.
    auto &slot = m_slots[name.name()];
    if (!slot) {
        slot = std::make_shared<Slot>();
        slot->name = name.name();
    }
    slot->factory = std::move(factory);
    slot->lifetime = lifetime;
    slot->adopted = false;
}

void WindowRegistry::adopt(ScreenId name, QWidget *window)
{
    auto &slot = m_slots[name.name()];
    if (!slot) {
        slot = std::make_shared<Slot>();
        slot->name = name.name();
    }
    // Adopted windows are always Kept, so dispose never deletes them.
    slot->lifetime = Lifetime::Kept;
    slot->adopted = true;
    slot->window = window;
    // An unnamed window takes the screen name as its object name.
    if (window->objectName().isEmpty())
        window->setObjectName(name.name());
    watch(*slot);
}

void WindowRegistry::addEntry(ScreenId name, EntryId entryName, Entry entry)
{
    m_entries[name.name()][entryName.name()] = std::move(entry);
}

bool WindowRegistry::hasEntry(ScreenId name, EntryId entryName) const
{
    const auto it = m_entries.constFind(name.name());
    return it != m_entries.constEnd() && it->contains(entryName.name());
}

bool WindowRegistry::canOpen(ScreenId name, EntryId entryName) const
{
    // An empty entry name needs no registered entry.
    return has(name) && (entryName.isEmpty() || hasEntry(name, entryName));
}

WindowRegistry::Entry WindowRegistry::entryNamed(ScreenId name, EntryId entryName) const
{
    // An empty entry name gives an empty Entry, which openAs skips.
    if (entryName.isEmpty())
        return {};
    if (!hasEntry(name, entryName))
        throw std::logic_error("entry not registered: " + name.name().toStdString() + "."
                               + entryName.name().toStdString());
    return m_entries.value(name.name()).value(entryName.name());
}

QWidget *WindowRegistry::openNamed(ScreenId name, QWidget *opener, EntryId entryName)
{
    return open(name, opener, entryNamed(name, entryName));
}

QWidget *WindowRegistry::openSubNamed(ScreenId name, QWidget *opener, EntryId entryName)
{
    return openSub(name, opener, entryNamed(name, entryName));
}

QWidget *WindowRegistry::replaceNamed(QWidget *current, ScreenId name, EntryId entryName)
{
    return replace(current, name, entryNamed(name, entryName));
}

QWidget *WindowRegistry::find(ScreenId name) const
{
    const auto it = m_slots.constFind(name.name());
    // Null for an unregistered name, a window not yet made, or one already deleted.
    return it == m_slots.constEnd() ? nullptr : (*it)->window.data();
}

WindowRegistry::Slot &WindowRegistry::slotNamed(ScreenId name)
{
    const auto it = m_slots.find(name.name());
    if (it == m_slots.end())
        throw std::logic_error("window not registered: " + name.name().toStdString());
    return **it;
}

WindowRegistry::Slot *WindowRegistry::slotOf(const QWidget *window) const
{
    if (!window)
        return nullptr;
    for (const auto &slot : m_slots)
        if (slot->window == window)
            return slot.get();
    return nullptr;
}

QWidget *WindowRegistry::create(ScreenId name)
{
    Slot &slot = slotNamed(name);
    // An existing window is returned as it is, with its mode unchanged.
    if (slot.window)
        return slot.window;
    if (!slot.factory)
        throw std::logic_error("window has no factory: " + name.name().toStdString());
    QWidget *w = slot.factory();
    if (w->objectName().isEmpty())
        w->setObjectName(name.name());
    slot.window = w;
    slot.mode = Mode::Closed;
    watch(slot);
    return w;
}

void WindowRegistry::watch(Slot &slot)
{
    QWidget *w = slot.window;
    w->installEventFilter(this);
    // The name is captured rather than the window, so the handler looks up whatever the slot holds
    // when the signal fires.
    const QString name = slot.name;
    connect(w, &QObject::destroyed, this, [this, name] {
        // Destroyed behind the registry's back while open: give the opener back.
        const auto it = m_slots.find(name);
        if (it == m_slots.end())
            return;
        Slot &s = **it;
        if (s.window) // a newer window already took the name
            return;
        const Mode mode = s.mode;
        s.mode = Mode::Closed;
        if (mode != Mode::Closed)
            returnTo(s.opener, mode);
    });
}

void WindowRegistry::setOpenerHooks(QWidget *opener, std::function<void()> onOpen, std::function<void()> onReturn)
{
    // The QPointer kept with the hooks lets hooks of a deleted opener be skipped.
    m_hooks.insert(opener, {QPointer<QObject>(opener), Hooks{std::move(onOpen), std::move(onReturn)}});
}

void WindowRegistry::runOpenHook(QWidget *opener)
{
    const auto it = m_hooks.constFind(opener);
    if (it != m_hooks.constEnd() && it->first && it->second.onOpen)
        it->second.onOpen();
}

QWidget *WindowRegistry::open(ScreenId name, QWidget *opener, const Entry &entry)
{
    return openAs(name, opener, entry, Mode::Screen);
}

QWidget *WindowRegistry::openSub(ScreenId name, QWidget *opener, const Entry &entry)
{
    return openAs(name, opener, entry, Mode::Sub);
}

QWidget *WindowRegistry::openAs(ScreenId name, QWidget *opener, const Entry &entry, Mode mode)
{
    Slot &slot = slotNamed(name);
    // The open hook runs even when the window is already open.
    runOpenHook(opener);
    QWidget *w = create(name);
    // An already open window is only brought to the front: its opener stays and the entry is not
    // run.
    if (slot.mode != Mode::Closed) {
        w->show();
        w->raise();
        return w;
    }
    slot.opener = opener;
    slot.mode = mode;
    w->show();
    // An opener equal to the window is left alone, since hiding it would hide the window just
    // shown.
    if (opener && opener != w) {
        if (mode == Mode::Sub) {
            opener->setEnabled(false);
        } else {
            // Quiet keeps the opener's own hide from ending the opener's visit.
            Quiet quiet(m_quiet);
            opener->hide();
        }
    }
    if (entry)
        entry(w);
    return w;
}

bool WindowRegistry::closeQuietly(Slot &slot)
{
    QWidget *w = slot.window;
    if (!w)
        return true;
    {
        Quiet quiet(m_quiet);
        // The window may refuse to close; the slot then stays open and false is returned.
        if (!w->close())
            return false;
    }
    slot.mode = Mode::Closed;
    dispose(slot);
    return true;
}

void WindowRegistry::dispose(Slot &slot)
{
    // Only DestroyOnClose windows that are not adopted are deleted. deleteLater defers the
    // deletion, and the watch is removed first so its destroyed handler does not run.
    if (slot.lifetime != Lifetime::DestroyOnClose || slot.adopted || !slot.window)
        return;
    QWidget *w = slot.window;
    slot.window = nullptr;
    w->removeEventFilter(this);
    disconnect(w, nullptr, this, nullptr);
    w->deleteLater();
}

QWidget *WindowRegistry::replace(QWidget *current, ScreenId name, const Entry &entry)
{
    Slot &next = slotNamed(name);
    QPointer<QWidget> opener;
    // The replaced window's opener passes to the new window. The replaced window is closed without
    // returning to that opener, so the opener stays hidden or disabled.
    if (Slot *slot = slotOf(current)) {
        opener = slot->opener;
        if (!closeQuietly(*slot))
            return nullptr;
    } else if (current) {
        Quiet quiet(m_quiet);
        if (!current->close())
            return nullptr;
    }
    QWidget *w = create(name);
    next.opener = opener;
    // The new window is a Screen visit whatever mode the replaced one had.
    next.mode = Mode::Screen;
    w->show();
    if (entry)
        entry(w);
    return w;
}

bool WindowRegistry::leave(QWidget *window)
{
    Slot *slot = slotOf(window);
    // A window the registry does not know is just closed; there is no opener to return to.
    if (!slot) {
        Quiet quiet(m_quiet);
        return window->close();
    }
    const QPointer<QWidget> opener = slot->opener;
    const Mode mode = slot->mode;
    if (!closeQuietly(*slot))
        return false;
    // A slot that was never opened returns to no one.
    if (mode != Mode::Closed)
        returnTo(opener, mode);
    return true;
}

bool WindowRegistry::leaveTo(QWidget *window, QWidget *target)
{
    Slot *slot = slotOf(window);
    QPointer<QWidget> opener = slot ? slot->opener : nullptr;
    const Mode mode = slot ? slot->mode : Mode::Closed;
    if (slot) {
        if (!closeQuietly(*slot))
            return false;
    } else {
        Quiet quiet(m_quiet);
        if (!window->close())
            return false;
    }
    if (mode == Mode::Sub && opener && opener != target)
        opener->setEnabled(true);
    // The target is shown as a screen, whichever mode the left window had.
    returnTo(target, Mode::Screen);
    return true;
}

QWidget *WindowRegistry::openerOf(QWidget *window) const
{
    const Slot *slot = slotOf(window);
    return slot ? slot->opener.data() : nullptr;
}

void WindowRegistry::returnTo(QWidget *target, Mode mode)
{
    if (!target)
        return;
    // A Sub opener was disabled, so it is enabled again; a Screen opener was hidden, so it is
    // shown.
    if (mode == Mode::Sub)
        target->setEnabled(true);
    else
        target->show();
    const auto it = m_hooks.constFind(target);
    if (it != m_hooks.constEnd() && it->first && it->second.onReturn)
        it->second.onReturn();
}

bool WindowRegistry::eventFilter(QObject *watched, QEvent *event)
{
    // A window hidden by its own close box or its own close() ends its visit
    // like leave(). Spontaneous hides (minimising) do not.
    if (event->type() == QEvent::Hide && !event->spontaneous() && m_quiet == 0) {
        if (Slot *slot = slotOf(qobject_cast<QWidget *>(watched)); slot && slot->mode != Mode::Closed) {
            const QPointer<QWidget> opener = slot->opener;
            const Mode mode = slot->mode;
            // The mode is cleared before dispose and returnTo, so a hide they cause in turn finds
            // the slot Closed and does not return a second time.
            slot->mode = Mode::Closed;
            dispose(*slot);
            returnTo(opener, mode);
        }
    }
    // The event is never consumed.
    return QObject::eventFilter(watched, event);
}

} // namespace tvr
