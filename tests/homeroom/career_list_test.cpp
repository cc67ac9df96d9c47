/*
 * Checks how printCareerList draws a CareerList of headings, per-column widths and rows. The
 * drawing goes onto a RecordingDevice, whose recorded rectangles, lines and texts with positions,
 * font sizes and advances are checked one by one or compared with a stored golden dump. The same
 * call on a PrinterLayer with its PDF printer selected writes a PDF that is kept for viewing.
 * fitsPage and printedWidth decide from the widths whether the chosen column groups fit a page.
 */
#include "homeroom/lib/careergrid.h"
#include "homeroom/lib/careerlist.h"
#include "platform/canvas.h"
#include "platform/ui/printer.h"
#include "tests/support/golden.h"
#include "tests/support/tempfolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tvr;
using namespace tvr::career;

namespace {

// Widths of a grid at `dpi` with the given groups shown.
std::vector<int> widthsWith(std::initializer_list<int> groups, int dpi = 96)
{
    // Columns 0 to 3 and every column outside the listed groups keep width 0, which hides them; an
    // empty group list hides all but the fixed columns.
    std::vector<int> w(ColumnCount, 0);
    for (int c = 4; c < ColumnCount; ++c)
        for (int g : groups)
            if (columnGroup(c) == g)
                w[size_t(c)] = scaledWidth(designWidth(c), dpi);
    return w;
}

CareerList fullClass(int rows, std::initializer_list<int> groups)
{
    CareerList list;
    list.headings = headingRow();
    list.widths = widthsWith(groups);
    // Odd rows get a two-part name with a full-width space and even rows a single character, and
    // every row gets the same long school name to force shrinking.
    for (int k = 1; k <= rows; ++k) {
        QStringList row = QList<QString>(ColumnCount);
        row[0] = QStringLiteral("3");
        row[1] = QString::number(k);
        row[2] = QString::number(k);
        row[3] = k % 2 ? QStringLiteral("山田　太郎") : QStringLiteral("林");
        row[6] = QStringLiteral("1231");
        row[7] = QStringLiteral("青葉学園高等学校 普通科特別進学コース");
        list.rows.append(row);
    }
    return list;
}

// Returns the first matching text call or null, so a text drawn twice is checked only at its first
// place.
const DrawCall *textCall(const RecordingDevice &d, const QString &text)
{
    for (const DrawCall &c : d.calls())
        if (c.kind == DrawCall::Text && c.text == text)
            return &c;
    return nullptr;
}

} // namespace

TEST(CareerList, WidthLimitAtTheScreensResolution)
{
    // Only the chosen groups' widths count: at 96 per inch three groups of 636 fit and a fourth
    // does not, and at 120 per inch the same three no longer fit.
    EXPECT_TRUE(fitsPage(widthsWith({})));
    EXPECT_TRUE(fitsPage(widthsWith({1, 2, 5})));       // 3 × 636 = 1908
    EXPECT_FALSE(fitsPage(widthsWith({1, 2, 5, 6})));   // 2544
    EXPECT_FALSE(fitsPage(widthsWith({1, 2, 5}, 120))); // fewer groups fit at 120 pixels per inch
    EXPECT_EQ(printedWidth(widthsWith({24})), 3 * 60);  // of the legal names only 本名姓 is printed
}

TEST(CareerList, FrameRulesAndTitleOfAFullClass)
{
    RecordingDevice device;
    printCareerList(device, fullClass(50, {1}));
    EXPECT_EQ(device.jobs(), 1);
    EXPECT_EQ(device.pages(), 1);
    const auto frames = device.calls(DrawCall::Rectangle);
    ASSERT_EQ(frames.size(), 1u);
    // W = 810 + 3 × (28 + 28 + 36 + 120).
    EXPECT_EQ(frames[0].x1, 200);
    EXPECT_EQ(frames[0].y1, 250);
    EXPECT_EQ(frames[0].x2, 810 + 636);
    EXPECT_EQ(frames[0].y2, 3820);
    EXPECT_EQ(frames[0].penWidth, 5);
    const auto lines = device.calls(DrawCall::Line);
    // Heading rule and name rule, 4 column rules, 3 fixed rules, 49 row rules.
    EXPECT_EQ(lines.size(), 2u + 4u + 3u + 49u);
    const DrawCall *title = textCall(device, QStringLiteral("3年3組"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->x1, 200);
    EXPECT_EQ(title->y1, 100);
    EXPECT_EQ(title->fontSize, 14);
    EXPECT_TRUE(textCall(device, QStringLiteral("私立第一希望")));
    EXPECT_FALSE(textCall(device, QStringLiteral("専併")) == nullptr);
}

TEST(CareerList, NamesAreSpreadAndLongTextsShrinkThenRestore)
{
    RecordingDevice device;
    printCareerList(device, fullClass(2, {1}));
    // "林" (2 bytes) is centred over 450..800.
    const DrawCall *short_ = textCall(device, QStringLiteral("林"));
    ASSERT_TRUE(short_);
    // 40 is the width of one two-byte character, so the short name is centred in the 350-wide name
    // cell.
    EXPECT_EQ(short_->x1, (450 + 800 - 40) / 2);
    // "山田　太郎": the head at 450 with equal steps, the last character flush right at 800.
    const DrawCall *head = textCall(device, QStringLiteral("山田　太"));
    const DrawCall *tail = textCall(device, QStringLiteral("郎"));
    ASSERT_TRUE(head && tail);
    EXPECT_EQ(head->x1, 450);
    EXPECT_EQ(head->advances, (QList<int>{77, 77, 77, 77})); // (350 − 40) / 4
    EXPECT_EQ(tail->x1, 760);
    // The school name is too wide for 360 units at 8 points and is drawn smaller;
    // the next text starts again at 8.
    const auto texts = device.calls(DrawCall::Text);
    // Each shrunken school text must be followed by a text drawn again at 8 points.
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        if (texts[i].text.startsWith(QStringLiteral("青葉学園"))) {
            EXPECT_LT(texts[i].fontSize, 8);
            EXPECT_EQ(texts[i + 1].fontSize, 8);
        }
}

TEST(CareerList, AnEmptyClassPrintsTheFourColumnsOnly)
{
    CareerList list;
    list.headings = headingRow();
    // A single row with no class or number: the title lacks the class, and the frame covers only
    // the fixed columns and one row, ending at 810 and 390.
    list.widths = widthsWith({});
    list.rows.append(QStringList(QList<QString>(ColumnCount)));
    RecordingDevice device;
    printCareerList(device, list);
    const auto frames = device.calls(DrawCall::Rectangle);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].x2, 810);
    EXPECT_EQ(frames[0].y2, 390);
    EXPECT_TRUE(textCall(device, QStringLiteral("3年組")));
}

TEST(CareerList, APageAsTheStoredDump)
{
    RecordingDevice device;
    CareerList list = fullClass(6, {1, 3, 9});
    // Row 2 gets type 12 with 併 and row 3 a six-character name with a full-width space, both fixed
    // in the stored dump.
    list.rows[2][4] = QStringLiteral("12");
    list.rows[2][5] = QStringLiteral("併");
    list.rows[3][3] = QStringLiteral("佐々木　美咲");
    printCareerList(device, list);
    EXPECT_EQ(device.jobs(), 1);
    tvr::test::expectGolden(device.dump(), QStringLiteral("career_list_page"));
}

TEST(CareerList, OnePageAsPdfForAPersonToLookAt)
{
    tvr::test::TempFolder p;
    PrinterLayer printers(p.path());
    // With no system printers, the last entry is the PDF printer.
    printers.setSystemPrinters({});
    printers.select(printers.count() - 1);
    ASSERT_TRUE(printers.pdfSelected());
    printers.setPaper(PaperSize::A4, Orientation::Portrait);
    printCareerList(printers, fullClass(40, {1, 3, 9}));
    const QString pdf = printers.lastPdfFile();
    ASSERT_FALSE(pdf.isEmpty());
    const QString kept = tvr::test::outputFolder() + QStringLiteral("/career_list.pdf");
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    QFile::remove(kept);
    EXPECT_TRUE(QFile::copy(pdf, kept));
}
