/*
 * Runs the screen that prints individual result sheets for the test the grade-year screen hands
 * over. The constructor lays out the fixed-size form, windowstart refills the class captions and
 * the student list for the chosen grade, and the click handlers keep the option groups consistent
 * with each other. BitBtn1Click reads the test's roster and results once, then prints one of three
 * ways: one student through chosenSlot and printStudent, seven-per-page class sheets through
 * nanaprint, or one page per enrolled student of each ticked class through hitoriprint. The
 * student list keeps a parallel vector of roster slots. Two flags fed by the list's signals decide
 * whether its text means a picked entry or a typed name.
 */
#include "reports/gkohyou.h"

#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/printer.h"
#include "reports/lib/resultsheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tvr {

Tgkohyouw::Tgkohyouw(AppContext &context, QWidget *parent) : TestReportWindow(context, screen::Tgkohyouw, parent)
{
    setUpScreen(this, screen::Tgkohyouw, QStringLiteral("個票印刷"), Placement::Centred, Opening::First,
                guarded(*context.dialogs, [this] { FormShow(); }));
    setFixedSize(572, 376);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    Dialogs &dialogs = *context.dialogs;

    GroupBox2 = named(new QGroupBox(QStringLiteral("印刷する対象"), this), "GroupBox2", 8, 8, 200, 188);
    RadioButton2
        = named(new QRadioButton(QStringLiteral("クラス単位で印刷"), GroupBox2), "RadioButton2", 12, 18, 180, 17);
    Panel1 = named(new QFrame(GroupBox2), "Panel1", 12, 38, 180, 72);
    // The nine class boxes fill a 3 by 3 grid row by row. For k = 5, column (5−1)%3 = 1 and row
    // (5−1)/3 = 1 give x = 66, y = 26. windowstart replaces their captions.
    for (int k = 1; k <= 9; ++k)
        classBoxes[size_t(k - 1)]
            = named(new QCheckBox(classCaption(k, true), Panel1), QStringLiteral("CheckBox%1").arg(k),
                    8 + 58 * ((k - 1) % 3), 4 + 22 * ((k - 1) / 3), 52, 17);
    RadioButton1
        = named(new QRadioButton(QStringLiteral("特定の生徒の個票"), GroupBox2), "RadioButton1", 12, 116, 180, 17);
    CBn = named(new QComboBox(GroupBox2), "CBn", 12, 140, 176, 22);
    // Typed text names a student by name; an entry picked from the list names
    // its own slot. When typing ends the box itself moves to the first entry
    // of that text: a move made while the edit reports the end of typing is no
    // pick, so the edit's signals are watched before and after the box's own.
    auto *typed = new QLineEdit(CBn);
    // matching(on) builds a slot that stores on in m_boxMatchesText. The true pair is connected
    // before setLineEdit and the false pair after it, and Qt runs slots in connection order. If
    // all four were connected after setLineEdit, the flag would be false during the box's own
    // move, listPicked would clear m_typed, and typed text would be read as a pick.
    const auto matching = [this](bool on) { return [this, on] { m_boxMatchesText = on; }; };
    connect(typed, &QLineEdit::returnPressed, this, matching(true));
    connect(typed, &QLineEdit::editingFinished, this, matching(true));
    CBn->setLineEdit(typed);
    connect(typed, &QLineEdit::returnPressed, this, matching(false));
    connect(typed, &QLineEdit::editingFinished, this, matching(false));
    // textEdited fires only for user edits, not for text set by the program, so refilling or
    // selecting entries never marks the text as typed.
    connect(typed, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(CBn, &QComboBox::currentIndexChanged, this, &Tgkohyouw::listPicked);
    // activated also fires when the already current entry is picked again, so re-picking it after
    // typing still clears m_typed. currentIndexChanged covers index moves such as the clear and
    // setCurrentIndex in windowstart.
    connect(CBn, &QComboBox::activated, this, &Tgkohyouw::listPicked);
    // Without NoInsert, Return could add the typed text as a new entry that has no matching
    // element in m_listSlots.
    CBn->setInsertPolicy(QComboBox::NoInsert);
    // The list starts disabled because class mode, RadioButton2, is the default.
    CBn->setEnabled(false);
    RadioButton2->setChecked(true);

    GroupBox3 = named(new QGroupBox(QStringLiteral("印刷の形式"), this), "GroupBox3", 8, 202, 200, 62);
    RadioButton13
        = named(new QRadioButton(QStringLiteral("７人(個票のみ)"), GroupBox3), "RadioButton13", 12, 18, 180, 17);
    RadioButton12 = named(new QRadioButton(QStringLiteral("１人ずつ"), GroupBox3), "RadioButton12", 12, 38, 180, 17);
    RadioButton13->setChecked(true);

    GroupBox10 = named(new QGroupBox(QStringLiteral("グラフの印刷"), this), "GroupBox10", 8, 270, 200, 80);
    RBG1 = named(new QRadioButton(QStringLiteral("印刷しない"), GroupBox10), "RBG1", 12, 18, 180, 17);
    RBGS = named(new QRadioButton(QStringLiteral("素点で印刷"), GroupBox10), "RBGS", 12, 38, 180, 17);
    RBGH = named(new QRadioButton(QStringLiteral("平均点で印刷"), GroupBox10), "RBGH", 12, 58, 180, 17);
    RBG1->setChecked(true);
    // The graph and frequency groups belong to the one-per-page form and are shown only by
    // RadioButton12Click.
    GroupBox10->hide();

    GroupBox1 = named(new QGroupBox(QStringLiteral("印刷する項目"), this), "GroupBox1", 216, 8, 120, 80);
    CheckBox19 = named(new QCheckBox(QStringLiteral("素点"), GroupBox1), "CheckBox19", 12, 18, 90, 17);
    CheckBox20 = named(new QCheckBox(QStringLiteral("席次"), GroupBox1), "CheckBox20", 12, 38, 90, 17);
    CheckBox21 = named(new QCheckBox(QStringLiteral("偏差値"), GroupBox1), "CheckBox21", 12, 58, 90, 17);
    CheckBox19->setChecked(true);
    // The raw-score item is fixed on; sheetOptions reads only the rank and deviation boxes of this
    // group.
    CheckBox19->setEnabled(false);

    GroupBox4 = named(new QGroupBox(QStringLiteral("印刷するデータ"), this), "GroupBox4", 216, 94, 120, 80);
    CheckBox24 = named(new QCheckBox(QStringLiteral("３教科平均"), GroupBox4), "CheckBox24", 12, 18, 100, 17);
    CheckBox25 = named(new QCheckBox(QStringLiteral("５教科平均"), GroupBox4), "CheckBox25", 12, 38, 100, 17);
    CheckBox26 = named(new QCheckBox(QStringLiteral("全教科平均"), GroupBox4), "CheckBox26", 12, 58, 100, 17);
    CheckBox25->setChecked(true);

    GroupBox5 = named(new QGroupBox(QStringLiteral("印刷する番号"), this), "GroupBox5", 216, 180, 120, 62);
    RadioButton3 = named(new QRadioButton(QStringLiteral("出席番号"), GroupBox5), "RadioButton3", 12, 18, 100, 17);
    RadioButton4 = named(new QRadioButton(QStringLiteral("混合番号"), GroupBox5), "RadioButton4", 12, 38, 100, 17);
    RadioButton3->setChecked(true);

    GroupBox6 = named(new QGroupBox(QStringLiteral("印刷位置"), this), "GroupBox6", 344, 8, 220, 80);
    RBleft = named(new QRadioButton(QStringLiteral("左綴じ(右寄せ)"), GroupBox6), "RBleft", 12, 18, 180, 17);
    RBcenter = named(new QRadioButton(QStringLiteral("センター"), GroupBox6), "RBcenter", 12, 38, 180, 17);
    RBright = named(new QRadioButton(QStringLiteral("右綴じ(左寄せ)"), GroupBox6), "RBright", 12, 58, 180, 17);
    RBleft->setChecked(true);

    GroupBox7 = named(new QGroupBox(QStringLiteral("合計平均点の算出"), this), "GroupBox7", 344, 94, 220, 62);
    RBh1 = named(new QRadioButton(QStringLiteral("すべてを受験した生徒から算出"), GroupBox7), "RBh1", 12, 18, 200, 17);
    RBh2 = named(new QRadioButton(QStringLiteral("各教科の平均点から算出"), GroupBox7), "RBh2", 12, 38, 200, 17);
    RBh1->setChecked(true);

    GroupBox8 = named(new QGroupBox(QStringLiteral("学年平均の印字形式"), this), "GroupBox8", 344, 162, 220, 62);
    RBk1 = named(new QRadioButton(QStringLiteral("平均点印字"), GroupBox8), "RBk1", 12, 18, 180, 17);
    RBk2 = named(new QRadioButton(QStringLiteral("合計点印字"), GroupBox8), "RBk2", 12, 38, 180, 17);
    RBk1->setChecked(true);

    GroupBox9 = named(new QGroupBox(QStringLiteral("プリンタ選択"), this), "GroupBox9", 344, 230, 220, 50);
    ComboBox1 = named(new QComboBox(GroupBox9), "ComboBox1", 12, 20, 196, 22);

    GroupBox11 = named(new QGroupBox(QStringLiteral("度数分布の印刷"), this), "GroupBox11", 216, 270, 228, 100);
    CheckBox12 = named(new QCheckBox(QStringLiteral("度数分布を印刷"), GroupBox11), "CheckBox12", 12, 18, 200, 17);
    CheckBox13
        = named(new QCheckBox(QStringLiteral("0～20点を１つにまとめる"), GroupBox11), "CheckBox13", 28, 38, 190, 17);
    CheckBox10 = named(new QCheckBox(QStringLiteral("生徒の反省欄"), GroupBox11), "CheckBox10", 12, 58, 200, 17);
    CheckBox11 = named(new QCheckBox(QStringLiteral("保護者記入欄"), GroupBox11), "CheckBox11", 12, 78, 200, 17);
    CheckBox12->setChecked(true);
    CheckBox10->setChecked(true);
    CheckBox11->setChecked(true);
    GroupBox11->hide();

    BitBtn1 = named(new QPushButton(QStringLiteral("印刷実行"), this), "BitBtn1", 452, 300, 112, 28);
    BitBtn2 = named(new QPushButton(QStringLiteral("学年成績処理に戻る"), this), "BitBtn2", 452, 338, 112, 28);

    onCheckChange(RadioButton1, this, dialogs, &Tgkohyouw::RadioButton1Click);
    onCheckChange(RadioButton2, this, dialogs, &Tgkohyouw::RadioButton2Click);
    onCheckChange(RadioButton12, this, dialogs, &Tgkohyouw::RadioButton12Click);
    onCheckChange(RadioButton13, this, dialogs, &Tgkohyouw::RadioButton13Click);
    onCheckChange(CheckBox12, this, dialogs, &Tgkohyouw::CheckBox12Click);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tgkohyouw::BitBtn1Click, dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tgkohyouw::BitBtn2Click, dialogs);
}

void Tgkohyouw::FormShow()
{
    // Fills the printer choice from the context's printers with the default preselected. It also
    // makes the 0–20 merge box follow the frequency-panel box, as CheckBox12Click does later.
    fillPrinterList(ComboBox1, m_context.printers, m_context.defaultPrinter);
    CheckBox13->setEnabled(CheckBox12->isChecked());
}

void Tgkohyouw::windowstart(const GradeTestChoice &chosen)
{
    // Captions are rebuilt from m_context.classno on every start.
    for (int k = 1; k <= 9; ++k)
        classBoxes[size_t(k - 1)]->setText(classCaption(k, m_context.classno));
    startTest(chosen, QStringLiteral(" 個人成績票印刷"));

    // Clearing moves the index to -1 and emits currentIndexChanged. listPicked then resets
    // m_typed, because the flag for the box's own match is false at that point.
    CBn->clear();
    m_listSlots.clear();
    // With no grade the list stays empty. Only enrolled students are listed, so an entry's
    // position differs from its slot. m_listSlots records each entry's slot in the same order, and
    // at most ShownSlots records are read.
    if (gradeNo) {
        RecordFile rosterFile(rosterPath(m_context.programFolder, gradeNo), TMeiboRec::Size);
        const qint64 count = std::min<qint64>(rosterFile.recordCount(), ShownSlots);
        for (int slot = 0; slot < count; ++slot) {
            const TMeiboRec student(rosterFile.read(slot));
            if (!student.enrolled())
                continue;
            CBn->addItem(sjis::decode(resultsheet::listEntry(student, m_context.classno)));
            m_listSlots.push_back(slot);
        }
    }
    if (CBn->count() > 0)
        CBn->setCurrentIndex(0);
    // When checkAndFire returns false the handler is called directly. Either way the class-mode
    // state is applied: list disabled, class boxes and seven-per-page enabled.
    if (!checkAndFire(RadioButton2, true))
        RadioButton2Click();
}

// Single-student mode forces one-per-page on first, through checkAndFire or a direct call as in
// windowstart. Only then is RadioButton13 disabled, since seven-per-page sheets are printed only
// for classes.
void Tgkohyouw::RadioButton1Click()
{
    for (QCheckBox *box : classBoxes)
        box->setEnabled(false);
    CBn->setEnabled(true);
    if (!checkAndFire(RadioButton12, true))
        RadioButton12Click();
    RadioButton13->setEnabled(false);
}

// Back in class mode, RadioButton13 is re-enabled but not re-checked. The one-per-page choice set
// by RadioButton1Click stays until the user changes it.
void Tgkohyouw::RadioButton2Click()
{
    CBn->setEnabled(false);
    for (QCheckBox *box : classBoxes)
        box->setEnabled(true);
    RadioButton13->setEnabled(true);
}

void Tgkohyouw::RadioButton12Click()
{
    GroupBox10->show();
    GroupBox11->show();
}

void Tgkohyouw::RadioButton13Click()
{
    GroupBox10->hide();
    GroupBox11->hide();
}

void Tgkohyouw::CheckBox12Click() { CheckBox13->setEnabled(CheckBox12->isChecked()); }

// cls runs 1..9 and indexes classBoxes at cls-1. A hidden box counts as unticked even when it is
// checked.
bool Tgkohyouw::classTicked(int cls) const
{
    const QCheckBox *box = classBoxes[size_t(cls - 1)];
    return !box->isHidden() && box->isChecked();
}

resultsheet::Options Tgkohyouw::sheetOptions() const
{
    resultsheet::Options o;
    o.ranks = CheckBox20->isChecked();
    o.deviations = CheckBox21->isChecked();
    o.groups = {CheckBox24->isChecked(), CheckBox25->isChecked(), CheckBox26->isChecked()};
    o.mixedNumber = RadioButton4->isChecked();
    // RBleft gives 80, RBcenter 40, and anything else, RBright, gives 0.
    o.binding = RBleft->isChecked() ? 80 : RBcenter->isChecked() ? 40 : 0;
    o.averagesFromStudents = RBh1->isChecked();
    o.averageTotals = RBk2->isChecked();
    o.classno = m_context.classno;
    o.woman = womanFirst;
    return o;
}

void Tgkohyouw::BitBtn1Click()
{
    const bool oneStudent = RadioButton1->isChecked();
    bool any = false;
    // Class mode needs at least one ticked class; single-student mode skips this check.
    for (int c = 1; c <= 9; ++c)
        any = any || classTicked(c);
    if (!oneStudent && !any) {
        m_context.dialogs->message(QStringLiteral("印刷対象が選択されていません"));
        return;
    }
    // The window is disabled for the whole run. The local Enable object re-enables it in its
    // destructor, so every return below restores it, including the early one after a rejected
    // choice.
    setEnabled(false);
    struct Enable
    {
        QWidget *w;
        ~Enable() { w->setEnabled(true); }
    } enable{this};
    // Roster and results are read once here and shared by every page of this run.
    const TestFiles files = readTestFiles();
    const std::vector<TKekkaRec> &results = files.results;
    const std::vector<TMeiboRec> &roster = files.roster;

    int slot = -1;
    if (oneStudent) {
        // The student is resolved before a printer is chosen, so a rejected choice returns after
        // its message without touching the printer.
        slot = chosenSlot(roster);
        if (slot < 0)
            return;
    }
    PrintDevice &device = choosePrinter(ComboBox1);
    m_context.printing->paperset(true, true);
    device.setCopies(1);
    if (oneStudent) {
        // A typed name can resolve to any roster slot, so enrollment is checked again here. An
        // unenrolled student gets a message instead of a page.
        if (roster[size_t(slot)].enrolled())
            printStudent(device, slot, roster, results);
        else
            m_context.dialogs->message(QStringLiteral("選択した生徒は在籍していません"));
    } else if (RadioButton13->isChecked()) {
        nanaprint(device, roster, results);
    } else {
        hitoriprint(device, roster, results);
    }
    // Shown after every branch, including after the not-enrolled message.
    m_context.dialogs->message(QStringLiteral("処理が終了しました"));
}

// Runs on every index change and activation. m_typed survives only a change made while the edit
// reports the end of typing, because that change is the box matching typed text, not a pick.
void Tgkohyouw::listPicked()
{
    if (!m_boxMatchesText)
        m_typed = false;
}

int Tgkohyouw::chosenSlot(const std::vector<TMeiboRec> &roster)
{
    const int index = CBn->currentIndex();
    // An entry picked from the list names its own slot, also among namesakes;
    // typed text, even an entry's, names whoever has that name.
    if (!m_typed && index >= 0 && size_t(index) < m_listSlots.size() && CBn->currentText() == CBn->itemText(index))
        return m_listSlots[size_t(index)];
    // Text that cannot be encoded is passed on as an empty byte array, so chooseStudent still
    // judges it and one of the messages below follows.
    const auto typed = sjis::tryEncode(CBn->currentText());
    const resultsheet::Choice choice
        = resultsheet::chooseStudent(typed.value_or(QByteArray()), m_context.classno, roster);
    // Every kind but One shows its message and falls through to -1, which BitBtn1Click treats as a
    // cancelled run.
    switch (choice.kind) {
    case resultsheet::Choice::One: return choice.slot;
    case resultsheet::Choice::BadClass:
        m_context.dialogs->message(QStringLiteral("印刷対象の生徒を正しく指定して下さい"));
        break;
    case resultsheet::Choice::None:
        m_context.dialogs->message(QStringLiteral("指定した生徒は名簿にありません\r一覧から生徒を選択して下さい"));
        break;
    case resultsheet::Choice::Many:
        m_context.dialogs->message(QStringLiteral("同じ氏名の生徒が複数います\r一覧から生徒を選択して下さい"));
        break;
    }
    return -1;
}

void Tgkohyouw::nanaprint(PrintDevice &device, const std::vector<TMeiboRec> &roster,
                          const std::vector<TKekkaRec> &results)
{
    // Options and the encoded test name are built once for all classes.
    const resultsheet::Options options = sheetOptions();
    const QByteArray test = sjis::tryEncode(testName).value_or(QByteArray());
    for (int c = 1; c <= 9; ++c) {
        if (!classTicked(c))
            continue;
        // Each seven-student page from sevenPages is its own print job. Classes go in order 1..9
        // and unticked ones are skipped.
        for (const resultsheet::SevenPage &page : resultsheet::sevenPages(c, roster)) {
            PrintJob job(device, windowTitle());
            resultsheet::drawSevenPage(*m_context.printing, test, options, page, roster, results);
            job.finish();
        }
    }
}

void Tgkohyouw::hitoriprint(PrintDevice &device, const std::vector<TMeiboRec> &roster,
                            const std::vector<TKekkaRec> &results)
{
    // Walks each ticked class's slots 0..SlotsPerClass-1 in slot order. Each enrolled student gets
    // one job through printStudent, and unenrolled slots give no page.
    for (int c = 1; c <= 9; ++c) {
        if (!classTicked(c))
            continue;
        for (int k = 0; k < SlotsPerClass; ++k)
            if (roster[size_t(slotOf(c, k))].enrolled())
                printStudent(device, slotOf(c, k), roster, results);
    }
}

void Tgkohyouw::printStudent(PrintDevice &device, int slot, const std::vector<TMeiboRec> &roster,
                             const std::vector<TKekkaRec> &results)
{
    resultsheet::PageOptions page;
    page.panels = CheckBox12->isChecked();
    page.mergeLowest = CheckBox13->isChecked();
    page.reflections = CheckBox10->isChecked();
    page.parents = CheckBox11->isChecked();
    // RBGS gives Scores, RBGH gives Differences, and anything else (RBG1) gives None.
    page.graph = RBGS->isChecked()   ? resultsheet::Graph::Scores
                 : RBGH->isChecked() ? resultsheet::Graph::Differences
                                     : resultsheet::Graph::None;
    // School and test names that cannot be encoded are passed as empty byte arrays instead of
    // stopping the job.
    const QByteArray school = sjis::tryEncode(m_context.schoolName).value_or(QByteArray());
    const QByteArray test = sjis::tryEncode(testName).value_or(QByteArray());
    // One job per student, so each sheet is a separate print job.
    PrintJob job(device, windowTitle());
    resultsheet::drawStudentPage(*m_context.printing, school, test, sheetOptions(), page, slot, roster, results);
    job.finish();
}

void Tgkohyouw::BitBtn2Click() { leave(); }

} // namespace tvr
