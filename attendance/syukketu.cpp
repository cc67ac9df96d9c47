/*
 * Shows a search screen over attendance statistics: the user ticks classes and months, picks a
 * condition and its threshold, and the matching students fill the grid. A search builds a
 * StatisticsQuery from the ticks, passes it to searchAttendance and keeps the result in m_rows;
 * fillGrid turns m_rows into grid text. The sort buttons re-run that search before sorting, and
 * the CSV export reads m_rows, while printing reads the grid's text. Row height and rows per page
 * are kept in m_rowUnits and m_pageRows, and the two print spin boxes hold each other within
 * limits. FormShow resets those values and enables only the classes the settings and the session
 * allow.
 */
#include "attendance/syukketu.h"

#include "attendance/lib/statisticsprint.h"
#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/screennames.h"
#include "platform/error.h"
#include "platform/linefile.h"
#include "platform/recordfile.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tvr {
namespace {

// Grid column whose cells get a coloured background in the draw hook.
constexpr int NumberCol = 3;

// Builds the grade caption from a full-width digit; grade 3 gives '１' plus 2, that is "３",
// followed by "年".
QString gradeText(int grade) { return QString(QChar(char16_t(u'１' + grade - 1))) + QStringLiteral("年"); }

// Spin buttons only: typing is off.
void spinOnly(QSpinBox *box)
{
    // When the spin box has no QLineEdit child, nothing changes.
    if (auto *line = box->findChild<QLineEdit *>())
        line->setReadOnly(true);
}

} // namespace

// FormShow is not called here; it is handed to setUpScreen as a callback wrapped by guarded with
// the dialogs.
Tsyukketuw::Tsyukketuw(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::Tsyukketuw, QStringLiteral("出欠統計"), Placement::AsPlaced, Opening::First,
                guarded(*context.dialogs, [this] { FormShow(); }));
    buildControls();
}

Tsyukketuw::~Tsyukketuw() = default;

void Tsyukketuw::buildControls()
{
    // Every click handler below is wrapped with these dialogs.
    Dialogs &dialogs = *m_context.dialogs;

    auto *classes = new QGroupBox(QStringLiteral("検索する組"), this);
    auto *classGrid = new QGridLayout(classes);
    for (int g = 1; g <= GradeCount; ++g) {
        // CBa holds one "all classes" box per grade; ticking it runs CBaClick for that grade.
        CBa[size_t(g - 1)]
            = named(new QCheckBox(gradeText(g) + QStringLiteral("全"), classes), QStringLiteral("CB%1a").arg(g));
        CBa[size_t(g - 1)]->setStyleSheet(QStringLiteral("color: red"));
        classGrid->addWidget(CBa[size_t(g - 1)], g - 1, 0);
        for (int c = 1; c <= ClassesInUse; ++c) {
            // classBox maps grade and class to the flat CheckBox index; object names count from 1,
            // so index 0 is named CheckBox1.
            const int box = classBox(g, c);
            CheckBox[size_t(box)] = named(new QCheckBox(gradeText(g) + classCaption(c, true), classes),
                                          QStringLiteral("CheckBox%1").arg(box + 1));
            classGrid->addWidget(CheckBox[size_t(box)], g - 1, c);
        }
        onCheckChange(CBa[size_t(g - 1)], this, dialogs, [this, g] { CBaClick(g); });
    }

    auto *months = new QGroupBox(QStringLiteral("検索する月"), this);
    auto *monthRow = new QHBoxLayout(months);
    static const char16_t *const monthCaptions[MonthCount]
        = {u"４月", u"５月", u"６月", u"７月", u"９月", u"10月", u"11月", u"12月", u"１月", u"２月", u"３月"};
    for (int m = 1; m <= MonthCount; ++m) {
        // CB index m-1 becomes the month flag m-1 of the query, in the order of these captions.
        CB[size_t(m - 1)]
            = named(new QCheckBox(QString::fromUtf16(monthCaptions[m - 1]), months), QStringLiteral("CB%1").arg(m));
        monthRow->addWidget(CB[size_t(m - 1)]);
    }

    auto *conditions = new QGroupBox(QStringLiteral("検索条件"), this);
    auto *conditionGrid = new QGridLayout(conditions);
    RBk = named(new QRadioButton(QStringLiteral("欠席日数"), conditions), QStringLiteral("RBk"));
    RBk2 = named(new QRadioButton(QStringLiteral("皆勤賞"), conditions), QStringLiteral("RBk2"));
    RBc = named(new QRadioButton(QStringLiteral("遅刻回数"), conditions), QStringLiteral("RBc"));
    RBk->setChecked(true);
    // SpinEdit1 is the absence-day threshold and SpinEdit2 the lateness threshold; both start at
    // 20 and allow 0 to 365.
    SpinEdit1 = named(new NumberBox(conditions), QStringLiteral("SpinEdit1"));
    SpinEdit2 = named(new NumberBox(conditions), QStringLiteral("SpinEdit2"));
    for (QSpinBox *box : {SpinEdit1, SpinEdit2}) {
        box->setRange(0, 365);
        box->setValue(20);
    }
    conditionGrid->addWidget(RBk, 0, 0);
    conditionGrid->addWidget(SpinEdit1, 0, 1);
    conditionGrid->addWidget(new QLabel(QStringLiteral("日以上"), conditions), 0, 2);
    conditionGrid->addWidget(RBk2, 1, 0);
    conditionGrid->addWidget(RBc, 2, 0);
    conditionGrid->addWidget(SpinEdit2, 2, 1);
    conditionGrid->addWidget(new QLabel(QStringLiteral("回以上"), conditions), 2, 2);

    BBkensaku = named(new QPushButton(QStringLiteral("検索開始"), this), QStringLiteral("BBkensaku"));
    BBs0 = named(new QPushButton(QStringLiteral("クラス･出席番号昇順でソート"), this), QStringLiteral("BBs0"));

    StringGrid = makeGrid(this, "StringGrid", StatisticsColumns, 2, 1, 1);
    StringGrid->setDefaultRowHeight(14);
    StringGrid->setCentered(true);
    StringGrid->setTextTop(1);
    StringGrid->setDialogs(&dialogs);
    const int ppi = logicalDpiX();
    for (int c = 0; c < StatisticsColumns; ++c)
        StringGrid->setColWidth(c, int(std::nearbyint(ppi * (c == 5 ? 100 : 30) / 96.0)));
    StringGrid->gridModel()->setRowTexts(0, statisticsHeader());
    StringGrid->setDrawHook([this](QPainter &painter, const QRect &rect, int col, int row, Grid::CellState state) {
        StringGrid->drawCellDefault(painter, rect, col, row, state);
        // Row 0 is the heading, so it keeps the default look; an empty cell also keeps the default
        // look.
        if (col == NumberCol && row >= 1) {
            const QString text = StringGrid->cells(col, row);
            if (!text.isEmpty()) {
                // Values above BoysPerClass fill red and others cyan, and the text is then drawn
                // again over the fill.
                painter.fillRect(rect, text.toInt() > BoysPerClass ? QColor(Qt::red) : QColor(Qt::cyan));
                painter.drawText(rect.adjusted(0, StringGrid->textTop(), 0, 0), Qt::AlignHCenter | Qt::AlignTop, text);
            }
        }
    });
    // A heavy rule under the heading and under every fifth student.
    StringGrid->setRowRules([](int row) { return row % 5 == 0 ? 2 : 0; });
    // Frame on both sides plus 20 spare pixels, then each column with its 1-pixel grid line, so
    // every column fits without scrolling.
    int gridWidth = 2 * StringGrid->frameWidth() + 20;
    for (int c = 0; c < StatisticsColumns; ++c)
        gridWidth += StringGrid->colWidth(c) + 1;
    StringGrid->setMinimumWidth(gridWidth);
    StringGrid->setMinimumHeight(15 * 24);

    auto *sorts = new QGridLayout;
    for (int c = 1; c <= StatisticsCategories; ++c) {
        BBsUp[size_t(c - 1)] = named(new QPushButton(QStringLiteral("昇順"), this), QStringLiteral("BBs%1").arg(c));
        // Each category gets an ascending and a descending button; both call BBsClick with the
        // category number 1 to StatisticsCategories.
        BBsDown[size_t(c - 1)] = named(new QPushButton(QStringLiteral("降順"), this), QStringLiteral("BBs%12").arg(c));
        sorts->addWidget(new QLabel(categoryName(c), this), 0, c - 1, Qt::AlignHCenter);
        sorts->addWidget(BBsUp[size_t(c - 1)], 1, c - 1);
        sorts->addWidget(BBsDown[size_t(c - 1)], 2, c - 1);
        connect(BBsUp[size_t(c - 1)], &QPushButton::clicked, this, guarded(dialogs, [this, c] { BBsClick(c, false); }));
        connect(BBsDown[size_t(c - 1)], &QPushButton::clicked, this,
                guarded(dialogs, [this, c] { BBsClick(c, true); }));
    }

    auto *print = new QGroupBox(QStringLiteral("印刷・エクスポート"), this);
    auto *printGrid = new QGridLayout(print);
    ComboBox1 = named(new QComboBox(print), QStringLiteral("ComboBox1"));
    SEh = named(new NumberBox(print), QStringLiteral("SEh"));
    SEc = named(new NumberBox(print), QStringLiteral("SEc"));
    // SEh is the print row height in tenths of a millimetre and SEc the rows per page; their
    // ranges match the labels beside them.
    SEh->setRange(40, 100);
    SEh->setValue(48);
    SEc->setRange(20, 70);
    SEc->setValue(50);
    // Typing is turned off, so every change goes through the valueChanged handlers below.
    spinOnly(SEh);
    spinOnly(SEc);
    BBinsatu = named(new QPushButton(QStringLiteral("印刷"), print), QStringLiteral("BBinsatu"));
    BBcsv = named(new QPushButton(QStringLiteral("エクスポート"), print), QStringLiteral("BBcsv"));
    printGrid->addWidget(ComboBox1, 0, 0, 1, 3);
    printGrid->addWidget(SEh, 1, 0);
    printGrid->addWidget(new QLabel(QStringLiteral("1/10mm"), print), 1, 1);
    printGrid->addWidget(new QLabel(QStringLiteral("40～100"), print), 1, 2);
    printGrid->addWidget(SEc, 2, 0);
    printGrid->addWidget(new QLabel(QStringLiteral("行"), print), 2, 1);
    printGrid->addWidget(new QLabel(QStringLiteral("20～70"), print), 2, 2);
    printGrid->addWidget(BBinsatu, 3, 0);
    printGrid->addWidget(BBcsv, 3, 1, 1, 2);

    BBclose = named(new QPushButton(QStringLiteral("メインメニューに戻る"), this), QStringLiteral("BBclose"));

    auto *search = new QHBoxLayout;
    search->addWidget(conditions);
    auto *searchButtons = new QVBoxLayout;
    searchButtons->addWidget(BBkensaku);
    searchButtons->addWidget(BBs0);
    search->addLayout(searchButtons);
    search->addWidget(print);
    auto *top = new QVBoxLayout;
    top->addWidget(classes);
    top->addWidget(months);
    top->addLayout(search);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(sorts);
    bottom->addStretch();
    bottom->addWidget(BBclose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(StringGrid, 1);
    layout->addLayout(bottom);

    connect(BBkensaku, &QPushButton::clicked, this, guarded(dialogs, [this] { BBkensakuClick(); }));
    // Both buttons run the same search, so BBs0 shows rows in the order searchAttendance returns
    // them.
    connect(BBs0, &QPushButton::clicked, this, guarded(dialogs, [this] { BBkensakuClick(); }));
    connectGuarded(BBinsatu, &QPushButton::clicked, this, &Tsyukketuw::BBinsatuClick, dialogs);
    connectGuarded(BBcsv, &QPushButton::clicked, this, &Tsyukketuw::BBcsvClick, dialogs);
    // SEh and SEc each react to the other's changes through these handlers.
    connectGuarded(SEh, &QSpinBox::valueChanged, this, &Tsyukketuw::SEhChange, dialogs);
    connectGuarded(SEc, &QSpinBox::valueChanged, this, &Tsyukketuw::SEcChange, dialogs);
    connectGuarded(BBclose, &QPushButton::clicked, this, &Tsyukketuw::BBcloseClick, dialogs);
}

// ---- set-up and rights

void Tsyukketuw::FormShow()
{
    // The print values are set here as well as in the spin boxes, because setValue emits
    // valueChanged only when the value differs, and m_rowUnits and m_pageRows must match 48 and 50
    // either way.
    fillPrinterList(ComboBox1, m_context.printers, m_context.defaultPrinter);
    SEh->setValue(48);
    SEc->setValue(50);
    m_rowUnits = statisticsRowUnits(48);
    m_pageRows = 50;

    const Settings settings = Settings::in(m_context.programFolder);
    std::array<int, GradeCount> counts{};
    for (int g = 1; g <= GradeCount; ++g)
        counts[size_t(g - 1)] = settings.classCount(g);
    for (int box = 0; box < GradeCount * ClassesInUse; ++box)
        CheckBox[size_t(box)]->setEnabled(counts[size_t(box / ClassesInUse)] > box % ClassesInUse);
    const Session session = Session::load(m_context.programFolder);
    if (session.line(31) != "schoolmaster")
        for (int g = 1; g <= GradeCount; ++g)
            if (session.line(31 + g) != "t") {
                // Disabling here comes after the settings pass, so a closed grade loses its "all"
                // box and every class box.
                CBa[size_t(g - 1)]->setEnabled(false);
                for (int c = 1; c <= ClassesInUse; ++c)
                    CheckBox[size_t(classBox(g, c))]->setEnabled(false);
            }
}

void Tsyukketuw::CBaClick(int grade)
{
    const bool on = CBa[size_t(grade - 1)]->isChecked();
    // Disabled boxes are skipped, so the "all" box never ticks a class the settings or the session
    // closed.
    for (int c = 1; c <= ClassesInUse; ++c)
        if (QCheckBox *box = CheckBox[size_t(classBox(grade, c))]; box->isEnabled())
            box->setChecked(on);
}

// ---- search and sort

StatisticsCondition Tsyukketuw::checkedCondition() const
{
    // Perfect and Late win over the default; when neither is checked the search is for absence.
    if (RBk2->isChecked())
        return StatisticsCondition::Perfect;
    if (RBc->isChecked())
        return StatisticsCondition::Late;
    return StatisticsCondition::Absence;
}

void Tsyukketuw::clearGrid()
{
    m_rows.clear();
    // The grid keeps one empty data row below the heading even when there are no results.
    StringGrid->setRowCount(2);
    StringGrid->gridModel()->setRowTexts(1, {});
}

void Tsyukketuw::fillGrid()
{
    // One row for the heading plus one per result, but never fewer than two; row i+1 shows result
    // i numbered i+1.
    StringGrid->setRowCount(std::max<int>(2, int(m_rows.size()) + 1));
    for (size_t i = 0; i < m_rows.size(); ++i)
        StringGrid->gridModel()->setRowTexts(int(i) + 1, statisticsTexts(m_rows[i], int(i) + 1));
}

bool Tsyukketuw::BBkensakuClick()
{
    // Clearing first means a refused search leaves the grid and m_rows empty.
    clearGrid();
    StatisticsQuery query;
    for (size_t box = 0; box < query.classes.size(); ++box)
        query.classes[box] = CheckBox[box]->isChecked();
    if (std::none_of(query.classes.begin(), query.classes.end(), [](bool on) { return on; })) {
        m_context.dialogs->message(QStringLiteral("検索する組を少なくとも１つ選んで下さい"));
        return false;
    }
    for (size_t m = 0; m < query.months.size(); ++m)
        query.months[m] = CB[m]->isChecked();
    if (std::none_of(query.months.begin(), query.months.end(), [](bool on) { return on; })) {
        m_context.dialogs->message(QStringLiteral("検索する月を少なくとも１つ選んで下さい"));
        return false;
    }
    query.condition = checkedCondition();
    query.absenceDays = SpinEdit1->value();
    query.lateCount = SpinEdit2->value();
    // The class and month flags must have at least one true entry each before this point.
    m_rows = searchAttendance(m_context.dataFolder, query);
    // Kept so the export names its file after the condition of the rows on screen, not the radio
    // checked now.
    m_searched = query.condition;
    fillGrid();
    // The empty grid is still filled before the message, and false makes BBsClick skip sorting.
    if (m_rows.empty()) {
        m_context.dialogs->message(QStringLiteral("条件にあう生徒はいません"));
        return false;
    }
    return true;
}

void Tsyukketuw::BBsClick(int category, bool descending)
{
    // The search is re-run first, so the sort always applies to the current ticks and condition.
    if (!BBkensakuClick())
        return;
    sortByCategory(m_rows, category, descending);
    fillGrid();
}

// ---- print and export

void Tsyukketuw::SEhChange()
{
    // The row height is turned into units, and the page row count is capped to what that height
    // allows.
    const int units = statisticsRowUnits(SEh->value());
    m_rowUnits = units;
    // Lowering SEc here emits valueChanged, so SEcChange then runs with the capped value.
    if (SEc->value() > statisticsRowsLimit(units))
        SEc->setValue(statisticsRowsLimit(units));
}

void Tsyukketuw::SEcChange()
{
    // A larger page row count lowers the allowed row height; when that limit is below SEh's
    // minimum of 40, SEh goes to 40.
    const int limit = statisticsHeightLimit(SEc->value());
    // Setting SEh may run SEhChange, which updates m_rowUnits before the check below reads it.
    if (SEh->value() > limit)
        SEh->setValue(std::max(limit, SEh->minimum()));
    // At the lowest row height the rows a page stop where the page ends.
    if (SEc->value() > statisticsRowsLimit(m_rowUnits)) {
        // The setValue re-enters this handler with the capped value, and that call stores
        // m_pageRows.
        SEc->setValue(statisticsRowsLimit(m_rowUnits));
        return;
    }
    m_pageRows = SEc->value();
}

void Tsyukketuw::BBinsatuClick()
{
    // Cell (1,1) is empty when the search found nobody, and then nothing prints.
    if (StringGrid->cells(1, 1).isEmpty())
        return;
    m_context.dialogs->message(QStringLiteral("プリンタにＡ４用紙をセットして下さい"));
    // The window stays disabled while printing; the Enable guard turns it back on at every exit,
    // including the throw below.
    setEnabled(false);
    struct Enable
    {
        QWidget *w;
        ~Enable() { w->setEnabled(true); }
    } enableAgain{this};
    if (!m_context.printers || !m_context.printing)
        throw Error(QStringLiteral("プリンタが選択されていません"));
    m_context.printers->select(ComboBox1->currentIndex());
    m_context.printing->a4set();

    // Sizes come from the on-screen grid and DPI, scaled by density against 96 dpi, together with
    // the chosen row height and page rows.
    StatisticsLayout layout;
    layout.rowUnits = m_rowUnits;
    layout.pageRows = m_pageRows;
    layout.screenDpiX = logicalDpiX();
    layout.screenDpiY = logicalDpiY();
    layout.density = logicalDpiX() / 96.0;
    layout.numberWidth = StringGrid->colWidth(0);
    layout.columnWidth = StringGrid->colWidth(1);
    std::vector<QStringList> rows;
    // Rows are taken from the grid's text, so printing uses the order shown, after any sort.
    for (int r = 1; r < StringGrid->rowCount(); ++r)
        rows.push_back(StringGrid->gridModel()->rowTexts(r));
    printStatistics(*m_context.printers, layout, StringGrid->gridModel()->rowTexts(0), rows);
    m_context.dialogs->message(QStringLiteral("出力を終了しました"));
}

void Tsyukketuw::BBcsvClick()
{
    // Both the grid and m_rows must hold results, because the CSV is built from m_rows, not from
    // the grid.
    if (StringGrid->cells(1, 1).isEmpty() || m_rows.empty()) {
        m_context.dialogs->message(QStringLiteral("書き出すデータがありません"));
        return;
    }
    const QString name = statisticsCsvName(m_searched);
    const QString folder = joinPath(m_context.dataFolder, QStringLiteral("data/exp/"));
    // The message names the folder and the file before saving; "\r" breaks the line.
    m_context.dialogs->message(QDir::toNativeSeparators(folder) + QStringLiteral(" フォルダに\rファイル名 ") + name
                               + QStringLiteral(" で保存します"));
    linefile::save(folder + name, statisticsCsvLines(m_rows));
    m_context.dialogs->message(QStringLiteral("データを書き出しました"));
}

// ---- leaving

void Tsyukketuw::BBcloseClick()
{
    // The grid is emptied before leaving, so results do not remain for the next opening.
    clearGrid();
    m_context.windows->leave(this);
}

// A close is accepted only while the window registry reports that it is closing.
void Tsyukketuw::closeEvent(QCloseEvent *event)
{
    // No close box: left only through "メインメニューに戻る".
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
