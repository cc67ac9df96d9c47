/*
 * Screen for entering one subject's scores for a class or elective group, one item at a time, into
 * a grade table. scoreload reads the setup and grade table and checks the starting radios, and
 * showgroup builds m_rows from the table for the chosen view and fills SG1. Typing is filtered in
 * SG1KeyDown and mirrored into m_rows by SG1SetEditText, which also keeps the running total. Any
 * radio or checkbox change goes through RBC1Click: scorecommit checks m_rows and writes them into
 * the table before a new group is shown, and a refusal puts the previous choices back. m_loaded,
 * m_adjusting and m_filled decide which of these handlers act during loading and programmatic grid
 * writes. Leaving, or opening the daily-name screen, commits and then saves the table.
 */
#include "scores/input.h"

#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/readaloud.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/numberbox.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"
#include "scores/heijyo.h"
#include "scores/lib/readaloud.h"
#include "scores/lib/scoresheet.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvr {
namespace {

// SG1KeyDown and SG1SetEditText share this message, so a refused key and a refused paste read
// alike.
const QString charRefused = QStringLiteral("その文字は使用できません");
const QString overHundred = QStringLiteral("合計点が100点を超えています");

// A grid text as file bytes; a text CP932 cannot hold is kept as a mark that
// no score check accepts.
QByteArray cellBytes(const QString &text) { return sjis::tryEncode(text).value_or(QByteArray("?")); }

QLabel *blueHint(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: blue"));
    return label;
}

} // namespace

Tinputwindow::Tinputwindow(AppContext &context, QWidget *parent)
    : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    // Opening::First is passed to setUpScreen; FormShow only refills the printer list.
    setUpScreen(this, screen::Tinputwindow, QStringLiteral("素点入力"), Placement::AsPlaced, Opening::First,
                guarded(*context.dialogs, [this] { FormShow(); }));
    buildControls();
}

Tinputwindow::~Tinputwindow() = default;

void Tinputwindow::buildControls()
{
    Dialogs &dialogs = *m_context.dialogs;

    Label53 = named(new QLabel(this), "Label53");
    Label52 = named(new QLabel(this), "Label52");
    Label54 = named(new QLabel(this), "Label54");

    GroupBoxClass = named(new QGroupBox(QStringLiteral("クラス選択"), this), "GroupBox1");
    auto *classes = new QGridLayout(GroupBoxClass);
    for (int k = 1; k <= ClassesInUse; ++k) {
        // This is a provisional caption. scoreload replaces it once the setup's classno is known.
        RBC[k - 1] = named(new QRadioButton(classCaption(k, true), GroupBoxClass), QStringLiteral("RBC%1").arg(k));
        // Nine classes over two columns each, six elective groups a row over three.
        classes->addWidget(RBC[k - 1], 0, 2 * (k - 1), 1, 2);
    }
    for (int k = 1; k <= ElectiveCount; ++k) {
        RBSC[k - 1]
            = named(new QRadioButton(QStringLiteral("選択%1").arg(k), GroupBoxClass), QStringLiteral("RBSC%1").arg(k));
        // Elective radios start hidden; scoreload shows only the groups in charge.
        RBSC[k - 1]->setVisible(false);
        // Six per row, each three columns wide, below the class row: k = 7 goes to row 2, column
        // 0.
        classes->addWidget(RBSC[k - 1], 1 + (k - 1) / 6, 3 * ((k - 1) % 6), 1, 3);
    }

    GroupBoxTest = named(new QGroupBox(QStringLiteral("テスト選択"), this), "GroupBox2");
    auto *items = new QGridLayout(GroupBoxTest);
    for (int i = 1; i <= ItemCount; ++i) {
        RBtest[i - 1] = named(new QRadioButton(GroupBoxTest), QStringLiteral("RBtest%1").arg(i));
        const int k = i - 1;
        // The first fifteen items fill three columns of five: row k % 5, column k / 5. The rest
        // start at row 6, in columns of five: i = 16 goes to row 6, column 0, and i = 21 to row 6,
        // column 1. BitBtn1 sits in row 5.
        items->addWidget(RBtest[i - 1], k < 15 ? k % 5 : 3 + (k - 15) % 5 + 3, k < 15 ? k / 5 : (k - 15) / 5);
    }
    BitBtn1 = makeButton(GroupBoxTest, "BitBtn1", QStringLiteral("平常点名の変更"));
    items->addWidget(BitBtn1, 5, 3);

    GroupBoxView = named(new QGroupBox(QStringLiteral("表示設定"), this), "GroupBox3");
    auto *view = new QHBoxLayout(GroupBoxView);
    RBsex = named(new QRadioButton(QStringLiteral("男女別"), GroupBoxView), "RBsex");
    RBsexk = named(new QRadioButton(QStringLiteral("混合"), GroupBoxView), "RBsexk");
    CBE = named(new QCheckBox(QStringLiteral("担当生徒のみ"), GroupBoxView), "CBE");
    view->addWidget(RBsex);
    view->addWidget(RBsexk);
    view->addWidget(CBE);

    SG1 = makeGrid(this, "SG1", EntryCol::Count, 2, 6, 1);
    SG1->setDefaultRowHeight(16);
    SG1->setCentered(true);
    SG1->setTextTop(2);
    SG1->setEditing(true);
    SG1->setInputMethodOff(true);
    SG1->setDialogs(&dialogs);
    SG1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the first twelve columns have captions and widths. Columns from twelve on get width 0
    // and hold data the user never sees.
    static const char *const captions[12] = {"組", "番", "混", "氏名", "性", "計", "Ａ", "Ｂ", "Ｃ", "Ｄ", "Ｅ", "Ｆ"};
    static const int widths[12] = {20, 24, 24, 92, 24, 32, 32, 32, 32, 32, 32, 32};
    for (int c = 0; c < EntryCol::Count; ++c) {
        SG1->setColWidth(c, c < 12 ? widths[c] : 0);
        if (c < 12)
            SG1->setCells(c, 0, QString::fromUtf8(captions[c]));
    }
    // Only subject cells of real rows whose EntryRow says editable can be changed. The total and
    // everything from InCharge on stay read-only.
    SG1->setCanEdit([this](int col, int row) {
        return col >= EntryCol::FirstSub && col < EntryCol::InCharge && row >= 1 && row <= int(m_rows.size())
               && m_rows[size_t(row - 1)].editable();
    });
    SG1->setSelectHook([this](int col, int row) { return SG1SelectCell(col, row); });
    SG1->setKeyHook([this](QKeyEvent *event) { return SG1KeyDown(event); });
    connect(SG1, &Grid::cellEdited, this, guarded(dialogs, [this](int col, int row) { SG1SetEditText(col, row); }));

    Panel1 = named(new QWidget(this), "Panel1");
    auto *panel = new QGridLayout(Panel1);
    panel->addWidget(new QLabel(QStringLiteral("平均"), Panel1), 0, 1);
    panel->addWidget(new QLabel(QStringLiteral("合計"), Panel1), 0, 2);
    const char *const rowsText[3] = {"男子", "女子", "クラス"};
    // Pointers to the members let one loop create all six labels. Rows are boys, girls and class;
    // the two columns are average and sum.
    QLabel **labels[3][2] = {{&Lkeim, &Lkeimk}, {&Lkeiw, &Lkeiwk}, {&Lkeia, &Lkeiak}};
    const char *const names[3][2] = {{"Lkeim", "Lkeimk"}, {"Lkeiw", "Lkeiwk"}, {"Lkeia", "Lkeiak"}};
    for (int r = 0; r < 3; ++r) {
        panel->addWidget(new QLabel(QString::fromUtf8(rowsText[r]), Panel1), r + 1, 0);
        for (int c = 0; c < 2; ++c) {
            *labels[r][c] = named(new QLabel(Panel1), names[r][c]);
            panel->addWidget(*labels[r][c], r + 1, c + 1);
        }
    }

    SB3 = makeButton(this, "SB3", QStringLiteral("メインメニューに戻る"));
    SB1 = makeButton(this, "SB1", QStringLiteral("選択画面に戻る"));
    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("確認"));
    // SB1 appears only through inputkanri.
    SB1->setVisible(false);

    GroupBoxPrint = named(new QGroupBox(QStringLiteral("印刷設定"), this), "GroupBox4");
    auto *print = new QGridLayout(GroupBoxPrint);
    SB2 = makeButton(GroupBoxPrint, "SB2", QStringLiteral("印刷実行"));
    SB2->setToolTip(QStringLiteral("任意選択した評定･素点を印刷･エクスポートします"));
    BBE = makeButton(GroupBoxPrint, "BBE", QStringLiteral("エクスポート"));
    ComboBox1 = named(new QComboBox(GroupBoxPrint), "ComboBox1");
    SEh = named(new NumberBox(GroupBoxPrint), "SEh");
    SEc = named(new NumberBox(GroupBoxPrint), "SEc");
    // Row spacing is 40–52 and column spacing 80–120, in tenths of a millimetre. scoreload later
    // overwrites the row spacing from the setup.
    SEh->setRange(40, 52);
    SEh->setValue(50);
    SEc->setRange(80, 120);
    SEc->setValue(90);
    for (QSpinBox *box : {SEh, SEc})
        if (auto *line = box->findChild<QLineEdit *>())
            line->setReadOnly(true); // the arrows change it, typing does not
    print->addWidget(ComboBox1, 0, 0, 1, 4);
    print->addWidget(new QLabel(QStringLiteral("行間"), GroupBoxPrint), 1, 0);
    print->addWidget(SEh, 1, 1);
    print->addWidget(new QLabel(QStringLiteral("(40～52)"), GroupBoxPrint), 1, 2);
    print->addWidget(new QLabel(QStringLiteral("1/10mm"), GroupBoxPrint), 1, 3);
    print->addWidget(new QLabel(QStringLiteral("列間"), GroupBoxPrint), 2, 0);
    print->addWidget(SEc, 2, 1);
    print->addWidget(new QLabel(QStringLiteral("(80～120)"), GroupBoxPrint), 2, 2);
    print->addWidget(new QLabel(QStringLiteral("1/10mm"), GroupBoxPrint), 2, 3);
    print->addWidget(SB2, 3, 0, 1, 2);
    print->addWidget(BBE, 3, 2, 1, 2);

    auto *labelsRow = new QHBoxLayout;
    labelsRow->addWidget(Label53);
    labelsRow->addWidget(Label52);
    labelsRow->addWidget(Label54);
    labelsRow->addStretch();
    auto *hints = new QVBoxLayout;
    hints->addWidget(blueHint(QStringLiteral("○欠席者は空欄"), this));
    hints->addWidget(blueHint(QStringLiteral("○削除はBackSpace"), this));
    hints->addWidget(blueHint(QStringLiteral("○見込み点は「－」"), this));
    auto *right = new QVBoxLayout;
    right->addLayout(labelsRow);
    right->addWidget(GroupBoxClass);
    right->addWidget(GroupBoxTest);
    right->addWidget(GroupBoxView);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(hints);
    bottom->addWidget(Panel1);
    bottom->addWidget(GroupBoxPrint);
    right->addLayout(bottom);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(SB3);
    buttons->addWidget(SB1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    // Every shown column fits: the grid scrolls vertically only.
    int gridWidth = 2 * SG1->frameWidth() + SG1->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < EntryCol::Count; ++c)
        gridWidth += SG1->colWidth(c) > 0 ? SG1->colWidth(c) + 1 : 0;
    SG1->setMinimumWidth(gridWidth);
    layout->addWidget(SG1, 1);
    layout->addLayout(right);

    // Every class, group, item and display control leads to RBC1Click, so each change commits the
    // shown rows before redrawing.
    for (QRadioButton *radio : RBC)
        onCheckChange(radio, this, dialogs, &Tinputwindow::RBC1Click);
    for (QRadioButton *radio : RBSC)
        onCheckChange(radio, this, dialogs, &Tinputwindow::RBC1Click);
    for (QRadioButton *radio : RBtest)
        onCheckChange(radio, this, dialogs, &Tinputwindow::RBC1Click);
    onCheckChange(RBsex, this, dialogs, &Tinputwindow::RBC1Click);
    onCheckChange(RBsexk, this, dialogs, &Tinputwindow::RBC1Click);
    onCheckChange(CBE, this, dialogs, &Tinputwindow::RBC1Click);
    connectGuarded(SB3, &QPushButton::clicked, this, &Tinputwindow::SB3Click, dialogs);
    connectGuarded(SB1, &QPushButton::clicked, this, &Tinputwindow::SB1Click, dialogs);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tinputwindow::BitBtn1Click, dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tinputwindow::BitBtn2Click, dialogs);
    connectGuarded(SB2, &QPushButton::clicked, this, &Tinputwindow::SB2Click, dialogs);
    connectGuarded(BBE, &QPushButton::clicked, this, &Tinputwindow::BBEClick, dialogs);
}

// ---- entries and the load

void Tinputwindow::windowstart()
{
    // The main entry offers the return to the menu and printing. inputkanri offers SB1 instead.
    // BitBtn1Click later reads SB1's visibility to pick the return entry.
    SB3->setVisible(true);
    SB2->setVisible(true);
    SB1->setVisible(false);
    scoreload();
}

void Tinputwindow::inputkanri()
{
    SB3->setVisible(false);
    SB2->setVisible(false);
    SB1->setVisible(true);
    scoreload();
}

void Tinputwindow::scoreload()
{
    // While m_loaded is false, RBC1Click ignores the radio changes made below.
    m_loaded = false;
    try {
        m_setup = readEntrySetup(m_context.programFolder, m_context.dataFolder, m_context.classno);
        for (int k = 1; k <= ClassesInUse; ++k)
            RBC[k - 1]->setText(classCaption(k, m_setup.classno));
        SEh->setValue(m_setup.gyoukan);
        for (int i = 1; i <= ItemCount; ++i)
            RBtest[i - 1]->setText(m_setup.itemCaption(i));
        Label52->setText(m_setup.subjectLabel());
        for (int k = 1; k <= ElectiveCount; ++k) {
            RBSC[k - 1]->setText(m_setup.electiveNames[k - 1]);
            RBSC[k - 1]->setVisible(m_setup.electiveInCharge[k - 1]);
        }
        Label53->setText(m_setup.gradeLabel());
        for (int k = 1; k <= ClassesInUse; ++k)
            RBC[k - 1]->setEnabled(m_setup.classFlags[k - 1]);
        Label54->setText(m_setup.teacherLabel());
        // Any Error while reading the setup or the table returns to the opener without showing a
        // partial table.
        loadGradeTable(m_table, m_setup);
    } catch (const Error &e) {
        // A grade table that did not load completely is never saved: back to the opener.
        m_context.dialogs->error(e.message());
        returnToOpener();
        return;
    }

    // An initial item of 0 leaves every item radio unchecked.
    if (const int item = m_setup.initialItem())
        checkAndFire(RBtest[item - 1], true);
    // Mixed order can be chosen only in gender mode 0.
    RBsexk->setEnabled(m_setup.genderMode() == 0);
    checkAndFire(m_setup.initialMixedOrder() ? RBsexk : RBsex, true);
    // A class or group without students is disabled, on top of the setup's class flags.
    for (int k = 1; k <= ClassesInUse; ++k)
        if (m_table.classCount(k) == 0)
            RBC[k - 1]->setEnabled(false);
    for (int k = 1; k <= ElectiveCount; ++k)
        if (m_table.electiveCount(k) == 0)
            RBSC[k - 1]->setEnabled(false);

    const EntryStart start = entryStart(m_setup, m_table);
    // An empty grade is reported before leaving; NothingToShow leaves without a message.
    if (start.outcome == EntryStart::NoStudents) {
        m_context.dialogs->message(QStringLiteral("対象となる生徒が存在しません"));
        returnToOpener();
        return;
    }
    if (start.outcome == EntryStart::NothingToShow) {
        returnToOpener();
        return;
    }
    // RBC1Click still ignores this change, so the group is shown explicitly before m_loaded turns
    // true.
    checkAndFire(start.elective ? RBSC[start.group - 1] : RBC[start.group - 1], true);
    showgroup();
    m_loaded = true;
}

// ---- the entry grid

int Tinputwindow::checkedItem() const
{
    for (int i = 1; i <= ItemCount; ++i)
        if (RBtest[i - 1]->isChecked())
            return i;
    return 0;
}

EntryView Tinputwindow::chosenView() const
{
    EntryView v;
    // Class and elective radios share one group box, so at most one is checked. The loops simply
    // keep the one that is.
    for (int k = 1; k <= ClassesInUse; ++k)
        if (RBC[k - 1]->isChecked())
            v.group = k;
    for (int k = 1; k <= ElectiveCount; ++k)
        if (RBSC[k - 1]->isChecked()) {
            v.elective = true;
            v.group = k;
        }
    const int item = checkedItem();
    // With no item radio checked, the view falls back to item 1. m_shownItemRadio keeps the real 0
    // for restoreChoices.
    v.item = item ? item : 1;
    v.column = m_setup.column;
    v.genderMode = m_setup.genderMode();
    v.onlyInCharge = CBE->isChecked();
    // Mixed order is used whenever the separate-gender radio is not checked.
    v.mixedOrder = !RBsex->isChecked();
    v.classno = m_setup.classno;
    return v;
}

void Tinputwindow::showgroup()
{
    // With m_filled false, SG1SetEditText skips the totals; with m_adjusting true, it ignores the
    // row writes entirely.
    m_filled = false;
    m_view = chosenView();
    m_shownItemRadio = checkedItem();
    // The averages panel appears only for test items, matching the running totals in
    // SG1SetEditText.
    Panel1->setVisible(isTestItem(m_view.item));
    m_rows = buildEntryRows(m_table, m_view);

    m_adjusting = true;
    SG1->setRowCount(1 + int(m_rows.size()));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        QStringList texts;
        for (const QByteArray &cell : m_rows[size_t(r)].cells)
            texts << sjis::decode(cell);
        SG1->gridModel()->setRowTexts(r + 1, texts);
    }
    m_adjusting = false;
    SG1->setFocus();
    // A current cell is set only when there is at least one data row.
    if (!m_rows.empty()) {
        SG1->setTopRow(1);
        SG1->setCurrent(EntryCol::FirstSub, 1);
    }
    showaverages();
    m_filled = true;
}

void Tinputwindow::showaverages()
{
    const EntryAverages a = entryAverages(m_rows);
    Lkeim->setText(QString::fromLatin1(a.boysAverage));
    Lkeimk->setText(QString::fromLatin1(a.boysSum));
    Lkeiw->setText(QString::fromLatin1(a.girlsAverage));
    Lkeiwk->setText(QString::fromLatin1(a.girlsSum));
    Lkeia->setText(QString::fromLatin1(a.allAverage));
    Lkeiak->setText(QString::fromLatin1(a.allSum));
}

void Tinputwindow::pullGrid()
{
    // Grid rows are one below m_rows because of the header. Only the total and subject columns are
    // read back; the other columns keep what buildEntryRows put there.
    for (int r = 0; r < int(m_rows.size()); ++r)
        for (int c = EntryCol::Total; c < EntryCol::InCharge; ++c)
            m_rows[size_t(r)].cells[size_t(c)] = cellBytes(SG1->cells(c, r + 1));
}

void Tinputwindow::setGridCell(int col, int row, const QByteArray &text)
{
    // The row, the grid and an editor open on that cell are all updated, so the editor cannot
    // later push back its old text. Callers hold m_adjusting so the echo is ignored.
    m_rows[size_t(row - 1)].cells[size_t(col)] = text;
    const QString shown = sjis::decode(text);
    SG1->setCells(col, row, shown);
    if (auto *editor = qobject_cast<QLineEdit *>(SG1->cellEditor()); editor && SG1->col() == col && SG1->row() == row)
        editor->setText(shown);
}

bool Tinputwindow::scorecommit()
{
    pullGrid();
    // Nothing is committed unless every row passes. On a problem, the cursor moves to the cell
    // only when it is a subject cell; the problem's row is 0-based, hence + 1.
    if (const auto problem = checkEntryRows(m_table, m_rows, m_view.item, m_view.column, m_view.classno)) {
        m_context.dialogs->message(problem->message);
        if (problem->column >= EntryCol::FirstSub && problem->column < EntryCol::InCharge)
            SG1->setCurrent(problem->column, problem->row + 1);
        return false;
    }
    commitEntryRows(m_table, m_rows, m_view.item, m_view.column, m_view.classno);
    return true;
}

bool Tinputwindow::scoresave()
{
    // An incomplete table is never written, and true still lets the caller leave.
    if (!m_table.complete())
        return true;
    try {
        m_table.save(m_setup.subjectPath());
        return true;
    } catch (const Error &e) {
        m_context.dialogs->error(e.message());
        // After a failed save the answer decides: yes leaves without saving, and no, the default,
        // keeps the screen open.
        return m_context.dialogs->confirm(QStringLiteral("素点を保存できませんでした\r保存しないで終了しますか"),
                                          Dialogs::NoByDefault);
    }
}

void Tinputwindow::restoreChoices()
{
    // m_loaded is off while the radios are set back, so these changes do not re-enter RBC1Click.
    const bool loaded = m_loaded;
    m_loaded = false;
    // Everything is restored from m_view, the view still on the grid, not from the radios the user
    // just changed.
    QRadioButton *group = m_view.elective ? RBSC[size_t(m_view.group - 1)] : RBC[size_t(m_view.group - 1)];
    group->setChecked(true);
    if (m_shownItemRadio) {
        RBtest[size_t(m_shownItemRadio - 1)]->setChecked(true);
    } else if (const int item = checkedItem()) {
        // No item radio was checked: take the new one back off.
        QRadioButton *radio = RBtest[size_t(item - 1)];
        // An auto-exclusive radio cannot be unchecked while checked, so exclusivity is lifted for
        // that step.
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    (m_view.mixedOrder ? RBsexk : RBsex)->setChecked(true);
    CBE->setChecked(m_view.onlyInCharge);
    m_loaded = loaded;
}

void Tinputwindow::RBC1Click()
{
    if (!m_loaded)
        return;
    // If the shown rows fail the check, they stay on screen with the old choices so the user can
    // correct them.
    if (!scorecommit()) {
        restoreChoices();
        return;
    }
    showgroup();
}

// Hidden columns from InCharge on cannot be selected.
bool Tinputwindow::SG1SelectCell(int col, int) { return col < EntryCol::InCharge; }

bool Tinputwindow::SG1KeyDown(QKeyEvent *event)
{
    const int col = SG1->col();
    const int row = SG1->row();
    // A true result consumes the key. Left and Right move only among subject cells: past the last
    // subject they wrap to the first subject of the next row, and before the first they wrap to
    // the last subject of the previous row. Row 0 is the header.
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) {
        if (col < EntryCol::FirstSub || col >= EntryCol::InCharge)
            return true;
        const int last = EntryCol::InCharge - 1;
        if (event->key() == Qt::Key_Right) {
            if (col < last)
                SG1->setCurrent(col + 1, row);
            else if (row < SG1->rowCount() - 1)
                SG1->setCurrent(EntryCol::FirstSub, row + 1);
        } else {
            if (col > EntryCol::FirstSub)
                SG1->setCurrent(col - 1, row);
            else if (row > 1)
                SG1->setCurrent(last, row - 1);
        }
        return true;
    }
    if (event->key() == Qt::Key_Backspace && !SG1->cellEditor()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // "○削除はBackSpace": on a cell not being typed in, Backspace opens the
        // editor and deletes the whole score, as typing replaces it.
        SG1->edit(SG1->model()->index(row, col));
        if (auto *editor = qobject_cast<QLineEdit *>(SG1->cellEditor())) {
            editor->selectAll();
            editor->backspace();
        }
        return true;
    }
    const QString text = event->text();
    // Control keys and modified keys are passed on for the grid to handle.
    if (text.isEmpty() || text.at(0) == QLatin1Char('\b') || text.at(0) == QLatin1Char('\r')
        || text.at(0) == QLatin1Char('\n') || text.at(0).unicode() == 0x1B
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (!isScoreCharacter(text.at(0))) {
        m_context.dialogs->message(charRefused);
        return true;
    }
    // A "-" is taken only at the start of a cell.
    if (auto *editor = qobject_cast<QLineEdit *>(SG1->cellEditor()); editor && editor->hasFocus()) {
        QString next = editor->text();
        if (editor->hasSelectedText())
            next.remove(editor->selectionStart(), editor->selectedText().size());
        const int at = editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
        next.insert(at, text.at(0));
        if (!isPartialScoreText(cellBytes(next))) {
            m_context.dialogs->message(charRefused);
            return true;
        }
    }
    return false;
}

void Tinputwindow::SG1SetEditText(int col, int row)
{
    // Echoes of programmatic writes and cells outside the subjects are ignored.
    if (m_adjusting || row < 1 || row > int(m_rows.size()) || col < EntryCol::FirstSub || col >= EntryCol::InCharge)
        return;
    EntryRow &entry = m_rows[size_t(row - 1)];
    const QByteArray typed = cellBytes(SG1->cells(col, row));
    m_adjusting = true;
    if (!isPartialScoreText(typed)) {
        // Pasted text: only digits with an optional leading "-" are taken.
        setGridCell(col, row, entry.cells[size_t(col)]);
        m_adjusting = false;
        m_context.dialogs->message(charRefused);
        return;
    }
    entry.cells[size_t(col)] = typed;
    // Totals are kept only for test items and only after showgroup has filled the grid.
    if (!m_filled || !isTestItem(m_view.item)) {
        m_adjusting = false;
        return;
    }
    // The total is computed from the row with this cell's subject index. If it would pass 100, the
    // cell is emptied and the total is still rewritten.
    const RunningTotal total = rowRunningTotal(entry, col - EntryCol::FirstSub);
    if (total.exceeded)
        setGridCell(col, row, QByteArray());
    setGridCell(EntryCol::Total, row, total.total);
    m_adjusting = false;
    // The message comes only after m_adjusting is cleared, once the grid and row agree.
    if (total.exceeded)
        m_context.dialogs->message(overHundred);
    showaverages();
}

// ---- leaving

void Tinputwindow::returnToOpener()
{
    // Turning m_loaded off stops further radio changes from committing while the registry switches
    // screens.
    m_loaded = false;
    m_context.windows->leave(this);
}

void Tinputwindow::leaveScreen()
{
    // A failed check, or a refused unsaved exit, keeps the user on this screen.
    if (!scorecommit() || !scoresave())
        return;
    returnToOpener();
}

void Tinputwindow::SB3Click() { leaveScreen(); }

void Tinputwindow::SB1Click() { leaveScreen(); }

void Tinputwindow::BitBtn1Click()
{
    // The table is committed and saved first, because this screen is replaced below.
    if (!scorecommit() || !scoresave())
        return;
    WindowRegistry &windows = *m_context.windows;
    // If the registry does not yield that screen type, the entry screen stays as it is.
    auto *editor = dynamic_cast<Theijyow *>(windows.create(screen::Theijyow));
    if (!editor)
        return;
    editor->setTeacherNo(m_setup.teacherNo);
    QStringList shown;
    // The daily-score names are the captions of the items after TestCount.
    for (int i = TestCount + 1; i <= ItemCount; ++i)
        shown << m_setup.itemCaption(i);
    editor->setShownNames(shown);
    // The return entry follows the entry this screen was opened by, recognised from SB1's
    // visibility.
    editor->setReturnEntry(SB1->isVisible() ? entry::inputkanri : entry::windowstart);
    m_loaded = false;
    windows.replace(this, screen::Theijyow);
}

void Tinputwindow::BitBtn2Click()
{
    // The rows as the grid shows them: the screen is disabled while they are read.
    struct SpokenRow
    {
        QByteArray reading;
        std::array<QByteArray, 6> subs;
        QByteArray total;
    };
    std::vector<SpokenRow> rows;
    for (int r = 1; r < SG1->rowCount(); ++r) {
        SpokenRow row;
        // The reading comes from the family-kana column of the matched student; the table row is
        // slot + 1. A cell that cannot be encoded becomes empty.
        if (const auto slot
            = speechSlot(SG1->cells(EntryCol::Class, r), SG1->cells(EntryCol::Number, r), m_setup.woman))
            row.reading = m_table.text(*slot + 1, GradeTable::FamilyKanaColumn);
        for (int x = 0; x < 6; ++x)
            row.subs[size_t(x)] = sjis::tryEncode(SG1->cells(EntryCol::FirstSub + x, r)).value_or(QByteArray());
        row.total = sjis::tryEncode(SG1->cells(EntryCol::Total, r)).value_or(QByteArray());
        rows.push_back(row);
    }
    m_context.windows->openSub(screen::Ttvspeechsw, this, [rows = std::move(rows)](QWidget *w) {
        auto *speech = dynamic_cast<ReadAloudWindow *>(w);
        if (!speech)
            return;
        // The rows are captured by value, so later edits do not change what is read. Ticks beyond
        // six are ignored, and missing ones count as false.
        speech->start(int(rows.size()), [rows](int r, const std::vector<bool> &ticked) {
            const SpokenRow &row = rows[size_t(r)];
            std::array<bool, 6> boxes{};
            for (size_t x = 0; x < boxes.size() && x < ticked.size(); ++x)
                boxes[x] = ticked[x];
            return sjis::decode(speechText(row.reading, row.subs, boxes, row.total));
        });
    });
}

// ---- print and export

QString Tinputwindow::itemCaption() const { return m_setup.itemCaption(checkedItem()); }

QString Tinputwindow::groupCaption() const
{
    // An elective group uses its configured name; a class uses its caption for the setup's
    // classno.
    return m_view.elective ? m_setup.electiveNames[size_t(m_view.group - 1)]
                           : classCaption(m_view.group, m_setup.classno);
}

void Tinputwindow::SB2Click()
{
    if (!m_context.dialogs->confirm(
            QStringLiteral(
                "現在表示しているデータを印刷します\rＡ４用紙をセットして「はい」をクリックしてください\r「いいえ」をクリックすると印刷を中止します"),
            Dialogs::YesByDefault))
        return;
    // The print uses committed rows. showgroup redraws them from the table before the sheet is
    // built.
    if (!scorecommit())
        return;
    showgroup();

    ScoreSheet sheet;
    sheet.geometry = SheetGeometry::of(SEh->value(), SEc->value());
    sheet.schoolName = sjis::tryEncode(m_context.schoolName).value_or(QByteArray());
    sheet.title = sjis::encode(sheetTitle(m_setup.gradeLabel(), m_setup.subjectLabel(), m_setup.teacherLabel(),
                                          m_view.elective, m_view.elective ? groupCaption() : QString(), itemCaption()),
                               QStringLiteral("表題"));
    for (const EntryRow &row : m_rows)
        sheet.lines.push_back(sheetLine(row, m_view.column, isTestItem(m_view.item)));
    sheet.jobs = sheetJobs(m_rows, m_view.elective, m_view.mixedOrder);
    // The chosen printer is selected only when printers are known and one is chosen in the list.
    if (m_context.printers && ComboBox1->currentIndex() >= 0)
        m_context.printers->select(ComboBox1->currentIndex());
    // Without a printing service, an Error is thrown before anything is printed.
    if (!m_context.printing)
        throw Error(QStringLiteral("プリンタが選択されていません"));
    printScoreSheet(*m_context.printing, sheet);
}

void Tinputwindow::BBEClick()
{
    const QString name = scoreCsvFileName(m_setup.gradeLabel(), m_setup.subjectLabel(), m_setup.teacherLabel(),
                                          itemCaption(), m_view.elective, groupCaption());
    const QString path = scoreCsvPath(m_context.programFolder, name);
    if (!m_context.dialogs->confirm(QStringLiteral("現在表示しているデータを\rファイル名「")
                                        + QDir::toNativeSeparators(path)
                                        + QStringLiteral("」\rで保存します\r処理を実行してよろしいですか"),
                                    Dialogs::YesByDefault))
        return;
    // The export takes the grid as shown, without the check or the commit that printing does.
    pullGrid();
    exportScoreCsv(path, m_setup.rosterPath(), m_rows, m_view.column);
    m_context.dialogs->message(QStringLiteral("処理を終了しました"));
}

// ---- window events

void Tinputwindow::FormShow() { fillPrinterList(ComboBox1, m_context.printers, m_context.defaultPrinter); }

// Only the registry's own closing lets the window close; otherwise the close is refused.
void Tinputwindow::closeEvent(QCloseEvent *event)
{
    // No close box: left only through the buttons, which commit and save first.
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
