// Font 0 text: the generated glyphs, sizes, both directions, justification,
// clipping and the current position.
#include <gtest/gtest.h>

#include <string>

#include "bgi_helpers.h"
#include "platform/bgi/font8x8.h"
#include "platform/bgi/graphics.h"

namespace vellox::bgi {
namespace {

using test::Box;
using test::countColour;
using test::paintedBox;

// Draws text in font 0 and checks each screen pixel against the glyph table or, with a solid block
// character, against the box the text should fill. The table holds eight bytes per character code,
// top row first, with the leftmost pixel in the highest bit; the two small readers below decode it
// for the tests. Size, direction, justification and viewport then decide where each glyph bit
// lands, and the expected positions are computed from these.
bool glyphBit(unsigned char code, int column, int row) {
    return (kFont8x8[code * 8 + row] >> (7 - column)) & 1;
}

std::array<std::uint8_t, 8> glyph(unsigned char code) {
    // The rows are returned by value so that two whole glyphs can be compared with ==, which plain
    // pointers into the table would not do.
    std::array<std::uint8_t, 8> rows{};
    for (int row = 0; row < 8; ++row)
        rows[row] = kFont8x8[code * 8 + row];
    return rows;
}

// All 64 pixels of this glyph are set, so the painted area is exactly the text box. Ordinary
// letters have blank margins and would make it look smaller.
constexpr char kFullBlock = '\xDB';

TEST(BgiFont8x8, HoldsTheCodePageGlyphs) {
    EXPECT_EQ(glyph(0x00), (std::array<std::uint8_t, 8>{})) << "code 0 is blank";
    EXPECT_EQ(glyph(' '), (std::array<std::uint8_t, 8>{}));
    EXPECT_EQ(glyph(0xDB),
              (std::array<std::uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}))
        << "full block";
    EXPECT_EQ(glyph(0xDF), (std::array<std::uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}))
        << "upper half block";
    EXPECT_EQ(glyph(0xDD),
              (std::array<std::uint8_t, 8>{0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}))
        << "left half block";
    // Every visible code has a glyph, and no two of them look alike (the
    // console fonts map some codes onto stand-in shapes; those must not win).
    for (int code = 1; code < 256; ++code) {
        // Both codes are blank, so they would fail the test for a visible glyph and would also
        // equal each other.
        if (code == ' ' || code == 0xFF) continue;  // the two blanks
        EXPECT_NE(glyph(static_cast<unsigned char>(code)), (std::array<std::uint8_t, 8>{}))
            << "code " << code;
        // Comparing with lower codes only covers each pair once.
        for (int other = 1; other < code; ++other)
            EXPECT_NE(glyph(static_cast<unsigned char>(code)),
                      glyph(static_cast<unsigned char>(other)))
                << "codes " << other << " and " << code;
    }
}

TEST(BgiText, SizesScaleTheEightByEightCell) {
    Graphics g;
    for (int size = 1; size <= 10; ++size) {
        g.settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
        EXPECT_EQ(g.textwidth("abc"), 3 * 8 * size) << size;
        EXPECT_EQ(g.textheight("abc"), 8 * size) << size;
    }
    g.settextstyle(DEFAULT_FONT, VERT_DIR, 2);
    // Four characters of 8 pixels at size 2 give 64, although on the screen this text is 64 pixels
    // high.
    EXPECT_EQ(g.textwidth("abcd"), 64) << "the width runs along the text in both directions";
    g.settextstyle(DEFAULT_FONT, HORIZ_DIR, USER_CHAR_SIZE);
    EXPECT_EQ(g.textheight("a"), 8) << "user size draws font 0 at size 1";
    EXPECT_EQ(g.textwidth(""), 0);
}

TEST(BgiText, EachGlyphBitBecomesAnNByNBlock) {
    for (const int size : {1, 3}) {
        Graphics g;
        g.setcolor(11);
        g.settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
        g.outtextxy(20, 30, "A&");
        for (int i = 0; i < 2; ++i) {
            // The code indexes the glyph table, so it is unsigned; as a signed char, codes above
            // 127 would be negative.
            const unsigned char code = "A&"[i];
            // Dividing by the size maps a pixel back to its glyph bit: at size 3, x = 7 belongs to
            // column 2.
            for (int y = 0; y < 8 * size; ++y)
                for (int x = 0; x < 8 * size; ++x)
                    ASSERT_EQ(g.pixelAt(20 + i * 8 * size + x, 30 + y),
                              glyphBit(code, x / size, y / size) ? 11 : 0)
                        << "size " << size << " char " << i << " at " << x << "," << y;
        }
        // The full count and the count inside the box are equal only when nothing was painted
        // elsewhere. At size 3 the box is columns 20 to 67 and rows 30 to 53.
        EXPECT_EQ(countColour(g, 11),
                  countColour(g, 11, 20, 30, 20 + 16 * size - 1, 30 + 8 * size - 1))
            << "nothing outside the cells";
    }
}

TEST(BgiText, VerticalTextTurnsCounterClockwiseAndReadsUpwards) {
    Graphics g;
    g.settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    g.outtextxy(100, 50, "AF");
    // The box is 8 wide and 16 high from (100, 50); 'A' is the lower cell.
    for (int i = 0; i < 2; ++i) {
        const unsigned char code = "AF"[i];
        // The first character is at the bottom: its cell starts at row 58 and the second one's at
        // row 50.
        const int cellTop = 50 + 8 * (1 - i);
        // The top-left bit of 'A' lands at (100, 65), the bottom-left corner of its cell, which is
        // a quarter turn counter-clockwise.
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
                // Glyph (column, row) turns to screen (row, 7 - column).
                ASSERT_EQ(g.pixelAt(100 + row, cellTop + 7 - column),
                          glyphBit(code, column, row) ? 15 : 0)
                    << "char " << i << " glyph bit " << column << "," << row;
    }
    // Limits are used here instead of an exact box because the letters need not reach the edges of
    // their cells.
    const Box box = paintedBox(g);
    EXPECT_GE(box.left, 100);
    EXPECT_LE(box.right, 107);
    EXPECT_GE(box.top, 50);
    EXPECT_LE(box.bottom, 65);
}

// The reference point on the text box, for every justification and both
// directions, with a solid glyph so the box is exactly the painted area.
TEST(BgiText, JustificationPlacesTheBox) {
    struct Case {
        int horiz, vert;
        int dx, dy;  // offsets of the box's top-left corner from (x, y)
    };
    // Horizontal: the box is 48 x 16 (three cells at size 2).
    const Case horizontal[] = {
        {LEFT_TEXT, TOP_TEXT, 0, 0},         {CENTER_TEXT, TOP_TEXT, -24, 0},
        {RIGHT_TEXT, TOP_TEXT, -48, 0},      {LEFT_TEXT, VCENTER_TEXT, 0, -8},
        {LEFT_TEXT, BOTTOM_TEXT, 0, -16},    {CENTER_TEXT, VCENTER_TEXT, -24, -8},
        {RIGHT_TEXT, BOTTOM_TEXT, -48, -16},
    };
    // Vertical: the same text makes a box 16 wide and 48 high.
    const Case vertical[] = {
        {LEFT_TEXT, TOP_TEXT, 0, 0},      {CENTER_TEXT, TOP_TEXT, -8, 0},
        {RIGHT_TEXT, TOP_TEXT, -16, 0},   {LEFT_TEXT, VCENTER_TEXT, 0, -24},
        {LEFT_TEXT, BOTTOM_TEXT, 0, -48}, {RIGHT_TEXT, BOTTOM_TEXT, -16, -48},
    };
    const std::string text(3, kFullBlock);
    for (const int direction : {HORIZ_DIR, VERT_DIR}) {
        const bool isVertical = direction == VERT_DIR;
        // Vertical text swaps the sides of the box. Justification works on this screen box and not
        // along the text, so RIGHT_TEXT shifts vertical text by 16, not 48.
        const int width = isVertical ? 16 : 48, height = isVertical ? 48 : 16;
        // The two tables have different lengths and so different array types; as spans, both fit
        // the one conditional expression.
        for (const Case& c :
             isVertical ? std::span<const Case>(vertical) : std::span<const Case>(horizontal)) {
            Graphics g;
            g.settextstyle(DEFAULT_FONT, direction, 2);
            g.settextjustify(c.horiz, c.vert);
            g.outtextxy(200, 150, text);
            // Box edges are inclusive, hence the -1: centred horizontal text runs from column 176
            // to 223, which is 48 columns.
            const Box expected{200 + c.dx, 150 + c.dy, 200 + c.dx + width - 1,
                               150 + c.dy + height - 1};
            EXPECT_EQ(paintedBox(g), expected)
                << "direction " << direction << " justify " << c.horiz << "/" << c.vert;
        }
    }
}

TEST(BgiText, TextIsClippedToTheViewport) {
    Graphics g;
    g.setviewport(100, 100, 119, 109, true);
    g.settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    // The text would cover screen columns 95 to 158 and rows 97 to 112, past the viewport on all
    // four sides, so each edge has to cut.
    g.outtextxy(-5, -3, std::string(4, kFullBlock));
    EXPECT_EQ(paintedBox(g), (Box{100, 100, 119, 109}));
    EXPECT_EQ(countColour(g, 15), 20 * 10);

    Graphics unclipped;
    unclipped.setviewport(100, 100, 119, 109, false);
    unclipped.outtextxy(-5, -3, std::string(4, kFullBlock));
    // At size 1 the four cells are 32 by 8 pixels, starting at (95, 97) because the viewport still
    // moves the origin when it does not clip.
    EXPECT_EQ(paintedBox(unclipped), (Box{95, 97, 126, 104})) << "clipping off: the screen only";

    Graphics edge;
    // The text would be 24 by 8 pixels; only the 4 by 4 corner lies on the screen.
    edge.outtextxy(636, 346, std::string(3, kFullBlock));
    EXPECT_EQ(paintedBox(edge), (Box{636, 346, 639, 349}));
}

TEST(BgiText, OuttextMovesOnlyForHorizontalLeftText) {
    struct Case {
        int direction, horiz;
        int movedBy;
    };
    const Case cases[] = {
        {HORIZ_DIR, LEFT_TEXT, 24},
        {HORIZ_DIR, CENTER_TEXT, 0},
        {HORIZ_DIR, RIGHT_TEXT, 0},
        {VERT_DIR, LEFT_TEXT, 0},
    };
    for (const Case& c : cases) {
        Graphics g;
        g.settextstyle(DEFAULT_FONT, c.direction, 1);
        g.settextjustify(c.horiz, TOP_TEXT);
        g.moveto(30, 40);
        g.outtext("abc");
        EXPECT_EQ(g.getx(), 30 + c.movedBy) << c.direction << "/" << c.horiz;
        EXPECT_EQ(g.gety(), 40);
    }
    Graphics g;
    g.moveto(10, 10);
    g.outtextxy(100, 100, "abc");
    EXPECT_EQ(g.getx(), 10) << "outtextxy leaves the position alone";
}

TEST(BgiText, ConsecutiveOuttextCallsJoin) {
    Graphics joined, whole;
    joined.moveto(5, 5);
    joined.outtext("Hel");
    // The first call leaves x at 5 + 24 = 29, exactly where the fourth cell of the whole word
    // begins.
    joined.outtext("lo");
    whole.outtextxy(5, 5, "Hello");
    EXPECT_TRUE(std::equal(joined.pixels().begin(), joined.pixels().end(), whole.pixels().begin()));
}

TEST(BgiText, TextUsesTheDrawingColourOverTheScreen) {
    Graphics g;
    g.setfillstyle(SOLID_FILL, 4);
    g.bar(0, 0, 100, 20);
    g.setcolor(14);
    g.outtextxy(2, 2, "o");
    // Colour 14 is counted on the whole screen and colour 4 in the bar alone. A glyph background
    // cleared to 0 would make the sum fall short of 2121, and a pixel drawn outside the bar would
    // make it too large.
    EXPECT_EQ(countColour(g, 14) + countColour(g, 4, 0, 0, 100, 20), 101 * 21)
        << "only the glyph's set bits are drawn";
    // The sum above would also hold if no text were drawn at all, so this rules that out.
    EXPECT_GT(countColour(g, 14), 0);
}

}  // namespace
}  // namespace vellox::bgi
