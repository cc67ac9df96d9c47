#pragma once

// The whole main program in a test: the start-up with every screen registered
// as Tavrino's entry registers them, in a program folder of its own whose data
// files the main menu's filecheck makes, with scripted dialogs and a test
// clock; helpers to walk from window to window the way the user does and to
// keep a picture of each window.

#include "platform/ui/grid.h"
#include "programs/allscreens/allscreens.h"
#include "tests/support/programstart.h"
#include "tests/roster/fixture.h"
#include "tests/support/screen.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace tvr::test {

// Message and error boxes shown for real, modal, on the program's event loop;
// OK is pressed on each as soon as it is up, as a user would. Every box is also
// recorded in `script`, which answers the questions.
//
// After answerWithEnter() the questions too are shown for real, and every box
// is answered with the Enter key, as a user who presses Enter, Enter does:
// a message gets OK, a question its default answer.
class RealBoxes : public Dialogs
{
public:
    explicit RealBoxes(ScriptedDialogs &script) : m_script(script)
    {
        QObject::connect(&m_okPresser, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // A desktop gives the new box the focus first; the user reads, then presses OK.
            if (!box->isActiveWindow()) {
                box->activateWindow();
                return;
            }
            ++m_pressed;
            if (!m_enter) {
                box->accept();
                return;
            }
            if (!m_pictureTag.isEmpty())
                onScreen(box).save(outputFolder()
                                   + QStringLiteral("/e2e_%1_box%2.png").arg(m_pictureTag).arg(m_pressed));
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        m_okPresser.start(20);
    }

    // Shows the questions too and presses Enter on every box; with a tag,
    // each box is pictured first as e2e_<tag>_box<n>.png.
    void answerWithEnter(const QString &pictureTag = QString())
    {
        m_enter = true;
        m_pictureTag = pictureTag;
    }
    struct Asked
    {
        QString text;
        DefaultAnswer defaultAnswer;
        bool answer;
    };
    // The questions shown for real, oldest first.
    const std::vector<Asked> &asked() const { return m_asked; }

    void message(const QString &text) override
    {
        m_script.message(text);
        m_real.message(text);
    }
    void error(const QString &text) override
    {
        m_script.error(text);
        m_real.error(text);
    }
    bool confirm(const QString &text, DefaultAnswer defaultAnswer) override
    {
        if (!m_enter)
            return m_script.confirm(text, defaultAnswer);
        const bool answer = m_real.confirm(text, defaultAnswer);
        m_asked.push_back({text, defaultAnswer, answer});
        return answer;
    }
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &defaultText,
                                 Echo echo) override
    {
        return m_script.input(caption, prompt, defaultText, echo);
    }
    std::optional<QString> openFile(const QString &filter, const QString &folder) override
    {
        return m_script.openFile(filter, folder);
    }

    // Waits (at most a few seconds) until OK was pressed on `count` boxes in all.
    bool waitForPressed(int count)
    {
        for (int i = 0; i < 300 && m_pressed < count; ++i)
            QTest::qWait(10);
        return m_pressed >= count;
    }
    int pressed() const { return m_pressed; }

private:
    ScriptedDialogs &m_script;
    QtDialogs m_real;
    QTimer m_okPresser;
    int m_pressed = 0;
    bool m_enter = false;
    QString m_pictureTag;
    std::vector<Asked> m_asked;
};

// Ticks a radio button or check box as a keyboard user does: the focus on
// it, then the space bar.
inline void pressSpaceOn(QAbstractButton *button)
{
    button->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCoreApplication::processEvents();
}

// Toggles a radio button or check box as an assistive tool does, through its
// accessible toggle action.
inline void toggleAsAssistiveTool(QAbstractButton *button)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(face && face->actionInterface());
    face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
}

// Goes to a cell and types as the keyboard does: digits key by key (the first
// opens the editor), Japanese as the input method commits it into the editor
// that F2 opened; Return leaves the editor.
inline void typeIntoCell(Grid *grid, int col, int row, const QString &text)
{
    ASSERT_TRUE(grid->setCurrent(col, row));
    grid->setFocus();
    if (text.front().unicode() < 0x80) {
        for (QChar c : text)
            QTest::keyClicks(grid->cellEditor() ? grid->cellEditor() : static_cast<QWidget *>(grid), QString(c));
    } else {
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_NE(grid->cellEditor(), nullptr);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(grid->cellEditor(), &commit);
    }
    ASSERT_NE(grid->cellEditor(), nullptr);
    QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(grid->cellEditor(), nullptr);
}

struct ProgramRun : ProgramStart
{
    // Starts the program with every subsystem's screens, as Tavrino's entry does.
    bool startProgram() { return startWith(registerAllScreens); }

    // Windows closed with DestroyOnClose go at once.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The button of that name in a window; a failure when there is none.
    static QAbstractButton *button(QWidget *window, const char *name)
    {
        auto *b = window ? window->findChild<QAbstractButton *>(QLatin1String(name)) : nullptr;
        if (!b)
            ADD_FAILURE() << "no button " << name << " in "
                          << (window ? window->objectName().toStdString() : std::string("nothing"));
        return b;
    }

    // Saves a picture of the window as the screen shows it (not a fresh
    // rendering) into the test output folder as e2e_<tag>.png.
    static void picture(QWidget *window, const QString &tag)
    {
        const QString file = outputFolder() + QStringLiteral("/e2e_") + tag + QStringLiteral(".png");
        EXPECT_TRUE(onScreen(window).save(file)) << file.toStdString();
    }

    // Presses `press` on `opener` and checks that the window `name` is shown
    // and the opener hidden. Returns the window (nullptr when none opened).
    QWidget *openFrom(QWidget *opener, QAbstractButton *press, ScreenId name, const QString &tag = QString())
    {
        if (!press)
            return nullptr;
        EXPECT_TRUE(press->isEnabled()) << press->objectName().toStdString();
        press->click();
        QWidget *window = windows().find(name);
        EXPECT_TRUE(window && window->isVisible()) << name.name().toStdString() << " is not shown";
        EXPECT_FALSE(opener->isVisible()) << opener->objectName().toStdString() << " stays shown";
        if (window)
            picture(window, tag.isEmpty() ? name.name() : tag);
        return window;
    }

    // Presses the window's return button and checks that it is gone and the
    // opener shown again.
    void leaveBy(QWidget *window, const char *returnButton, QWidget *opener)
    {
        if (!window)
            return;
        const QString name = window->objectName();
        const QPointer<QWidget> still = window;
        if (QAbstractButton *b = button(window, returnButton))
            b->click();
        settle();
        EXPECT_FALSE(still && still->isVisible()) << name.toStdString() << " stays shown";
        EXPECT_TRUE(opener->isVisible()) << opener->objectName().toStdString() << " is not shown again";
    }
};

} // namespace tvr::test
