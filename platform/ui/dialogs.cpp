/*
 * Shows message, error, confirmation, input and open-file boxes through Qt widgets, and provides
 * ScriptedDialogs with the same calls. ScriptedDialogs records each box it is asked for and
 * answers from a queue filled in advance. Message and error boxes asked for while a BoxDeferral
 * object lives are queued and shown later from the event loop, in the order asked. A queued answer
 * of the wrong kind, or none, is reported through a per-object handler, else a shared default one,
 * else qFatal.
 */
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include <deque>
#include <utility>

namespace tvr {

QString displayText(const QString &text)
{
    QString shown = text;
    // "\r\n" goes first so that it becomes one line break, not two: "a\r\nb\rc" becomes "a\nb\nc".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

namespace {

QWidget *parentWindow() { return QApplication::activeWindow(); }

QString boxCaption() { return QGuiApplication::applicationDisplayName(); }

void showBox(QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, boxCaption(), displayText(text), QMessageBox::Ok, parentWindow());
    // Plain text, so a message containing '<' is never taken for rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Nesting count of live BoxDeferral objects; boxes show at once only at zero.
int deferralDepth = 0;
std::deque<std::pair<QMessageBox::Icon, QString>> deferredBoxes;

void showDeferredBoxes()
{
    // Each box is popped before it is shown, and exec runs a nested event loop, so boxes queued
    // while one is open are shown after it by this same loop.
    while (!deferredBoxes.empty()) {
        const auto [icon, text] = deferredBoxes.front();
        deferredBoxes.pop_front();
        showBox(icon, text);
    }
}

void showOrDefer(QMessageBox::Icon icon, const QString &text)
{
    // Once anything is queued, later boxes queue too, even with no deferral active, so their order
    // is kept.
    if (!BoxDeferral::active() && deferredBoxes.empty())
        return showBox(icon, text);
    // The drain is scheduled only when the queue goes from empty to non-empty, so one pending call
    // serves every box queued behind it.
    if (deferredBoxes.empty())
        QTimer::singleShot(0, qApp, &showDeferredBoxes);
    deferredBoxes.emplace_back(icon, text);
}

} // namespace

BoxDeferral::BoxDeferral() { ++deferralDepth; }
BoxDeferral::~BoxDeferral() { --deferralDepth; }
bool BoxDeferral::active() { return deferralDepth > 0; }

void QtDialogs::message(const QString &text) { showOrDefer(QMessageBox::Information, text); }

void QtDialogs::error(const QString &text) { showOrDefer(QMessageBox::Critical, text); }

bool QtDialogs::confirm(const QString &text, DefaultAnswer defaultAnswer)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("確認"), displayText(text),
                    QMessageBox::Yes | QMessageBox::No, parentWindow());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultAnswer == NoByDefault ? QMessageBox::No : QMessageBox::Yes);
    // Closing with Escape counts as No.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::input(const QString &caption, const QString &prompt, const QString &defaultText,
                                        Echo echo)
{
    bool ok = false;
    const QString answer
        = QInputDialog::getText(parentWindow(), caption, displayText(prompt),
                                echo == Echo::Password ? QLineEdit::Password : QLineEdit::Normal, defaultText, &ok);
    // A cancelled dialog gives nullopt, unlike an accepted empty text.
    if (!ok)
        return std::nullopt;
    return answer;
}

std::optional<QString> QtDialogs::openFile(const QString &filter, const QString &folder)
{
    const QString path = QFileDialog::getOpenFileName(parentWindow(), QString(), folder, filter);
    // An empty path is how the dialog reports a cancel.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// ---- ScriptedDialogs ----

namespace {

QString kindName(ScriptedDialogs::Kind kind)
{
    switch (kind) {
    case ScriptedDialogs::Kind::Message: return QStringLiteral("message");
    case ScriptedDialogs::Kind::Error: return QStringLiteral("error");
    case ScriptedDialogs::Kind::Confirm: return QStringLiteral("confirmation");
    case ScriptedDialogs::Kind::Input: return QStringLiteral("input box");
    case ScriptedDialogs::Kind::OpenFile: return QStringLiteral("open-file dialog");
    }
    return QString();
}

} // namespace

ScriptedDialogs &ScriptedDialogs::answerYes()
{
    // The fields are kind, yes, given and text, in the order the answering methods read them.
    m_answers.push_back({Kind::Confirm, true, false, QString()});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerNo()
{
    m_answers.push_back({Kind::Confirm, false, false, QString()});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerInput(std::optional<QString> text)
{
    // answerInput(std::nullopt) queues a cancel: given is false, so input returns nullopt.
    m_answers.push_back({Kind::Input, false, text.has_value(), text.value_or(QString())});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerOpenFile(std::optional<QString> path)
{
    m_answers.push_back({Kind::OpenFile, false, path.has_value(), path.value_or(QString())});
    return *this;
}

void ScriptedDialogs::setFailureHandler(std::function<void(const QString &)> handler)
{
    m_failure = std::move(handler);
}

namespace {
// Shared by every ScriptedDialogs; a handler set on one object takes precedence over it in take.
std::function<void(const QString &)> &defaultFailure()
{
    static std::function<void(const QString &)> handler;
    return handler;
}
} // namespace

void ScriptedDialogs::setDefaultFailureHandler(std::function<void(const QString &)> handler)
{
    defaultFailure() = std::move(handler);
}

QStringList ScriptedDialogs::texts(Kind kind) const
{
    QStringList result;
    for (const Shown &s : m_shown)
        if (s.kind == kind)
            result.append(s.text);
    return result;
}

// Answers are used strictly in queue order. On a kind mismatch the queue is left as it is, the
// problem is reported, and false makes the caller answer No or nullopt.
bool ScriptedDialogs::take(Kind kind, const QString &question, Answer &answer)
{
    if (!m_answers.empty() && m_answers.front().kind == kind) {
        answer = m_answers.front();
        m_answers.pop_front();
        return true;
    }
    const QString problem = m_answers.empty()
                                ? QStringLiteral("unexpected %1 (no answer queued): %2").arg(kindName(kind), question)
                                : QStringLiteral("unexpected %1 (next queued answer is for a %2): %3")
                                      .arg(kindName(kind), kindName(m_answers.front().kind), question);
    if (m_failure)
        m_failure(problem);
    else if (defaultFailure())
        defaultFailure()(problem);
    else
        qFatal("ScriptedDialogs: %s", qPrintable(problem));
    return false;
}

// Messages and errors are only recorded; they never use up a queued answer.
void ScriptedDialogs::message(const QString &text) { m_shown.push_back({Kind::Message, text, QString(), QString()}); }

void ScriptedDialogs::error(const QString &text) { m_shown.push_back({Kind::Error, text, QString(), QString()}); }

QStringList ScriptedDialogs::questionsNoByDefault() const
{
    QStringList result;
    for (const Shown &s : m_shown)
        if (s.kind == Kind::Confirm && s.defaultAnswer == NoByDefault)
            result.append(s.text);
    return result;
}

bool ScriptedDialogs::confirm(const QString &text, DefaultAnswer defaultAnswer)
{
    // Recorded before answering, so texts() lists even a question that had no matching answer.
    m_shown.push_back({Kind::Confirm, text, QString(), QString(), Echo::Normal, defaultAnswer});
    Answer answer{};
    return take(Kind::Confirm, text, answer) && answer.yes;
}

std::optional<QString> ScriptedDialogs::input(const QString &caption, const QString &prompt, const QString &defaultText,
                                              Echo echo)
{
    m_shown.push_back({Kind::Input, prompt, caption, defaultText, echo});
    Answer answer{};
    if (!take(Kind::Input, prompt, answer) || !answer.given)
        return std::nullopt;
    return answer.text;
}

std::optional<QString> ScriptedDialogs::openFile(const QString &filter, const QString &folder)
{
    // For an open-file dialog, the filter and folder fill the slots that hold caption and default
    // text for an input box.
    m_shown.push_back({Kind::OpenFile, QString(), filter, folder});
    Answer answer{};
    if (!take(Kind::OpenFile, filter, answer) || !answer.given)
        return std::nullopt;
    return answer.text;
}

// ---- translation ----

bool installJapaneseTranslation(QCoreApplication &app)
{
    // The object name lets a repeated call find the translator already installed instead of adding
    // a second one.
    const QString name = QStringLiteral("tvrQtbaseJa");
    if (app.findChild<QTranslator *>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto *translator = new QTranslator(&app);
    translator->setObjectName(name);
    // A translator that fails to load is deleted and not installed.
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace tvr
