/*
 * Builds the fixed-size About window: a column of title labels, a clickable address label and a
 * centred OK button. A click on the address label is caught by the window's own event filter,
 * which hands the address to a replaceable opener. OK leaves through the window registry when the
 * registry holds this window, and otherwise just closes it.
 */
#include "core/opening.h"

#include "core/appcontext.h"
#include "core/screennames.h"
#include "platform/ui/controls.h"
#include "platform/ui/desktop.h"
#include "platform/ui/fonts.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvr {

QUrl Topeningw::webAddress() { return QUrl(QStringLiteral("https://www.example.jp/tavrino/")); }

Topeningw::Topeningw(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_context(context)
{
    setUpScreen(this, screen::Topeningw, QStringLiteral("About..."));
    // The opener starts as openAddress; setUrlOpener can replace it, so a test can record the call
    // in Label10Click instead of opening a browser.
    m_openUrl = openAddress;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 20, 28, 16);
    const auto addLabel = [&](const QString &text, int pointSize, bool bold) {
        QLabel *label = titleLabel(text, pointSize, bold, this);
        layout->addWidget(label);
        return label;
    };
    addLabel(QStringLiteral("TavrinoV3"), 24, true);
    addLabel(QStringLiteral("中学校成績処理"), 14, true);
    addLabel(QStringLiteral("for Windows"), 11, false);
    addLabel(QStringLiteral("Ver.3.13 R1"), 11, false);
    layout->addSpacing(8);
    // The label shows the same webAddress() that Label10Click opens, so the address shown and the
    // address opened cannot differ.
    Label10 = named(addLabel(webAddress().toString(), 10, false), "Label10");
    Label10->setStyleSheet(QStringLiteral("QLabel { color: #0000c0; text-decoration: underline; }"));
    Label10->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so this window watches the label's events itself; see
    // eventFilter.
    Label10->installEventFilter(this);
    layout->addSpacing(8);

    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("OK"));
    BitBtn1->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(BitBtn1);
    row->addStretch(1);
    layout->addLayout(row);
    // Sizing to the layout's preferred size and then fixing that size keeps the window from being
    // resized.
    adjustSize();
    setFixedSize(size());

    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Topeningw::BitBtn1Click, *context.dialogs);
}

// The registry is used only when it knows this very window under Topeningw; a window made outside
// the registry just closes.
void Topeningw::BitBtn1Click()
{
    // The registry enables the main menu again and runs its wakeup.
    if (m_context.windows && m_context.windows->find(screen::Topeningw) == this)
        m_context.windows->leave(this);
    else
        close();
}

void Topeningw::Label10Click() { m_openUrl(webAddress()); }

bool Topeningw::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on Label10 counts as a click. Returning true stops the label from
    // handling it further. Every other event or object goes to QWidget's default filter.
    if (watched == Label10 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label10Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tvr
