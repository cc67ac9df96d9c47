#pragma once

#include <QImage>

class QWidget;

namespace tvr::test {

// What a widget shows on the screen at this moment, taken from the screen
// itself after pending paints have run (not a fresh rendering of the widget:
// a part that missed a repaint shows its old contents here).
QImage onScreen(QWidget *widget);

// The same after the widget and every widget inside it were repainted from
// their data; comparing it with onScreen() shows a stale part.
QImage repaintedOnScreen(QWidget *widget);

} // namespace tvr::test
