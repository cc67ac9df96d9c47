/*
 * Lets a homeroom teacher enter one week of attendance counts for their own class and shows the
 * month subtotals beside them. FormShow reads the grade and class from the session, loads the
 * roster into m_students and the year's counts into m_year, then picks the first order, month and
 * week. The week columns of the grid can be edited, and each edit is checked by ClassAttendance
 * and written to every place the row stands for, after which its subtotal cell is recomputed.
 * m_adjusting is set while the code writes cells itself, so StringGridSetEditText ignores those
 * writes. Closing through the registry runs FormClose, which writes m_year back and empties the
 * screen.
 */
#include "attendance/tsyusseki.h"

#include "core/appcontext.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tvr {
namespace {

// Messages for a refused character and for a count above 255; both are shown through deferMessage.
const QString charRefused = QStringLiteral("その文字は使用できません");
const QString aboveLimit = QStringLiteral("255を超える数は入力できません");
// The class list screen that BBi opens in place of this one.
constexpr ScreenId gradeList = screen::Tclasshw;
constexpr EntryId gradeListEntry = entry::classhstart;

constexpr int NameCol = 1;
constexpr int FirstCount = 2;  // categories 1..8 of the chosen week in columns 2..9
constexpr int FirstTotal = 10; // their month subtotals in columns 10..17
// One grid row per student slot, below the heading row.
constexpr int Rows = SlotsPerClass;

// A stored count as a cell shows it: 0 is an empty cell.
QString cellText(const QString &entry) { return entry == QLatin1String("0") ? QString() : entry; }
// Like cellText, a zero subtotal shows as an empty cell.
QString totalText(int total) { return total == 0 ? QString() : QString::number(total); }

// Caption of month radio 1..11: "　４月" .. "１０月" .. "　３月".
QString monthRadioCaption(int month)
{
    const QString name = monthName(month);
    return name.size() < 3 ? QStringLiteral("　") + name : name;
}

} // namespace

Ttsyussekiw::Ttsyussekiw(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context)
{
    setUpScreen(this, screen::Ttsyussekiw, QStringLiteral("出欠管理"));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), font().pointSize()));
    buildControls();
}

Ttsyussekiw::~Ttsyussekiw() = default;

void Ttsyussekiw::buildControls()
{
    Dialogs &dialogs = *m_context.dialogs;

    Label28 = named(new QLabel(this), QStringLiteral("Label28"));
    Label29 = named(new QLabel(QStringLiteral("年"), this), QStringLiteral("Label29"));
    Label30 = named(new QLabel(this), QStringLiteral("Label30"));
    Label31 = named(new QLabel(QStringLiteral("組"), this), QStringLiteral("Label31"));
    for (QLabel *label : {Label28, Label29, Label30, Label31})
        label->setStyleSheet(QStringLiteral("color: navy"));
    // The grade and class labels are drawn at twice the window's point size.
    QFont large = font();
    large.setPointSize(large.pointSize() * 2);
    Label28->setFont(large);
    Label30->setFont(large);

    BBi = named(new QPushButton(QStringLiteral("一覧表印刷"), this), QStringLiteral("BBi"));
    BitBtn2 = named(new QPushButton(QStringLiteral("担任メニューに戻る"), this), QStringLiteral("BitBtn2"));

    GroupBox1 = named(new QGroupBox(QStringLiteral("表示順"), this), QStringLiteral("GroupBox1"));
    auto *order = new QVBoxLayout(GroupBox1);
    RadioButton1 = named(new QRadioButton(QStringLiteral("男女別"), GroupBox1), QStringLiteral("RadioButton1"));
    RadioButton2 = named(new QRadioButton(QStringLiteral("男女混合"), GroupBox1), QStringLiteral("RadioButton2"));
    order->addWidget(RadioButton1);
    order->addWidget(RadioButton2);

    GroupBox5 = named(new QGroupBox(QStringLiteral("処理する月"), this), QStringLiteral("GroupBox5"));
    auto *months = new QGridLayout(GroupBox5);
    for (int m = 1; m <= MonthCount; ++m) {
        RBm[size_t(m - 1)] = named(new QRadioButton(monthRadioCaption(m), GroupBox5), QStringLiteral("RBm%1").arg(m));
        // Six radios per column: months 1 to 6 fill the first column and 7 to MonthCount the
        // second.
        months->addWidget(RBm[size_t(m - 1)], (m - 1) % 6, (m - 1) / 6);
    }

    GroupBox4 = named(new QGroupBox(QStringLiteral("入力する週"), this), QStringLiteral("GroupBox4"));
    auto *weeks = new QVBoxLayout(GroupBox4);
    static const char16_t *const weekCaptions[WeekCount] = {u"第１週", u"第２週", u"第３週", u"第４週", u"第５週"};
    for (int w = 1; w <= WeekCount; ++w) {
        RBw[size_t(w - 1)] = named(new QRadioButton(QString::fromUtf16(weekCaptions[w - 1]), GroupBox4),
                                   QStringLiteral("RB%1w").arg(w));
        weeks->addWidget(RBw[size_t(w - 1)]);
    }

    StaticText1 = named(new QLabel(this), QStringLiteral("StaticText1"));

    // Week counts run from FirstCount and subtotals from FirstTotal, giving FirstTotal +
    // CategoryCount columns.
    StringGrid = makeGrid(this, "StringGrid", FirstTotal + CategoryCount, Rows + 1, 2, 1);
    StringGrid->setDefaultRowHeight(14);
    StringGrid->setDefaultColWidth(27);
    StringGrid->setTextTop(1);
    StringGrid->setCentered(true);
    StringGrid->setRangeSelect(true);
    StringGrid->setEditing(true);
    StringGrid->setInputMethodOff(true);
    StringGrid->setDialogs(&dialogs);
    StringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Heading texts are written before the hooks below are installed.
    FormCreate();
    StringGrid->setCanEdit([this](int col, int row) {
        // Only week columns can be edited, and only in rows that show a student name.
        return col >= FirstCount && col < FirstTotal && !StringGrid->cells(NameCol, row).isEmpty();
    });
    StringGrid->setSelectHook([this](int col, int row) { return StringGridSelectCell(col, row); });
    StringGrid->setKeyHook([this](QKeyEvent *event) { return StringGridKeyDown(event); });
    StringGrid->setDrawHook([this](QPainter &painter, const QRect &rect, int col, int row, Grid::CellState state) {
        if (col >= FirstTotal && row >= 1) {
            // Subtotal cells are drawn grey with their text on top, whatever their selection
            // state.
            painter.fillRect(rect, QColor(128, 128, 128));
            painter.drawText(rect.adjusted(0, StringGrid->textTop(), 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                             StringGrid->cells(col, row));
        } else {
            StringGrid->drawCellDefault(painter, rect, col, row, state);
        }
    });
    // A heavy rule under the heading and under every fifth student.
    StringGrid->setRowRules([](int row) { return row % 5 == 0 ? 2 : 0; });
    connect(StringGrid, &Grid::cellEdited, this,
            guarded(dialogs, [this](int col, int row) { StringGridSetEditText(col, row); }));
    // The horizontal scroll bar is off, so the width adds the vertical bar's width to the frames
    // and each column with its 1-pixel line.
    int gridWidth = 2 * StringGrid->frameWidth() + StringGrid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < StringGrid->colCount(); ++c)
        gridWidth += StringGrid->colWidth(c) + 1;
    StringGrid->setMinimumWidth(gridWidth);
    StringGrid->setMinimumHeight(15 * 31);

    auto *title = new QHBoxLayout;
    title->addWidget(Label28);
    title->addWidget(Label29);
    title->addWidget(Label30);
    title->addWidget(Label31);
    title->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(title);
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox5);
    left->addWidget(GroupBox4);
    left->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(StaticText1);
    buttons->addStretch();
    buttons->addWidget(BBi);
    buttons->addWidget(BitBtn2);
    auto *right = new QVBoxLayout;
    right->addLayout(buttons);
    right->addWidget(StringGrid, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    onCheckChange(RadioButton1, this, dialogs, &Ttsyussekiw::RadioButton1Click);
    onCheckChange(RadioButton2, this, dialogs, &Ttsyussekiw::RadioButton2Click);
    for (int m = 1; m <= MonthCount; ++m)
        onCheckChange(RBm[size_t(m - 1)], this, dialogs, [this, m] { RBmClick(m); });
    // All week radios share one handler; weekshow reads whichever week is checked.
    for (QRadioButton *radio : RBw)
        onCheckChange(radio, this, dialogs, &Ttsyussekiw::RB1wClick);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Ttsyussekiw::BitBtn2Click, dialogs);
    connectGuarded(BBi, &QPushButton::clicked, this, &Ttsyussekiw::BBiClick, dialogs);
}

void Ttsyussekiw::FormCreate()
{
    StringGrid->setColWidth(NameCol, 100);
    StringGrid->setCells(0, 0, QStringLiteral("番"));
    StringGrid->setCells(NameCol, 0, QStringLiteral("氏　名"));
    for (int c = 1; c <= CategoryCount; ++c) {
        // Each category name heads both its week column and its subtotal column.
        StringGrid->setCells(FirstCount + c - 1, 0, categoryName(c));
        StringGrid->setCells(FirstTotal + c - 1, 0, categoryName(c));
    }
}

// ---- set-up

void Ttsyussekiw::FormShow()
{
    // m_year is emptied first, so month clicks before the load below do nothing, and a throw
    // leaves no stale year.
    m_monthCounter = 0;
    m_year.reset();
    // BBi is usable only when the registry lets the class list screen open.
    BBi->setEnabled(m_context.windows->canOpen(gradeList, gradeListEntry));

    m_woman = Settings::in(m_context.dataFolder).woman();
    const Session session = Session::load(m_context.programFolder);
    Label28->setText(sjis::decode(session.line(35)));
    Label30->setText(sjis::decode(session.line(36)));
    const int grade = session.line(35).toInt();
    const int cls = session.line(36).toInt();
    // A grade or class outside the ranges the grid is built for stops the screen with the raw text
    // in the message.
    if (grade < 1 || grade > GradeCount || cls < 1 || cls > ClassesInUse)
        throw Error(QStringLiteral("担任のクラスが正しくありません: %1年%2組")
                        .arg(sjis::decode(session.line(35)), sjis::decode(session.line(36))));

    m_students = readClassStudents(rosterPath(m_context.dataFolder, grade), cls);
    m_year = loadClassAttendance(m_context.dataFolder, grade, cls);

    // When checkAndFire returns false, the handler is called directly, so the order and the month
    // are shown even if the radio was already on.
    if (!checkAndFire(RadioButton1, true))
        RadioButton1Click();
    if (!checkAndFire(RBm[0], true))
        RBmClick(1);
    StringGrid->setFocus();
}

// ---- order, month and week

void Ttsyussekiw::listStudents(bool mixed)
{
    // Set while names are written, so the cellEdited handler does not treat them as typed counts.
    m_adjusting = true;
    for (int row = 1; row <= Rows; ++row) {
        // rowNumberText numbers the row for the order chosen, with m_woman from the settings.
        StringGrid->setCells(0, row, rowNumberText(mixed, row, m_woman));
        const int place = shownPlace(m_students, mixed, row);
        StringGrid->setCells(NameCol, row, place >= 0 ? sjis::decode(m_students[size_t(place)].name) : QString());
    }
    m_adjusting = false;
    // Week 1 is reselected to refresh the counts for the new order; on the first show in separate
    // order with no month handled yet, this is skipped and RBmClick does it.
    if ((mixed || m_monthCounter > 0) && !checkAndFire(RBw[0], true))
        RB1wClick();
}

void Ttsyussekiw::RadioButton1Click() { listStudents(false); }

void Ttsyussekiw::RadioButton2Click() { listStudents(true); }

void Ttsyussekiw::RBmClick(int)
{
    // The month argument is not used; weekshow reads the checked radio itself.
    if (!m_year)
        return;
    if (!checkAndFire(RBw[0], true))
        RB1wClick();
    // Counts months handled since FormShow; listStudents refreshes the counts only when this is
    // above zero or the order is mixed.
    ++m_monthCounter;
}

void Ttsyussekiw::RB1wClick() { weekshow(); }

int Ttsyussekiw::chosenMonth() const
{
    for (int m = 1; m <= MonthCount; ++m)
        if (RBm[size_t(m - 1)]->isChecked())
            return m;
    // 0 means no month radio is checked, as after FormClose; callers then show no counts.
    return 0;
}

int Ttsyussekiw::chosenWeek() const
{
    for (int w = 1; w <= WeekCount; ++w)
        if (RBw[size_t(w - 1)]->isChecked())
            return w;
    // With no week checked, week 1 is used.
    return 1;
}

bool Ttsyussekiw::mixedOrder() const { return RadioButton2->isChecked(); }

void Ttsyussekiw::weekshow()
{
    // Counts and subtotals are cleared first, so with no year or no month the grid shows only
    // numbers and names.
    countclear();
    const int month = chosenMonth();
    if (!m_year || month == 0)
        return;
    monthsum();
    StaticText1->setText(monthName(month) + QStringLiteral("の小計"));
    // Rows with no student at this place in the order stay empty.
    for (int row = 1; row <= Rows; ++row)
        if (const int place = shownPlace(m_students, mixedOrder(), row); place >= 0)
            rowshow(place, row);
    StringGrid->setFocus();
}

void Ttsyussekiw::countclear()
{
    m_adjusting = true;
    for (int row = 1; row <= Rows; ++row)
        for (int col = FirstCount; col < FirstTotal + CategoryCount; ++col)
            StringGrid->setCells(col, row, QString());
    m_adjusting = false;
}

void Ttsyussekiw::monthsum()
{
    const int month = chosenMonth();
    for (int row = 1; row <= Rows; ++row) {
        // Subtotals use subtotalPlace, which can differ from the place whose week counts are shown
        // in the row.
        const int place = subtotalPlace(m_students, mixedOrder(), row);
        if (place < 0)
            continue;
        for (int c = 1; c <= CategoryCount; ++c)
            StringGrid->setCells(FirstTotal + c - 1, row, totalText(m_year->monthTotal(month, c, place)));
    }
}

void Ttsyussekiw::rowshow(int place, int row)
{
    const int month = chosenMonth();
    const int week = chosenWeek();
    m_adjusting = true;
    for (int c = 1; c <= CategoryCount; ++c)
        StringGrid->setCells(FirstCount + c - 1, row, cellText(m_year->text(month, countByte(week, c), place)));
    m_adjusting = false;
}

// ---- editing

void Ttsyussekiw::setGridCell(int col, int row, const QString &text)
{
    m_adjusting = true;
    StringGrid->setCells(col, row, text);
    // The cell editor, when open on the same cell, gets the text too, so a refused value
    // disappears from what is being typed.
    if (auto *editor = qobject_cast<QLineEdit *>(StringGrid->cellEditor());
        editor && StringGrid->col() == col && StringGrid->row() == row)
        editor->setText(text);
    m_adjusting = false;
}

void Ttsyussekiw::deferMessage(const QString &text)
{
    // A zero-delay timer shows the message only after the current edit or key event is done.
    QTimer::singleShot(0, this, [this, text] { m_context.dialogs->message(text); });
}

void Ttsyussekiw::StringGridSetEditText(int col, int row)
{
    // Only typed week cells in student rows are handled; the code's own writes come with
    // m_adjusting set.
    if (m_adjusting || !m_year || col < FirstCount || col >= FirstTotal || row < 1 || row > Rows)
        return;
    const int month = chosenMonth();
    if (month == 0)
        return;
    // Week columns start at 2, so column 2 is category 1; column 5 is category 4, and its subtotal
    // column is 10 + 4 − 1 = 13.
    const int category = col - 1;
    const int byte = countByte(chosenWeek(), category);
    const std::vector<int> places = placesOfRow(m_students, mixedOrder(), row);
    const int shown = shownPlace(m_students, mixedOrder(), row);
    if (shown < 0)
        return;
    const QString typed = StringGrid->cells(col, row);
    // Every place the row stands for is checked before any is written, so a refused value changes
    // none of them.
    for (int place : places) {
        const ClassAttendance::Check check = m_year->check(month, byte, place, typed);
        if (check != ClassAttendance::Check::Accepted) {
            // The cell goes back to the stored text of the shown place and the message follows
            // once the edit is done.
            setGridCell(col, row, cellText(m_year->text(month, byte, shown)));
            deferMessage(check == ClassAttendance::Check::NotDigits ? charRefused : aboveLimit);
            return;
        }
    }
    for (int place : places)
        m_year->setText(month, byte, place, typed);
    // The subtotal is recomputed from the shown place after the write.
    setGridCell(FirstTotal + category - 1, row, totalText(m_year->monthTotal(month, category, shown)));
}

bool Ttsyussekiw::StringGridSelectCell(int col, int row)
{
    // Editing is turned on only for rows with a name; false is returned for subtotal columns.
    StringGrid->setEditing(!StringGrid->cells(NameCol, row).isEmpty());
    return col < FirstTotal;
}

bool Ttsyussekiw::StringGridKeyDown(QKeyEvent *event)
{
    const int col = StringGrid->col();
    const int row = StringGrid->row();
    // Right stops at the last week column and Left at the first week column; both arrows are
    // reported handled even when the cursor does not move.
    if (event->key() == Qt::Key_Right) {
        if (col < FirstTotal - 1)
            StringGrid->setCurrent(col + 1, row);
        return true;
    }
    if (event->key() == Qt::Key_Left) {
        if (col > FirstCount)
            StringGrid->setCurrent(col - 1, row);
        return true;
    }
    const QString text = event->text();
    // Keys without text or with Ctrl, Alt or Meta are passed on.
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QChar ch = text.at(0);
    // Digits, backspace, Enter and other control characters pass; any other character is refused
    // with a deferred message.
    if ((ch >= u'0' && ch <= u'9') || ch == u'\b' || ch == u'\r' || ch == u'\n' || ch.unicode() < 0x20
        || ch.unicode() == 0x7F)
        return false;
    deferMessage(charRefused);
    return true;
}

// ---- leaving

void Ttsyussekiw::BitBtn2Click() { m_context.windows->leave(this); }

// The class list screen replaces this window through the registry.
void Ttsyussekiw::BBiClick() { m_context.windows->replaceNamed(this, gradeList, gradeListEntry); }

bool Ttsyussekiw::FormClose()
{
    // Each close writes the year back first; when writing throws, the error is shown and the user
    // is asked, with No as default, whether to quit without saving.
    if (m_year) {
        try {
            writeBackAttendance(m_context.dataFolder, *m_year);
        } catch (const Error &e) {
            m_context.dialogs->error(e.message());
            if (!m_context.dialogs->confirm(QStringLiteral("出欠を保存できませんでした\r保存しないで終了しますか"),
                                            Dialogs::NoByDefault))
                return false;
        }
    }
    // Every month radio is unchecked, so chosenMonth returns 0 until FormShow checks one again.
    for (QRadioButton *radio : RBm)
        checkAndFire(radio, false);
    m_year.reset();
    countclear();
    return true;
}

void Ttsyussekiw::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // FormShow runs on every show, so each opening reloads the session, roster and year.
    runGuarded(*m_context.dialogs, [this] { FormShow(); });
}

void Ttsyussekiw::closeEvent(QCloseEvent *event)
{
    // No close box: the two buttons close it through the registry, and every
    // such close stores the year first.
    event->setAccepted(m_context.windows->closing() && FormClose());
}

} // namespace tvr
