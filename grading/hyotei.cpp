/*
 * Runs a four-page wizard that computes grades for one grading slot of the teacher's class.
 * FormShow fills page 1 at set-up, and BBP12Click loads the chosen slot's student table and saved
 * settings. BBP22Click then loads the weights of the ticked targets, and BBP32Click calculates
 * every target and lists the results on page 4. On page 4, limit edits recompute one target at a
 * time while m_calcdone is set, and BBP42Click writes results and settings and leaves. m_table and
 * m_settings hold the loaded slot, and m_adjusting silences the change handlers while the code
 * itself sets controls.
 */
#include "grading/hyotei.h"

#include "core/appcontext.h"
#include "core/lib/settings.h"
#include "core/screennames.h"
#include "grading/lib/calcsave.h"
#include "grading/lib/calcsettings.h"
#include "grading/lib/headcount.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/numberbox.h"
#include "platform/ui/registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace tvr {
namespace {

// Shown whenever a typed or pasted character is refused in a percent or weight cell.
const QString charRefused = QStringLiteral("その文字は使用できません");

// True when every character is an ASCII digit; an empty string also returns true, so a cleared
// cell passes.
bool isDigits(const QString &t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The typed character of a key that edits a cell (not a movement or command key).
bool isTypedChar(QKeyEvent *event)
{
    const QString t = event->text();
    // Control, Alt or Meta chords are commands, not typing.
    if (t.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QChar c = t.at(0);
    // Backspace, Enter, Escape and the other characters below space are left to the grid, so
    // cellKey does not refuse them.
    return c != QLatin1Char('\b') && c != QLatin1Char('\r') && c != QLatin1Char('\n') && c.unicode() != 0x1B
           && c.unicode() >= 0x20;
}

// The look of the screen's grids: centred values.
Grid *valueGrid(Grid *g)
{
    g->setCentered(true);
    g->setTextTop(2);
    // A grid the teacher has left shows its values, not a highlight.
    g->setPlainWhenUnfocused([](int, int) { return true; });
    return g;
}

// Sets a cell, and its open editor with it, so closing the editor keeps the text.
void setCellText(Grid *grid, int col, int row, const QString &t)
{
    grid->setCells(col, row, t);
    // Only the cell under the cursor can own the open editor, hence the column and row check.
    if (auto *editor = qobject_cast<QLineEdit *>(grid->cellEditor());
        editor && grid->col() == col && grid->row() == row)
        editor->setText(t);
}

// The row of "戻る" and the forward button at the foot of a page.
void footButtons(QVBoxLayout *l, QWidget *page, QPushButton *&back, const QString &backName, QPushButton *&next,
                 const QString &nextName, const QString &nextText)
{
    back = named(new QPushButton(QStringLiteral("戻る"), page), backName);
    next = named(new QPushButton(nextText, page), nextName);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(back);
    buttons->addWidget(next);
    l->addLayout(buttons);
}

// Letters used in the page-4 object names of each viewpoint: viewpoint 2 gives SECA, SECB and LCA
// to LCC.
const char *const viewpointLetters[ViewpointCount] = {"A", "B", "C", "D", "E"};

} // namespace

// Builds all four pages at once. FormShow runs as the set-up step given to setUpScreen, and when
// runGuarded reports a failure, m_setupFailed records it for hyoteistart.
THyoteiw::THyoteiw(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_context(context)
{
    setUpScreen(this, screen::THyoteiw, QStringLiteral("評定の自動計算"), Placement::AsPlaced, Opening::First,
                [this] { m_setupFailed = !runGuarded(*m_context.dialogs, [this] { FormShow(); }); });
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    buildControls();
    // One window for all four pages: its size never follows the page shown.
    setFixedSize(552, 483);
}

THyoteiw::~THyoteiw() = default;

// ---- the window

void THyoteiw::buildControls()
{
    // Builds the title labels, the menu button and the four pages, then wires each control to its
    // handler through the guarded connectors that take the shared dialogs.
    Dialogs &dialogs = *m_context.dialogs;
    Label53 = named(new QLabel(this), QStringLiteral("Label53"));
    Label52 = named(new QLabel(this), QStringLiteral("Label52"));
    Label54 = named(new QLabel(this), QStringLiteral("Label54"));
    for (QLabel *l : {Label53, Label52, Label54}) {
        QFont f = l->font();
        f.setPixelSize(19);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: navy"));
    }
    BitBtn1 = named(new QPushButton(QStringLiteral("メインメニューに戻る"), this), QStringLiteral("BitBtn1"));

    auto *top = new QHBoxLayout;
    top->addWidget(Label53);
    top->addWidget(Label52);
    top->addWidget(Label54);
    top->addStretch();
    top->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addLayout(top);
    // The pages must exist before the connections below, which refer to their buttons, boxes and
    // grids.
    Panel1 = buildPage1();
    Panel2 = buildPage2();
    Panel3 = buildPage3();
    Panel4 = buildPage4();
    // The pages share the window's fixed client area, each edge to edge.
    for (QWidget *p : {Panel1, Panel2, Panel3, Panel4}) {
        p->layout()->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(p, 1);
    }
    // Only page 1 is visible at first; the other pages stay in the layout, hidden.
    showPage(1);

    connectGuarded(BitBtn1, &QPushButton::clicked, this, &THyoteiw::BitBtn1Click, dialogs);
    connectGuarded(BBP12, &QPushButton::clicked, this, &THyoteiw::BBP12Click, dialogs);
    connectGuarded(BBP21, &QPushButton::clicked, this, &THyoteiw::BBP21Click, dialogs);
    connectGuarded(BBP22, &QPushButton::clicked, this, &THyoteiw::BBP22Click, dialogs);
    connectGuarded(BBP31, &QPushButton::clicked, this, &THyoteiw::BBP31Click, dialogs);
    connectGuarded(BBP32, &QPushButton::clicked, this, &THyoteiw::BBP32Click, dialogs);
    connectGuarded(BBP41, &QPushButton::clicked, this, &THyoteiw::BBP41Click, dialogs);
    connectGuarded(BBP42, &QPushButton::clicked, this, &THyoteiw::BBP42Click, dialogs);
    // Both mark ticks and all scheme radios lead to RBA1Click, which redraws page 2 unless
    // settings are being restored.
    onCheckChange(CBH1, this, dialogs, &THyoteiw::RBA1Click);
    onCheckChange(CBH2, this, dialogs, &THyoteiw::RBA1Click);
    for (QRadioButton *r : RBA)
        onCheckChange(r, this, dialogs, &THyoteiw::RBA1Click);
    for (QRadioButton *r : RBB)
        onCheckChange(r, this, dialogs, &THyoteiw::RBA1Click);
    // Each limit box passes its own target, v for a viewpoint and MarkA + m for a mark, so
    // limitChange recomputes only that column.
    for (int v = 0; v < ViewpointCount; ++v)
        for (QSpinBox *box : SEV[size_t(v)])
            connect(box, &QSpinBox::valueChanged, this, guarded(dialogs, [this, v] { limitChange(v); }));
    for (int m = 0; m < 2; ++m)
        for (QSpinBox *box : SEM[size_t(m)])
            connect(box, &QSpinBox::valueChanged, this, guarded(dialogs, [this, m] { limitChange(MarkA + m); }));
    onCheckChange(RBsex, this, dialogs, &THyoteiw::RBsexClick);
    onCheckChange(RBsexk, this, dialogs, &THyoteiw::RBsexClick);
    // Each grade column's order radio sorts by that column, CalcCol::FirstGrade + t.
    for (int t = 0; t < TargetCount; ++t)
        onCheckChange(RBSort[size_t(t)], this, dialogs, [this, t] { RBSortClick(CalcCol::FirstGrade + t); });
}

// Page 1: the slot radios (four periods, then the electives), the class-wide tick CBE and the 次へ
// button.
QWidget *THyoteiw::buildPage1()
{
    auto *page = named(new QWidget(this), QStringLiteral("Panel1"));
    auto *l = new QVBoxLayout(page);
    auto *title = makeNote(page, QStringLiteral("評定の自動計算を行います"));
    l->addWidget(title);
    l->addWidget(makeNote(page, QStringLiteral("年間に４つの評価と、各選択授業に評定をつけることができます。")));
    l->addWidget(makeNote(
        page, QStringLiteral(
                  "それぞれの評定で、観点別５つとトータル（５段階や１０段階）２つの、計７つの評定を保存できます")));
    l->addWidget(
        makeNote(page, QStringLiteral("個々の評価を編集する場合は「評定の修正・印刷Ｗｉｎｄｏｗ」で行ってください")));
    auto *slotGrid = new QGridLayout;
    for (int n = 1; n <= 4; ++n) {
        RB[size_t(n - 1)]
            = named(new QRadioButton(QStringLiteral("評価%1").arg(numberText(n)), page), QStringLiteral("RB%1").arg(n));
        slotGrid->addWidget(RB[size_t(n - 1)], 0, n - 1);
    }
    // Electives go four to a row below the period radios; elective 6 lands on row 2, column 1.
    for (int k = 1; k <= ElectiveCount; ++k) {
        RBS[size_t(k - 1)]
            = named(new QRadioButton(QStringLiteral("選択%1").arg(k), page), QStringLiteral("RBS%1").arg(k));
        slotGrid->addWidget(RBS[size_t(k - 1)], 1 + (k - 1) / 4, (k - 1) % 4);
    }
    // A starting choice only; FormShow checks the first enabled radio instead.
    RB[0]->setChecked(true);
    l->addLayout(slotGrid);
    CBE = named(new QCheckBox(QStringLiteral("担当する生徒以外の生徒も含め、クラス単位で評定をつける"), page),
                QStringLiteral("CBE"));
    l->addWidget(CBE);
    l->addWidget(makeNote(
        page,
        QStringLiteral(
            "小人数加配などで、クラスのうち一部分のみを担当しているが、担当するクラス全員に対して評定したい場合は選択してください（担当クラスの全員を受け持っている通常の授業や選択授業の評定に対しては機能しません）")));
    l->addStretch();
    BBP12 = named(new QPushButton(QStringLiteral("次へ"), page), QStringLiteral("BBP12"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BBP12);
    l->addLayout(buttons);
    return page;
}

// Page 2 has a tick for each viewpoint, and for each mark a tick, four scheme radios and a percent
// grid. In that grid, step s sits in column s + 1, with head counts in row 1 and percents in row
// 2. Column 1 holds the totals.
QWidget *THyoteiw::buildPage2()
{
    auto *page = named(new QWidget(this), QStringLiteral("Panel2"));
    auto *l = new QVBoxLayout(page);
    l->addWidget(makeNote(
        page, QStringLiteral("評定を自動計算する観点、評定を選択（クリックしてチェックをつける）してください")));
    l->addWidget(
        makeNote(page, QStringLiteral("観点Ａ～Ｅはすべて３段階絶対評価のみ、評定Ａ、Ｂは３種類から選択できます")));
    auto *ticks = new QHBoxLayout;
    for (int v = 0; v < ViewpointCount; ++v) {
        CBK[size_t(v)] = named(new QCheckBox(targetName(v), page), QStringLiteral("CBK%1").arg(v + 1));
        ticks->addWidget(CBK[size_t(v)]);
    }
    ticks->addStretch();
    l->addLayout(ticks);
    const QString schemes[4] = {QStringLiteral("絶対評価３段階"), QStringLiteral("絶対評価５段階"),
                                QStringLiteral("相対評価１０段階"), QStringLiteral("相対評価５段階")};
    for (int m = 0; m < 2; ++m) {
        QCheckBox *&tick = m == 0 ? CBH1 : CBH2;
        tick = named(new QCheckBox(targetName(MarkA + m), page),
                     m == 0 ? QStringLiteral("CBH1") : QStringLiteral("CBH2"));
        l->addWidget(tick);
        auto *box = named(new QGroupBox(page), m == 0 ? QStringLiteral("GroupBox9") : QStringLiteral("GroupBox10"));
        (m == 0 ? GroupBox9 : GroupBox10) = box;
        auto *bl = new QHBoxLayout(box);
        auto *radios = new QVBoxLayout;
        auto &rb = m == 0 ? RBA : RBB;
        for (int k = 0; k < 4; ++k) {
            rb[size_t(k)]
                = named(new QRadioButton(schemes[k], box),
                        QStringLiteral("%1%2").arg(m == 0 ? QStringLiteral("RBA") : QStringLiteral("RBB")).arg(k + 1));
            radios->addWidget(rb[size_t(k)]);
        }
        // Mark A starts on 絶対評価５段階 and mark B on 相対評価１０段階; radio k stands for Scheme(k + 1) in
        // chosenScheme.
        rb[m == 0 ? 1 : 2]->setChecked(true);
        bl->addLayout(radios);
        Grid *g = valueGrid(makeGrid(box, m == 0 ? QStringLiteral("SGA10") : QStringLiteral("SGB10"), 12, 3, 2, 2));
        (m == 0 ? SGA10 : SGB10) = g;
        g->setDefaultColWidth(26);
        g->setColWidth(0, 34);
        g->setDefaultRowHeight(18);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setCells(0, 1, QStringLiteral("人数"));
        g->setCells(0, 2, QStringLiteral("％"));
        g->setCells(1, 0, QStringLiteral("計"));
        for (int s = 1; s <= 10; ++s)
            g->setCells(s + 1, 0, numberText(s));
        g->setEditing(true);
        g->setInputMethodOff(true);
        // Only the ten percent cells can be edited; head counts and totals are written by the
        // code.
        g->setCanEdit([](int col, int row) { return row == 2 && col >= 2 && col <= 11; });
        g->setDialogs(m_context.dialogs);
        // The key hook keeps the arrow keys within columns 2 to 11 and refuses non-digit keys.
        g->setKeyHook([this, g](QKeyEvent *e) { return cellKey(g, e, 2, 11); });
        connect(g, &Grid::cellEdited, this,
                guarded(*m_context.dialogs, [this, m](int col, int row) { percentEdited(m, col, row); }));
        // The width fits the 34-pixel first column, eleven 26-pixel columns and 14 pixels more:
        // 334 pixels.
        g->setFixedSize(34 + 26 * 11 + 14, 3 * 19 + 4);
        bl->addWidget(g);
        bl->addStretch();
        l->addWidget(box);
    }
    l->addStretch();
    footButtons(l, page, BBP21, QStringLiteral("BBP21"), BBP22, QStringLiteral("BBP22"), QStringLiteral("次へ"));
    return page;
}

// Page 3 has one weight grid for tests and one for daily items. Row 0 names the targets and column
// 0 the items, which BBP12Click fills in. Column t + 1 holds target t's weight for each item.
QWidget *THyoteiw::buildPage3()
{
    auto *page = named(new QWidget(this), QStringLiteral("Panel3"));
    auto *l = new QVBoxLayout(page);
    l->addWidget(makeNote(page, QStringLiteral("評定の計算に用いるテスト、平常点を指定します")));
    l->addWidget(makeNote(page, QStringLiteral("整数値で指定した値で重み付けとなります")));
    auto *grids = new QHBoxLayout;
    static const char *const heads[8] = {"", "Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "評A", "評B"};
    for (int which = 0; which < 2; ++which) {
        Grid *g = valueGrid(
            makeGrid(page, which == 0 ? QStringLiteral("SGT") : QStringLiteral("SGN"), 8, which == 0 ? 16 : 21, 1, 1));
        (which == 0 ? SGT : SGN) = g;
        g->setDefaultColWidth(22);
        g->setColWidth(0, 84);
        g->setDefaultRowHeight(16);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setCells(0, 0, which == 0 ? QStringLiteral("テスト") : QStringLiteral("平常点"));
        for (int c = 1; c < 8; ++c)
            g->setCells(c, 0, QString::fromUtf8(heads[c]));
        g->setEditing(true);
        g->setInputMethodOff(true);
        g->setDialogs(m_context.dialogs);
        // A column can be edited only while its target is ticked on page 2, so weights of unused
        // targets cannot be typed.
        g->setCanEdit([this](int col, int) { return col >= 1 && col <= 7 && targetBox(col - 1)->isChecked(); });
        g->setKeyHook([this, g](QKeyEvent *e) { return cellKey(g, e, 1, 7); });
        connect(g, &Grid::cellEdited, this,
                guarded(*m_context.dialogs, [this, g](int col, int row) { weightEdited(g, col, row); }));
        g->setMinimumWidth(84 + 22 * 7 + 8 + 20);
        grids->addWidget(g);
    }
    grids->setSpacing(2);
    l->addLayout(grids, 1);
    footButtons(l, page, BBP31, QStringLiteral("BBP31"), BBP32, QStringLiteral("BBP32"), QStringLiteral("次へ"));
    return page;
}

// Page 4 holds the limit boxes and count labels of each target, the order radios and the result
// grid SG0. Each viewpoint has two limits (default 100 and 50) and three counts. Each mark has
// four limits (160, 120, 80 and 40) and five counts.
QWidget *THyoteiw::buildPage4()
{
    auto *page = named(new QWidget(this), QStringLiteral("Panel4"));
    auto *l = new QVBoxLayout(page);
    l->addWidget(makeNote(page, QStringLiteral("絶対評価については、人数を確認しながら、しきい値を変更できます")));
    l->addWidget(makeNote(
        page, QStringLiteral(
                  "個々の生徒の評定の修正は、メインメニューから「評定の修正・印刷」ボタンをクリックしてください")));

    auto *limits = new QGridLayout;
    limits->setVerticalSpacing(0);
    limits->setHorizontalSpacing(2);
    static const char *const heads[TargetCount] = {"Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "評Ａ", "評Ｂ"};
    for (int t = 0; t < TargetCount; ++t)
        limits->addWidget(new QLabel(QString::fromUtf8(heads[t]), page), 0, t + 1, Qt::AlignCenter);
    const QString limitRows[4] = {QStringLiteral("Ａ（５）の下限点"), QStringLiteral("Ｂ（４）の下限点"),
                                  QStringLiteral("３ の下限点"), QStringLiteral("２ の下限点")};
    const QString countRows[5]
        = {QStringLiteral("Ａ（５）の人数"), QStringLiteral("Ｂ（４）の人数"), QStringLiteral("Ｃ（３）の人数"),
           QStringLiteral("２ の人数"), QStringLiteral("１ の人数")};
    for (int r = 0; r < 4; ++r)
        limits->addWidget(new QLabel(limitRows[r], page), 1 + r, 0);
    for (int r = 0; r < 5; ++r)
        limits->addWidget(new QLabel(countRows[r], page), 5 + r, 0);
    const auto spin = [page](const QString &name, int value) {
        auto *box = named(new NumberBox(page), name);
        box->setRange(-999999, 999999);
        box->setBlankNumber(0); // a limit that is no number counts as 0
        box->setValue(value);
        box->setFixedSize(58, 20);
        return box;
    };
    const auto count = [page](const QString &name) {
        auto *label = named(new QLabel(page), name);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    for (int v = 0; v < ViewpointCount; ++v) {
        const QString letter = QLatin1String(viewpointLetters[v]);
        SEV[size_t(v)]
            = {spin(QStringLiteral("SE%1A").arg(letter), 100), spin(QStringLiteral("SE%1B").arg(letter), 50)};
        limits->addWidget(SEV[size_t(v)][0], 1, v + 1);
        limits->addWidget(SEV[size_t(v)][1], 2, v + 1);
        for (int k = 0; k < 3; ++k) {
            LV[size_t(v)][size_t(k)] = count(QStringLiteral("L%1%2").arg(letter).arg(QLatin1Char(char('A' + k))));
            limits->addWidget(LV[size_t(v)][size_t(k)], 5 + k, v + 1);
        }
    }
    static const int defaults[4] = {160, 120, 80, 40};
    for (int m = 0; m < 2; ++m) {
        for (int k = 0; k < 4; ++k) {
            // Mark box names count down from grade 5: mark 1's first box is SE15 and its fourth
            // SE12, and its count labels run from L15 to L11.
            SEM[size_t(m)][size_t(k)] = spin(QStringLiteral("SE%1%2").arg(m + 1).arg(5 - k), defaults[k]);
            limits->addWidget(SEM[size_t(m)][size_t(k)], 1 + k, MarkA + m + 1);
        }
        for (int k = 0; k < 5; ++k) {
            LM[size_t(m)][size_t(k)] = count(QStringLiteral("L%1%2").arg(m + 1).arg(5 - k));
            limits->addWidget(LM[size_t(m)][size_t(k)], 5 + k, MarkA + m + 1);
        }
    }
    l->addLayout(limits);

    SG0 = valueGrid(makeGrid(page, "SG0", CalcCol::Count, 2, 5, 1));
    SG0->setDefaultColWidth(39);
    SG0->setDefaultRowHeight(16);
    static const int widths[5] = {24, 24, 24, 98, 24};
    for (int c = 0; c < 5; ++c)
        SG0->setColWidth(c, widths[c]);
    static const char *const captions[12]
        = {"組", "番", "混", "氏名", "性", "Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "評Ａ", "評Ｂ"};
    for (int c = 0; c < 12; ++c)
        SG0->setCells(c, 0, QString::fromUtf8(captions[c]));
    SG0->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The order radios: "男女別", "男女混合", then one above each grade column.
    auto *order = new QWidget(page);
    order->setFixedHeight(20);
    auto *caption = new QLabel(QStringLiteral("整列キー"), order);
    caption->move(0, 2);
    RBsex = named(new QRadioButton(QStringLiteral("男女別"), order), QStringLiteral("RBsex"));
    RBsexk = named(new QRadioButton(QStringLiteral("男女混合"), order), QStringLiteral("RBsexk"));
    RBsex->move(52, 0);
    RBsexk->move(112, 0);
    RBsex->setChecked(true);
    // The order radios are placed by hand in a plain strip above SG0. x walks across the columns
    // before the grades, adding one pixel of grid line per column, and each radio sits 12 pixels
    // into its own column.
    int x = SG0->frameWidth();
    for (int c = 0; c < CalcCol::FirstGrade; ++c)
        x += SG0->colWidth(c) + 1;
    for (int t = 0; t < TargetCount; ++t) {
        RBSort[size_t(t)] = named(new QRadioButton(order), QStringLiteral("RBSort%1").arg(CalcCol::FirstGrade + t));
        RBSort[size_t(t)]->move(x + 12, 0);
        x += SG0->colWidth(CalcCol::FirstGrade + t) + 1;
    }
    l->addWidget(order);
    // The grid is fixed to its twelve columns plus frame and 18 spare pixels. A height of 17 × 7
    // keeps at least seven 16-pixel rows and their lines visible.
    int gridWidth = 2 * SG0->frameWidth() + 18;
    for (int c = 0; c < 12; ++c)
        gridWidth += SG0->colWidth(c) + 1;
    SG0->setFixedWidth(gridWidth);
    SG0->setMinimumHeight(17 * 7 + 2 * SG0->frameWidth());
    l->addWidget(SG0, 1);

    footButtons(l, page, BBP41, QStringLiteral("BBP41"), BBP42, QStringLiteral("BBP42"), QStringLiteral("保存する"));
    return page;
}

void THyoteiw::showPage(int page)
{
    // Exactly one page is shown; a number outside 1 to 4 hides all four.
    QWidget *pages[4] = {Panel1, Panel2, Panel3, Panel4};
    for (int p = 1; p <= 4; ++p)
        pages[p - 1]->setVisible(p == page);
}

QCheckBox *THyoteiw::targetBox(int target) const
{
    // Target indices run through the viewpoints first; MarkA picks mark A's tick, and any index
    // past it picks mark B's.
    return target < MarkA ? CBK[size_t(target)] : target == MarkA ? CBH1 : CBH2;
}

// ---- page 1

void THyoteiw::FormShow()
{
    // Rereads the session setup and relabels the slot radios. It disables locked periods and
    // electives not in charge, then checks the first enabled radio, periods before electives.
    showPage(1);
    m_setup = readWizardSetup(m_context.programFolder, m_context.dataFolder, m_context.classno);
    for (int n = 1; n <= 4; ++n) {
        RB[size_t(n - 1)]->setText(m_setup.periodNames[size_t(n - 1)]);
        RB[size_t(n - 1)]->setEnabled(!m_setup.periodLocked[size_t(n - 1)]);
    }
    Label52->setText(m_setup.subjectLabel());
    Label53->setText(m_setup.gradeLabel());
    for (int k = 1; k <= ElectiveCount; ++k) {
        RBS[size_t(k - 1)]->setText(m_setup.electiveNames[size_t(k - 1)]);
        RBS[size_t(k - 1)]->setEnabled(m_setup.electiveInCharge[size_t(k - 1)]);
    }
    Label54->setText(m_setup.teacherLabel());
    QRadioButton *first = nullptr;
    for (QRadioButton *r : RB)
        if (!first && r->isEnabled())
            first = r;
    for (QRadioButton *r : RBS)
        if (!first && r->isEnabled())
            first = r;
    if (first)
        first->setChecked(true);
    else
        for (QRadioButton *r : RB) {
            // A checked auto-exclusive radio cannot be unchecked directly, so exclusivity is
            // switched off around the uncheck; with no slot open, 次へ is then disabled.
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
    BBP12->setEnabled(first != nullptr);
}

void THyoteiw::hyoteistart()
{
    // A set-up that could not read the session or the teacher master leaves
    // the wizard at once: nothing here may work on half-read files.
    if (m_setupFailed)
        leaveToMenu();
}

// Periods give 1 to 4, elective k gives 4 + k, and 0 means no usable choice; a checked radio that
// is disabled does not count.
int THyoteiw::chosenSlot() const
{
    for (int n = 1; n <= 4; ++n)
        if (RB[size_t(n - 1)]->isChecked() && RB[size_t(n - 1)]->isEnabled())
            return n;
    for (int k = 1; k <= ElectiveCount; ++k)
        if (RBS[size_t(k - 1)]->isChecked() && RBS[size_t(k - 1)]->isEnabled())
            return 4 + k;
    return 0;
}

void THyoteiw::BBP12Click()
{
    // Cleared first so that page-4 limit edits cannot recompute against a table about to be
    // replaced.
    m_calcdone = false;
    const int slot = chosenSlot();
    if (!slot)
        return;
    // Setup, table and settings go into locals and become members only after every read returns,
    // so a read that throws leaves the previous slot's state in place.
    const WizardSetup setup = readWizardSetup(m_context.programFolder, m_context.dataFolder, m_context.classno);
    CalcTable table = loadCalcTable(setup, slot, CBE->isChecked());
    const QString settingsPath = setup.settingsPath(slot);
    QList<QByteArray> settings = calcsettings::load(settingsPath);

    m_setup = setup;
    m_slot = slot;
    m_table = std::move(table);
    m_settingsPath = settingsPath;
    m_settings = std::move(settings);
    for (int t = 1; t <= TestCount; ++t)
        SGT->setCells(0, t, m_setup.testNames[size_t(t - 1)]);
    for (int d = 1; d <= DailyItemCount; ++d)
        SGN->setCells(0, d, sjis::decode(m_setup.dailyNames[size_t(d - 1)]));
    CBH1->setText(m_setup.markCaptions[0]);
    CBH2->setText(m_setup.markCaptions[1]);
    // The student count goes into the 計 column of the 人数 row of both percent grids.
    const QString n = QString::number(m_table.size());
    SGA10->setCells(1, 1, n);
    SGB10->setCells(1, 1, n);
    restoreSettings();
    fillResults();

    // With no students the wizard stays on page 1.
    if (m_table.empty()) {
        m_context.dialogs->message(QStringLiteral("担当する生徒が存在しません"));
        showPage(1);
        return;
    }
    showPage(2);
    schemeshow();
}

// Sets the controls of pages 2 and 4 from the saved settings while m_adjusting is raised, so the
// handlers neither redraw nor recompute for each box. A mark with no saved scheme keeps its
// controls; scheme 0 unticks it, and scheme n ticks it and checks radio n − 1. Viewpoint limits
// are set only for ticked viewpoints, and mark limits one by one where saved.
void THyoteiw::restoreSettings()
{
    const calcsettings::Restore r = calcsettings::restore(m_settings);
    m_adjusting = true;
    for (int v = 0; v < ViewpointCount; ++v) {
        CBK[size_t(v)]->setChecked(r.viewpointOn[size_t(v)]);
        if (r.viewpointOn[size_t(v)])
            for (int k = 0; k < 2; ++k)
                SEV[size_t(v)][size_t(k)]->setValue(r.viewpointLimits[size_t(v)][size_t(k)]);
    }
    for (int m = 0; m < 2; ++m) {
        const auto scheme = r.markScheme[size_t(m)];
        if (!scheme)
            continue;
        QCheckBox *tick = m == 0 ? CBH1 : CBH2;
        tick->setChecked(*scheme != 0);
        if (*scheme)
            (m == 0 ? RBA : RBB)[size_t(*scheme - 1)]->setChecked(true);
        for (int k = 0; k < 4; ++k)
            if (const auto limit = r.markLimits[size_t(m)][size_t(k)])
                SEM[size_t(m)][size_t(k)]->setValue(*limit);
    }
    m_adjusting = false;
}

// ---- page 2

void THyoteiw::BBP21Click() { showPage(1); }

// Radio k maps to Scheme(k + 1); with none checked the result is Scheme::Absolute5.
Scheme THyoteiw::chosenScheme(int mark) const
{
    const auto &radios = mark == 0 ? RBA : RBB;
    for (int k = 0; k < 4; ++k)
        if (radios[size_t(k)]->isChecked())
            return Scheme(k + 1);
    return Scheme::Absolute5;
}

void THyoteiw::RBA1Click()
{
    // The saved settings set the boxes one by one; the page is shown once they are all set.
    if (!m_adjusting)
        schemeshow();
}

// Shows each mark's group box only while the mark is ticked, and its percent grid only for a
// relative scheme. For each shown grid it fills the percents, records them in the shadow and
// recounts heads.
void THyoteiw::schemeshow()
{
    GroupBox9->setVisible(CBH1->isChecked());
    GroupBox10->setVisible(CBH2->isChecked());
    const Settings settings = Settings::in(m_context.dataFolder);
    for (int m = 0; m < 2; ++m) {
        const Scheme scheme = chosenScheme(m);
        Grid *g = m == 0 ? SGA10 : SGB10;
        g->setVisible(isRelative(scheme));
        if (!isRelative(scheme))
            continue;
        m_adjusting = true;
        // Saved percents for this mark and scheme win, cell by cell where present. Otherwise the
        // defaults come from the data folder's settings, the ten-step set for Relative10.
        // m_adjusting keeps percentEdited from treating these writes as typing.
        if (const auto saved = calcsettings::savedPercents(m_settings, m, scheme)) {
            for (int s = 1; s <= 10; ++s)
                if (const auto &p = (*saved)[size_t(s - 1)])
                    g->setCells(s + 1, 2, QString::fromLatin1(*p));
        } else {
            const StepPercents p = defaultPercents(settings, scheme == Scheme::Relative10);
            for (int s = 1; s <= 10; ++s)
                g->setCells(s + 1, 2, QString::number(p[size_t(s - 1)]));
        }
        m_adjusting = false;
        // The shadow keeps each percent cell's last accepted text, which percentEdited puts back
        // when a paste is refused.
        m_percentShadow[size_t(m)].clear();
        for (int s = 1; s <= 10; ++s)
            m_percentShadow[size_t(m)].append(g->cells(s + 1, 2));
        headcount(m);
    }
}

void THyoteiw::headcounta() { headcount(0); }

void THyoteiw::headcountb() { headcount(1); }

// Reads the ten percents, counting a non-number as 0, and has headCounts share the table's
// students among the steps. It writes each step's count into row 1. Ten-step mode follows the
// 相対評価１０段階 radio, index 2.
void THyoteiw::headcount(int mark)
{
    Grid *g = mark == 0 ? SGA10 : SGB10;
    StepPercents p{};
    for (int s = 1; s <= 10; ++s)
        p[size_t(s - 1)] = cellNumber(g->cells(s + 1, 2).toLatin1()).value_or(0);
    const bool tenStep = (mark == 0 ? RBA : RBB)[2]->isChecked();
    const StepCounts c = headCounts(p, int(m_table.size()), tenStep);
    for (int s = 10; s >= 1; --s)
        g->setCells(s + 1, 1, QString::number(c[size_t(s - 1)]));
}

void THyoteiw::refuseLater(const QString &message)
{
    // Never from inside the grid editor's own handler: the box comes after it returns.
    QTimer::singleShot(0, this, [this, message] { m_context.dialogs->message(message); });
}

// Key hook shared by the percent and weight grids. Left and Right move only between firstCol and
// lastCol and are always consumed, so an arrow at either end does nothing. A typed non-digit is
// swallowed and refused, and a false return leaves the key to the grid.
bool THyoteiw::cellKey(Grid *grid, QKeyEvent *event, int firstCol, int lastCol)
{
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) {
        const int col = grid->col();
        if (event->key() == Qt::Key_Right && col < lastCol)
            grid->setCurrent(col + 1, grid->row());
        else if (event->key() == Qt::Key_Left && col > firstCol)
            grid->setCurrent(col - 1, grid->row());
        return true;
    }
    if (isTypedChar(event) && !event->text().at(0).isDigit()) {
        refuseLater(charRefused);
        return true;
    }
    return false;
}

void THyoteiw::percentEdited(int mark, int col, int row)
{
    // Only the ten percent cells count, and never while the code itself is writing them.
    if (m_adjusting || row != 2 || col < 2 || col > 11)
        return;
    Grid *g = mark == 0 ? SGA10 : SGB10;
    const QString typed = g->cells(col, row);
    QList<QString> &shadow = m_percentShadow[size_t(mark)];
    // The shadow may not have been filled yet for this mark; ten empty texts are used then.
    if (shadow.size() != 10)
        shadow = QList<QString>(10);
    // Typed keys were already filtered by cellKey, so this catches pasted text and digit strings
    // cellNumber rejects. The message names the 32767 limit only when the text was all digits.
    if (!isDigits(typed) || !cellNumber(typed.toLatin1())) {
        // Pasted text or a number beyond 32767: the cell goes back to what it held.
        m_adjusting = true;
        // Step s lives in column s + 1, so column 2 maps to shadow entry 0.
        setCellText(g, col, row, shadow[col - 2]);
        m_adjusting = false;
        refuseLater(isDigits(typed) ? QStringLiteral("32767より大きい値は使用できません") : charRefused);
        return;
    }
    shadow[col - 2] = typed;
    // The total goes into row 2 of the 計 column, and cells that are no number add 0; ten cells of
    // 10 each give 100.
    int sum = 0;
    for (int s = 1; s <= 10; ++s)
        sum += cellNumber(g->cells(s + 1, 2).toLatin1()).value_or(0);
    g->setCells(1, 2, QString::number(sum));
    headcount(mark);
}

// Needs at least one ticked target; otherwise the click does nothing.
void THyoteiw::BBP22Click()
{
    bool any = false;
    for (int t = 0; t < TargetCount; ++t)
        any = any || targetBox(t)->isChecked();
    if (!any)
        return;
    showPage(3);
    // Weights are reloaded from the saved settings on every visit, so weights typed on an earlier
    // visit to page 3 are replaced. Item index i is test i, and TestCount + d is daily item d.
    for (int t = 0; t < TargetCount; ++t) {
        for (int i = 0; i < TestCount; ++i)
            SGT->setCells(t + 1, i + 1, QString::fromLatin1(calcsettings::weightText(m_settings, t, i)));
        for (int d = 0; d < DailyItemCount; ++d)
            SGN->setCells(t + 1, d + 1, QString::fromLatin1(calcsettings::weightText(m_settings, t, TestCount + d)));
    }
    for (int v = 0; v < ViewpointCount; ++v) {
        const bool on = CBK[size_t(v)]->isChecked();
        for (QSpinBox *box : SEV[size_t(v)])
            box->setVisible(on);
        RBSort[size_t(v)]->setVisible(on);
    }
    for (int m = 0; m < 2; ++m) {
        const bool on = targetBox(MarkA + m)->isChecked();
        const Scheme scheme = chosenScheme(m);
        // Mark limit boxes shown: none for an unticked or relative mark, two for 絶対評価３段階, four for
        // the other absolute scheme.
        const int shown = !on || isRelative(scheme) ? 0 : scheme == Scheme::Absolute3 ? 2 : 4;
        for (int k = 0; k < 4; ++k)
            SEM[size_t(m)][size_t(k)]->setVisible(k < shown);
        RBSort[size_t(MarkA + m)]->setVisible(on);
    }
}

// ---- page 3

void THyoteiw::BBP31Click() { showPage(2); }

// A pasted text holding anything but digits is cut down to its digits and refused with a message;
// "1a2" becomes "12". An empty cell counts as digits and is kept.
void THyoteiw::weightEdited(Grid *grid, int col, int row)
{
    const QString typed = grid->cells(col, row);
    if (isDigits(typed))
        return;
    // Pasted text: only its digits stay.
    QString digits;
    for (QChar c : typed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    setCellText(grid, col, row, digits);
    refuseLater(charRefused);
}

// Collects the ticks, both schemes and, for ticked targets only, every item's weight: tests from
// SGT rows 1 on, daily items from SGN. A weight cell that cellNumber rejects throws Error naming
// the target and the item, so callers stop before calculating or saving.
CalcChoice THyoteiw::chosenTargets() const
{
    CalcChoice choice;
    for (int t = 0; t < TargetCount; ++t)
        choice.ticked[size_t(t)] = targetBox(t)->isChecked();
    choice.schemes = {chosenScheme(0), chosenScheme(1)};
    for (int t = 0; t < TargetCount; ++t) {
        if (!choice.ticked[size_t(t)])
            continue;
        for (int i = 0; i < ItemCount; ++i) {
            Grid *g = i < TestCount ? SGT : SGN;
            const int row = i < TestCount ? i + 1 : i - TestCount + 1;
            const auto w = cellNumber(g->cells(t + 1, row).toLatin1());
            if (!w)
                throw Error(QStringLiteral("%1の「%2」の重みが正しくありません（0～32767）")
                                .arg(targetName(t), g->cells(0, row)));
            choice.weights[size_t(t)][size_t(i)] = *w;
        }
    }
    return choice;
}

// Reads every limit box, including boxes hidden on page 4.
CalcLimits THyoteiw::chosenLimits() const
{
    CalcLimits limits;
    for (int v = 0; v < ViewpointCount; ++v)
        for (int k = 0; k < 2; ++k)
            limits.viewpoints[size_t(v)][size_t(k)] = SEV[size_t(v)][size_t(k)]->value();
    for (int m = 0; m < 2; ++m)
        for (int k = 0; k < 4; ++k)
            limits.marks[size_t(m)][size_t(k)] = SEM[size_t(m)][size_t(k)]->value();
    return limits;
}

void THyoteiw::BBP32Click()
{
    // chosenTargets may throw here, before any state changes.
    const CalcChoice choice = chosenTargets();
    // Step head counts come from row 1 of both percent grids, and text that is no number gives 0.
    std::array<std::array<int, 10>, 2> steps{};
    for (int m = 0; m < 2; ++m) {
        Grid *g = m == 0 ? SGA10 : SGB10;
        for (int s = 1; s <= 10; ++s)
            steps[size_t(m)][size_t(s - 1)] = g->cells(s + 1, 1).toInt();
    }
    // The calculation runs on a copy, and m_table is replaced only once calculate returns.
    CalcTable table = m_table;
    const auto counts = calculate(table, choice, chosenLimits(), steps);
    m_table = std::move(table);
    for (int t = 0; t < TargetCount; ++t)
        if (counts[size_t(t)])
            showCounts(t, *counts[size_t(t)]);
    fillResults();
    showPage(4);
    // From here on, page-4 limit edits recompute their target at once.
    m_calcdone = true;
}

// ---- page 4

void THyoteiw::showCounts(int target, const GradeCounts &counts)
{
    // Viewpoints have three grades and marks five; counts fill the labels from the top grade down.
    if (target < MarkA) {
        for (int k = 0; k < 3; ++k)
            LV[size_t(target)][size_t(k)]->setText(QString::number(counts[size_t(k)]));
        return;
    }
    for (int k = 0; k < 5; ++k)
        LM[size_t(target - MarkA)][size_t(k)]->setText(QString::number(counts[size_t(k)]));
}

void THyoteiw::fillResults()
{
    // Row 0 holds the captions, so table row r is grid row r + 1. Name and sex go through
    // sjis::decode, and the other columns are read as Latin-1.
    SG0->setRowCount(1 + int(m_table.size()));
    GridModel *model = SG0->gridModel();
    for (int r = 0; r < int(m_table.size()); ++r) {
        const CalcRow &row = m_table[size_t(r)];
        QStringList texts;
        texts.reserve(CalcCol::Count);
        for (int c = 0; c < CalcCol::Count; ++c)
            texts.append(c == CalcCol::Name || c == CalcCol::Sex ? sjis::decode(row.cell(c))
                                                                 : QString::fromLatin1(row.cell(c)));
        model->setRowTexts(r + 1, texts);
    }
}

// Rewrites only this target's column and keeps the row order.
void THyoteiw::refreshTarget(int target)
{
    const int col = CalcCol::FirstGrade + target;
    for (int r = 0; r < int(m_table.size()); ++r)
        SG0->setCells(col, r + 1, QString::fromLatin1(m_table[size_t(r)].cell(col)));
}

// Recomputes one target live after a page-4 limit change. It does nothing before a calculation,
// during restores, or for an unticked target. A relative mark is also skipped, since its grades
// come from percent steps. evaluateTarget gets empty step counts.
void THyoteiw::limitChange(int target)
{
    if (!m_calcdone || m_adjusting || !targetBox(target)->isChecked())
        return;
    const CalcChoice choice = chosenTargets();
    if (target >= MarkA && isRelative(choice.scheme(target)))
        return;
    const auto counts = evaluateTarget(m_table, target, choice, chosenLimits(), {});
    if (counts)
        showCounts(target, *counts);
    refreshTarget(target);
}

void THyoteiw::RBsexClick()
{
    // 男女別 sorts by CalcCol::NumberKey and 男女混合 by CalcCol::MixedKey, with CalcCol::Class as the
    // second column; every row is then redrawn.
    sortByColumn(m_table, RBsex->isChecked() ? CalcCol::NumberKey : CalcCol::MixedKey, CalcCol::Class);
    fillResults();
}

void THyoteiw::RBSortClick(int column)
{
    // A grade-column sort passes CalcCol::NumberKey as the second column.
    sortByColumn(m_table, column, CalcCol::NumberKey);
    fillResults();
}

void THyoteiw::BBP41Click() { showPage(3); }

void THyoteiw::BBP42Click()
{
    // Asks first, with No as the default answer.
    if (!m_context.dialogs->confirm(
            QStringLiteral("設定した条件で評定していきます\r指定した評定は上書きされます\r実行してよろしいですか？"),
            Dialogs::NoByDefault))
        return;
    try {
        const CalcChoice choice = chosenTargets();
        const std::vector<SavedRow> rows = prepareSave(m_table, choice);

        // Weights are saved as the raw cell texts of every target, ticked or not, along with the
        // limits and percents of both marks.
        calcsettings::Written w;
        w.ticked = choice.ticked;
        w.schemes = choice.schemes;
        for (int t = 0; t < TargetCount; ++t)
            for (int i = 0; i < ItemCount; ++i) {
                Grid *g = i < TestCount ? SGT : SGN;
                const int row = i < TestCount ? i + 1 : i - TestCount + 1;
                w.weights[size_t(t)][size_t(i)] = g->cells(t + 1, row).toLatin1();
            }
        w.limits = chosenLimits();
        for (int m = 0; m < 2; ++m)
            for (int s = 1; s <= 10; ++s)
                w.percents[size_t(m)][size_t(s - 1)] = (m == 0 ? SGA10 : SGB10)->cells(s + 1, 2).toLatin1();
        // The settings are applied to a copy and kept in m_settings only after writeSave returns,
        // so a failed write leaves the loaded settings unchanged.
        QList<QByteArray> settings = m_settings;
        calcsettings::apply(settings, w);
        writeSave(m_setup.subjectPath(), m_slot, rows, choice, SettingsLines{m_settingsPath, settings});
        m_settings = settings;
    } catch (const Error &e) {
        // After a failure the teacher either stays on the page or leaves without saving.
        m_context.dialogs->error(e.message());
        if (m_context.dialogs->confirm(QStringLiteral("評定を保存できませんでした\r保存しないで終了しますか"),
                                       Dialogs::NoByDefault))
            leaveToMenu();
        return;
    }
    leaveToMenu();
}

void THyoteiw::BitBtn1Click() { leaveToMenu(); }

void THyoteiw::leaveToMenu()
{
    // Cleared so that no later limit signal recomputes until a new calculation is done.
    m_calcdone = false;
    m_context.windows->leave(this);
}

// ---- window events

void THyoteiw::closeEvent(QCloseEvent *event)
{
    // No close box: left only through its own buttons.
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
