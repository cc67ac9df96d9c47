/*
 * Checks one mark of one evaluation period for the working grade. windowstart reads the session's
 * grade and test-reads the roster and subject files; a failure there leaves m_grade at 0, which
 * makes every radio click do nothing. Checking a radio reads both files again, counts the
 * distribution and fills the 20×11 grid, which SGDrawCell colours by comparing neighbouring
 * columns. Export and lock act on whichever radio is checked; export writes CSV lines, and lock
 * flips the period's flag in the ini under a NetworkLock. BitBtn1 unchecks everything, clears the
 * grid and leaves.
 */
#include "grading/kanrich.h"

#include "core/appcontext.h"
#include "core/lib/network.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/screennames.h"
#include "platform/error.h"
#include "platform/linefile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvr {
namespace {

// Cell size drives both the grid's fixed size and the header label widths and heights, so the
// headings stay aligned with the columns.
constexpr int CellWidth = 24;
constexpr int CellHeight = 18;

const char *const subjectHeads[SubjectCount] = {"国語", "社会", "数学", "理科", "英語", "音楽", "美術", "保体", "技家"};
// Eleven row headings, one per grid row; each label is CellHeight + 1 tall to match a grid row
// plus its line.
const char *const rowHeads[11] = {"１０", "９", "８", "７", "６", "５", "４", "３", "２", "１", "無"};

} // namespace

Tkanrichw::Tkanrichw(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_context(context)
{
    setUpScreen(this, screen::Tkanrichw, QStringLiteral("評定のチェック"));
    Dialogs &dialogs = *context.dialogs;

    auto *periods = new QHBoxLayout;
    // One mark is checked at a time across the four boxes.
    auto *marks = new QButtonGroup(this);
    for (int n = 1; n <= 4; ++n) {
        auto *box
            = named(new QGroupBox(QStringLiteral("評価") + numberText(n), this), QStringLiteral("GroupBox%1").arg(n));
        auto *inner = new QVBoxLayout(box);
        // Box n holds radio n (mark A) above radio n + 4 (mark B); for example, box 2 holds radios
        // 2 and 6, stored at indexes 1 and 5.
        for (int radio : {n, n + 4}) {
            auto *rb = named(new QRadioButton(box), QStringLiteral("RadioButton%1").arg(radio));
            inner->addWidget(rb);
            marks->addButton(rb);
            onCheckChange(rb, this, dialogs, [this, radio] { RadioButtonClick(radio); });
            RadioButton[size_t(radio - 1)] = rb;
        }
        periods->addWidget(box);
    }
    Label1 = named(new QLabel(QStringLiteral("ロックしている評定は赤色で表示しています"), this), "Label1");

    SG = makeGrid(this, "SG", 20, 11, 0, 0);
    SG->setDefaultColWidth(CellWidth);
    SG->setDefaultRowHeight(CellHeight);
    SG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SG->setFocusPolicy(Qt::NoFocus);
    // Scrollbars are off, so the size must fit every cell plus its one-pixel line: 20 × 25 = 500
    // wide and 11 × 19 = 209 high, plus the frame on both sides.
    SG->setFixedSize(20 * (CellWidth + 1) + 2 * SG->frameWidth(), 11 * (CellHeight + 1) + 2 * SG->frameWidth());
    // The draw hook ignores the cell state, so selection or focus never changes how a cell looks.
    SG->setDrawHook(
        [this](QPainter &p, const QRect &rect, int col, int row, Grid::CellState) { SGDrawCell(p, rect, col, row); });

    auto *table = new QGridLayout;
    table->setSpacing(0);
    for (int s = 0; s < SubjectCount; ++s) {
        auto *head = new QLabel(QString::fromUtf8(subjectHeads[s]), this);
        head->setAlignment(Qt::AlignCenter);
        head->setFixedWidth(2 * (CellWidth + 1));
        // Layout column 0 holds the row labels, so subject s sits over grid columns 2s and 2s + 1;
        // for example, subject 8 sits over grid columns 16–17.
        table->addWidget(head, 0, 1 + 2 * s, 1, 2);
    }
    const char *const lastHeads[2] = {"基準", "割合"};
    for (int k = 0; k < 2; ++k) {
        auto *label = new QLabel(QString::fromUtf8(lastHeads[k]), this);
        label->setAlignment(Qt::AlignCenter);
        table->addWidget(label, 0, 19 + k); // above SG columns 18 and 19
    }
    auto *rowLabels = new QVBoxLayout;
    rowLabels->setSpacing(0);
    for (const char *head : rowHeads) {
        auto *label = new QLabel(QString::fromUtf8(head), this);
        label->setFixedHeight(CellHeight + 1);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rowLabels->addWidget(label);
    }
    table->addLayout(rowLabels, 1, 0);
    // The grid starts at layout column 1 and spans 20 columns, one per grid column, to line up
    // with the headers above it.
    table->addWidget(SG, 1, 1, 1, 20);

    SGauge1 = named(new QProgressBar(this), "SGauge1");
    SGauge1->setRange(0, 100);
    SGauge1->setVisible(false);

    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("エクスポート"));
    BitBtn3 = makeButton(this, "BitBtn3", QStringLiteral("ロック"));
    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("メインメニューに戻る"));
    // Export and lock stay disabled until a check has filled the grid.
    BitBtn2->setEnabled(false);
    BitBtn3->setEnabled(false);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tkanrichw::BitBtn1Click, dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tkanrichw::BitBtn2Click, dialogs);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &Tkanrichw::BitBtn3Click, dialogs);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(periods);
    layout->addWidget(Label1);
    layout->addLayout(table);
    layout->addWidget(SGauge1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tkanrichw::windowstart()
{
    // Clearing m_grade first means that a failed load below leaves RadioButtonClick returning at
    // once.
    SG->gridModel()->clearCells();
    m_grade = 0;
    try {
        const Session session = Session::load(m_context.programFolder);
        const int grade = session.grade();
        if (grade < 1)
            throw Error(QStringLiteral("セッションファイルの学年が正しくありません"));
        // The files are read afresh at every check; one that is missing or
        // short is told here already.
        readGradeRoster(m_context.programFolder, grade);
        // The return values are discarded; these calls only throw when a file is missing or short.
        readGradeSubjects(m_context.programFolder, grade);
        // The grade is stored only after both reads have succeeded.
        m_grade = grade;
    } catch (const Error &e) {
        m_context.dialogs->error(e.message());
        m_context.windows->leave(this);
        return;
    }

    const Settings settings = Settings::in(m_context.programFolder);
    for (int n = 1; n <= 4; ++n) {
        // Index n-1 is period n's mark A radio and index n+3 its mark B radio; the captions come
        // from the grade's two mark names.
        RadioButton[size_t(n - 1)]->setText(settings.markName(m_grade, 0));
        RadioButton[size_t(n + 3)]->setText(settings.markName(m_grade, 1));
        paintLock(n, settings.periodLocked(m_grade, n));
    }
}

void Tkanrichw::paintLock(int period, bool locked)
{
    // Both radios of the period are recoloured: red when locked, black otherwise.
    for (QRadioButton *rb : {RadioButton[size_t(period - 1)], RadioButton[size_t(period + 3)]})
        rb->setStyleSheet(locked ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

int Tkanrichw::checkedRadio() const
{
    // Returns the 1-based number of the first checked radio, or 0 when none is checked.
    for (int k = 1; k <= 8; ++k)
        if (RadioButton[size_t(k - 1)]->isChecked())
            return k;
    return 0;
}

CheckedMark Tkanrichw::checkedMark() const
{
    const int k = checkedRadio();
    // For example, radio 6 gives period 2 with the second mark. When nothing is checked this gives
    // period 0, so callers test checkedRadio first.
    return CheckedMark{k > 4 ? k - 4 : k, k > 4};
}

void Tkanrichw::RadioButtonClick(int radio)
{
    if (m_grade < 1)
        return;
    const CheckedMark mark{radio > 4 ? radio - 4 : radio, radio > 4};
    SG->gridModel()->clearCells();
    const auto ratios = Settings::in(m_context.programFolder).tenStepRatios();

    SGauge1->setValue(0);
    SGauge1->setVisible(true);
    setEnabled(false);
    // The destructor hides the gauge and re-enables the window on every exit, including when a
    // read below throws.
    struct Restore
    {
        Tkanrichw *w;
        ~Restore()
        {
            w->SGauge1->setVisible(false);
            w->setEnabled(true);
        }
    } restore{this};

    // The files are read afresh on every check, so changes saved elsewhere show up; the gauge
    // steps mark each stage.
    const auto roster = readGradeRoster(m_context.programFolder, m_grade);
    SGauge1->setValue(40);
    const auto subjects = readGradeSubjects(m_context.programFolder, m_grade);
    SGauge1->setValue(85);
    const GradeDistribution d = countDistribution(roster, subjects, mark);
    SGauge1->setValue(90);
    const DistributionCells cells = distributionCells(d, ratios);
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 11; ++r)
            SG->setCells(c, r, cells[size_t(c)][size_t(r)]);
    BitBtn2->setEnabled(true);
    BitBtn3->setEnabled(true);
    SGauge1->setValue(100);
    // The grid and both buttons are already filled and enabled before this message; only the
    // wording differs when expectedCounts rejects the ratios for the enrolled count.
    if (!expectedCounts(ratios, d.enrolled))
        m_context.dialogs->message(QStringLiteral("評定比率の設定が不正です"));
    else
        m_context.dialogs->message(QStringLiteral(
            "評定のチェックが終了しました\r基準評定人数に合っている評定は青字で\r基準評定人数に合っていない評定は赤字で表示します"));
}

void Tkanrichw::SGDrawCell(QPainter &painter, const QRect &rect, int col, int row)
{
    QColor fill(Qt::white);
    // Odd columns up to 17 are compared with the column to their left: equal text fills light
    // blue, unequal text fills magenta. Even columns and columns 18–19 stay white.
    if (col % 2 == 1 && col <= 17)
        fill = SG->cells(col, row) == SG->cells(col - 1, row) ? QColor(166, 202, 240) : QColor(255, 0, 255);
    painter.fillRect(rect, fill);
    painter.setPen(Qt::black);
    // The text is drawn black, centred, one pixel below the cell top.
    painter.drawText(rect.adjusted(0, 1, 0, 0), Qt::AlignHCenter | Qt::AlignTop, SG->cells(col, row));
}

void Tkanrichw::BitBtn2Click()
{
    const int radio = checkedRadio();
    // With no radio checked there is no mark to export.
    if (radio == 0)
        return;
    setEnabled(false);
    struct Restore
    {
        QWidget *w;
        ~Restore() { w->setEnabled(true); }
    } restore{this};
    const CheckedMark mark = checkedMark();
    // The file name is built from the grade, the period and the checked radio's caption.
    const QString path
        = distributionCsvPath(m_context.programFolder, m_grade, mark.period, RadioButton[size_t(radio - 1)]->text());
    const auto lines = distributionCsvLines(readGradeRoster(m_context.programFolder, m_grade),
                                            readGradeSubjects(m_context.programFolder, m_grade), mark);
    linefile::save(path, lines);
    m_context.dialogs->message(QStringLiteral("処理が終了しました"));
}

void Tkanrichw::BitBtn3Click()
{
    if (checkedRadio() == 0)
        return;
    const int period = checkedMark().period;
    Settings settings = Settings::in(m_context.programFolder);
    // The current flag decides both the question and the value written: the inverse of what is
    // stored now.
    const bool locked = settings.periodLocked(m_grade, period);
    const QString question = locked ? QStringLiteral("評定のロックを解除し､変更可能にします\r実行してよろしいですか？")
                                    : QStringLiteral("評定をロックし､変更不可にします\r実行してよろしいですか？");
    if (!m_context.dialogs->confirm(question, Dialogs::YesByDefault))
        return;
    {
        // The lock is scoped to this block, so it is released as soon as the ini write ends and
        // before the radios are repainted.
        NetworkLock lock(m_context.programFolder);
        settings.ini().writeBool(QStringLiteral("Hyoutei"), periodLockKey(m_grade, period), !locked);
    }
    paintLock(period, !locked);
}

void Tkanrichw::BitBtn1Click()
{
    // Each radio is unchecked through checkAndFire before the grid is cleared and the window is
    // left.
    for (QRadioButton *rb : RadioButton)
        checkAndFire(rb, false);
    BitBtn2->setEnabled(false);
    BitBtn3->setEnabled(false);
    SG->gridModel()->clearCells();
    m_context.windows->leave(this);
}

void Tkanrichw::closeEvent(QCloseEvent *event)
{
    // No close box: "メインメニューに戻る" is the only way out.
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
