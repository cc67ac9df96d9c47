#pragma once

#include "attendance/lib/attendancefiles.h"
#include "attendance/lib/entrylist.h"

#include <QWidget>

#include <array>
#include <optional>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tvr {

struct AppContext;
class Grid;

// "出欠管理": the homeroom teacher's attendance entry. Each showing reads the
// class's year from the eleven monthly files into memory (the set-up); edits
// change only the memory; every close writes the whole year of the class back
// and recomputes its summary. The window is kept: closing only hides it.
class Ttsyussekiw : public QWidget
{
    Q_OBJECT
public:
    explicit Ttsyussekiw(AppContext &context, QWidget *parent = nullptr);
    ~Ttsyussekiw() override;

    // Handlers.
    void FormCreate();
    void FormShow();
    void RadioButton1Click();
    void RadioButton2Click();
    void RBmClick(int month);
    void RB1wClick();
    void StringGridSetEditText(int col, int row);
    bool StringGridSelectCell(int col, int row);
    bool StringGridKeyDown(QKeyEvent *event);
    void BitBtn2Click();
    void BBiClick();
    // The write-back; false when it failed and the teacher chose to stay.
    bool FormClose();

    // Operations.
    void weekshow();
    void countclear();
    void monthsum();
    void rowshow(int place, int row);

    // Whether the set-up completed: only then does a close write back.
    bool loaded() const { return m_year.has_value(); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void listStudents(bool mixedOrder);
    int chosenMonth() const;
    int chosenWeek() const;
    bool mixedOrder() const;
    // Puts a text into a cell and into its open editor.
    void setGridCell(int col, int row, const QString &text);
    // A box shown after the grid's editor has returned.
    void deferMessage(const QString &text);

    AppContext &m_context;
    std::optional<ClassAttendance> m_year;
    ClassStudents m_students{};
    int m_woman = 31;
    int m_monthCounter = 0;
    bool m_adjusting = false;

    QLabel *Label28 = nullptr;
    QLabel *Label29 = nullptr;
    QLabel *Label30 = nullptr;
    QLabel *Label31 = nullptr;
    QPushButton *BBi = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    std::array<QRadioButton *, MonthCount> RBm{};
    QGroupBox *GroupBox4 = nullptr;
    std::array<QRadioButton *, WeekCount> RBw{};
    QLabel *StaticText1 = nullptr;
    Grid *StringGrid = nullptr;
};

} // namespace tvr
