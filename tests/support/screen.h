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

// Whether the part `area` of the widget (all of it when empty) shows on the
// screen what a fresh repaint shows. On a difference both pictures are saved
// into the test output folder as screen_<tag>_shown.png and _repainted.png.
bool showsItsData(QWidget *widget, const QString &tag, const QRect &area = QRect());

} // namespace tvr::test
