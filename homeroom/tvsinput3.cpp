/*
 * A window for editing a class's career rows in StringGrid1. Start loads the rows and two school
 * pick lists, and the column-group check boxes decide which columns have width. Clicking a cell
 * records m_clickCol and m_clickRow; the drawing code and pick both read them, so a school can be
 * clicked in a pick list and then double-clicked to fill that cell. A heading double-click sorts
 * the rows, and the rows shown can be exported to CSV or printed. Closing runs FormClose, which
 * saves only after a successful Start and then stores the check-box states in the settings file.
 */
#include "homeroom/tvsinput3.h"

#include "core/appcontext.h"
#include "core/lib/network.h"
#include "core/lib/printing.h"
#include "core/lib/settings.h"
#include "core/screennames.h"
#include "homeroom/lib/careergrid.h"
#include "homeroom/lib/careerlist.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/linefile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/numberbox.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace tvr {

using namespace career;

namespace {

// Aqua marks the clicked cells and the clicked pick-list row, Silver is the rule under each data
// row, and Navy colours the section captions.
const QColor Aqua(0x00, 0xFF, 0xFF);
const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor Navy(0x00, 0x00, 0x80);

// Columns for which the grid leaves the input method on (see the loop after setCanEdit); every
// other column has it switched off.
bool hiraganaInput(int col)
{
    return columnKind(col) == ColumnKind::ExamNo || (col >= 74 && col <= 78) || (col >= 80 && col <= 83);
}

// The school lists the teacher picks a school code from.
Grid *pickList(Grid *g)
{
    // Returns the same grid, so it can wrap makeGrid inline; the vertical scroll bar stays visible
    // whether or not the list overflows.
    g->setDefaultRowHeight(16);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return g;
}

} // namespace

Ttvsinput3w::Ttvsinput3w(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_context(context)
{
    // FormShow is handed to setUpScreen inside guarded, so an error raised while filling the
    // printer list goes to the dialogs.
    setUpScreen(this, screen::Ttvsinput3w, QStringLiteral("進路データインプット"), Placement::Centred, Opening::Each,
                guarded(*context.dialogs, [this] { FormShow(); }));
    setFixedSize(801, 581);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    Dialogs &dialogs = *context.dialogs;

    StringGrid1 = makeGrid(this, "StringGrid1", ColumnCount, 2, 4, 1);
    StringGrid1->setGeometry(8, 8, 785, 330);
    StringGrid1->setDefaultRowHeight(18);
    StringGrid1->setGridLines(false);
    StringGrid1->setEditing(true);
    StringGrid1->setDialogs(&dialogs);
    // Row 0 holds the headings written at the end of the constructor, so only rows from 1 on can
    // be edited, and only in columns that isEditable allows.
    StringGrid1->setCanEdit([](int col, int row) { return row >= 1 && isEditable(col); });
    for (int c = 0; c < ColumnCount; ++c)
        StringGrid1->setInputMethodOff(c, !hiraganaInput(c));
    // The hook's result is StringGrid1KeyDown's: true means the arrow key was consumed and the
    // grid should not move on its own.
    StringGrid1->setKeyHook([this](QKeyEvent *e) { return StringGrid1KeyDown(e); });
    StringGrid1->setDrawHook([this](QPainter &p, const QRect &r, int col, int row, Grid::CellState s) {
        StringGrid1DrawCell(p, r, col, row, s.fixed);
    });
    connectGuarded(StringGrid1, &Grid::cellEdited, this, &Ttvsinput3w::StringGrid1SetEditText, dialogs);
    connectGuarded(StringGrid1, &Grid::cellMouseReleased, this, &Ttvsinput3w::StringGrid1MouseUp, dialogs);
    connectGuarded(StringGrid1, &Grid::cellDoubleClicked, this, &Ttvsinput3w::StringGrid1DblClick, dialogs);

    // Column groups and the export.
    auto *GroupBox1 = named(new QGroupBox(QStringLiteral("データ選択"), this), "GroupBox1", 8, 344, 380, 230);
    auto *choices = new QGridLayout(GroupBox1);
    choices->setVerticalSpacing(0);
    choices->setContentsMargins(6, 2, 6, 2);
    int gridRow = 0;
    int group = 1;
    // The sections hold 4+4+6+6+4 = 24 groups, numbered 1..24 across sections. Each section gets a
    // navy caption in column 0, with its boxes three to a row in columns 1–3.
    for (const int count : {4, 4, 6, 6, 4}) {
        auto *label = new QLabel(sectionCaption(group), GroupBox1);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Navy);
        label->setPalette(pal);
        choices->addWidget(label, gridRow, 0);
        for (int k = 0; k < count; ++k, ++group) {
            auto *box = named(new QCheckBox(groupCaption(group), GroupBox1), QStringLiteral("CheckBox%1").arg(group));
            // CheckBox is 0-based while group is 1-based, so CheckBox1 lands at index 0.
            CheckBox[size_t(group - 1)] = box;
            choices->addWidget(box, gridRow + k / 3, 1 + k % 3);
            onCheckChange(box, this, dialogs, &Ttvsinput3w::CheckBox1Click);
        }
        // This is a ceiling division by three: 4 boxes → (4+2)/3 = 2 rows, and 6 boxes → 8/3 = 2
        // rows. The export button therefore ends on row 10, column 3.
        gridRow += (count + 2) / 3;
    }
    BitBtn3 = makeButton(GroupBox1, "BitBtn3", QStringLiteral("エクスポート"));
    choices->addWidget(BitBtn3, gridRow, 3);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &Ttvsinput3w::BitBtn3Click, dialogs);

    // Pick lists.
    auto *GroupBox3 = named(new QGroupBox(QStringLiteral("学校コード"), this), "GroupBox3", 394, 344, 250, 230);
    auto *lists = new QVBoxLayout(GroupBox3);
    lists->setSpacing(1);
    lists->addWidget(new QLabel(QStringLiteral("私立高校等"), GroupBox3));
    StringGrid2 = pickList(makeGrid(GroupBox3, "StringGrid2", 4, 5, 0, 0));
    lists->addWidget(StringGrid2);
    lists->addWidget(new QLabel(QStringLiteral("公立高校等"), GroupBox3));
    StringGrid3 = pickList(makeGrid(GroupBox3, "StringGrid3", 4, 5, 0, 0));
    lists->addWidget(StringGrid3);
    // The lambdas read m_privateRow and m_publicRow at paint time, so the highlight follows the
    // latest mouse-up in that list.
    StringGrid2->setDrawHook([this](QPainter &p, const QRect &r, int col, int row, Grid::CellState) {
        pickListDrawCell(StringGrid2, m_privateRow, p, r, col, row);
    });
    StringGrid3->setDrawHook([this](QPainter &p, const QRect &r, int col, int row, Grid::CellState) {
        pickListDrawCell(StringGrid3, m_publicRow, p, r, col, row);
    });
    connectGuarded(StringGrid2, &Grid::cellMouseReleased, this, &Ttvsinput3w::StringGrid2MouseUp, dialogs);
    connectGuarded(StringGrid3, &Grid::cellMouseReleased, this, &Ttvsinput3w::StringGrid3MouseUp, dialogs);
    connectGuarded(StringGrid2, &Grid::cellDoubleClicked, this, &Ttvsinput3w::StringGrid2DblClick, dialogs);
    connectGuarded(StringGrid3, &Grid::cellDoubleClicked, this, &Ttvsinput3w::StringGrid3DblClick, dialogs);

    // The list print.
    auto *GroupBox4 = named(new QGroupBox(QStringLiteral("一覧印刷"), this), "GroupBox4", 650, 344, 143, 150);
    auto *print = new QGridLayout(GroupBox4);
    ComboBox1 = named(new QComboBox(GroupBox4), "ComboBox1");
    print->addWidget(ComboBox1, 0, 0, 1, 2);
    print->addWidget(new QLabel(QStringLiteral("部数"), GroupBox4), 1, 0);
    SpinEdit1 = named(new NumberBox(GroupBox4), "SpinEdit1");
    // The number of printed copies is limited to 1–30.
    SpinEdit1->setRange(1, 30);
    SpinEdit1->setValue(1);
    print->addWidget(SpinEdit1, 1, 1);
    BitBtn2 = makeButton(GroupBox4, "BitBtn2", QStringLiteral("一覧印刷"));
    print->addWidget(BitBtn2, 2, 0, 1, 2);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Ttvsinput3w::BitBtn2Click, dialogs);

    BitBtn1 = placed(makeButton(this, "BitBtn1", QStringLiteral("担任メニューに戻る")), 650, 524, 143, 44);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Ttvsinput3w::BitBtn1Click, dialogs);

    // FormCreate: headings and the first widths.
    StringGrid1->gridModel()->setRowTexts(0, headingRow());
    for (int c = 0; c < ColumnCount; ++c)
        StringGrid1->setColWidth(c, c <= 2 ? width(20) : c == 3 ? width(80) : 0);
    for (Grid *g : {StringGrid2, StringGrid3})
        g->setColWidth(1, width(173));
    StringGrid2->setColWidth(2, width(30));
}

// Design widths are scaled by the horizontal logical DPI, so the layout keeps its proportions on
// high-DPI screens.
int Ttvsinput3w::width(int design) const { return scaledWidth(design, logicalDpiX()); }

void Ttvsinput3w::FormShow()
{
    fillPrinterList(ComboBox1, m_context.printers, m_context.defaultPrinter, OutsideList::Last);
}

void Ttvsinput3w::Start()
{
    const Settings settings = Settings::in(m_context.programFolder);
    m_woman = settings.woman();

    // The pick lists are filled before the class rows, because fillNames completes each row from
    // m_lists.
    m_lists = pickLists(readKoukou(m_context.programFolder));
    fillPickList(StringGrid2, m_lists.privateList);
    fillPickList(StringGrid3, m_lists.publicList);

    const std::vector<LoadedRow> rows = loadClass(m_context.programFolder, m_class, m_woman);
    // The grid keeps at least one data row under the heading: with no students, rowCount is 2 and
    // row 1 stays blank.
    StringGrid1->setRowCount(std::max<int>(2, int(rows.size()) + 1));
    m_rows.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        QStringList cells = rows[i].cells;
        fillNames(cells, m_lists);
        setStudentRow(int(i) + 1, cells);
        // Row i goes to grid row i+1. m_rows keeps each loaded row by its slot for saveClass; a
        // repeated slot keeps the last row.
        m_rows[rows[i].slot] = rows[i];
    }
    // m_loaded is set only after loading succeeds; if anything above throws, FormClose later skips
    // both saving and the settings write.
    m_loaded = true;

    for (int g = 1; g <= GroupCount; ++g)
        CheckBox[size_t(g - 1)]->setChecked(
            settings.ini().readBool(QStringLiteral("Sinro"), QStringLiteral("Data%1").arg(g), false));
    // Called once more after the boxes are set, so the column widths are applied even when no box
    // changed state.
    CheckBox1Click();
}

void Ttvsinput3w::fillPickList(Grid *grid, const QList<PickRow> &list)
{
    // An empty list leaves the grid with the rows makeGrid gave it.
    if (list.isEmpty())
        return;
    grid->setRowCount(int(list.size()));
    for (int r = 0; r < int(list.size()); ++r)
        grid->gridModel()->setRowTexts(r, {list[r].code, list[r].name, list[r].sex});
}

QList<QStringList> Ttvsinput3w::studentRows() const
{
    QList<QStringList> rows;
    // Starts at 1 to skip the heading row; row r of the grid becomes entry r−1 of the result.
    for (int r = 1; r < StringGrid1->rowCount(); ++r)
        rows.append(StringGrid1->gridModel()->rowTexts(r));
    return rows;
}

void Ttvsinput3w::setStudentRow(int row, const QStringList &cells)
{
    StringGrid1->gridModel()->setRowTexts(row, cells);
}

void Ttvsinput3w::CheckBox1Click()
{
    for (int c = 4; c < ColumnCount; ++c) {
        const int g = columnGroup(c);
        // Columns whose group is below 1 always stay at width 0.
        const bool shown = g >= 1 && CheckBox[size_t(g - 1)]->isChecked();
        StringGrid1->setColWidth(c, shown ? width(designWidth(c)) : 0);
    }
    // The recorded click column is reset and the grid repainted, so the aqua highlight drawn from
    // m_clickCol is redrawn at once.
    m_clickCol = 0;
    StringGrid1->viewport()->update();
}

void Ttvsinput3w::StringGrid1SetEditText(int col, int row)
{
    if (row < 1)
        return;
    QStringList cells = StringGrid1->gridModel()->rowTexts(row);
    // typed may change other cells of the row too, but only the cell just after the edited one is
    // written back, and only when its text differs.
    typed(cells, col, m_lists);
    if (col + 1 < ColumnCount && cells[col + 1] != StringGrid1->cells(col + 1, row))
        StringGrid1->setCells(col + 1, row, cells[col + 1]);
}

void Ttvsinput3w::StringGrid1MouseUp(int col, int row)
{
    // These feed pick and the aqua highlight in StringGrid1DrawCell, hence the repaint.
    m_clickCol = col;
    m_clickRow = row;
    StringGrid1->viewport()->update();
}

void Ttvsinput3w::StringGrid2MouseUp(int, int row)
{
    m_privateRow = row;
    StringGrid2->viewport()->update();
}

void Ttvsinput3w::StringGrid3MouseUp(int, int row)
{
    m_publicRow = row;
    StringGrid3->viewport()->update();
}

void Ttvsinput3w::StringGrid1DblClick(int col, int row)
{
    // A heading double-click sorts every student row. When sortBy returns false, the grid is left
    // untouched.
    if (row == 0) {
        QList<QStringList> rows = studentRows();
        if (!sortBy(rows, col))
            return;
        for (int r = 0; r < int(rows.size()); ++r)
            setStudentRow(r + 1, rows[r]);
        return;
    }
    if (row < 1 || row >= StringGrid1->rowCount())
        return;
    QStringList cells = StringGrid1->gridModel()->rowTexts(row);
    // A data-cell double-click lets cycled change the row, which is written back only when cycled
    // reports a change.
    if (cycled(cells, col))
        setStudentRow(row, cells);
}

void Ttvsinput3w::StringGrid2DblClick() { pick(m_lists.privateList, m_privateRow, true); }

void Ttvsinput3w::StringGrid3DblClick() { pick(m_lists.publicList, m_publicRow, false); }

void Ttvsinput3w::pick(const QList<PickRow> &list, int listRow, bool privateList)
{
    // Both a student row (recorded by StringGrid1MouseUp) and a valid pick-list row (recorded by
    // that list's mouse-up) are needed; otherwise the double-click does nothing.
    if (m_clickRow < 1 || m_clickRow >= StringGrid1->rowCount() || listRow < 0 || listRow >= int(list.size()))
        return;
    QStringList cells = StringGrid1->gridModel()->rowTexts(m_clickRow);
    if (picked(cells, m_clickCol, list[listRow], privateList))
        setStudentRow(m_clickRow, cells);
}

bool Ttvsinput3w::StringGrid1KeyDown(QKeyEvent *event)
{
    // While a cell editor is open, arrows go to the editor unchanged.
    if (StringGrid1->cellEditor())
        return false;
    const int key = event->key();
    if (key != Qt::Key_Right && key != Qt::Key_Left)
        return false;
    const int step = key == Qt::Key_Right ? 1 : -1;
    // The arrow skips hidden (zero-width) columns and never goes below column 4. Example: from
    // column 5 with 6–9 hidden and 10 shown, Right lands on 10. If no shown column exists that
    // way, the cursor stays put, yet the key is still consumed.
    for (int c = StringGrid1->col() + step; c >= 4 && c < ColumnCount; c += step)
        if (StringGrid1->colWidth(c) > 0) {
            StringGrid1->setCol(c);
            break;
        }
    return true;
}

void Ttvsinput3w::StringGrid1DrawCell(QPainter &painter, const QRect &rect, int col, int row, bool fixed)
{
    const QString text = StringGrid1->cells(col, row);
    QFont font = this->font();
    if (fixed) {
        painter.fillRect(rect, palette().color(QPalette::Button));
        // The heading of the column the rows are sorted by is drawn bold and blue.
        const bool sorting = row == 0 && sortsBy(col);
        font.setBold(sorting);
        painter.setPen(sorting ? QColor(Qt::blue) : palette().color(QPalette::ButtonText));
    } else {
        const ColumnKind clicked = columnKind(m_clickCol);
        bool aqua = false;
        if (row == m_clickRow) {
            // On the clicked row, a code cell lights up together with the name to its right, and a
            // name cell together with the code to its left; any other clicked column gives no
            // highlight.
            if (clicked == ColumnKind::PrivateCode || clicked == ColumnKind::PublicCode)
                aqua = col == m_clickCol || col == m_clickCol + 1;
            else if (clicked == ColumnKind::PrivateName || clicked == ColumnKind::PublicName)
                aqua = col == m_clickCol || col == m_clickCol - 1;
        }
        painter.fillRect(rect, aqua ? Aqua : palette().color(QPalette::Base));
        painter.setPen(Silver);
        // The silver rule is drawn 17 px below each cell's top, at the foot of an 18-px row.
        painter.drawLine(rect.left(), rect.top() + 17, rect.right(), rect.top() + 17);
        painter.setPen(palette().color(QPalette::Text));
    }
    painter.setFont(font);
    const QRect inner = rect.adjusted(3, 3, 0, 0);
    const bool left = row >= 1 && leftAligned(col);
    // Left-aligned text is inset 3 px. Centred text uses the full cell width, with only the 3-px
    // top inset.
    painter.drawText(left ? inner : QRect(rect.left(), inner.top(), rect.width(), inner.height()),
                     (left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop, text);
}

void Ttvsinput3w::pickListDrawCell(Grid *grid, int clickedRow, QPainter &painter, const QRect &rect, int col, int row)
{
    painter.fillRect(rect, row == clickedRow ? Aqua : palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    // Column 1 is left-aligned with a 3-px inset; the other pick-list columns are centred.
    const QRect inner = rect.adjusted(col == 1 ? 3 : 0, 3, 0, 0);
    painter.drawText(inner, (col == 1 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop, grid->cells(col, row));
}

void Ttvsinput3w::BitBtn3Click()
{
    const QString cls = QString::number(m_class);
    // The question spells out the folder and the file name Sinro<class>組.csv, with \r breaking the
    // lines of the box.
    if (!m_context.dialogs->confirm(QDir::toNativeSeparators(m_context.programFolder + QStringLiteral("data/exp/"))
                                        + QStringLiteral(" フォルダに\rファイル名 Sinro") + cls
                                        + QStringLiteral("組.csv で保存します\r実行してよろしいですか"),
                                    Dialogs::YesByDefault))
        return;
    // The window stays disabled until the save returns, so no edit or second press can happen
    // during the write.
    DisabledWhileBusy busy(this);
    // Only the grid's rows are written, headings first, in their current order; the check boxes do
    // not affect the export.
    linefile::saveText(csvPath(m_context.programFolder, m_class), csvLines(headingRow(), studentRows()));
    m_context.dialogs->message(QStringLiteral("処理を終了しました"));
}

void Ttvsinput3w::BitBtn2Click()
{
    CareerList list;
    list.headings = headingRow();
    list.rows = studentRows();
    for (int c = 0; c < ColumnCount; ++c)
        list.widths.push_back(StringGrid1->colWidth(c));
    if (!fitsPage(list.widths)) {
        m_context.dialogs->message(
            QStringLiteral("選択している項目が多すぎます\r項目を減らしてから再度印刷を実行して下さい"));
        return;
    }
    if (!m_context.dialogs->confirm(QStringLiteral("印刷を実行してよろしいですか？"), Dialogs::YesByDefault))
        return;
    // Throwing here ends the press before the window is disabled or a printer is chosen.
    if (!m_context.printing || !m_context.printing->device())
        throw Error(QStringLiteral("プリンタが選択されていません"));
    DisabledWhileBusy busy(this);
    if (m_context.printers && ComboBox1->currentIndex() >= 0)
        m_context.printers->select(ComboBox1->currentIndex());
    m_context.printing->a4set();
    PrintDevice &device = *m_context.printing->device();
    device.setCopies(SpinEdit1->value());
    printCareerList(device, list);
}

void Ttvsinput3w::BitBtn1Click()
{
    // When the window registry holds this window for the screen, leaving goes through it;
    // otherwise the window just closes, which still runs closeEvent.
    if (m_context.windows && m_context.windows->find(screen::Ttvsinput3w) == this)
        m_context.windows->leave(this);
    else
        close();
}

bool Ttvsinput3w::FormClose()
{
    if (!m_loaded)
        return true; // a screen whose load failed never writes back
    // The answer decides only whether the rows are saved; the column groups are written either
    // way.
    if (m_context.dialogs->confirm(QStringLiteral("データを保存しますか？"), Dialogs::YesByDefault)) {
        // In client mode the save also gets the data folder; otherwise that path is empty.
        const SaveTarget target{m_context.programFolder, m_context.clientMode ? m_context.dataFolder : QString(),
                                m_woman};
        try {
            saveClass(target, studentRows(), m_rows);
        } catch (const Error &e) {
            m_context.dialogs->error(e.message());
            // Answering No keeps the window open, and the column groups stay unwritten.
            if (!m_context.dialogs->confirm(QStringLiteral("保存せずに担任メニューに戻りますか？"),
                                            Dialogs::NoByDefault))
                return false;
        }
    }
    // The settings file is rewritten under a lock on the program folder, so two machines sharing
    // it don't write it at the same time.
    NetworkLock lock(m_context.programFolder);
    IniFile ini(settingsPath(m_context.programFolder));
    ini.begin(); // the column groups are written as one replacement of the file
    for (int g = 1; g <= GroupCount; ++g)
        ini.writeBool(QStringLiteral("Sinro"), QStringLiteral("Data%1").arg(g), CheckBox[size_t(g - 1)]->isChecked());
    ini.commit();
    return true;
}

void Ttvsinput3w::closeEvent(QCloseEvent *event)
{
    bool leave = true;
    // runGuarded returns false only when FormClose threw, which happens after any save decision
    // has been made.
    if (!runGuarded(*m_context.dialogs, [&] { leave = FormClose(); }))
        leave = true; // the column groups could not be stored: the error box said so
    event->setAccepted(leave);
}

} // namespace tvr
