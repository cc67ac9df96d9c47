/*
 * Shows the login history as a seven-column grid that is refilled from the data folder's log every
 * time the window is shown. The opener calls start() to enable clearing for the administrator
 * only. Clearing rewrites the log and redisplays it. The return button hands the window back to
 * the window registry when the registry owns it, and otherwise simply hides it.
 */
#include "core/logcheck.h"

#include "core/appcontext.h"
#include "core/lib/loginlog.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/ui/controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tvr {

// The grid is built before the buttons and layout. The column widths also fix the minimum and
// initial width of the window.
Tlogcheckw::Tlogcheckw(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::Tlogcheckw, QStringLiteral("Login履歴"));

    SG = makeGrid(this, "SG", 7, 2, 0, 1);
    SG->setDefaultRowHeight(16);
    // Half-width characters of 6 pixels, so "hh:mm:ss" fits its 50-pixel column.
    QFont gridFont(QStringLiteral("ＭＳ ゴシック"));
    gridFont.setPixelSize(12);
    SG->setFont(gridFont);
    SG->setCentered(true);
    SG->setTextTop(3);
    SG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SG->setDialogs(context.dialogs);
    // The widths add up to 470. Each column adds one more pixel, so the total becomes 477. The
    // minimum width then adds 24, room for the vertical scroll bar that is always on.
    const int widths[] = {30, 40, 100, 50, 100, 50, 100};
    const char *const headers[] = {"No", "先生No", "氏名", "教科", "日", "時", "イベント"};
    int total = 0;
    for (int c = 0; c < 7; ++c) {
        SG->setColWidth(c, widths[c]);
        SG->setCells(c, 0, QString::fromUtf8(headers[c]));
        total += widths[c] + 1;
    }
    SG->setMinimumWidth(total + 24);

    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("メインメニューに戻る"));
    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("ログをクリアする"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SG, 1);
    layout->addLayout(buttons);
    resize(total + 60, 440);

    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tlogcheckw::BitBtn1Click, *context.dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tlogcheckw::BitBtn2Click, *context.dialogs);
}

// Runs after the base show, so the window is already visible when the reload starts. A failed read
// is reported through the dialogs instead of escaping the event.
void Tlogcheckw::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    runGuarded(*m_context.dialogs, [this] { FormShow(); });
}

void Tlogcheckw::FormShow() { display(); }

// Applies to the next use of the window. It must be called on every open, because the window is
// created once and keeps the last setting.
void Tlogcheckw::start(bool administrator) { BitBtn2->setEnabled(administrator); }

// Row 0 holds the headers set in the constructor. Cutting the grid back to one row clears the
// previous load before the entries are numbered again from 1.
void Tlogcheckw::display()
{
    // Straight from the file into the grid: a long log is never held twice.
    SG->setRowCount(1);
    int rows = 0;
    loginlog::forEachEntry(m_context.dataFolder, [&](const loginlog::Entry &e) {
        const int row = ++rows;
        // The grid grows by doubling instead of one row per entry. Example: at entry 2 with 2 rows
        // it becomes max(4, 3) = 4 rows, and at entry 4 it becomes 8. The final setRowCount trims
        // it to exactly rows + 1.
        if (row >= SG->rowCount())
            SG->setRowCount(std::max(2 * SG->rowCount(), row + 1));
        SG->setCells(0, row, QString::number(row));
        SG->setCells(1, row, sjis::decode(e.teacherNo));
        SG->setCells(2, row, sjis::decode(e.name));
        const QString shortName = loginlog::subjectShortName(e.subjectCode);
        // A subject code with no known short name is shown as its decoded raw bytes.
        SG->setCells(3, row, shortName.isNull() ? sjis::decode(e.subjectCode) : shortName);
        SG->setCells(4, row, sjis::decode(e.date));
        SG->setCells(5, row, sjis::decode(e.time));
        SG->setCells(6, row, sjis::decode(e.event));
    });
    SG->setRowCount(rows + 1);
    // An empty log hides the grid entirely and leaves only the headerless window.
    SG->setVisible(rows > 0);
}

void Tlogcheckw::BitBtn2Click()
{
    // Rewrites the log through keepLastLine, then reloads the grid from the file so it shows what
    // the file now holds.
    loginlog::keepLastLine(m_context.dataFolder);
    display();
}

void Tlogcheckw::BitBtn1Click()
{
    // Leaves through the registry only when the registry records this very window for the screen.
    // A window opened any other way is just hidden.
    if (m_context.windows && m_context.windows->find(screen::Tlogcheckw) == this)
        m_context.windows->leave(this);
    else
        hide();
}

} // namespace tvr
