/*
 * Shows a fixed-size window for printing a name list of one class or one elective group, and
 * prints that list with the chosen column widths, paper and printer. The constructor builds the
 * controls and wires every column checkbox, width box and paper radio to totalwidth. FormShow, run
 * on first show, fills the printers, captions, visibility and enabled state from the settings, the
 * session, the teacher master and each grade's roster. It also stores m_subject and m_woman, which
 * the print paths use later. totalwidth gathers options(), shows the total width against the
 * paper's limit, and enables printing only when it fits and a list is chosen.
 */
#include "roster/meihyo.h"

#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/numberbox.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvr {
namespace {

// Text that cannot be encoded as CP932 becomes empty bytes instead of failing.
QByteArray cp932(const QString &text) { return sjis::tryEncode(text).value_or(QByteArray()); }

QLabel *label(const QString &text, QWidget *parent) { return new QLabel(text, parent); }

// A number box of the options: the input method off, at most 64 pixels wide.
QSpinBox *spin(NumberBox *box, int min, int max, int value)
{
    // The range is set before the value, so the start value is checked against min..max rather
    // than against the box's earlier range.
    box->setRange(min, max);
    box->setValue(value);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setMaximumWidth(64);
    return box;
}

} // namespace

Tmeihyow::Tmeihyow(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context)
{
    // The classes and electives of the school are known after FormShow: the
    // window takes its size then, before it is centred.
    setUpScreen(this, screen::Tmeihyow, QStringLiteral("名表の印刷"), Placement::Centred, Opening::First, [this] {
        runGuarded(*m_context.dialogs, [this] { FormShow(); });
        fixSize();
    });
    // The window's 9-point text and close rows keep every control within the
    // designed client area of 760 × 352 at 96 dots per inch.
    QFont small = font();
    small.setPointSize(9);
    setFont(small);
    buildControls();
    // This must follow buildControls, because findChildren only finds layouts that already exist.
    for (QLayout *layout : findChildren<QLayout *>()) {
        layout->setSpacing(2);
        layout->setContentsMargins(4, 1, 4, 1);
    }
    // Runs after the loop, so it overrides the spacing of 2 just given to the columns grid.
    if (auto *columns = findChild<QGroupBox *>(QStringLiteral("GroupBox2")))
        if (auto *rows = qobject_cast<QGridLayout *>(columns->layout()))
            rows->setVerticalSpacing(0);
    // The first sizing, before FormShow shows or hides any radios.
    fixSize();

    Dialogs &dialogs = *m_context.dialogs;
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tmeihyow::BitBtn1Click, dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tmeihyow::BitBtn2Click, dialogs);
    // Each toggle of a column checkbox recomputes the total; CBname is left out because it is
    // disabled and always checked.
    for (QCheckBox *box : {CBcname, CBm, CBk, CBf, CBlist, CBsex})
        onCheckChange(box, this, dialogs, &Tmeihyow::CBcnameClick);
    // These width and count boxes recompute the total on every change.
    for (QSpinBox *field : {SPcname, SPm, SPk, SPname, SPf, SPlist, SPlistc, SPsex})
        connectGuarded(field, &QSpinBox::valueChanged, this, &Tmeihyow::SPcnameChange, dialogs);
    // Both paper radios lead to totalwidth, since the paper sets the width limit and the row-pitch
    // warning.
    onCheckChange(RBA4, this, dialogs, &Tmeihyow::RBA4Click);
    onCheckChange(RBB4, this, dialogs, &Tmeihyow::RBA4Click);
}

void Tmeihyow::fixSize()
{
    // The designed 760 × 352 is scaled from 96 dpi; at 144 dpi it becomes 1140 × 528.
    const QSize designed(760 * logicalDpiX() / 96, 352 * logicalDpiY() / 96);
    if (layout()) {
        // Hidden and shown choices change what the layout needs.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        layout()->invalidate();
        layout()->activate();
    }
    // The window becomes fixed at the larger of that need and the designed size, in each
    // direction.
    setFixedSize(minimumSizeHint().expandedTo(designed));
}

void Tmeihyow::buildControls()
{
    // Selection: class radios on the left, elective radios on the right.
    GroupBox3 = named(new QGroupBox(QStringLiteral("クラス選択"), this), "GroupBox3");
    auto *selection = new QGridLayout(GroupBox3);
    selection->setVerticalSpacing(0);
    // Class radios go in row c and column g-1, and elective radios go in column 3+g, so column 3
    // is left as the 12-pixel gap between them.
    for (int g = 1; g <= GradeCount; ++g) {
        for (int c = 1; c <= ClassesInUse; ++c) {
            auto *radio
                = named(new QRadioButton(numberText(g) + QStringLiteral("年") + classCaption(c, true), GroupBox3),
                        QStringLiteral("RBn%1%2").arg(g).arg(c));
            RBn[size_t(g - 1)][size_t(c - 1)] = radio;
            selection->addWidget(radio, c, g - 1);
        }
        auto *heading = label(numberText(g) + QStringLiteral("年"), GroupBox3);
        selection->addWidget(heading, 0, 3 + g, Qt::AlignCenter);
        for (int n = 1; n <= ElectiveCount; ++n) {
            auto *radio = named(new QRadioButton(QStringLiteral("選択") + numberText(n), GroupBox3),
                                QStringLiteral("RBs%1%2").arg(g).arg(n, 2, 10, QLatin1Char('0')));
            RBs[size_t(g - 1)][size_t(n - 1)] = radio;
            selection->addWidget(radio, n, 3 + g);
        }
    }
    selection->setColumnMinimumWidth(3, 12);
    // The radios keep to the top however tall the window is.
    selection->setRowStretch(ElectiveCount + 1, 1);

    auto *order = named(new QGroupBox(QStringLiteral("印刷順"), this), "GroupBox1");
    auto *orderBox = new QHBoxLayout(order);
    RBm = named(new QRadioButton(QStringLiteral("男女別"), order), "RBm");
    RBk = named(new QRadioButton(QStringLiteral("男女混合"), order), "RBk");
    // By default the list is ordered by sex and printed on A4.
    RBm->setChecked(true);
    orderBox->addWidget(RBm);
    orderBox->addWidget(RBk);

    auto *paper = new QGroupBox(QStringLiteral("用紙"), this);
    auto *paperBox = new QHBoxLayout(paper);
    RBA4 = named(new QRadioButton(QStringLiteral("Ａ４縦"), paper), "RBA4");
    RBB4 = named(new QRadioButton(QStringLiteral("Ｂ４縦"), paper), "RBB4");
    RBA4->setChecked(true);
    paperBox->addWidget(RBA4);
    paperBox->addWidget(RBB4);

    auto *columns = named(new QGroupBox(QStringLiteral("印刷内容"), this), "GroupBox2");
    auto *colGrid = new QGridLayout(columns);
    // Each column row has its checkbox (with an optional caption beside it) in column 0, then the
    // label, width box, unit and range in columns 2 to 5; column 1 stays empty.
    const auto addColumn = [&](int row, QCheckBox *box, QWidget *caption, QSpinBox *width, const QString &range) {
        if (caption) {
            auto *both = new QHBoxLayout;
            both->addWidget(box);
            both->addWidget(caption);
            both->addStretch();
            colGrid->addLayout(both, row, 0);
        } else {
            colGrid->addWidget(box, row, 0);
        }
        colGrid->addWidget(label(QStringLiteral("印刷幅"), columns), row, 2);
        colGrid->addWidget(width, row, 3);
        colGrid->addWidget(label(QStringLiteral("1/10mm"), columns), row, 4);
        colGrid->addWidget(label(range, columns), row, 5);
    };
    const QString narrow = QStringLiteral("(40～100)");
    CBcname = named(new QCheckBox(QStringLiteral("組ナンバー"), columns), "CBcname");
    SPcname = spin(named(new NumberBox(this), "SPcname"), 40, 100, 80);
    CBm = named(new QCheckBox(QStringLiteral("男女別番号"), columns), "CBm");
    CBm->setChecked(true);
    SPm = spin(named(new NumberBox(this), "SPm"), 40, 100, 80);
    CBk = named(new QCheckBox(QStringLiteral("混合番号"), columns), "CBk");
    SPk = spin(named(new NumberBox(this), "SPk"), 40, 100, 80);
    // The name column has no checkbox text and cannot be unticked; its caption is a separate
    // label, and options() always uses its width.
    CBname = named(new QCheckBox(columns), "CBname");
    CBname->setChecked(true);
    CBname->setEnabled(false);
    SPname = spin(named(new NumberBox(this), "SPname"), 200, 500, 300);
    CBsex = named(new QCheckBox(QStringLiteral("性別"), columns), "CBsex");
    SPsex = spin(named(new NumberBox(this), "SPsex"), 40, 100, 80);
    CBf = named(new QCheckBox(QStringLiteral("ふりがな"), columns), "CBf");
    SPf = spin(named(new NumberBox(this), "SPf"), 300, 800, 400);
    CBlist = named(new QCheckBox(QStringLiteral("項目"), columns), "CBlist");
    CBlist->setChecked(true);
    SPlist = spin(named(new NumberBox(this), "SPlist"), 40, 1000, 100);
    SPlistc = spin(named(new NumberBox(this), "SPlistc"), 1, 20, 10);
    addColumn(0, CBcname, nullptr, SPcname, narrow);
    addColumn(1, CBm, nullptr, SPm, narrow);
    addColumn(2, CBk, nullptr, SPk, narrow);
    addColumn(3, CBname, label(QStringLiteral("生徒氏名"), columns), SPname, QStringLiteral("(200～500)"));
    addColumn(4, CBsex, nullptr, SPsex, narrow);
    addColumn(5, CBf, nullptr, SPf, QStringLiteral("(300～800)"));
    addColumn(6, CBlist, nullptr, SPlist, QStringLiteral("(40～1000)"));
    auto *count = new QHBoxLayout;
    count->addWidget(label(QStringLiteral("項目数"), columns));
    count->addWidget(SPlistc);
    count->addWidget(label(QStringLiteral("個"), columns));
    count->addWidget(label(QStringLiteral("(1～20)"), columns));
    // The item count sits in column 6 of the items row.
    colGrid->addLayout(count, 6, 6);

    Ltotal = named(new QLabel(this), "Ltotal");
    Ltotal->setAlignment(Qt::AlignCenter);
    Ltotal->setMinimumWidth(50);
    // Label32's text is switched between the A4 and B4 limits by totalwidth.
    Label32 = named(new QLabel(QStringLiteral("(1800以下にしてください)"), this), "Label32");
    auto *total = new QHBoxLayout;
    total->addWidget(label(QStringLiteral("総印刷幅"), this));
    total->addWidget(Ltotal);
    total->addWidget(label(QStringLiteral("1/10mm"), this));
    total->addWidget(Label32);
    total->addStretch();

    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    // A long printer name must not widen the fixed window.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(16);
    SPfont = spin(named(new NumberBox(this), "SPfont"), 8, 12, 9);
    SEh = spin(named(new NumberBox(this), "SEh"), 40, 70, 50);
    SPp = spin(named(new NumberBox(this), "SPp"), 1, 20, 1);
    // Shown only while A4 is chosen; see totalwidth.
    Label36 = named(new QLabel(QStringLiteral("(行間が5.2mm以上の場合、用紙からはみ出します)"), this), "Label36");
    Label36->setStyleSheet(QStringLiteral("color: red;"));

    auto *others = new QGridLayout;
    others->addWidget(label(QStringLiteral("プリンタ"), this), 0, 0);
    others->addWidget(ComboBox1, 0, 1, 1, 2);
    others->addWidget(label(QStringLiteral("印刷部数"), this), 0, 3);
    others->addWidget(SPp, 0, 4);
    others->addWidget(label(QStringLiteral("部"), this), 0, 5);
    others->addWidget(label(QStringLiteral("フォント"), this), 1, 0);
    others->addWidget(SPfont, 1, 1);
    others->addWidget(label(QStringLiteral("Pt（8～12）"), this), 1, 2);
    others->addWidget(label(QStringLiteral("行間"), this), 1, 3);
    others->addWidget(SEh, 1, 4);
    others->addWidget(label(QStringLiteral("1/10mm"), this), 1, 5);
    others->addWidget(label(QStringLiteral("(40～70)"), this), 1, 6);
    others->addWidget(Label36, 2, 0, 1, 7);
    others->setColumnStretch(2, 1);

    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("印刷実行"));
    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("メインメニューに戻る"));

    auto *right = new QVBoxLayout;
    auto *choices = new QHBoxLayout;
    choices->addWidget(order);
    choices->addWidget(paper);
    right->addLayout(choices);
    right->addWidget(columns);
    right->addLayout(others);
    right->addStretch();
    right->addLayout(total);

    // The buttons stand under the class choice, which leaves room for them.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto *left = new QVBoxLayout;
    // The class choice takes the spare height, and the buttons sit below it.
    left->addWidget(GroupBox3, 1);
    left->addLayout(buttons);

    auto *all = new QHBoxLayout(this);
    all->addLayout(left);
    // The right-hand side takes the spare width.
    all->addLayout(right, 1);
}

void Tmeihyow::FormShow()
{
    // The printer list is refilled on each FormShow from the context's printers and default
    // printer.
    fillPrinterList(ComboBox1, m_context.printers, m_context.defaultPrinter, OutsideList::Last);
    for (int g = 1; g <= GradeCount; ++g)
        for (int c = 1; c <= ClassesInUse; ++c)
            RBn[size_t(g - 1)][size_t(c - 1)]->setText(numberText(g) + QStringLiteral("年")
                                                       + classCaption(c, m_context.classno));

    const Settings settings = Settings::in(m_context.dataFolder);
    for (int g = 1; g <= GradeCount; ++g) {
        // Class radios beyond the grade's configured class count are hidden.
        const int classes = settings.classCount(g, 0);
        for (int c = 1; c <= ClassesInUse; ++c)
            RBn[size_t(g - 1)][size_t(c - 1)]->setVisible(c <= classes);
    }

    const Session session = Session::load(m_context.programFolder);
    const int teacherNo = session.checkedTeacherNo();
    const auto teachers = readTeacherMaster(teacherMasterPath(m_context.programFolder), teacherNo);
    // The last record returned for this teacher number is used for the elective flags below.
    const TSenseiRec &teacher = teachers.back();
    m_subject = session.subjectDigit();
    // Throwing here stops FormShow before electives, m_woman or any enabled state is set; the
    // guard around FormShow in the show callback handles the error.
    if (m_subject < 1)
        throw Error(QStringLiteral("教科コードが正しくありません"));
    for (int g = 1; g <= GradeCount; ++g)
        for (int n = 1; n <= ElectiveCount; ++n) {
            QRadioButton *radio = RBs[size_t(g - 1)][size_t(n - 1)];
            radio->setText(settings.electiveName(g, m_subject, n, Settings::Digits::FullWidth));
            // An elective shows only when it has a category above 0 for this subject and the
            // teacher's flag for that grade and group is set.
            radio->setVisible(settings.electiveCategory(g, m_subject, n) > 0 && teacher.electiveFlag(g, n));
        }
    // The first shown number for girls, used when laying out printed rows.
    m_woman = settings.woman();

    // Only visible radios are enabled or disabled, each according to whether the roster has
    // students in that class or members in that elective.
    for (int g = 1; g <= GradeCount; ++g) {
        const std::vector<TMeiboRec> roster = readRoster(rosterPath(m_context.dataFolder, g));
        for (int c = 1; c <= ClassesInUse; ++c) {
            QRadioButton *radio = RBn[size_t(g - 1)][size_t(c - 1)];
            if (!radio->isHidden())
                radio->setEnabled(namelist::classHasStudents(roster, c));
        }
        for (int n = 1; n <= ElectiveCount; ++n) {
            QRadioButton *radio = RBs[size_t(g - 1)][size_t(n - 1)];
            if (!radio->isHidden())
                radio->setEnabled(namelist::electiveHasMembers(roster, m_subject, n));
        }
    }

    // Class radios of every grade come first, then the electives; the first one that is visible
    // and enabled becomes checked, and if there is none, nothing is checked.
    QList<QRadioButton *> order;
    for (const auto &grade : RBn)
        for (QRadioButton *radio : grade)
            order << radio;
    for (const auto &grade : RBs)
        for (QRadioButton *radio : grade)
            order << radio;
    for (QRadioButton *radio : order)
        if (!radio->isHidden() && radio->isEnabled()) {
            radio->setChecked(true);
            break;
        }
    // Recomputed after the selection, so the print button reflects whether a list is now chosen.
    totalwidth();
}

namelist::Options Tmeihyow::options() const
{
    // A snapshot of the controls; CBname is not read, so the name width always counts.
    namelist::Options o;
    o.classColumn = CBcname->isChecked();
    o.classWidth = SPcname->value();
    o.shownColumn = CBm->isChecked();
    o.shownWidth = SPm->value();
    o.mixedColumn = CBk->isChecked();
    o.mixedWidth = SPk->value();
    o.nameWidth = SPname->value();
    o.sexColumn = CBsex->isChecked();
    o.sexWidth = SPsex->value();
    o.readingColumn = CBf->isChecked();
    o.readingWidth = SPf->value();
    o.items = CBlist->isChecked();
    o.itemWidth = SPlist->value();
    o.itemCount = SPlistc->value();
    o.fontPoints = SPfont->value();
    o.rowPitch = SEh->value();
    o.copies = SPp->value();
    o.a4 = RBA4->isChecked();
    o.mixedOrder = RBk->isChecked();
    return o;
}

void Tmeihyow::CBcnameClick() { totalwidth(); }
void Tmeihyow::SPcnameChange() { totalwidth(); }
void Tmeihyow::RBA4Click() { totalwidth(); }

void Tmeihyow::totalwidth()
{
    const namelist::Options o = options();
    const int total = namelist::totalWidth(o);
    Ltotal->setText(QString::number(total));
    // The limit text is 1800 for A4 and 2500 for B4, while fitsPaper decides the colour and
    // whether printing is allowed.
    Label32->setText(o.a4 ? QStringLiteral("(1800以下にしてください)") : QStringLiteral("(2500以下にしてください)"));
    Label36->setVisible(o.a4);
    const bool fits = namelist::fitsPaper(o);
    Ltotal->setStyleSheet(fits ? QStringLiteral("color: black;") : QStringLiteral("color: red;"));
    // Without a chosen list there is nothing to print from.
    BitBtn2->setEnabled(fits && checkedList() != nullptr);
}

// All these radios share GroupBox3 as parent, so Qt's auto-exclusion lets at most one be checked;
// class radios are searched before elective radios.
QRadioButton *Tmeihyow::checkedList() const
{
    for (const auto &grade : RBn)
        for (QRadioButton *radio : grade)
            if (radio->isChecked())
                return radio;
    for (const auto &grade : RBs)
        for (QRadioButton *radio : grade)
            if (radio->isChecked())
                return radio;
    return nullptr;
}

namelist::Header Tmeihyow::header(const QString &title, const QByteArray &homeroom) const
{
    // The school name and title are sent as CP932 bytes; any that cannot be encoded print as
    // empty.
    return namelist::Header{cp932(m_context.schoolName), homeroom, cp932(title)};
}

void Tmeihyow::BitBtn2Click()
{
    // Nothing is printed unless the user confirms; "Yes" is the default button.
    if (!m_context.dialogs->confirm(QStringLiteral("用紙をセットして「はい」をクリックしてください\r"
                                                   "「いいえ」をクリックすると印刷を中止します"),
                                    Dialogs::YesByDefault))
        return;
    QRadioButton *chosen = checkedList();
    if (!chosen)
        return;
    // The combo box index selects the printer, and only when a printer list exists.
    if (m_context.printers)
        m_context.printers->select(ComboBox1->currentIndex());
    // The checked radio's grade and class, or grade and group, are found by identity, and its
    // caption becomes the page title.
    for (int g = 1; g <= GradeCount; ++g) {
        for (int c = 1; c <= ClassesInUse; ++c)
            if (RBn[size_t(g - 1)][size_t(c - 1)] == chosen)
                return printClass(g, c, chosen->text());
        for (int n = 1; n <= ElectiveCount; ++n)
            if (RBs[size_t(g - 1)][size_t(n - 1)] == chosen)
                return printElective(g, n, chosen->text());
    }
}

void Tmeihyow::printClass(int grade, int cls, const QString &caption)
{
    const std::vector<TMeiboRec> roster = readRoster(rosterPath(m_context.dataFolder, grade));
    const QByteArray homeroom
        = namelist::homeroomName(readTeacherMaster(teacherMasterPath(m_context.programFolder)), grade, cls);
    // The class's records run from its first slot up to the first slot of the next class.
    const std::vector<TMeiboRec> records(roster.begin() + slotOf(cls, 0), roster.begin() + slotOf(cls + 1, 0));
    const namelist::Options o = options();
    // A class prints as a single page, with the homeroom teacher in the header.
    const namelist::Page page = namelist::classPage(records, cls, m_woman, m_context.classno, o.mixedOrder);
    namelist::print(*m_context.printing, o, header(caption, homeroom), {page});
}

void Tmeihyow::printElective(int grade, int group, const QString &caption)
{
    const std::vector<TMeiboRec> roster = readRoster(rosterPath(m_context.dataFolder, grade));
    const namelist::Options o = options();
    const auto rows = namelist::electiveRows(roster, m_subject, group, m_woman, m_context.classno, o.mixedOrder);
    // An elective has no homeroom, so the header's homeroom is empty, and its rows may be split
    // over several pages.
    namelist::print(*m_context.printing, o, header(caption, QByteArray()), namelist::electivePages(rows));
}

// Leaving happens through the window manager, which is also what makes closeEvent accept.
void Tmeihyow::BitBtn1Click() { m_context.windows->leave(this); }

void Tmeihyow::closeEvent(QCloseEvent *event)
{
    // No close box: the screen is left only through "メインメニューに戻る".
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
