#include "tests/support/screen.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace tvr::test {

QImage onScreen(QWidget *widget)
{
    QApplication::processEvents();
    QTest::qWait(20); // a real X server shows what was flushed a moment later
    QWidget *window = widget->window();
    if (!QTest::qWaitForWindowExposed(window))
        return QImage();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    QScreen *screen = window->screen();
    return screen->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height()).toImage();
}

QImage repaintedOnScreen(QWidget *widget)
{
    widget->repaint();
    for (QWidget *child : widget->findChildren<QWidget *>())
        if (child->isVisible())
            child->repaint();
    return onScreen(widget);
}

} // namespace tvr::test
