#include "reports/gkohyou.h"

#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "gradeyear/gsyori.h"
#include "gradeyear/lib/resultfile.h"
#include "gradeyear/psettei.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"
#include "reports/lib/resultsheet.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>

namespace tvr {

namespace {

template <typename T> T *place(T *w, const char *name, int x, int y, int width = 110, int height = 17)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    return w;
}

QGroupBox *group(QWidget *parent, const char *name, const QString &title, int x, int y, int w, int h)
{
    return place(new QGroupBox(title, parent), name, x, y, w, h);
}

QRadioButton *radio(QWidget *parent, const char *name, const QString &text, int x, int y, int w = 180)
{
    return place(new QRadioButton(text, parent), name, x, y, w);
}

QCheckBox *check(QWidget *parent, const char *name, const QString &text, int x, int y, int w = 90)
{
    return place(new QCheckBox(text, parent), name, x, y, w);
}

} // namespace

Tgkohyouw::Tgkohyouw(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_context(context)
{
    setObjectName(screen::Tgkohyouw.name());
    setWindowTitle(QStringLiteral("個票印刷"));
    setFixedSize(572, 376);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    Dialogs &dialogs = *context.dialogs;

    GroupBox2 = group(this, "GroupBox2", QStringLiteral("印刷する対象"), 8, 8, 200, 188);
    RadioButton2 = radio(GroupBox2, "RadioButton2", QStringLiteral("クラス単位で印刷"), 12, 18);
    Panel1 = place(new QFrame(GroupBox2), "Panel1", 12, 38, 180, 72);
    for (int k = 1; k <= 9; ++k)
        classBoxes[size_t(k - 1)] = check(Panel1, QStringLiteral("CheckBox%1").arg(k).toLatin1().constData(),
                                          classCaption(k, true), 8 + 58 * ((k - 1) % 3), 4 + 22 * ((k - 1) / 3), 52);
    RadioButton1 = radio(GroupBox2, "RadioButton1", QStringLiteral("特定の生徒の個票"), 12, 116);
    CBn = place(new QComboBox(GroupBox2), "CBn", 12, 140, 176, 22);
    CBn->setEditable(true);
    CBn->setInsertPolicy(QComboBox::NoInsert);
    CBn->setEnabled(false);
    RadioButton2->setChecked(true);

    GroupBox3 = group(this, "GroupBox3", QStringLiteral("印刷の形式"), 8, 202, 200, 62);
    RadioButton13 = radio(GroupBox3, "RadioButton13", QStringLiteral("７人(個票のみ)"), 12, 18);
    RadioButton12 = radio(GroupBox3, "RadioButton12", QStringLiteral("１人ずつ"), 12, 38);
    RadioButton13->setChecked(true);

    GroupBox10 = group(this, "GroupBox10", QStringLiteral("グラフの印刷"), 8, 270, 200, 80);
    RBG1 = radio(GroupBox10, "RBG1", QStringLiteral("印刷しない"), 12, 18);
    RBGS = radio(GroupBox10, "RBGS", QStringLiteral("素点で印刷"), 12, 38);
    RBGH = radio(GroupBox10, "RBGH", QStringLiteral("平均点で印刷"), 12, 58);
    RBG1->setChecked(true);
    GroupBox10->hide();

    GroupBox1 = group(this, "GroupBox1", QStringLiteral("印刷する項目"), 216, 8, 120, 80);
    CheckBox19 = check(GroupBox1, "CheckBox19", QStringLiteral("素点"), 12, 18);
    CheckBox20 = check(GroupBox1, "CheckBox20", QStringLiteral("席次"), 12, 38);
    CheckBox21 = check(GroupBox1, "CheckBox21", QStringLiteral("偏差値"), 12, 58);
    CheckBox19->setChecked(true);
    CheckBox19->setEnabled(false);

    GroupBox4 = group(this, "GroupBox4", QStringLiteral("印刷するデータ"), 216, 94, 120, 80);
    CheckBox24 = check(GroupBox4, "CheckBox24", QStringLiteral("３教科平均"), 12, 18, 100);
    CheckBox25 = check(GroupBox4, "CheckBox25", QStringLiteral("５教科平均"), 12, 38, 100);
    CheckBox26 = check(GroupBox4, "CheckBox26", QStringLiteral("全教科平均"), 12, 58, 100);
    CheckBox25->setChecked(true);

    GroupBox5 = group(this, "GroupBox5", QStringLiteral("印刷する番号"), 216, 180, 120, 62);
    RadioButton3 = radio(GroupBox5, "RadioButton3", QStringLiteral("出席番号"), 12, 18, 100);
    RadioButton4 = radio(GroupBox5, "RadioButton4", QStringLiteral("混合番号"), 12, 38, 100);
    RadioButton3->setChecked(true);

    GroupBox6 = group(this, "GroupBox6", QStringLiteral("印刷位置"), 344, 8, 220, 80);
    RBleft = radio(GroupBox6, "RBleft", QStringLiteral("左綴じ(右寄せ)"), 12, 18);
    RBcenter = radio(GroupBox6, "RBcenter", QStringLiteral("センター"), 12, 38);
    RBright = radio(GroupBox6, "RBright", QStringLiteral("右綴じ(左寄せ)"), 12, 58);
    RBleft->setChecked(true);

    GroupBox7 = group(this, "GroupBox7", QStringLiteral("合計平均点の算出"), 344, 94, 220, 62);
    RBh1 = radio(GroupBox7, "RBh1", QStringLiteral("すべてを受験した生徒から算出"), 12, 18, 200);
    RBh2 = radio(GroupBox7, "RBh2", QStringLiteral("各教科の平均点から算出"), 12, 38, 200);
    RBh1->setChecked(true);

    GroupBox8 = group(this, "GroupBox8", QStringLiteral("学年平均の印字形式"), 344, 162, 220, 62);
    RBk1 = radio(GroupBox8, "RBk1", QStringLiteral("平均点印字"), 12, 18);
    RBk2 = radio(GroupBox8, "RBk2", QStringLiteral("合計点印字"), 12, 38);
    RBk1->setChecked(true);

    GroupBox9 = group(this, "GroupBox9", QStringLiteral("プリンタ選択"), 344, 230, 220, 50);
    ComboBox1 = place(new QComboBox(GroupBox9), "ComboBox1", 12, 20, 196, 22);

    GroupBox11 = group(this, "GroupBox11", QStringLiteral("度数分布の印刷"), 216, 270, 228, 100);
    CheckBox12 = check(GroupBox11, "CheckBox12", QStringLiteral("度数分布を印刷"), 12, 18, 200);
    CheckBox13 = check(GroupBox11, "CheckBox13", QStringLiteral("0～20点を１つにまとめる"), 28, 38, 190);
    CheckBox10 = check(GroupBox11, "CheckBox10", QStringLiteral("生徒の反省欄"), 12, 58, 200);
    CheckBox11 = check(GroupBox11, "CheckBox11", QStringLiteral("保護者記入欄"), 12, 78, 200);
    CheckBox12->setChecked(true);
    CheckBox10->setChecked(true);
    CheckBox11->setChecked(true);
    GroupBox11->hide();

    BitBtn1 = place(new QPushButton(QStringLiteral("印刷実行"), this), "BitBtn1", 452, 300, 112, 28);
    BitBtn2 = place(new QPushButton(QStringLiteral("学年成績処理に戻る"), this), "BitBtn2", 452, 338, 112, 28);

    connectGuarded(RadioButton1, &QRadioButton::clicked, this, &Tgkohyouw::RadioButton1Click, dialogs);
    connectGuarded(RadioButton2, &QRadioButton::clicked, this, &Tgkohyouw::RadioButton2Click, dialogs);
    connectGuarded(RadioButton12, &QRadioButton::clicked, this, &Tgkohyouw::RadioButton12Click, dialogs);
    connectGuarded(RadioButton13, &QRadioButton::clicked, this, &Tgkohyouw::RadioButton13Click, dialogs);
    connectGuarded(CheckBox12, &QCheckBox::clicked, this, &Tgkohyouw::CheckBox12Click, dialogs);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tgkohyouw::BitBtn1Click, dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tgkohyouw::BitBtn2Click, dialogs);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tgkohyouw::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        runGuarded(*m_context.dialogs, [this] { FormShow(); });
    }
}

void Tgkohyouw::FormShow()
{
    fillPrinterList(ComboBox1, m_context);
    CheckBox13->setEnabled(CheckBox12->isChecked());
}

void Tgkohyouw::windowstart()
{
    for (int k = 1; k <= 9; ++k)
        classBoxes[size_t(k - 1)]->setText(classCaption(k, m_context.classno));
    const auto *screen = m_context.windows->find<Tgsyoriw>(screen::Tgsyoriw);
    if (!screen)
        throw Error(QStringLiteral("学年成績処理の画面が開かれていません"));
    gradeNo = screen->checkedGrade();
    testNo = screen->checkedTest();
    if (testNo)
        testName = screen->RB[testNo - 1]->text();
    setWindowTitle(testName + QStringLiteral(" 個人成績票印刷"));
    for (QCheckBox *box : classBoxes)
        box->setChecked(false);
    const Settings settings = Settings::in(m_context.programFolder);
    womanFirst = settings.woman();
    const int classes = gradeNo ? settings.classCount(gradeNo) : 0;
    for (int k = 1; k <= 9; ++k)
        classBoxes[size_t(k - 1)]->setVisible(classes >= k);

    CBn->clear();
    m_listSlots.clear();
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
    RadioButton2->setChecked(true);
    RadioButton2Click();
}

void Tgkohyouw::RadioButton1Click()
{
    for (QCheckBox *box : classBoxes)
        box->setEnabled(false);
    CBn->setEnabled(true);
    RadioButton12->setChecked(true);
    RadioButton12Click();
    RadioButton13->setEnabled(false);
}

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
    for (int c = 1; c <= 9; ++c)
        any = any || classTicked(c);
    if (!oneStudent && !any) {
        m_context.dialogs->message(QStringLiteral("印刷対象が選択されていません"));
        return;
    }
    setEnabled(false);
    struct Enable
    {
        QWidget *w;
        ~Enable() { w->setEnabled(true); }
    } enable{this};
    if (gradeNo < 1 || testNo < 1)
        throw Error(QStringLiteral("学年とテストが選択されていません"));
    // Both files are read whole before any job, so a missing or short file prints nothing.
    const auto results = result::readResultFile(result::resultPath(m_context.programFolder, gradeNo, testNo));
    RecordFile rosterFile(rosterPath(m_context.programFolder, gradeNo), TMeiboRec::Size);
    std::vector<TMeiboRec> roster;
    for (Record &raw : rosterFile.readAll(ShownSlots))
        roster.emplace_back(std::move(raw));

    int slot = -1;
    if (oneStudent) {
        slot = chosenSlot(roster);
        if (slot < 0)
            return;
    }
    PrintDevice &device = choosePrinter();
    m_context.printing->paperset(true, true);
    device.setCopies(1);
    if (oneStudent) {
        if (roster[size_t(slot)].enrolled())
            printStudent(device, slot, roster, results);
        else
            m_context.dialogs->message(QStringLiteral("選択した生徒は在籍していません"));
    } else if (RadioButton13->isChecked()) {
        nanaprint(device, roster, results);
    } else {
        hitoriprint(device, roster, results);
    }
    m_context.dialogs->message(QStringLiteral("処理が終了しました"));
}

int Tgkohyouw::chosenSlot(const std::vector<TMeiboRec> &roster)
{
    const int index = CBn->currentIndex();
    // An entry picked from the list names its own slot, also among namesakes.
    if (index >= 0 && size_t(index) < m_listSlots.size() && CBn->currentText() == CBn->itemText(index))
        return m_listSlots[size_t(index)];
    const auto typed = sjis::tryEncode(CBn->currentText());
    const resultsheet::Choice choice
        = resultsheet::chooseStudent(typed.value_or(QByteArray()), m_context.classno, roster);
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

PrintDevice &Tgkohyouw::choosePrinter()
{
    if (!m_context.printing || !m_context.printing->device())
        throw Error(QStringLiteral("プリンタが選択されていません"));
    // The printer first, so its own paper gets the set-up that follows.
    if (m_context.printers)
        m_context.printers->select(ComboBox1->currentIndex());
    return *m_context.printing->device();
}

void Tgkohyouw::nanaprint(PrintDevice &device, const std::vector<TMeiboRec> &roster,
                          const std::vector<TKekkaRec> &results)
{
    const resultsheet::Options options = sheetOptions();
    const QByteArray test = sjis::tryEncode(testName).value_or(QByteArray());
    for (int c = 1; c <= 9; ++c) {
        if (!classTicked(c))
            continue;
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
    page.graph = RBGS->isChecked()   ? resultsheet::Graph::Scores
                 : RBGH->isChecked() ? resultsheet::Graph::Differences
                                     : resultsheet::Graph::None;
    const QByteArray school = sjis::tryEncode(m_context.schoolName).value_or(QByteArray());
    const QByteArray test = sjis::tryEncode(testName).value_or(QByteArray());
    PrintJob job(device, windowTitle());
    resultsheet::drawStudentPage(*m_context.printing, school, test, sheetOptions(), page, slot, roster, results);
    job.finish();
}

void Tgkohyouw::BitBtn2Click()
{
    auto *screen = m_context.windows->find<Tgsyoriw>(screen::Tgsyoriw);
    if (m_context.windows->find(screen::Tgkohyouw) == this)
        m_context.windows->leave(this);
    else
        close();
    if (screen)
        screen->BitBtn4->setFocus();
}

void Tgkohyouw::closeEvent(QCloseEvent *event) { event->setAccepted(m_context.windows->closing()); }

} // namespace tvr
