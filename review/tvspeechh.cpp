#include "review/tvspeechh.h"

#include "core/appcontext.h"
#include "core/screennames.h"
#include "platform/error.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"
#include "platform/ui/speaker.h"
#include "review/lib/reviewgrid.h"
#include "review/syuusei.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvr {

Ttvspeechhw::Ttvspeechhw(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_context(context)
{
    setUpScreen(this, screen::Ttvspeechhw, QStringLiteral("データ確認"), Placement::Centred, Opening::Each);
    BitBtn1 = new QPushButton(QStringLiteral("読み上げ"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);
    BitBtn1->setFixedSize(89, 89);
    BitBtn3 = new QPushButton(QStringLiteral("閉じる"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setFocusPolicy(Qt::ClickFocus);
    BitBtn3->setAutoDefault(false);
    Label1 = new QLabel(QStringLiteral("エンターキーで次のレコードを読み上げます"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    GroupBox1 = new QGroupBox(QStringLiteral("読み上げるデータ"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *boxes = new QHBoxLayout(GroupBox1);
    static const char *const captions[7] = {"評Ａ", "評B", "A", "B", "C", "D", "E"};
    for (int x = 0; x < 7; ++x) {
        QCheckBox *box = new QCheckBox(QString::fromUtf8(captions[x]), GroupBox1);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(x + 1));
        box->setFocusPolicy(Qt::ClickFocus);
        boxes->addWidget(box);
        onCheckChange(box, this, *context.dialogs, &Ttvspeechhw::CheckBox1Click);
        CheckBox[size_t(x)] = box;
    }
    auto *right = new QVBoxLayout;
    right->addWidget(Label1);
    right->addWidget(GroupBox1);
    auto *close = new QHBoxLayout;
    close->addStretch(1);
    close->addWidget(BitBtn3);
    right->addLayout(close);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(BitBtn1);
    layout->addLayout(right);
    setFixedSize(sizeHint());

    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Ttvspeechhw::BitBtn1Click, *context.dialogs);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &Ttvspeechhw::BitBtn3Click, *context.dialogs);
}

void Ttvspeechhw::start(Tsyuuseiw *review, int firstGirlNumber)
{
    m_review = review;
    m_firstGirlNumber = firstGirlNumber;
    m_read = 0;
    BitBtn1->setEnabled(true);
    BitBtn1->setText(QStringLiteral("読み上げ"));
    BitBtn1->setFocus();
    if (m_context.speaker) {
        Dialogs *dialogs = m_context.dialogs;
        m_context.speaker->setFailureHandler([dialogs](const QString &message) { dialogs->error(message); });
    }
}

void Ttvspeechhw::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_read = 0;
}

void Ttvspeechhw::BitBtn1Click()
{
    if (!m_review)
        return;
    const std::vector<GridRow> rows = m_review->gridRows();
    if (m_read >= int(rows.size()))
        return;
    const GridRow &row = rows[size_t(m_read++)];
    const auto slot = gridSlot(row, m_firstGirlNumber);
    const QString reading = slot ? m_review->reviewTable().text(*slot, ReviewCol::FamilyReading) : QString();
    std::array<bool, 7> ticked{};
    for (int x = 0; x < 7; ++x)
        ticked[size_t(x)] = CheckBox[size_t(x)]->isChecked();
    if (!m_context.speaker)
        throw Error(noSpeechEngineMessage());
    m_context.speaker->speak(reviewSpeechText(reading, row, ticked));
    BitBtn1->setText(QStringLiteral("次を読む"));
    if (m_read == int(rows.size()))
        BitBtn1->setEnabled(false);
}

void Ttvspeechhw::CheckBox1Click() { BitBtn1->setFocus(); }

void Ttvspeechhw::BitBtn3Click() { m_context.windows->leave(this); }

void Ttvspeechhw::closeEvent(QCloseEvent *event)
{
    // No close box: "閉じる" is the only way back.
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
