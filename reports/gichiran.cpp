/*
 * Builds and runs the list-printing screen for a chosen test. It prints either class lists in
 * attendance or mixed number order, or one ranking list by five-subject or all-subject total. The
 * order radio buttons switch between two layouts that share the same area of the window.
 * BitBtn1Click reads the test files and passes them to printClassLists or printRanking, depending
 * on the chosen order. windowstart, the entry operation, sets the test through startTest and
 * selects attendance order. FormShow refills the printer list and resets the copies to 1 each time
 * the screen is shown.
 */
#include "reports/gichiran.h"

#include "core/appcontext.h"
#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "gradeyear/lib/resultfile.h"
#include "platform/codec.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/numberbox.h"
#include "platform/ui/printer.h"
#include "reports/lib/classlist.h"
#include "reports/lib/rankinglist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace tvr {

Tgichiranw::Tgichiranw(AppContext &context, QWidget *parent) : TestReportWindow(context, screen::Tgichiranw, parent)
{
    setUpScreen(this, screen::Tgichiranw, QStringLiteral("一覧表印刷"), Placement::Centred, Opening::First,
                guarded(*context.dialogs, [this] { FormShow(); }));
    setFixedSize(364, 262);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);
    Dialogs &dialogs = *context.dialogs;

    QGroupBox *GroupBox3 = placed(new QGroupBox(QStringLiteral("印刷順"), this), 8, 8, 129, 113);
    RadioButton3 = named(new QRadioButton(QStringLiteral("出席番号順"), GroupBox3), "RadioButton3", 16, 16, 110, 17);
    RadioButton1 = named(new QRadioButton(QStringLiteral("混合番号順"), GroupBox3), "RadioButton1", 16, 34, 110, 17);
    RadioButton4 = named(new QRadioButton(QStringLiteral("成績順"), GroupBox3), "RadioButton4", 16, 52, 110, 17);
    RadioButton3->setChecked(true);
    // Panel1 holds the total-column choice for the ranking list, just below the score-order
    // button; only RadioButton4Click shows it.
    Panel1 = named(new QFrame(GroupBox3), "Panel1", 32, 68, 89, 37);
    RadioButton5 = named(new QRadioButton(QStringLiteral("５教科計"), Panel1), "RadioButton5", 8, 2, 80, 17);
    RadioButton6 = named(new QRadioButton(QStringLiteral("全教科計"), Panel1), "RadioButton6", 8, 20, 80, 17);
    RadioButton5->setChecked(true);
    Panel1->hide();
    // Attendance and mixed order share one handler because both print class lists and need the
    // same layout.
    onCheckChange(RadioButton3, this, dialogs, &Tgichiranw::RadioButton3Click);
    onCheckChange(RadioButton1, this, dialogs, &Tgichiranw::RadioButton3Click);
    onCheckChange(RadioButton4, this, dialogs, &Tgichiranw::RadioButton4Click);

    // GroupBox1 and GroupBox4 occupy the same rectangle at 144,48: the class-list layout shows
    // GroupBox1 and the ranking layout shows GroupBox4.
    GroupBox1 = placed(new QGroupBox(QStringLiteral("印刷する項目"), this), 144, 48, 89, 81);
    CheckBox19 = named(new QCheckBox(QStringLiteral("素点"), GroupBox1), "CheckBox19", 16, 18, 65, 17);
    CheckBox20 = named(new QCheckBox(QStringLiteral("席次"), GroupBox1), "CheckBox20", 16, 37, 65, 17);
    CheckBox21 = named(new QCheckBox(QStringLiteral("偏差値"), GroupBox1), "CheckBox21", 16, 56, 65, 17);
    // The raw score is always printed, so its box stays checked and cannot be cleared.
    CheckBox19->setChecked(true);
    CheckBox19->setEnabled(false);
    GroupBox4 = placed(new QGroupBox(QStringLiteral("印刷する番号"), this), 144, 48, 89, 73);
    RadioButton2 = named(new QRadioButton(QStringLiteral("出席番号"), GroupBox4), "RadioButton2", 8, 20, 75, 17);
    RadioButton7 = named(new QRadioButton(QStringLiteral("混合番号"), GroupBox4), "RadioButton7", 8, 46, 75, 17);
    RadioButton2->setChecked(true);
    GroupBox4->hide();

    GroupBox2 = placed(new QGroupBox(QStringLiteral("印刷するクラス"), this), 240, 40, 118, 129);
    for (int k = 1; k <= 9; ++k) {
        // Classes 1 to 5 go in the left column and 6 to 9 at x 65, 22 pixels apart from y 16; for
        // example, k 7 gives x 65, y 38, and k 4 gives x 15, y 82.
        const int x = k <= 5 ? (k <= 3 ? 16 : 15) : 65, y = 16 + 22 * (k <= 5 ? k - 1 : k - 6);
        // classBoxes at index k-1 holds class k, and printClassLists relies on this when it
        // numbers the class pages.
        classBoxes[size_t(k - 1)]
            = named(new QCheckBox(classCaption(k, true), GroupBox2), QStringLiteral("CheckBox%1").arg(k), x, y, 48, 17);
    }

    GroupBox7 = placed(new QGroupBox(QStringLiteral("合計平均点の算出"), this), 8, 128, 225, 57);
    RBh1 = named(new QRadioButton(QStringLiteral("すべてを受験した生徒から算出"), GroupBox7), "RBh1", 16, 16, 200, 17);
    RBh2 = named(new QRadioButton(QStringLiteral("各教科の平均点から算出"), GroupBox7), "RBh2", 16, 34, 200, 17);
    RBh1->setChecked(true);

    QGroupBox *GroupBox5 = placed(new QGroupBox(QStringLiteral("プリンタ設定"), this), 8, 192, 225, 65);
    RBA4 = named(new QRadioButton(QStringLiteral("Ａ４"), GroupBox5), "RBA4", 16, 16, 45, 17);
    RBB4 = named(new QRadioButton(QStringLiteral("Ｂ４"), GroupBox5), "RBB4", 64, 16, 45, 17);
    RBA4->setChecked(true);
    // Copies range from 1 to 20; FormShow sets the value back to 1 on each show.
    SpinEdit1 = named(new NumberBox(GroupBox5), "SpinEdit1", 160, 14, 41, 21);
    SpinEdit1->setRange(1, 20);
    (new QLabel(QStringLiteral("部"), GroupBox5))->setGeometry(204, 18, 16, 14);
    ComboBox1 = named(new QComboBox(GroupBox5), "ComboBox1", 16, 38, 201, 21);

    BitBtn2 = named(new QPushButton(QStringLiteral("学年成績処理に戻る"), this), "BitBtn2", 208, 8, 145, 25);
    BitBtn1 = named(new QPushButton(QStringLiteral("印刷実行"), this), "BitBtn1", 256, 232, 97, 25);
    // The progress bar nearly covers the print button and takes its place only while a ranking
    // prints.
    SGauge1 = named(new QProgressBar(this), "SGauge1", 248, 236, 113, 17);
    SGauge1->setRange(0, 100);
    SGauge1->hide();
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tgichiranw::BitBtn1Click, dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tgichiranw::BitBtn2Click, dialogs);
}

void Tgichiranw::FormShow()
{
    fillPrinterList(ComboBox1, m_context.printers, m_context.defaultPrinter);
    SpinEdit1->setValue(1);
}

void Tgichiranw::windowstart(const GradeTestChoice &chosen)
{
    startTest(chosen, QStringLiteral(" 一覧表印刷"));
    // When checkAndFire returns false, RadioButton3Click runs here instead, so each visit starts
    // with the class-list layout.
    if (!checkAndFire(RadioButton3, true))
        RadioButton3Click();
}

void Tgichiranw::RadioButton3Click()
{
    for (QWidget *w : std::initializer_list<QWidget *>{GroupBox1, GroupBox2, GroupBox7, RBA4, RBB4})
        w->show();
    GroupBox4->hide();
    Panel1->hide();
}

void Tgichiranw::RadioButton4Click()
{
    // The ranking layout hides the class-list controls, including both paper sizes, because
    // printRanking always sets A4.
    for (QWidget *w : std::initializer_list<QWidget *>{GroupBox1, GroupBox2, GroupBox7, RBA4, RBB4})
        w->hide();
    GroupBox4->show();
    Panel1->show();
}

void Tgichiranw::BitBtn1Click()
{
    // The window stays disabled during printing; the Enable guard re-enables it on every exit,
    // including a thrown error or an early return.
    setEnabled(false);
    struct Enable
    {
        QWidget *w;
        ~Enable() { w->setEnabled(true); }
    } enable{this};
    const TestFiles files = readTestFiles();
    // Attendance or mixed order prints class lists; score order prints the ranking.
    if (RadioButton3->isChecked() || RadioButton1->isChecked())
        printClassLists(files.roster, files.results);
    else
        printRanking(files.roster, files.results);
}

void Tgichiranw::printRanking(const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results)
{
    ranking::Options options;
    options.column = RadioButton5->isChecked() ? result::FiveSubjects : result::AllSubjects;
    options.mixed = RadioButton7->isChecked();
    options.woman = womanFirst;
    // Only enrolled students with an average are listed, however many the
    // processing counted.
    const std::vector<int> order = ranking::rankingOrder(roster, results, options.column);
    // An empty order means no enrolled student has an average in the chosen column, so only the
    // message is shown and nothing prints.
    if (order.empty()) {
        m_context.dialogs->message(QStringLiteral("５教科以外は実施されていません\r５教科を選択して実行して下さい"));
        return;
    }
    m_context.dialogs->message(QStringLiteral("プリンタに４Ａ用紙をセットして下さい"));
    PrintDevice &device = choosePrinter(ComboBox1);
    Printing &printing = *m_context.printing;
    // Paper is set to A4 here whatever RBA4 says, since the ranking layout hides the paper-size
    // buttons.
    printing.paperset(true, true);
    device.setCopies(SpinEdit1->value());
    BitBtn1->hide();
    SGauge1->setValue(50);
    SGauge1->show();
    // repaint draws at once, so the bar appears before this handler blocks with printing.
    repaint();
    // Restore puts the print button back in place of the bar on every exit from here, including a
    // thrown error.
    struct Restore
    {
        Tgichiranw *w;
        ~Restore()
        {
            w->SGauge1->hide();
            w->BitBtn1->show();
        }
    } restore{this};
    // A name that sjis::tryEncode gives no value for becomes an empty byte array instead of
    // stopping the print.
    const QByteArray school = sjis::tryEncode(m_context.schoolName).value_or(QByteArray());
    const QByteArray test = sjis::tryEncode(testName).value_or(QByteArray());
    // A second page is needed only when more students are ranked than ranking::PlacesPerPage; if
    // that were 50, 51 students would give 2 pages and 50 would give 1.
    const int pages = int(order.size()) > ranking::PlacesPerPage ? 2 : 1;
    for (int page = 1; page <= pages; ++page) {
        if (page == 1 && classBoxes[0]->isHidden())
            continue;
        // Each page is its own print job, finished before the next page starts.
        PrintJob job(device, windowTitle());
        ranking::drawRankingPage(printing, school, test, options, page, order, roster, results);
        job.finish();
        // Two pages move the bar 50, 75, 98; a single page moves it 50, 98.
        SGauge1->setValue(page == pages ? 98 : 75);
    }
    m_context.dialogs->message(QStringLiteral("処理が終了しました"));
}

void Tgichiranw::printClassLists(const std::vector<TMeiboRec> &roster, const std::vector<TKekkaRec> &results)
{
    bool any = false;
    // Hidden class boxes count as unchosen even when checked.
    for (const QCheckBox *box : classBoxes)
        any = any || (!box->isHidden() && box->isChecked());
    if (!any) {
        m_context.dialogs->message(QStringLiteral("クラスが選択されていません"));
        return;
    }
    PrintDevice &device = choosePrinter(ComboBox1);
    Printing &printing = *m_context.printing;
    const bool a4 = RBA4->isChecked();
    // Paper size follows RBA4, A4 when it is checked and B4 otherwise, and the message asks for
    // that paper.
    printing.paperset(a4, false);
    m_context.dialogs->message(a4 ? QStringLiteral("プリンタにＡ４用紙をセットして下さい")
                                  : QStringLiteral("プリンタにＢ４用紙をセットして下さい"));
    device.setCopies(SpinEdit1->value());

    classlist::Options options;
    // Mixed order is the only other choice that reaches here, so anything other than attendance
    // order means Mixed.
    options.order = RadioButton3->isChecked() ? classlist::Order::Attendance : classlist::Order::Mixed;
    options.ranks = CheckBox20->isChecked();
    options.deviations = CheckBox21->isChecked();
    // With RBh1 the total average comes from students who took every subject; with RBh2 it is
    // built from each subject's average.
    options.averagesFromStudents = RBh1->isChecked();
    options.woman = womanFirst;
    const QByteArray school = sjis::tryEncode(m_context.schoolName).value_or(QByteArray());
    const QByteArray test = sjis::tryEncode(testName).value_or(QByteArray());
    // Classes print in number order, one job for each visible checked class; class c uses box c-1.
    for (int c = 1; c <= 9; ++c) {
        const QCheckBox *box = classBoxes[size_t(c - 1)];
        if (box->isHidden() || !box->isChecked())
            continue;
        PrintJob job(device, windowTitle());
        classlist::drawClassPage(printing, school, test, options, c, roster, results);
        job.finish();
    }
    m_context.dialogs->message(QStringLiteral("処理が終了しました"));
}

void Tgichiranw::BitBtn2Click() { leave(); }

} // namespace tvr
