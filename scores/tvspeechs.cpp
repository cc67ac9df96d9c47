/*
 * Lays out the read-aloud window of the score entry; the reading itself is done by
 * ReadAloudWindow.
 */
#include "scores/tvspeechs.h"

#include "core/screennames.h"
#include "platform/ui/controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvr {

// The base is given the sub-score captions A to F; the constructor only arranges the widgets the
// base creates and adds Label2.
Ttvspeechsw::Ttvspeechsw(AppContext &context, QWidget *parent)
    : ReadAloudWindow(context, screen::Ttvspeechsw,
                      {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                       QStringLiteral("E"), QStringLiteral("F")},
                      parent)
{
    auto *boxes = new QHBoxLayout;
    for (QCheckBox *box : CheckBox)
        boxes->addWidget(box);
    Label2 = named(new QLabel(QStringLiteral("計データは必ず読み上げます"), GroupBox1), "Label2");
    auto *group = new QVBoxLayout(GroupBox1);
    group->addLayout(boxes);
    group->addWidget(Label2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    // Fixed to its size hint, so the window cannot be resized.
    setFixedSize(sizeHint());
}

} // namespace tvr
