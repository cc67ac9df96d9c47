#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QCoreApplication;
class QWidget;

namespace tvr {

// The one route to message, error, confirmation, input and open-file boxes.
// Screens get a Dialogs through their context and never call QMessageBox or
// QFileDialog themselves, so tests can answer every box.
//
// Texts are the system's own texts. A "\r" in a text is one character of it
// and is shown as a line break.
class Dialogs
{
public:
    enum class Echo
    {
        Normal,
        Password
    };
    // The answer that Enter (the default button) gives to a question.
    // NoByDefault for every question whose Yes throws away typed work or
    // stored data, so that a second Enter after a message keeps the work.
    enum DefaultAnswer
    {
        YesByDefault,
        NoByDefault
    };

    virtual ~Dialogs() = default;

    // Information box with an OK button.
    virtual void message(const QString &text) = 0;
    // The error box: shows the message of a failed operation (the guard calls it).
    virtual void error(const QString &text) = 0;
    // Yes/No question; true for Yes. Closing the box counts as No. Each
    // question chooses its default answer.
    virtual bool confirm(const QString &text, DefaultAnswer defaultAnswer) = 0;
    // Input box with a caption, a prompt and a default text. The answer as typed,
    // or nullopt when cancelled. Echo::Password masks the typing.
    virtual std::optional<QString> input(const QString &caption, const QString &prompt, const QString &defaultText,
                                         Echo echo = Echo::Normal)
        = 0;
    // Open-file dialog. filter: Qt name filter ("CSV (*.csv)"), empty for all
    // files; folder: the folder it starts in, empty for the current one. The
    // chosen file's path, or nullopt when cancelled.
    virtual std::optional<QString> openFile(const QString &filter, const QString &folder) = 0;
};

// Opened by the grid around its cell editor's own signal and event handlers.
// A box started there would run an event loop inside the handler, and that
// loop can destroy the editor under it. While one is open, QtDialogs queues
// message and error boxes and shows them, in order, as soon as the event loop
// is back; the handler goes on with the outcome at once. Questions need their
// answer and are never asked from inside an editor's handler.
class BoxDeferral
{
public:
    BoxDeferral();
    ~BoxDeferral();
    BoxDeferral(const BoxDeferral &) = delete;
    BoxDeferral &operator=(const BoxDeferral &) = delete;
    static bool active();
};

// Dialogs on screen, modal to the active window. Captions: the application's
// display name for information and error boxes, "確認" for questions.
class QtDialogs : public Dialogs
{
public:
    void message(const QString &text) override;
    void error(const QString &text) override;
    bool confirm(const QString &text, DefaultAnswer defaultAnswer) override;
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &defaultText,
                                 Echo echo = Echo::Normal) override;
    std::optional<QString> openFile(const QString &filter, const QString &folder) override;
};

// A text as shown on screen: each "\r" (and "\r\n") becomes a line break.
QString displayText(const QString &text);

// Dialogs for tests: records every box shown, in order, and answers questions
// from queues filled beforehand. A question with no queued answer, or of
// another kind than the next queued one, is a test failure: the failure
// handler is called (else the default one, else qFatal with the question) and
// the box answers No / cancelled.
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind
    {
        Message,
        Error,
        Confirm,
        Input,
        OpenFile
    };
    struct Shown
    {
        Kind kind;
        QString text;                               // message, error or question text; for Input the prompt
        QString caption;                            // Input: its caption; OpenFile: the filter
        QString extra;                              // Input: the default text; OpenFile: the folder
        Echo echo = Echo::Normal;                   // Input: whether the typing was masked
        DefaultAnswer defaultAnswer = YesByDefault; // Confirm: the answer Enter gives
    };

    // Queue answers, consumed in order by the questions.
    ScriptedDialogs &answerYes();
    ScriptedDialogs &answerNo();
    ScriptedDialogs &answerInput(std::optional<QString> text);
    ScriptedDialogs &answerOpenFile(std::optional<QString> path);

    // Called with a description when a question arrives that no answer fits.
    void setFailureHandler(std::function<void(const QString &)> handler);
    // The handler of every ScriptedDialogs that has none of its own; a test
    // program sets it once, so that such a question fails the running test
    // and the other tests still run.
    static void setDefaultFailureHandler(std::function<void(const QString &)> handler);

    // Everything shown so far, oldest first.
    const std::vector<Shown> &shown() const { return m_shown; }
    // Texts of the shown boxes of one kind, oldest first.
    QStringList texts(Kind kind) const;
    QStringList messages() const { return texts(Kind::Message); }
    QStringList errors() const { return texts(Kind::Error); }
    QStringList questions() const { return texts(Kind::Confirm); }
    // The questions asked with No as their default answer, oldest first.
    QStringList questionsNoByDefault() const;
    // Number of queued answers not used yet.
    int pendingAnswers() const { return int(m_answers.size()); }
    // Forget what was shown (queued answers stay).
    void clearShown() { m_shown.clear(); }

    void message(const QString &text) override;
    void error(const QString &text) override;
    bool confirm(const QString &text, DefaultAnswer defaultAnswer) override;
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &defaultText,
                                 Echo echo = Echo::Normal) override;
    std::optional<QString> openFile(const QString &filter, const QString &folder) override;

private:
    struct Answer
    {
        Kind kind;
        bool yes = false;
        bool given = false; // Input/OpenFile: false means cancelled
        QString text;
    };
    bool take(Kind kind, const QString &question, Answer &answer);

    std::vector<Shown> m_shown;
    std::deque<Answer> m_answers;
    std::function<void(const QString &)> m_failure;
};

// Loads Qt's Japanese translation (qtbase_ja from Qt's translations folder)
// into the application, so standard buttons read "はい", "いいえ", "キャンセル".
// Returns false when the translation file is not installed. Installs it once
// however often it is called.
bool installJapaneseTranslation(QCoreApplication &app);

} // namespace tvr
