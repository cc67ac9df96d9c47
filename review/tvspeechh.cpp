/*
 * Arranges the review screen's read-aloud window. ReadAloudWindow builds the controls from the
 * seven captions given here. This class only lays them out and refuses the close box unless the
 * registry is closing.
 */
#include "review/tvspeechh.h"

#include "core/appcontext.h"
#include "core/screennames.h"
#include "platform/ui/registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvr {

Ttvspeechhw::Ttvspeechhw(AppContext &context, QWidget *parent)
    : ReadAloudWindow(context, screen::Ttvspeechhw,
                      {QStringLiteral("評Ａ"), QStringLiteral("評B"), QStringLiteral("A"), QStringLiteral("B"),
                       QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")},
                      parent)
{
    BitBtn1->setFixedSize(89, 89);
    auto *boxes = new QHBoxLayout(GroupBox1);
    for (QCheckBox *box : CheckBox)
        boxes->addWidget(box);
    auto *right = new QVBoxLayout;
    right->addWidget(Label1);
    right->addWidget(GroupBox1);
    auto *close = new QHBoxLayout;
    close->addStretch(1);
    close->addWidget(BitBtn3);
    right->addLayout(close);
    // The large read button sits on the left. The caption, the check boxes and 閉じる are stacked on
    // the right. setFixedSize(sizeHint()) then freezes the window at its laid-out size.
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(BitBtn1);
    layout->addLayout(right);
    setFixedSize(sizeHint());
}

void Ttvspeechhw::closeEvent(QCloseEvent *event)
{
    // No close box: "閉じる" is the only way back.
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
