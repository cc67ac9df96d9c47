/*
 * The main menu window. Its constructor settles the program and data folders and fills the
 * AppContext that every opened screen shares (dialogs, clock, window registry, printers, speaker,
 * settings and school name). It then checks and cleans the files and builds two blocks of buttons,
 * whose table drives both enabling and opening. After login, begin() reads the session, shows one
 * or both blocks and enables each button by its rule. A one-second timer refreshes the clock,
 * blinks the working-teacher label and counts idle seconds toward an automatic logout. Closing
 * stops the timer, releases the locks this PC holds, shuts down and emits ended().
 */
#include "core/mainmemu.h"

#include "core/lib/filecheck.h"
#include "core/lib/homeroom.h"
#include "core/lib/login.h"
#include "core/lib/loginlog.h"
#include "core/lib/printing.h"
#include "core/lib/records.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/logcheck.h"
#include "core/screennames.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include "platform/ui/controls.h"
#include "platform/ui/desktop.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/printer.h"
#include "platform/ui/registry.h"
#include "platform/ui/speaker.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tvr {
namespace {

// Heights at 96 pixels per inch: the panel and the window with the upper
// block alone, and with both blocks.
constexpr int PanelUpper = 193, WindowUpper = 294, PanelBoth = 441, WindowBoth = 541;
// Also scaled by px, like the heights above.
constexpr int WindowWidth = 560;

// Shown instead of opening a screen when the login's class count is 0.
QString noClass() { return QStringLiteral("担当クラスがありません"); }

} // namespace

Tmain::Tmain(const QString &programFolder, const Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(screen::Tmain.name());
    // The default launcher for the settings program. BitBtn4Click calls it through this member.
    m_startProcess = startProgram;

    // The folder layout decides the program folder, the data folder and client mode. Per-PC
    // settings are later read from the program folder, shared settings from the data folder.
    m_folders = settleFolders(programFolder);
    m_context.programFolder = m_folders.program;
    m_context.dataFolder = m_folders.data;
    m_context.clientMode = m_folders.clientMode;
    m_context.arguments = QCoreApplication::arguments().mid(1);
    m_context.dialogs = services.dialogs;
    m_context.clock = services.clock;
    m_context.windows = services.windows;
    // Lets any opened screen restart the idle count through the context.
    m_context.wakeup = [this] { wakeup(); };

    const Settings local = Settings::in(m_folders.program);
    m_context.defaultPrinter = local.dp();
    // Injected services are used as given. Otherwise the menu creates and owns them, and the
    // context holds only a raw pointer that stays valid as long as the menu lives.
    if (services.printers) {
        m_context.printers = services.printers;
    } else {
        m_ownPrinters = std::make_unique<PrinterLayer>(m_folders.program);
        m_context.printers = m_ownPrinters.get();
    }
    // Needs the printer layer chosen just above, so it must come after it.
    m_printing = std::make_unique<Printing>(m_context.printers);
    m_printing->Printgx = local.printgx();
    m_printing->Printgy = local.printgy();
    m_context.printing = m_printing.get();
    if (services.speaker) {
        m_context.speaker = services.speaker;
    } else {
        m_ownSpeaker = makeSpeaker();
        m_context.speaker = m_ownSpeaker.get();
    }

    // Must precede showClock and the school-name text, since those write into labels and buttons
    // it creates.
    buildControls();

    // Copies a stopped save or first start left are of no use to anyone: the
    // files they were meant to replace are whole.
    cleanLeftTemporaries(m_folders.program, m_folders.data);

    // A start whose file creation stopped goes on: the menu still needs its
    // settings and the school name, and the error box has said what failed.
    if (!m_folders.clientMode)
        runGuarded(*m_context.dialogs, [this] { filecheck(m_folders.program, Security::read(m_folders.program)); });

    // Fills the clock labels at once, instead of leaving them blank until the first tick.
    showClock();

    std::optional<TSchoolRec> school;
    try {
        school = TSchoolRec::read(m_folders.program);
    } catch (const Error &) {
        // A short record reads as no record.
    }
    // Given nullopt when the record is missing or short, so no school record still yields a shown
    // name.
    m_context.schoolName = TSchoolRec::shownSchoolName(school);
    SpeedButton1->setText(m_context.schoolName);
    QString caption = QStringLiteral("TavrinoV3 メインメニュー");
    // The administrator's name is added only when a record was read and its name is not empty.
    if (school && !school->adminName.isEmpty())
        caption += QStringLiteral(" : 管理者 ") + sjis::decode(school->adminName) + QStringLiteral("先生");
    setWindowTitle(caption);

    const Settings shared = Settings::in(m_folders.data);
    // Compared with m_idleCount, which grows once per one-second tick, so the limit is a number of
    // seconds.
    m_idleLimit = shared.time();
    m_context.classno = shared.classno();

    // Without a registry the menu is not adopted, and every button with a screen stays disabled
    // through registered().
    if (m_context.windows) {
        m_context.windows->adopt(screen::Tmain, this);
        // The first hook stops idle counting while a screen opened from the menu is up. The second
        // restarts it when that screen returns.
        m_context.windows->setOpenerHooks(
            this, [this] { m_idleOn = false; }, [this] { wakeup(); });
    }
    // Before login m_loggedIn and m_administrator are false, so only the Always buttons that have
    // a screen registered and sit in a shown block are on.
    updateButtons();

    connect(Timer1, &QTimer::timeout, this, &Tmain::Timer1Timer);
    Timer1->start(1000);
}

Tmain::~Tmain() = default;

// Lays out three parts top to bottom: the name/clock row, the panel holding the two button blocks,
// and the status bar. It then records the button table and connects every button.
void Tmain::buildControls()
{

    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(8, 4, 8, 0);

    auto *names = new QVBoxLayout;
    SpeedButton1 = named(new QToolButton(top), "SpeedButton1");
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setStatusTip(QStringLiteral("バージョン情報を表示します"));
    QFont schoolFont(QStringLiteral("ＭＳ Ｐゴシック"));
    schoolFont.setPointSize(18);
    schoolFont.setBold(true);
    SpeedButton1->setFont(schoolFont);
    SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: #707070; }"));
    names->addWidget(SpeedButton1, 0, Qt::AlignLeft);

    // Keeps its space while hidden, so blinking it every second does not shift the layout.
    BlinkLabel1 = named(new QLabel(top), "BlinkLabel1");
    QSizePolicy keep = BlinkLabel1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    BlinkLabel1->setSizePolicy(keep);
    BlinkLabel1->setStyleSheet(QStringLiteral("QLabel { color: #0000a0; }"));
    names->addWidget(BlinkLabel1);
    topLayout->addLayout(names, 1);

    auto *clock = new QVBoxLayout;
    Label2 = named(new QLabel(top), "Label2");
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1 = named(new QLabel(top), "Label1");
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont timeFont = Label1->font();
    timeFont.setPointSize(16);
    timeFont.setBold(true);
    Label1->setFont(timeFont);
    clock->addWidget(Label2);
    clock->addWidget(Label1);
    topLayout->addLayout(clock);

    Panel1 = named(new QWidget(this), "Panel1");
    auto *panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(8, 4, 8, 4);
    panel->setSpacing(6);

    // Every column stretches equally, so buttons in a row share the width. Each block is added to
    // the panel in call order, the upper block first.
    const auto setUpBlock = [&](QFrame *block, int columns) {
        block->setFrameShape(QFrame::StyledPanel);
        block->setFrameShadow(QFrame::Raised);
        auto *grid = new QGridLayout(block);
        grid->setContentsMargins(8, 8, 8, 8);
        grid->setSpacing(6);
        for (int c = 0; c < columns; ++c)
            grid->setColumnStretch(c, 1);
        panel->addWidget(block);
        return block;
    };
    Bevel1 = setUpBlock(named(new QFrame(Panel1), "Bevel1"), 2);
    Bevel2 = setUpBlock(named(new QFrame(Panel1), "Bevel2"), 3);

    BitBtn7 = addButton(Bevel1, "BitBtn7", "素点･平常点の入力", "担当するクラスの素点入力", 0, 0, 1);
    BitBtn8 = addButton(Bevel1, "BitBtn8", "評定の自動計算", "担当するクラスの評定を計算します", 0, 1, 1);
    BitBtn15 = addButton(Bevel1, "BitBtn15", "素点・評定の読み込み",
                         "担当クラスの素点・平常点をＣＳＶファイルから読み込みます", 1, 0, 1);
    BitBtn11 = addButton(Bevel1, "BitBtn11", "評定入力･修正･印刷", "自動計算した評定を修正し印刷します", 1, 1, 1);
    BitBtn20 = addButton(Bevel1, "BitBtn20", "名表の印刷", "担当クラスの名表を印刷します", 2, 0, 1);
    BitBtn12 = addButton(Bevel1, "BitBtn12", "学級データ(担任)",
                         "担任の先生が自分のクラスの出欠管理、成績一覧表と抄本の印刷ができます", 2, 1, 1);
    // Spans both columns of the upper block's last row.
    BitBtn3 = addButton(Bevel1, "BitBtn3", "終了する", "アプリケーションを終了します", 3, 0, 2);

    BitBtn14 = addButton(Bevel2, "BitBtn14", "素点入力状況", "素点が入力されているテストを一覧で確認します", 0, 0, 1);
    BitBtn6 = addButton(Bevel2, "BitBtn6", "学年成績処理", "各テストの平均･偏差値･順位を計算し､印刷します", 0, 1, 1);
    BitBtn4
        = addButton(Bevel2, "BitBtn4", "各種設定", "各学年のクラス数やテストの名前などの初期設定を行います", 0, 2, 1);
    BitBtn13 = addButton(Bevel2, "BitBtn13", "素点･評定管理", "素点データと評定の一括入力を行います", 1, 0, 1);
    BitBtn5
        = addButton(Bevel2, "BitBtn5", "インポート", "表計算ソフトで準備した素点、評定データを取り込みます", 1, 1, 1);
    BitBtn1 = addButton(Bevel2, "BitBtn1", "先生情報", "各先生の情報(パスワードや担当教科･クラス)の入力", 1, 2, 1);
    BitBtn18 = addButton(Bevel2, "BitBtn18", "評定チェック", "各評定人数をチェックします", 2, 0, 1);
    BitBtn9 = addButton(Bevel2, "BitBtn9", "名簿管理", "必修、選択授業の管理や、転出･転入の処理を行います", 2, 1, 1);
    BitBtn10
        = addButton(Bevel2, "BitBtn10", "新規名簿", "データベースソフト等から､生徒名簿をコンバートします", 2, 2, 1);
    BitBtn17 = addButton(Bevel2, "BitBtn17", "懇談用個票", "懇談用の個票を印刷します", 3, 0, 1);
    BitBtn2 = addButton(Bevel2, "BitBtn2", "出欠統計", "出欠日数等で生徒を抽出します", 3, 1, 1);
    BitBtn19 = addButton(Bevel2, "BitBtn19", "ログイン履歴", "ログイン履歴を表示します", 3, 2, 1);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(Panel1);
    layout->addStretch(1);
    layout->addWidget(StatusBar1);

    Timer1 = named(new QTimer(this), "Timer1");

    // One entry per button: its screen, its entry point and its enable rule. updateButtons,
    // screensOpened and the connect loop below all read this table, so a new button needs a row
    // here.
    m_buttons = {
        {BitBtn7, screen::Tinputwindow, entry::windowstart, Rule::Daily},
        {BitBtn8, screen::THyoteiw, entry::hyoteistart, Rule::Daily},
        {BitBtn15, screen::Tinportw, entry::windowstart2, Rule::Daily},
        {BitBtn11, screen::Tsyuuseiw, entry::windowstart, Rule::Daily},
        {BitBtn20, screen::Tmeihyow, {}, Rule::Overall},
        {BitBtn12, screen::Ttmenuw, entry::windowstart, Rule::Homeroom},
        {BitBtn3, {}, {}, Rule::Always},
        {BitBtn14, screen::Tncheckw, entry::windowstart, Rule::Always},
        {BitBtn6, screen::Tgsyoriw, entry::windowstart, Rule::Always},
        {BitBtn4, {}, {}, Rule::AdminOnly},
        {BitBtn13, screen::Tkanriw, entry::windowstart, Rule::Always},
        {BitBtn5, screen::Tinportw, entry::windowstart, Rule::Always},
        {BitBtn1, screen::Tsenseit, entry::windowstart, Rule::AdminOnly},
        {BitBtn18, screen::Tkanrichw, entry::windowstart, Rule::Always},
        {BitBtn9, screen::Tnewrec, entry::start, Rule::Always},
        {BitBtn10, screen::Tmeibo, entry::windowstart, Rule::AdminOnly},
        {BitBtn17, screen::Tgkimatuw, entry::windowstart, Rule::Always},
        {BitBtn2, screen::Tsyukketuw, {}, Rule::Always},
        {BitBtn19, screen::Tlogcheckw, {}, Rule::Always},
    };

    Dialogs &dialogs = *m_context.dialogs;
    connectGuarded(BitBtn7, &QPushButton::clicked, this, &Tmain::BitBtn7Click, dialogs);
    connectGuarded(BitBtn8, &QPushButton::clicked, this, &Tmain::BitBtn8Click, dialogs);
    connectGuarded(BitBtn15, &QPushButton::clicked, this, &Tmain::BitBtn15Click, dialogs);
    connectGuarded(BitBtn11, &QPushButton::clicked, this, &Tmain::BitBtn11Click, dialogs);
    connectGuarded(BitBtn20, &QPushButton::clicked, this, &Tmain::BitBtn20Click, dialogs);
    connectGuarded(BitBtn12, &QPushButton::clicked, this, &Tmain::BitBtn12Click, dialogs);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &Tmain::BitBtn3Click, dialogs);
    connectGuarded(BitBtn4, &QPushButton::clicked, this, &Tmain::BitBtn4Click, dialogs);
    connectGuarded(BitBtn19, &QPushButton::clicked, this, &Tmain::BitBtn19Click, dialogs);
    connectGuarded(SpeedButton1, &QToolButton::clicked, this, &Tmain::SpeedButton1Click, dialogs);
    // The other administration buttons only open their screen.
    for (const MenuButton &b : std::as_const(m_buttons)) {
        if (b.rule == Rule::Daily || b.rule == Rule::Overall || b.rule == Rule::Homeroom || !b.className
            || b.button == BitBtn19)
            continue;
        const ScreenId name = *b.className;
        const EntryId entry = b.entry;
        const bool administratorOnly = b.rule == Rule::AdminOnly;
        // The session is read again on each click, so a permission that changed since login is
        // honoured at click time and not just when buttons were enabled.
        connect(b.button, &QPushButton::clicked, this, guarded(dialogs, [this, name, entry, administratorOnly] {
                    if (administrationAllowed(administratorOnly))
                        openScreen(name, entry);
                }));
    }

    // Starts at the two-block size. setBlocks resizes once a login decides which blocks show.
    Panel1->setFixedHeight(px(PanelBoth));
    setFixedSize(px(WindowWidth), px(WindowBoth));
}

QPushButton *Tmain::addButton(QWidget *block, const char *name, const char *caption, const char *hint, int row,
                              int column, int span)
{
    QPushButton *button = makeButton(block, name, QString::fromUtf8(caption), 36);
    button->setStatusTip(QString::fromUtf8(hint));
    button->setAutoDefault(false);
    // The cast relies on setUpBlock having given every block a QGridLayout.
    static_cast<QGridLayout *>(block->layout())->addWidget(button, row, column, 1, span);
    return button;
}

// Records the choice for updateButtons. Because the window has a fixed size, it is recentred after
// every resize.
void Tmain::setBlocks(bool both)
{
    m_lowerBlock = both;
    Bevel2->setVisible(both);
    Panel1->setFixedHeight(px(both ? PanelBoth : PanelUpper));
    setFixedSize(px(WindowWidth), px(both ? WindowBoth : WindowUpper));
    centreOnScreen(this);
}

// Keeps duplicate screens, such as Tinportw reached with two different entry points. Buttons
// without a screen are left out.
QList<ScreenEntry> Tmain::screensOpened() const
{
    QList<ScreenEntry> out;
    for (const MenuButton &b : m_buttons)
        if (b.className)
            out.push_back({*b.className, b.entry});
    return out;
}

// A button without a screen needs no registration. One with a screen needs a registry that can
// open that screen and entry point.
bool Tmain::registered(const MenuButton &b) const
{
    if (!b.className)
        return true;
    return m_context.windows && m_context.windows->canOpen(*b.className, b.entry);
}

// A button is enabled only when its rule allows it, its block is shown and its screen is
// registered. Example: an administrator in client mode fails the block check for the lower block,
// so BitBtn4 stays off.
void Tmain::updateButtons()
{
    for (const MenuButton &b : std::as_const(m_buttons)) {
        bool allowed = true;
        switch (b.rule) {
        case Rule::Daily:
        case Rule::Overall:
        case Rule::Homeroom: allowed = m_loggedIn; break;
        case Rule::Always: break;
        case Rule::AdminOnly: allowed = m_administrator; break;
        }
        // A hidden block's buttons are off too: hidden is not refused.
        const bool shown = m_lowerBlock || b.button->parentWidget() != Bevel2;
        b.button->setEnabled(allowed && shown && registered(b));
    }
}

void Tmain::showClock()
{
    const QDateTime at = now();
    Label1->setText(at.time().toString(QStringLiteral("HH:mm")));
    Label2->setText(loginlog::shortDate(at.date()));
}

QDateTime Tmain::now() const { return m_context.clock ? m_context.clock->now() : QDateTime::currentDateTime(); }

// Scales a 96-dpi size to the screen. At 144 dpi, 541 × 1.5 = 811.5 rounds to 812.
int Tmain::px(int size96) const { return int(std::lround(size96 * logicalDpiY() / 96.0)); }

// Reads the session file anew on every call, so each caller sees its current state.
Session Tmain::loadSession() const { return Session::load(m_folders.program); }

void Tmain::afterpass()
{
    const Session session = loadSession();
    BlinkLabel1->setText(sjis::decode(session.teacherName()) + QStringLiteral(" 先生が作業中です"));
    // Cached for the four Daily buttons. BitBtn20 computes its own count at click time.
    m_gradeCount = tvr::workingGradeCount(session, sessionTeacher(m_folders.program, session));
}

void Tmain::begin()
{
    // A menu that cannot be set up for this login must not leave the program
    // running without a window while it holds the locks: the close gives them back.
    try {
        // The three steps run in this order. The window is shown only when all of them succeed.
        afterpass();
        mbshow();
        wakeup();
    } catch (const Error &e) {
        m_context.dialogs->error(e.message());
        close();
        return;
    }
    show();
}

void Tmain::mbshow()
{
    const Session session = loadSession();
    m_loggedIn = true;
    // Whether the lower block shows depends on client mode and the session. Administrator rights
    // count only when that block is shown.
    const bool both = showsAdministration(m_folders.clientMode, session);
    m_administrator = both && session.isAdministrator();
    setBlocks(both);
    updateButtons();
}

void Tmain::wakeup()
{
    m_idleOn = true;
    m_idleCount = 0;
}

int Tmain::countallclass()
{
    const Session session = loadSession();
    return overallCount(session, sessionTeacher(m_folders.program, session));
}

// Idle logout happens after m_idleLimit + 1 ticks. With a limit of 600, tick 601 logs out and
// closes. The return skips the final blink.
void Tmain::Timer1Timer()
{
    showClock();
    if (m_idleOn) {
        ++m_idleCount;
        if (m_idleCount > m_idleLimit) {
            m_idleOn = false;
            runGuarded(*m_context.dialogs, [this] { BitBtn3Click(); });
            return;
        }
    }
    BlinkLabel1->setHidden(!BlinkLabel1->isHidden());
}

void Tmain::openScreen(ScreenId className, EntryId entry)
{
    // Idle counting stops while the opened screen is up. The opener hook or the context wakeup
    // restarts it.
    m_idleOn = false;
    m_context.windows->openNamed(className, this, entry);
}

void Tmain::openCounted(int count, ScreenId className, EntryId entry)
{
    // A count of 0 means the login has no class, so the screen is not opened.
    if (count == 0) {
        m_context.dialogs->message(noClass());
        return;
    }
    openScreen(className, entry);
}

bool Tmain::administrationAllowed(bool administratorOnly) const
{
    const Session session = loadSession();
    return showsAdministration(m_folders.clientMode, session) && (!administratorOnly || session.isAdministrator());
}

void Tmain::BitBtn7Click() { openCounted(m_gradeCount, screen::Tinputwindow, entry::windowstart); }
void Tmain::BitBtn8Click() { openCounted(m_gradeCount, screen::THyoteiw, entry::hyoteistart); }
void Tmain::BitBtn15Click() { openCounted(m_gradeCount, screen::Tinportw, entry::windowstart2); }
void Tmain::BitBtn11Click() { openCounted(m_gradeCount, screen::Tsyuuseiw, entry::windowstart); }
// Counts every class of the login at click time, unlike the Daily buttons, which use the cached
// grade count.
void Tmain::BitBtn20Click() { openCounted(countallclass(), screen::Tmeihyow, {}); }

void Tmain::BitBtn12Click()
{
    // A non-empty refusal is shown as a message and the homeroom menu is not opened.
    const QString refusal = homeroomMenuRefusal(loadSession(), m_folders.data);
    if (!refusal.isEmpty()) {
        m_context.dialogs->message(refusal);
        return;
    }
    openScreen(screen::Ttmenuw, entry::windowstart);
}

void Tmain::BitBtn3Click()
{
    // The close goes on when the log cannot be written: the error box says so.
    const QDateTime at = now();
    runGuarded(*m_context.dialogs, [&] { loginlog::append(m_folders.data, loginlog::logoutLine(at)); });
    close();
}

void Tmain::BitBtn4Click()
{
    if (!administrationAllowed(true))
        return;
    // The access word and path are read before close() runs FormClose and shuts down. A failed
    // launch is reported after the menu has already closed.
    const QString accessWord = Security::read(m_folders.program).accessWord;
    const QString program = joinPath(m_folders.program, executableName(QStringLiteral("TVRcfg")));
    close();
    if (!m_startProcess(program, {accessWord}))
        m_context.dialogs->error(QStringLiteral("設定プログラムを起動できません: %1").arg(program));
}

void Tmain::BitBtn19Click()
{
    if (!administrationAllowed(false))
        return;
    // The flag is handed to Tlogcheckw::start on each open, so the clear button matches the
    // current login.
    const bool administrator = loadSession().isAdministrator();
    m_idleOn = false;
    m_context.windows->open(screen::Tlogcheckw, this, [administrator](QWidget *w) {
        if (auto *history = qobject_cast<Tlogcheckw *>(w))
            history->start(administrator);
    });
}

void Tmain::SpeedButton1Click()
{
    m_idleOn = false;
    // Opened as a sub-screen showing the version information, with idle counting paused like any
    // other screen.
    m_context.windows->openSub(screen::Topeningw, this);
}

bool Tmain::event(QEvent *event)
{
    // hintshow: the long hint of the control under the mouse goes to the status bar.
    if (event->type() == QEvent::StatusTip) {
        StatusBar1->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QWidget::event(event);
}

void Tmain::closeEvent(QCloseEvent *event)
{
    // m_closing makes FormClose run only once, even when close() is reached a second time, such as
    // from a logout already in progress.
    if (!m_closing) {
        m_closing = true;
        FormClose();
    }
    event->accept();
}

void Tmain::FormClose()
{
    // Stopping the timer first keeps an idle logout from firing during shutdown.
    Timer1->stop();
    m_idleOn = false;
    // What this PC's record says it holds goes back (before any login, only
    // what a failed login kept), whatever the session file now says. What
    // cannot be given back stays recorded, and the next start gives it back.
    Dialogs &dialogs = *m_context.dialogs;
    // Release is retried while the store is busy. A failure is reported and does not stop
    // closeDown or ended().
    runGuarded(dialogs, [&] { retryWhileBusy(dialogs, [&] { Network(m_folders).releaseHeld(); }); });
    closeDown(m_folders);
    emit ended();
}

} // namespace tvr
