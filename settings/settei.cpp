/*
 * Builds the settings window, loads its controls from the settings file and writes them back. The
 * constructor creates fourteen tab pages and then wires their controls together. FormShow fills
 * them through readSettei and readElectives. shownValues and shownGrids read the current values
 * back. BitBtn1Click checks every text, and setteisave then writes all keys in one begin/commit
 * under a NetworkLock. m_grids holds the last accepted text of each grid cell, so SGEditDone can
 * put a refused edit back. The window closes only through finish, which sets m_finished for
 * closeEvent.
 */
#include "settings/settei.h"

#include "core/lib/network.h"
#include "core/lib/records.h"
#include "core/lib/settings.h"
#include "core/lib/slots.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/numberbox.h"
#include "settings/lib/clientswitch.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvr {
namespace {

// Makes a NumberBox under the given name with the range lo..hi. QSpinBox::setValue clamps to this
// range, so values that FormShow loads and shownValues reads stay inside it.
QSpinBox *spin(QWidget *parent, const QString &name, int lo, int hi)
{
    auto *box = named(new NumberBox(parent), name);
    box->setRange(lo, hi);
    return box;
}

// The eleven school months in the order of a grade's schoolDays entries: April to July, then
// September to March. There is no August. daysTab puts entry m on grid row m + 1.
const char16_t *const monthNames[11]
    = {u"４月", u"５月", u"６月", u"７月", u"９月", u"１０月", u"１１月", u"１２月", u"１月", u"２月", u"３月"};
// The nine subjects, in the order used for grid rows 1..9, for subjectWeights and for the
// two-per-subject column names.
const char16_t *const subjectRows[9]
    = {u"国語", u"社会", u"数学", u"理科", u"英語", u"音楽", u"美術", u"体育", u"技家"};

} // namespace

// The tab builders run before any connect below. The connections use SEN, EditTest,
// RadioButtonTest, SG, SG4 and BBDir, and those pointers are only set once their tabs are built.
Tsetteiw::Tsetteiw(const QString &ownFolder, Dialogs &dialogs, const QStringList &printers, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_ownFolder(ownFolder),
      m_dialogs(dialogs), m_printers(printers)
{
    setUpScreen(this, screen::Tsetteiw, QStringLiteral("設定"), Placement::Centred, Opening::First,
                guarded(dialogs, [this] { FormShow(); }));
    // Setting the font on the window makes it the inherited font of every child control built
    // afterwards.
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);

    PageControl1 = named(new QTabWidget(this), QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(true);
    PageControl1->addTab(schoolTab(), QStringLiteral("学校情報"));
    PageControl1->addTab(subjectTab(), QStringLiteral("教科名"));
    PageControl1->addTab(testTab(), QStringLiteral("テスト名"));
    PageControl1->addTab(networkTab(), QStringLiteral("ネットワーク"));
    PageControl1->addTab(inputTab(), QStringLiteral("入力設定"));
    PageControl1->addTab(daysTab(), QStringLiteral("授業日数"));
    PageControl1->addTab(weightTab(), QStringLiteral("評定の合計"));
    PageControl1->addTab(ratioTab(), QStringLiteral("評定比率"));
    PageControl1->addTab(nameTab(), QStringLiteral("評定の名称"));
    PageControl1->addTab(printTab(), QStringLiteral("印刷設定"));
    PageControl1->addTab(electiveTab(1), QStringLiteral("選択授業設定1年"));
    PageControl1->addTab(electiveTab(2), QStringLiteral("選択授業設定2年"));
    PageControl1->addTab(electiveTab(3), QStringLiteral("選択授業設定3年"));
    PageControl1->addTab(viewpointTab(), QStringLiteral("教科別観点"));
    // BitBtn1 is the only way to close the window: the window flags leave out a close button, and
    // closeEvent refuses any close that finish did not start.
    BitBtn1 = named(new QPushButton(QStringLiteral("閉じる"), this), QStringLiteral("BitBtn1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(PageControl1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    resize(459, 407);

    // Both buttons are wired through connectGuarded with m_dialogs. FormShow is handed to
    // setUpScreen through guarded with the same dialogs.
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tsetteiw::BitBtn1Click, m_dialogs);
    connectGuarded(BBDir, &QPushButton::clicked, this, &Tsetteiw::BBDirClick, m_dialogs);
    // Each of a grade's eleven day boxes recomputes that grade's totals on change. g is captured
    // by value, so each lambda keeps its own grade, and it passes the grade one-based.
    for (int g = 0; g < 3; ++g)
        for (QSpinBox *box : SEN[size_t(g)])
            connect(box, &QSpinBox::valueChanged, this, [this, g] { SENChange(g + 1); });
    // Typing a test name relabels the matching radio button on the input tab. That tab creates
    // those buttons without text, so their labels come only from here.
    for (int t = 0; t < 15; ++t)
        connect(EditTest[size_t(t)], &QLineEdit::textChanged, RadioButtonTest[size_t(t)], &QRadioButton::setText);
    // The grid itself is passed along, so SGEditDone can tell SG4 from the three elective grids.
    for (Grid *grid : {SG[0], SG[1], SG[2], SG4})
        connect(grid, &Grid::editDone, this, [this, grid](int col, int row) { SGEditDone(grid, col, row); });
}

// Shows a window only when the first argument equals the access word from
// Security::read(ownFolder). With no arguments or a different word it returns nullptr and nothing
// is created. The caller owns the returned window.
std::unique_ptr<Tsetteiw> Tsetteiw::start(const QString &ownFolder, const QStringList &arguments, Dialogs &dialogs,
                                          const QStringList &printers)
{
    if (arguments.isEmpty() || arguments.first() != Security::read(ownFolder).accessWord)
        return nullptr;
    auto window = std::make_unique<Tsetteiw>(ownFolder, dialogs, printers);
    window->show();
    return window;
}

QWidget *Tsetteiw::schoolTab()
{
    auto *page = named(new QWidget, QStringLiteral("TabSheet1"));
    auto *l = new QGridLayout(page);
    l->addWidget(new QLabel(QStringLiteral("学校名"), page), 0, 0);
    Lschool = named(new QLabel(page), QStringLiteral("Lschool"));
    l->addWidget(Lschool, 0, 1, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("管理者名"), page), 1, 0);
    Lkanri = named(new QLabel(page), QStringLiteral("Lkanri"));
    l->addWidget(Lkanri, 1, 1, 1, 3);
    for (QLabel *label : {Lschool, Lkanri})
        label->setStyleSheet(QStringLiteral("color: blue"));
    l->addWidget(new QLabel(QStringLiteral("クラス数 (半角数字)"), page), 2, 0);
    for (int g = 0; g < 3; ++g) {
        l->addWidget(new QLabel(numberText(g + 1) + QStringLiteral("年"), page), 3 + g, 0);
        // The class count boxes are named SpinEdit22..SpinEdit24 for grades 1..3. Their 0..9 range
        // matches the range readSettei holds classCounts to.
        SpinEditClass[size_t(g)] = spin(page, QStringLiteral("SpinEdit%1").arg(22 + g), 0, 9);
        l->addWidget(SpinEditClass[size_t(g)], 3 + g, 1);
        l->addWidget(new QLabel(QStringLiteral("クラス"), page), 3 + g, 2);
    }
    auto *naming = new QGroupBox(QStringLiteral("クラスナンバー"), page);
    auto *nl = new QVBoxLayout(naming);
    RB123 = named(new QRadioButton(QStringLiteral("１組,２組,・・・"), naming), QStringLiteral("RB123"));
    RBabc = named(new QRadioButton(QStringLiteral("Ａ組,Ｂ組,・・・"), naming), QStringLiteral("RBabc"));
    nl->addWidget(RB123);
    nl->addWidget(RBabc);
    l->addWidget(naming, 2, 3, 4, 1);
    auto *grades = new QGroupBox(QStringLiteral("このＰＣでの処理を許可する学年"), page);
    auto *gl = new QHBoxLayout(grades);
    for (int g = 0; g < 3; ++g) {
        CheckBox[size_t(g)] = named(new QCheckBox(numberText(g + 1) + QStringLiteral("年"), grades),
                                    QStringLiteral("CheckBox%1").arg(g + 1));
        gl->addWidget(CheckBox[size_t(g)]);
    }
    l->addWidget(grades, 6, 0, 1, 4);
    l->addWidget(new QLabel(QStringLiteral("メインメニューがＣｌｏｓｅされるまでの時間"), page), 7, 0, 1, 2);
    // The 1..60 range matches minutesOfTime's bounds, so any stored End/Time converts to a value
    // this box accepts.
    Edit52 = spin(page, QStringLiteral("Edit52"), 1, 60);
    l->addWidget(Edit52, 7, 2);
    l->addWidget(new QLabel(QStringLiteral("分 (1～60)"), page), 7, 3);
    l->addWidget(new QLabel(QStringLiteral("女子の出席番号の初期値"), page), 8, 0, 1, 2);
    // The 26..74 range matches Basic/Woman's bounds in readSettei.
    Edit51 = spin(page, QStringLiteral("Edit51"), 26, 74);
    l->addWidget(Edit51, 8, 2);
    l->addWidget(new QLabel(QStringLiteral("番 (26～74)"), page), 8, 3);
    l->setRowStretch(9, 1);
    return page;
}

QWidget *Tsetteiw::subjectTab()
{
    auto *page = named(new QWidget, QStringLiteral("TabSheet10"));
    auto *l = new QGridLayout(page);
    l->addWidget(
        makeNote(page, QStringLiteral("技術家庭科やＴ.Ｔなどで、１つのクラスを２人で担当する場合の名称を指定します")),
        0, 0, 1, 6);
    for (int block = 0; block < 2; ++block) {
        l->addWidget(new QLabel(QStringLiteral("第一"), page), 1, 3 * block + 1);
        l->addWidget(new QLabel(QStringLiteral("第二"), page), 1, 3 * block + 2);
    }
    // Subjects 0..4 fill grid rows 2..6 of the left block (columns 0..2). Subjects 5..8 fill rows
    // 2..5 of the right block (columns 3..5).
    for (int s = 0; s < 9; ++s) {
        const int block = s < 5 ? 0 : 1;
        const int row = 2 + (s < 5 ? s : s - 5);
        l->addWidget(new QLabel(QString::fromUtf16(subjectRows[s]), page), row, 3 * block);
        for (int c = 0; c < 2; ++c) {
            // k = 2s + c places each subject's first and second name next to each other in
            // columnNames. For example, the fourth subject (s = 3) gets Ek7 and Ek8 at k = 6 and
            // 7.
            const int k = 2 * s + c;
            Ek[size_t(k)] = named(new QLineEdit(page), QStringLiteral("Ek%1").arg(k + 1));
            l->addWidget(Ek[size_t(k)], row, 3 * block + 1 + c);
        }
    }
    l->addWidget(new QLabel(QStringLiteral("(全角３文字以内)"), page), 7, 0, 1, 6);
    l->setRowStretch(8, 1);
    return page;
}

QWidget *Tsetteiw::testTab()
{
    auto *page = named(new QWidget, QStringLiteral("TabSheet2"));
    auto *l = new QGridLayout(page);
    for (int t = 1; t <= 15; ++t) {
        // Tests 1..8 are Edit1..Edit8 in column 0. Tests 9..15 are Edit43..Edit49 in column 2,
        // starting again at row 0. For example, t = 9 gives Edit43 at row 0, column 2.
        const int editNo = t <= 8 ? t : 34 + t;
        EditTest[size_t(t - 1)] = named(new QLineEdit(page), QStringLiteral("Edit%1").arg(editNo));
        const int col = t <= 8 ? 0 : 2;
        const int row = t <= 8 ? t - 1 : t - 9;
        l->addWidget(new QLabel(numberText(t), page), row, col);
        l->addWidget(EditTest[size_t(t - 1)], row, col + 1);
    }
    l->addWidget(new QLabel(QStringLiteral("全角６文字以下 "), page), 8, 0, 1, 4);
    l->setRowStretch(9, 1);
    return page;
}

QWidget *Tsetteiw::networkTab()
{
    auto *page = named(new QWidget, QStringLiteral("TabSheet3"));
    auto *l = new QVBoxLayout(page);
    l->addWidget(makeNote(
        page,
        QStringLiteral(
            "Tavrinoでは､ネットワーク上の他のコンピュータにインストールされたTavrinoのデータを利用することができます")));
    l->addWidget(makeNote(
        page,
        QStringLiteral(
            "現在設定しているTavrinoをネットワーク上のクライアントモードで利用する場合は､サーバー（データ元）として利用する他のコンピュータのネットワークパスを確認した上で、下のボタンをクリックして下さい")));
    BBDir = named(new QPushButton(QStringLiteral("クライアントモードにする"), page), QStringLiteral("BBDir"));
    l->addWidget(BBDir, 0, Qt::AlignLeft);
    auto *caution = new QLabel(QStringLiteral("＜注意＞"), page);
    caution->setStyleSheet(QStringLiteral("color: red"));
    l->addWidget(caution);
    l->addWidget(makeNote(
        page,
        QStringLiteral(
            "クライアントモードを選択すると､現在このコンピュータのTavrinoフォルダ以下にあるデータはすべて消去されます")));
    l->addStretch();
    return page;
}

QWidget *Tsetteiw::inputTab()
{
    auto *page = named(new QWidget, QStringLiteral("TabSheet6"));
    auto *l = new QVBoxLayout(page);
    auto *tests = new QGroupBox(QStringLiteral("デフォルトの素点入力項目"), page);
    auto *tl = new QGridLayout(tests);
    for (int t = 1; t <= 15; ++t) {
        // All fifteen buttons share one group box, so Qt's auto-exclusive radio buttons allow at
        // most one checked default test. Position (t-1)%6, (t-1)/6 gives six rows by three
        // columns, so t = 15 sits at row 2, column 2.
        RadioButtonTest[size_t(t - 1)] = named(new QRadioButton(tests), QStringLiteral("RadioButton%1").arg(t));
        tl->addWidget(RadioButtonTest[size_t(t - 1)], (t - 1) % 6, (t - 1) / 6);
    }
    l->addWidget(tests);
    auto *order = new QGroupBox(QStringLiteral("デフォルトの表示順序"), page);
    auto *ol = new QHBoxLayout(order);
    RadioButton17 = named(new QRadioButton(QStringLiteral("出席番号順"), order), QStringLiteral("RadioButton17"));
    RadioButton18 = named(new QRadioButton(QStringLiteral("混合番号順"), order), QStringLiteral("RadioButton18"));
    ol->addWidget(RadioButton17);
    ol->addWidget(RadioButton18);
    l->addWidget(order);
    l->addStretch();
    return page;
}

QWidget *Tsetteiw::daysTab()
{
    auto *page = named(new QWidget, QStringLiteral("TabSheet7"));
    auto *l = new QGridLayout(page);
    l->setVerticalSpacing(1);
    for (int g = 1; g <= 3; ++g)
        l->addWidget(new QLabel(numberText(g) + QStringLiteral("年"), page), 0, 2 * g - 1);
    for (int m = 0; m < 11; ++m)
        l->addWidget(new QLabel(QString::fromUtf16(monthNames[m]), page), 1 + m, 0);
    l->addWidget(new QLabel(QStringLiteral("年間"), page), 12, 0);
    for (int g = 1; g <= 3; ++g) {
        for (int m = 1; m <= 11; ++m) {
            SEN[size_t(g - 1)][size_t(m - 1)]
                = spin(page, QStringLiteral("SEN%1%2").arg(g).arg(m, 2, 10, QLatin1Char('0')), 0, 30);
            // Day boxes occupy rows 1..11, the same rows as their month labels, because the labels
            // use row 1 + m for m = 0..10.
            SEN[size_t(g - 1)][size_t(m - 1)]->setFixedHeight(20);
            l->addWidget(SEN[size_t(g - 1)][size_t(m - 1)], m, 2 * g - 1);
        }
        // The totals beside July, December, March and in the year row.
        const int rows[4] = {4, 8, 11, 12};
        for (int k = 0; k < 4; ++k) {
            // The labels L11..L14 through L31..L34 receive the four values of termTotals from
            // SENChange, in order.
            LTotal[size_t(g - 1)][size_t(k)] = named(new QLabel(page), QStringLiteral("L%1%2").arg(g).arg(k + 1));
            LTotal[size_t(g - 1)][size_t(k)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->addWidget(LTotal[size_t(g - 1)][size_t(k)], rows[k], 2 * g);
        }
    }
    return page;
}

QWidget *Tsetteiw::weightTab()
{
    auto *page = named(new QWidget, QStringLiteral("TabSheet9"));
    auto *l = new QGridLayout(page);
    l->addWidget(
        makeNote(
            page,
            QStringLiteral(
                "評定の一覧印刷(担任が実行可能)時の評定合計と､懇談用資料印刷時の任意合計の２個所で使用する､評定を合計する比率を設定します")),
        0, 0, 1, 4);
    for (int s = 0; s < 9; ++s) {
        const int col = s < 5 ? 0 : 2;
        const int row = 1 + (s < 5 ? s : s - 5);
        l->addWidget(new QLabel(QString::fromUtf16(subjectRows[s]) + QStringLiteral("×"), page), row, col);
        // The weight boxes are SpinEdit1..SpinEdit9 in subject order. Subjects 0..4 are in column
        // 1 and 5..8 are in column 3. Their 0..10 range matches subjectWeights.
        SpinEditWeight[size_t(s)] = spin(page, QStringLiteral("SpinEdit%1").arg(s + 1), 0, 10);
        l->addWidget(SpinEditWeight[size_t(s)], row, col + 1);
    }
    l->setRowStretch(6, 1);
    return page;
}

QWidget *Tsetteiw::ratioTab()
{
    auto *page = named(new QWidget, QStringLiteral("TabSheet11"));
    auto *l = new QGridLayout(page);
    l->addWidget(
        makeNote(
            page,
            QStringLiteral(
                "各教科担任が評定を自動計算するときと、管理者が評定をチェック（人数チェック）する際にもちいる評定の比率を指定します。合計が１００％となるように入力してください")),
        0, 0, 1, 2);
    auto *ten = new QGroupBox(QStringLiteral("相対評価１０段階"), page);
    auto *tl = new QGridLayout(ten);
    for (int j = 0; j < 10; ++j) {
        // Box j holds the share of grade 10 - j, matching tenStepShares' A10..A01 order. Two
        // columns of five are used, so j = 7 (grade 3) is at row 2, grid column 3.
        const int grade = 10 - j;
        SpinEditTen[size_t(j)] = spin(ten, QStringLiteral("SpinEdit%1").arg(25 + j), 0, 450);
        tl->addWidget(new QLabel(numberText(grade), ten), j % 5, 2 * (j / 5));
        tl->addWidget(SpinEditTen[size_t(j)], j % 5, 2 * (j / 5) + 1);
    }
    l->addWidget(ten, 1, 0);
    auto *five = new QGroupBox(QStringLiteral("相対評価５段階"), page);
    auto *fl = new QGridLayout(five);
    for (int j = 0; j < 5; ++j) {
        // SpinEdit12..SpinEdit16 hold the shares of grades 5 down to 1, in fiveStepShares'
        // B05..B01 order.
        SpinEditFive[size_t(j)] = spin(five, QStringLiteral("SpinEdit%1").arg(12 + j), 0, 450);
        fl->addWidget(new QLabel(numberText(5 - j), five), j, 0);
        fl->addWidget(SpinEditFive[size_t(j)], j, 1);
    }
    l->addWidget(five, 1, 1);
    l->setRowStretch(2, 1);
    return page;
}

QWidget *Tsetteiw::nameTab()
{
    auto *page = named(new QWidget, QStringLiteral("TabSheet4"));
    auto *l = new QGridLayout(page);
    l->addWidget(
        makeNote(
            page,
            QStringLiteral(
                "Tavrinoでは必修教科として４つの評価（評価１～４）と、選択教科として６つの評価（選択評価１～６）を保存できます。評価１～４については名称を任意に設定できます。全角３文字以内で入力してください。")),
        0, 0, 1, 4);
    for (int n = 0; n < 4; ++n) {
        l->addWidget(new QLabel(QStringLiteral("評価%1の名称").arg(numberText(n + 1)), page), 1 + n, 0);
        // Ehyo1..Ehyo4 map one to one onto periodNames.
        Ehyo[size_t(n)] = named(new QLineEdit(page), QStringLiteral("Ehyo%1").arg(n + 1));
        l->addWidget(Ehyo[size_t(n)], 1 + n, 1);
    }
    l->addWidget(
        makeNote(
            page,
            QStringLiteral(
                "それぞれの評価には、観点別にＡからＥまでの５種類の３段階評定と、５または１０段階に対応する評定の２種類（評定Ａと評定Ｂ）を保存できます。この評定ＡとＢについては名称を設定できます。")),
        5, 0, 1, 4);
    for (int g = 0; g < 3; ++g)
        l->addWidget(new QLabel(numberText(g + 1) + QStringLiteral("年"), page), 6, 1 + g);
    l->addWidget(new QLabel(QStringLiteral("評定Aの名称"), page), 7, 0);
    l->addWidget(new QLabel(QStringLiteral("評定Bの名称"), page), 8, 0);
    for (int g = 0; g < 3; ++g) {
        // EA and EB hold one mark A name and one mark B name per grade, in markANames and
        // markBNames order.
        EA[size_t(g)] = named(new QLineEdit(page), QStringLiteral("EA%1").arg(g + 1));
        EB[size_t(g)] = named(new QLineEdit(page), QStringLiteral("EB%1").arg(g + 1));
        l->addWidget(EA[size_t(g)], 7, 1 + g);
        l->addWidget(EB[size_t(g)], 8, 1 + g);
    }
    l->addWidget(new QLabel(QStringLiteral("(全角３文字以内)"), page), 9, 0, 1, 4);
    l->setRowStretch(10, 1);
    return page;
}

QWidget *Tsetteiw::printTab()
{
    auto *page = named(new QWidget, QStringLiteral("TabSheet12"));
    auto *l = new QGridLayout(page);
    l->addWidget(makeNote(page, QStringLiteral("Tavrinoでデフォルトで使用するプリンターを設定します")), 0, 0, 1, 4);
    ComboBox1 = named(new QComboBox(page), QStringLiteral("ComboBox1"));
    l->addWidget(ComboBox1, 1, 0, 1, 4);
    l->addWidget(new QLabel(QStringLiteral("印刷の行間と項目間の初期値"), page), 2, 0, 1, 4);
    l->addWidget(
        makeNote(page,
                 QStringLiteral("印刷時の行間の幅､列間の幅の初期値を設定します(一部の印刷ではこの数値に従いません)")),
        3, 0, 1, 4);
    // These ranges equal readSettei's bounds for Insatu/Gyoukan (40..52) and Insatu/Kyoukakan
    // (50..150).
    SpinEdit10 = spin(page, QStringLiteral("SpinEdit10"), 40, 52);
    SpinEdit11 = spin(page, QStringLiteral("SpinEdit11"), 50, 150);
    l->addWidget(new QLabel(QStringLiteral("行間"), page), 4, 0);
    l->addWidget(SpinEdit10, 4, 1);
    l->addWidget(new QLabel(QStringLiteral("1/10mm (40～52)"), page), 4, 2);
    l->addWidget(new QLabel(QStringLiteral("評定間"), page), 5, 0);
    l->addWidget(SpinEdit11, 5, 1);
    l->addWidget(new QLabel(QStringLiteral("1/10mm (50～150)"), page), 5, 2);
    // The print offsets are kept but neither shown nor changed here.
    SEx = spin(page, QStringLiteral("SEx"), -100, 100);
    SEy = spin(page, QStringLiteral("SEy"), -100, 100);
    // Hidden and disabled, these boxes still carry printx and printy from FormShow through
    // shownValues into writeSettei unchanged. Their -100..100 range matches offsetShown's bounds.
    for (QSpinBox *box : {SEx, SEy}) {
        box->setVisible(false);
        box->setEnabled(false);
    }
    l->setRowStretch(6, 1);
    return page;
}

QWidget *Tsetteiw::electiveTab(int grade)
{
    // Grade 1's page is TabSheet5. Grades 2 and 3 get TabSheet14 and TabSheet15.
    auto *page = named(new QWidget, QStringLiteral("TabSheet%1").arg(grade == 1 ? 5 : 12 + grade));
    auto *l = new QVBoxLayout(page);
    // The other grid code uses columns 0..24 and rows 0..9 of this grid. Column 0 and row 0 hold
    // headings, columns 1..24 hold twelve name/category pairs, and rows 1..9 hold the nine
    // subjects.
    Grid *grid = makeGrid(page, QStringLiteral("SG%1").arg(grade), 25, 10, 1, 1);
    SG[size_t(grade - 1)] = grid;
    grid->setDefaultColWidth(48);
    grid->setDefaultRowHeight(20);
    grid->setEditing(true);
    grid->setRangeSelect(true);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setCentered(true);
    grid->setTextTop(4);
    // Categories are half-width digits: their editors open with the input method off.
    for (int c = 2; c <= 24; c += 2)
        grid->setInputMethodOff(c, true);
    l->addWidget(grid, 1);
    l->addWidget(
        makeNote(page, QStringLiteral("選択名は全角のみで４文字以内、開いている講座の分類は半角数字で１～６")));
    l->addWidget(
        makeNote(page, QStringLiteral("分類は、学期毎や前後期などとりまとめて印刷するものを同じグループ番号にする")));
    return page;
}

QWidget *Tsetteiw::viewpointTab()
{
    auto *page = named(new QWidget, QStringLiteral("TabSheet16"));
    auto *l = new QVBoxLayout(page);
    // gridHeadings and showGrids use columns 0..5 and rows 0..9 of SG4: subjects down column 0 and
    // five viewpoints across columns 1..5.
    SG4 = makeGrid(page, "SG4", 6, 10, 1, 1);
    SG4->setDefaultColWidth(40);
    SG4->setDefaultRowHeight(22);
    SG4->setEditing(true);
    SG4->setRangeSelect(true);
    l->addWidget(SG4, 1);
    auto *red = new QLabel(QStringLiteral("※全角文字のみ　※句読点は使用不可"), page);
    red->setStyleSheet(QStringLiteral("color: red"));
    l->addWidget(red);
    return page;
}

// ---- load and save

void Tsetteiw::gridHeadings()
{
    // Only row 0 and column 0 get headings, and SGEditDone ignores edits there. On each elective
    // grid, column 2i+1 is group i's name and column 2i+2 a narrow category column, so the last
    // group (i = 11) fills columns 23 and 24.
    for (int s = 1; s <= 9; ++s)
        for (Grid *grid : {SG[0], SG[1], SG[2], SG4})
            grid->setCells(0, s, QString::fromUtf16(subjectRows[s - 1]));
    for (int n = 1; n <= 5; ++n)
        SG4->setCells(n, 0, QStringLiteral("観点%1").arg(n));
    for (int i = 0; i < 12; ++i)
        for (Grid *grid : SG) {
            grid->setCells(2 * i + 1, 0, QStringLiteral("選%1名").arg(i + 1));
            grid->setCells(2 * i + 2, 0, QStringLiteral("分類"));
            grid->setColWidth(2 * i + 2, 24);
        }
    for (int n = 1; n <= 5; ++n)
        SG4->setColWidth(n, 250);
}

void Tsetteiw::showGrids(const ElectiveValues &v)
{
    // v is kept as the accepted text of every cell before the grids are filled. SGEditDone
    // restores a refused edit from here, so the cell returns to the loaded text or to its last
    // accepted one.
    m_grids = v;
    for (int g = 0; g < 3; ++g)
        for (int s = 0; s < 9; ++s)
            for (int i = 0; i < 12; ++i) {
                SG[size_t(g)]->setCells(2 * i + 1, s + 1, v.names[size_t(g)][size_t(s)][size_t(i)]);
                SG[size_t(g)]->setCells(2 * i + 2, s + 1, v.categories[size_t(g)][size_t(s)][size_t(i)]);
            }
    for (int s = 0; s < 9; ++s)
        for (int n = 0; n < 5; ++n)
            SG4->setCells(n + 1, s + 1, v.viewpoints[size_t(s)][size_t(n)]);
}

ElectiveValues Tsetteiw::shownGrids() const
{
    ElectiveValues v;
    for (int g = 0; g < 3; ++g)
        for (int s = 0; s < 9; ++s)
            for (int i = 0; i < 12; ++i) {
                // This reads the grids themselves, not m_grids. Category cells, which SGEditDone
                // never checks, therefore come back exactly as typed, and electivesProblem and
                // checkElectives judge them.
                v.names[size_t(g)][size_t(s)][size_t(i)] = SG[size_t(g)]->cells(2 * i + 1, s + 1);
                v.categories[size_t(g)][size_t(s)][size_t(i)] = SG[size_t(g)]->cells(2 * i + 2, s + 1);
            }
    for (int s = 0; s < 9; ++s)
        for (int n = 0; n < 5; ++n)
            v.viewpoints[size_t(s)][size_t(n)] = SG4->cells(n + 1, s + 1);
    return v;
}

void Tsetteiw::SGEditDone(Grid *grid, int col, int row)
{
    // Heading row 0, heading column 0 and rows past the nine subjects are never checked.
    if (row < 1 || row > 9 || col < 1)
        return;
    const QString text = grid->cells(col, row);
    if (grid == SG4) {
        // The reference into m_grids lets an accepted edit update it in place. A refused edit
        // rewrites the cell with the text held there.
        QString &accepted = m_grids.viewpoints[size_t(row - 1)][size_t(col - 1)];
        if (const auto problem = viewpointNameProblem(row, col, text)) {
            m_dialogs.message(*problem);
            grid->setCells(col, row, accepted);
        } else {
            accepted = text;
        }
        return;
    }
    if (col % 2 == 0)
        return; // a category: only "0".."6" are ever saved
    // Any grid other than SG[0] or SG[1] counts as grade 3. SG4 has already returned above.
    const int grade = grid == SG[0] ? 1 : grid == SG[1] ? 2 : 3;
    // Name columns are odd, so (col + 1) / 2 gives the one-based group. For example, col 7 gives
    // group 4, the cell that showGrids fills from names index i = 3.
    const int group = (col + 1) / 2;
    QString &accepted = m_grids.names[size_t(grade - 1)][size_t(row - 1)][size_t(group - 1)];
    if (const auto problem = electiveNameProblem(grade, row, group, text)) {
        m_dialogs.message(*problem);
        grid->setCells(col, row, accepted);
    } else {
        accepted = text;
    }
}

void Tsetteiw::FormShow()
{
    // Headings are written before showGrids fills the data cells at the end.
    gridHeadings();
    const IniFile ini(settingsPath(m_ownFolder));
    const SetteiValues v = readSettei(ini, 0);
    // m_loaded is the starting copy that shownValues overwrites field by field.
    m_loaded = v;
    for (int t = 0; t < 15; ++t)
        EditTest[size_t(t)]->setText(v.testNames[size_t(t)]);

    // The record only names the school: a broken one is reported and the
    // settings still load, so that "閉じる" never writes empty controls back.
    std::optional<TSchoolRec> school;
    try {
        school = TSchoolRec::read(m_ownFolder);
    } catch (const Error &e) {
        m_dialogs.error(e.message());
    }
    Lschool->setText(TSchoolRec::shownSchoolName(school));
    Lkanri->setText(school ? sjis::decode(school->adminName) : QString());

    // Class counts and grade ticks come from the settings file, not from the school record read
    // above.
    for (int g = 0; g < 3; ++g) {
        SpinEditClass[size_t(g)]->setValue(v.classCounts[size_t(g)]);
        CheckBox[size_t(g)]->setChecked(v.grades[size_t(g)]);
    }
    Edit51->setValue(v.woman);
    for (int n = 0; n < 4; ++n)
        Ehyo[size_t(n)]->setText(v.periodNames[size_t(n)]);
    for (int g = 0; g < 3; ++g) {
        EA[size_t(g)]->setText(v.markANames[size_t(g)]);
        EB[size_t(g)]->setText(v.markBNames[size_t(g)]);
    }
    for (int s = 0; s < 9; ++s)
        SpinEditWeight[size_t(s)]->setValue(v.subjectWeights[size_t(s)]);
    for (int k = 0; k < 18; ++k)
        Ek[size_t(k)]->setText(v.columnNames[size_t(k)]);
    for (int j = 0; j < 10; ++j)
        SpinEditTen[size_t(j)]->setValue(v.tenStepShares[size_t(j)]);
    for (int j = 0; j < 5; ++j)
        SpinEditFive[size_t(j)]->setValue(v.fiveStepShares[size_t(j)]);
    SpinEdit10->setValue(v.gyoukan);
    Edit52->setValue(v.minutes);
    SpinEdit11->setValue(v.kyoukakan);
    // When dtest is 0, no default test button is checked, and shownValues reads 0 back.
    if (v.dtest >= 1)
        RadioButtonTest[size_t(v.dtest - 1)]->setChecked(true);
    (v.dsort == 0 ? RadioButton17 : RadioButton18)->setChecked(true);
    for (int g = 0; g < 3; ++g)
        for (int m = 0; m < 11; ++m)
            SEN[size_t(g)][size_t(m)]->setValue(v.schoolDays[size_t(g)][size_t(m)]);
    // setValue emits valueChanged only when the value changes. A grade whose boxes stay at 0 would
    // show no totals without these explicit calls.
    for (int g = 1; g <= 3; ++g)
        SENChange(g);
    SEx->setValue(v.printx);
    SEy->setValue(v.printy);
    (v.classno ? RB123 : RBabc)->setChecked(true);
    ComboBox1->clear();
    ComboBox1->addItems(m_printers);
    // An index past the printer list, or -1, leaves no printer selected. For example, with three
    // printers a stored DP of 5 shows nothing, and shownValues then stores -1.
    ComboBox1->setCurrentIndex(v.dp >= 0 && v.dp < ComboBox1->count() ? v.dp : -1);
    // The elective grids are read from the same IniFile as the other settings.
    showGrids(readElectives(ini));
}

SetteiValues Tsetteiw::shownValues() const
{
    SetteiValues v = m_loaded;
    for (int t = 0; t < 15; ++t)
        v.testNames[size_t(t)] = EditTest[size_t(t)]->text();
    for (int g = 0; g < 3; ++g) {
        v.classCounts[size_t(g)] = SpinEditClass[size_t(g)]->value();
        v.grades[size_t(g)] = CheckBox[size_t(g)]->isChecked();
        v.markANames[size_t(g)] = EA[size_t(g)]->text();
        v.markBNames[size_t(g)] = EB[size_t(g)]->text();
    }
    v.woman = Edit51->value();
    for (int n = 0; n < 4; ++n)
        v.periodNames[size_t(n)] = Ehyo[size_t(n)]->text();
    for (int s = 0; s < 9; ++s)
        v.subjectWeights[size_t(s)] = SpinEditWeight[size_t(s)]->value();
    for (int k = 0; k < 18; ++k)
        v.columnNames[size_t(k)] = Ek[size_t(k)]->text();
    for (int j = 0; j < 10; ++j)
        v.tenStepShares[size_t(j)] = SpinEditTen[size_t(j)]->value();
    for (int j = 0; j < 5; ++j)
        v.fiveStepShares[size_t(j)] = SpinEditFive[size_t(j)]->value();
    v.gyoukan = SpinEdit10->value();
    v.minutes = Edit52->value();
    v.kyoukakan = SpinEdit11->value();
    // The loop leaves the last checked button's number, and the buttons are exclusive, so at most
    // one can match. 0 means no button is checked.
    v.dtest = 0;
    for (int t = 0; t < 15; ++t)
        if (RadioButtonTest[size_t(t)]->isChecked())
            v.dtest = t + 1;
    // Anything other than RadioButton17, including neither button checked, is stored as 1.
    v.dsort = RadioButton17->isChecked() ? 0 : 1;
    for (int g = 0; g < 3; ++g)
        for (int m = 0; m < 11; ++m)
            v.schoolDays[size_t(g)][size_t(m)] = SEN[size_t(g)][size_t(m)]->value();
    v.printx = SEx->value();
    v.printy = SEy->value();
    v.classno = RB123->isChecked();
    // currentIndex is -1 when the list is empty or nothing is selected.
    v.dp = ComboBox1->currentIndex();
    return v;
}

void Tsetteiw::setteisave()
{
    // Both value sets are read before the lock is taken, so no control is read while the file is
    // held.
    const SetteiValues values = shownValues();
    const ElectiveValues grids = shownGrids();
    checkElectives(grids); // before the first key is written
    NetworkLock lock(m_ownFolder);
    IniFile ini(settingsPath(m_ownFolder));
    ini.begin(); // the file is replaced once, with every key
    writeSettei(ini, values);
    writeElectives(ini, grids);
    // If checkElectives, writeSettei or writeElectives throws, commit is never reached and the
    // Error reaches BitBtn1Click's handler.
    ini.commit();
}

void Tsetteiw::SENChange(int grade)
{
    std::array<int, 11> days{};
    for (int m = 0; m < 11; ++m)
        days[size_t(m)] = SEN[size_t(grade - 1)][size_t(m)]->value();
    // The four totals go to the labels beside July, December and March and to the year row, in
    // LTotal's order.
    const std::array<int, 4> totals = termTotals(days);
    for (int k = 0; k < 4; ++k)
        LTotal[size_t(grade - 1)][size_t(k)]->setText(QString::number(totals[size_t(k)]) + QStringLiteral(" 日"));
}

void Tsetteiw::BitBtn1Click()
{
    // At least one grade must be ticked. Otherwise the window stays open, and nothing is checked
    // or written.
    if (!CheckBox[0]->isChecked() && !CheckBox[1]->isChecked() && !CheckBox[2]->isChecked()) {
        m_dialogs.message(QStringLiteral("このＰＣで処理する学年を少なくとも１つ選択して下さい"));
        return;
    }
    // A value that cannot be stored is named, and nothing is written.
    std::optional<QString> refused = setteiProblem(shownValues());
    if (!refused)
        refused = electivesProblem(shownGrids());
    if (refused) {
        // Yes closes the window without saving. The default answer keeps it open so the text can
        // be corrected.
        if (m_dialogs.confirm(*refused + QStringLiteral("\r保存しないで終了しますか"), Dialogs::NoByDefault))
            finish();
        return;
    }
    try {
        setteisave();
    } catch (const Error &e) {
        m_dialogs.error(e.message());
        if (m_dialogs.confirm(QStringLiteral("設定を保存できませんでした\r保存しないで終了しますか"),
                              Dialogs::NoByDefault))
            finish();
        return;
    }
    // The window is finished only after a successful save or after the user agrees to quit without
    // one.
    m_dialogs.message(QStringLiteral("設定を有効にするためにTavrinoを一旦終了します"));
    finish();
}

void Tsetteiw::BBDirClick()
{
    // A cancelled or empty answer returns at once without any message.
    const std::optional<QString> typed = m_dialogs.input(
        QStringLiteral("フォルダ指定"), QStringLiteral("データフォルダをフルパスで指定して下さい"), QString());
    if (!typed || typed->isEmpty())
        return;
    // clientFolder judges the typed path against this program's own folder. A nullopt result means
    // the path is refused, and nothing is changed.
    const std::optional<QString> dir = clientFolder(*typed, m_ownFolder);
    if (!dir) {
        m_dialogs.message(QStringLiteral("フォルダの指定が正しくありません"));
        return;
    }
    if (!m_dialogs.confirm(
            QStringLiteral(
                "現在のこのPCのデータをすべて消去し､\rクライアントモードに設定します\r本当に実行してよろしいですか？"),
            Dialogs::NoByDefault)) {
        m_dialogs.message(QStringLiteral("処理を中断しました"));
        return;
    }
    // The switch runs only after an explicit yes. The window closes immediately after it, without
    // saving the settings.
    switchToClientMode(m_ownFolder, *dir);
    finish();
}

void Tsetteiw::finish()
{
    // The flag must be set before close(), because closeEvent accepts a close only when the flag
    // is true.
    m_finished = true;
    close();
}

// Leaving the event unaccepted makes QWidget::close return false and keeps the window open for
// every close request that finish did not start.
void Tsetteiw::closeEvent(QCloseEvent *event)
{
    // No close box: only "閉じる" and the client-mode switch end the program.
    event->setAccepted(m_finished);
}

} // namespace tvr
