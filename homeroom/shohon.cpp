/*
 * Tshohonw prints transcript abstracts for the homeroom class. shohonstart loads the school,
 * session, settings and class list into the controls. BitBtn2Click then prints one chosen student,
 * every slot of the class, or the empty template. During a click a StudentFiles stays open:
 * kojinread fills m_records from it, and shohonprint builds the evaluation table from the ticked
 * controls and runs one print job per student, drawing the form and then the data. The group check
 * boxes tick electives through the category list that shohonstart stores, so shohonstart has to
 * run before they and printing are used.
 */
#include "homeroom/shohon.h"

#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "homeroom/lib/careerfiles.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/numberbox.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace tvr {

namespace {

// Every spin box shares the 46×21 size and gets its range before its value, so the value is
// clamped to the new range.
QSpinBox *spin(QWidget *parent, const QString &name, int x, int y, int low, int high, int value)
{
    auto *s = named(new NumberBox(parent), name, x, y, 46, 21);
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

// Headings of the elective lists in subject order 1..9. Subject 5 is 英語 here; the page prints it
// under 外国語 in its last block.
const char *const SubjectHeads[9] = {"国語", "社会", "数学", "理科", "英語", "音楽", "美術", "体育", "技術家庭"};

// The date of a row of spin boxes: era year, month, day.
std::array<int, 3> dateOf(const std::array<QSpinBox *, 3> &boxes)
{
    return {boxes[0]->value(), boxes[1]->value(), boxes[2]->value()};
}

} // namespace

Tshohonw::Tshohonw(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_context(context)
{
    // FormShow is passed as the show handler, so the printer list is filled when the screen is
    // shown, not here.
    setUpScreen(this, screen::Tshohonw, QStringLiteral("抄本の印刷"), Placement::Centred, Opening::Each,
                guarded(*context.dialogs, [this] { FormShow(); }));
    setFixedSize(760, 604);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    Dialogs &dialogs = *context.dialogs;

    QFont big = f;
    big.setPixelSize(16);
    Label1 = named(new QLabel(this), QStringLiteral("Label1"), 16, 10, 16, 20);
    placed(new QLabel(QStringLiteral("年"), this), 34, 10, 20, 17)->setFont(big);
    Label3 = named(new QLabel(this), QStringLiteral("Label3"), 56, 10, 16, 20);
    placed(new QLabel(QStringLiteral("組"), this), 74, 10, 20, 17)->setFont(big);
    Label1->setFont(big);
    Label3->setFont(big);

    auto *target
        = named(new QGroupBox(QStringLiteral("印刷する対象"), this), QStringLiteral("GroupBox2"), 8, 36, 360, 112);
    RBCojin = named(new QRadioButton(QStringLiteral("特定の生徒の抄本のみを印刷"), target), QStringLiteral("RBCojin"),
                    12, 18, 330, 18);
    CBn = named(new QComboBox(target), QStringLiteral("CBn"), 30, 38, 240, 22);
    CBn->setEditable(true);
    CBn->setInsertPolicy(QComboBox::NoInsert);
    RBAll = named(new QRadioButton(QStringLiteral("クラス全員の抄本を続けて印刷"), target), QStringLiteral("RBAll"), 12,
                  66, 330, 18);
    RBhina = named(new QRadioButton(QStringLiteral("抄本のひな型を印刷する"), target), QStringLiteral("RBhina"), 12, 88,
                   330, 18);
    RBCojin->setChecked(true);
    // All three target buttons call RBAllClick on any change, keeping CBn and the visible groups
    // in step with the choice.
    for (QRadioButton *r : {RBCojin, RBAll, RBhina})
        onCheckChange(r, this, dialogs, &Tshohonw::RBAllClick);

    GroupBox1
        = named(new QGroupBox(QStringLiteral("必修教科の評定"), this), QStringLiteral("GroupBox1"), 8, 152, 360, 96);
    // One button group spans the eight period/mark buttons in four different GP boxes. This makes
    // them exclusive across the boxes, because plain radio buttons are exclusive only among
    // siblings of one parent.
    auto *periods = new QButtonGroup(this);
    for (int n = 1; n <= 4; ++n) {
        QGroupBox *gp = named(new QGroupBox(GroupBox1), QStringLiteral("GP%1").arg(n), 8 + 87 * (n - 1), 18, 82, 70);
        GP[size_t(n - 1)] = gp;
        for (int m = 1; m <= 2; ++m) {
            auto *rb
                = named(new QRadioButton(gp), QStringLiteral("RB%1%2").arg(n).arg(m), 8, 20 + 24 * (m - 1), 72, 18);
            periods->addButton(rb);
            RB[size_t(n - 1)][size_t(m - 1)] = rb;
        }
    }
    RB[0][0]->setChecked(true);

    GroupBox6
        = named(new QGroupBox(QStringLiteral("印刷データの設定"), this), QStringLiteral("GroupBox6"), 8, 252, 360, 132);
    placed(new QLabel(QStringLiteral("卒業年月日"), GroupBox6), 10, 22, 70, 17);
    placed(new QLabel(QStringLiteral("記載年月日"), GroupBox6), 10, 50, 70, 17);
    static const char *const units[3] = {"年", "月", "日"};
    // Year range 1..20, with a default of 17/3/31. The ranges still allow dates like 2/31, which
    // BitBtn2Click rejects through dateExists.
    const int highs[3] = {20, 12, 31};
    const int defaults[3] = {17, 3, 31};
    for (int i = 0; i < 3; ++i) {
        SES[size_t(i)] = spin(GroupBox6, QStringLiteral("SES%1").arg(i + 1), 84 + 80 * i, 20, 1, highs[i], defaults[i]);
        SEK[size_t(i)] = spin(GroupBox6, QStringLiteral("SEK%1").arg(i + 1), 84 + 80 * i, 48, 1, highs[i], defaults[i]);
        placed(new QLabel(QString::fromUtf8(units[i]), GroupBox6), 134 + 80 * i, 22, 20, 17);
        placed(new QLabel(QString::fromUtf8(units[i]), GroupBox6), 134 + 80 * i, 50, 20, 17);
    }
    CheckBox1 = named(new QCheckBox(QStringLiteral("生徒住所に文字を付加する"), GroupBox6), QStringLiteral("CheckBox1"),
                      10, 78, 330, 18);
    Edit3 = named(new QLineEdit(GroupBox6), QStringLiteral("Edit3"), 28, 100, 314, 21);

    auto *school
        = named(new QGroupBox(QStringLiteral("学校情報"), this), QStringLiteral("GroupBox4"), 8, 388, 360, 104);
    LSname = named(new QLabel(school), QStringLiteral("LSname"), 10, 20, 340, 18);
    placed(new QLabel(QStringLiteral("学校所在地"), school), 10, 46, 70, 17);
    Edit1 = named(new QLineEdit(school), QStringLiteral("Edit1"), 84, 44, 266, 21);
    placed(new QLabel(QStringLiteral("校長名"), school), 10, 74, 70, 17);
    Edit2 = named(new QLineEdit(school), QStringLiteral("Edit2"), 84, 72, 266, 21);

    auto *printer
        = named(new QGroupBox(QStringLiteral("プリンタ設定"), this), QStringLiteral("GroupBox5"), 8, 496, 360, 100);
    placed(new QLabel(QStringLiteral("印刷するプリンタ"), printer), 10, 20, 120, 17);
    ComboBox1 = named(new QComboBox(printer), QStringLiteral("ComboBox1"), 10, 40, 340, 22);
    placed(new QLabel(QStringLiteral("用紙選択"), printer), 10, 72, 60, 17);
    RBA4 = named(new QRadioButton(QStringLiteral("Ａ４縦"), printer), QStringLiteral("RBA4"), 84, 72, 70, 18);
    RBB4 = named(new QRadioButton(QStringLiteral("Ｂ４縦"), printer), QStringLiteral("RBB4"), 164, 72, 70, 18);
    RBA4->setChecked(true);

    GroupBox3
        = named(new QGroupBox(QStringLiteral("選択教科の評定"), this), QStringLiteral("GroupBox3"), 376, 8, 376, 540);
    for (int s = 1; s <= 9; ++s) {
        // The lists form a 3×3 grid; for example, subject 5 is in column 1, row 1, at x 130, y
        // 130.
        const int x = 8 + 122 * ((s - 1) % 3), y = 18 + 112 * ((s - 1) / 3);
        placed(new QLabel(QString::fromUtf8(SubjectHeads[s - 1]), GroupBox3), x, y, 110, 17);
        CLB[size_t(s - 1)] = named(new QListWidget(GroupBox3), QStringLiteral("CLB%1").arg(s), x, y + 18, 116, 90);
    }
    for (int j = 1; j <= 6; ++j) {
        // u'０' + j gives the full-width digit, so box 1 reads グループ１.
        auto *box = named(new QCheckBox(QStringLiteral("グループ%1").arg(QChar(u'０' + j)), GroupBox3),
                          QStringLiteral("CBS%1").arg(j), 10 + 120 * ((j - 1) % 3), 360 + 22 * ((j - 1) / 3), 110, 18);
        CBS[size_t(j - 1)] = box;
        onCheckChange(box, this, dialogs, &Tshohonw::CBS1Click);
    }
    auto *electiveMark
        = named(new QGroupBox(QStringLiteral("印刷する評定"), GroupBox3), QStringLiteral("GroupBox7"), 8, 410, 240, 48);
    RBsA = named(new QRadioButton(electiveMark), QStringLiteral("RBsA"), 10, 20, 100, 18);
    RBsB = named(new QRadioButton(electiveMark), QStringLiteral("RBsB"), 120, 20, 100, 18);
    RBsA->setChecked(true);
    Label6
        = named(new QLabel(QStringLiteral(
                               "同一教科で印字できる選択授業数は４つまでです(個々の生徒が受講している授業のみをカウン"
                               "トして)"),
                           GroupBox3),
                QStringLiteral("Label6"), 10, 464, 356, 40);
    Label6->setWordWrap(true);

    BitBtn2 = named(new QPushButton(QStringLiteral("印刷実行"), this), QStringLiteral("BitBtn2"), 376, 562, 180, 34);
    BitBtn4 = named(new QPushButton(QStringLiteral("担任メニューに戻る"), this), QStringLiteral("BitBtn4"), 572, 562,
                    180, 34);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tshohonw::BitBtn2Click, dialogs);
    connectGuarded(BitBtn4, &QPushButton::clicked, this, &Tshohonw::BitBtn4Click, dialogs);
}

void Tshohonw::FormShow() { fillPrinterList(ComboBox1, m_context.printers, m_context.defaultPrinter); }

void Tshohonw::shohonstart()
{
    const QString &p = m_context.programFolder;
    std::optional<TSchoolRec> school;
    // A bad school record is only reported. school stays empty, and the caption falls back to the
    // placeholder name.
    try {
        school = TSchoolRec::read(p);
    } catch (const Error &) {
        m_context.dialogs->message(
            QStringLiteral("学校データ(data\\tvrreg.dat)が正しくありません\r学校名は○○市立△△中学校として印刷します"));
    }
    m_schoolName = transcript::schoolCaption(school);
    LSname->setText(sjis::decode(m_schoolName));

    const Session session = Session::load(p);
    m_grade = session.homeroomGrade();
    m_class = session.homeroomClass();
    // Without a grade or class, both are zeroed and the lists stay unfilled; BitBtn2Click refuses
    // to print when m_grade is 0.
    if (m_grade == 0 || m_class == 0) {
        m_grade = m_class = 0;
        m_context.dialogs->message(QStringLiteral("担任の学年・クラスが登録されていません"));
        return;
    }
    Label1->setText(QString::number(m_grade));
    Label3->setText(classCell(m_class, m_context.classno));

    m_rosterfile = rosterPath(p, m_grade);
    for (int s = 1; s <= 9; ++s)
        m_subjectfile[size_t(s - 1)] = subjectPath(m_context.dataFolder, m_grade, s);

    const Settings settings = Settings::in(m_context.dataFolder);
    const IniFile &ini = settings.ini();
    Edit3->setText(ini.readString(QStringLiteral("Sinro"), QStringLiteral("SeitoAdd"), QStringLiteral("○○市")));
    Edit1->setText(ini.readString(QStringLiteral("Sinro"), QStringLiteral("SchoolAdd"), QStringLiteral("○○市△△町1-1")));
    Edit2->setText(ini.readString(QStringLiteral("Sinro"), QStringLiteral("SchoolMaster"), QStringLiteral("○○○○")));
    // Each period box gets its own title, but the mark names depend only on the grade, so all four
    // boxes show the same pair.
    for (int n = 1; n <= 4; ++n) {
        GP[size_t(n - 1)]->setTitle(settings.hyoName(n));
        RB[size_t(n - 1)][0]->setText(settings.markName(m_grade, 0));
        RB[size_t(n - 1)][1]->setText(settings.markName(m_grade, 1));
    }
    RBsA->setText(settings.markName(m_grade, 0));
    RBsB->setText(settings.markName(m_grade, 1));

    // m_categorylist grows in the same order as the list items are added, subject by subject, so
    // CBS1Click can find an item's category by its position.
    m_categorylist.clear();
    for (int s = 1; s <= 9; ++s) {
        QListWidget *list = CLB[size_t(s - 1)];
        list->clear();
        for (int k = 1; k <= ElectiveCount; ++k) {
            auto *item = new QListWidgetItem(settings.electiveName(m_grade, s, k), list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            m_categorylist.push_back(settings.electiveCategory(m_grade, s, k));
        }
    }

    CBn->clear();
    m_slots.clear();
    for (const transcript::ListEntry &e : transcript::studentList(
             readRoster(m_rosterfile, slotOf(m_class, SlotsPerClass)), m_class, m_context.classno)) {
        CBn->addItem(sjis::decode(e.text));
        m_slots.push_back(e.slot);
    }
    // The first student is preselected; an empty list selects nothing.
    CBn->setCurrentIndex(CBn->count() > 0 ? 0 : -1);
    // When checkAndFire returns false, RBAllClick runs directly, so CBn and the groups still match
    // the buttons.
    if (!checkAndFire(RBCojin, true))
        RBAllClick();
}

void Tshohonw::RBAllClick()
{
    // CBn is usable only for single-student printing. The template hides the mark and data groups,
    // since the template path reads none of them.
    CBn->setEnabled(RBCojin->isChecked());
    for (QWidget *w :
         {static_cast<QWidget *>(GroupBox1), static_cast<QWidget *>(GroupBox3), static_cast<QWidget *>(GroupBox6)})
        w->setVisible(!RBhina->isChecked());
}

void Tshohonw::CBS1Click()
{
    // Every item is set anew from all six group boxes, so unticking a group clears its electives,
    // and any hand ticks are overwritten.
    for (int s = 1; s <= 9; ++s)
        for (int k = 1; k <= ElectiveCount; ++k) {
            QListWidgetItem *item = CLB[size_t(s - 1)]->item(k - 1);
            if (!item)
                continue;
            // Position 12(s − 1) + (k − 1); for example, subject 2, elective 3 is at 14. A
            // category outside 1..6, or a position past the list's end, never ticks.
            const size_t at = size_t(12 * (s - 1) + (k - 1));
            const int j = at < m_categorylist.size() ? m_categorylist[at] : 0;
            const bool tick = j >= 1 && j <= 6 && CBS[size_t(j - 1)]->isChecked();
            item->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
        }
}

// The slot of the entry CBn shows: the chosen entry's own, or the entry whose
// text was typed; -1 when the text names no entry.
int Tshohonw::chosenSlot() const
{
    const int index = CBn->currentIndex();
    // The current index counts only while its text still matches the edit text; after typing
    // another name, the index may be stale.
    if (index >= 0 && index < int(m_slots.size()) && CBn->itemText(index) == CBn->currentText())
        return m_slots[size_t(index)];
    // Otherwise an exact match of the typed text decides; m_slots runs parallel to CBn's items.
    const int typed = CBn->findText(CBn->currentText(), Qt::MatchExactly);
    return typed >= 0 && typed < int(m_slots.size()) ? m_slots[size_t(typed)] : -1;
}

void Tshohonw::BitBtn2Click()
{
    // With no printer device, the click ends with an Error before anything is read.
    if (!m_context.printing || !m_context.printing->device())
        throw Error(QStringLiteral("プリンタが選択されていません"));
    if (m_grade == 0) {
        m_context.dialogs->message(QStringLiteral("担任の学年・クラスが登録されていません"));
        return;
    }
    int slot = -1;
    if (RBCojin->isChecked()) {
        slot = chosenSlot();
        if (slot < 0) {
            m_context.dialogs->message(
                QStringLiteral("生徒名がリストにありません\r印刷する生徒をリストから選んで下さい"));
            return;
        }
    }
    // The template prints no dates, so the dates are checked only for student pages; for example,
    // 17/2/31 is refused, and its text is shown.
    if (!RBhina->isChecked())
        for (const auto &[date, field] : {std::pair{dateOf(SES), QStringLiteral("卒業年月日")},
                                          std::pair{dateOf(SEK), QStringLiteral("記載年月日")}})
            if (!transcript::dateExists(date)) {
                m_context.dialogs->message(field + QStringLiteral("の「") + transcript::dateText(date)
                                           + QStringLiteral("」は存在しない日付です\r正しい日付を入力して下さい"));
                return;
            }
    // The texts are encoded before any file is opened, each with its field name.
    m_schoolAddress = sjis::encode(Edit1->text(), QStringLiteral("学校所在地"));
    m_principal = sjis::encode(Edit2->text(), QStringLiteral("校長名"));
    m_prefix = sjis::encode(Edit3->text(), QStringLiteral("生徒住所に付加する文字"));

    DisabledWhileBusy busy(this);
    const QString personal = career::kojinPath(m_context.programFolder);
    // The personal file is used only for grade 3, and only when it exists; otherwise the birth
    // date and address stay blank.
    transcript::StudentFiles files(m_rosterfile, m_subjectfile,
                                   m_grade == 3 && QFileInfo::exists(personal) ? personal : QString());
    // m_files points at the local files only during this click. Forget's destructor clears it on
    // every exit, including an Error thrown from inside the loop, so kojinread works only within
    // this method.
    m_files = &files;
    struct Forget
    {
        Tshohonw *w;
        ~Forget() { w->m_files = nullptr; }
    } forget{this};

    if (RBAll->isChecked()) {
        if (!m_context.dialogs->confirm(
                QStringLiteral("１クラスの生徒を続けて印刷します\r処理を実行してよろしいですか"),
                Dialogs::YesByDefault))
            return;
        // Every slot of the class is read and passed on. shohonprint skips unenrolled slots, so
        // each enrolled student gets a job of its own.
        for (int i = 0; i < SlotsPerClass; ++i) {
            kojinread(slotOf(m_class, i));
            shohonprint();
        }
    } else if (RBCojin->isChecked()) {
        kojinread(slot);
        shohonprint();
    } else {
        // The template is a single job that holds only the form.
        PrintDevice &device = startJob();
        PrintJob job(device, windowTitle());
        shohonform();
        job.finish();
    }
}

// Overwrites m_records; it relies on m_files, which is set only while BitBtn2Click runs.
void Tshohonw::kojinread(int slot) { m_records = m_files->read(slot); }

PrintDevice &Tshohonw::startJob()
{
    // The printer is chosen by its index in ComboBox1, in the order FormShow filled it.
    if (m_context.printers)
        m_context.printers->select(ComboBox1->currentIndex());
    Printing &printing = *m_context.printing;
    // A4 when RBA4 is checked, otherwise B4.
    printing.paperset(RBA4->isChecked(), true);
    PrintDevice &device = *printing.device();
    // Each job prints one copy.
    device.setCopies(1);
    return device;
}

void Tshohonw::shohonprint()
{
    // Unenrolled slots print nothing, so the whole-class loop produces no empty pages.
    if (!m_records.roster.enrolled())
        return;
    transcript::EvalChoice choice;
    // The button group lets at most one of these buttons be checked; its n and m give the period
    // and mark. If none is checked, the defaults of period 1 and mark A stay.
    for (int n = 1; n <= 4; ++n)
        for (int m = 0; m < 2; ++m)
            if (RB[size_t(n - 1)][size_t(m)]->isChecked()) {
                choice.period = n;
                choice.markB = m == 1;
            }
    choice.electiveMarkB = !RBsA->isChecked();
    for (int s = 1; s <= 9; ++s)
        for (int e = 1; e <= ElectiveCount; ++e) {
            const QListWidgetItem *item = CLB[size_t(s - 1)]->item(e - 1);
            // A missing item counts as unticked.
            choice.ticked[size_t(s - 1)][size_t(e - 1)] = item && item->checkState() == Qt::Checked;
        }
    // The table is built once per student and kept in m_SG1 for shohondata.
    m_SG1 = transcript::evalTable(m_records.subjects, choice);

    // Each student is a separate job: the form first, then the data drawn over it.
    PrintDevice &device = startJob();
    PrintJob job(device, windowTitle());
    shohonform();
    shohondata();
    job.finish();
}

void Tshohonw::shohonform()
{
    transcript::PageForm form;
    form.schoolName = m_schoolName;
    form.schoolAddress = m_schoolAddress;
    form.principal = m_principal;
    form.blank = RBhina->isChecked();
    // The labels are read from the settings file again for every page.
    form.labels = transcript::viewpointLabels(settingsPath(m_context.dataFolder));
    transcript::drawForm(*m_context.printing, form);
}

void Tshohonw::shohondata()
{
    transcript::PageData data;
    data.roster = m_records.roster;
    data.personal = m_records.personal;
    data.addressPrefix = CheckBox1->isChecked();
    data.prefix = m_prefix;
    // The spin box dates print as entered; for student pages, BitBtn2Click has already checked
    // them.
    data.graduation = dateOf(SES);
    data.entered = dateOf(SEK);
    data.table = m_SG1;
    transcript::drawData(*m_context.printing, data);
}

void Tshohonw::BitBtn4Click()
{
    // When this window is the registered Tshohonw, the registry's leave removes it; otherwise the
    // window simply closes.
    if (m_context.windows && m_context.windows->find(screen::Tshohonw) == this)
        m_context.windows->leave(this);
    else
        close();
}

void Tshohonw::closeEvent(QCloseEvent *event)
{
    if (m_context.windows && !m_context.windows->closing()) {
        event->ignore(); // no close box: left only by its own button
        return;
    }
    // The category list is cleared on a real close; shohonstart rebuilds it the next time.
    m_categorylist.clear();
    event->accept();
}

} // namespace tvr
