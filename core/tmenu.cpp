/*
 * Implements the homeroom menu. Five ScreenEntry constants pair each button's screen with its
 * entry operation, and screensOpened lists the same five. windowstart enables each button only
 * when the registry can open its screen, fills the labels from the session file, and enables
 * career entry, recording the homeroom class, only when the session allows it and the screen
 * exists. The click handlers open their entries through the window registry. Class change and
 * career entry first run a refusal check, which can stop them with a message.
 */
#include "core/tmenu.h"

#include "core/appcontext.h"
#include "core/lib/homeroom.h"
#include "core/lib/session.h"
#include "core/screennames.h"
#include "platform/codec.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/registry.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvr {
namespace {

// Attendance is opened with no entry operation given.
const ScreenEntry Attendance{screen::Ttsyussekiw, {}};
const ScreenEntry GradeList{screen::Tclasshw, entry::classhstart};
const ScreenEntry Abstracts{screen::Tshohonw, entry::shohonstart};
const ScreenEntry ClassChange{screen::Tbunruiw, entry::windowstarta};
const ScreenEntry CareerData{screen::Ttvsinput3w, entry::Start};

} // namespace

QList<ScreenEntry> Ttmenuw::screensOpened() { return {Attendance, GradeList, Abstracts, ClassChange, CareerData}; }

Ttmenuw::Ttmenuw(AppContext &context, QWidget *parent) : QWidget(parent, ScreenWindowFlags), m_context(context)
{
    setUpScreen(this, screen::Ttmenuw, QStringLiteral("担任作業メニュー"));

    auto *layout = new QVBoxLayout(this);
    Label1 = named(new QLabel(this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    auto addButton = [this, layout](const char *name, const QString &caption) {
        QPushButton *button = makeButton(this, name, caption, 36);
        layout->addWidget(button);
        return button;
    };
    BitBtn1 = addButton("BitBtn1", QStringLiteral("出欠の入力・印刷"));
    BitBtn2 = addButton("BitBtn2", QStringLiteral("成績一覧表の印刷"));
    BitBtn6 = addButton("BitBtn6", QStringLiteral("抄本の印刷"));
    BitBtn3 = addButton("BitBtn3", QStringLiteral("クラス替データ入力"));
    BitBtn5 = addButton("BitBtn5", QStringLiteral("進路データ入力"));
    BitBtn4 = addButton("BitBtn4", QStringLiteral("メインメニューに戻る"));

    Dialogs &dialogs = *m_context.dialogs;
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Ttmenuw::BitBtn1Click, dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Ttmenuw::BitBtn2Click, dialogs);
    connectGuarded(BitBtn6, &QPushButton::clicked, this, &Ttmenuw::BitBtn6Click, dialogs);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &Ttmenuw::BitBtn3Click, dialogs);
    connectGuarded(BitBtn5, &QPushButton::clicked, this, &Ttmenuw::BitBtn5Click, dialogs);
    connectGuarded(BitBtn4, &QPushButton::clicked, this, &Ttmenuw::BitBtn4Click, dialogs);
}

// A button whose screen belongs to a subsystem not built into this program stays disabled.
void Ttmenuw::windowstart()
{
    const WindowRegistry &windows = *m_context.windows;
    BitBtn1->setEnabled(windows.canOpen(Attendance.screen, Attendance.entry));
    BitBtn2->setEnabled(windows.canOpen(GradeList.screen, GradeList.entry));
    BitBtn6->setEnabled(windows.canOpen(Abstracts.screen, Abstracts.entry));
    BitBtn3->setEnabled(windows.canOpen(ClassChange.screen, ClassChange.entry));
    // Career entry starts off and m_classNumber is reset, so a class from an earlier session is
    // never handed on.
    BitBtn5->setEnabled(false);
    m_classNumber = 0;

    const Session session = Session::load(m_context.programFolder);
    Label1->setText(sjis::decode(session.line(35)) + QStringLiteral("年") + sjis::decode(session.line(36))
                    + QStringLiteral("組"));
    Label2->setText(sjis::decode(session.teacherName()) + QStringLiteral(" 先生"));
    // Both conditions are needed: the session and folder must allow career entry, and the screen
    // must be registered.
    if (careerEntryEnabled(session, m_context.programFolder) && windows.canOpen(CareerData.screen, CareerData.entry)) {
        BitBtn5->setEnabled(true);
        m_classNumber = session.homeroomClass();
    }
}

void Ttmenuw::openScreen(const ScreenEntry &target) { m_context.windows->openNamed(target.screen, this, target.entry); }

void Ttmenuw::BitBtn1Click() { openScreen(Attendance); }

void Ttmenuw::BitBtn2Click() { openScreen(GradeList); }

void Ttmenuw::BitBtn6Click() { openScreen(Abstracts); }

void Ttmenuw::BitBtn3Click()
{
    // The session is read again at the click, not taken from windowstart.
    const QString refusal = classChangeRefusal(Session::load(m_context.programFolder), m_context.dataFolder);
    if (!refusal.isEmpty()) {
        m_context.dialogs->message(refusal);
        return;
    }
    openScreen(ClassChange);
}

void Ttmenuw::BitBtn5Click()
{
    const QString refusal = careerEntryRefusal(m_context.programFolder);
    if (!refusal.isEmpty()) {
        m_context.dialogs->message(refusal);
        return;
    }
    // m_classNumber is the value recorded in windowstart; the button can only be pressed after it
    // was set.
    m_context.windows->create(CareerData.screen)->setProperty("homeroomClass", m_classNumber);
    openScreen(CareerData);
}

// The registry decides where the menu returns to.
void Ttmenuw::BitBtn4Click() { m_context.windows->leave(this); }

void Ttmenuw::closeEvent(QCloseEvent *event)
{
    // No close box: left only through "メインメニューに戻る".
    event->setAccepted(m_context.windows->closing());
}

} // namespace tvr
