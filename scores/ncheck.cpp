/*
 * Shows, for one grade and one test, a grid with a column per class and a row per status row, each
 * cell's text coming from inputstatus and coloured by SG1DrawCell. The constructor builds the
 * grade radios, the test radios, the grid with its captions and row labels, and the two buttons;
 * FormShow reloads the settings each time the window is shown. windowstart enables the grades the
 * session allows and checks the first, which leads to RBGClick; that resets the table and the
 * tests, and picking a test runs RBClick to fill the grid. m_grade, m_classCounts and m_enrolled
 * carry the state between these steps.
 */
#include "scores/ncheck.h"

#include "core/appcontext.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"
#include "scores/lib/inputstatus.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tvr {

namespace {
// One height for the grid rows, the row labels and the grid's fixed height, so each label stays
// level with its grid row.
constexpr int RowHeight = 24;
}

Tncheckw::Tncheckw(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::Tncheckw, QStringLiteral("素点入力状況の確認"), Placement::Centred, Opening::Each,
                guarded(*context.dialogs, [this] { FormShow(); }));

    auto *grades = new QGroupBox(QStringLiteral("学年"), this);
    auto *gradeLayout = new QHBoxLayout(grades);
    RBG1 = named(new QRadioButton(QStringLiteral("１年"), grades), "RBG1");
    RBG2 = named(new QRadioButton(QStringLiteral("２年"), grades), "RBG2");
    RBG3 = named(new QRadioButton(QStringLiteral("３年"), grades), "RBG3");
    // Each lambda captures its own copy of g, so RBG1..RBG3 call RBGClick with 1..3.
    int g = 1;
    for (QRadioButton *rb : {RBG1, RBG2, RBG3}) {
        gradeLayout->addWidget(rb);
        onCheckChange(rb, this, *context.dialogs, [this, g] { RBGClick(g); });
        ++g;
    }

    auto *tests = new QGroupBox(QStringLiteral("テスト"), this);
    auto *testLayout = new QVBoxLayout(tests);
    testLayout->setSpacing(2);
    for (int k = 1; k <= TestCount; ++k) {
        auto *rb = named(new QRadioButton(defaultTestName(k), tests), QStringLiteral("RB%1").arg(k));
        // Test radios stay disabled until RBGClick enables them, so no test can be chosen without
        // a grade.
        rb->setEnabled(false);
        testLayout->addWidget(rb);
        onCheckChange(rb, this, *context.dialogs, [this, k] { RBClick(k); });
        RB.append(rb);
    }
    testLayout->addStretch(1);

    // One column per class slot; the grid is display-only (disabled, no scroll bars) and FormShow
    // later fixes its size so every cell shows.
    SG1 = makeGrid(this, "SG1", 9, inputstatus::RowCount, 0, 0);
    SG1->setGridLines(false);
    SG1->setDefaultRowHeight(RowHeight);
    SG1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SG1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SG1->setFrameShape(QFrame::NoFrame);
    SG1->setEnabled(false);
    SG1->setDrawHook(
        [this](QPainter &p, const QRect &rect, int col, int row, Grid::CellState) { SG1DrawCell(p, rect, col, row); });

    auto *table = new QGridLayout;
    table->setSpacing(0);
    for (int c = 1; c <= ClassesInUse; ++c) {
        auto *label = new QLabel(classCaption(c, true), this);
        label->setAlignment(Qt::AlignCenter);
        table->addWidget(label, 0, c);
        // Kept so FormShow can give each caption its column's width; ClassesInUse must not exceed
        // the nine slots of m_classLabels.
        m_classLabels[size_t(c - 1)] = label;
    }
    for (int r = 1; r <= inputstatus::RowCount; ++r) {
        auto *label = new QLabel(inputstatus::rowLabel(r), this);
        label->setFixedHeight(RowHeight);
        label->setContentsMargins(0, 0, 6, 0);
        table->addWidget(label, r, 0);
    }
    table->addWidget(SG1, 1, 1, inputstatus::RowCount, ClassesInUse);

    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("メインメニューに戻る"));
    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("データの消去"));
    BitBtn2->setVisible(false);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tncheckw::BitBtn1Click, *context.dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tncheckw::BitBtn2Click, *context.dialogs);

    auto *left = new QVBoxLayout;
    left->addWidget(grades);
    left->addWidget(tests, 1);
    auto *right = new QVBoxLayout;
    right->addLayout(table);
    right->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    // With a fixed size constraint the window follows its layout's size, so FormShow's width
    // changes resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tncheckw::FormShow()
{
    const Settings settings = Settings::in(m_context.programFolder);
    for (int k = 1; k <= TestCount; ++k)
        RB[k - 1]->setText(settings.testName(k));
    for (int g = 1; g <= GradeCount; ++g)
        m_classCounts[size_t(g - 1)] = settings.classCount(g);

    const QString accessWord = Security::read(m_context.programFolder).accessWord;
    // The erase button appears only when the first program argument is "/" followed by the access
    // word read from Security.
    BitBtn2->setVisible(!m_context.arguments.isEmpty() && m_context.arguments.first() == QLatin1Char('/') + accessWord);

    // 40 pixels at 96 dpi, scaled to the screen: at 144 dpi each column is 60 pixels, and nine
    // columns make the grid 540 wide.
    const int width = int(std::lround(logicalDpiX() * 40.0 / 96.0));
    for (int c = 0; c < SG1->colCount(); ++c)
        SG1->setColWidth(c, width);
    SG1->setFixedSize(width * SG1->colCount(), RowHeight * SG1->rowCount());
    // Each caption exactly as wide as its column, so it stands over its class.
    for (QLabel *label : m_classLabels)
        label->setFixedWidth(width);
    layout()->activate();
}

void Tncheckw::windowstart()
{
    const Session session = Session::load(m_context.programFolder);
    const auto rights = inputstatus::GradeRights::of(session);
    QRadioButton *const radios[] = {RBG1, RBG2, RBG3};
    for (int g = 0; g < GradeCount; ++g)
        radios[g]->setEnabled(rights.enabled[size_t(g)]);
    // Any first grade other than 1 or 2 selects RBG3.
    const int first = rights.firstGrade();
    checkAndFire(first == 1 ? RBG1 : first == 2 ? RBG2 : RBG3, true);
}

void Tncheckw::RBGClick(int grade)
{
    clearTable();
    m_grade = grade;
    // m_enrolled holds the roster's per-class counts, which RBClick passes to countRow for every
    // row.
    m_enrolled = inputstatus::countEnrolled(rosterPath(m_context.programFolder, grade));
    for (QRadioButton *rb : RB)
        rb->setEnabled(true);
    // Tests are unchecked, so a test must be chosen again for the new grade.
    uncheckTests();
}

void Tncheckw::RBClick(int test)
{
    // No grade chosen yet, or reset to 0 by BitBtn1Click.
    if (m_grade < 1)
        return;
    const int classCount = m_classCounts[size_t(m_grade - 1)];
    for (int row = 1; row <= inputstatus::RowCount; ++row) {
        const auto marks = inputstatus::countRow(m_context.programFolder, m_grade, test, row, classCount, m_enrolled);
        // Only the grade's classes are written, e.g. 5 classes fill columns 0..4; the other
        // columns stay as clearTable left them.
        for (int c = 0; c < classCount && c < ClassesInUse; ++c)
            SG1->setCells(c, row - 1, inputstatus::markText(marks[size_t(c)]));
    }
}

void Tncheckw::SG1DrawCell(QPainter &painter, const QRect &rect, int col, int row)
{
    // The cell is first drawn plain; only "OK" and "NG" are then covered by a colour fill and
    // their text drawn again at a larger inset.
    const QString text = SG1->cells(col, row);
    painter.fillRect(rect, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
    QColor fill;
    if (text == QLatin1String("OK"))
        fill = QColor(0x00, 0xFF, 0xFF); // aqua
    else if (text == QLatin1String("NG"))
        fill = QColor(0xFF, 0x00, 0x00); // red
    if (!fill.isValid())
        return;
    painter.fillRect(rect, fill);
    painter.drawText(rect.adjusted(13, 6, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
}

void Tncheckw::BitBtn1Click()
{
    // Resets the screen to its opening state before leaving: empty grid, tests unchecked and
    // disabled, grades unchecked, no grade.
    clearTable();
    uncheckTests();
    for (QRadioButton *rb : RB)
        rb->setEnabled(false);
    for (QRadioButton *rb : {RBG1, RBG2, RBG3})
        checkAndFire(rb, false);
    m_grade = 0;
    // When the registry holds this window under its screen name, it leaves through the registry;
    // otherwise the window just closes.
    if (m_context.windows && m_context.windows->find(screen::Tncheckw) == this)
        m_context.windows->leave(this);
    else
        close();
}

void Tncheckw::BitBtn2Click()
{
    // Needs a grade and a test to be checked, with its own message for each missing choice; with
    // both chosen, the tests are unchecked.
    if (!RBG1->isChecked() && !RBG2->isChecked() && !RBG3->isChecked()) {
        m_context.dialogs->message(QStringLiteral("消去する学年とテストを選択して下さい"));
        return;
    }
    if (std::none_of(RB.begin(), RB.end(), [](const QRadioButton *rb) { return rb->isChecked(); })) {
        m_context.dialogs->message(QStringLiteral("消去するテストを選択して下さい"));
        return;
    }
    uncheckTests();
}

void Tncheckw::clearTable() { SG1->gridModel()->clearCells(); }

void Tncheckw::uncheckTests()
{
    for (QRadioButton *rb : RB)
        checkAndFire(rb, false);
}

} // namespace tvr
