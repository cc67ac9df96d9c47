/*
 * Runs the login dialog. The constructor builds the name list, the masked password field, the
 * grade radios and the buttons. It then gives back a session that an unclosed earlier run of this
 * PC left, and begins the default session only if that worked. Every way of picking a name (a
 * click, keys in the list, Up/Down in the password field) ends in showName, which keeps m_lname
 * and the label in step with the current row. OK sends row, label bytes, password, grade and time
 * to login(); cancel and Esc both end in BitBtn2Click.
 */
#include "core/sentaku.h"

#include "core/lib/login.h"
#include "core/lib/network.h"
#include "core/lib/session.h"
#include "core/lib/settings.h"
#include "core/appcontext.h"
#include "core/screennames.h"
#include "platform/clock.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tvr {
namespace {

// Shows every typed character of the password as "#".
class HashEchoStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Only the password character is replaced; every other hint is answered by the base style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// While the login works (the lock of a shared file may hold it a few
// seconds): the wait cursor, and the OK button off so that it is not pressed
// again. Both are back before any box is shown.
class Waiting
{
public:
    Waiting(QWidget *window, QPushButton *ok) : m_ok(ok)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_ok->setEnabled(false);
        // The login holds the event loop until it ends: painted now, or never seen.
        window->repaint();
    }
    // Runs on every way out of the attempt's lambda, a thrown error included, so the button and
    // cursor never stay in the waiting state.
    ~Waiting()
    {
        m_ok->setEnabled(true);
        QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the override cursor a second time when it is destroyed.
    Waiting(const Waiting &) = delete;
    Waiting &operator=(const Waiting &) = delete;

private:
    QPushButton *m_ok;
};

} // namespace

Tsentakuw::Tsentakuw(AppContext &context, Folders folders, LoggedIn loggedIn, Cancelled cancelled, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_context(context),
      m_folders(std::move(folders)), m_loggedIn(std::move(loggedIn)), m_cancelled(std::move(cancelled))
{
    setUpScreen(this, screen::Tsentakuw, QStringLiteral("パスワード入力"));
    setModal(true);
    Dialogs &dialogs = *context.dialogs;

    ListBox1 = named(new QListWidget(this), "ListBox1");
    ListBox1->setMinimumWidth(170);

    auto *hint1 = new QLabel(QStringLiteral("左のボックスからお名前を選択してクリックして下さい"), this);
    auto *hint2 = new QLabel(QStringLiteral("パスワードを入力し､処理する学年を選んで下さい"), this);
    Lname = named(new QLabel(this), "Lname");
    QFont nameFont = Lname->font();
    nameFont.setPointSize(14);
    nameFont.setBold(true);
    Lname->setFont(nameFont);
    Lname->setMinimumHeight(28);

    Edit1 = named(new QLineEdit(this), "Edit1");
    // QWidget::setStyle does not take ownership, so the style is parented to the field and deleted
    // with it.
    auto *hashStyle = new HashEchoStyle;
    hashStyle->setParent(Edit1);
    Edit1->setStyle(hashStyle);
    Edit1->setEchoMode(QLineEdit::Password);
    // The password is taken as plain key presses, with no input-method composition.
    Edit1->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Lets eventFilter take Up and Down so that they move the name list while the focus stays in
    // the field.
    Edit1->installEventFilter(this);
    auto *hint3 = new QLabel(QStringLiteral("（入力した文字はパスワード保守のため ＃ で表示されます）"), this);

    GroupBox1 = named(new QGroupBox(QStringLiteral("学年選択"), this), "GroupBox1");
    auto *grades = new QHBoxLayout(GroupBox1);
    RadioButton1 = named(new QRadioButton(QStringLiteral("１年"), GroupBox1), "RadioButton1");
    RadioButton2 = named(new QRadioButton(QStringLiteral("２年"), GroupBox1), "RadioButton2");
    RadioButton3 = named(new QRadioButton(QStringLiteral("３年"), GroupBox1), "RadioButton3");
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        grades->addWidget(r);

    BitBtn1 = makeButton(this, "BitBtn1", QStringLiteral("OK"));
    // Only OK is a default button; with autoDefault off on the others, Enter presses OK whichever
    // button has the focus.
    BitBtn1->setDefault(true);
    BitBtn2 = makeButton(this, "BitBtn2", QStringLiteral("キャンセル"));
    BitBtn2->setAutoDefault(false);
    BitBtn3 = makeButton(this, "BitBtn3", QStringLiteral("パスワード変更"));
    BitBtn3->setAutoDefault(false);

    auto *right = new QVBoxLayout;
    right->addWidget(hint1);
    right->addWidget(Lname);
    right->addSpacing(8);
    right->addWidget(hint2);
    right->addWidget(Edit1);
    right->addWidget(hint3);
    right->addWidget(GroupBox1);
    right->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(right, 1);
    resize(620, 360);

    connectGuarded(BitBtn1, &QPushButton::clicked, this, &Tsentakuw::BitBtn1Click, dialogs);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &Tsentakuw::BitBtn2Click, dialogs);
    connectGuarded(BitBtn3, &QPushButton::clicked, this, &Tsentakuw::BitBtn3Click, dialogs);
    onCheckChange(RadioButton1, this, dialogs, [this] { RadioButtonClick(1); });
    onCheckChange(RadioButton2, this, dialogs, [this] { RadioButtonClick(2); });
    onCheckChange(RadioButton3, this, dialogs, [this] { RadioButtonClick(3); });
    connect(ListBox1, &QListWidget::itemClicked, this, &Tsentakuw::ListBox1Click);
    // Keys in the list move the selection too; the label follows, so "OK"
    // always checks the teacher it shows.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &Tsentakuw::showName);

    // Creation: no working grade, the grades of the settings, the list, the
    // default session file.
    m_grade = 0;
    // Each grade can be chosen only when the data folder's settings allow it; FormShow checks the
    // radio by itself when exactly one grade is left.
    const Settings shared = Settings::in(m_folders.data);
    RadioButton1->setEnabled(shared.gradeSelectable(1));
    RadioButton2->setEnabled(shared.gradeSelectable(2));
    RadioButton3->setEnabled(shared.gradeSelectable(3));

    // The names are kept as the raw bytes of the program folder's list and only decoded for
    // display. A problem is shown, but the dialog is still built with whatever names were read.
    const TeacherList list = teacherList(m_folders.program);
    m_names = list.names;
    for (const QByteArray &name : std::as_const(m_names))
        ListBox1->addItem(sjis::decode(name));
    if (!list.problem.isEmpty())
        dialogs.error(list.problem);

    // What a run of this PC that did not close still holds is given back
    // first. Given up or failed, it stays recorded for the next start, and
    // this one ends.
    runGuarded(dialogs,
               [&] { retryWhileBusy(dialogs, [&] { releaseLeftSession(m_folders, m_context.clock->now()); }); });
    // Success is judged by what the network still holds, not by the release call above, so a
    // release that was given up also ends this start with m_begun false.
    m_begun = runGuarded(dialogs, [&] {
        if (!Network(m_folders).held().none())
            throw Error(QStringLiteral("前回正常に終了しなかったログインを解除できませんでした\r"
                                       "次回の起動時にもう一度解除します"));
    });
    // Startup reads begun() right after construction and ends the run when it is false.
    if (m_begun)
        runGuarded(dialogs, [&] { session::begin(m_folders.program); });
}

void Tsentakuw::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base handling, on every show of the dialog.
    FormShow();
}

void Tsentakuw::FormShow()
{
    // With one grade enabled it is checked through checkAndFire, so m_grade is set without a
    // click; with two or three enabled, the teacher must choose one.
    QList<QRadioButton *> enabled;
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        if (r->isEnabled())
            enabled.append(r);
    if (enabled.size() == 1)
        checkAndFire(enabled.first(), true);
    Edit1->setFocus();
}

void Tsentakuw::RadioButtonClick(int grade)
{
    m_grade = grade;
    Edit1->setFocus();
}

void Tsentakuw::ListBox1Click()
{
    showName(ListBox1->currentRow());
    Edit1->setFocus();
}

void Tsentakuw::showName(int row)
{
    // An empty entry clears the label, so "OK" cannot log in the teacher shown before.
    m_lname = row >= 0 && row < m_names.size() ? m_names.at(row) : QByteArray();
    Lname->setText(sjis::decode(m_lname));
}

bool Tsentakuw::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        // Up and Down are consumed here and never reach the line edit; every other key and event
        // goes on to QDialog.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Edit1KeyDown(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tsentakuw::Edit1KeyDown(int key)
{
    // Examples with five names: no selection and Down gives row 0; row 4 and Down stays at 4; row
    // 0 and Up stays at 0; no selection and Up does nothing.
    const int row = ListBox1->currentRow();
    if (key == Qt::Key_Up) {
        if (row < 0)
            return;
        ListBox1->setCurrentRow(std::max(row - 1, 0));
    } else {
        ListBox1->setCurrentRow(row < 0 ? 0 : std::min(row + 1, ListBox1->count() - 1));
    }
    // Also needed at the ends of the list, where the row does not change and currentRowChanged is
    // not emitted.
    showName(ListBox1->currentRow());
    Edit1->setFocus();
}

void Tsentakuw::BitBtn1Click()
{
    LoginRequest request;
    // The selected row and the label's bytes go into the request side by side; an empty label
    // means no name is chosen.
    request.index = ListBox1->currentRow();
    request.listedName = m_lname;
    request.password = Edit1->text();
    request.grade = m_grade;
    request.at = m_context.clock->now();

    // The field is emptied after every attempt, also one that failed with an error.
    struct ClearField
    {
        QLineEdit *edit;
        ~ClearField()
        {
            edit->clear();
            edit->setFocus();
        }
    } clear{Edit1};

    LoginOutcome outcome = LoginOutcome::BadInput;
    // A false result means the attempt was given up or failed; this method then returns without a
    // message of its own.
    if (!retryWhileBusy(*m_context.dialogs, [&] {
            // Lives for one attempt only, so the cursor and the button are restored between
            // retries.
            const Waiting waiting(this, BitBtn1);
            outcome = login(m_folders, request);
        }))
        return;
    if (outcome != LoginOutcome::LoggedIn) {
        m_context.dialogs->message(loginMessage(outcome));
        return;
    }
    // The dialog is accepted before m_loggedIn runs, so the exec that shows it returns Accepted;
    // in Startup the callback begins the main menu.
    accept();
    if (m_loggedIn)
        m_loggedIn();
}

void Tsentakuw::BitBtn2Click()
{
    // The dialog ends as Rejected before m_cancelled, which Startup supplies as closing the main
    // window.
    done(QDialog::Rejected);
    if (m_cancelled)
        m_cancelled();
}

void Tsentakuw::reject()
{
    // Esc and any other reject take the same path as the cancel button, so the cancelled callback
    // also runs.
    runGuarded(*m_context.dialogs, [this] { BitBtn2Click(); });
}

void Tsentakuw::BitBtn3Click()
{
    Dialogs &dialogs = *m_context.dialogs;
    // Puts the focus back in the password field on every return.
    struct Refocus
    {
        QLineEdit *edit;
        ~Refocus() { edit->setFocus(); }
    } refocus{Edit1};

    const int index = ListBox1->currentRow();
    // The current password must first match the chosen teacher. Only a wrong password clears the
    // field; other refusals keep what was typed.
    const PasswordChange check = checkPasswordChange(m_folders, index, m_lname, Edit1->text());
    if (check != PasswordChange::Allowed) {
        dialogs.message(passwordChangeMessage(check));
        if (check == PasswordChange::WrongPassword)
            Edit1->clear();
        return;
    }
    const std::optional<QString> answer = dialogs.input(
        QStringLiteral("Password Entry Form"), QStringLiteral("新しいパスワードを半角８文字以内で入力して下さい"),
        QString(), Dialogs::Echo::Password);
    // A dismissed or empty answer ends the change silently and keeps the old password.
    if (!answer || answer->isEmpty())
        return;
    if (const auto problem = newPasswordProblem(*answer)) {
        dialogs.message(*problem);
        return;
    }
    // The entry is masked: a second entry catches a typo before it locks the teacher out.
    const std::optional<QString> again = dialogs.input(
        QStringLiteral("Password Entry Form"), QStringLiteral("確認のため、新しいパスワードをもう一度入力して下さい"),
        QString(), Dialogs::Echo::Password);
    if (!again)
        return;
    if (*again != *answer) {
        dialogs.message(QStringLiteral("入力された２つのパスワードが一致しません\rパスワードは変更されていません"));
        return;
    }
    // Nothing is stored until both entries match and the change is confirmed.
    if (!dialogs.confirm(QStringLiteral("以前のパスワードを破棄し\r新しいパスワードを保存してよろしいですか？"),
                         Dialogs::YesByDefault))
        return;
    storePassword(m_folders, index, *answer);
    dialogs.message(QStringLiteral("新しいパスワードでログインして下さい"));
}

} // namespace tvr
