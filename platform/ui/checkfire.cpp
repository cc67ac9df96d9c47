/*
 * Sets radio buttons and check boxes from code so that their toggled handlers run. It also
 * unchecks a radio button that its group's exclusivity would otherwise keep checked. checkQuietly
 * makes the same change with the button's signals blocked.
 */
#include "platform/ui/checkfire.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QSignalBlocker>

namespace tvr {

bool runsOnlyWhenChecked(const QAbstractButton *button)
{
    return qobject_cast<const QRadioButton *>(button) != nullptr;
}

bool checkAndFire(QAbstractButton *button, bool checked)
{
    if (!button || button->isChecked() == checked)
        return false;
    // setChecked emits toggled, which runs the handler. For a radio button going on, the one it
    // replaces goes off, and its handler ignores that.
    if (checked || !runsOnlyWhenChecked(button)) {
        button->setChecked(checked);
        return true;
    }
    // An exclusive radio can only be unchecked by leaving its group for a moment.
    QButtonGroup *group = button->group();
    const bool groupExclusive = group && group->exclusive();
    const bool autoExclusive = button->autoExclusive();
    if (groupExclusive)
        group->setExclusive(false);
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(autoExclusive);
    if (groupExclusive)
        group->setExclusive(true);
    // An unchecked radio runs no handler.
    return false;
}

void checkQuietly(QAbstractButton *button, bool checked)
{
    // The blocker restores the button's earlier blocked state when it goes out of scope.
    const QSignalBlocker quiet(button);
    checkAndFire(button, checked);
}

} // namespace tvr
