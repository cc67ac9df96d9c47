/*
 * Sets up the options window for the grade-list print and turns its choices into a GradeListChoice
 * for a print callback. The left box has check boxes for the two grades, five viewpoints, the
 * tests and the daily items. The right box holds the printer, row spacing, column spacing and
 * paper size. Every change reruns itemplanmake. It rebuilds the item plan from the boxes, shows
 * the chosen and printable counts, and enables 印刷実行 only when there is no warning. `start` must
 * come first: it stores the teacher number and print callback, then FormShow fills the captions
 * and printer list.
 */
#include "review/syuuseiI.h"

#include "core/appcontext.h"
#include "core/lib/settings.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/numberbox.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvr {

TsyuuseiIw::TsyuuseiIw(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::TsyuuseiIw, QStringLiteral("評定一覧の印刷"));
    Dialogs &dialogs = *context.dialogs;
    // Every item box recounts what is chosen.
    auto item = [this, &dialogs](QCheckBox *b) {
        onCheckChange(b, this, dialogs, [this] { itemplanmake(); });
        return b;
    };

    GroupBox2 = named(new QGroupBox(QStringLiteral("評定一覧の印刷内容"), this), "GroupBox2");
    auto *items = new QGridLayout(GroupBox2);
    items->setVerticalSpacing(0);
    static const char *const markCaptions[7] = {"評定Ａ", "評定Ｂ", "観点Ａ", "観点Ｂ", "観点Ｃ", "観点Ｄ", "観点Ｅ"};
    for (int i = 0; i < 7; ++i) {
        // The seven mark boxes are named CBH1..CBH7 and sit in grid rows 0–6, column 0.
        CBH[size_t(i)] = item(
            named(new QCheckBox(QString::fromUtf8(markCaptions[i]), GroupBox2), QStringLiteral("CBH%1").arg(i + 1)));
        items->addWidget(CBH[size_t(i)], i, 0);
        // The two grade rows each get a total box and a test-part box (CBH11/CBH12, CBH21/CBH22).
        // The five viewpoint rows get only a total box, stored at i − 2. For example, i = 3 goes
        // to CBHvtotal[1] with the name CBH41.
        if (i < 2) {
            CBHtotal[size_t(i)] = item(named(new QCheckBox(QStringLiteral("合計点"), GroupBox2),
                                             QStringLiteral("CBH%1").arg(10 * (i + 1) + 1)));
            CBHtest[size_t(i)] = item(named(new QCheckBox(QStringLiteral("テスト点"), GroupBox2),
                                            QStringLiteral("CBH%1").arg(10 * (i + 1) + 2)));
            items->addWidget(CBHtotal[size_t(i)], i, 1);
            items->addWidget(CBHtest[size_t(i)], i, 2);
        } else {
            CBHvtotal[size_t(i - 2)] = item(named(new QCheckBox(QStringLiteral("合計点"), GroupBox2),
                                                  QStringLiteral("CBH%1").arg(10 * (i + 1) + 1)));
            items->addWidget(CBHvtotal[size_t(i - 2)], i, 1);
        }
    }
    // Puts the 計 and 観点 headings on row 7 above the two check-box columns of a group. The groups
    // start at columns 0, 3 and 6.
    auto heads = [&](int row, int col) {
        items->addWidget(new QLabel(QStringLiteral("計"), GroupBox2), row, col + 1);
        items->addWidget(new QLabel(QStringLiteral("観点"), GroupBox2), row, col + 2);
    };
    heads(7, 0);
    heads(7, 3);
    heads(7, 6);
    // Test t sits on row 7 + t, just below the heading row, in the test group at columns 0–2.
    for (int t = 1; t <= TestCount; ++t) {
        Lt[size_t(t - 1)] = named(new QLabel(GroupBox2), QStringLiteral("Lt%1").arg(t));
        CBT[size_t(t - 1)] = item(named(new QCheckBox(GroupBox2), QStringLiteral("CBT%1").arg(t)));
        CBTk[size_t(t - 1)] = item(named(new QCheckBox(GroupBox2), QStringLiteral("CBT%1k").arg(t)));
        items->addWidget(Lt[size_t(t - 1)], 7 + t, 0);
        items->addWidget(CBT[size_t(t - 1)], 7 + t, 1);
        items->addWidget(CBTk[size_t(t - 1)], 7 + t, 2);
    }
    // Daily items in two columns of ten beside the tests.
    for (int d = 1; d <= DailyItemCount; ++d) {
        Ln[size_t(d - 1)] = named(new QLabel(GroupBox2), QStringLiteral("Ln%1").arg(d));
        CBN[size_t(d - 1)] = item(named(new QCheckBox(GroupBox2), QStringLiteral("CBN%1").arg(d)));
        CBNk[size_t(d - 1)] = item(named(new QCheckBox(GroupBox2), QStringLiteral("CBN%1k").arg(d)));
        // For example, d = 10 lands on row 17, column 3, and d = 13 lands on row 10, column 6.
        // Items 1–10 fill the middle group and the rest fill the right group.
        const int row = 8 + (d - 1) % 10, col = d <= 10 ? 3 : 6;
        items->addWidget(Ln[size_t(d - 1)], row, col);
        items->addWidget(CBN[size_t(d - 1)], row, col + 1);
        items->addWidget(CBNk[size_t(d - 1)], row, col + 2);
    }

    GroupBox1 = named(new QGroupBox(QStringLiteral("印刷の設定"), this), "GroupBox1");
    auto *settings = new QGridLayout(GroupBox1);
    ComboBox1 = named(new QComboBox(GroupBox1), "ComboBox1");
    SEh = named(new NumberBox(GroupBox1), "SEh");
    SEc = named(new NumberBox(GroupBox1), "SEc");
    // The limit of 52 suits the default A4 paper; itemplanmake raises it to 60 when B4 is chosen.
    SEh->setRange(40, 52);
    SEh->setValue(50);
    SEc->setRange(50, 100);
    SEc->setValue(80);
    for (QSpinBox *spin : {SEh, SEc}) {
        if (auto *line = spin->findChild<QLineEdit *>())
            line->setReadOnly(true); // the arrows change it, typing does not
        connect(spin, &QSpinBox::valueChanged, this, guarded(dialogs, [this] { itemplanmake(); }));
    }
    Lh = named(new QLabel(QStringLiteral("(40～52)"), GroupBox1), "Lh");
    RBA4 = named(new QRadioButton(QStringLiteral("Ａ４縦"), GroupBox1), "RBA4");
    RBB4 = named(new QRadioButton(QStringLiteral("Ｂ４縦"), GroupBox1), "RBB4");
    RBA4->setChecked(true);
    for (QRadioButton *rb : {RBA4, RBB4})
        onCheckChange(rb, this, dialogs, [this] { itemplanmake(); });
    settings->addWidget(ComboBox1, 0, 0, 1, 4);
    settings->addWidget(new QLabel(QStringLiteral("行間"), GroupBox1), 1, 0);
    settings->addWidget(SEh, 1, 1);
    settings->addWidget(Lh, 1, 2);
    settings->addWidget(new QLabel(QStringLiteral("1/10mm"), GroupBox1), 1, 3);
    settings->addWidget(new QLabel(QStringLiteral("列間"), GroupBox1), 2, 0);
    settings->addWidget(SEc, 2, 1);
    settings->addWidget(new QLabel(QStringLiteral("(50～100)"), GroupBox1), 2, 2);
    settings->addWidget(new QLabel(QStringLiteral("1/10mm"), GroupBox1), 2, 3);
    settings->addWidget(new QLabel(QStringLiteral("用紙サイズ"), GroupBox1), 3, 0);
    settings->addWidget(RBA4, 3, 1);
    settings->addWidget(RBB4, 3, 2);

    Label9 = named(new QLabel(QStringLiteral("0"), this), "Label9");
    Label14 = named(new QLabel(this), "Label14");
    Label15
        = named(new QLabel(QStringLiteral("印刷可能な項目数は、列間と用紙サイズによって変化します"), this), "Label15");
    Label3 = named(new QLabel(this), "Label3");
    Label3->setStyleSheet(QStringLiteral("color: red"));
    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("印刷実行"));
    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("評定の確認と修正へ戻る"));
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TsyuuseiIw::BitBtn1Click, dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TsyuuseiIw::BitBtn2Click, dialogs);

    auto *counts = new QGridLayout;
    counts->addWidget(new QLabel(QStringLiteral("選択している項目数"), this), 0, 0);
    counts->addWidget(Label9, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("印刷可能な項目数"), this), 1, 0);
    counts->addWidget(Label14, 1, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(GroupBox1);
    right->addLayout(counts);
    right->addWidget(Label15);
    right->addWidget(Label3);
    right->addStretch(1);
    right->addWidget(BitBtn1);
    right->addWidget(BitBtn2);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(GroupBox2);
    layout->addLayout(right);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The callback is the only route to printing; this window only gathers the choice.
void TsyuuseiIw::start(int teacherNo, Print print)
{
    m_teacherNo = teacherNo;
    m_print = std::move(print);
    FormShow();
}

void TsyuuseiIw::FormShow()
{
    const Settings settings = Settings::in(m_context.dataFolder);
    for (int t = 1; t <= TestCount; ++t)
        Lt[size_t(t - 1)]->setText(settings.testName(t));
    RecordFile master(teacherMasterPath(m_context.programFolder), TSenseiRec::Size);
    // Teacher numbers start at 1, so teacher n is record n − 1 of the master file.
    const TSenseiRec teacher(master.read(m_teacherNo - 1));
    for (int d = 1; d <= DailyItemCount; ++d)
        Ln[size_t(d - 1)]->setText(sjis::decode(teacher.dailyItemName(d)));
    fillPrinterList(ComboBox1, m_context.printers, m_context.defaultPrinter, OutsideList::First);
    // Runs before the window is shown, so the counts, warning and button state already match the
    // default boxes.
    itemplanmake();
    centreOnScreen(this);
}

bool TsyuuseiIw::a4() const { return RBA4->isChecked(); }

GradeListChoice TsyuuseiIw::choice() const
{
    // Uses the plan from the last itemplanmake rather than rebuilding it here. That is why every
    // box and spin box reruns itemplanmake when it changes.
    return {m_plan, a4(), SEh->value(), SEc->value(), ComboBox1->currentIndex()};
}

ListItemBoxes TsyuuseiIw::boxes() const
{
    ListItemBoxes b;
    // CBH[0..1] are the grades. CBH[2..6] map to viewpoint[0..4], matching the CBHvtotal offset
    // used in the constructor.
    for (int m = 0; m < 2; ++m) {
        b.mark[size_t(m)] = CBH[size_t(m)]->isChecked();
        b.markTotal[size_t(m)] = CBHtotal[size_t(m)]->isChecked();
        b.markTestPart[size_t(m)] = CBHtest[size_t(m)]->isChecked();
    }
    for (int v = 0; v < 5; ++v) {
        b.viewpoint[size_t(v)] = CBH[size_t(v + 2)]->isChecked();
        b.viewpointTotal[size_t(v)] = CBHvtotal[size_t(v)]->isChecked();
    }
    for (int t = 0; t < TestCount; ++t) {
        b.testTotal[size_t(t)] = CBT[size_t(t)]->isChecked();
        b.testSub[size_t(t)] = CBTk[size_t(t)]->isChecked();
    }
    for (int d = 0; d < DailyItemCount; ++d) {
        b.dailyTotal[size_t(d)] = CBN[size_t(d)]->isChecked();
        b.dailySub[size_t(d)] = CBNk[size_t(d)]->isChecked();
    }
    return b;
}

void TsyuuseiIw::itemplanmake()
{
    m_plan = makeItemPlan(boxes());
    Label9->setText(QString::number(m_plan.count));
    const bool a4paper = a4();
    // Lowering the maximum below the current value makes the spin box clamp it to 52 and emit
    // valueChanged. That signal would rerun this method from inside itself, so it is blocked.
    // Raising the maximum for B4 never changes the value, so that branch needs no block.
    if (a4paper) {
        SEh->blockSignals(true);
        SEh->setMaximum(52); // a larger 行間 drops to 52
        SEh->blockSignals(false);
        Lh->setText(QStringLiteral("(40～52)"));
    } else {
        SEh->setMaximum(60);
        Lh->setText(QStringLiteral("(40～60)"));
    }
    // The printable count depends only on the paper and the column spacing; the row spacing does
    // not enter it.
    const int printable = printableItems(a4paper, SEc->value());
    Label14->setText(QString::number(printable));
    const QString warning = itemPlanWarning(m_plan.count, printable);
    // An empty warning means the chosen count fits. Otherwise the print button is disabled and the
    // chosen count turns red, with the reason shown in Label3.
    BitBtn1->setEnabled(warning.isEmpty());
    Label9->setStyleSheet(warning.isEmpty() ? QStringLiteral("color: black") : QStringLiteral("color: red"));
    Label3->setText(warning);
}

void TsyuuseiIw::BitBtn1Click()
{
    // Both windows are usable again however the print ends, errors included.
    struct Leave
    {
        TsyuuseiIw *w;
        ~Leave()
        {
            w->setEnabled(true);
            w->m_context.windows->leave(w);
        }
    } leave{this};
    // Disabling the window keeps a second click from starting another print while this one runs.
    setEnabled(false);
    // Without a callback nothing prints, but the guard still re-enables the window and leaves it.
    if (m_print)
        m_print(choice());
}

// Leaves without calling the print callback.
void TsyuuseiIw::BitBtn2Click() { m_context.windows->leave(this); }

void TsyuuseiIw::closeEvent(QCloseEvent *event)
{
    // No close box: left by its two buttons only.
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
