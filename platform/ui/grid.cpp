/*
 * A spreadsheet-like text grid: GridModel keeps every cell as a string, row by row, with the
 * leading rows and columns marked fixed, and Grid shows it in a QTableView. The fixed rows and
 * columns are hidden in the table itself and drawn instead by the two GridHeader views and the
 * GridCorner widget, so they stay put while the rest scrolls. Every current-cell move passes
 * GridSelectionModel to Grid::allowSelect and its select hook, and every key passes the key hook
 * once, from either the grid or GridDelegate's editor filter. Cell sizes live in m_colWidths and
 * m_rowHeights as content sizes, and each table section is that size plus lineWidth().
 */
#include "platform/ui/grid.h"

#include "platform/error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace tvr {

// ===================================================================== model

GridModel::GridModel(int cols, int rows, QObject *parent) : QAbstractTableModel(parent)
{
    // Negative sizes become 0; each row starts as m_cols empty strings, stored row first as
    // m_cells[row][col] although the methods take (col, row).
    m_cols = std::max(0, cols);
    m_cells.resize(std::max(0, rows), QList<QString>(m_cols));
}

// A flat table: any valid parent has no children.
int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_cells.size()); }

int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_cols; }

// Rows are added empty at the end or cut from the end, e.g. going from 5 to 3 removes rows 3 and
// 4.
void GridModel::setRowCount(int rows)
{
    rows = std::max(0, rows);
    const int old = int(m_cells.size());
    if (rows > old) {
        beginInsertRows(QModelIndex(), old, rows - 1);
        m_cells.resize(rows, QList<QString>(m_cols));
        endInsertRows();
    } else if (rows < old) {
        beginRemoveRows(QModelIndex(), rows, old - 1);
        m_cells.resize(rows);
        endRemoveRows();
    }
}

void GridModel::setColCount(int cols)
{
    cols = std::max(0, cols);
    if (cols > m_cols) {
        beginInsertColumns(QModelIndex(), m_cols, cols - 1);
        for (auto &row : m_cells)
            row.resize(cols);
        // m_cols is updated before endInsertColumns so views that query on the end signal see the
        // new count.
        m_cols = cols;
        endInsertColumns();
    } else if (cols < m_cols) {
        beginRemoveColumns(QModelIndex(), cols, m_cols - 1);
        for (auto &row : m_cells)
            row.resize(cols);
        m_cols = cols;
        endRemoveColumns();
    }
}

// An empty role list makes views repaint every cell, because fixed cells take other flags and
// colours.
void GridModel::setFixedRows(int rows)
{
    m_fixedRows = std::max(0, rows);
    // Skipped on an empty model, where index(-1, ...) would name no cell.
    if (!m_cells.empty() && m_cols > 0)
        emit dataChanged(index(0, 0), index(int(m_cells.size()) - 1, m_cols - 1), {});
}

void GridModel::setFixedCols(int cols)
{
    m_fixedCols = std::max(0, cols);
    if (!m_cells.empty() && m_cols > 0)
        emit dataChanged(index(0, 0), index(int(m_cells.size()) - 1, m_cols - 1), {});
}

// Reads outside the grid give an empty string, while setCell throws for the same cell.
QString GridModel::cell(int col, int row) const { return inside(col, row) ? m_cells[row][col] : QString(); }

void GridModel::setCell(int col, int row, const QString &text)
{
    // The message names the cell and the size, e.g. "grid cell (5, 2) outside 5 x 5".
    if (!inside(col, row))
        throw std::out_of_range("grid cell (" + std::to_string(col) + ", " + std::to_string(row) + ") outside "
                                + std::to_string(m_cols) + " x " + std::to_string(m_cells.size()));
    QString &cell = m_cells[row][col];
    // An unchanged text emits nothing, so commits of text already written by typing cause no
    // repaint.
    if (cell == text)
        return;
    cell = text;
    // QModelIndex takes row before column, the reverse of setCell's parameters.
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

QStringList GridModel::rowTexts(int row) const
{
    // Rows outside the grid give an empty list; a row inside always has m_cols entries.
    if (row < 0 || row >= int(m_cells.size()))
        return {};
    return m_cells[row];
}

void GridModel::setRowTexts(int row, const QStringList &texts)
{
    // Texts beyond the column count are dropped, missing ones blank their cells, and only changed
    // cells emit dataChanged.
    for (int c = 0; c < m_cols; ++c)
        setCell(c, row, c < texts.size() ? texts[c] : QString());
}

void GridModel::clearCells()
{
    for (auto &row : m_cells)
        for (QString &cell : row)
            cell.clear();
    // One dataChanged covers the whole grid instead of one per cell.
    if (!m_cells.empty() && m_cols > 0)
        emit dataChanged(index(0, 0), index(int(m_cells.size()) - 1, m_cols - 1), {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::sortRows(int first, int last, const std::function<bool(const QStringList &, const QStringList &)> &less)
{
    first = std::max(first, 0);
    last = std::min(last, int(m_cells.size()) - 1);
    // Fewer than two rows in the clamped range leave the order as it is and emit nothing.
    if (first >= last)
        return;
    // Whole rows move, and the comparator sees each row's text list; equal rows keep their order.
    std::stable_sort(m_cells.begin() + first, m_cells.begin() + last + 1, less);
    emit dataChanged(index(first, 0), index(last, m_cols - 1), {Qt::DisplayRole, Qt::EditRole});
}

bool GridModel::canEdit(int col, int row) const
{
    if (!m_editing || !inside(col, row) || isFixed(col, row))
        return false;
    // With no edit hook every non-fixed cell is editable while editing is on.
    return !m_canEdit || m_canEdit(col, row);
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    // Only the text roles are answered; colours and fonts come from Grid::paintCell.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return cell(index.column(), index.row());
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only EditRole writes, and through setCell, so its change check applies.
    if (!index.isValid() || role != Qt::EditRole || !inside(index.column(), index.row()))
        return false;
    setCell(index.column(), index.row(), value.toString());
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Fixed cells are enabled but can be neither selected nor edited.
    if (isFixed(index.column(), index.row()))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (canEdit(index.column(), index.row()))
        f |= Qt::ItemIsEditable;
    return f;
}

// ============================================================ view helpers

namespace {
// Property names under which each editor carries the cell it was opened on, read back by
// closeEditor.
const char *const kEditCol = "tvrGridCol";
const char *const kEditRow = "tvrGridRow";
} // namespace

// Refuses current-cell moves that the select hook refuses. Every way the view
// moves the current cell (keys, mouse, setCurrentIndex) ends up here.
class GridSelectionModel : public QItemSelectionModel
{
public:
    GridSelectionModel(QAbstractItemModel *model, Grid *grid) : QItemSelectionModel(model, grid), m_grid(grid) {}

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override
    {
        // Clearing (an invalid index) and re-setting the same cell always pass; a refused move
        // changes neither the current cell nor the selection.
        if (index.isValid() && index != currentIndex() && !m_grid->allowSelect(index.column(), index.row()))
            return;
        QItemSelectionModel::setCurrentIndex(index, command);
    }

private:
    Grid *m_grid;
};

// Draws every cell through the grid and edits text cells in a one-line editor
// whose every change goes straight into the cell.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(Grid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view's option state is ignored; paintCell works out selection and focus from the
        // grid itself.
        m_grid->paintCell(*painter, option.rect, index.column(), index.row(), true);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setFont(m_grid->font());
        editor->setProperty(kEditCol, index.column());
        editor->setProperty(kEditRow, index.row());
        // The grid keeps this as its one open editor; commitData and closeEditor ignore any other.
        m_grid->m_editor = editor;
        // Columns marked with setInputMethodOff get an editor that takes no input-method
        // composition.
        if (m_grid->inputMethodOff(index.column()))
            editor->setAttribute(Qt::WA_InputMethodEnabled, false);
        // The persistent index follows the cell through row and column changes and turns invalid
        // if the cell is removed, so a late edit writes nothing.
        const QPersistentModelIndex where(index);
        Grid *grid = m_grid;
        // The editor is the connection's context, so the connection ends with the editor.
        QObject::connect(editor, &QLineEdit::textEdited, editor, [grid, where](const QString &text) {
            if (!where.isValid())
                return;
            // Runs inside the editor's own signal, so boxes opened by slots of cellEdited are
            // queued rather than shown here.
            const BoxDeferral insideEditor;
            grid->gridModel()->setCell(where.column(), where.row(), text);
            emit grid->cellEdited(where.column(), where.row());
        });
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = static_cast<QLineEdit *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // Each typed change writes the cell, and its dataChanged makes the view call this again;
        // writing the same text back would move the cursor to the end.
        if (line->text() != text)
            line->setText(text);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The text is normally in the cell already, so this commit usually changes nothing.
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // A frameless editor covers the cell's rectangle exactly.
        editor->setGeometry(option.rect);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Every event filtered here, including the focus loss that commits and closes the editor,
        // comes from the editor's own handling.
        const BoxDeferral insideEditor;
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The key that opened the editor was already seen by the grid, and
            // a key being passed on below has been seen too.
            if (key == m_grid->m_hookSeen)
                return false;
            // A key the grid is handling itself was shown to the hook in Grid::keyPressEvent; only
            // the delegate's own keys (Enter, Escape, Tab) get handled here.
            if (key == m_grid->m_gridKey)
                return QStyledItemDelegate::eventFilter(object, event);
            // A key the hook swallows reaches neither the delegate nor the editor.
            if (m_grid->runKeyHook(key))
                return true;
            if (QStyledItemDelegate::eventFilter(object, event))
                return true;
            // Let the editor use the key; one it leaves unused travels on to
            // the grid, which must not show it to the hook a second time.
            m_grid->m_hookSeen = key;
            // The editor gets the key while m_hookSeen marks it; a key it ignores propagates
            // through its parents to the grid, whose keyPressEvent skips the hook for it.
            QCoreApplication::sendEvent(object, key);
            m_grid->m_hookSeen = nullptr;
            // Accepted and filtered, so the first delivery stops here and the key is not handled
            // twice.
            key->accept();
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    Grid *m_grid;
};

// The fixed rows (on top, one section per column) or the fixed columns (on
// the left, one section per row). Sections follow the table's scrolling and
// sizes; each section paints the fixed cells of its column or row.
class GridHeader : public QHeaderView
{
public:
    GridHeader(Qt::Orientation orientation, Grid *grid) : QHeaderView(orientation, grid), m_grid(grid)
    {
        // Sections are sized only by Grid, and clicks go to the cell signals, not to header
        // sorting or selection.
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(false);
        setHighlightSections(false);
        // Zero lets sections take whatever size Grid sets.
        setMinimumSectionSize(0);
        setFocusPolicy(Qt::NoFocus);
    }

    // The header's thickness is the total of the fixed rows (top) or fixed columns (left); its
    // length stays the base one.
    QSize sizeHint() const override
    {
        const QSize base = QHeaderView::sizeHint();
        return orientation() == Qt::Horizontal ? QSize(base.width(), m_grid->fixedHeight())
                                               : QSize(m_grid->fixedWidth(), base.height());
    }

    // The fixed cell at a point of this header, or (-1, -1).
    QPoint cellAt(const QPoint &pos) const
    {
        // The position along the header gives the table column or row, scrolling included.
        const int section = logicalIndexAt(orientation() == Qt::Horizontal ? pos.x() : pos.y());
        if (section < 0)
            return {-1, -1};
        // Across the header the fixed rows or columns are stacked, each taking its size plus one
        // grid line.
        const int across = orientation() == Qt::Horizontal ? pos.y() : pos.x();
        const int fixed = orientation() == Qt::Horizontal ? m_grid->fixedRows() : m_grid->fixedCols();
        int start = 0;
        for (int i = 0; i < fixed; ++i) {
            const int size = orientation() == Qt::Horizontal ? m_grid->rowHeight(i) : m_grid->colWidth(i);
            if (size <= 0)
                continue;
            // With fixed rows of 20 and 18 and a line of 1, y 0 to 20 is row 0 and y 21 to 39 is
            // row 1.
            const int end = start + size + m_grid->lineWidth();
            if (across >= start && across < end)
                return orientation() == Qt::Horizontal ? QPoint(section, i) : QPoint(i, section);
            start = end;
        }
        return {-1, -1};
    }

protected:
    // Paints one column (top header) or one row (left header) of the fixed cells, stacked from the
    // header's edge, then the grid lines between them.
    void paintSection(QPainter *painter, const QRect &rect, int section) const override
    {
        const int line = m_grid->lineWidth();
        const int fixed = orientation() == Qt::Horizontal ? m_grid->fixedRows() : m_grid->fixedCols();
        int pos = 0;
        for (int i = 0; i < fixed; ++i) {
            const int size = orientation() == Qt::Horizontal ? m_grid->rowHeight(i) : m_grid->colWidth(i);
            if (size <= 0)
                continue;
            // The cell is one line short of the section, leaving the grid line at its far edge.
            const QRect cell = orientation() == Qt::Horizontal ? QRect(rect.left(), pos, rect.width() - line, size)
                                                               : QRect(pos, rect.top(), size, rect.height() - line);
            if (orientation() == Qt::Horizontal)
                m_grid->paintCell(*painter, cell, section, i, false);
            else
                m_grid->paintCell(*painter, cell, i, section, false);
            pos += size + line;
        }
        if (line) {
            painter->save();
            // No lines are drawn when the grid's style is NoPen; otherwise they use the palette's
            // Mid colour.
            painter->setPen(m_grid->gridStyle() == Qt::NoPen ? Qt::NoPen
                                                             : QPen(m_grid->palette().color(QPalette::Mid)));
            if (orientation() == Qt::Horizontal) {
                for (int y = 0, i = 0; i < fixed; ++i) {
                    if (m_grid->rowHeight(i) <= 0)
                        continue;
                    y += m_grid->rowHeight(i);
                    painter->drawLine(rect.left(), y, rect.right(), y);
                    y += line;
                }
                painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
            } else {
                for (int x = 0, i = 0; i < fixed; ++i) {
                    if (m_grid->colWidth(i) <= 0)
                        continue;
                    x += m_grid->colWidth(i);
                    painter->drawLine(x, rect.top(), x, rect.bottom());
                    x += line;
                }
                painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
            }
            painter->restore();
        }
    }

    void paintEvent(QPaintEvent *event) override
    {
        QHeaderView::paintEvent(event);
        QPainter painter(viewport());
        // Row rules are drawn over the header after its sections.
        m_grid->paintRules(painter, viewport());
    }

    // Press and move are taken without the base handling, so sections cannot be dragged, resized
    // or selected.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent *event) override { event->accept(); }
    // A release outside every fixed cell reports (-1, -1).
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QPoint cell = cellAt(event->position().toPoint());
        emit m_grid->cellMouseReleased(cell.x(), cell.y());
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        const QPoint cell = cellAt(event->position().toPoint());
        // Double clicks outside every fixed cell report nothing.
        if (cell.x() >= 0)
            emit m_grid->cellDoubleClicked(cell.x(), cell.y());
    }

private:
    Grid *m_grid;
};

// The cells that are both in a fixed row and a fixed column.
class GridCorner : public QWidget
{
public:
    explicit GridCorner(Grid *grid) : QWidget(grid), m_grid(grid) {}

    // The column and the row are found separately; the point must fall in both.
    QPoint cellAt(const QPoint &pos) const
    {
        const int line = m_grid->lineWidth();
        int col = -1, row = -1;
        // Each visible fixed column takes its width plus one line, and zero-width columns take no
        // room.
        for (int c = 0, x = 0; c < m_grid->fixedCols(); ++c) {
            const int w = m_grid->colWidth(c);
            if (w <= 0)
                continue;
            if (pos.x() >= x && pos.x() < x + w + line)
                col = c;
            x += w + line;
        }
        for (int r = 0, y = 0; r < m_grid->fixedRows(); ++r) {
            const int h = m_grid->rowHeight(r);
            if (h <= 0)
                continue;
            if (pos.y() >= y && pos.y() < y + h + line)
                row = r;
            y += h + line;
        }
        return col < 0 || row < 0 ? QPoint(-1, -1) : QPoint(col, row);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int line = m_grid->lineWidth();
        // The Mid fill shows through the line-wide gaps left between the cells as grid lines.
        painter.fillRect(rect(), m_grid->palette().color(QPalette::Mid));
        for (int r = 0, y = 0; r < m_grid->fixedRows(); ++r) {
            const int h = m_grid->rowHeight(r);
            if (h <= 0)
                continue;
            for (int c = 0, x = 0; c < m_grid->fixedCols(); ++c) {
                const int w = m_grid->colWidth(c);
                if (w <= 0)
                    continue;
                // Each cell is drawn at its content size; x and y then step past it and the line.
                m_grid->paintCell(painter, QRect(x, y, w, h), c, r, false);
                x += w + line;
            }
            y += h + line;
        }
        m_grid->paintRules(painter, this);
    }
    // Releases outside every corner cell report (-1, -1).
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const QPoint cell = cellAt(event->position().toPoint());
        emit m_grid->cellMouseReleased(cell.x(), cell.y());
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        const QPoint cell = cellAt(event->position().toPoint());
        if (cell.x() >= 0)
            emit m_grid->cellDoubleClicked(cell.x(), cell.y());
    }

private:
    Grid *m_grid;
};

// ====================================================================== grid

Grid::Grid(QWidget *parent) : QTableView(parent), m_model(new GridModel(5, 5, this))
{
    // The headers exist before m_corner, so updateGeometries calls made while they are installed
    // take the early path.
    m_top = new GridHeader(Qt::Horizontal, this);
    m_left = new GridHeader(Qt::Vertical, this);
    setHorizontalHeader(m_top);
    setVerticalHeader(m_left);
    // The corner button is off; GridCorner covers that spot instead.
    setCornerButtonEnabled(false);
    m_corner = new GridCorner(this);

    setModel(m_model);
    // Replaces the selection model that setModel made, so from here on every current-cell move
    // passes allowSelect.
    setSelectionModel(new GridSelectionModel(m_model, this));
    setItemDelegate(new GridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Editing starts on a double click, the platform's edit key or any typed key.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // Per-item scrolling is what alignFirstCells corrects at the end of the range.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    // Tab is not used to move between cells.
    setTabKeyNavigation(false);
    setWordWrap(false);

    // The default 5 x 5 grid has one fixed row and one fixed column.
    m_model->setFixedRows(1);
    m_model->setFixedCols(1);
    // One content size per column and row, kept in step with the model by the connections below.
    m_colWidths.assign(m_model->colCount(), m_defaultColWidth);
    m_rowHeights.assign(m_model->rowCount(), m_defaultRowHeight);

    // The fixed rows and columns are header sections, which repaint only on
    // geometry changes by themselves: every change of the cells repaints them.
    const auto repaintFixed = [this] {
        m_top->viewport()->update();
        m_left->viewport()->update();
        m_corner->update();
    };
    // Fixed cells are painted by the headers and the corner, which are repainted on every model
    // change.
    connect(m_model, &QAbstractItemModel::dataChanged, this, repaintFixed);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, repaintFixed);
    connect(m_model, &QAbstractItemModel::modelReset, this, repaintFixed);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, repaintFixed);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, repaintFixed);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, repaintFixed);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, repaintFixed);

    // Keep the size tables in step with rows and columns added or removed.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        // New rows take the default height at their place in the table and are applied at once, so
        // a row inserted among the fixed ones gets hidden.
        m_rowHeights.insert(m_rowHeights.begin() + first, last - first + 1, m_defaultRowHeight);
        for (int r = first; r <= last; ++r)
            applyRow(r);
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        // The same range is erased so entry r keeps matching row r.
        m_rowHeights.erase(m_rowHeights.begin() + first, m_rowHeights.begin() + last + 1);
    });
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex &, int first, int last) {
        m_colWidths.insert(m_colWidths.begin() + first, last - first + 1, m_defaultColWidth);
        for (int c = first; c <= last; ++c)
            applyColumn(c);
    });
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, [this](const QModelIndex &, int first, int last) {
        m_colWidths.erase(m_colWidths.begin() + first, m_colWidths.begin() + last + 1);
    });
    // Hides the fixed row and column in the table and sizes every section.
    applyAll();
    // Puts the current cell on (1, 1), the first non-fixed cell.
    ensureCurrent();
}

Grid::~Grid() = default;

void Grid::setRowCount(int rows)
{
    m_model->setRowCount(rows);
    // A shrink can remove the current cell; ensureCurrent then moves it to the first non-fixed
    // cell without asking the select hook.
    ensureCurrent();
    updateGeometries();
}

void Grid::setColCount(int cols)
{
    m_model->setColCount(cols);
    ensureCurrent();
    updateGeometries();
}

void Grid::setFixedRows(int rows)
{
    m_model->setFixedRows(rows);
    // Which rows are hidden in the table changes with the fixed count, so every section is applied
    // again.
    applyAll();
    ensureCurrent();
}

void Grid::setFixedCols(int cols)
{
    m_model->setFixedCols(cols);
    applyAll();
    ensureCurrent();
}

// Columns outside the grid have width 0.
int Grid::colWidth(int col) const { return col >= 0 && col < int(m_colWidths.size()) ? m_colWidths[col] : 0; }

void Grid::setColWidth(int col, int width)
{
    if (col < 0 || col >= int(m_colWidths.size()))
        return;
    // Negative widths become 0, and width 0 hides the column everywhere, including in cellRect.
    m_colWidths[col] = std::max(0, width);
    applyColumn(col);
    // Fixed columns are drawn by the left header and the corner, whose width is fixedWidth(), so
    // both need a new layout and a repaint.
    if (col < fixedCols()) {
        updateGeometries();
        m_left->viewport()->update();
        m_corner->update();
    }
}

int Grid::rowHeight(int row) const { return row >= 0 && row < int(m_rowHeights.size()) ? m_rowHeights[row] : 0; }

void Grid::setRowHeight(int row, int height)
{
    if (row < 0 || row >= int(m_rowHeights.size()))
        return;
    m_rowHeights[row] = std::max(0, height);
    applyRow(row);
    if (row < fixedRows()) {
        updateGeometries();
        m_top->viewport()->update();
        m_corner->update();
    }
}

void Grid::setDefaultRowHeight(int height)
{
    // The section default includes the grid line, as every section does.
    m_defaultRowHeight = std::max(0, height);
    m_left->setDefaultSectionSize(m_defaultRowHeight + lineWidth());
    // Every row, including one given its own height, takes the new default.
    std::fill(m_rowHeights.begin(), m_rowHeights.end(), m_defaultRowHeight);
    applyAll();
}

void Grid::setDefaultColWidth(int width)
{
    m_defaultColWidth = std::max(0, width);
    m_top->setDefaultSectionSize(m_defaultColWidth + lineWidth());
    std::fill(m_colWidths.begin(), m_colWidths.end(), m_defaultColWidth);
    applyAll();
}

void Grid::applyColumn(int col)
{
    // Fixed columns are hidden in the table because the left header and the corner draw them, and
    // width 0 hides a column outright.
    const bool hidden = col < fixedCols() || m_colWidths[col] == 0;
    if (!hidden) {
        // The section is the content width plus one line, e.g. 64 + 1 = 65, and is resized only
        // when it differs.
        if (columnWidth(col) != m_colWidths[col] + lineWidth() || isColumnHidden(col))
            m_top->resizeSection(col, m_colWidths[col] + lineWidth());
    }
    if (isColumnHidden(col) != hidden)
        setColumnHidden(col, hidden);
}

void Grid::applyRow(int row)
{
    const bool hidden = row < fixedRows() || m_rowHeights[row] == 0;
    if (!hidden) {
        // QTableView::rowHeight is named because Grid::rowHeight gives the stored content height,
        // not the section size.
        if (QTableView::rowHeight(row) != m_rowHeights[row] + lineWidth() || isRowHidden(row))
            m_left->resizeSection(row, m_rowHeights[row] + lineWidth());
    }
    if (isRowHidden(row) != hidden)
        setRowHidden(row, hidden);
}

void Grid::applyAll()
{
    // Defaults are set first, so sections the loops do not touch follow the current defaults.
    m_top->setDefaultSectionSize(m_defaultColWidth + lineWidth());
    m_left->setDefaultSectionSize(m_defaultRowHeight + lineWidth());
    for (int c = 0; c < int(m_colWidths.size()); ++c)
        applyColumn(c);
    for (int r = 0; r < int(m_rowHeights.size()); ++r)
        applyRow(r);
    updateGeometries();
    m_top->viewport()->update();
    m_left->viewport()->update();
    m_corner->update();
    viewport()->update();
}

int Grid::fixedWidth() const
{
    int width = 0;
    // Only visible fixed columns count, each with its line: fixed widths 40 and 0 with a line of 1
    // give 41.
    for (int c = 0; c < fixedCols() && c < int(m_colWidths.size()); ++c)
        if (m_colWidths[c] > 0)
            width += m_colWidths[c] + lineWidth();
    return width;
}

int Grid::fixedHeight() const
{
    int height = 0;
    for (int r = 0; r < fixedRows() && r < int(m_rowHeights.size()); ++r)
        if (m_rowHeights[r] > 0)
            height += m_rowHeights[r] + lineWidth();
    return height;
}

void Grid::updateGeometries()
{
    if (!m_corner) // called by the base constructor's set-up
        return QTableView::updateGeometries();
    // A header with no visible fixed part is hidden, and the base layout gives its room to the
    // viewport.
    m_top->setHidden(fixedHeight() == 0);
    m_left->setHidden(fixedWidth() == 0);
    QTableView::updateGeometries();
    const QRect vg = viewport()->geometry();
    const bool corner = !m_top->isHidden() && !m_left->isHidden();
    m_corner->setVisible(corner);
    if (corner) {
        // The corner sits above the left header and left of the top header, sized to their
        // thicknesses.
        m_corner->setGeometry(vg.left() - m_left->width(), vg.top() - m_top->height(), m_left->width(),
                              m_top->height());
        // Raised so neither header paints over it.
        m_corner->raise();
    }
    // Runs after the base layout, which can set the header offsets back.
    alignFirstCells();
}

void Grid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    alignFirstCells();
    // Scrolling moves the drawn pixels, and with them the part of a rule
    // that lies in the next row's top margin.
    if (m_rowRules) {
        viewport()->update();
        m_left->viewport()->update();
    }
}

// At the end of its range, a per-item scroll bar lines the last row up with
// the bottom, so the top row shows cut under the fixed rows; the grid shows
// whole rows from the top row down instead and leaves the rest empty.
void Grid::alignFirstCells()
{
    bool moved = false;
    const auto align = [&moved](QHeaderView *header, const QScrollBar *bar) {
        // Acts only at the very end of a scroll range that has a range at all.
        if (bar->maximum() <= 0 || bar->value() != bar->maximum())
            return;
        const int before = header->offset();
        // The offset becomes the start of the section the bar value names, not the position that
        // lines the last section up with the far edge.
        header->setOffsetToSectionPosition(bar->value());
        moved = moved || header->offset() != before;
    };
    if (verticalScrollMode() == QAbstractItemView::ScrollPerItem)
        align(m_left, verticalScrollBar());
    if (horizontalScrollMode() == QAbstractItemView::ScrollPerItem)
        align(m_top, horizontalScrollBar());
    // One viewport repaint covers a move of either header.
    if (moved)
        viewport()->update();
}

void Grid::setGridLines(bool on)
{
    // applyAll then re-sizes every section and repaints the headers, the corner and the cells.
    setShowGrid(on);
    applyAll();
}

void Grid::setEditing(bool on)
{
    m_model->setEditing(on);
    // Switching editing off closes an open editor; its text is already in the cell, since each
    // typed change writes straight through.
    if (!on && state() == QAbstractItemView::EditingState)
        if (QWidget *editor = cellEditor())
            closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
}

void Grid::setRangeSelect(bool on)
{
    m_rangeSelect = on;
    // paintCell also reads m_rangeSelect, so cells other than the current one show as selected
    // only in range mode.
    setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
}

void Grid::setCentered(bool on)
{
    m_centered = on;
    viewport()->update();
}

void Grid::setTextTop(int pixels)
{
    // drawCellDefault moves the text down by this many pixels and shortens its area by the same,
    // never below 0.
    m_textTop = pixels;
    viewport()->update();
}

void Grid::setInputMethodOff(int col, bool off)
{
    // Read by createEditor, so only editors opened after this call follow it.
    if (off)
        m_imeOffCols.insert(col);
    else
        m_imeOffCols.remove(col);
}

void Grid::setDrawHook(DrawHook hook)
{
    m_drawHook = std::move(hook);
    viewport()->update();
}

void Grid::setRowRules(std::function<int(int row)> width)
{
    // Rules under fixed rows are drawn by the headers and the corner, so they repaint too.
    m_rowRules = std::move(width);
    viewport()->update();
    m_top->viewport()->update();
    m_left->viewport()->update();
    m_corner->update();
}

void Grid::setPlainWhenUnfocused(std::function<bool(int col, int row)> cells)
{
    // Repaints now so the chosen cells change at once if focus is already outside.
    m_plainUnfocused = std::move(cells);
    viewport()->update();
}

// The open editor having focus counts as focus inside, so starting to type does not make cells
// turn plain.
bool Grid::focusInside() const { return hasFocus() || (m_editor && m_editor->hasFocus()); }

// The view repaints only the current cell on a change of focus; cells drawn
// plain while unfocused all change with it.
void Grid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    if (m_plainUnfocused)
        viewport()->update();
}

void Grid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    if (m_plainUnfocused)
        viewport()->update();
}

// ---- current cell

int Grid::col() const
{
    const QModelIndex current = currentIndex();
    // With no current cell the first non-fixed column is reported.
    return current.isValid() ? current.column() : fixedCols();
}

int Grid::row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : fixedRows();
}

bool Grid::setCurrent(int col, int row)
{
    // Fixed and out-of-range cells are refused before any hook runs.
    if (col < fixedCols() || row < fixedRows() || col >= colCount() || row >= rowCount())
        return false;
    const QModelIndex target = m_model->index(row, col);
    // The current cell counts as reached without asking the select hook.
    if (target == currentIndex())
        return true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    // False when GridSelectionModel dropped the move because allowSelect refused it.
    return currentIndex() == target;
}

void Grid::ensureCurrent()
{
    const QModelIndex current = currentIndex();
    // A valid, non-fixed current cell stays where it is.
    if (current.isValid() && !m_model->isFixed(current.column(), current.row()))
        return;
    // With no non-fixed cell there is nowhere to put the current cell.
    if (rowCount() <= fixedRows() || colCount() <= fixedCols())
        return;
    // m_silentMove makes allowSelect pass this move without the select hook; e.g. after
    // setFixedRows(2) with the current cell on row 1, it moves to (fixedCols(), 2).
    m_silentMove = true;
    selectionModel()->setCurrentIndex(m_model->index(fixedRows(), fixedCols()), QItemSelectionModel::ClearAndSelect);
    m_silentMove = false;
}

bool Grid::allowSelect(int col, int row)
{
    // Fixed cells can never become current, whatever the hook answers.
    if (m_model->isFixed(col, row))
        return false;
    // ensureCurrent's own moves, and grids without a hook, pass here.
    if (m_silentMove || !m_selectHook)
        return true;
    // Without a Dialogs the hook runs bare, so anything it throws leaves this method.
    if (!m_dialogs)
        return m_selectHook(col, row);
    // allowed starts false, so a hook that fails under runGuarded refuses the move.
    bool allowed = false;
    runGuarded(*m_dialogs, [&] { allowed = m_selectHook(col, row); });
    return allowed;
}

void Grid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Clearing the current cell is not signalled.
    if (current.isValid())
        emit currentCellChanged(current.column(), current.row());
}

int Grid::topRow() const
{
    // rowAt(0) is the row at the viewport's top edge; with no row there the first non-fixed row is
    // reported.
    const int r = rowAt(0);
    return r < 0 ? fixedRows() : r;
}

int Grid::leftCol() const
{
    const int c = columnAt(0);
    return c < 0 ? fixedCols() : c;
}

void Grid::setTopRow(int row)
{
    // Clamped into the non-fixed rows; with none, the target is fixedRows() itself.
    row = std::clamp(row, fixedRows(), std::max(fixedRows(), rowCount() - 1));
    // The scroll bar counts visible rows only.
    int value = 0;
    for (int r = fixedRows(); r < row; ++r)
        if (!isRowHidden(r))
            ++value;
    // With one fixed row, target 5 and row 3 hidden, rows 1, 2 and 4 count, so the bar value is 3.
    verticalScrollBar()->setValue(value);
}

void Grid::setLeftCol(int col)
{
    col = std::clamp(col, fixedCols(), std::max(fixedCols(), colCount() - 1));
    int value = 0;
    for (int c = fixedCols(); c < col; ++c)
        if (!isColumnHidden(c))
            ++value;
    horizontalScrollBar()->setValue(value);
}

int Grid::visibleRowCount() const
{
    const int available = viewport()->height();
    int used = 0, count = 0;
    for (int r = topRow(); r < rowCount(); ++r) {
        if (isRowHidden(r))
            continue;
        // Only rows that fit whole are counted: a viewport of 100 with rows of 20 and a line of 1
        // holds four (84), since a fifth would need 105.
        used += m_rowHeights[r] + lineWidth();
        if (used > available)
            break;
        ++count;
    }
    return count;
}

QPoint Grid::cellAt(const QPoint &gridPos) const
{
    // gridPos is in the grid's own coordinates, the frame of each part's geometry; the viewport is
    // tried first.
    const QWidget *parts[] = {viewport(), m_top, m_left, m_corner};
    for (const QWidget *part : parts) {
        if (part->isHidden() || !part->geometry().contains(gridPos))
            continue;
        // Each part is then asked in its own coordinates.
        const QPoint local = gridPos - part->geometry().topLeft();
        if (part == viewport()) {
            const QModelIndex index = indexAt(local);
            return index.isValid() ? QPoint(index.column(), index.row()) : QPoint(-1, -1);
        }
        if (part == m_corner)
            return m_corner->cellAt(local);
        return static_cast<const GridHeader *>(part)->cellAt(local);
    }
    return {-1, -1};
}

QRect Grid::cellRect(int col, int row) const
{
    // Cells out of range, or of zero width or height, have an empty rectangle.
    if (col < 0 || row < 0 || col >= colCount() || row >= rowCount() || colWidth(col) == 0 || rowHeight(row) == 0)
        return {};
    int x, y;
    // Fixed columns do not scroll: x adds the visible fixed columns before this one, each with its
    // line, to the left header's edge.
    if (col < fixedCols()) {
        x = m_left->geometry().left();
        for (int c = 0; c < col; ++c)
            if (m_colWidths[c] > 0)
                x += m_colWidths[c] + lineWidth();
    } else {
        // Scrolling columns take their place in the viewport, which can lie outside it once
        // scrolled away.
        x = viewport()->geometry().left() + columnViewportPosition(col);
    }
    if (row < fixedRows()) {
        y = m_top->geometry().top();
        for (int r = 0; r < row; ++r)
            if (m_rowHeights[r] > 0)
                y += m_rowHeights[r] + lineWidth();
    } else {
        y = viewport()->geometry().top() + rowViewportPosition(row);
    }
    // The rectangle has the content size, without the grid line after it.
    return QRect(x, y, colWidth(col), rowHeight(row));
}

// ---- keys, mouse, editing

bool Grid::runKeyHook(QKeyEvent *event)
{
    // Without a key hook every key goes on to normal handling.
    if (!m_keyHook)
        return false;
    if (!m_dialogs)
        return m_keyHook(event);
    // swallowed starts true, so a hook that fails under runGuarded counts as having handled the
    // key and the key goes no further.
    bool swallowed = true;
    runGuarded(*m_dialogs, [&] { swallowed = m_keyHook(event); });
    return swallowed;
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    // A key the open editor did not use comes here after the editor's filter
    // already showed it to the hook.
    QWidget *editor = cellEditor();
    // A key counts as coming from the editor when the delegate is passing it on, or while the
    // editor has focus.
    const bool fromEditor = event == m_hookSeen || (editor && editor->hasFocus());
    if (!fromEditor && runKeyHook(event)) {
        event->accept();
        return;
    }
    // Marks the key while the base handles it: with AnyKeyPressed the base may open an editor and
    // hand it this key, and the delegate's filter then skips the hook already run above.
    m_gridKey = event;
    QTableView::keyPressEvent(event);
    m_gridKey = nullptr;
}

void Grid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    // A release outside every table cell reports (-1, -1); the headers and the corner report
    // releases on fixed cells themselves.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit cellMouseReleased(index.column(), index.row());
    else
        emit cellMouseReleased(-1, -1);
}

void Grid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double clicks on empty space report nothing.
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit cellDoubleClicked(index.column(), index.row());
}

QWidget *Grid::cellEditor() const { return m_editor; }

// Enter commits and closes the editor on a queued call, after the key has
// been handled; a screen that moves on at Enter has closed that editor by
// then. Only the open editor is committed and closed.
void Grid::commitData(QWidget *editor)
{
    // Stray commits from an editor that is no longer the open one are dropped.
    if (editor != m_editor)
        return;
    QTableView::commitData(editor);
}

void Grid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor != m_editor)
        return;
    // The cell is read before the base call closes the editor.
    const QVariant col = editor->property(kEditCol);
    const QVariant row = editor->property(kEditRow);
    // Cleared before the base call, so a second closeEditor for the same editor while it runs
    // returns at once.
    m_editor = nullptr;
    const BoxDeferral insideEditor; // called from the editor's own key and focus handling
    QTableView::closeEditor(editor, hint);
    if (m_plainUnfocused)
        viewport()->update();
    // editDone names the cell the editor was opened on, stored when it was created.
    if (col.isValid() && row.isValid())
        emit editDone(col.toInt(), row.toInt());
}

// ---- drawing

void Grid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    // Rules go over the cells once the table has painted them.
    paintRules(painter, viewport());
}

void Grid::paintRules(QPainter &painter, const QWidget *surface) const
{
    if (!m_rowRules)
        return;
    // The top header and the corner show only fixed rows, so their loop stops at the first
    // scrolling row.
    const bool fixedRowsOnly = surface == m_top->viewport() || surface == m_corner;
    // Rule positions come from cellRect in grid coordinates and are shifted into the surface's
    // own.
    const QPoint origin = surface->mapTo(this, QPoint(0, 0));
    // Across the columns, to the grid line after the last one.
    int col = 0, last = colCount() - 1;
    // The band spans from the first to the last column of non-zero width; with no such column
    // nothing is drawn.
    while (col < colCount() && colWidth(col) == 0)
        ++col;
    while (last >= col && colWidth(last) == 0)
        --last;
    if (last < col)
        return;
    for (int row = 0; row < rowCount(); ++row) {
        const bool fixed = row < fixedRows();
        // Rows run in order, so every row after this one is also non-fixed.
        if (fixedRowsOnly && !fixed)
            break;
        const int width = m_rowRules(row);
        // Rows scrolled out above the top row lie under the fixed rows.
        if (width <= 0 || (!fixed && (isRowHidden(row) || rowViewportPosition(row) < 0)))
            continue;
        const QRect cell = cellRect(col, row);
        if (cell.isEmpty())
            continue;
        const int right = cellRect(last, row).right() + lineWidth();
        // The band starts just below the row and is width pixels tall: a cell bottom at 40 with
        // width 2 fills y 41 to 42, from x 0 to the line after the last column.
        painter.fillRect(QRect(QPoint(0, cell.bottom() + 1), QPoint(right, cell.bottom() + width)).translated(-origin),
                         Qt::black);
    }
}

void Grid::paintCell(QPainter &painter, const QRect &rect, int col, int row, bool fromMainView) const
{
    CellState state;
    // Cells painted by the headers and the corner pass fromMainView false and get only the fixed
    // flag.
    state.fixed = m_model->isFixed(col, row);
    bool current = false;
    bool plain = false;
    if (fromMainView && !state.fixed) {
        const QModelIndex index = m_model->index(row, col);
        current = index == currentIndex();
        // The current cell always counts as selected; other cells only under range selection.
        state.selected = current || (m_rangeSelect && selectionModel()->isSelected(index));
        // focused needs the grid itself to have focus, so it is false while the editor has it.
        state.focused = current && hasFocus();
        // Cells the plain hook picks drop their selected look while focus is outside both the grid
        // and its editor.
        plain = m_plainUnfocused && !focusInside() && m_plainUnfocused(col, row);
        if (plain)
            state.selected = false;
    }
    painter.save();
    // Clipped to the cell so neither a draw hook nor long text paints over its neighbours; save
    // and restore keep each cell's pen, brush and clip apart.
    painter.setClipRect(rect);
    // The draw hook replaces the default drawing entirely, background included.
    if (m_drawHook) {
        try {
            m_drawHook(painter, rect, col, row, state);
        } catch (const std::exception &e) {
            // A painter must not open a dialog; fall back to the plain cell.
            qWarning("grid %s: draw hook failed at (%d, %d): %s", qPrintable(objectName()), col, row, e.what());
            drawCellDefault(painter, rect, col, row, state);
        }
    } else {
        drawCellDefault(painter, rect, col, row, state);
    }
    // A current cell drawn plain keeps a dotted outline so it can still be found.
    if (plain && current) {
        painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}

void Grid::drawCellDefault(QPainter &painter, const QRect &rect, int col, int row, CellState state) const
{
    const QPalette &pal = palette();
    QColor background = pal.color(QPalette::Base);
    QColor text = pal.color(QPalette::Text);
    // Fixed cells take button colours and selected cells the highlight; all others take the base
    // colours.
    if (state.fixed) {
        background = pal.color(QPalette::Button);
        text = pal.color(QPalette::ButtonText);
    } else if (state.selected) {
        background = pal.color(QPalette::Highlight);
        text = pal.color(QPalette::HighlightedText);
    }
    painter.fillRect(rect, background);
    painter.setPen(text);
    painter.setFont(font());
    const QString value = m_model->cell(col, row);
    // An empty cell gets only its background.
    if (value.isEmpty())
        return;
    if (m_centered) {
        // Centred text keeps the whole width; m_textTop moves it down and shortens its area, never
        // below 0.
        const QRect area(rect.left(), rect.top() + m_textTop, rect.width(), std::max(0, rect.height() - m_textTop));
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, value);
    } else {
        // Left-aligned text starts 2 pixels in from the cell's edge.
        const QRect area(rect.left() + 2, rect.top() + m_textTop, std::max(0, rect.width() - 2),
                         std::max(0, rect.height() - m_textTop));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, value);
    }
}

} // namespace tvr
