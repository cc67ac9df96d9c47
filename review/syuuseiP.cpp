/*
 * Builds and runs the learning-record print options window. The review screen calls start with the
 * shown slot and a print callback. The user then adjusts the heading texts, the mark, the classes,
 * the period columns, the printer and the paper. The print button gathers them through choice and
 * hands them to that callback. For a period slot the class and period boxes are editable and the
 * course row is hidden; for an elective the boxes are locked and the course row shows. The window
 * leaves through the registry after a print the callback did not refuse, or at once through the
 * back button.
 */
#include "review/syuuseiP.h"

#include "core/appcontext.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tvr {

// Every control is built once here and named for lookup. The layout's SetFixedSize makes the
// window follow its size hint, so hiding or showing the course row in start resizes it.
TsyuuseiPw::TsyuuseiPw(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::TsyuuseiPw, QStringLiteral("学習記録の印刷"));
    auto *about = new QLabel(QStringLiteral("保存用の評価一覧（「学習記録」）を印刷します"), this);
    Edit1 = named(new QLineEdit(this), QStringLiteral("Edit1"));
    Edit2 = named(new QLineEdit(this), QStringLiteral("Edit2"));
    Edit3 = named(new QLineEdit(this), QStringLiteral("Edit3"));
    Edit4 = named(new QLineEdit(this), QStringLiteral("Edit4"));
    Label11 = named(new QLabel(QStringLiteral("講座名"), this), QStringLiteral("Label11"));
    auto *texts = new QFormLayout;
    texts->addRow(QStringLiteral("表題"), Edit1);
    texts->addRow(QStringLiteral("年度"), Edit2);
    texts->addRow(QStringLiteral("教科担任名"), Edit3);
    texts->addRow(Label11, Edit4);

    auto *marks = new QGroupBox(QStringLiteral("印刷する評定"), this);
    auto *markLayout = new QHBoxLayout(marks);
    RBhyo1 = named(new QRadioButton(marks), QStringLiteral("RBhyo1"));
    RBhyo2 = named(new QRadioButton(marks), QStringLiteral("RBhyo2"));
    markLayout->addWidget(RBhyo1);
    markLayout->addWidget(RBhyo2);

    auto *classes = new QGroupBox(QStringLiteral("クラス"), this);
    auto *classLayout = new QGridLayout(classes);
    for (int c = 1; c <= 9; ++c) {
        // The nine class boxes sit in a grid of five columns: class c goes to row (c-1)/5, column
        // (c-1)%5, so class 7 lands at row 1, column 1. start replaces these captions.
        CBC[size_t(c - 1)] = named(new QCheckBox(classCaption(c, true), classes), QStringLiteral("CBC%1").arg(c));
        classLayout->addWidget(CBC[size_t(c - 1)], (c - 1) / 5, (c - 1) % 5);
    }
    auto *periods = new QGroupBox(QStringLiteral("印刷する欄"), this);
    auto *periodLayout = new QHBoxLayout(periods);
    static const char *const periodCaptions[4] = {"１学期欄", "２学期欄", "３学期欄", "学年欄"};
    for (int k = 0; k < 4; ++k) {
        CheckBox[size_t(k)] = named(new QCheckBox(QString::fromUtf8(periodCaptions[k]), periods),
                                    QStringLiteral("CheckBox%1").arg(k + 1));
        periodLayout->addWidget(CheckBox[size_t(k)]);
    }

    auto *general = new QGroupBox(QStringLiteral("印刷の全般設定"), this);
    auto *generalLayout = new QGridLayout(general);
    ComboBox1 = named(new QComboBox(general), QStringLiteral("ComboBox1"));
    RBA4 = named(new QRadioButton(QStringLiteral("Ａ４縦"), general), QStringLiteral("RBA4"));
    RBB4 = named(new QRadioButton(QStringLiteral("Ｂ４縦"), general), QStringLiteral("RBB4"));
    generalLayout->addWidget(ComboBox1, 0, 0, 1, 3);
    generalLayout->addWidget(new QLabel(QStringLiteral("用紙サイズ"), general), 1, 0);
    generalLayout->addWidget(RBA4, 1, 1);
    generalLayout->addWidget(RBB4, 1, 2);

    BitBtn1 = named(new QPushButton(QStringLiteral("印刷実行"), this), QStringLiteral("BitBtn1"));
    BitBtn2 = named(new QPushButton(QStringLiteral("評定の確認と修正へ戻る"), this), QStringLiteral("BitBtn2"));
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TsyuuseiPw::BitBtn1Click, *context.dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TsyuuseiPw::BitBtn2Click, *context.dialogs);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addLayout(texts);
    layout->addWidget(marks);
    layout->addWidget(classes);
    layout->addWidget(periods);
    layout->addWidget(general);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Presets every control at each opening, so ticks and texts from an earlier opening do not carry
// over; the teacher field is emptied each time.
void TsyuuseiPw::start(const RecordSlot &shown, Print print)
{
    m_shown = shown;
    m_print = std::move(print);
    const bool period = shown.period();
    Edit1->setText(QStringLiteral("学習記録"));
    Edit2->setText(QStringLiteral("平成１６年度"));
    Edit3->clear();
    // For a period slot the course field is emptied as well as hidden, so choice returns an empty
    // course for it.
    Edit4->setText(period ? QString() : shown.caption);
    Edit4->setVisible(!period);
    Label11->setVisible(!period);
    const Settings settings = Settings::in(m_context.dataFolder);
    // The two mark buttons take their captions from the settings for the shown grade; the first
    // mark is preselected.
    RBhyo1->setText(settings.markName(shown.grade, 0));
    RBhyo2->setText(settings.markName(shown.grade, 1));
    RBhyo1->setChecked(true);
    for (int c = 1; c <= 9; ++c) {
        QCheckBox *box = CBC[size_t(c - 1)];
        box->setText(classCaption(c, m_context.classno));
        // Only classes in the teacher's charge appear, and all of them start ticked. A class
        // outside the charge is hidden and unticked, so choice reports it as false. The boxes are
        // disabled for an elective.
        box->setVisible(shown.classes[size_t(c - 1)]);
        box->setChecked(shown.classes[size_t(c - 1)]);
        box->setEnabled(period);
    }
    for (int k = 1; k <= 4; ++k) {
        // Period columns up to the shown one start ticked: with slot 3 shown, the first three are
        // ticked and 学年欄 is not. For an elective none are ticked and all are disabled.
        CheckBox[size_t(k - 1)]->setChecked(period && k <= shown.slot);
        CheckBox[size_t(k - 1)]->setEnabled(period);
    }
    fillPrinterList(ComboBox1, m_context.printers, m_context.defaultPrinter, OutsideList::First);
    RBA4->setChecked(true);
    // adjustSize runs after the course row's visibility changes, so the window is centred at its
    // new size.
    adjustSize();
    centreOnScreen(this);
}

// Reads the controls at the moment of the call. The printer is the combo box's index, so it is
// only meaningful against the list that start filled.
RecordChoice TsyuuseiPw::choice() const
{
    RecordChoice c;
    c.title = Edit1->text();
    c.year = Edit2->text();
    c.teacher = Edit3->text();
    c.course = Edit4->text();
    c.markB = RBhyo2->isChecked();
    for (size_t k = 0; k < c.classes.size(); ++k)
        c.classes[k] = CBC[k]->isChecked();
    for (size_t k = 0; k < c.periods.size(); ++k)
        c.periods[k] = CheckBox[k]->isChecked();
    c.printer = ComboBox1->currentIndex();
    c.a4 = RBA4->isChecked();
    return c;
}

void TsyuuseiPw::BitBtn1Click()
{
    if (!m_print)
        return;
    // The check for at least one ticked class applies only to a period slot; an elective's classes
    // are fixed by start and cannot be changed.
    if (m_shown.period() && std::none_of(CBC.begin(), CBC.end(), [](QCheckBox *b) { return b->isChecked(); })) {
        m_context.dialogs->message(QStringLiteral("少なくとも１つはクラスを指定してください"));
        return;
    }
    // Both windows are usable again however the print ends, errors included;
    // a print the review screen refused keeps this window open.
    struct Leave
    {
        TsyuuseiPw *w;
        // If the callback throws, stay keeps its false default, so the window still leaves.
        bool stay = false;
        ~Leave()
        {
            w->setEnabled(true);
            if (!stay)
                w->m_context.windows->leave(w);
        }
    } leave{this};
    // The window is disabled before the callback runs and stays disabled for the whole print;
    // leave's destructor re-enables it.
    setEnabled(false);
    leave.stay = !m_print(choice());
}

// Leaves without printing and keeps nothing of the choices.
void TsyuuseiPw::BitBtn2Click() { m_context.windows->leave(this); }

void TsyuuseiPw::closeEvent(QCloseEvent *event)
{
    // No close box: left by its two buttons only.
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
