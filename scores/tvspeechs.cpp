#include "scores/tvspeechs.h"

#include "core/appcontext.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"
#include "platform/ui/speaker.h"
#include "scores/input.h"
#include "scores/lib/entrysheet.h"
#include "scores/lib/readaloud.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvr {

Ttvspeechsw::Ttvspeechsw(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_context(context)
{
    setUpScreen(this, screen::Ttvspeechsw, QStringLiteral("データ確認"), Placement::Centred, Opening::Each);
    BitBtn1 = new QPushButton(QStringLiteral("読み上げ"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    BitBtn3 = new QPushButton(QStringLiteral("閉じる"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setFocusPolicy(Qt::ClickFocus);
    BitBtn3->setAutoDefault(false);
    Label1 = new QLabel(QStringLiteral("エンターキーで次のレコードを読み上げます"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    GroupBox1 = new QGroupBox(QStringLiteral("読み上げるデータ"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *boxes = new QHBoxLayout;
    static const char *const letters[6] = {"A", "B", "C", "D", "E", "F"};
    for (int x = 0; x < 6; ++x) {
        CheckBox[size_t(x)] = new QCheckBox(QLatin1String(letters[x]), GroupBox1);
        CheckBox[size_t(x)]->setObjectName(QStringLiteral("CheckBox%1").arg(x + 1));
        CheckBox[size_t(x)]->setFocusPolicy(Qt::ClickFocus);
        boxes->addWidget(CheckBox[size_t(x)]);
        onCheckChange(CheckBox[size_t(x)], this, *context.dialogs, &Ttvspeechsw::CheckBox1Click);
    }
    Label2 = new QLabel(QStringLiteral("計データは必ず読み上げます"), GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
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
    setFixedSize(sizeHint());

    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Ttvspeechsw::BitBtn1Click, *context.dialogs);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &Ttvspeechsw::BitBtn3Click, *context.dialogs);
}

void Ttvspeechsw::start(Tinputwindow *source, int woman)
{
    m_source = source;
    m_woman = woman;
    BitBtn1->setEnabled(true);
    BitBtn1->setText(QStringLiteral("読み上げ"));
    BitBtn1->setFocus();
    if (m_context.speaker) {
        Dialogs *dialogs = m_context.dialogs;
        m_context.speaker->setFailureHandler([dialogs](const QString &message) { dialogs->error(message); });
    }
}

void Ttvspeechsw::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_row = 0;
}

void Ttvspeechsw::BitBtn1Click()
{
    if (!m_source)
        return;
    const Grid &grid = *m_source->SG1;
    const int rows = grid.rowCount() - 1;
    if (m_row >= rows)
        return;
    const int r = ++m_row;

    const auto slot = speechSlot(grid.cells(EntryCol::Class, r), grid.cells(EntryCol::Number, r), m_woman);
    const QByteArray reading
        = slot ? m_source->gradeTable().text(*slot + 1, GradeTable::FamilyKanaColumn) : QByteArray();
    std::array<QByteArray, 6> subs;
    std::array<bool, 6> ticked{};
    for (int x = 0; x < 6; ++x) {
        subs[size_t(x)] = sjis::tryEncode(grid.cells(EntryCol::FirstSub + x, r)).value_or(QByteArray());
        ticked[size_t(x)] = CheckBox[size_t(x)]->isChecked();
    }
    const QByteArray total = sjis::tryEncode(grid.cells(EntryCol::Total, r)).value_or(QByteArray());
    const QString text = sjis::decode(speechText(reading, subs, ticked, total));

    if (!m_context.speaker)
        throw Error(noSpeechEngineMessage());
    m_context.speaker->speak(text);
    BitBtn1->setText(QStringLiteral("次を読む"));
    if (r == rows)
        BitBtn1->setEnabled(false);
}

void Ttvspeechsw::CheckBox1Click() { BitBtn1->setFocus(); }

void Ttvspeechsw::BitBtn3Click() { m_context.windows->leave(this); }

} // namespace tvr
