/*
 * Checks that a widget's pixels on the screen match what a fresh repaint draws. Each grab is taken
 * from the window after pending events have run, and the grab as shown must come before the
 * repaint that overwrites it.
 */
#include "tests/support/screen.h"

#include "tests/support/tempfolder.h"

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
    // A window that is never exposed has nothing on the screen, so a null image comes back.
    if (!QTest::qWaitForWindowExposed(window))
        return QImage();
    // grabWindow counts from the window's corner, so the widget's origin is mapped into window
    // coordinates.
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

bool showsItsData(QWidget *widget, const QString &tag, const QRect &area)
{
    const QRect part = area.isEmpty() ? widget->rect() : area;
    const QImage shown = onScreen(widget).copy(part);
    const QImage repainted = repaintedOnScreen(widget).copy(part);
    if (shown == repainted)
        return true;
    const QString stem = outputFolder() + QStringLiteral("/screen_") + tag;
    shown.save(stem + QStringLiteral("_shown.png"));
    repainted.save(stem + QStringLiteral("_repainted.png"));
    return false;
}

} // namespace tvr::test
