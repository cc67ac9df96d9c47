/*
 * Manages in one grid the rosters of every grade the session may administer. start loads the
 * grades, and the RB1 and RB2 radios switch column widths between the basic view and the elective
 * view. A double-click toggles the clicked cell, the arrow keys move through the current view's
 * column range and wrap between rows, and the button checks the rows, saves them and leaves. The
 * mouse-release handler stores the cell that SG1DblClick then toggles. A failed load sets
 * m_loadFailed, which turns the button into a plain exit.
 */
#include "roster/new.h"

#include "core/appcontext.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "platform/error.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"
#include "roster/lib/management.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvr {

namespace m = manage;

Tnewrec::Tnewrec(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::Tnewrec, QStringLiteral("名簿管理"));
    buildControls();
    FormCreate();

    Dialogs &dialogs = *m_context.dialogs;
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tnewrec::BitBtn2Click, dialogs);
    onCheckChange(RB1, this, dialogs, &Tnewrec::RB1Click);
    // Both radios share one handler, which reads only RB1's state.
    onCheckChange(RB2, this, dialogs, &Tnewrec::RB1Click);
    connectGuarded(SG1, &Grid::cellMouseReleased, this, &Tnewrec::SG1MouseUp, dialogs);
    connectGuarded(SG1, &Grid::cellDoubleClicked, this, &Tnewrec::SG1DblClick, dialogs);
    SG1->setDialogs(&dialogs);
    // Editability depends on the column alone, and the key hook consumes a key only when it
    // returns true.
    SG1->setCanEdit([this](int col, int row) { return SG1SelectCell(col, row); });
    SG1->setKeyHook([this](QKeyEvent *event) { return SG1KeyDown(event); });
}

void Tnewrec::buildControls()
{
    auto *captions = new QVBoxLayout;
    for (const QString &text : {QStringLiteral("性別・番号は変更できません　混合番号は必ず半角数字で入力してください"),
                                QStringLiteral("在籍・教科・選択はダブルクリックして変更して下さい"),
                                QStringLiteral("各教科で評価する場合は○、評価しない場合は×にして下さい、")})
        captions->addWidget(new QLabel(text, this));

    RB1 = named(new QRadioButton(QStringLiteral("基本項目"), this), "RB1");
    RB2 = named(new QRadioButton(QStringLiteral("選択授業"), this), "RB2");
    RB1->setChecked(true);
    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("保存してメインメニューに戻る"));

    auto *top = new QHBoxLayout;
    top->addLayout(captions, 1);
    top->addWidget(RB1);
    top->addWidget(RB2);
    top->addWidget(BitBtn2);

    SG1 = named(new Grid(this), "SG1");

    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(SG1, 1);
    resize(980, 640);
}

void Tnewrec::FormCreate()
{
    SG1->setColCount(m::ColumnCount);
    SG1->setRowCount(1);
    SG1->setFixedRows(1);
    SG1->setCentered(true);
    SG1->setTextTop(3);
    SG1->setEditing(true);
    // The captions ask for half-width digits in the mixed-number column, so the input method is
    // turned off there.
    SG1->setInputMethodOff(m::Mixed, true);
    SG1->gridModel()->setRowTexts(0, m::headings());
    const double scale = logicalDpiX() / 96.0;
    // Widths are scaled by logical DPI over 96, so at 120 dpi a width of 20 becomes 25.
    for (int c : {0, 1, 2, 3, m::Sex, m::Enrolled})
        SG1->setColWidth(c, int(20 * scale));
    for (int c : {m::Family, m::Given})
        SG1->setColWidth(c, int(50 * scale));
}

void Tnewrec::start()
{
    const Settings settings = Settings::in(m_context.programFolder);
    m_woman = settings.woman();
    const Session session = Session::load(m_context.programFolder);

    QList<QStringList> rows;
    try {
        for (int g = 1; g <= GradeCount; ++g) {
            if (!session.gradeAdmin(g) && !session.isAdministrator())
                continue;
            const RosterImage roster = RosterImage::load(rosterPath(m_context.programFolder, g));
            // Rows are appended grade by grade, in order from 1 to GradeCount.
            rows += m::gradeRows(roster, g, settings.classCount(g), m_woman);
        }
    } catch (const Error &e) {
        // Nothing half-loaded is shown, and a screen whose load failed never writes.
        m_loadFailed = true;
        // Clearing the rows leaves only the heading row in the grid.
        rows.clear();
        m_context.dialogs->error(e.message());
    }
    SG1->setRowCount(1 + int(rows.size()));
    GridModel *model = SG1->gridModel();
    for (int i = 0; i < rows.size(); ++i)
        model->setRowTexts(i + 1, rows[i]);
    // Applies the current view's widths and puts the cursor on the first cell of its range in row
    // 1.
    RB1Click();
}

void Tnewrec::RB1Click()
{
    const bool basic = RB1->isChecked();
    // Columns are hidden by giving them width 0 rather than removing them, so row texts keep their
    // positions for toggle, check and save.
    SG1->setFixedCols(basic ? 3 : 10);
    SG1->setColWidth(m::FamilyKana, basic ? 100 : 0);
    SG1->setColWidth(m::GivenKana, basic ? 100 : 0);
    for (int c = m::FirstMark; c < m::FirstElective; ++c)
        SG1->setColWidth(c, basic ? 20 : 0);
    for (int c = m::FirstElective; c < m::ColumnCount; ++c)
        SG1->setColWidth(c, basic ? 0 : electiveWidth());
    SG1->setFocus();
    SG1->setTopRow(1);
    SG1->setLeftCol(SG1->fixedCols());
    SG1->setCurrent(rangeFirst(), 1);
}

int Tnewrec::electiveWidth() const
{
    // 30 pixels, wider where the screen's font needs more for "国S10" and the like.
    const QFontMetrics metrics(SG1->font());
    int width = 30;
    for (int c = m::FirstElective; c < m::ColumnCount; ++c)
        width = std::max(width, metrics.horizontalAdvance(SG1->cells(c, 0)) + 4);
    return width;
}

int Tnewrec::rangeFirst() const { return RB1->isChecked() ? m::Mixed : m::FirstElective; }
int Tnewrec::rangeLast() const { return RB1->isChecked() ? m::FirstElective - 1 : m::ColumnCount - 1; }

bool Tnewrec::SG1SelectCell(int col, int) { return m::editable(col); }

void Tnewrec::SG1MouseUp(int col, int row)
{
    // The position is kept because the double-click handler takes no arguments.
    m_mouseCol = col;
    m_mouseRow = row;
    SG1->viewport()->update();
}

void Tnewrec::SG1DblClick()
{
    const int r = m_mouseRow, c = m_mouseCol;
    // Skips the heading row, the initial -1 and rows beyond the grid.
    if (r <= 0 || r >= SG1->rowCount())
        return;
    QStringList row = SG1->gridModel()->rowTexts(r);
    // The toggle works on a copy of the row, and the cell is written back only when it changed.
    if (m::toggle(row, c))
        SG1->setCells(c, r, row[c]);
}

bool Tnewrec::SG1KeyDown(QKeyEvent *event)
{
    // Inside an open cell editor the arrows move the caret.
    // The arrows of the number pad carry the keypad modifier and count as arrows.
    if (SG1->cellEditor() || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int col = SG1->col(), row = SG1->row();
    if (event->key() == Qt::Key_Right) {
        // Right from the last column of the range goes to the first column of the next row. On the
        // last row the key is still consumed and nothing moves.
        if (col < rangeLast())
            SG1->setCurrent(col + 1, row);
        else if (row + 1 < SG1->rowCount())
            SG1->setCurrent(rangeFirst(), row + 1);
        return true;
    }
    if (event->key() == Qt::Key_Left) {
        // Left from the first column of the range goes to the last column of the row above,
        // stopping at row 1.
        if (col > rangeFirst())
            SG1->setCurrent(col - 1, row);
        else if (row > 1)
            SG1->setCurrent(rangeLast(), row - 1);
        return true;
    }
    return false;
}

void Tnewrec::BitBtn2Click()
{
    // After a failed load nothing is saved and the button only leaves.
    if (!m_loadFailed) {
        QList<QStringList> rows;
        rows.reserve(SG1->rowCount() - 1);
        for (int r = 1; r < SG1->rowCount(); ++r)
            rows.append(SG1->gridModel()->rowTexts(r));
        if (const auto problem = m::check(rows, m_woman)) {
            if (!RB1->isChecked())
                checkAndFire(RB1, true); // the typed columns are in the basic view
            // The problem's row counts data rows from 0, so 1 is added to reach the grid row.
            SG1->setCurrent(problem->column, problem->row + 1);
            m_context.dialogs->message(problem->message);
            if (!m_context.dialogs->confirm(QStringLiteral("保存せずにメインメニューに戻りますか？"),
                                            Dialogs::NoByDefault))
                return;
        } else {
            try {
                m::save(m_context.programFolder, rows, m_woman);
            } catch (const Error &e) {
                // When saving fails, declining to leave keeps the screen open with its edits.
                m_context.dialogs->error(e.message());
                if (!m_context.dialogs->confirm(QStringLiteral("保存せずにメインメニューに戻りますか？"),
                                                Dialogs::NoByDefault))
                    return;
            }
        }
    }
    leave();
}

void Tnewrec::leave() { m_context.windows->leave(this); }

void Tnewrec::closeEvent(QCloseEvent *event)
{
    // No close box: the screen is left only through the save button.
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
