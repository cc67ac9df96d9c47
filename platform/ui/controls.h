#pragma once

#include "platform/ui/screenid.h"

#include <QString>
#include <Qt>

class QPushButton;
class QWidget;

namespace tvr {

// The window flags of a screen: a window of its own with a title bar and no
// system buttons; the screen offers its own way out.
inline constexpr Qt::WindowFlags ScreenWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Gives a screen window its class name (its objectName) and its title.
void setUpScreen(QWidget *screen, ScreenId name, const QString &title);

// Gives a control its name (objectName) and returns it, so that a control is
// made and named in one line: `Edit1 = named(new QLineEdit(this), "Edit1");`.
template <typename T> T *named(T *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}
template <typename T> T *named(T *control, const char *name) { return named(control, QString::fromLatin1(name)); }

// A push button of `parent` named `name` with `caption`; minimumHeight, when
// not 0, is its least height in a layout.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int minimumHeight = 0);

} // namespace tvr
