#pragma once

#include "platform/ui/dialogs.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <type_traits>
#include <utility>

namespace tvr {

// Runs one handler as every handler of the screens runs: a tvr::Error (or any
// std::exception) thrown inside is shown in the error box of `dialogs`, the
// handler's operation stops there, and the program goes on. Returns true when
// the handler ran to its end, false when it stopped with an error.
bool runGuarded(Dialogs &dialogs, const std::function<void()> &handler);

// Runs an operation that takes a FileLock: when the lock cannot be had, its
// message is shown with the question whether to try again; Yes runs the
// operation again, No gives up. Returns true when the operation ran to its
// end, false when given up. Other errors pass on to the caller's guard.
bool retryWhileBusy(Dialogs &dialogs, const std::function<void()> &operation);

namespace detail {

// Calls f with the signal's arguments when it takes them, else with none.
template <typename F, typename... Args> void invokeWithOptionalArgs(F &f, Args &&...args)
{
    if constexpr (std::is_invocable_v<F &, Args...>)
        std::invoke(f, std::forward<Args>(args)...);
    else
        std::invoke(f);
}

// Calls the member handler of receiver with the signal's arguments when it
// takes them, else with none. A function template of its own, so that the
// branch not taken is never instantiated, under any compiler.
template <typename Handler, typename Receiver, typename... Args>
void invokeMemberWithOptionalArgs(Handler handler, Receiver *receiver, Args &&...args)
{
    if constexpr (std::is_invocable_v<Handler, Receiver *, Args...>)
        std::invoke(handler, receiver, std::forward<Args>(args)...);
    else
        std::invoke(handler, receiver);
}

} // namespace detail

// Wraps a callable so that calling the wrapper runs it through runGuarded.
// The wrapper accepts any arguments; it passes them on when the callable takes
// them, else calls it without. Use it for signal connections and hooks:
//   connect(button, &QPushButton::clicked, this, guarded(dialogs, [this] { ... }));
// `dialogs` must outlive the wrapper.
template <typename F> auto guarded(Dialogs &dialogs, F handler)
{
    return [&dialogs, handler = std::move(handler)](auto &&...args) mutable -> void {
        runGuarded(dialogs, [&] { detail::invokeWithOptionalArgs(handler, std::forward<decltype(args)>(args)...); });
    };
}

// Connects a signal to a member handler of `receiver` through the guard:
//   connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tmain::BitBtn1Click, dialogs);
// The handler gets the signal's arguments when its signature takes them, else
// none. The connection ends when sender or receiver is destroyed.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, Receiver *receiver, Handler handler,
                                       Dialogs &dialogs)
{
    return QObject::connect(sender, signal, receiver, [&dialogs, receiver, handler](auto &&...args) -> void {
        runGuarded(dialogs, [&] {
            detail::invokeMemberWithOptionalArgs(handler, receiver, std::forward<decltype(args)>(args)...);
        });
    });
}

// Disables a window for a print or an export and enables it again however
// the run ends, an error included:
//   DisabledWhileBusy busy(this);
class DisabledWhileBusy
{
public:
    explicit DisabledWhileBusy(QWidget *window) : m_window(window) { m_window->setEnabled(false); }
    ~DisabledWhileBusy() { m_window->setEnabled(true); }
    DisabledWhileBusy(const DisabledWhileBusy &) = delete;
    DisabledWhileBusy &operator=(const DisabledWhileBusy &) = delete;

private:
    QWidget *m_window;
};

} // namespace tvr
