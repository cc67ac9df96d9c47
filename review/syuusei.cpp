/*
 * Runs the screen on which a teacher checks and corrects stored evaluation codes. reviewload reads
 * the setup and loads the whole-grade ReviewTable. Picking a slot, or ticking the 全生徒 box, writes
 * the grid's codes back into the table for the slot shown so far, checks the new slot's lock, and
 * refills SG1 and its code counts in SG3. Keystrokes and finished edits are filtered. Sort buttons
 * reorder the rows and set m_orderMode, which the list and learning-record prints depend on. The
 * table reaches the subject file only when the screen is left through a return button, after one
 * last write-back.
 */
#include "review/syuusei.h"

#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "core/readaloud.h"
#include "core/screennames.h"
#include "platform/canvas.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"
#include "review/lib/gradelist.h"
#include "review/lib/learningrecord.h"
#include "review/syuuseiI.h"
#include "review/syuuseiP.h"
#include "review/syuuseik.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tvr {
namespace {

// Shared by the keystroke filter and the paste filter, and always shown through later().
const QString charRefused = QStringLiteral("その文字は使用できません");
const QString orderQuestion = QStringLiteral(
    "現在表示している表示順を元に設定していきます\r印刷する順序は現在の表示しているものでよろしいですか？");

// name becomes the button's object name; col is the grid column whose values are sorted; kind
// picks how the key is built; descending puts the button in the lower row.
struct SortButton
{
    const char *name;
    const char *caption;
    int col;
    SortKind kind;
    bool descending;
    const char *hint;
};

// The 34 sort buttons: a pair per column (昇順 on top, 降順 below), single
// 昇順 buttons over 番 and 混合.
const std::vector<SortButton> &sortTable()
{
    // Built once, on first use. buildSortBar hooks button i to sortClick(i), and sortClick looks
    // up entry i again, so the order of this table is the only link between a button and its sort.
    static const std::vector<SortButton> table = [] {
        std::vector<SortButton> t{
            {"BBs0", "昇順", 1, SortKind::Attendance, false, "出席番号で昇順ソートします"},
            {"BBs1", "昇順", 2, SortKind::Mixed, false, "混合番号で昇順ソートします"},
        };
        static const char *const hints[9] = {"評価合計点で降順･昇順ソートします", "テスト合計点で降順･昇順ソートします",
                                             "評定順で降順･昇順ソートします",     "１学期評定で降順･昇順ソートします",
                                             "２学期評定で降順･昇順ソートします", "３学期評定で降順･昇順ソートします",
                                             "２学期評定で降順･昇順ソートします", "３学期評定で降順･昇順ソートします",
                                             "３学期評定で降順･昇順ソートします"};
        static const char *const numberNames[9][2]
            = {{"BBs12", "BBs11"}, {"BBs22", "BBs21"}, {"BBs32", "BBs31"}, {"BBs42", "BBs41"}, {"BBs52", "BBs51"},
               {"BBs62", "BBs61"}, {"BBs72", "BBs71"}, {"BBs82", "BBs81"}, {"BBs92", "BBs91"}};
        // Number columns 4..12 each get an ascending and a descending button with the same hint.
        for (int i = 0; i < 9; ++i) {
            t.push_back({numberNames[i][0], "昇順", 4 + i, SortKind::Number, false, hints[i]});
            t.push_back({numberNames[i][1], "降順", 4 + i, SortKind::Number, true, hints[i]});
        }
        static const char *const codeNames[7][2]
            = {{"BBsA2", "BBsA1"},   {"BBsB2", "BBsB1"},   {"BBsk12", "BBsk11"}, {"BBsk22", "BBsk21"},
               {"BBsk32", "BBsk31"}, {"BBsk42", "BBsk41"}, {"BBsk52", "BBsk51"}};
        // Code columns 14..20 (marks A, B, then viewpoints A..E) sort by evaluation, with A/B/C
        // ranked as 11/22/33.
        for (int i = 0; i < 7; ++i) {
            const char *hint = "３学期評定で降順･昇順ソートします";
            t.push_back({codeNames[i][0], "昇順", 14 + i, SortKind::Evaluation, false, hint});
            t.push_back({codeNames[i][1], "降順", 14 + i, SortKind::Evaluation, true, hint});
        }
        return t;
    }();
    return table;
}

// Widths at 96 dpi, scaled by px. The zero widths hide columns 21..24, which hold the edit flag,
// the sort key and the review-table row.
constexpr int GridWidths[GridCol::Count]
    = {24, 24, 24, 85, 40, 40, 40, 40, 32, 32, 32, 32, 32, 85, 24, 24, 24, 24, 24, 24, 24, 0, 0, 0, 0};
// Headings exist only for the 21 visible columns; the hidden ones get none.
const char *const GridHeads[21]
    = {"組",  "番",  "混合",   "氏　名", "A合計", "Aﾃｽﾄ", "B合計", "Bﾃｽﾄ", "A計", "B計", "C計",
       "D計", "E計", "氏　名", "評A",    "評B",   "Ａ",   "Ｂ",    "Ｃ",   "Ｄ",  "Ｅ"};
constexpr int SortRowHeight = 18;

// True for an empty string, so a cleared code cell passes the edit filter as it is.
bool isDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

// The controls are all built here; nothing is loaded until an entry operation calls reviewload.
Tsyuuseiw::Tsyuuseiw(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::Tsyuuseiw, QStringLiteral("評定の確認と修正"));
    buildControls();
}

Tsyuuseiw::~Tsyuuseiw() = default;

// ---- controls (FormCreate)

void Tsyuuseiw::buildControls()
{
    Dialogs &dialogs = *m_context.dialogs;
    // Lengths are given at 96 dpi and scaled to the screen: at 144 dpi the scale is 1.5, so a
    // 24-pixel column becomes 36.
    const double scale = logicalDpiX() / 96.0;
    auto px = [scale](int w) { return int(std::nearbyint(w * scale)); };

    Label1 = named(new QLabel(this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label3 = named(new QLabel(this), "Label3");

    auto *periods = named(new QGroupBox(QStringLiteral("評価"), this), "GroupBox1");
    auto *periodLayout = new QGridLayout(periods);
    auto *electives = named(new QGroupBox(QStringLiteral("選択授業"), this), "GroupBox3");
    auto *electiveLayout = new QGridLayout(electives);
    // One slot is chosen at a time across both boxes.
    auto *slotGroup = new QButtonGroup(this);
    for (int n = 1; n <= EvalSlotCount; ++n) {
        auto *rb = named(
            new QRadioButton(n <= 4 ? QStringLiteral("評価") + numberText(n) : QStringLiteral("選択%1").arg(n - 4),
                             n <= 4 ? periods : electives),
            QStringLiteral("RB%1").arg(n));
        // Periods sit two to a row. Elective buttons sit three to a row and stay hidden until
        // reviewload shows those the teacher is in charge of.
        if (n <= 4) {
            periodLayout->addWidget(rb, (n - 1) / 2, (n - 1) % 2);
        } else {
            rb->setVisible(false);
            electiveLayout->addWidget(rb, (n - 5) / 3, (n - 5) % 3);
        }
        // The id is the slot number. The group makes the sixteen buttons exclusive even though
        // they sit in two boxes.
        slotGroup->addButton(rb, n);
        // Every slot button, and the 全生徒 box, goes to RB1Click, which does nothing until the table
        // has loaded.
        onCheckChange(rb, this, dialogs, &Tsyuuseiw::RB1Click);
        RB[size_t(n - 1)] = rb;
    }
    CBall = named(new QCheckBox(QStringLiteral("全生徒"), this), "CBall");
    onCheckChange(CBall, this, dialogs, &Tsyuuseiw::RB1Click);

    SG1 = makeGrid(this, "SG1", GridCol::Count, 2, 14, 1);
    SG1->setDefaultRowHeight(18);
    SG1->setCentered(true);
    SG1->setTextTop(2);
    SG1->setEditing(true);
    SG1->setRangeSelect(true);
    SG1->setInputMethodOff(true);
    SG1->setDialogs(&dialogs);
    SG1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < GridCol::Count; ++c) {
        SG1->setColWidth(c, px(GridWidths[c]));
        // Only the heading row is filled here; data rows come from setGridRows.
        if (c < 21)
            SG1->setCells(c, 0, QString::fromUtf8(GridHeads[c]));
    }
    // Adds each visible column plus one pixel for its grid line, skipping the zero-width hidden
    // ones, so the fixed width covers exactly the shown columns.
    int gridWidth = 2 * SG1->frameWidth() + 20;
    for (int c = 0; c < GridCol::Count; ++c)
        gridWidth += SG1->colWidth(c) > 0 ? SG1->colWidth(c) + 1 : 0;
    SG1->setFixedWidth(gridWidth);
    SG1->setMinimumHeight(400);
    SG1->setVisible(false);
    // Only the seven code columns of data rows can be edited, only when the row's edit flag is
    // "t", and never while the slot is locked.
    SG1->setCanEdit([this](int col, int row) {
        return !m_locked && col >= GridCol::MarkA && col <= GridCol::LastCode && row >= 1
               && SG1->cells(GridCol::EditFlag, row) == QLatin1String("t");
    });
    SG1->setSelectHook([this](int col, int row) { return SG1SelectCell(col, row); });
    // SG1DrawCell: while the grid has no focus, its code cells keep their own
    // colours and the current one gets a focus rectangle.
    SG1->setPlainWhenUnfocused(
        [](int col, int row) { return row >= 1 && col >= GridCol::MarkA && col <= GridCol::LastCode; });
    SG1->setKeyHook([this](QKeyEvent *event) { return SG1KeyDown(event); });
    connect(SG1, &Grid::cellEdited, this, guarded(dialogs, [this](int col, int row) { SG1SetEditText(col, row); }));
    connect(SG1, &Grid::cellDoubleClicked, this, guarded(dialogs, [this](int col, int row) { SG1DblClick(col, row); }));

    SG3 = makeGrid(this, "SG3", 8, 14, 0, 0);
    SG3->setDefaultRowHeight(16);
    SG3->setDefaultColWidth(px(24));
    SG3->setColWidth(0, px(40));
    SG3->setCentered(true);
    SG3->setEnabled(false);
    SG3->setFocusPolicy(Qt::NoFocus);
    SG3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SG3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int i = 0; i < 14; ++i)
        SG3->setCells(0, i, countLabel(i));
    // One label column and seven code columns across, fourteen count rows of 17 pixels down, so no
    // scrolling is needed.
    SG3->setFixedSize(px(40) + 7 * px(24) + 8 + 2 * SG3->frameWidth(), 14 * 17 + 2 * SG3->frameWidth());
    // SG3DrawCell: centred text in the grid's colours, no current cell.
    SG3->setDrawHook([this](QPainter &p, const QRect &rect, int col, int row, Grid::CellState) {
        SG3->drawCellDefault(p, rect, col, row, Grid::CellState{});
    });
    SG3->setVisible(false);

    // Must follow the SG1 set-up: the sort bar takes its width and button positions from SG1's
    // column widths and fixed width.
    buildSortBar();

    GroupBox2 = named(new QGroupBox(this), "GroupBox2");
    auto *group = new QVBoxLayout(GroupBox2);
    BitBtn2 = makeButton(GroupBox2, "BitBtn2", QStringLiteral("エクスポート"));
    BitBtn8 = makeButton(GroupBox2, "BitBtn8", QStringLiteral("学習記録印刷"));
    BitBtn4 = makeButton(GroupBox2, "BitBtn4", QStringLiteral("一覧印刷へ"));
    for (QPushButton *b : {BitBtn2, BitBtn8, BitBtn4})
        group->addWidget(b);
    GroupBox2->setVisible(false);

    BitBtn3 = makeButton(this, "BitBtn3", QStringLiteral("音声で確認"));
    BitBtn3->setVisible(false);
    LabelDbl = named(new QLabel(QStringLiteral("右側氏名ダブルクリックで他の評価を表示"), this), "Label4");
    LabelCode = named(new QLabel(QStringLiteral("「Ａ」は１１、「Ｂ」は２２、「Ｃ」は３３と入力"), this), "Label5");
    for (QLabel *l : {LabelDbl, LabelCode}) {
        l->setStyleSheet(QStringLiteral("color: blue"));
        l->setVisible(false);
    }

    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("メインメニューに戻る"));
    BitBtn7 = makeButton(this, "BitBtn7", QStringLiteral("選択画面に戻る"));
    BitBtn7->setVisible(false);

    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tsyuuseiw::BitBtn1Click, dialogs);
    connectGuarded(BitBtn7, &QPushButton::clicked, this, &Tsyuuseiw::BitBtn7Click, dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tsyuuseiw::BitBtn2Click, dialogs);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &Tsyuuseiw::BitBtn3Click, dialogs);
    connectGuarded(BitBtn4, &QPushButton::clicked, this, &Tsyuuseiw::BitBtn4Click, dialogs);
    connectGuarded(BitBtn8, &QPushButton::clicked, this, &Tsyuuseiw::BitBtn8Click, dialogs);

    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(sortBar);
    left->addWidget(SG1, 1);
    auto *labels = new QHBoxLayout;
    labels->addWidget(Label1);
    labels->addWidget(Label2);
    labels->addWidget(Label3);
    labels->addStretch(1);
    auto *counts = new QHBoxLayout;
    counts->addWidget(SG3);
    auto *side = new QVBoxLayout;
    side->addWidget(GroupBox2);
    side->addWidget(BitBtn3);
    side->addStretch(1);
    counts->addLayout(side);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn7);
    auto *right = new QVBoxLayout;
    right->addLayout(labels);
    right->addWidget(periods);
    right->addWidget(electives);
    right->addWidget(CBall);
    right->addLayout(counts);
    right->addWidget(LabelDbl);
    right->addWidget(LabelCode);
    right->addStretch(1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);
}

void Tsyuuseiw::buildSortBar()
{
    sortBar = named(new QWidget(this), "sortBar");
    // setFixedWidth also sets the maximum width, so the bar is exactly as wide as the grid.
    sortBar->setFixedSize(SG1->maximumWidth(), 2 * SortRowHeight);
    // The left edge of a column: the frame, plus each earlier column's width and one pixel of grid
    // line. At 96 dpi, column 2 starts at frame + 25 + 25.
    auto left = [this](int col) {
        int x = SG1->frameWidth();
        for (int c = 0; c < col; ++c)
            x += SG1->colWidth(c) + 1;
        return x;
    };
    const auto &table = sortTable();
    for (int i = 0; i < int(table.size()); ++i) {
        const SortButton &s = table[size_t(i)];
        auto *b = makeButton(sortBar, s.name, QString::fromUtf8(s.caption));
        b->setToolTip(QString::fromUtf8(s.hint));
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(s.descending ? QStringLiteral("color: purple; padding: 0px; font-size: 9px")
                                      : QStringLiteral("color: blue; padding: 0px; font-size: 9px"));
        // The attendance and mixed buttons are single and span both rows. The other pairs have
        // ascending above and descending below.
        const bool tall = s.kind == SortKind::Attendance || s.kind == SortKind::Mixed;
        b->setGeometry(left(s.col), s.descending ? SortRowHeight : 0, SG1->colWidth(s.col) + 1,
                       tall ? 2 * SortRowHeight : SortRowHeight);
        // The index, not the entry, is captured; sortClick looks the entry up again.
        connect(b, &QPushButton::clicked, this, guarded(*m_context.dialogs, [this, i] { sortClick(i); }));
        sortButtons.push_back(b);
    }
    sortBar->setVisible(false);
}

// ---- entries and the load

void Tsyuuseiw::windowstart()
{
    // Entered from the main menu, so only the main-menu return button shows.
    BitBtn1->setVisible(true);
    BitBtn7->setVisible(false);
    reviewload();
}

void Tsyuuseiw::syuuseikanri()
{
    // Entered from the selection screen, so only the return-to-selection button shows.
    BitBtn1->setVisible(false);
    BitBtn7->setVisible(true);
    reviewload();
}

void Tsyuuseiw::reviewload()
{
    // With both cleared, RB1Click and slotwriteback do nothing until the load succeeds, and the
    // previous grid is never written into a table loaded afresh.
    m_loaded = false;
    m_slotShown = 0;
    try {
        m_setup = readReviewSetup(m_context.programFolder, m_context.dataFolder);
        for (int n = 1; n <= 4; ++n)
            RB[size_t(n - 1)]->setText(m_setup.periodNames[size_t(n - 1)]);
        for (int k = 1; k <= ElectiveCount; ++k) {
            // Radio button k+3 is slot 4+k, elective k.
            RB[size_t(k + 3)]->setText(m_setup.electiveNames[size_t(k - 1)]);
            RB[size_t(k + 3)]->setVisible(m_setup.electiveInCharge[size_t(k - 1)]);
        }
        Label1->setText(m_setup.gradeLabel());
        Label2->setText(m_setup.subjectLabel());
        Label3->setText(m_setup.teacherLabel());
        // Loaded last. If it throws, the captions above are already set, but the screen leaves at
        // once.
        m_table.load(m_setup);
    } catch (const Error &e) {
        // A table that did not load completely is never written over the stored codes.
        m_context.dialogs->error(e.message());
        // A failed load shows its error and leaves the screen; m_loaded stays false.
        m_context.windows->leave(this);
        return;
    }
    // All four periods share the PeriodScope column, so slot 1's count stands for every period.
    // With nobody in scope, no period can be chosen.
    const bool anyInScope = m_table.scopeCount(1) > 0;
    for (int n = 1; n <= 4; ++n)
        RB[size_t(n - 1)]->setEnabled(anyInScope);
    // An elective the teacher is in charge of is hidden all the same when it has no members.
    for (int k = 1; k <= ElectiveCount; ++k)
        if (m_table.scopeCount(4 + k) == 0)
            RB[size_t(k + 3)]->setVisible(false);
    m_loaded = true;
}

// ---- one slot in the grid

int Tsyuuseiw::checkedSlot() const
{
    // Returns 0 while no slot button is checked.
    for (int n = 1; n <= EvalSlotCount; ++n)
        if (RB[size_t(n - 1)]->isChecked())
            return n;
    return 0;
}

QString Tsyuuseiw::slotCaption(int slot) const
{
    if (slot >= 1 && slot <= 4)
        return m_setup.periodNames[size_t(slot - 1)];
    if (slot > 4 && slot <= EvalSlotCount)
        return m_setup.electiveNames[size_t(slot - 5)];
    return QString();
}

std::vector<GridRow> Tsyuuseiw::gridRows() const
{
    std::vector<GridRow> rows;
    // Row 0 is the heading and is never part of the data.
    for (int r = 1; r < SG1->rowCount(); ++r)
        rows.push_back(SG1->gridModel()->rowTexts(r));
    return rows;
}

void Tsyuuseiw::setGridRows(const std::vector<GridRow> &rows)
{
    // Raised while rows are set from code, so SG1SetEditText ignores these changes and does not
    // recount or refuse them.
    m_adjusting = true;
    // One extra row for the heading.
    SG1->setRowCount(int(rows.size()) + 1);
    for (int r = 0; r < int(rows.size()); ++r)
        SG1->gridModel()->setRowTexts(r + 1, rows[size_t(r)]);
    m_adjusting = false;
}

void Tsyuuseiw::RB1Click()
{
    if (!m_loaded)
        return;
    // This order matters. The write-back must run while m_currentSlot still names the slot being
    // left, because slotfill moves it to the new one. Writing back after the fill would store the
    // new slot's rows under the old slot.
    slotwriteback();
    slotlockcheck();
    slotfill();
}

void Tsyuuseiw::slotwriteback()
{
    // Nothing shown yet means there is nothing to write back.
    if (m_slotShown == 0 || m_currentSlot == 0)
        return;
    writeBack(m_table, m_currentSlot, gridRows());
}

void Tsyuuseiw::slotlockcheck()
{
    const int slot = checkedSlot();
    if (slot == 0)
        return;
    const Settings settings = Settings::in(m_context.dataFolder);
    // The lock is read from the settings file each time a slot is picked, so a lock set elsewhere
    // takes effect at once.
    m_locked
        = slot <= 4 ? settings.periodLocked(m_setup.grade, slot) : settings.electiveLocked(m_setup.grade, slot - 4);
    SG1->setFixedCols(m_locked ? 21 : 14);
    if (m_locked)
        m_context.dialogs->message(QStringLiteral(
            "この評定は管理者によりロックされています\r評定を変更することはできません\r変更したい場合は管理者に連絡して下さい"));
}

void Tsyuuseiw::slotfill()
{
    // Ticking 全生徒 with no slot picked leaves m_currentSlot at 0, and nothing is shown.
    if (const int slot = checkedSlot())
        m_currentSlot = slot;
    if (m_currentSlot == 0)
        return;
    // The grid is rebuilt from the table, so the rows come back in slot order whatever the earlier
    // sort.
    setGridRows(slotRows(m_table, m_currentSlot, CBall->isChecked(), m_context.classno));
    sortBar->setVisible(true);
    GroupBox2->setVisible(true);
    SG1->setVisible(true);
    SG1->setFocus();
    SG1->setTopRow(1);
    SG1->setCurrent(GridCol::MarkA, 1);
    // Mode 1 marks the slot order that the rebuilt rows are in, until the next sort.
    m_orderMode = 1;
    m_slotShown = 1;
    SG3->setVisible(true);
    LabelDbl->setVisible(true);
    LabelCode->setVisible(true);
    BitBtn3->setVisible(true);
    // The print and read-aloud windows open once they are part of the program.
    BitBtn3->setEnabled(m_context.windows->has(screen::Ttvspeechhw));
    BitBtn4->setEnabled(m_context.windows->has(screen::TsyuuseiIw));
    BitBtn8->setEnabled(m_context.windows->has(screen::TsyuuseiPw));
    const std::vector<GridRow> rows = gridRows();
    // SG3 is recomputed in full from the rows just shown; edits later update one column at a time.
    const CodeCounts counts = countCodes(rows);
    for (int c = 1; c <= 7; ++c)
        for (int i = 0; i < 14; ++i)
            SG3->setCells(c, i, QString::number(counts[size_t(c - 1)][size_t(i)]));
}

void Tsyuuseiw::showCounts(int col)
{
    // Code column 14 fills SG3 column 1, because column 0 holds the labels.
    const auto counts = countColumn(gridRows(), col);
    for (int i = 0; i < 14; ++i)
        SG3->setCells(col - 13, i, QString::number(counts[size_t(i)]));
}

// ---- editing

bool Tsyuuseiw::SG1SelectCell(int col, int)
{
    // The hidden columns 21..24 are never reached.
    return col <= GridCol::LastCode;
}

void Tsyuuseiw::later(const QString &message)
{
    // Never raise a box inside the editor's own event: show it once the event is done.
    QTimer::singleShot(0, this, [this, message] { m_context.dialogs->message(message); });
}

bool Tsyuuseiw::SG1KeyDown(QKeyEvent *event)
{
    const int col = SG1->col();
    const int row = SG1->row();
    // Left and Right move only among the code columns and wrap between rows. From column 20 of row
    // 3, Right goes to column 14 of row 4; on the last row it stays put. Outside the code columns
    // both keys are swallowed.
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) {
        if (col < GridCol::MarkA || col > GridCol::LastCode)
            return true;
        if (event->key() == Qt::Key_Right) {
            if (col < GridCol::LastCode)
                SG1->setCurrent(col + 1, row);
            else if (row < SG1->rowCount() - 1)
                SG1->setCurrent(GridCol::MarkA, row + 1);
        } else {
            if (col > GridCol::MarkA)
                SG1->setCurrent(col - 1, row);
            else if (row > 1)
                SG1->setCurrent(GridCol::LastCode, row - 1);
        }
        return true;
    }
    if (event->key() == Qt::Key_End || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // Keys that would carry the current cell into the hidden columns.
        return true;
    }
    const QString text = event->text();
    // Keys without text, and chords with Ctrl, Alt or Meta, go to the grid unfiltered.
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QChar c = text.at(0);
    // Only digits and the editing keys reach the editor. Letters are refused, so A, B and C only
    // ever appear by converting 11, 22 and 33.
    if (c == QLatin1Char('\b') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0x1B
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
        return false;
    later(charRefused);
    return true;
}

void Tsyuuseiw::SG1SetEditText(int col, int row)
{
    // Skips changes made from code, cells outside the code columns, and the heading row.
    if (m_adjusting || col < GridCol::MarkA || col > GridCol::LastCode || row < 1)
        return;
    const QString typed = SG1->cells(col, row);
    QString shown = typed;
    // A typed "22" is shown as "B"; the stored value stays "22" through storedCode.
    if (typed == QLatin1String("11") || typed == QLatin1String("22") || typed == QLatin1String("33"))
        shown = codeCell(typed);
    else if (!isDigits(typed) && typed != QLatin1String("A") && typed != QLatin1String("B")
             && typed != QLatin1String("C")) {
        // Pasted text: only its digits are kept.
        shown.clear();
        for (QChar c : typed)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                shown += c;
        later(charRefused);
    }
    // The cell is rewritten only when its text changed, and under m_adjusting so this handler does
    // not run again. The open editor gets the same text, so it cannot put the old text back when
    // it closes.
    if (shown != typed) {
        m_adjusting = true;
        SG1->setCells(col, row, shown);
        if (auto *editor = qobject_cast<QLineEdit *>(SG1->cellEditor());
            editor && SG1->col() == col && SG1->row() == row)
            editor->setText(shown);
        m_adjusting = false;
    }
    // Recounts the edited column after every change, including a refused paste.
    showCounts(col);
}

// ---- sorting

void Tsyuuseiw::sortClick(int button)
{
    const auto &s = sortTable()[size_t(button)];
    // A heading and one data row need no sort. The focus and order mode are set all the same.
    if (SG1->rowCount() > 2) {
        std::vector<GridRow> rows = gridRows();
        buildSortKeys(rows, s.kind, s.col);
        sortRows(rows, s.descending);
        setGridRows(rows);
    }
    SG1->setFocus();
    // The current cell goes back to the first code cell of the top row after every sort.
    SG1->setCurrent(GridCol::MarkA, 1);
    // Tells the prints how the rows are now ordered.
    m_orderMode = orderModeOf(s.kind);
}

// ---- export, sub-windows

void Tsyuuseiw::BitBtn2Click()
{
    const QString name = reviewCsvFileName(m_setup.gradeLabel(), m_setup.subjectLabel(), m_setup.teacherLabel(),
                                           slotCaption(checkedSlot()));
    if (!m_context.dialogs->confirm(QStringLiteral("現在表示しているデータを\rファイル名「") + name
                                        + QStringLiteral("」") + QStringLiteral("\r") + QStringLiteral("で保存します")
                                        + QStringLiteral("\r") + QStringLiteral("処理を実行してよろしいですか"),
                                    Dialogs::YesByDefault))
        return;
    // The export folder under the program folder must already exist; it is not created here.
    const QString folder = joinPath(m_context.programFolder, QStringLiteral("data/exp"));
    if (!folderExists(folder))
        throw Error(QStringLiteral("フォルダがありません: %1").arg(QDir::toNativeSeparators(folder)));
    // Names come from a fresh read of the roster, looked up by each row's slot.
    const auto roster = readRoster(m_setup.rosterFilePath(), ShownSlots);
    linefile::save(joinPath(folder, name), reviewCsvLines(gridRows(), roster, m_setup.woman));
    m_context.dialogs->message(QStringLiteral("処理が終了しました"));
}

void Tsyuuseiw::SG1DblClick(int col, int row)
{
    if (col != GridCol::RightName)
        return;
    // Only period slots can show the other periods; an elective slot gets a message instead.
    const int period = checkedSlot() <= 4 ? checkedSlot() : 0;
    if (period == 0) {
        m_context.dialogs->message(QStringLiteral("他の選択授業の評定は表示できません"));
        return;
    }
    // The heading row and a row that names no student open nothing.
    if (row < 1 || row >= SG1->rowCount() || !gridSlot(SG1->gridModel()->rowTexts(row), m_setup.woman))
        return;
    // One entry per grid row, in grid order, left empty for a row that names no student, so
    // positions stay in step with the grid.
    std::vector<StudentPeriods> students;
    for (const GridRow &r : gridRows()) {
        StudentPeriods &student = students.emplace_back();
        if (const auto slot = gridSlot(r, m_setup.woman)) {
            student.label = studentLabel(r);
            student.name = r.value(GridCol::Name);
            student.cells = studentPeriods(m_table, r, period, *slot);
        }
    }
    m_context.windows->openSub(screen::Tsyuuseikw, this,
                               [captions = m_setup.periodNames, students = std::move(students), row](QWidget *w) {
                                   if (auto *view = dynamic_cast<Tsyuuseikw *>(w))
                                       view->start(captions, students, row);
                               });
}

bool Tsyuuseiw::confirmOrder() { return m_context.dialogs->confirm(orderQuestion, Dialogs::YesByDefault); }

void Tsyuuseiw::BitBtn3Click()
{
    // The rows as the grid shows them: the screen is disabled while they are read.
    struct SpokenRow
    {
        QString reading;
        GridRow row;
    };
    std::vector<SpokenRow> rows;
    for (const GridRow &row : gridRows()) {
        const auto slot = gridSlot(row, m_setup.woman);
        // The reading comes from the table by slot, and is empty for a row that names no student.
        rows.push_back({slot ? m_table.text(*slot, ReviewCol::FamilyReading) : QString(), row});
    }
    m_context.windows->openSub(screen::Ttvspeechhw, this, [rows = std::move(rows)](QWidget *w) {
        auto *speech = dynamic_cast<ReadAloudWindow *>(w);
        if (!speech)
            return;
        // The window asks for the text of row r with its ticked boxes. Only the first seven ticks
        // count; missing ones stay false.
        speech->start(int(rows.size()), [rows](int r, const std::vector<bool> &ticked) {
            std::array<bool, 7> boxes{};
            for (size_t x = 0; x < boxes.size() && x < ticked.size(); ++x)
                boxes[x] = ticked[x];
            return reviewSpeechText(rows[size_t(r)].reading, rows[size_t(r)].row, boxes);
        });
    });
}

void Tsyuuseiw::BitBtn4Click()
{
    // Both prints follow the order shown on screen, so that order is confirmed first.
    if (!confirmOrder())
        return;
    m_context.windows->openSub(screen::TsyuuseiIw, this, [this](QWidget *w) {
        if (auto *options = dynamic_cast<TsyuuseiIw *>(w))
            options->start(m_setup.teacherNo, [this](const GradeListChoice &choice) { listprint(choice); });
    });
}

void Tsyuuseiw::BitBtn8Click()
{
    if (!confirmOrder())
        return;
    // Takes the current slot and its caption at the moment of opening.
    const RecordSlot shown{m_setup.grade, m_setup.classFlags, m_currentSlot, slotCaption(m_currentSlot)};
    m_context.windows->openSub(screen::TsyuuseiPw, this, [this, shown](QWidget *w) {
        if (auto *options = dynamic_cast<TsyuuseiPw *>(w))
            options->start(shown, [this](const RecordChoice &choice) { return recordprint(choice); });
    });
}

// ---- prints

void Tsyuuseiw::selectPrinter(int index)
{
    // Fails when printing or the printer list is not set up.
    if (!m_context.printing || !m_context.printers)
        throw Error(QStringLiteral("プリンタが選択されていません"));
    m_context.printers->select(index);
}

void Tsyuuseiw::listprint(const GradeListChoice &choice)
{
    const QString paper = choice.a4 ? QStringLiteral("Ａ４") : QStringLiteral("Ｂ４");
    if (!m_context.dialogs->confirm(
            paper
                + QStringLiteral(
                    "用紙をセットして「はい」をクリックしてください\r「いいえ」をクリックすると印刷を中止します"),
            Dialogs::YesByDefault))
        return;
    // The subject records are read as stored. slotwriteback updates only the in-memory table, and
    // the file is written only on leaving.
    const std::vector<TKyoukaRec> records = readSubjectFile(m_setup.subjectFilePath(), ShownSlots);
    slotwriteback();
    const ItemPlan &plan = choice.plan;
    const ListGeometry geometry = ListGeometry::of(choice.rowSpacing, choice.columnSpacing, plan.count);
    selectPrinter(choice.printer);
    Printing &printing = *m_context.printing;
    printing.printscale = 1.0;
    printing.papersetfix(choice.a4, true);
    printing.device()->setCopies(1);

    const std::vector<GridRow> rows = gridRows();
    // The layout groups grid row indexes into pages and lines by the order mode, and lists the
    // rows it could not place in leftOut.
    const ListLayout layout = listLayout(rows, m_currentSlot <= 4, m_orderMode, m_setup.woman);
    const QString title = m_setup.gradeLabel() + QLatin1Char(' ') + m_setup.subjectLabel() + QLatin1Char(' ')
                          + m_setup.teacherLabel() + QLatin1Char(' ') + slotCaption(m_currentSlot);
    const QByteArray titleBytes = sjis::encode(title, QStringLiteral("表題"));
    for (const auto &lines : layout.pages) {
        ListPage page;
        // Lines whose row names no student are left blank on the page.
        for (const auto &[r, line] : lines)
            if (const auto slot = gridSlot(rows[size_t(r)], m_setup.woman))
                buildListLine(page, line, rows[size_t(r)], records[size_t(*slot)], plan);
        // Each page is a separate print job, finished before the next page starts.
        PrintJob job(*printing.device(), title);
        drawListPage(printing, geometry, titleBytes, plan, page);
        job.finish();
    }
    // The skipped students are named in one message, after all pages are printed.
    if (!layout.leftOut.empty()) {
        QString text = QStringLiteral("混合番号がないか50を超えるため、次の生徒は印刷していません");
        for (int r : layout.leftOut) {
            const GridRow &row = rows[size_t(r)];
            text += QStringLiteral("\r") + studentLabel(row) + QLatin1Char(' ') + row.value(GridCol::Name);
        }
        m_context.dialogs->message(text);
    }
}

bool Tsyuuseiw::canPrintClassRecords()
{
    // Class records need an order that classRecordOrderOk accepts; otherwise the user is told to
    // re-sort first.
    if (classRecordOrderOk(m_orderMode))
        return true;
    m_context.dialogs->message(QStringLiteral(
        "並べ替えた順序では学級別の学習記録を印刷できません\r出席番号順か混合番号順に並べてから印刷してください"));
    return false;
}

bool Tsyuuseiw::recordprint(const RecordChoice &choice)
{
    const bool period = m_currentSlot >= 1 && m_currentSlot <= 4;
    // Only period slots print class records, and only in an accepted order; electives print their
    // own record.
    if (period && !canPrintClassRecords())
        return false;
    if (period)
        printclassrecords(choice);
    else
        printelectiverecord(choice);
    return true;
}

RecordHeading Tsyuuseiw::recordHeading(const RecordChoice &choice) const
{
    RecordHeading h;
    h.title = choice.title;
    h.year = choice.year;
    h.teacher = choice.teacher;
    h.course = choice.course;
    h.grade = m_setup.grade;
    h.subjectLabel = m_setup.subjectLabel();
    // The five viewpoint names come from the settings file's Kanten section, with keys kantenStem
    // of the subject plus 1..5; a missing key gives an empty name.
    const IniFile ini(settingsPath(m_context.dataFolder));
    for (int n = 1; n <= 5; ++n)
        h.viewpointNames[size_t(n - 1)]
            = ini.readString(QStringLiteral("Kanten"), kantenStem(m_setup.subject) + QString::number(n), QString());
    return h;
}

bool Tsyuuseiw::beginRecordPrint(const RecordChoice &choice)
{
    const bool a4 = choice.a4;
    if (!m_context.dialogs->confirm(
            QStringLiteral("学級別の学習記録を印刷します\r") + (a4 ? QStringLiteral("Ａ４") : QStringLiteral("Ｂ４"))
                + QStringLiteral("用紙をセットして「はい」をクリックしてください") + QStringLiteral("\r")
                + QStringLiteral("「いいえ」をクリックすると印刷を中止します"),
            Dialogs::YesByDefault))
        return false;
    // The write-back and printer choice happen only after the user confirms the paper.
    slotwriteback();
    selectPrinter(choice.printer);
    m_context.printing->paperset(a4, true);
    m_context.printing->device()->setCopies(1);
    return true;
}

void Tsyuuseiw::printclassrecords(const RecordChoice &choice)
{
    if (!beginRecordPrint(choice))
        return;
    Printing &printing = *m_context.printing;
    RecordHeading heading = recordHeading(choice);
    const std::vector<GridRow> rows = gridRows();
    // Only the classes the user ticked are printed, and a class with no placed students prints no
    // page.
    for (int c = 1; c <= ClassesInUse; ++c) {
        if (!choice.classes[size_t(c - 1)])
            continue;
        const ClassRecordPage page = classRecordPage(rows, m_table, c, m_orderMode, choice.markB, m_setup.woman);
        if (page.placed == 0)
            continue;
        heading.classCaption = classCaption(c, m_context.classno);
        PrintJob job(*printing.device(), heading.title);
        drawClassRecord(printing, heading, page, choice.periods);
        job.finish();
    }
}

void Tsyuuseiw::printelectiverecord(const RecordChoice &choice)
{
    if (!beginRecordPrint(choice))
        return;
    Printing &printing = *m_context.printing;
    const RecordHeading heading = recordHeading(choice);
    // Every elective page is its own print job under the same heading.
    for (const ElectiveRecordPage &page : electiveRecordPages(gridRows(), m_orderMode, choice.markB)) {
        PrintJob job(*printing.device(), heading.title);
        drawElectiveRecord(printing, heading, page);
        job.finish();
    }
}

// ---- leaving

void Tsyuuseiw::hyoukasave()
{
    // Never writes a table that did not load completely.
    if (m_table.complete())
        m_table.save(m_setup.subjectFilePath());
}

void Tsyuuseiw::leaveScreen()
{
    // The 全生徒 box is unticked, with its change handler run, before the final write-back.
    if (CBall->isChecked())
        checkAndFire(CBall, false);
    // After a failed load there is nothing to write back or save.
    if (m_loaded) {
        slotwriteback();
        try {
            // When saving fails, the user chooses. The default, No, keeps the screen open with the
            // edits still in the table.
            hyoukasave();
        } catch (const Error &e) {
            m_context.dialogs->error(e.message());
            if (!m_context.dialogs->confirm(QStringLiteral("評定を保存できませんでした\r保存しないで終了しますか"),
                                            Dialogs::NoByDefault))
                return;
        }
    }
    // Cleared before leaving, so a later entry starts from a fresh load.
    m_loaded = false;
    m_context.windows->leave(this);
}

// Both return buttons leave the same way, saving first.
void Tsyuuseiw::BitBtn1Click() { leaveScreen(); }

void Tsyuuseiw::BitBtn7Click() { leaveScreen(); }

void Tsyuuseiw::closeEvent(QCloseEvent *event)
{
    // No close box: left only through the return buttons, which save first.
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
