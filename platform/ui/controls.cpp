#include "platform/ui/controls.h"

#include <QPushButton>
#include <QWidget>

namespace tvr {

void setUpScreen(QWidget *screen, ScreenId name, const QString &title)
{
    screen->setObjectName(name.name());
    screen->setWindowTitle(title);
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int minimumHeight)
{
    auto *button = named(new QPushButton(caption, parent), name);
    if (minimumHeight > 0)
        button->setMinimumHeight(minimumHeight);
    return button;
}

} // namespace tvr
