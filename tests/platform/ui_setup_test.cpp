/*
 * Tests the check-change handlers and checkAndFire on radio buttons and check boxes, instance
 * locks kept as files in a folder, the font substitution table and the test clock. change() flips
 * a button by each of five routes: mouse, space bar, accessibility toggle action, setChecked and
 * checkAndFire. The check tests loop over all five routes, so a handler must behave alike
 * whichever route was taken. Handler errors are read back from ScriptedDialogs.
 */
#include "core/screennames.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/instancelock.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/fonts.h"
#include "tests/support/tempfolder.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QLockFile>
#include <QProcess>
#include <QRadioButton>
#include <QSysInfo>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tvr;

namespace {

// The ways a user or a program changes a box: a mouse click, the space bar,
// an assistive tool's action, code.
enum class Way
{
    Click,
    Space,
    Assistive,
    SetChecked,
    CheckAndFire
};

void change(QAbstractButton *button, Way way)
{
    switch (way) {
    case Way::Click: QTest::mouseClick(button, Qt::LeftButton); break;
    case Way::Space: QTest::keyClick(button, Qt::Key_Space); break;
    case Way::Assistive: {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
        // ASSERT_TRUE in a void helper returns from it on failure, so no action is tried without
        // an action interface.
        ASSERT_TRUE(face && face->actionInterface());
        face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        break;
    }
    // Both code routes flip to the opposite state, so each call changes the box as a click does.
    case Way::SetChecked: button->setChecked(!button->isChecked()); break;
    case Way::CheckAndFire: checkAndFire(button, !button->isChecked()); break;
    }
}

const Way allWays[] = {Way::Click, Way::Space, Way::Assistive, Way::SetChecked, Way::CheckAndFire};

// Owns the buttons as children and records which handlers ran.
struct Handlers : QWidget
{
    QStringList ran;
};

} // namespace

// Every way of checking a radio runs its handler once; the radio that goes
// off runs nothing.
TEST(CheckChange, RadioRunsItsHandlerWhenItBecomesCheckedHoweverItWasChecked)
{
    ScriptedDialogs d;
    for (Way way : allWays) {
        Handlers screen;
        auto *rb1 = new QRadioButton(QStringLiteral("1"), &screen);
        auto *rb2 = new QRadioButton(QStringLiteral("2"), &screen);
        rb2->move(0, 30);
        screen.show();
        // A handler may take no argument or the new state; both shapes are registered here.
        onCheckChange(rb1, &screen, d, [&screen] { screen.ran << QStringLiteral("RB1"); });
        onCheckChange(rb2, &screen, d, [&screen](bool on) { screen.ran << QStringLiteral("RB2 %1").arg(on); });
        // Checking rb1 from code already runs its handler, giving the first log entry; sharing a
        // parent makes the radios auto-exclusive, so rb2 turning on turns rb1 off without a call.
        rb1->setChecked(true);
        change(rb2, way);
        EXPECT_FALSE(rb1->isChecked());
        EXPECT_EQ(screen.ran, (QStringList{QStringLiteral("RB1"), QStringLiteral("RB2 1")})) << int(way);
    }
}

TEST(CheckChange, CheckBoxRunsItsHandlerOnEveryChangeWithItsNewState)
{
    ScriptedDialogs d;
    for (Way way : allWays) {
        Handlers screen;
        auto *box = new QCheckBox(QStringLiteral("CBE"), &screen);
        screen.show();
        QList<bool> ran;
        onCheckChange(box, &screen, d, [&ran](bool on) { ran << on; });
        change(box, way);
        // Two changes per route: on, then off, each reported with its new state.
        change(box, way);
        EXPECT_EQ(ran, (QList<bool>{true, false})) << int(way);
    }
}

TEST(CheckChange, HandlerErrorsGoToTheErrorBox)
{
    ScriptedDialogs d;
    Handlers screen;
    QCheckBox box(&screen);
    onCheckChange(&box, &screen, d, [] { throw Error(QStringLiteral("読み込めません")); });
    box.setChecked(true);
    // The thrown Error is caught around the handler, and its message reaches the error box instead
    // of escaping setChecked.
    EXPECT_EQ(d.errors(), QStringList{QStringLiteral("読み込めません")});
}

TEST(CheckAndFire, SetsTheStateAndUnchecksARadioWithoutRunningItsHandler)
{
    ScriptedDialogs d;
    Handlers screen;
    auto *rb1 = new QRadioButton(&screen);
    auto *rb2 = new QRadioButton(&screen);
    onCheckChange(rb1, &screen, d, [&screen] { screen.ran << QStringLiteral("RB1"); });
    onCheckChange(rb2, &screen, d, [&screen] { screen.ran << QStringLiteral("RB2"); });

    EXPECT_TRUE(checkAndFire(rb1, true));
    EXPECT_TRUE(checkAndFire(rb2, true));
    // checkAndFire returns whether the state changed; setting the state already held runs nothing.
    EXPECT_FALSE(checkAndFire(rb2, true)); // no change, no handler
    EXPECT_EQ(screen.ran, (QStringList{QStringLiteral("RB1"), QStringLiteral("RB2")}));

    // Unchecking a radio from code leaves the group empty and runs nothing.
    EXPECT_FALSE(checkAndFire(rb2, false));
    EXPECT_FALSE(rb2->isChecked());
    QButtonGroup group;
    group.addButton(rb1);
    group.addButton(rb2);
    checkAndFire(rb1, true);
    // Qt ignores setChecked(false) on the checked button of an exclusive group, yet checkAndFire
    // empties it; ran holds RB1, RB2 and the second RB1, so 3.
    checkAndFire(rb1, false);
    EXPECT_EQ(group.checkedButton(), nullptr);
    EXPECT_EQ(screen.ran.size(), 3);
}

TEST(InstanceLocks, SecondTakerSeesTheLockHeldUntilReleased)
{
    test::TempFolder folder;
    // Two lock sets on one folder stand for two programs sharing it.
    InstanceLocks first(folder.path()), second(folder.path());
    EXPECT_FALSE(second.anyHeld());
    ASSERT_TRUE(first.take(screen::Tmain.name()));
    EXPECT_TRUE(second.isHeld(screen::Tmain.name()));
    EXPECT_TRUE(second.anyHeld());
    EXPECT_FALSE(second.take(screen::Tmain.name()));
    // The holder cannot take the same name twice either.
    EXPECT_FALSE(first.take(screen::Tmain.name()));
    first.release(screen::Tmain.name());
    EXPECT_FALSE(second.anyHeld());
    EXPECT_TRUE(second.take(screen::Tmain.name()));
}

TEST(InstanceLocks, SiblingProgramsCountAndDeadOwnersDoNot)
{
    test::TempFolder folder;
    InstanceLocks locks(folder.path());

    // A lock left by a process that has ended is stale.
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    // Waiting for the short process to end leaves a pid that no longer runs.
    ASSERT_TRUE(gone.waitForFinished());
    QFile stale(locks.lockPath(QStringLiteral("Tbkmenuw")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Written in QLockFile's pid, program name, host name layout and naming this host, so the
    // owner's pid is checked and found dead.
    stale.write(QByteArray::number(deadPid) + "\ntrue\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    EXPECT_FALSE(locks.anyHeld());

    // A running sibling's lock stops us.
    QLockFile sibling(locks.lockPath(QStringLiteral("Ttvsmainw")));
    // A QLockFile in this process, locked with no wait, plays a sibling program holding its lock.
    ASSERT_TRUE(sibling.tryLock(0));
    EXPECT_TRUE(locks.anyHeld());
}

TEST(Fonts, WindowsFontNamesMapToIpaFonts)
{
    installFontSubstitutions();
    installFontSubstitutions(); // twice is harmless
    const std::pair<const char *, const char *> map[]
        = {{"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ 明朝", "IPAMincho"}, {"ＭＳ Ｐゴシック", "IPAPGothic"}};
    for (const auto &[name, installed] : map) {
        const QString family = QString::fromUtf8(name);
        EXPECT_EQ(QFont::substitute(family).toLower(), QString::fromLatin1(installed).toLower());
        // Exactly one substitute after two installs shows that repeating the install adds no
        // duplicates.
        EXPECT_EQ(QFont::substitutes(family).size(), 1);
        // QFontInfo reports the family actually resolved, which needs the mapped font present on
        // the machine.
        EXPECT_EQ(QFontInfo(QFont(family)).family(), QString::fromLatin1(installed)) << name;
    }
}

TEST(Clock, TestClockMovesOnlyWhenTold)
{
    TestClock clock(QDateTime(QDate(2025, 3, 31), QTime(23, 59, 30)));
    // Starting 30 seconds before midnight, 45 seconds ends 15 seconds into the next day, and
    // today() follows the clock across the month change.
    clock.advance(45);
    EXPECT_EQ(clock.now(), QDateTime(QDate(2025, 4, 1), QTime(0, 0, 15)));
    EXPECT_EQ(clock.today(), QDate(2025, 4, 1));
}
