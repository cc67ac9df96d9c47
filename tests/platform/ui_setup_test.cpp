#include "core/screennames.h"
#include "platform/clock.h"
#include "platform/instancelock.h"
#include "platform/ui/checkfire.h"
#include "platform/ui/fonts.h"
#include "tests/support/tempfolder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFontInfo>
#include <QLockFile>
#include <QProcess>
#include <QRadioButton>
#include <QSysInfo>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tvr;

TEST(CheckAndFire, RadioFiresOnlyWhenItBecomesChecked)
{
    QWidget box;
    auto *rb1 = new QRadioButton(&box);
    auto *rb2 = new QRadioButton(&box);
    QStringList fired;
    QObject::connect(rb1, &QRadioButton::clicked, [&] { fired << QStringLiteral("RB1"); });
    QObject::connect(rb2, &QRadioButton::clicked, [&] { fired << QStringLiteral("RB2"); });

    EXPECT_TRUE(checkAndFire(rb1, true));
    EXPECT_TRUE(checkAndFire(rb2, true));
    EXPECT_FALSE(rb1->isChecked());
    EXPECT_FALSE(checkAndFire(rb2, true)); // no change, no click
    EXPECT_EQ(fired, (QStringList{QStringLiteral("RB1"), QStringLiteral("RB2")}));

    // Unchecking a radio from code leaves the group empty and fires nothing.
    EXPECT_FALSE(checkAndFire(rb2, false));
    EXPECT_FALSE(rb2->isChecked());
    QButtonGroup group;
    group.addButton(rb1);
    group.addButton(rb2);
    checkAndFire(rb1, true);
    checkAndFire(rb1, false);
    EXPECT_EQ(group.checkedButton(), nullptr);
    EXPECT_EQ(fired.size(), 3);
}

TEST(CheckAndFire, CheckBoxFiresOnEveryChangeWithItsNewState)
{
    QCheckBox cbe;
    QList<bool> fired;
    QObject::connect(&cbe, &QCheckBox::clicked, [&](bool on) { fired << on; });
    checkAndFire(&cbe, true);
    checkAndFire(&cbe, true);
    checkAndFire(&cbe, false);
    EXPECT_EQ(fired, (QList<bool>{true, false}));
}

TEST(InstanceLocks, SecondTakerSeesTheLockHeldUntilReleased)
{
    test::TempFolder folder;
    InstanceLocks first(folder.path()), second(folder.path());
    EXPECT_FALSE(second.anyHeld());
    ASSERT_TRUE(first.take(screen::Tmain.name()));
    EXPECT_TRUE(second.isHeld(screen::Tmain.name()));
    EXPECT_TRUE(second.anyHeld());
    EXPECT_FALSE(second.take(screen::Tmain.name()));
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
    ASSERT_TRUE(gone.waitForFinished());
    QFile stale(locks.lockPath(QStringLiteral("Tbkmenuw")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(deadPid) + "\ntrue\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    EXPECT_FALSE(locks.anyHeld());

    // A running sibling's lock stops us.
    QLockFile sibling(locks.lockPath(QStringLiteral("Ttvsmainw")));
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
        EXPECT_EQ(QFont::substitutes(family).size(), 1);
        EXPECT_EQ(QFontInfo(QFont(family)).family(), QString::fromLatin1(installed)) << name;
    }
}

TEST(Clock, TestClockMovesOnlyWhenTold)
{
    TestClock clock(QDateTime(QDate(2025, 3, 31), QTime(23, 59, 30)));
    clock.advance(45);
    EXPECT_EQ(clock.now(), QDateTime(QDate(2025, 4, 1), QTime(0, 0, 15)));
    EXPECT_EQ(clock.today(), QDate(2025, 4, 1));
}
