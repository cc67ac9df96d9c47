#include "platform/ui/checkfire.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>

namespace tvr {

bool checkAndFire(QAbstractButton *button, bool checked)
{
    if (!button || button->isChecked() == checked)
        return false;
    const bool radio = qobject_cast<QRadioButton *>(button) != nullptr;
    if (radio && !checked) {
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
        return false;
    }
    button->setChecked(checked);
    emit button->clicked(checked);
    return true;
}

} // namespace tvr
