/*
 * Checks ScriptedDialogs, which records every box in call order and answers each question from a
 * queue filled beforehand, sending any unexpected question to a failure handler. Also checks
 * displayText's line breaks, the Enter and Escape keys on QtDialogs questions, the Japanese
 * translation of Qt's standard buttons, and the guards. runGuarded, connectGuarded and guarded
 * turn an exception into an error box and let the program go on; runGuarded returns false when the
 * call threw.
 */
#include "platform/error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tvr;

namespace {

// Any question with no matching answer becomes a gtest failure; the dialogs are returned by value,
// handler included.
ScriptedDialogs failingOnSurprise()
{
    ScriptedDialogs d;
    d.setFailureHandler([](const QString &problem) { ADD_FAILURE() << problem.toStdString(); });
    return d;
}

} // namespace

TEST(ScriptedDialogs, RecordsBoxesAndAnswersQuestionsInOrder)
{
    ScriptedDialogs d = failingOnSurprise();
    // Answers are used in the order questions are asked: Yes, input "abc", No, a cancelled
    // open-file box, then a cancelled input.
    d.answerYes().answerInput(QStringLiteral("abc")).answerNo().answerOpenFile(std::nullopt).answerInput(std::nullopt);

    d.message(QStringLiteral("一行目\r二行目"));
    EXPECT_TRUE(d.confirm(QStringLiteral("よろしいですか？"), Dialogs::YesByDefault));
    EXPECT_EQ(d.input(QStringLiteral("Password Entry Form"), QStringLiteral("入力"), QString()), QStringLiteral("abc"));
    EXPECT_FALSE(d.confirm(QStringLiteral("二回目"), Dialogs::NoByDefault));
    EXPECT_EQ(d.openFile(QString(), QString()), std::nullopt);
    EXPECT_EQ(d.input(QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("def")), std::nullopt);
    d.error(QStringLiteral("失敗"));

    // All five queued answers were used.
    EXPECT_EQ(d.pendingAnswers(), 0);
    // Seven boxes were shown: message, confirm, input, confirm, openFile, input, error. So entry 2
    // is the first input, whose caption is checked, and entry 5 is the second input, whose default
    // text is checked.
    ASSERT_EQ(d.shown().size(), 7u);
    // "\r" is kept as one character of the text.
    EXPECT_EQ(d.messages(), QStringList{QString::fromUtf8("一行目\r二行目")});
    EXPECT_EQ(d.questions(), (QStringList{QStringLiteral("よろしいですか？"), QStringLiteral("二回目")}));
    EXPECT_EQ(d.questionsNoByDefault(), QStringList{QStringLiteral("二回目")});
    EXPECT_EQ(d.errors(), QStringList{QStringLiteral("失敗")});
    EXPECT_EQ(d.shown()[2].caption, QStringLiteral("Password Entry Form"));
    EXPECT_EQ(d.shown()[5].extra, QStringLiteral("def"));
}

TEST(ScriptedDialogs, UnexpectedQuestionFailsAndAnswersNo)
{
    ScriptedDialogs d;
    QStringList problems;
    d.setFailureHandler([&](const QString &p) { problems << p; });
    // Nothing is queued, so the handler is told and the answer is No.
    EXPECT_FALSE(d.confirm(QStringLiteral("質問"), Dialogs::YesByDefault));
    d.answerInput(QStringLiteral("x"));
    // The queued answer is for an input box, so this confirm does not match it; it is reported and
    // answered No.
    EXPECT_FALSE(d.confirm(QStringLiteral("違う種類"), Dialogs::YesByDefault));
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("質問")));
    EXPECT_TRUE(problems[1].contains(QStringLiteral("input box")));
    EXPECT_EQ(d.pendingAnswers(), 1); // the mismatched answer stays queued
}

TEST(Dialogs, CarriageReturnIsShownAsLineBreak)
{
    // A lone "\r" becomes "\n", and "\r\n" becomes a single "\n" rather than two breaks.
    EXPECT_EQ(displayText(QString::fromUtf8("他の先生がネットワーク上で作業中です\rしばらくしてから")),
              QString::fromUtf8("他の先生がネットワーク上で作業中です\nしばらくしてから"));
    EXPECT_EQ(displayText(QStringLiteral("a\r\nb")), QStringLiteral("a\nb"));
}

// Enter on a question gives the answer its asker chose as the default; Escape
// is always No.
TEST(QtDialogs, EnterGivesTheQuestionsDefaultAnswer)
{
    struct Case
    {
        Dialogs::DefaultAnswer defaultAnswer;
        Qt::Key key;
        bool answer;
    };
    for (const Case &c :
         {Case{Dialogs::YesByDefault, Qt::Key_Return, true}, Case{Dialogs::NoByDefault, Qt::Key_Return, false},
          Case{Dialogs::NoByDefault, Qt::Key_Enter, false}, Case{Dialogs::YesByDefault, Qt::Key_Escape, false}}) {
        bool defaultHasFocus = false;
        // A zero-delay timer fires only once confirm's modal loop is running, so the box exists.
        // The timer sends the key to the focused button, or to the box if no button has focus.
        QTimer::singleShot(0, [&] {
            QWidget *box = QApplication::activeModalWidget();
            ASSERT_TRUE(box);
            auto *focused = qobject_cast<QPushButton *>(box->focusWidget());
            defaultHasFocus = focused && focused->isDefault();
            QTest::keyClick(focused ? static_cast<QWidget *>(focused) : box, c.key);
        });
        EXPECT_EQ(QtDialogs().confirm(QStringLiteral("保存せずに戻りますか？"), c.defaultAnswer), c.answer);
        EXPECT_TRUE(defaultHasFocus); // the key goes to the default button
    }
}

TEST(Dialogs, JapaneseTranslationTranslatesStandardButtons)
{
    // The translator is installed into qApp. Then the "&Yes" text in the QPlatformTheme context no
    // longer reads as the source text.
    ASSERT_TRUE(installJapaneseTranslation(*qApp));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

TEST(Guard, ErrorBecomesErrorBoxAndProgramGoesOn)
{
    ScriptedDialogs d = failingOnSurprise();
    int reached = 0;
    // The throw ends the lambda, so only the first increment runs. Together with the one at the
    // last call, reached ends at 2.
    EXPECT_FALSE(runGuarded(d, [&] {
        ++reached;
        throw Error(QStringLiteral("'x' は整数ではありません"));
        ++reached;
    }));
    EXPECT_FALSE(runGuarded(d, [] { throw std::runtime_error("disk full"); }));
    // bad_alloc gets its own wording, apart from other std::exception messages.
    EXPECT_FALSE(runGuarded(d, [] { throw std::bad_alloc(); }));
    EXPECT_TRUE(runGuarded(d, [&] { ++reached; }));
    EXPECT_EQ(reached, 2);
    // Failures of the run-time are worded, never shown as a bare name.
    EXPECT_EQ(d.errors(),
              (QStringList{QStringLiteral("'x' は整数ではありません"), QStringLiteral("処理を中止しました: disk full"),
                           QStringLiteral("メモリが足りないため処理を中止しました")}));
}

namespace {
// Gives handlers of the two shapes connectGuarded is used with here: one with no arguments, one
// taking clicked's bool.
class Screen : public QWidget
{
public:
    int clicks = 0;
    bool lastChecked = false;
    void BitBtn1Click()
    {
        ++clicks;
        throw Error(QStringLiteral("読み込めません"));
    }
    void CheckClick(bool checked)
    {
        lastChecked = checked;
        ++clicks;
    }
};
} // namespace

TEST(Guard, ConnectedHandlersRunThroughTheGuard)
{
    ScriptedDialogs d = failingOnSurprise();
    Screen screen;
    QPushButton button(&screen), check(&screen);
    check.setCheckable(true);
    connectGuarded(&button, &QPushButton::clicked, &screen, &Screen::BitBtn1Click, d);
    connectGuarded(&check, &QPushButton::clicked, &screen, &Screen::CheckClick, d);
    int lambdaRuns = 0;
    // guarded wraps a lambda so that a plain QObject::connect also goes through the guard.
    QObject::connect(&button, &QPushButton::clicked, &screen, guarded(d, [&] {
        ++lambdaRuns;
        throw Error(QStringLiteral("二つ目"));
    }));

    button.click();
    button.click();
    check.click();
    // The increment comes before the throw, so two button clicks and one check click make 3.
    EXPECT_EQ(screen.clicks, 3);
    // The first click on a checkable button checks it, so clicked passes true.
    EXPECT_TRUE(screen.lastChecked);
    EXPECT_EQ(lambdaRuns, 2);
    // Each of the two button clicks reaches two throwing handlers, so there are 4 errors. The
    // check handler throws nothing. The slot connected first reports first.
    EXPECT_EQ(d.errors().size(), 4);
    EXPECT_EQ(d.errors().front(), QStringLiteral("読み込めません"));
}
