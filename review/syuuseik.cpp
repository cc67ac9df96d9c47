/*
 * Shows one student's evaluations for the four periods in a read-only grid and lets the user step
 * through the review grid's rows with ▲ and ▼. start keeps the period captions, its own copy of
 * the rows and the current row, then calls fill. fill copies that row into the grid and the two
 * labels. The arrow handlers move m_gridRow within 1..rows and refill. The window changes no data.
 */
#include "review/syuuseik.h"

#include "core/appcontext.h"
#include "core/screennames.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tvr {

// The grid has 8 columns (a caption column, then 評A..観E) and 5 rows (the headings, then the four
// periods). It is disabled, takes no focus and never scrolls, so it accepts no input.
Tsyuuseikw::Tsyuuseikw(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::Tsyuuseikw, QStringLiteral("評定確認"));
    SGk = makeGrid(this, "SGk", 8, 5, 0, 0);
    SGk->setDefaultRowHeight(18);
    SGk->setCentered(true);
    SGk->setEnabled(false);
    SGk->setFocusPolicy(Qt::NoFocus);
    SGk->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGk->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // SGkDrawCell: the button-face background everywhere, no highlight.
    SGk->setDrawHook([this](QPainter &p, const QRect &rect, int col, int row, Grid::CellState) {
        p.fillRect(rect, palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(rect.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, SGk->cells(col, row));
    });
    // Widths are scaled from 96 dpi: at 144 dpi the scale is 1.5, which gives a first column of 72
    // pixels and 36 pixels for the others.
    const double scale = logicalDpiX() / 96.0;
    const int first = int(std::nearbyint(48 * scale)), other = int(std::nearbyint(24 * scale));
    SGk->setColWidth(0, first);
    for (int c = 1; c < 8; ++c)
        SGk->setColWidth(c, other);
    SGk->setFixedSize(first + 7 * other + 8 + 2 * SGk->frameWidth(), 5 * 19 + 2 * SGk->frameWidth());
    // Row 0 is set once here; fill writes only rows 1 to 4.
    static const char *const heads[8] = {"", "評A", "評B", "観A", "観B", "観C", "観D", "観E"};
    for (int c = 0; c < 8; ++c)
        SGk->setCells(c, 0, QString::fromUtf8(heads[c]));

    Label1 = named(new QLabel(this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    QFont big = Label2->font();
    big.setPixelSize(15);
    Label2->setFont(big);
    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("▲"));
    BitBtn3 = makeButton(this, "BitBtn3", QStringLiteral("▼"));
    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("閉じる"));
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tsyuuseikw::BitBtn1Click, *context.dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tsyuuseikw::BitBtn2Click, *context.dialogs);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &Tsyuuseikw::BitBtn3Click, *context.dialogs);

    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Label2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SGk);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tsyuuseikw::start(const std::array<QString, 4> &periodCaptions, std::vector<StudentPeriods> rows, int gridRow)
{
    m_periodCaptions = periodCaptions;
    m_rows = std::move(rows);
    m_gridRow = gridRow;
    fill();
}

void Tsyuuseikw::fill()
{
    // An out-of-range row, or a row without cells, leaves the grid and labels as they were. In
    // that case the previous student stays on screen.
    if (m_gridRow < 1 || m_gridRow > int(m_rows.size()))
        return;
    const StudentPeriods &row = m_rows[size_t(m_gridRow - 1)];
    if (!row.cells)
        return;
    for (int k = 1; k <= 4; ++k) {
        SGk->setCells(0, k, m_periodCaptions[size_t(k - 1)]);
        for (int c = 1; c <= 7; ++c)
            SGk->setCells(c, k, (*row.cells)[size_t(k - 1)][size_t(c - 1)]);
    }
    Label1->setText(row.label);
    Label2->setText(row.name);
}

void Tsyuuseikw::BitBtn2Click()
{
    // Stops at the first row. Stepping onto a row without cells still moves m_gridRow, but the
    // display keeps the previous student.
    if (m_gridRow > 1) {
        --m_gridRow;
        fill();
    }
}

void Tsyuuseikw::BitBtn3Click()
{
    // Stops at the last row.
    if (m_gridRow < int(m_rows.size())) {
        ++m_gridRow;
        fill();
    }
}

void Tsyuuseikw::BitBtn1Click() { m_context.windows->leave(this); }

void Tsyuuseikw::closeEvent(QCloseEvent *event)
{
    // No close box: "閉じる" is the only way back.
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
