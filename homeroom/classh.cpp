/*
 * Runs the window that prints or exports a homeroom class's grade list: the subject marks of one
 * period and mark, attendance over chosen months, or ticked electives. classhstart must run first,
 * because it loads the session's grade and class, the grade's files, monthly school days and
 * elective names and categories, and only then enables the print and export buttons. The option
 * handlers keep group visibility, the school-day total and the count of ticked electives current.
 * Printing and export share classhmake, which reads the class records, builds m_table, orders its
 * rows into m_ordered and hands them to print or writeCsv.
 */
#include "homeroom/classh.h"

#include "attendance/lib/daysattended.h"
#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/linefile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace tvr {

using namespace classgrade;

namespace {

// Shown when elective mode has more electives ticked than ElectiveColumns.
const QString TooMany = QStringLiteral("チェックしている選択授業が多すぎます");
const QString Done = QStringLiteral("処理を終了しました");

} // namespace

Tclasshw::Tclasshw(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_context(context)
{
    setUpScreen(this, screen::Tclasshw, QStringLiteral("成績一覧表の印刷"), Placement::Centred, Opening::First,
                guarded(*context.dialogs, [this] { FormShow(); }));
    // Every control is placed by absolute geometry inside this fixed size, so changing one
    // control's place means checking the others.
    setFixedSize(559, 553);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    buildControls();
}

Tclasshw::~Tclasshw() = default;

void Tclasshw::buildControls()
{
    Dialogs &dialogs = *m_context.dialogs;

    QFont large = font();
    large.setPixelSize(24);
    Label1 = named(new QLabel(this), QStringLiteral("Label1"));
    auto *Label2 = named(new QLabel(QStringLiteral("年"), this), QStringLiteral("Label2"));
    Label3 = named(new QLabel(this), QStringLiteral("Label3"));
    auto *Label4 = named(new QLabel(QStringLiteral("組"), this), QStringLiteral("Label4"));
    int x = 12;
    // The four labels run side by side, 28 pixels apart, from x 12 to 96: grade, 年, class, 組.
    for (QLabel *l : {Label1, Label2, Label3, Label4}) {
        l->setFont(large);
        l->setStyleSheet(QStringLiteral("color: navy"));
        l->setGeometry(x, 10, 28, 30);
        x += 28;
    }
    placed(new QLabel(QStringLiteral("表題"), this), 140, 8);
    Edit1 = named(new QLineEdit(this), QStringLiteral("Edit1"));
    Edit1->setGeometry(140, 22, 200, 20);
    placed(new QLabel(QStringLiteral("年度"), this), 350, 8);
    Edit2 = named(new QLineEdit(this), QStringLiteral("Edit2"));
    Edit2->setGeometry(350, 22, 90, 20);
    placed(new QLabel(QStringLiteral("担任名"), this), 450, 8);
    Edit3 = named(new QLineEdit(this), QStringLiteral("Edit3"));
    Edit3->setGeometry(450, 22, 100, 20);

    // RadioButton1 and RadioButton2 share this window as parent, so Qt makes them mutually
    // exclusive, and the subjects mode is the default.
    RadioButton1
        = named(new QRadioButton(QStringLiteral("必修教科の評定と出欠記録"), this), QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(12, 54, 190, 20);
    RadioButton1->setChecked(true);
    CheckBox1 = named(new QCheckBox(QStringLiteral("必修教科の評定"), this), QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(220, 54, 130, 20);
    CheckBox3 = named(new QCheckBox(QStringLiteral("出欠記録"), this), QStringLiteral("CheckBox3"));
    CheckBox3->setGeometry(360, 54, 100, 20);
    RadioButton2 = named(new QRadioButton(QStringLiteral("選択授業の評定"), this), QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(12, 76, 190, 20);

    // Period and mark: eight buttons of one group in four frames.
    GroupBox1 = named(new QGroupBox(this), QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 100, 543, 74);
    // The eight mark buttons sit in four different frames, and Qt's automatic exclusivity would
    // only pair the buttons inside one frame, so the exclusive button group is what makes all
    // eight mutually exclusive.
    m_marks = new QButtonGroup(this);
    for (int p = 1; p <= 4; ++p) {
        QGroupBox *frame = GP[size_t(p - 1)] = named(new QGroupBox(GroupBox1), QStringLiteral("GP%1").arg(p));
        // Frame p starts at 6 + 133(p − 1), so frame 4 spans 405..533 inside the 543-wide box.
        frame->setGeometry(6 + 133 * (p - 1), 6, 128, 62);
        for (int m = 0; m < 2; ++m) {
            QRadioButton *b = RB[size_t(p - 1)][size_t(m)]
                = named(new QRadioButton(frame), QStringLiteral("RB%1%2").arg(p).arg(m + 1));
            b->setGeometry(12, 18 + 20 * m, 110, 20);
            m_marks->addButton(b);
        }
    }
    // This is checked by default, so chosenMark normally finds a checked button, and its {1,
    // false} fallback matches this same choice.
    RB[0][0]->setChecked(true);

    // Months.
    GroupBox6 = named(new QGroupBox(this), QStringLiteral("GroupBox6"));
    GroupBox6->setGeometry(8, 180, 543, 96);
    for (int m = 1; m <= MonthCount; ++m) {
        QCheckBox *box = CB[size_t(m - 1)]
            = named(new QCheckBox(monthName(m), GroupBox6), QStringLiteral("CB%1").arg(m));
        // Six months go in each row, so month 7 starts the second row at (10, 36).
        box->setGeometry(10 + 76 * ((m - 1) % 6), 12 + 24 * ((m - 1) / 6), 70, 20);
        onCheckChange(box, this, dialogs, &Tclasshw::CB1Click);
    }
    placed(new QLabel(QStringLiteral("授業日数計"), GroupBox6), 10, 68);
    SEN = named(new QLineEdit(GroupBox6), QStringLiteral("SEN"));
    SEN->setGeometry(80, 64, 50, 20);
    // With the input method disabled, keystrokes reach this field directly, without composition.
    SEN->setAttribute(Qt::WA_InputMethodEnabled, false);
    placed(new QLabel(QStringLiteral("日"), GroupBox6), 134, 68);
    RadioButton4
        = named(new QRadioButton(QStringLiteral("その他を印刷しない"), GroupBox6), QStringLiteral("RadioButton4"));
    RadioButton4->setGeometry(240, 64, 140, 20);
    RadioButton4->setChecked(true);
    RadioButton3 = named(new QRadioButton(QStringLiteral("その他も印刷"), GroupBox6), QStringLiteral("RadioButton3"));
    RadioButton3->setGeometry(390, 64, 140, 20);

    // Electives.
    GroupBox3 = named(new QGroupBox(this), QStringLiteral("GroupBox3"));
    // GroupBox3 overlaps GroupBox1 and GroupBox6, and modeshow never shows it together with either
    // of them.
    GroupBox3->setGeometry(8, 100, 543, 318);
    static const char16_t *const subjects[SubjectCount]
        = {u"国語", u"社会", u"数学", u"理科", u"英語", u"音楽", u"美術", u"体育", u"技術家庭"};
    for (int s = 1; s <= SubjectCount; ++s) {
        // Subjects 1..5 fill the top row, and subjects 6..9 fill columns 0..3 of the second row at
        // 132.
        const int col = (s - 1) % 5;
        const int top = s <= 5 ? 6 : 132;
        placed(new QLabel(QString::fromUtf16(subjects[s - 1]), GroupBox3), 8 + 106 * col, top);
        QListWidget *list = CLB[size_t(s - 1)] = named(new QListWidget(GroupBox3), QStringLiteral("CLB%1").arg(s));
        list->setGeometry(8 + 106 * col, top + 16, 100, 106);
        // itemChanged also fires when code sets a check state, so m_adjusting suppresses the
        // recount while a batch of such changes runs.
        connect(list, &QListWidget::itemChanged, this, guarded(dialogs, [this] {
                    if (!m_adjusting)
                        CLB1Click();
                }));
    }
    auto *GroupBox4 = named(new QGroupBox(QStringLiteral("印刷する評定"), GroupBox3), QStringLiteral("GroupBox4"));
    // It takes the fifth column of the second row, which no subject list uses.
    GroupBox4->setGeometry(432, 132, 104, 64);
    RBsA = named(new QRadioButton(GroupBox4), QStringLiteral("RBsA"));
    RBsA->setGeometry(8, 18, 90, 20);
    RBsA->setChecked(true);
    RBsB = named(new QRadioButton(GroupBox4), QStringLiteral("RBsB"));
    RBsB->setGeometry(8, 38, 90, 20);
    for (int k = 1; k <= 6; ++k) {
        QCheckBox *box = CBS[size_t(k - 1)]
            = named(new QCheckBox(QStringLiteral("グループ") + QChar(char16_t(u'０' + k)), GroupBox3),
                    QStringLiteral("CBS%1").arg(k));
        box->setGeometry(8 + 88 * (k - 1), 262, 86, 20);
        onCheckChange(box, this, dialogs, &Tclasshw::CBS1Click);
    }
    placed(new QLabel(QStringLiteral("チェックしている選択授業数"), GroupBox3), 8, 290);
    Label6 = named(new QLabel(QStringLiteral("0"), GroupBox3), QStringLiteral("Label6"));
    Label6->setGeometry(170, 290, 30, 16);
    Label6->setAlignment(Qt::AlignRight);
    placed(new QLabel(QStringLiteral("個"), GroupBox3), 204, 290);
    auto *limit = placed(new QLabel(QStringLiteral("同時に印刷できるのは３０個まで"), GroupBox3), 260, 290);
    limit->setStyleSheet(QStringLiteral("color: red"));

    // Print settings.
    auto *GroupBox2 = named(new QGroupBox(QStringLiteral("印刷設定"), this), QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 424, 543, 80);
    RBM = named(new QRadioButton(QStringLiteral("男女別出席番号順で印刷"), GroupBox2), QStringLiteral("RBM"));
    RBM->setGeometry(10, 22, 170, 20);
    RBM->setChecked(true);
    RBK = named(new QRadioButton(QStringLiteral("混合番号順で印刷"), GroupBox2), QStringLiteral("RBK"));
    RBK->setGeometry(10, 48, 170, 20);
    placed(new QLabel(QStringLiteral("印刷するプリンタ"), GroupBox2), 190, 22);
    ComboBox1 = named(new QComboBox(GroupBox2), QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(190, 42, 220, 22);
    auto *GroupBox7 = named(new QGroupBox(QStringLiteral("用紙サイズ"), GroupBox2), QStringLiteral("GroupBox7"));
    GroupBox7->setGeometry(420, 12, 114, 62);
    RBA4 = named(new QRadioButton(QStringLiteral("Ａ４縦"), GroupBox7), QStringLiteral("RBA4"));
    RBA4->setGeometry(10, 18, 90, 20);
    RBA4->setChecked(true);
    RBB4 = named(new QRadioButton(QStringLiteral("Ｂ４縦"), GroupBox7), QStringLiteral("RBB4"));
    RBB4->setGeometry(10, 38, 90, 20);

    BitBtn2 = named(new QPushButton(QStringLiteral("印刷実行"), this), QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(8, 514, 130, 30);
    BitBtn3 = named(new QPushButton(QStringLiteral("エクスポート"), this), QStringLiteral("BitBtn3"));
    BitBtn3->setGeometry(146, 514, 130, 30);
    BitBtn4 = named(new QPushButton(QStringLiteral("担任メニューに戻る"), this), QStringLiteral("BitBtn4"));
    BitBtn4->setGeometry(391, 514, 160, 30);

    // Each of these four handlers only recomputes visibility through modeshow.
    onCheckChange(RadioButton1, this, dialogs, &Tclasshw::RadioButton1Click);
    onCheckChange(RadioButton2, this, dialogs, &Tclasshw::RadioButton1Click);
    onCheckChange(CheckBox1, this, dialogs, &Tclasshw::CheckBox1Click);
    onCheckChange(CheckBox3, this, dialogs, &Tclasshw::CheckBox1Click);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tclasshw::BitBtn2Click, dialogs);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &Tclasshw::BitBtn3Click, dialogs);
    connectGuarded(BitBtn4, &QPushButton::clicked, this, &Tclasshw::BitBtn4Click, dialogs);
    // Run once here so the starting visibility matches the default check states.
    modeshow();
}

// ---- set-up

void Tclasshw::FormShow() { fillPrinterList(ComboBox1, m_context.printers, m_context.defaultPrinter); }

void Tclasshw::classhstart()
{
    Edit1->setText(QStringLiteral("第　学期　成績一覧表"));
    Edit2->setText(QStringLiteral("平成１６年度"));
    Edit3->clear();
    // Nothing is read or made until the session names a homeroom class.
    BitBtn2->setEnabled(false);
    BitBtn3->setEnabled(false);

    const Session session = Session::load(m_context.programFolder);
    m_grade = session.homeroomGrade();
    m_class = session.homeroomClass();
    // A zero grade or class throws before any file is read, and both action buttons stay disabled.
    if (m_grade == 0)
        throw Error(QStringLiteral("担任の学年が正しくありません"));
    if (m_class == 0)
        throw Error(QStringLiteral("担任のクラスが正しくありません"));
    Label1->setText(QString::number(m_grade));
    Label3->setText(classCell(m_class, m_context.classno));
    m_files = gradeFiles(m_context.programFolder, m_context.dataFolder, m_grade);

    const Settings settings = Settings::in(m_context.dataFolder);
    // The key is the grade followed by the two-digit month and g, in section Basic: grade 2, month
    // 3 reads 203g, with 20 days when the key is absent.
    for (int m = 1; m <= MonthCount; ++m)
        m_schoolDays[size_t(m - 1)] = settings.ini().readInteger(
            QStringLiteral("Basic"), QStringLiteral("%1%2g").arg(m_grade).arg(m, 2, 10, QLatin1Char('0')), 20);
    // Recomputed after the new school days are loaded, since month ticks may remain from an
    // earlier start.
    CB1Click();
    setCaptions(settings, m_grade);
    m_woman = settings.woman();
    // m_categories gets one entry per list item, in the same subject-then-elective order as the
    // items, and CBS1Click reads its ticks back in that order.
    m_adjusting = true;
    m_categories.clear();
    for (int s = 1; s <= SubjectCount; ++s) {
        QListWidget *list = CLB[size_t(s - 1)];
        list->clear();
        for (int nn = 1; nn <= ElectiveCount; ++nn) {
            auto *item = new QListWidgetItem(settings.electiveName(m_grade, s, nn), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            m_categories << QString::number(settings.electiveCategory(m_grade, s, nn));
        }
    }
    m_adjusting = false;
    modeshow();
    tickcount();
    // Enabled only after every step above has succeeded.
    BitBtn2->setEnabled(true);
    BitBtn3->setEnabled(true);
}

void Tclasshw::setCaptions(const Settings &settings, int grade)
{
    // Every period frame shows the same two mark names; only the frame titles change from period
    // to period.
    const QString markA = settings.markName(grade, 0);
    const QString markB = settings.markName(grade, 1);
    for (int p = 1; p <= 4; ++p) {
        GP[size_t(p - 1)]->setTitle(settings.hyoName(p));
        RB[size_t(p - 1)][0]->setText(markA);
        RB[size_t(p - 1)][1]->setText(markB);
    }
    RBsA->setText(markA);
    RBsB->setText(markB);
}

// ---- options

void Tclasshw::RadioButton1Click() { modeshow(); }

void Tclasshw::CheckBox1Click() { modeshow(); }

void Tclasshw::modeshow()
{
    // Subjects mode shows the marks box only when evaluations are ticked, and the months box only
    // when attendance is ticked; elective mode shows only the electives box.
    const bool subjects = RadioButton1->isChecked();
    CheckBox1->setEnabled(subjects);
    CheckBox3->setEnabled(subjects);
    GroupBox1->setVisible(subjects && CheckBox1->isChecked());
    GroupBox6->setVisible(subjects && CheckBox3->isChecked());
    GroupBox3->setVisible(!subjects);
}

void Tclasshw::CB1Click()
{
    // SEN is overwritten from the ticked months, so a total typed into it lasts only until the
    // next month tick.
    MonthSet months{};
    for (int m = 0; m < MonthCount; ++m)
        months[size_t(m)] = CB[size_t(m)]->isChecked();
    SEN->setText(QString::number(schoolDayTotal(m_schoolDays, months)));
}

void Tclasshw::CLB1Click() { tickcount(); }

void Tclasshw::CBS1Click()
{
    std::array<bool, 6> boxes{};
    // The group boxes select electives by category, and every item is then set checked or
    // unchecked from the result, so a hand tick outside the chosen groups is cleared.
    for (int k = 0; k < 6; ++k)
        boxes[size_t(k)] = CBS[size_t(k)]->isChecked();
    const auto ticks = categoryTicks(m_categories, boxes);
    // Silenced so the item changes do not recount once per item; tickcount runs once afterwards.
    m_adjusting = true;
    for (int s = 0; s < SubjectCount; ++s)
        for (int i = 0; i < CLB[size_t(s)]->count() && i < ElectiveCount; ++i)
            CLB[size_t(s)]->item(i)->setCheckState(ticks[size_t(s)][size_t(i)] ? Qt::Checked : Qt::Unchecked);
    m_adjusting = false;
    tickcount();
}

int Tclasshw::tickedCount() const
{
    int count = 0;
    // tooManyElectives compares this count with ElectiveColumns.
    for (const QListWidget *list : CLB)
        for (int i = 0; i < list->count() && i < ElectiveCount; ++i)
            count += list->item(i)->checkState() == Qt::Checked;
    return count;
}

void Tclasshw::tickcount() { Label6->setText(QString::number(tickedCount())); }

std::pair<int, bool> Tclasshw::chosenMark() const
{
    // The first checked button in period order wins, and m 1 means mark B: the second button of
    // period 3 gives {3, true}.
    for (int p = 1; p <= 4; ++p)
        for (int m = 0; m < 2; ++m)
            if (RB[size_t(p - 1)][size_t(m)]->isChecked())
                return {p, m == 1};
    return {1, false};
}

Options Tclasshw::chosenOptions() const
{
    Options options;
    options.electives = RadioButton2->isChecked();
    options.evaluations = CheckBox1->isChecked();
    std::tie(options.period, options.markB) = chosenMark();
    options.attendance = CheckBox3->isChecked();
    // The day total is taken from SEN's text, so a total edited by hand is used.
    options.schoolDays = schoolDaysOfText(SEN->text());
    for (int m = 0; m < MonthCount; ++m)
        options.months[size_t(m)] = CB[size_t(m)]->isChecked();
    for (int s = 1; s <= SubjectCount; ++s) {
        const QListWidget *list = CLB[size_t(s - 1)];
        for (int i = 0; i < list->count() && i < ElectiveCount; ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                options.ticked.push_back({s, i + 1, sjis::encode(list->item(i)->text())});
    }
    options.electiveMarkB = RBsB->isChecked();
    options.woman = m_woman;
    return options;
}

// ---- print and export

bool Tclasshw::tooManyElectives()
{
    // The limit applies only in elective mode; subjects mode goes ahead whatever is ticked.
    if (!RadioButton2->isChecked() || tickedCount() <= ElectiveColumns)
        return false;
    m_context.dialogs->message(TooMany);
    return true;
}

void Tclasshw::BitBtn2Click()
{
    if (tooManyElectives())
        return;
    // The busy guard spans the whole build and its output.
    DisabledWhileBusy busy(this);
    classhmake(false);
}

void Tclasshw::BitBtn3Click()
{
    if (tooManyElectives())
        return;
    DisabledWhileBusy busy(this);
    classhmake(true);
}

void Tclasshw::classhmake(bool exportCsv)
{
    // There is nothing to build until classhstart has set a homeroom grade and class.
    if (m_grade == 0 || m_class == 0)
        return;
    // The results are cleared first, so if reading or building throws, no table from an earlier
    // run is left for print or export.
    m_table = Table{};
    m_ordered = Rows{};
    const Options options = chosenOptions();
    const ClassRecords records = readClassRecords(m_files, m_class);
    m_table = buildTable(records, options);
    // RBK chooses mixed-number order; RBM, its alternative, chooses the attendance-number order by
    // sex.
    m_ordered = orderedRows(m_table.rows, RBK->isChecked());
    if (exportCsv)
        writeCsv();
    else
        print();
}

void Tclasshw::print()
{
    Page page;
    page.title = sjis::encode(Edit1->text(), QStringLiteral("表題"));
    page.schoolYear = sjis::encode(Edit2->text(), QStringLiteral("年度"));
    page.teacher = sjis::encode(Edit3->text(), QStringLiteral("担任名"));
    page.grade = m_grade;
    page.cls = m_class;
    page.classno = m_context.classno;
    page.electives = RadioButton2->isChecked();
    page.evaluations = CheckBox1->isChecked();
    page.attendance = CheckBox3->isChecked();
    page.printOther = RadioButton3->isChecked();
    page.mixedOrder = RBK->isChecked();

    // The page details are gathered before asking, but nothing touches the printer until the user
    // confirms.
    if (!m_context.dialogs->confirm(QStringLiteral("選択したデータを、印刷します\r実行してよろしいですか"),
                                    Dialogs::YesByDefault))
        return;
    // A missing printer throws before any printer selection or paper setup.
    if (!m_context.printing || !m_context.printing->device())
        throw Error(QStringLiteral("プリンタが選択されていません"));
    // The combo index is used as the printer index, so the list must stay in the order FormShow
    // filled it in.
    if (m_context.printers && ComboBox1->currentIndex() >= 0)
        m_context.printers->select(ComboBox1->currentIndex());
    Printing &printing = *m_context.printing;
    // Passes whether A4 is checked; the B4 button is its only alternative.
    printing.paperset(RBA4->isChecked(), true);
    PrintDevice &device = *printing.device();
    device.setCopies(1);
    PrintJob job(device, windowTitle());
    drawPage(printing, page, m_ordered, m_table.titles);
    // finish ends the job before any follow-up message is shown.
    job.finish();
    // Students whose attended days are empty are reported only after an attendance print in
    // subjects mode; each entry gives the class, the number in the printed order and the name,
    // such as 3組 12番 followed by the name.
    if (page.attendance && !page.electives) {
        QStringList students;
        for (int r : attendedLeftEmpty(m_ordered)) {
            const Row &row = m_ordered[size_t(r)];
            students << Label3->text() + QStringLiteral("組 ")
                            + sjis::decode(row[page.mixedOrder ? MixedCol : NumberCol]) + QStringLiteral("番 ")
                            + sjis::decode(row[NameCol]);
        }
        if (!students.isEmpty())
            m_context.dialogs->message(daysAttendedLeftEmptyMessage(students));
    }
    m_context.dialogs->message(Done);
}

void Tclasshw::writeCsv()
{
    QString rest;
    if (RadioButton2->isChecked()) {
        // In elective mode the file name takes 選択 and the chosen mark name; otherwise it takes the
        // period's title and that period's mark caption.
        rest = QStringLiteral("選択") + (RBsA->isChecked() ? RBsA->text() : RBsB->text());
    } else {
        const auto [period, markB] = chosenMark();
        rest = GP[size_t(period - 1)]->title() + RB[size_t(period - 1)][markB ? 1 : 0]->text();
    }
    const QString name = csvName(Label1->text(), Label3->text(), rest) + QStringLiteral(".csv");
    // The folder is joined by plain concatenation, so programFolder must end in a separator.
    const QString folder = m_context.programFolder + QStringLiteral("data/exp/");
    if (!m_context.dialogs->confirm(QStringLiteral("選択したデータを、ファイル名\r「")
                                        + QDir::toNativeSeparators(folder) + name
                                        + QStringLiteral("」\rで保存します\r処理を実行してよろしいですか"),
                                    Dialogs::YesByDefault))
        return;
    // Saved only after confirmation, from the same ordered rows that printing uses.
    linefile::save(folder + name, csvLines(m_ordered, m_table.titles, RadioButton2->isChecked()));
    m_context.dialogs->message(Done);
}

// ---- leaving

void Tclasshw::BitBtn4Click()
{
    // A window held by the registry goes back through the registry; any other window simply
    // closes.
    if (m_context.windows && m_context.windows->find(screen::Tclasshw) == this)
        m_context.windows->leave(this);
    else
        close();
}

// A close is accepted only when there is no registry or the registry is closing; any other close
// request is ignored, so BitBtn4Click is the way out.
void Tclasshw::closeEvent(QCloseEvent *event)
{
    // No close box: left only through "担任メニューに戻る".
    event->setAccepted(!m_context.windows || m_context.windows->closing());
}

} // namespace tvr
