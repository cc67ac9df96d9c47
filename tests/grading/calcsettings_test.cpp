/*
 * Checks the per-teacher calculation settings file: how its name and path are built, and how its
 * fixed 701 lines are loaded, changed and read back. load gives 701 lines for an empty, short,
 * long or missing file. apply writes the ticked targets of a Written value into their blocks of
 * lines, and save writes the lines with CRLF endings. restore and savedPercents read values back.
 * Each target owns a block, so an unticked block is emptied, while lines outside the written
 * blocks keep their text.
 */
#include "grading/lib/calcsettings.h"
#include "platform/error.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::test;

namespace {

// LineCount default-constructed lines, so every line is empty.
QList<QByteArray> emptyLines() { return QList<QByteArray>(calcsettings::LineCount); }

// Builds count lines, each ending in CRLF. joined(3, "") gives three bare CRLFs.
QByteArray joined(int count, const QByteArray &line)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += line + "\r\n";
    return bytes;
}

} // namespace

TEST(CalcSettingsFile, NameIsTeacherNumberNameGradeAndSlotMadeSafe)
{
    EXPECT_EQ(calcsettings::fileName(7, QStringLiteral("佐藤"), 2, 12), QStringLiteral("7佐藤212.ini"));
    // The slashes, the colon and the leading dot of the name come out as underscores.
    EXPECT_EQ(calcsettings::fileName(61, QStringLiteral("../a:b"), 1, 3), QStringLiteral("61_._a_b13.ini"));
    EXPECT_EQ(calcsettings::path(QStringLiteral("/p/"), 7, QStringLiteral("佐藤"), 2, 12),
              QStringLiteral("/p/data/teacher/7佐藤212.ini"));
}

TEST(CalcSettingsFile, AMarkSavedAsThreeStepIsWrittenAndRestored)
{
    TempFolder folder;
    const QString path = calcsettings::path(folder.path(), 7, QStringLiteral("佐藤"), 2, 12);
    // Writing a placeholder creates data/teacher so that save has a folder. Loading the still
    // missing settings file already gives 701 lines.
    folder.write(QStringLiteral("data/teacher/.keep"), QByteArray());
    QList<QByteArray> lines = calcsettings::load(path);
    ASSERT_EQ(lines.size(), 701);

    calcsettings::Written w;
    w.ticked[MarkA] = true;
    w.schemes[0] = Scheme::Absolute3;
    w.weights[MarkA].fill("0");
    w.weights[MarkA][0] = "2";
    w.limits.marks[0] = {150, 90, 80, 40};
    w.percents[0].fill("9");
    calcsettings::apply(lines, w);
    calcsettings::save(path, lines);

    const QByteArray bytes = folder.read(QStringLiteral("data/teacher/7佐藤212.ini"));
    EXPECT_EQ(bytes.count("\r\n"), 701);
    const QList<QByteArray> back = calcsettings::load(path);
    EXPECT_EQ(back[500], "1");
    EXPECT_EQ(back[501], "2");
    EXPECT_EQ(back[536], "150");
    EXPECT_EQ(back[537], "90");
    for (int n : {538, 539, 541, 550, 600})
        EXPECT_TRUE(back[n].isEmpty()) << n;
    const calcsettings::Restore r = calcsettings::restore(back);
    EXPECT_EQ(r.markScheme[0], 1);
    EXPECT_EQ(r.markLimits[0][0], 150);
    EXPECT_EQ(r.markLimits[0][1], 90);
    // The third limit reads back as absent rather than as 0.
    EXPECT_FALSE(r.markLimits[0][2]);
    // Mark B was unticked and restores scheme 0.
    EXPECT_EQ(r.markScheme[1], 0);
}

TEST(CalcSettingsFile, AnUntickedBlockIsEmptiedAndItsNeighboursStay)
{
    QList<QByteArray> lines = emptyLines();
    // Every line starts as 7, so the test can see which lines apply rewrote.
    for (int n = 0; n < 701; ++n)
        lines[n] = "7";
    calcsettings::Written w;
    w.ticked = {true, true, false, true, true, true, true};
    w.schemes = {Scheme::Absolute5, Scheme::Relative10};
    for (auto &target : w.weights)
        target.fill("1");
    w.percents[1] = {"3", "4", "9", "15", "19", "19", "15", "9", "4", "3"};
    calcsettings::apply(lines, w);
    for (int n = 200; n <= 237; ++n)
        ASSERT_TRUE(lines[n].isEmpty()) << n;
    for (int n : {238, 299, 540, 551, 640, 700})
        EXPECT_EQ(lines[n], "7") << n;
    // The second viewpoint's block starts with its on flag. Its limits, 100 and 50, are written at
    // 136 and 137 even though w never set them.
    EXPECT_EQ(lines[100], "1");
    EXPECT_EQ(lines[136], "100");
    EXPECT_EQ(lines[137], "50");
    EXPECT_EQ(lines[500], "2");
    EXPECT_EQ(lines[539], "40");
    EXPECT_EQ(lines[600], "3");
    EXPECT_TRUE(lines[636].isEmpty());
    EXPECT_EQ(lines[641], "3");
    EXPECT_EQ(lines[650], "3");

    // savedPercents returns the percents only when the stored scheme matches the one asked for, so
    // Relative5 gives nothing.
    const auto percents = calcsettings::savedPercents(lines, 1, Scheme::Relative10);
    ASSERT_TRUE(percents);
    EXPECT_EQ((*percents)[4], QByteArray("19"));
    EXPECT_FALSE(calcsettings::savedPercents(lines, 1, Scheme::Relative5));
}

TEST(CalcSettingsFile, FilesOfAnyLengthReadAs701LinesAndBadNumbersAreHandled)
{
    TempFolder folder;
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"650 lines", joined(650, "")},
        {"1402 lines", joined(1402, "")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        folder.write(QStringLiteral("s.ini"), c.bytes);
        EXPECT_EQ(calcsettings::load(folder.file(QStringLiteral("s.ini"))).size(), 701);
    }
    EXPECT_EQ(calcsettings::load(folder.file(QStringLiteral("missing.ini"))).size(), 701);

    QList<QByteArray> lines = emptyLines();
    lines[0] = "1";
    // restore reads a non-number and an empty line alike as 0.
    lines[36] = "abc";
    lines[37] = "";
    const calcsettings::Restore r = calcsettings::restore(lines);
    EXPECT_TRUE(r.viewpointOn[0]);
    EXPECT_EQ(r.viewpointLimits[0], (std::array<int, 2>{0, 0}));
    // An empty weight line reads back as the text 0.
    EXPECT_EQ(calcsettings::weightText(lines, 0, 3), "0");

    lines[105] = "x";
    QByteArray bytes;
    for (const QByteArray &l : lines)
        bytes += l + "\r\n";
    folder.write(QStringLiteral("bad.ini"), bytes);
    try {
        calcsettings::load(folder.file(QStringLiteral("bad.ini")));
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("106 行目"))) << e.message().toStdString();
    }
}
