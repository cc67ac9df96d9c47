#pragma once

class QAbstractButton;

namespace tvr {

// Sets a radio button or check box from code and runs its click handler, as
// the screens' steps that check a control from code expect: when the state
// changes, the button's clicked() signal is emitted after the change. A radio button fires
// only when it becomes checked (its siblings go off without firing); a check
// box fires on every change. Setting the state it already has fires nothing.
// Returns whether clicked() was emitted.
bool checkAndFire(QAbstractButton *button, bool checked);

} // namespace tvr
