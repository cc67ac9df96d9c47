#pragma once

#include "platform/ui/screenid.h"

#include <QString>
#include <Qt>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace tvr {

class Grid;

// The window flags of a screen: a window of its own with a title bar and no
// system buttons; the screen offers its own way out.
inline constexpr Qt::WindowFlags ScreenWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Where a screen window stands when it is opened.
enum class Placement
{
    AsPlaced, // where the window system puts it, or where the screen moves it itself
    Centred   // in the middle of the primary screen
};

// Which showings of a screen window open it: its set-up runs and it is placed
// then. A window restored from the taskbar is not opened again.
enum class Opening
{
    First, // the first time the window is shown
    Each   // each time the program shows it
};

// Gives a screen window its class name (its objectName) and its title.
// At each opening (see Opening) the window's `formShow`, when set, runs and
// then the window is placed, before it appears; formShow may still change the
// window's size. formShow is the screen's FormShow, wrapped by the caller in
// the handler guard:
//   setUpScreen(this, screen::Tgkimatuw, QStringLiteral("..."), Placement::Centred, Opening::First,
//               guarded(dialogs, [this] { FormShow(); }));
void setUpScreen(QWidget *screen, ScreenId name, const QString &title, Placement placement = Placement::AsPlaced,
                 Opening opening = Opening::First, std::function<void()> formShow = {});

// Moves a window so that it stands, its frame included, in the middle of the
// primary screen at its present size.
void centreOnScreen(QWidget *window);

// Gives a control its name (objectName) and returns it, so that a control is
// made and named in one line: `Edit1 = named(new QLineEdit(this), "Edit1");`.
template <typename T> T *named(T *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}
template <typename T> T *named(T *control, const char *name) { return named(control, QString::fromLatin1(name)); }

// Gives a control its place in its parent (in pixels) and returns it:
// `placed(new QGroupBox(title, this), 8, 8, 129, 113)`.
template <typename T> T *placed(T *control, int x, int y, int width, int height)
{
    control->setGeometry(x, y, width, height);
    return control;
}

// Puts a control at (x, y) in its parent and returns it; it keeps a size of
// its own (a label as wide as its text).
template <typename T> T *placed(T *control, int x, int y)
{
    control->move(x, y);
    return control;
}

// Names and places a control in one line:
// `RBA4 = named(new QRadioButton(caption, box), "RBA4", 16, 16, 45, 17);`.
template <typename T> T *named(T *control, const QString &name, int x, int y, int width, int height)
{
    return placed(named(control, name), x, y, width, height);
}
template <typename T> T *named(T *control, const char *name, int x, int y, int width, int height)
{
    return placed(named(control, name), x, y, width, height);
}

// A push button of `parent` named `name` with `caption`; minimumHeight, when
// not 0, is its least height in a layout.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int minimumHeight = 0);

// A grid of `parent` named `name` with `cols` × `rows` cells, the first
// `fixedCols` columns and `fixedRows` rows of them fixed (headings). The
// counts are set before the fixed rows, and the fixed rows before the fixed
// columns, which decides the cell the grid starts on.
Grid *makeGrid(QWidget *parent, const QString &name, int cols, int rows, int fixedCols, int fixedRows);
Grid *makeGrid(QWidget *parent, const char *name, int cols, int rows, int fixedCols, int fixedRows);

// A label of `parent` whose text wraps at its width (a note beside controls).
QLabel *makeNote(QWidget *parent, const QString &text);

} // namespace tvr
