#pragma once

#include "homeroom/lib/careergrid.h"

#include <QWidget>

#include <array>
#include <map>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSpinBox;

namespace tvr {

struct AppContext;
class Grid;

// "進路データインプット": the career-guidance data of the homeroom teacher's
// grade-3 class in the career files of the career-guidance program, with
// column groups, pick lists of schools, a heading sort, a CSV export and the
// list print. Opened by the homeroom menu, which sets `homeroomClass` before
// the entry `Start`; closing it offers to save and returns to the menu.
class Ttvsinput3w : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int homeroomClass MEMBER m_class)
public:
    explicit Ttvsinput3w(AppContext &context, QWidget *parent = nullptr);

    void Start();

    void BitBtn1Click(); // 担任メニューに戻る
    void BitBtn2Click(); // 一覧印刷
    void BitBtn3Click(); // エクスポート
    void CheckBox1Click();
    void StringGrid1SetEditText(int col, int row);
    void StringGrid1MouseUp(int col, int row);
    void StringGrid2MouseUp(int col, int row);
    void StringGrid3MouseUp(int col, int row);
    void StringGrid1DblClick(int col, int row);
    void StringGrid2DblClick();
    void StringGrid3DblClick();

    Grid *StringGrid1 = nullptr;
    Grid *StringGrid2 = nullptr;
    Grid *StringGrid3 = nullptr;
    std::array<QCheckBox *, career::GroupCount> CheckBox{}; // CheckBox1 .. CheckBox24 at 0 .. 23
    QComboBox *ComboBox1 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    bool FormClose();
    bool StringGrid1KeyDown(QKeyEvent *event);
    void StringGrid1DrawCell(QPainter &painter, const QRect &rect, int col, int row, bool fixed);
    void pickListDrawCell(Grid *grid, int clickedRow, QPainter &painter, const QRect &rect, int col, int row);
    void pick(const QList<career::PickRow> &list, int listRow, bool privateList);
    void fillPickList(Grid *grid, const QList<career::PickRow> &list);
    QList<QStringList> studentRows() const;
    void setStudentRow(int row, const QStringList &cells);
    int width(int design) const;

    AppContext &m_context;
    int m_class = 0;
    int m_woman = 31;
    bool m_loaded = false;
    career::PickLists m_lists;
    std::map<int, career::LoadedRow> m_rows; // by slot
    int m_clickCol = -1;
    int m_clickRow = -1;
    int m_privateRow = -1;
    int m_publicRow = -1;
};

} // namespace tvr
