/*
 * Checks Printing's drawing primitives against a RecordingDevice that logs each draw call with its
 * coordinates, pen, brush, font size and text. The fixture starts a job at 10 points and clears
 * the log, so each test sees only its own calls. The tests cover device-factor rounding, dash
 * placement, filled boxes, text alignment and spreading, font shrinking and its restore, vertical
 * text, and paper setup with printscale. They also check that the Printgx/Printgy offsets move
 * every kind of drawing.
 */
#include "core/lib/printing.h"
#include "platform/canvas.h"
#include "platform/error.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tvr;
using tvr::test::sj;

namespace {

// Turns a UTF-8 literal into the QString form that recorded text calls carry, so expected text can
// be compared directly.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// At 360 dpi and 10 points the recording canvas makes a double-byte character
// 50 x 50 dots and a single-byte one 25 x 50, so page units are dots.
class PrintingTest : public ::testing::Test
{
protected:
    // The recording is cleared after setFont, so the set-up calls never show up in calls().
    // EmptyTextDrawsNothing relies on calls() being empty.
    void SetUp() override
    {
        device.beginJob();
        device.canvas().setFont(u("ＭＳ ゴシック"), 10);
        device.recording().clear();
    }

    std::vector<DrawCall> texts() const { return device.calls(DrawCall::Text); }
    std::vector<DrawCall> lines() const { return device.calls(DrawCall::Line); }

    // device is declared before p, so it is built first; p is initialised with its address.
    RecordingDevice device;
    Printing p{&device};
};

// Compares only the two corner points. Pen, brush and text are checked separately where a test
// needs them.
struct Seg
{
    int x1, y1, x2, y2;
    bool operator==(const Seg &) const = default;
};
std::vector<Seg> segments(const std::vector<DrawCall> &calls)
{
    std::vector<Seg> out;
    for (const DrawCall &c : calls)
        out.push_back({c.x1, c.y1, c.x2, c.y2});
    return out;
}

} // namespace

// At 360 dpi the factor is 1, and the pen keeps width 3. At 600 dpi the factor is 1.666…: 3→5,
// 9→15, 100→166.67→167, and pen 1→1.67→2.
TEST_F(PrintingTest, LineUsesRoundedDeviceFactorsAndPenWidth)
{
    p.lineprint(100, 100, 200, 300, 3);
    device.setResolution(600, 600); // fx = 600 / 360 = 1.666…
    p.lineprint(3, 9, 100, 100, 1);
    const auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(segments(l), (std::vector<Seg>{{100, 100, 200, 300}, {5, 15, 167, 167}}));
    EXPECT_EQ(l[0].penWidth, 3);
    EXPECT_EQ(l[1].penWidth, 2);
}

// A dash starts at each multiple of 10 in [x1, x2 - 5] and runs 5 units. For 13..40 the starts are
// 20 and 30, because a dash at 40 would end at 45.
TEST_F(PrintingTest, DashesSitAtAbsoluteMultiplesOfTen)
{
    p.hdashprint(13, 50, 40, 50, 1);
    EXPECT_EQ(segments(lines()), (std::vector<Seg>{{20, 50, 25, 50}, {30, 50, 35, 50}}));

    device.recording().clear();
    p.hdashprint(10, 50, 14, 50, 1); // the last start would be 9
    p.hdashprint(40, 50, 13, 50, 1); // reversed: nothing
    EXPECT_TRUE(lines().empty());

    // For -13..0 the range is [-13, -5], and its only multiple of 10 is -10, giving one dash
    // -10..-5.
    p.hdashprint(-13, 0, 0, 0, 1); // negative multiples count
    EXPECT_EQ(segments(lines()), (std::vector<Seg>{{-10, 0, -5, 0}}));

    device.recording().clear();
    // The vertical variant applies the same rule to y and passes the pen width through unchanged.
    p.vdashprint(70, 13, 70, 40, 2);
    EXPECT_EQ(segments(lines()), (std::vector<Seg>{{70, 20, 70, 25}, {70, 30, 70, 35}}));
    EXPECT_EQ(lines()[0].penWidth, 2);
}

// The filled box is drawn with the black brush. The canvas brush is white again afterwards, and
// the unfilled box is drawn white.
TEST_F(PrintingTest, FilledBoxIsBlackInsideAndLeavesTheBrushWhite)
{
    p.boxprint(10, 20, 110, 70, 2, true);
    p.boxprint(10, 20, 110, 70, 1, false);
    const auto boxes = device.calls(DrawCall::Rectangle);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].brush, Brush::Black);
    EXPECT_EQ(boxes[0].penWidth, 2);
    EXPECT_EQ(segments(boxes)[0], (Seg{10, 20, 110, 70}));
    EXPECT_EQ(boxes[1].brush, Brush::White);
    EXPECT_EQ(device.canvas().brush(), Brush::White);
}

// Empty text returns before any font change, so the caller's 12-point 明朝 font stays in place.
TEST_F(PrintingTest, EmptyTextDrawsNothingAndLeavesTheFont)
{
    device.canvas().setFont(u("ＭＳ 明朝"), 12);
    p.textprint(0, 0, 0, 0, 1, QByteArray()); // a zero box would shrink any font
    EXPECT_TRUE(device.calls().empty());
    EXPECT_EQ(device.canvas().fontSize(), 12);
    EXPECT_EQ(device.canvas().fontName(), u("ＭＳ 明朝"));
}

// Vertically each cell is centred: 100 + (100 - 50) / 2 = 125. Horizontally align 0 starts 5
// inside, align 1 centres at 200 + (200 - 100) / 2 = 250, and align 3 ends at 400. Align values 5
// and -1 draw nothing.
TEST_F(PrintingTest, AlignmentsPlaceTheTextInTheBox)
{
    // Box 200..400 x 100..200; "国語" is 100 x 50 at 10 points.
    struct Case
    {
        int align;
        const char *text;
        std::vector<Seg> drawn; // cell of each text call
    };
    const Case cases[] = {
        {0, "国語", {{205, 125, 305, 175}}},
        {1, "国語", {{250, 125, 350, 175}}},
        {3, "国語", {{300, 125, 400, 175}}},
        // Spread: "国" at the left edge, "語" flush right.
        {2, "国語", {{200, 125, 250, 175}, {350, 125, 400, 175}}},
        {2, "国", {{275, 125, 325, 175}}}, // two bytes: centred
        {2, "AB", {{275, 125, 325, 175}}}, // two bytes: centred
        {5, "国語", {}},
        {-1, "国語", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "align " << c.align << " " << c.text);
        device.recording().clear();
        p.textprint(200, 100, 400, 200, c.align, sj(c.text));
        EXPECT_EQ(segments(texts()), c.drawn);
        EXPECT_EQ(device.canvas().fontSize(), 10);
    }
}

// The head characters are drawn in one call with a fixed advance each. The last character is drawn
// on its own, flush right at 400 - 45 = 355, on the head's baseline.
TEST_F(PrintingTest, SpreadGivesEachHeadCharacterOneAdvance)
{
    // "国語算数" is 200 wide: not narrower than the box, so 9 points (45 a
    // character). Advance = Round(200 - 45) div 3 = 51.
    p.textprint(200, 100, 400, 200, 2, sj("国語算数"));
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, u("国語算"));
    EXPECT_EQ(t[0].advances, (QList<int>{51, 51, 51}));
    EXPECT_EQ(t[0].x1, 200);
    EXPECT_EQ(t[0].fontSize, 9);
    EXPECT_EQ(t[1].text, u("数"));
    EXPECT_EQ(t[1].x1, 355);
    EXPECT_EQ(t[1].x2, 400);
    EXPECT_EQ(t[1].y1, t[0].y1);
}

// These texts fit at 10 points. For "国語2" the last character is 25 wide, so it sits at 375, and
// the advance is (200 - 25) div 2 = 87. For "A国" the last character is 50 wide, so it sits at 350,
// with one advance of 150.
TEST_F(PrintingTest, SpreadKeepsSingleByteCharactersWhole)
{
    struct Case
    {
        const char *text, *head, *last;
        int lastX;
        QList<int> advances;
    };
    const Case cases[] = {
        // The last character is one byte: "2" is 25 wide.
        {"国語2", "国語", "2", 375, {87, 87}},
        {"選択1", "選択", "1", 375, {87, 87}},
        {"ABC", "AB", "C", 375, {87, 87}},
        {"A国", "A", "国", 350, {150}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        device.recording().clear();
        p.textprint(200, 100, 400, 200, 2, sj(c.text));
        const auto t = texts();
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(t[0].text, u(c.head));
        EXPECT_EQ(t[0].advances, c.advances);
        EXPECT_EQ(t[1].text, u(c.last));
        EXPECT_EQ(t[1].x1, c.lastX);
        EXPECT_EQ(t[1].x2, 400);
    }
}

// At 8 points the cell is 160 x 40, centred in 180 x 100: x 10..170, y 30..70. The canvas returns
// to 10 points afterwards.
TEST_F(PrintingTest, TooWideTextShrinksToTheFirstFittingSizeAndTheSizeComesBack)
{
    // 4 characters in a box 180 wide: 10 pt is 200, 9 pt is 180 (not
    // narrower), 8 pt is 160.
    p.textprint(0, 0, 180, 100, 1, sj("国語算数"));
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].fontSize, 8);
    EXPECT_EQ(segments(texts())[0], (Seg{10, 30, 170, 70}));
    EXPECT_EQ(device.canvas().fontSize(), 10);

    // Align 0 fits the full box width although it starts 5 units inside.
    device.recording().clear();
    // 100 is narrower than 101, so 10 points is kept even though the text runs from 5 to 105.
    p.textprint(0, 0, 101, 100, 0, sj("国語"));
    EXPECT_EQ(texts()[0].fontSize, 10);
    EXPECT_EQ(texts()[0].x1, 5);
}

// With zero-width boxes the loop stops at 1 point and draws anyway. That gives one text call plus
// three vertical calls for two characters, four in all.
TEST_F(PrintingTest, ShrinkingStopsAtOnePointAndDrawsThere)
{
    p.textprint(100, 100, 100, 200, 1, sj("国語"));
    p.tateprint(100, 100, 100, 100, 0, sj("生徒"));
    const auto t = texts();
    ASSERT_EQ(t.size(), 4u);
    for (const DrawCall &c : t)
        EXPECT_EQ(c.fontSize, 1);
    EXPECT_EQ(device.canvas().fontSize(), 10);
}

// The first cell is 126..171 x 250..295. The next character steps 55 down to 305, and the last is
// drawn again ending at the box bottom, 350.
TEST_F(PrintingTest, VerticalTextRunsFromTopToBottomOfTheBox)
{
    // Box height 100 is not greater than 2 × 50, so 9 points: "あ" 45 x 45,
    // step = (100 - 45) / 1. X = Round((298 - 45) / 2) = Round(126.5) = 126
    // (half to even).
    p.tateprint(100, 250, 198, 350, 0, sj("生徒"));
    const auto t = texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].text, u("生"));
    EXPECT_EQ(segments(t)[0], (Seg{126, 250, 171, 295}));
    EXPECT_EQ(t[1].text, u("徒"));
    EXPECT_EQ(t[1].y1, 305);
    EXPECT_EQ(t[2].text, u("徒")); // once more at the bottom
    EXPECT_EQ(t[2].y2, 350);
    EXPECT_EQ(device.canvas().fontSize(), 10);
}

// Each character, single- or double-byte, is drawn whole on its own line. With two or more
// characters the last one is drawn again at the bottom, and a single character is drawn only at
// the top.
TEST_F(PrintingTest, VerticalTextPutsOneWholeCharacterOnEachLine)
{
    struct Case
    {
        const char *text;
        std::vector<QString> drawn;
    };
    const Case cases[] = {
        {"", {}},
        {"A", {u("A")}}, // one character: at the top only
        {"国", {u("国")}},
        {"AB", {u("A"), u("B"), u("B")}},
        {"選択1", {u("選"), u("択"), u("1"), u("1")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        device.recording().clear();
        p.tateprint(0, 0, 100, 400, 0, sj(c.text));
        std::vector<QString> drawn;
        for (const DrawCall &call : texts())
            drawn.push_back(call.text);
        EXPECT_EQ(drawn, c.drawn);
        if (!texts().empty()) {
            EXPECT_EQ(texts()[0].y1, 0);
        }
    }
}

// Setup resets the copy count from 3 to 1. A scale of 1.2238 maps 100 to 122.38, which rounds to
// 122. a4setl and a4set change the paper and orientation but keep the current scale.
TEST_F(PrintingTest, PaperSetUpChoosesPaperAndScale)
{
    device.setCopies(3);
    p.paperset(false, true);
    EXPECT_EQ(device.paper(), PaperSize::B4);
    EXPECT_EQ(device.orientation(), Orientation::Portrait);
    EXPECT_DOUBLE_EQ(p.printscale, 1.2238);
    EXPECT_EQ(device.copies(), 1);
    p.lineprint(100, 100, 100, 100, 1);
    EXPECT_EQ(segments(lines())[0], (Seg{122, 122, 122, 122}));

    p.a4setl();
    EXPECT_EQ(device.paper(), PaperSize::A4);
    EXPECT_EQ(device.orientation(), Orientation::Landscape);
    EXPECT_DOUBLE_EQ(p.printscale, 1.2238);

    p.papersetfix(false, false);
    EXPECT_EQ(device.paper(), PaperSize::B4);
    EXPECT_EQ(device.orientation(), Orientation::Landscape);
    EXPECT_DOUBLE_EQ(p.printscale, 1.0);

    p.paperset(false, true);
    p.a4set();
    EXPECT_EQ(device.paper(), PaperSize::A4);
    EXPECT_EQ(device.orientation(), Orientation::Portrait);
    EXPECT_DOUBLE_EQ(p.printscale, 1.2238);

    // Among the calls here, paperset gives 1.0 only when its first argument is true.
    p.paperset(true, false);
    EXPECT_DOUBLE_EQ(p.printscale, 1.0);
}

// When the device refuses the paper, A4 portrait stays in place, but printscale is still set as
// for a successful setup.
TEST_F(PrintingTest, FailedPaperSetUpKeepsThePaperButSetsTheScale)
{
    device.setPaperFailure(true);
    p.paperset(false, false);
    EXPECT_EQ(device.paper(), PaperSize::A4);
    EXPECT_EQ(device.orientation(), Orientation::Portrait);
    EXPECT_DOUBLE_EQ(p.printscale, 1.2238);
}

TEST_F(PrintingTest, OffsetsMoveEveryDrawing)
{
    // One page using every primitive and every alignment, drawn twice with different offsets so
    // the two call lists can be compared one to one.
    const std::function<void()> page = [&] {
        p.lineprint(10, 10, 200, 10, 1);
        p.hdashprint(13, 20, 40, 20, 1);
        p.vdashprint(30, 13, 30, 40, 1);
        p.boxprint(10, 50, 100, 90, 1, false);
        for (int align = 0; align <= 3; ++align)
            p.textprint(100, 100, 300, 150, align, sj("国語算"));
        p.tateprint(0, 200, 100, 400, 0, sj("生徒"));
    };
    auto drawn = [&](int gx, int gy, double scale) {
        device.recording().clear();
        p.Printgx = gx;
        p.Printgy = gy;
        p.printscale = scale;
        page();
        return device.calls();
    };
    // At 1.2238 an offset of 10 becomes 12.238, so a rounded coordinate may differ from the exact
    // shift by up to one dot.
    for (double scale : {1.0, 1.2238}) {
        SCOPED_TRACE(scale);
        const auto plain = drawn(0, 0, scale);
        const auto moved = drawn(10, -20, scale);
        ASSERT_EQ(plain.size(), moved.size());
        for (size_t i = 0; i < plain.size(); ++i) {
            SCOPED_TRACE(i);
            // Offsets are page units, scaled like the page: at most 1 dot of
            // rounding apart from the exact shift.
            EXPECT_NEAR(moved[i].x1 - plain[i].x1, 10 * scale, 1.0);
            EXPECT_NEAR(moved[i].y1 - plain[i].y1, -20 * scale, 1.0);
            EXPECT_EQ(moved[i].text, plain[i].text);
        }
    }
    // At scale 1 the shift is exact.
    const auto plain = drawn(0, 0, 1.0);
    const auto moved = drawn(10, 0, 1.0);
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(moved[i].x1, plain[i].x1 + 10);
}

// A default-constructed Printing has no device, and its first draw throws Error instead of
// drawing.
TEST(Printing, WithoutADeviceThrows)
{
    Printing p;
    EXPECT_THROW(p.lineprint(0, 0, 1, 1, 1), Error);
}
