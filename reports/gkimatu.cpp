/*
 * The conference-sheet print screen: builds its controls in code, loads one grade's saved choices,
 * and prints one sheet for each chosen student. The constructor lays out every control and passes
 * FormShow, wrapped by guarded, to setUpScreen. windowstart fills the test lists and enables
 * grades by session, then checks a grade radio, whose handler runs gradeChoice. gradeChoice
 * rebuilds the mark lists, loads that grade's settings file and fills the student list.
 * BitBtn2Click checks the target and builds the sheet template, then calls printstart, which saves
 * the settings, reads the grade's files and prints. m_grade, m_entries, m_schoolDays and m_woman
 * carry state from the opening steps into the print run.
 */
#include "reports/gkimatu.h"

#include "attendance/lib/daysattended.h"
#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"
#include "reports/lib/conferencerun.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvr {
namespace {

// Shown both when no class is ticked and when no enrolled student matches the chosen or typed
// entry.
const QString refusedTarget = QStringLiteral("印刷対象の生徒を正しく指定して下さい");
// Item 0 of the test, mark and figure lists, so index 0 always means nothing is chosen there.
const QString none = QStringLiteral("なし");

// Turns each ASCII digit into its full-width form by offset from '0'; for example 12 gives "１２".
// Callers pass only positive counts, so no sign is met.
QString fullWidthNumber(int n)
{
    QString out;
    for (QChar ch : QString::number(n))
        out += QChar(char16_t(u'０' + (ch.unicode() - u'0')));
    return out;
}

// A saved index outside the box's current items, such as 9 in a box of 3, leaves the box with no
// selection instead of failing.
void choose(QComboBox *box, int item) { box->setCurrentIndex(item >= 0 && item < box->count() ? item : -1); }

} // namespace

// Only builds the screen; nothing is read from disk until windowstart.
Tgkimatuw::Tgkimatuw(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::Tgkimatuw, QStringLiteral("懇談用個人成績票印刷"), Placement::Centred, Opening::First,
                guarded(*context.dialogs, [this] { FormShow(); }));
    buildControls();
}

Tgkimatuw::~Tgkimatuw() = default;

void Tgkimatuw::buildControls()
{
    Dialogs &dialogs = *m_context.dialogs;

    auto *grades = named(new QGroupBox(QStringLiteral("学年選択"), this), QStringLiteral("GroupBox1"));
    auto *gradeRow = new QHBoxLayout(grades);
    // Each lambda captures its own g, so every radio reports its own grade, 1 to 3.
    for (int g = 1; g <= 3; ++g) {
        RBgrade[size_t(g - 1)] = named(new QRadioButton(fullWidthNumber(g) + QStringLiteral("年"), grades),
                                       QStringLiteral("RadioButton%1").arg(g));
        gradeRow->addWidget(RBgrade[size_t(g - 1)]);
        // A click on the grade already chosen changes nothing.
        onCheckChange(RBgrade[size_t(g - 1)], this, dialogs, [this, g] {
            // m_grade starts at 0, so the first grade checked always runs gradeChoice.
            if (g != m_grade)
                gradeChoice(g);
        });
    }
    // BitBtn2 prints and BitBtn1 leaves, the opposite of what their numbering suggests.
    BitBtn2 = named(new QPushButton(QStringLiteral("印刷実行"), grades), QStringLiteral("BitBtn2"));
    BitBtn1 = named(new QPushButton(QStringLiteral("メインメニューに戻る"), grades), QStringLiteral("BitBtn1"));
    gradeRow->addWidget(BitBtn2);
    gradeRow->addWidget(BitBtn1);

    auto *tests = named(new QGroupBox(QStringLiteral("テスト選択"), this), QStringLiteral("GroupBox2"));
    auto *testGrid = new QGridLayout(tests);
    // Five tests fill each pair of grid columns; for example k = 7 puts the label at row 1, column
    // 2 and the box at row 1, column 3.
    for (int k = 1; k <= ConferenceTestRows; ++k) {
        CBtest[size_t(k - 1)] = named(new QComboBox(tests), QStringLiteral("CBtest%1").arg(k));
        CBtest[size_t(k - 1)]->setFixedWidth(120);
        testGrid->addWidget(new QLabel(fullWidthNumber(k), tests), (k - 1) % 5, 2 * ((k - 1) / 5));
        testGrid->addWidget(CBtest[size_t(k - 1)], (k - 1) % 5, 2 * ((k - 1) / 5) + 1);
    }

    auto *print = named(new QGroupBox(QStringLiteral("印刷設定"), this), QStringLiteral("GroupBox3"));
    auto *printGrid = new QGridLayout(print);
    Edit3 = named(new QLineEdit(print), QStringLiteral("Edit3"));
    printGrid->addWidget(new QLabel(QStringLiteral("タイトル"), print), 0, 0);
    printGrid->addWidget(Edit3, 0, 1, 1, 3);
    auto *panel = named(new QWidget(print), QStringLiteral("Panel1"));
    auto *panelGrid = new QGridLayout(panel);
    panelGrid->addWidget(new QLabel(QStringLiteral("テスト結果の印刷位置と内容"), panel), 0, 0, 1, 3);
    // Where each position stands in a test cell: 1 top left, 4 top right, 2 middle, 5 bottom left, 3 bottom right.
    const int places[FigurePositions][2] = {{1, 0}, {2, 1}, {3, 2}, {1, 2}, {3, 0}};
    // The object names CBinji1..CBinji5 keep the position numbers used in the comment above.
    for (int i = 1; i <= FigurePositions; ++i) {
        CBinji[size_t(i - 1)] = named(new QComboBox(panel), QStringLiteral("CBinji%1").arg(i));
        CBinji[size_t(i - 1)]->addItems({none, QStringLiteral("素点"), QStringLiteral("学年平均"),
                                         QStringLiteral("平均との差"), QStringLiteral("席次"),
                                         QStringLiteral("偏差値")});
        // Left with no selection rather than at "なし" until settingload picks the saved item.
        CBinji[size_t(i - 1)]->setCurrentIndex(-1);
        CBinji[size_t(i - 1)]->setFixedWidth(110);
        panelGrid->addWidget(CBinji[size_t(i - 1)], places[i - 1][0], places[i - 1][1]);
    }
    printGrid->addWidget(panel, 1, 0, 1, 4);
    RBban1 = named(new QRadioButton(QStringLiteral("出席番号"), print), QStringLiteral("RBban1"));
    RBban2 = named(new QRadioButton(QStringLiteral("混合番号"), print), QStringLiteral("RBban2"));
    RBban1->setChecked(true);
    auto *numbers = new QGroupBox(QStringLiteral("印字する番号"), print);
    auto *numberRow = new QHBoxLayout(numbers);
    numberRow->addWidget(RBban1);
    numberRow->addWidget(RBban2);
    printGrid->addWidget(numbers, 2, 0, 1, 4);
    CheckBox2 = named(new QCheckBox(QStringLiteral("評定印刷"), print), QStringLiteral("CheckBox2"));
    CheckBox1 = named(new QCheckBox(QStringLiteral("９計"), print), QStringLiteral("CheckBox1"));
    CheckBox3 = named(new QCheckBox(QStringLiteral("５計"), print), QStringLiteral("CheckBox3"));
    CheckBox5 = named(new QCheckBox(QStringLiteral("４計"), print), QStringLiteral("CheckBox5"));
    CheckBox4 = named(new QCheckBox(QStringLiteral("任意合計"), print), QStringLiteral("CheckBox4"));
    CheckBox2->setChecked(true);
    printGrid->addWidget(CheckBox2, 3, 0);
    printGrid->addWidget(CheckBox1, 3, 1);
    printGrid->addWidget(CheckBox3, 3, 2);
    printGrid->addWidget(CheckBox5, 3, 3);
    printGrid->addWidget(CheckBox4, 4, 1);
    auto *attendance = new QGroupBox(QStringLiteral("出欠の記録"), print);
    auto *attendanceGrid = new QGridLayout(attendance);
    // The item checkboxes are named CheckBox8 onward (7 + k); the line edit holds the item's
    // heading and the list its months.
    for (int k = 1; k <= AttendanceItems; ++k) {
        CBitem[size_t(k - 1)] = named(new QCheckBox(QStringLiteral("項目") + fullWidthNumber(k), attendance),
                                      QStringLiteral("CheckBox%1").arg(7 + k));
        ES[size_t(k - 1)] = named(new QLineEdit(attendance), QStringLiteral("ES%1").arg(k));
        CLS[size_t(k - 1)] = named(new QListWidget(attendance), QStringLiteral("CLS%1").arg(k));
        ES[size_t(k - 1)]->setFixedWidth(80);
        CLS[size_t(k - 1)]->setFixedSize(80, 200);
        attendanceGrid->addWidget(CBitem[size_t(k - 1)], 0, k - 1);
        attendanceGrid->addWidget(ES[size_t(k - 1)], 1, k - 1);
        attendanceGrid->addWidget(CLS[size_t(k - 1)], 2, k - 1);
    }
    printGrid->addWidget(attendance, 5, 0, 1, 4);
    CheckBox33 = named(new QCheckBox(QStringLiteral("備考欄"), print), QStringLiteral("CheckBox33"));
    CheckBox7 = named(new QCheckBox(QStringLiteral("進路希望欄"), print), QStringLiteral("CheckBox7"));
    CheckBox33->setChecked(true);
    CheckBox7->setChecked(true);
    // Hidden and disabled, yet still loaded and saved with the settings, so its saved value is
    // kept in the settings file.
    CheckBox7->setVisible(false);
    CheckBox7->setEnabled(false);
    printGrid->addWidget(CheckBox33, 6, 0);

    auto *marks = named(new QGroupBox(QStringLiteral("評定選択"), this), QStringLiteral("GroupBox4"));
    auto *markGrid = new QGridLayout(marks);
    for (int j = 1; j <= ConferenceMarkRows; ++j) {
        CBhyo[size_t(j - 1)] = named(new QComboBox(marks), QStringLiteral("CBhyo%1").arg(j));
        CBhyo[size_t(j - 1)]->addItem(none);
        CBhyo[size_t(j - 1)]->setFixedWidth(150);
        markGrid->addWidget(new QLabel(fullWidthNumber(j), marks), j - 1, 0);
        markGrid->addWidget(CBhyo[size_t(j - 1)], j - 1, 1);
    }

    auto *target = named(new QGroupBox(QStringLiteral("印刷対象"), this), QStringLiteral("GroupBox5"));
    auto *targetGrid = new QGridLayout(target);
    RadioButton4 = named(new QRadioButton(QStringLiteral("クラス単位で印刷"), target), QStringLiteral("RadioButton4"));
    RadioButton5 = named(new QRadioButton(QStringLiteral("特定の生徒を印刷"), target), QStringLiteral("RadioButton5"));
    RadioButton4->setChecked(true);
    targetGrid->addWidget(RadioButton4, 0, 0, 1, 5);
    // Five class boxes a row from grid row 1; for example c = 7 lands at row 2, column 1. Names
    // run from CheckBox24.
    for (int c = 1; c <= ClassesInUse; ++c) {
        CBclass[size_t(c - 1)]
            = named(new QCheckBox(classCaption(c, true), target), QStringLiteral("CheckBox%1").arg(23 + c));
        targetGrid->addWidget(CBclass[size_t(c - 1)], 1 + (c - 1) / 5, (c - 1) % 5);
    }
    CBn = named(new QComboBox(target), QStringLiteral("CBn"));
    CBn->setEditable(true);
    CBn->setFixedWidth(220);
    // Enabled only while "特定の生徒を印刷" is chosen; see RadioButton5Click.
    CBn->setEnabled(false);
    targetGrid->addWidget(RadioButton5, 3, 0, 1, 5);
    targetGrid->addWidget(CBn, 4, 0, 1, 5);

    auto *means = named(new QGroupBox(QStringLiteral("合計平均点の算出方法"), this), QStringLiteral("GroupBox7"));
    auto *meansColumn = new QVBoxLayout(means);
    RBh1 = named(new QRadioButton(QStringLiteral("すべての教科を受験した生徒から算出する"), means),
                 QStringLiteral("RBh1"));
    RBh2 = named(new QRadioButton(QStringLiteral("各教科の平均点から算出する"), means), QStringLiteral("RBh2"));
    RBh1->setChecked(true);
    meansColumn->addWidget(RBh1);
    meansColumn->addWidget(RBh2);
    auto *sums = named(new QGroupBox(QStringLiteral("素点計・平均点計の印字"), this), QStringLiteral("GroupBox6"));
    auto *sumsColumn = new QVBoxLayout(sums);
    RadioButton6 = named(new QRadioButton(QStringLiteral("平均点で印刷する"), sums), QStringLiteral("RadioButton6"));
    RadioButton7 = named(new QRadioButton(QStringLiteral("合計点で印刷する"), sums), QStringLiteral("RadioButton7"));
    RadioButton6->setChecked(true);
    sumsColumn->addWidget(RadioButton6);
    sumsColumn->addWidget(RadioButton7);
    auto *printer = named(new QGroupBox(QStringLiteral("プリンタ設定"), this), QStringLiteral("GroupBox8"));
    auto *printerGrid = new QGridLayout(printer);
    ComboBox1 = named(new QComboBox(printer), QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(220);
    RBA4 = named(new QRadioButton(QStringLiteral("Ａ４横"), printer), QStringLiteral("RBA4"));
    RBB4 = named(new QRadioButton(QStringLiteral("Ｂ４横"), printer), QStringLiteral("RBB4"));
    RBA4->setChecked(true);
    printerGrid->addWidget(ComboBox1, 0, 0, 1, 2);
    printerGrid->addWidget(new QLabel(QStringLiteral("用紙選択"), printer), 1, 0, 1, 2);
    printerGrid->addWidget(RBA4, 2, 0);
    printerGrid->addWidget(RBB4, 2, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(grades);
    left->addWidget(tests);
    left->addWidget(marks);
    auto *right = new QVBoxLayout;
    right->addWidget(target);
    right->addWidget(means);
    right->addWidget(sums);
    right->addWidget(printer);
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(print);
    layout->addLayout(right);

    // Sized while every class box is still visible, so hiding classes later in gradeChoice leaves
    // the window's size unchanged.
    setFixedSize(sizeHint());

    // Connected after the default setChecked calls above, so building the controls runs no
    // handler.
    onCheckChange(RadioButton4, this, dialogs, &Tgkimatuw::RadioButton4Click);
    onCheckChange(RadioButton5, this, dialogs, &Tgkimatuw::RadioButton5Click);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tgkimatuw::BitBtn2Click, dialogs);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tgkimatuw::BitBtn1Click, dialogs);
}

// ---- opening

void Tgkimatuw::FormShow()
{
    // Uses the printer list and default printer held in the shared context.
    fillPrinterList(ComboBox1, m_context.printers, m_context.defaultPrinter);
    // Eleven months with no August; index m - 1 holds month m of the school year, the order
    // termOfMonth and the sheet's attendance months use.
    static const char16_t *const months[MonthCount]
        = {u"４月", u"５月", u"６月", u"７月", u"９月", u"10月", u"11月", u"12月", u"１月", u"２月", u"３月"};
    static const char16_t *const headings[AttendanceItems] = {u"１学期", u"２学期", u"３学期", u"学年"};
    for (int k = 1; k <= AttendanceItems; ++k) {
        QListWidget *list = CLS[size_t(k - 1)];
        list->clear();
        for (int m = 1; m <= MonthCount; ++m) {
            // Each month gets a checkbox so the user can pick which months count toward an
            // attendance item.
            auto *item = new QListWidgetItem(QString::fromUtf16(months[m - 1]), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The last item (学年) ticks every month; each term item ticks only the months
            // termOfMonth puts in that term.
            const bool ticked = k == AttendanceItems || termOfMonth(m) == k;
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
        // Default headings, overwritten by whatever the user types before printing.
        ES[size_t(k - 1)]->setText(QString::fromUtf16(headings[k - 1]));
    }
}

// Rebuilds the per-run lists and then checks a grade radio, which loads that grade through
// gradeChoice.
void Tgkimatuw::windowstart()
{
    const Settings settings = Settings::in(m_context.programFolder);
    m_woman = settings.woman();
    for (QComboBox *box : CBtest) {
        box->clear();
        box->addItem(none);
        // Combo index n is test n, after "なし" at index 0; names past TestCount come from the ini's
        // Testname section.
        for (int n = 1; n <= 16; ++n)
            box->addItem(n <= TestCount ? settings.testName(n)
                                        : settings.ini().readString(QStringLiteral("Testname"), QStringLiteral("No16"),
                                                                    QStringLiteral("テスト16")));
        box->setCurrentIndex(0);
    }
    const Session session = Session::load(m_context.programFolder);
    const bool administrator = session.line(31) == "schoolmaster";
    for (int g = 1; g <= 3; ++g)
        RBgrade[size_t(g - 1)]->setEnabled(administrator || session.line(31 + g) == "t");
    // Cleared down to "なし" here; gradeChoice adds the grade's mark names back.
    for (QComboBox *box : CBhyo)
        while (box->count() > 1)
            box->removeItem(1);
    // If no grade is enabled, the third grade's radio is the one checked.
    QRadioButton *first = RBgrade[2];
    for (QRadioButton *radio : RBgrade)
        if (radio->isEnabled()) {
            first = radio;
            break;
        }
    // If this radio was already checked, checkAndFire does not run its handler, and the grade's
    // data stays as gradeChoice last loaded it.
    checkAndFire(first, true);
    for (int c = 1; c <= ClassesInUse; ++c)
        CBclass[size_t(c - 1)]->setText(classCaption(c, m_context.classno));
}

// Everything shown for a grade is rebuilt here: class boxes, school days, mark lists, saved
// settings and the student list.
void Tgkimatuw::gradeChoice(int grade)
{
    m_grade = grade;
    const Settings settings = Settings::in(m_context.programFolder);
    const int classes = settings.classCount(grade);
    // Classes beyond the grade's class count are hidden; isHidden later keeps them out of the
    // enable and disable handlers.
    for (int c = 1; c <= ClassesInUse; ++c)
        CBclass[size_t(c - 1)]->setVisible(c <= classes);
    m_schoolDays = schoolDays(settings, grade);
    for (QComboBox *box : CBhyo) {
        // The index is kept across the rebuild. Each box then holds "なし" plus 8 items, p 1..4
        // times which 0..1, at index 1 + 2·(p − 1) + which; for example p = 2, which = 1 is index
        // 4.
        const int chosen = box->currentIndex();
        while (box->count() > 1)
            box->removeItem(1);
        for (int p = 1; p <= 4; ++p)
            for (int which : {0, 1})
                box->addItem(settings.hyoName(p) + QLatin1Char(' ') + settings.markName(grade, which));
        choose(box, chosen);
    }
    // Runs after the mark lists are rebuilt, so the saved mark indexes find their items.
    settingload();

    CBn->clear();
    m_entries.clear();
    // Only enrolled slots are listed, so a position in CBn is not a roster slot; m_entries keeps
    // the link.
    const std::vector<TMeiboRec> roster = readRoster(rosterPath(m_context.programFolder, grade), ShownSlots);
    for (int slot = 0; slot < ShownSlots; ++slot)
        if (roster[size_t(slot)].enrolled()) {
            // m_entries grows in step with CBn, so entry i holds the CP932 bytes of item i.
            m_entries.push_back(studentEntry(classOfSlot(slot), m_context.classno, roster[size_t(slot)]));
            CBn->addItem(sjis::decode(m_entries.back()));
        }
    CBn->setCurrentIndex(CBn->count() > 0 ? 0 : -1);
    // When RadioButton4 is already checked no handler runs, so RadioButton4Click is called
    // directly to enable the class boxes just shown.
    if (!checkAndFire(RadioButton4, true))
        RadioButton4Click();
}

void Tgkimatuw::RadioButton4Click()
{
    CBn->setEnabled(false);
    // Hidden class boxes keep their enabled state.
    for (QCheckBox *box : CBclass)
        if (!box->isHidden())
            box->setEnabled(true);
}

void Tgkimatuw::RadioButton5Click()
{
    CBn->setEnabled(true);
    for (QCheckBox *box : CBclass)
        if (!box->isHidden())
            box->setEnabled(false);
}

// ---- settings file

void Tgkimatuw::settingload()
{
    // The file path depends on m_grade, so each grade keeps its own choices.
    const ConferenceSettings s = readConferenceSettings(conferenceSettingsPath(m_context.programFolder, m_grade));
    Edit3->setText(s.title);
    for (int i = 0; i < FigurePositions; ++i)
        choose(CBinji[size_t(i)], s.figures[size_t(i)]);
    for (int i = 0; i < ConferenceTestRows; ++i)
        choose(CBtest[size_t(i)], s.tests[size_t(i)]);
    for (int i = 0; i < ConferenceMarkRows; ++i)
        choose(CBhyo[size_t(i)], s.marks[size_t(i)]);
    CheckBox2->setChecked(s.printEvaluations);
    CheckBox7->setChecked(s.careerWish);
    CheckBox33->setChecked(s.remarks);
    for (int k = 0; k < AttendanceItems; ++k)
        CBitem[size_t(k)]->setChecked(s.attendance[size_t(k)]);
    (s.averages ? RadioButton6 : RadioButton7)->setChecked(true);
    CheckBox1->setChecked(s.sum9);
    CheckBox3->setChecked(s.sum5);
    CheckBox5->setChecked(s.sum4);
    CheckBox4->setChecked(s.weighted);
    (s.fromAllSubjects ? RBh1 : RBh2)->setChecked(true);
}

// Writes back exactly the fields settingload reads; it runs only from printstart, after the paper
// prompt.
void Tgkimatuw::settingsave()
{
    ConferenceSettings s;
    s.title = Edit3->text();
    for (int i = 0; i < FigurePositions; ++i)
        s.figures[size_t(i)] = CBinji[size_t(i)]->currentIndex();
    for (int i = 0; i < ConferenceTestRows; ++i)
        s.tests[size_t(i)] = CBtest[size_t(i)]->currentIndex();
    for (int i = 0; i < ConferenceMarkRows; ++i)
        s.marks[size_t(i)] = CBhyo[size_t(i)]->currentIndex();
    s.printEvaluations = CheckBox2->isChecked();
    s.careerWish = CheckBox7->isChecked();
    s.remarks = CheckBox33->isChecked();
    for (int k = 0; k < AttendanceItems; ++k)
        s.attendance[size_t(k)] = CBitem[size_t(k)]->isChecked();
    s.averages = RadioButton6->isChecked();
    s.sum9 = CheckBox1->isChecked();
    s.sum5 = CheckBox3->isChecked();
    s.sum4 = CheckBox5->isChecked();
    s.weighted = CheckBox4->isChecked();
    s.fromAllSubjects = RBh1->isChecked();
    writeConferenceSettings(conferenceSettingsPath(m_context.programFolder, m_grade), s);
}

// ---- print run

ConferenceSheet Tgkimatuw::sheetTemplate() const
{
    // sjis::encode on the title and headings can throw on text that cannot be encoded, which stops
    // the run; test and mark labels fall back to empty bytes instead.
    ConferenceSheet sheet;
    sheet.title = sjis::encode(Edit3->text(), QStringLiteral("タイトル"));
    for (int i = 0; i < FigurePositions; ++i)
        sheet.figureTexts[size_t(i)] = CBinji[size_t(i)]->currentText();
    for (int k = 0; k < ConferenceTestRows; ++k)
        sheet.testLabels[size_t(k)] = sjis::tryEncode(CBtest[size_t(k)]->currentText()).value_or(QByteArray());
    sheet.averages = RadioButton6->isChecked();
    sheet.fromAllSubjects = RBh1->isChecked();
    sheet.printEvaluations = CheckBox2->isChecked();
    for (int j = 0; j < ConferenceMarkRows; ++j) {
        sheet.markItems[size_t(j)] = CBhyo[size_t(j)]->currentIndex();
        sheet.markLabels[size_t(j)] = sjis::tryEncode(CBhyo[size_t(j)]->currentText()).value_or(QByteArray());
    }
    sheet.sum9 = CheckBox1->isChecked();
    sheet.sum5 = CheckBox3->isChecked();
    sheet.sum4 = CheckBox5->isChecked();
    sheet.weighted = CheckBox4->isChecked();
    sheet.remarks = CheckBox33->isChecked();
    for (int k = 0; k < AttendanceItems; ++k) {
        sheet.attendanceTicked[size_t(k)] = CBitem[size_t(k)]->isChecked();
        for (int m = 0; m < MonthCount; ++m)
            sheet.attendanceMonths[size_t(k)][size_t(m)] = CLS[size_t(k)]->item(m)->checkState() == Qt::Checked;
        sheet.attendanceHeadings[size_t(k)] = sjis::encode(ES[size_t(k)]->text(), QStringLiteral("出欠の記録の見出し"));
    }
    // Comes from the grade last loaded by gradeChoice.
    sheet.schoolDays = m_schoolDays;
    sheet.mixedNumber = RBban2->isChecked();
    sheet.woman = m_woman;
    return sheet;
}

// Checks the print target, then prints with the screen disabled and reports students whose days
// attended were left empty.
void Tgkimatuw::BitBtn2Click()
{
    std::optional<int> student;
    if (RadioButton4->isChecked()) {
        bool any = false;
        for (QCheckBox *box : CBclass)
            any = any || box->isChecked();
        if (!any) {
            m_context.dialogs->message(refusedTarget);
            return;
        }
    } else {
        // A chosen entry keeps the name's own bytes (a character with two
        // codes in CP932 would not come back the same from the text).
        const int index = CBn->currentIndex();
        // Text that cannot be encoded gives no value, so nothing is looked up and the target is
        // refused.
        const std::optional<QByteArray> text
            = index >= 0 && size_t(index) < m_entries.size() && CBn->currentText() == CBn->itemText(index)
                  ? std::optional(m_entries[size_t(index)])
                  : sjis::tryEncode(CBn->currentText());
        if (text) {
            const std::vector<TMeiboRec> roster = readRoster(rosterPath(m_context.programFolder, m_grade), ShownSlots);
            // Gives the matching roster slot, or nothing when no student matches.
            student = findStudent(*text, m_context.classno, roster);
        }
        if (!student) {
            m_context.dialogs->message(refusedTarget);
            return;
        }
    }
    // Texts that cannot be printed stop the run before anything is saved.
    ConferenceSheet sheet = sheetTemplate();
    // A run that stops with an error leaves the screen usable again.
    setEnabled(false);
    // The destructor runs on a normal return and when printstart throws, so the screen is enabled
    // again either way.
    struct Enable
    {
        QWidget *w;
        ~Enable() { w->setEnabled(true); }
    } enableAgain{this};
    const QStringList leftEmpty = printstart(student, sheet);
    if (!leftEmpty.isEmpty())
        m_context.dialogs->message(daysAttendedLeftEmptyMessage(leftEmpty));
    // Shown after every run that gets this far, including one ended at the confirm prompt or on a
    // student who is not enrolled.
    m_context.dialogs->message(QStringLiteral("処理を終了しました"));
}

// The sheet is filled in place, one student after another, on top of the template's fixed fields.
QStringList Tgkimatuw::printstart(std::optional<int> studentSlot, ConferenceSheet &sheet)
{
    // Both the printer list and the printing service are needed before anything is set up.
    if (!m_context.printers || !m_context.printing)
        throw Error(QStringLiteral("プリンタが選択されていません"));
    // The chosen printer first, so the paper is set on the printer that prints.
    m_context.printers->select(ComboBox1->currentIndex());
    const bool a4 = RBA4->isChecked();
    // Sets the chosen paper, A4 or B4, on the printer just selected.
    m_context.printing->paperset(a4, false);
    m_context.dialogs->message(a4 ? QStringLiteral("プリンタにＡ４用紙をセットして下さい")
                                  : QStringLiteral("プリンタにＢ４用紙をセットして下さい"));
    // Saved before any file is read, so the choices are kept even if reading or printing later
    // throws.
    settingsave();

    const QString folder = m_context.programFolder;
    const std::vector<TMeiboRec> roster = readRoster(rosterPath(folder, m_grade), ShownSlots);
    const std::vector<TSyukketuRec> summaries = readSummaries(folder, m_grade);
    std::array<std::vector<TKyoukaRec>, SubjectCount> subjects;
    for (int s = 1; s <= SubjectCount; ++s)
        subjects[size_t(s - 1)] = readSubjectFile(subjectPath(folder, m_grade, s), ShownSlots);
    std::array<std::optional<std::vector<TKekkaRec>>, ConferenceTestRows> results;
    for (int k = 0; k < ConferenceTestRows; ++k) {
        // The row's result suffix comes from the test chosen in that row; its last four characters
        // are dropped before gradeFilePath builds the path.
        const QString path
            = gradeFilePath(folder, m_grade, rowResultSuffix(CBtest[size_t(k)]->currentIndex()).chopped(4));
        // A missing result file leaves the row empty; testRows then gets nullopt for every
        // student.
        if (fileExists(path))
            results[size_t(k)] = result::readResultFile(path);
    }

    QStringList leftEmpty;
    // The student, summary, subject and test-row fields are overwritten for each slot; every other
    // field keeps the template's value.
    const auto printSlot = [&](int slot) {
        sheet.student = roster[size_t(slot)];
        sheet.summary = summaries[size_t(slot)];
        for (int s = 0; s < SubjectCount; ++s)
            sheet.subjects[size_t(s)] = subjects[size_t(s)][size_t(slot)];
        for (int k = 0; k < ConferenceTestRows; ++k)
            sheet.testRows[size_t(k)]
                = results[size_t(k)] ? std::optional(testRowFigures(*results[size_t(k)], slot)) : std::nullopt;
        // Weights are read again from the settings for each student while 任意合計 is ticked.
        if (sheet.weighted)
            sheet.weights = subjectWeights(Settings::in(folder));
        kojinprint(*m_context.printing, sheet);
        if (daysAttendedLeftEmpty(sheet))
            leftEmpty << sjis::decode(studentEntry(sheet.student.classNumber(), m_context.classno, sheet.student));
    };

    // A single student is printed only if still enrolled at print time, with no confirm prompt.
    if (studentSlot) {
        if (roster[size_t(*studentSlot)].enrolled())
            printSlot(*studentSlot);
        else
            m_context.dialogs->message(QStringLiteral("指定した生徒は在籍していません"));
        return leftEmpty;
    }
    // Asked only for class runs; answering no returns before any sheet is printed.
    if (!m_context.dialogs->confirm(
            QStringLiteral("この処理を実行すると､１クラスの生徒を続けて印刷します\r処理を続行してよろしいですか"),
            Dialogs::YesByDefault))
        return leftEmpty;
    for (int c = 1; c <= ClassesInUse; ++c) {
        if (!CBclass[size_t(c - 1)]->isChecked())
            continue;
        // Only ticked classes are walked, each over its SlotsPerClass slots, skipping slots with
        // no enrolled student.
        for (int k = 0; k < SlotsPerClass; ++k)
            if (roster[size_t(slotOf(c, k))].enrolled())
                printSlot(slotOf(c, k));
    }
    return leftEmpty;
}

// ---- leaving

void Tgkimatuw::BitBtn1Click() { m_context.windows->leave(this); }

// Whether the window may close is left to the window manager's closing state.
void Tgkimatuw::closeEvent(QCloseEvent *event)
{
    // No close box: left only through "メインメニューに戻る".
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
