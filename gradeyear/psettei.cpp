/*
 * Shows the printer window: a printer list, a copy count, and one cancel and execute pair for each
 * printout, with the two pairs sharing one position. start picks the visible pair and stores the
 * print callback. Either execute button passes the current choice to that callback and then leaves
 * the window. Each showing refills the printer list and resets copies to 1.
 */
#include "gradeyear/psettei.h"

#include "core/appcontext.h"
#include "core/screennames.h"
#include "platform/ui/controls.h"
#include "platform/ui/guard.h"
#include "platform/ui/numberbox.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace tvr {

Tpsetteiw::Tpsetteiw(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::Tpsetteiw, QStringLiteral("プリンタ設定"), Placement::Centred, Opening::First,
                guarded(*context.dialogs, [this] { FormShow(); }));
    setFixedSize(272, 114);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);

    auto *Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 257, 65);
    (new QLabel(QStringLiteral("出力するプリンタを指定して下さい"), this))->setGeometry(24, 24, 200, 14);
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setGeometry(24, 40, 161, 21);
    SpinEdit1 = named(new NumberBox(this), "SpinEdit1");
    SpinEdit1->setRange(1, MaxCopies);
    SpinEdit1->setGeometry(200, 40, 41, 21);
    (new QLabel(QStringLiteral("部"), this))->setGeometry(244, 44, 16, 14);

    // Both pairs take the same geometry, and setPrintout shows only one of them, so the hidden
    // pair never receives clicks.
    BitBtnc2 = placed(makeButton(this, "BitBtnc2", QStringLiteral("キャンセル")), 8, 80, 97, 25);
    BitBtnc3 = placed(makeButton(this, "BitBtnc3", QStringLiteral("キャンセル")), 8, 80, 97, 25);
    BitBtn2 = placed(makeButton(this, "BitBtn2", QStringLiteral("結果印刷実行")), 144, 80, 121, 27);
    BitBtn3 = placed(makeButton(this, "BitBtn3", QStringLiteral("度数分布印刷実行")), 144, 80, 121, 27);
    setTabOrder(ComboBox1, SpinEdit1);
    setTabOrder(SpinEdit1, BitBtnc2);
    setTabOrder(BitBtnc2, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, BitBtnc3);
    Dialogs &dialogs = *context.dialogs;
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tpsetteiw::BitBtn2Click, dialogs);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &Tpsetteiw::BitBtn3Click, dialogs);
    connectGuarded(BitBtnc2, &QPushButton::clicked, this, &Tpsetteiw::BitBtnc2Click, dialogs);
    connectGuarded(BitBtnc3, &QPushButton::clicked, this, &Tpsetteiw::BitBtnc3Click, dialogs);
    // The window starts on the result-list pair until start chooses otherwise.
    setPrintout(Printout::Results);
}

void Tpsetteiw::setPrintout(Printout printout)
{
    const bool results = printout == Printout::Results;
    BitBtn2->setVisible(results);
    BitBtnc2->setVisible(results);
    BitBtn3->setVisible(!results);
    BitBtnc3->setVisible(!results);
}

void Tpsetteiw::FormShow()
{
    fillPrinterList(ComboBox1, m_context.printers, m_context.defaultPrinter);
    SpinEdit1->setValue(1);
}

void Tpsetteiw::start(Printout printout, Print print)
{
    setPrintout(printout);
    // The callback is kept until the next start and is run by either execute button.
    m_print = std::move(print);
}

PrintChoice Tpsetteiw::choice() const
{
    PrintChoice c;
    // A typed name that is no printer of the list gives −1.
    c.printer = qint16(ComboBox1->findText(ComboBox1->currentText(), Qt::MatchExactly));
    // copies always lies within 1..MaxCopies, the spin box's range.
    c.copies = qint16(SpinEdit1->value());
    return c;
}

void Tpsetteiw::print()
{
    // With no callback stored, the button only leaves the window.
    if (m_print)
        m_print(choice());
    leave();
}

void Tpsetteiw::BitBtn2Click() { print(); }
void Tpsetteiw::BitBtn3Click() { print(); }

void Tpsetteiw::BitBtnc2Click() { leave(); }
void Tpsetteiw::BitBtnc3Click() { leave(); }

void Tpsetteiw::leave()
{
    // When the window registry holds this window under its screen name, leaving goes through the
    // registry; otherwise the window closes itself.
    if (m_context.windows && m_context.windows->find(screen::Tpsetteiw) == this)
        m_context.windows->leave(this);
    else
        close();
}

void Tpsetteiw::closeEvent(QCloseEvent *event)
{
    // A close is accepted only when there is no window registry or the registry reports closing;
    // every other close, including the user's, is refused.
    event->setAccepted(!m_context.windows || m_context.windows->closing());
}

} // namespace tvr
