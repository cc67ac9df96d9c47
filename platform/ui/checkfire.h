#pragma once

#include "platform/ui/guard.h"

#include <QAbstractButton>

#include <type_traits>

namespace tvr {

// A radio button or check box has one handler, run whenever its state
// changes, however it changed: a click, the space bar or the arrows, an
// assistive tool's toggle, or a setChecked from code (code that sets a box
// runs its handler, as a screen's steps expect). A radio button runs it when
// it becomes checked (the one that goes off runs nothing); a check box on
// every change. Setting the state a box already has runs nothing.

// True for a button whose handler runs only when it becomes checked (a radio
// button).
bool runsOnlyWhenChecked(const QAbstractButton *button);

// Connects the handler of a radio button or check box to its state change,
// through the guard:
//   onCheckChange(CBH1, this, dialogs, &THyoteiw::RBA1Click);
//   onCheckChange(RBm[m], this, dialogs, [this, m] { RBmClick(m); });
// A member handler or a callable; it gets the new state (bool) when its
// signature takes it, else nothing. The connection ends when button or
// receiver is destroyed.
template <typename Receiver, typename Handler>
QMetaObject::Connection onCheckChange(QAbstractButton *button, Receiver *receiver, Dialogs &dialogs, Handler handler)
{
    const bool onlyWhenChecked = runsOnlyWhenChecked(button);
    return QObject::connect(button, &QAbstractButton::toggled, receiver,
                            [&dialogs, receiver, handler, onlyWhenChecked](bool checked) mutable -> void {
                                if (onlyWhenChecked && !checked)
                                    return;
                                runGuarded(dialogs, [&] {
                                    if constexpr (std::is_member_function_pointer_v<Handler>)
                                        detail::invokeMemberWithOptionalArgs(handler, receiver, checked);
                                    else
                                        detail::invokeWithOptionalArgs(handler, checked);
                                });
                            });
}

// Sets a radio button or check box from code; its handler runs as above.
// A radio button can also be unchecked, leaving its group with none checked
// (its handler does not run). Returns whether the handler ran.
bool checkAndFire(QAbstractButton *button, bool checked);

// Sets a radio button or check box from code without running its handler:
// for a handler that refuses the new choice and puts the one shown back.
void checkQuietly(QAbstractButton *button, bool checked);

} // namespace tvr
