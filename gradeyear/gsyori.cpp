/*
 * Builds the grade results screen and drives it. Choosing a grade resets the test and subject
 * choices. Choosing a test fixes its result file path and loads the options stored in that file,
 * and 処理実行 runs gradetest processing with the checked boxes and then reloads them. The result
 * buttons stay disabled until the chosen test's result file is read; they then open report screens
 * with the current grade and test, pass the printer chooser's choice to the two printouts, or
 * write the two CSV exports. gradeNo, testNo, testName and resultFileName are the state these
 * steps share, so a test can only be taken after a grade.
 */
#include "gradeyear/gsyori.h"

#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "gradeyear/lib/exports.h"
#include "gradeyear/lib/processing.h"
#include "gradeyear/lib/resultprint.h"
#include "gradeyear/psettei.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace tvr {

namespace {

// A raised panel frame at a fixed position in parent, the container for each group of controls on
// this fixed-size window.
QFrame *panel(QWidget *parent, int x, int y, int w, int h)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setGeometry(x, y, w, h);
    return f;
}

} // namespace

Tgsyoriw::Tgsyoriw(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context)
{
    setUpScreen(this, screen::Tgsyoriw, QStringLiteral("学年の成績処理"), Placement::Centred);
    setFixedSize(577, 424);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    Dialogs &dialogs = *context.dialogs;

    // The gauge stays hidden except while 処理実行 runs; its range 0..100 matches the steps the
    // processing reports and the final 100 set after it.
    SGauge1 = named(new QProgressBar(this), QStringLiteral("SGauge1"), 224, 16, 209, 20);
    SGauge1->setRange(0, 100);
    SGauge1->setTextVisible(false);
    SGauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: lime; }"));
    SGauge1->hide();
    BitBtn4 = named(new QPushButton(QStringLiteral("メインメニューに戻る"), this), QStringLiteral("BitBtn4"), 440, 12,
                    129, 27);
    connectGuarded(BitBtn4, &QPushButton::clicked, this, &Tgsyoriw::BitBtn4Click, dialogs);

    QFrame *Panel1 = panel(this, 8, 8, 209, 33);
    RadioButton1
        = named(new QRadioButton(QStringLiteral("１年"), Panel1), QStringLiteral("RadioButton1"), 16, 9, 60, 17);
    RadioButton2
        = named(new QRadioButton(QStringLiteral("２年"), Panel1), QStringLiteral("RadioButton2"), 80, 9, 60, 17);
    RadioButton3
        = named(new QRadioButton(QStringLiteral("３年"), Panel1), QStringLiteral("RadioButton3"), 144, 9, 60, 17);
    // g is captured by value, so each lambda keeps its own grade 1, 2 or 3 for RadioButtonClick.
    int g = 1;
    for (QRadioButton *rb : {RadioButton1, RadioButton2, RadioButton3}) {
        onCheckChange(rb, this, dialogs, [this, g] { RadioButtonClick(g); });
        ++g;
    }

    QFrame *Panel2 = panel(this, 8, 48, 265, 217);
    // Tests 1..8 go down the left column and 9 onward down the right: n = 8 gives x = 16, y = 184,
    // n = 9 gives x = 136, y = 16. These default captions are replaced by the settings' names in
    // windowstart.
    for (int n = 1; n <= TestCount; ++n) {
        const int x = n <= 8 ? 16 : 136, y = 16 + 24 * (n <= 8 ? n - 1 : n - 9);
        m_testNames[size_t(n - 1)] = defaultTestName(n);
        auto *rb
            = named(new QRadioButton(m_testNames[size_t(n - 1)], Panel2), QStringLiteral("RB%1").arg(n), x, y, 113, 17);
        onCheckChange(rb, this, dialogs, [this, n] { RBClick(n); });
        RB.append(rb);
    }

    QGroupBox *GroupBox1 = placed(new QGroupBox(QStringLiteral("実施教科"), this), 8, 272, 121, 145);
    static const char *const names[9] = {"国語", "社会", "数学", "理科", "英語", "音楽", "美術", "保体", "技家"};
    // Five subjects in the left column, four in the right; only the first five start checked, the
    // same default setDefaultSubjects restores.
    for (int s = 0; s < 9; ++s) {
        const int x = s < 5 ? 8 : 64, y = 20 + 24 * (s < 5 ? s : s - 5);
        subjects[size_t(s)] = named(new QCheckBox(QString::fromUtf8(names[s]), GroupBox1),
                                    QStringLiteral("CheckBox%1").arg(10 + s), x, y, 52, 17);
        subjects[size_t(s)]->setChecked(s < 5);
    }
    QGroupBox *GroupBox2 = placed(new QGroupBox(QStringLiteral("教科オプション"), this), 136, 272, 137, 145);
    CheckBox23 = named(new QCheckBox(QStringLiteral("保健体育科の成績を"), GroupBox2), QStringLiteral("CheckBox23"), 8,
                       24, 125, 17);
    CheckBox23->setChecked(true);
    named(new QLabel(QStringLiteral("男女別に出力する"), GroupBox2), "Label10", 26, 41, 130, 17);
    CheckBox22 = named(new QCheckBox(QStringLiteral("技術家庭科の成績を"), GroupBox2), QStringLiteral("CheckBox22"), 8,
                       64, 125, 17);
    named(new QLabel(QStringLiteral("男女別に出力する"), GroupBox2), "Label9", 26, 81, 130, 17);

    QFrame *Panel4 = panel(this, 280, 48, 289, 129);
    BitBtn1 = named(new QPushButton(QStringLiteral("処理実行"), Panel4), QStringLiteral("BitBtn1"), 8, 8, 129, 27);
    QFont big = font();
    big.setPixelSize(13);
    BitBtn1->setFont(big);
    BitBtn1->setEnabled(false);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tgsyoriw::BitBtn1Click, dialogs);
    QLabel *Label8
        = placed(new QLabel(QStringLiteral("新規に処理する場合と､素点を修正した場合には､処理を実行して下さい"), Panel4),
                 144, 8, 137, 41);
    Label8->setWordWrap(true);
    QGroupBox *GroupBox3
        = placed(new QGroupBox(QStringLiteral("５教科計などの標準偏差の計算方法"), Panel4), 8, 56, 273, 65);
    RBk1 = named(new QRadioButton(QStringLiteral("各教科の標準偏差を平均する"), GroupBox3), QStringLiteral("RBk1"), 14,
                 20, 250, 17);
    RBk2 = named(new QRadioButton(QStringLiteral("各教科の合計点から標準偏差を計算する"), GroupBox3),
                 QStringLiteral("RBk2"), 14, 40, 250, 17);
    // RBk1 starts checked, which is also what optionread picks when the stored option is not 1.
    RBk1->setChecked(true);

    QFrame *Panel3 = panel(this, 280, 184, 289, 233);
    struct Button
    {
        QPushButton **button;
        const char *name, *caption, *text;
        int x, y;
        void (Tgsyoriw::*handler)();
    };
    // Each entry holds the member pointer the new button is written through, its caption, the
    // explanatory text placed 30 pixels below it, its position and its click handler.
    const Button buttons[] = {
        {&BitBtn2, "BitBtn2", "一覧表印刷メニュー", "学級別成績一覧表印刷のメニューを表示します", 8, 8,
         &Tgsyoriw::BitBtn2Click},
        {&BitBtn3, "BitBtn3", "個票印刷メニュー", "個人成績票印刷のメニューを表示します", 152, 8,
         &Tgsyoriw::BitBtn3Click},
        {&BitBtn7, "BitBtn7", "試験結果印刷", "すべての学級の平均点等を印刷します", 8, 88, &Tgsyoriw::BitBtn7Click},
        {&BitBtn6, "BitBtn6", "度数分布印刷", "学年全体の度数分布を印刷します", 152, 88, &Tgsyoriw::BitBtn6Click},
        {&BitBtn8, "BitBtn8", "結果エクスポート", "平均点や標準偏差等をエクスポートします", 8, 168,
         &Tgsyoriw::BitBtn8Click},
        {&BitBtn5, "BitBtn5", "データエクスポート", "全生徒の素点･順位等をエクスポートします", 152, 168,
         &Tgsyoriw::BitBtn5Click},
    };
    for (const Button &b : buttons) {
        *b.button = named(new QPushButton(QString::fromUtf8(b.caption), Panel3), b.name, b.x, b.y, 129, 27);
        QLabel *l = placed(new QLabel(QString::fromUtf8(b.text), Panel3), b.x + 16, b.y + 30, 121, 28);
        l->setWordWrap(true);
        connectGuarded(*b.button, &QPushButton::clicked, this, b.handler, dialogs);
    }
    CheckBox1 = named(new QCheckBox(QStringLiteral("0～20点をまとめる"), Panel3), QStringLiteral("CheckBox1"), 168, 147,
                      120, 17);
    // Result buttons start disabled; only optionread or the opener hook can enable them once a
    // test's result file is found.
    setResultButtons(false);
    // Back from a report screen or the printer chooser, the result buttons
    // follow the result file as it is now.
    if (m_context.windows)
        m_context.windows->setOpenerHooks(this, {}, [this] { resultButtonsFollowFile(); });
}

void Tgsyoriw::windowstart()
{
    // Test names and the woman value are read from the program folder's settings each time the
    // screen opens, overwriting the constructor's default captions.
    const Settings settings = Settings::in(m_context.programFolder);
    for (int k = 1; k <= TestCount; ++k) {
        m_testNames[size_t(k - 1)] = settings.testName(k);
        RB[k - 1]->setText(m_testNames[size_t(k - 1)]);
    }
    womanFirst = settings.woman();
    const Session session = Session::load(m_context.programFolder);
    // A short session file stops the opening before anything is chosen.
    session.line(34);
    QRadioButton *const radios[] = {RadioButton1, RadioButton2, RadioButton3};
    // A grade is offered to the administrator, or to a user who administers that grade.
    for (int grade = 1; grade <= GradeCount; ++grade)
        radios[grade - 1]->setEnabled(session.isAdministrator() || session.gradeAdmin(grade));
    // The first enabled grade is preselected; when none is enabled the chain still lands on
    // RadioButton3.
    QRadioButton *first = RadioButton1->isEnabled()   ? RadioButton1
                          : RadioButton2->isEnabled() ? RadioButton2
                                                      : RadioButton3;
    // When checkAndFire returns false, the grade reset runs directly so gradeNo is still set.
    if (!checkAndFire(first, true))
        RadioButtonClick(first == RadioButton1 ? 1 : first == RadioButton2 ? 2 : 3);
}

void Tgsyoriw::RadioButtonClick(int grade)
{
    // Auto-exclusive Qt buttons cannot be unchecked one by one, so exclusivity is lifted around
    // setChecked(false) and restored afterwards, leaving no test checked.
    for (QRadioButton *rb : RB) {
        rb->setAutoExclusive(false);
        rb->setChecked(false);
        rb->setAutoExclusive(true);
    }
    // A new grade drops the previous test: 処理実行 and the result buttons are disabled and every
    // subject box cleared until a test is picked and optionread runs.
    BitBtn1->setEnabled(false);
    setResultButtons(false);
    for (QCheckBox *box : subjects)
        box->setChecked(false);
    CheckBox23->setChecked(false);
    CheckBox22->setChecked(false);
    gradeNo = grade;
    testNo = 0;
    resultFileName.clear();
}

void Tgsyoriw::RBClick(int test)
{
    // Without a grade no result path can be formed, so the click is ignored.
    if (gradeNo < 1)
        return;
    testNo = test;
    // The path is fixed here; optionread, the printouts and resultButtonsFollowFile all read from
    // it.
    resultFileName = result::resultPath(m_context.programFolder, gradeNo, test);
    testName = m_testNames[size_t(test - 1)];
    BitBtn1->setEnabled(true);
    optionread();
}

void Tgsyoriw::optionread()
{
    // No result file yet means the test has not been processed, so only the default subjects are
    // offered.
    if (!fileExists(resultFileName)) {
        setResultButtons(false);
        setDefaultSubjects();
        return;
    }
    RecordFile file(resultFileName, TKekkaRec::Size);
    // A file short of its 551 records has no results to offer: the test is
    // to be processed again, and the size message says why.
    if (file.recordCount() < result::RecordCount) {
        setResultButtons(false);
        setDefaultSubjects();
        file.requireRecords(result::RecordCount);
    }
    // From here the file is taken to hold all result records.
    setResultButtons(true);
    const TKekkaRec options(file.read(result::Options));
    // Values 0..6 of the options record are 1 for a processed subject; any other value leaves the
    // box unchecked.
    for (int s = 0; s < 7; ++s)
        subjects[size_t(s)]->setChecked(options.value(s) == 1);
    // Values 7 and 8 hold 0, 1 or 2 as storeOptions writes them: 2 checks both the subject and its
    // by-sex box, 1 only the subject, 0 neither; a value outside 0..2 leaves both boxes as they
    // were.
    const std::pair<QCheckBox *, QCheckBox *> bySex[2] = {{subjects[7], CheckBox23}, {subjects[8], CheckBox22}};
    for (int i = 0; i < 2; ++i) {
        const int v = options.value(7 + i);
        if (v >= 0 && v <= 2) {
            bySex[i].first->setChecked(v >= 1);
            bySex[i].second->setChecked(v == 2);
        }
    }
    (options.value(9) == 1 ? RBk2 : RBk1)->setChecked(true);
}

void Tgsyoriw::BitBtn1Click()
{
    // The options mirror the boxes as they are now, not as they were loaded.
    gradetest::Options options;
    for (int s = 0; s < 9; ++s)
        options.subjects[size_t(s)] = subjects[size_t(s)]->isChecked();
    options.peBySex = CheckBox23->isChecked();
    options.techBySex = CheckBox22->isChecked();
    options.sdFromTotals = RBk2->isChecked();
    if (!options.anySubject()) {
        m_context.dialogs->message(QStringLiteral("教科が選択されていません"));
        return;
    }
    // repaint draws the gauge at once, since processing runs inside this call before control
    // returns to the event loop.
    SGauge1->setValue(0);
    SGauge1->show();
    repaint();
    // Its destructor also hides the gauge when runProcessing throws, so an error does not leave it
    // showing.
    struct HideGauge
    {
        QProgressBar *gauge;
        ~HideGauge()
        {
            gauge->setValue(0);
            gauge->hide();
        }
    } hide{SGauge1};
    gradetest::runProcessing(m_context.programFolder, gradeNo, testNo, options, [this](int step) { setGauge(step); });
    setGauge(100);
    m_context.dialogs->message(QStringLiteral("処理が終了しました"));
    SGauge1->setValue(0);
    SGauge1->hide();
    // Rereading the file just written enables the result buttons and shows the options as stored.
    optionread();
}

void Tgsyoriw::BitBtn2Click() { openReport(screen::Tgichiranw); }
void Tgsyoriw::BitBtn3Click() { openReport(screen::Tgkohyouw); }

void Tgsyoriw::openReport(ScreenId name)
{
    // Back from a report screen, the focus is on "メインメニューに戻る".
    connect(m_context.windows->create(name), &QObject::destroyed, BitBtn4, [this] { BitBtn4->setFocus(); });
    // The grade and test are captured when the sub screen opens and handed to its windowstart only
    // when it is a GradeTestReport.
    m_context.windows->openSub(name, this, [chosen = choice()](QWidget *w) {
        if (auto *report = dynamic_cast<GradeTestReport *>(w))
            report->windowstart(chosen);
    });
}

void Tgsyoriw::BitBtn7Click()
{
    // When the opened window is not a Tpsetteiw nothing is started; otherwise the chooser later
    // calls kekka with its printer and copies.
    if (auto *chooser = dynamic_cast<Tpsetteiw *>(m_context.windows->openSub(screen::Tpsetteiw, this)))
        chooser->start(Tpsetteiw::Printout::Results, [this](const PrintChoice &c) { kekka(c); });
}

void Tgsyoriw::BitBtn6Click()
{
    if (auto *chooser = dynamic_cast<Tpsetteiw *>(m_context.windows->openSub(screen::Tpsetteiw, this)))
        chooser->start(Tpsetteiw::Printout::Distribution, [this](const PrintChoice &c) { bunpu(c); });
}

void Tgsyoriw::BitBtn8Click()
{
    // The export uses the grade and test chosen now; an error thrown by it skips the end message.
    gradeexport::exportResults(m_context.programFolder, gradeNo, testNo);
    m_context.dialogs->message(QStringLiteral("処理が終了しました"));
}

void Tgsyoriw::BitBtn5Click()
{
    // womanFirst, read from the settings in windowstart, decides the shown numbers of girls in the
    // export.
    gradeexport::exportData(m_context.programFolder, gradeNo, testNo, womanFirst);
    m_context.dialogs->message(QStringLiteral("処理が終了しました"));
}

void Tgsyoriw::BitBtn4Click()
{
    // Leaves through the window registry when this is its registered results screen; otherwise the
    // window just closes.
    if (m_context.windows && m_context.windows->find(screen::Tgsyoriw) == this)
        m_context.windows->leave(this);
    else
        close();
}

void Tgsyoriw::preparePrinter(const PrintChoice &choice)
{
    // Without a printing device the error is thrown before any job begins.
    if (!m_context.printing || !m_context.printing->device())
        throw Error(QStringLiteral("プリンタが選択されていません"));
    if (m_context.printers)
        m_context.printers->select(choice.printer);
}

void Tgsyoriw::kekka(const PrintChoice &choice)
{
    m_context.dialogs->message(QStringLiteral("プリンタにＡ４用紙をセットして下さい"));
    // The whole file is read before the job, so a missing or short file prints nothing.
    const auto results = result::readResultFile(resultFileName);
    // A test name that sjis::tryEncode cannot encode prints as an empty name instead of stopping
    // the printout.
    const QByteArray name = sjis::tryEncode(testName).value_or(QByteArray());
    const auto lines = resultprint::resultListLines(gradeNo, name, results);
    preparePrinter(choice);
    Printing &printing = *m_context.printing;
    printing.a4set();
    PrintDevice &device = *printing.device();
    // Copies are kept within 1..MaxCopies, so a choice of 0 prints one copy.
    device.setCopies(std::clamp<int>(choice.copies, 1, Tpsetteiw::MaxCopies));
    // The job opens only after the file is read and the lines are built, so those failures start
    // no job.
    PrintJob job(device, windowTitle());
    resultprint::drawResultList(device.canvas(), device.dpiX(), device.dpiY(), lines);
    job.finish();
}

void Tgsyoriw::bunpu(const PrintChoice &choice)
{
    m_context.dialogs->message(QStringLiteral("プリンタにＡ４用紙をセットして下さい"));
    // As in kekka, the result file is read before the printer is prepared.
    const auto results = result::readResultFile(resultFileName);
    const QByteArray name = sjis::tryEncode(testName).value_or(QByteArray());
    preparePrinter(choice);
    Printing &printing = *m_context.printing;
    printing.paperset(true, true);
    PrintDevice &device = *printing.device();
    device.setCopies(std::clamp<int>(choice.copies, 1, Tpsetteiw::MaxCopies));
    PrintJob job(device, windowTitle());
    // The distribution is drawn with CheckBox1's choice about the 0～20 band.
    resultprint::drawDistribution(printing, gradeNo, name, results, CheckBox1->isChecked());
    job.finish();
}

// The window may close only when the registry's closing() agrees.
void Tgsyoriw::closeEvent(QCloseEvent *event) { event->setAccepted(m_context.windows->closing()); }

void Tgsyoriw::setResultButtons(bool enabled)
{
    // The two report buttons also need their screens in the registry; without a registry they stay
    // disabled even when results exist.
    const bool reports = enabled && m_context.windows;
    BitBtn2->setEnabled(reports && m_context.windows->has(screen::Tgichiranw));
    BitBtn3->setEnabled(reports && m_context.windows->has(screen::Tgkohyouw));
    for (QWidget *w : std::initializer_list<QWidget *>{BitBtn5, BitBtn6, BitBtn7, BitBtn8, CheckBox1})
        w->setEnabled(enabled);
}

void Tgsyoriw::resultButtonsFollowFile()
{
    // A missing file has size 0, so it disables the buttons, as does having no test chosen.
    setResultButtons(testNo > 0 && QFileInfo(resultFileName).size() >= result::FileSize);
}

void Tgsyoriw::setDefaultSubjects()
{
    // Unlike the constructor, this leaves the physical education by-sex box unchecked.
    for (int s = 0; s < 9; ++s)
        subjects[size_t(s)]->setChecked(s < 5);
    CheckBox23->setChecked(false);
    CheckBox22->setChecked(false);
}

void Tgsyoriw::setGauge(int step)
{
    SGauge1->setValue(step);
    // repaint rather than update, because the processing that calls this keeps the event loop from
    // drawing.
    SGauge1->repaint();
}

GradeTestChoice Tgsyoriw::choice() const
{
    GradeTestChoice c;
    // A later checked button would overwrite an earlier one; with exclusive buttons at most one is
    // checked, and when none is, the field keeps GradeTestChoice's default.
    const QRadioButton *const grades[] = {RadioButton1, RadioButton2, RadioButton3};
    for (int g = 1; g <= GradeCount; ++g)
        if (grades[g - 1]->isChecked())
            c.grade = g;
    for (int n = 1; n <= TestCount; ++n)
        if (RB[n - 1]->isChecked()) {
            c.test = n;
            c.testName = m_testNames[size_t(n - 1)];
        }
    return c;
}

} // namespace tvr
