#include "platform/ui/controls.h"

#include "platform/ui/grid.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <utility>

namespace tvr {

namespace {

// Opens a screen from its show events: runs its set-up and places it.
class ScreenOpening : public QObject
{
public:
    ScreenOpening(QWidget *screen, Placement placement, Opening opening, std::function<void()> formShow)
        : QObject(screen), m_placement(placement), m_opening(opening), m_formShow(std::move(formShow))
    {
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window restored from the taskbar is shown again by the window
        // system; that is no new opening and must not reset what is on screen.
        if (event->type() != QEvent::Show || event->spontaneous())
            return false;
        if (m_opening == Opening::First && m_opened)
            return false;
        m_opened = true;
        if (m_formShow)
            m_formShow();
        if (m_placement == Placement::Centred)
            centreOnScreen(static_cast<QWidget *>(watched));
        return false;
    }

private:
    Placement m_placement;
    Opening m_opening;
    std::function<void()> m_formShow;
    bool m_opened = false;
};

} // namespace

void setUpScreen(QWidget *screen, ScreenId name, const QString &title, Placement placement, Opening opening,
                 std::function<void()> formShow)
{
    screen->setObjectName(name.name());
    screen->setWindowTitle(title);
    if (placement != Placement::AsPlaced || formShow)
        new ScreenOpening(screen, placement, opening, std::move(formShow));
}

void centreOnScreen(QWidget *window)
{
    // The frame counts where the window system has told its size; before a
    // window is first mapped on X it has none yet.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->frameGeometry().center() + window->pos());
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int minimumHeight)
{
    auto *button = named(new QPushButton(caption, parent), name);
    if (minimumHeight > 0)
        button->setMinimumHeight(minimumHeight);
    return button;
}

Grid *makeGrid(QWidget *parent, const QString &name, int cols, int rows, int fixedCols, int fixedRows)
{
    auto *grid = named(new Grid(parent), name);
    grid->setColCount(cols);
    grid->setRowCount(rows);
    grid->setFixedRows(fixedRows);
    grid->setFixedCols(fixedCols);
    return grid;
}

Grid *makeGrid(QWidget *parent, const char *name, int cols, int rows, int fixedCols, int fixedRows)
{
    return makeGrid(parent, QString::fromLatin1(name), cols, rows, fixedCols, fixedRows);
}

QLabel *makeNote(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace tvr
