/*
 * Checks NumberBox, a spin box whose text keeps exactly what was typed while value() already reads
 * the number clamped into range. Its text is rewritten to that number when focus leaves or Return
 * is pressed. A table drives most cases through one helper that retypes the box and another that
 * sends a focus-out. valueChanged is recorded so each test can see that the clamped number is
 * announced.
 */
#include "platform/ui/numberbox.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tvr;

namespace {

// Replaces the box's text key by key as the keyboard does.
void typeInto(NumberBox &box, const QString &keys)
{
    // Selecting all and erasing first makes the keys replace the whole text; with no keys the box
    // is left blank.
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, keys);
}

void leave(NumberBox &box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&box, &out);
}

} // namespace

TEST(NumberBox, KeepsEveryKeystrokeAndPullsTheNumberToTheNearerBoundWhenLeft)
{
    const struct
    {
        int low, high;
        const char *keys;
        const char *shown; // while the box is still being typed into
        int value;
    } cases[] = {
        {0, 9, "12", "12", 9},
        {1, 60, "90", "90", 60},
        {0, 30, "45", "45", 30},
        {0, 450, "999", "999", 450},
        {26, 74, "99", "99", 74},
        {40, 52, "60", "60", 52},
        {0, 9, "-3", "-3", 0},
        {26, 74, "3", "3", 26},
        {-100, 100, "-150", "-150", -100},
        {0, 9, "7", "7", 7},
        {0, 9, "1a2", "12", 9},
        {1, 20, "99999999999999999999", "99999999999999999999", 20},
        {0, 30, "", "", 0},
        {-100, 100, "-", "-", -100},
        {0, 9, "+4", "+4", 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " in " + std::to_string(c.low) + ".." + std::to_string(c.high));
        NumberBox box;
        box.setRange(c.low, c.high);
        // Starting at the midpoint lets a move to either bound show up as a change; e.g. 1..60
        // starts at 30 and "90" must end at 60.
        box.setValue((c.low + c.high) / 2);
        QList<int> changes;
        QObject::connect(&box, &QSpinBox::valueChanged, [&](int v) { changes << v; });
        typeInto(box, QString::fromLatin1(c.keys));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(box.value(), c.value) << "what a save reads before the box is left";
        leave(box);
        EXPECT_EQ(box.text(), QString::number(c.value));
        EXPECT_EQ(box.value(), c.value);
        // A case whose result equals the start emits nothing: 0..9 starts at 4 and "+4" reads 4,
        // so only the other cases must have announced their value.
        if (c.value != (c.low + c.high) / 2) {
            ASSERT_FALSE(changes.isEmpty());
            EXPECT_EQ(changes.last(), c.value);
        }
    }
}

TEST(NumberBox, ReturnPullsTheNumberInAsLeavingDoes)
{
    NumberBox box;
    box.setRange(0, 30);
    typeInto(box, QStringLiteral("45"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.text(), QStringLiteral("30"));
    // The arrows step from the held number.
    typeInto(box, QStringLiteral("45"));
    // Typed 45 is held as 30 in 0..30, so one step down gives 29, not 44.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.value(), 29);
    EXPECT_EQ(box.text(), QStringLiteral("29"));
}

TEST(NumberBox, ABlankBoxReadsAsItsBlankNumberWhereOneIsGiven)
{
    NumberBox box;
    box.setRange(-999999, 999999);
    // With the lower bound at -999999, reading 0 after erasing shows the box yields its blank
    // number rather than the bound.
    box.setBlankNumber(0);
    box.setValue(100);
    typeInto(box, QString());
    EXPECT_EQ(box.value(), 0);
    leave(box);
    EXPECT_EQ(box.text(), QStringLiteral("0"));
    // numberOf takes the text, the bounds and the blank number: a lone minus counts as blank and
    // gives 31, while text that is no number gives the lower bound 26.
    EXPECT_EQ(NumberBox::numberOf(QStringLiteral("-"), 26, 74, 31), 31);
    EXPECT_EQ(NumberBox::numberOf(QStringLiteral("x"), 26, 74, 0), 26);
}
