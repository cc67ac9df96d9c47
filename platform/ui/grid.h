#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <vector>

class QKeyEvent;
class QPainter;

namespace tvr {

class Dialogs;

// The text cells of one grid: colCount × rowCount texts, the first fixedRows
// rows and fixedCols columns being fixed (headings: drawn like headers, never
// selected or edited). Cells are addressed (col, row) as the screens name
// them; every cell exists and starts empty.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using CanEdit = std::function<bool(int col, int row)>;

    explicit GridModel(int cols = 5, int rows = 5, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    int colCount() const { return m_cols; }
    // New rows and columns are empty; cells of removed ones are lost. Fixed
    // counts larger than the new size are kept (they only take effect later).
    void setRowCount(int rows);
    void setColCount(int cols);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int rows);
    void setFixedCols(int cols);
    bool isFixed(int col, int row) const { return col < m_fixedCols || row < m_fixedRows; }

    // Text of a cell; empty outside the grid.
    QString cell(int col, int row) const;
    // Sets a cell's text. Throws std::out_of_range outside the grid.
    void setCell(int col, int row, const QString &text);
    // All texts of one row, column 0 first (empty list outside the grid).
    QStringList rowTexts(int row) const;
    // Sets a row from a list: missing texts become empty, extra ones are ignored.
    void setRowTexts(int row, const QStringList &texts);
    // Empties every cell (fixed ones included); sizes stay.
    void clearCells();
    // Reorders rows first..last (inclusive) by `less` on whole rows; equal rows
    // keep their order.
    void sortRows(int first, int last, const std::function<bool(const QStringList &, const QStringList &)> &less);

    // Editing: a cell can be edited when editing is on for the grid, it is not
    // fixed, and the canEdit hook (if set) allows it.
    bool editing() const { return m_editing; }
    void setEditing(bool on) { m_editing = on; }
    void setCanEdit(CanEdit hook) { m_canEdit = std::move(hook); }
    bool canEdit(int col, int row) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < m_cols && row < int(m_cells.size()); }

    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    bool m_editing = false;
    CanEdit m_canEdit;
    std::vector<QList<QString>> m_cells; // by row
};

// The one grid widget of the screens (`SG1`, `StringGrid1`, ...): a
// QTableView over a GridModel it owns. A new grid has the defaults the screens
// change from: 5 × 5 cells, 1 fixed row and 1 fixed column, columns 64 and rows
// 24 pixels, editing off, grid lines on.
//
// - Fixed rows and columns are drawn inside the grid as headings and do not
//   scroll (fixed rows stay on top, fixed columns on the left).
// - Column widths and row heights are in pixels and count the cell without
//   its grid line; a column of width 0 (row of height 0) is hidden.
// - Scrolling goes by whole rows and columns: the top row and the left column
//   always start right at the fixed cells, also at the end of the scroll range.
// - The current cell (col(), row()) is always a non-fixed cell while one
//   exists. Moving it, by keys, mouse or setCurrent(), first asks the select
//   hook, which may refuse.
// - Cells are drawn by the draw hook when set, else by drawCellDefault(): the
//   background (headings in the button colour, the current cell highlighted)
//   and the text on one line, left (2 pixels in) or centred, textTop() pixels
//   below the cell's top.
// - Screens make a grid with makeGrid() of platform/ui/controls.h, which names
//   it ("SG1") and sizes its cells, and usually setCentered(true) and
//   setTextTop(2 or 3) for cells with centred texts.
// - Typing, F2 or a double-click opens a one-line editor on an editable cell.
//   Every change of its text is stored in the cell at once and announced by
//   cellEdited(); the key hook sees key presses in the grid and in the editor.
//   Handlers run from the editor (cellEdited, editDone, the hooks on its keys)
//   run under a BoxDeferral: their message and error boxes appear once the
//   editor has returned.
// - Fixed cells repaint with every change of the cells, like the others.
//
// Hooks are called on the GUI thread. When setDialogs() was given a Dialogs,
// a tvr::Error thrown by the select or key hook is shown in its error box
// (the move is refused, the key swallowed); without one it propagates.
class Grid : public QTableView
{
    Q_OBJECT
public:
    struct CellState
    {
        bool fixed = false;    // a heading cell
        bool selected = false; // the current cell, or inside the range selection
        bool focused = false;  // the current cell while the grid has the focus
    };
    using DrawHook = std::function<void(QPainter &, const QRect &, int col, int row, CellState)>;
    using KeyHook = std::function<bool(QKeyEvent *)>;
    using SelectHook = std::function<bool(int col, int row)>;

    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    GridModel *gridModel() const { return m_model; }

    // ---- size and cells (a cell is addressed column first: cells(col, row)) ----
    int rowCount() const { return m_model->rowCount(); }
    int colCount() const { return m_model->colCount(); }
    void setRowCount(int rows);
    void setColCount(int cols);
    int fixedRows() const { return m_model->fixedRows(); }
    int fixedCols() const { return m_model->fixedCols(); }
    void setFixedRows(int rows);
    void setFixedCols(int cols);
    QString cells(int col, int row) const { return m_model->cell(col, row); }
    void setCells(int col, int row, const QString &text) { m_model->setCell(col, row, text); }

    // ---- geometry ----
    int colWidth(int col) const;
    // 0 hides the column.
    void setColWidth(int col, int width);
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    int defaultRowHeight() const { return m_defaultRowHeight; }
    // Sets every row's height (rows added later get it too).
    void setDefaultRowHeight(int height);
    int defaultColWidth() const { return m_defaultColWidth; }
    // Sets every column's width (columns added later get it too).
    void setDefaultColWidth(int width);

    // ---- current cell and scrolling ----
    int col() const;
    int row() const;
    // Makes (col, row) the current cell if it is a non-fixed cell and the select
    // hook allows it; scrolls it into view. Returns whether it moved there.
    bool setCurrent(int col, int row);
    bool setCol(int col) { return setCurrent(col, row()); }
    bool setRow(int row) { return setCurrent(col(), row); }
    // First non-fixed row / column visible at the top / left.
    int topRow() const;
    int leftCol() const;
    void setTopRow(int row);
    void setLeftCol(int col);
    // Number of whole non-fixed rows that fit into the grid.
    int visibleRowCount() const;
    // The cell at a point in the grid's own coordinates, headings included;
    // (-1, -1) outside every cell.
    QPoint cellAt(const QPoint &gridPos) const;
    // The rectangle of a cell in the grid's own coordinates (empty when hidden
    // or scrolled out).
    QRect cellRect(int col, int row) const;

    // ---- options ----
    bool editing() const { return m_model->editing(); }
    // Editing on or off for the whole grid.
    void setEditing(bool on);
    void setCanEdit(GridModel::CanEdit hook) { m_model->setCanEdit(std::move(hook)); }
    // Range selection with mouse and shift keys (off: one current cell).
    void setRangeSelect(bool on);
    // Grid lines between cells on (default) or off.
    void setGridLines(bool on);
    void setCentered(bool on);
    bool centered() const { return m_centered; }
    // Pixels between a cell's top and its text (default 2).
    void setTextTop(int pixels);
    int textTop() const { return m_textTop; }
    // Number cells: their editors open with the input method off, so digits go
    // straight in. For the whole grid, or per column.
    void setInputMethodOff(bool off) { m_imeOffAll = off; }
    void setInputMethodOff(int col, bool off);
    bool inputMethodOff(int col) const { return m_imeOffAll || m_imeOffCols.contains(col); }

    // ---- hooks ----
    void setDrawHook(DrawHook hook);
    void setKeyHook(KeyHook hook) { m_keyHook = std::move(hook); }
    void setSelectHook(SelectHook hook) { m_selectHook = std::move(hook); }
    void setDialogs(Dialogs *dialogs) { m_dialogs = dialogs; }
    // Cells for which `cells` holds (never fixed ones) lose the selection
    // highlight while neither the grid nor its editor has the focus: they are
    // drawn in the grid's own colours, and the current one of them gets a
    // dotted focus rectangle over what the draw hook drew.
    void setPlainWhenUnfocused(std::function<bool(int col, int row)> cells);

    // Heavy rules across the whole grid, fixed cells included: width(row)
    // pixels under a row (0: none), drawn from the grid line below it down
    // into the next row's top margin, so the row's own text stays whole.
    void setRowRules(std::function<int(int row)> width);

    // Default drawing of one cell (for draw hooks that only add to it).
    void drawCellDefault(QPainter &painter, const QRect &rect, int col, int row, CellState state) const;

    // The open cell editor, or nullptr.
    QWidget *cellEditor() const;

signals:
    // A cell's text changed in the editor (after every keystroke).
    void cellEdited(int col, int row);
    // The editor of a cell closed.
    void editDone(int col, int row);
    // The current cell moved.
    void currentCellChanged(int col, int row);
    // The mouse button was released over the grid: the cell under it, headings
    // included, or (-1, -1).
    void cellMouseReleased(int col, int row);
    // Double-click on a cell, headings included.
    void cellDoubleClicked(int col, int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class GridDelegate;
    friend class GridSelectionModel;
    friend class GridHeader;
    friend class GridCorner;

    bool allowSelect(int col, int row);
    bool runKeyHook(QKeyEvent *event);
    bool focusInside() const;
    void paintCell(QPainter &painter, const QRect &rect, int col, int row, bool fromMainView) const;
    // The row rules that fall on `surface` (the viewport, a header's viewport
    // or the corner), in its coordinates.
    void paintRules(QPainter &painter, const QWidget *surface) const;
    void applyColumn(int col);
    void applyRow(int row);
    void applyAll();
    void ensureCurrent();
    void alignFirstCells();
    int fixedWidth() const;
    int fixedHeight() const;
    int lineWidth() const { return showGrid() ? 1 : 0; }

    GridModel *m_model;
    class GridHeader *m_top;
    class GridHeader *m_left;
    class GridCorner *m_corner;
    std::vector<int> m_colWidths;
    std::vector<int> m_rowHeights;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    bool m_centered = false;
    int m_textTop = 2;
    bool m_rangeSelect = false;
    bool m_imeOffAll = false;
    QSet<int> m_imeOffCols;
    DrawHook m_drawHook;
    KeyHook m_keyHook;
    SelectHook m_selectHook;
    std::function<bool(int col, int row)> m_plainUnfocused;
    std::function<int(int row)> m_rowRules;
    Dialogs *m_dialogs = nullptr;
    bool m_silentMove = false;
    QKeyEvent *m_gridKey = nullptr;  // the key event the grid itself is handling
    QKeyEvent *m_hookSeen = nullptr; // a key the editor passes on, already shown to the hook
    QPointer<QWidget> m_editor;
};

} // namespace tvr
