// bar and the fill patterns, putpixel and getpixel.
#include <gtest/gtest.h>

#include "bgi_helpers.h"
#include "platform/bgi/graphics.h"

namespace vellox::bgi {
namespace {

using test::Box;
using test::countColour;
using test::paintedBox;
using test::screenCopy;
using test::setScreenPixel;

// The fill style number is the index, so the entries must stay in the order EMPTY_FILL to
// CLOSE_DOT_FILL. Each entry holds eight rows from top to bottom, and the high bit of a row is its
// leftmost pixel.
constexpr FillPattern kPatterns[12] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1, 0x83},
    {0x07, 0x83, 0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E},
    {0x5A, 0x2D, 0x96, 0x4B, 0xA5, 0xD2, 0x69, 0xB4},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0x18, 0x24, 0x42, 0x81, 0x81, 0x42, 0x24, 0x18},
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
};

// The colour a fill puts at an absolute screen pixel: the pattern is
// anchored to the screen, 1 bits in the fill colour, 0 bits in colour 0.
int patternColour(const FillPattern& pattern, int colour, int x, int y) {
    // At (23, 8) the row is 8 & 7 = 0 and the shift is 7 - (23 & 7) = 0. Row 0 of entry 3 is 0x01,
    // so that pixel takes the fill colour, while its neighbour at x = 24 shifts by 7 and gets 0.
    return ((pattern[y & 7] >> (7 - (x & 7))) & 1) ? colour : 0;
}

// Walks the whole screen, not just the area, so paint that spills past an edge fails too. Both
// corners of the area are inclusive, in screen coordinates.
void expectFilled(const Graphics& g, const FillPattern& pattern, int colour, const Box& area,
                  int background, const std::string& what) {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool inside =
                x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
            const int expected = inside ? patternColour(pattern, colour, x, y) : background;
            // A failed ASSERT returns from this helper only: it reports the first wrong pixel, and
            // the calling test goes on, for example with its next style.
            ASSERT_EQ(g.pixelAt(x, y), expected) << what << " at " << x << "," << y;
        }
}

void fillScreen(Graphics& g, int colour) {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            setScreenPixel(g, x, y, static_cast<std::uint8_t>(colour));
}

TEST(BgiBar, EveryPredefinedPatternIsOpaqueAndAnchoredToTheScreen) {
    for (int style = EMPTY_FILL; style <= CLOSE_DOT_FILL; ++style) {
        Graphics g;
        // The background must differ from 0. On a blank screen a 0 bit painted in colour 0 would
        // look the same as a pixel the bar never touched.
        fillScreen(g, 7);
        g.setviewport(13, 5, 300, 200, true);  // an origin that is not a multiple of 8
        g.setfillstyle(style, 9);
        g.bar(10, 3, 40, 25);
        // The viewport origin moves the bar to 10 + 13 = 23, 3 + 5 = 8, 40 + 13 = 53 and 25 + 5 =
        // 30. A pattern anchored to the viewport would start in column 10 & 7 = 2 instead of 23 &
        // 7 = 7, and fail.
        expectFilled(g, kPatterns[style], 9, Box{23, 8, 53, 30}, 7,
                     "style " + std::to_string(style));
    }
}

TEST(BgiBar, UserPatternFills) {
    // The rows all differ and several are not symmetric, so swapped rows or mirrored bits show up.
    const FillPattern pattern{0xF0, 0x0F, 0xAA, 0x55, 0x81, 0x42, 0x00, 0xFF};
    Graphics g;
    g.setfillpattern(pattern, 12);
    g.bar(3, 4, 60, 33);
    expectFilled(g, pattern, 12, Box{3, 4, 60, 33}, 0, "user pattern");
}

TEST(BgiBar, UserFillBeforeAnyPatternIsSolid) {
    Graphics g;
    // Hands the initial pattern straight back and changes only the colour. All 10 x 10 pixels in
    // colour 3 then prove that every bit of it was set.
    g.setfillpattern(g.getfillpattern(), 3);
    g.bar(0, 0, 9, 9);
    EXPECT_EQ(countColour(g, 3), 100);
}

TEST(BgiBar, CornersInAnyOrderGiveTheSameBar) {
    const int corners[][4] = {{5, 6, 30, 20}, {30, 20, 5, 6}, {30, 6, 5, 20}, {5, 20, 30, 6}};
    for (const auto& c : corners) {
        Graphics g;
        g.setfillstyle(SOLID_FILL, 2);
        g.bar(c[0], c[1], c[2], c[3]);
        EXPECT_EQ(paintedBox(g), (Box{5, 6, 30, 20}));
        // Corners are inclusive: 30 - 5 + 1 = 26 columns and 20 - 6 + 1 = 15 rows.
        EXPECT_EQ(countColour(g, 2), 26 * 15);
    }
}

TEST(BgiBar, BarIsClippedToTheViewport) {
    Graphics g;
    g.setviewport(100, 50, 199, 99, true);
    g.bar(-1000, -1000, 1000000, 1000000);
    EXPECT_EQ(paintedBox(g), (Box{100, 50, 199, 99}));
    // No fill style was set, so this also pins the initial state: a solid fill in colour 15.
    EXPECT_EQ(countColour(g, 15), 100 * 50);

    Graphics offClip;
    offClip.setviewport(100, 50, 199, 99, false);
    offClip.bar(-1000, -1000, 10, 10);
    // Without clipping the viewport origin still counts: the far corner is 10 + 100 = 110 and 10 +
    // 50 = 60, and the near one stops at 0.
    EXPECT_EQ(paintedBox(offClip), (Box{0, 0, 110, 60})) << "clipping off: the screen edge";

    Graphics outside;
    outside.setviewport(100, 50, 199, 99, true);
    // Column 200 lands on screen column 300, beyond the right edge at 199, so nothing may be
    // painted.
    outside.bar(200, 0, 300, 10);
    EXPECT_TRUE(paintedBox(outside).empty());
}

TEST(BgiBar, FillColourUsesItsLowFourBits) {
    Graphics g;
    // 0x13 & 0x0F = 3. Equal corners still paint one pixel.
    g.setfillstyle(SOLID_FILL, 0x13);
    g.bar(0, 0, 0, 0);
    EXPECT_EQ(g.pixelAt(0, 0), 3);
}

TEST(BgiPixel, PutpixelAndGetpixelAreViewportRelative) {
    Graphics g;
    g.setviewport(50, 60, 70, 80, true);
    g.putpixel(3, 4, 13);
    EXPECT_EQ(g.pixelAt(53, 64), 13);
    EXPECT_EQ(g.getpixel(3, 4), 13);
    // The viewport spans 50 to 70, so its last column is 20 and this is the first one outside.
    g.putpixel(21, 0, 13);  // right of the viewport
    g.putpixel(-1, 0, 13);  // left of it
    EXPECT_EQ(countColour(g, 13), 1);
    setScreenPixel(g, 10, 10, 6);
    // -40 + 50 and -50 + 60 give screen pixel (10, 10), outside the viewport but on the screen.
    // The next read gives column -1, which is off it.
    EXPECT_EQ(g.getpixel(-40, -50), 6) << "reading is not clipped by the viewport";
    EXPECT_EQ(g.getpixel(-51, 0), 0) << "off the screen reads 0";
    EXPECT_EQ(g.getpixel(1000, 1000), 0);
}

TEST(BgiPixel, PutpixelIgnoresTheWriteMode) {
    Graphics g;
    g.setwritemode(XOR_PUT);
    g.putpixel(1, 1, 5);
    // Under exclusive-or the second call would give 5 ^ 5 = 0, so a single call could not tell the
    // modes apart.
    g.putpixel(1, 1, 5);
    EXPECT_EQ(g.pixelAt(1, 1), 5);
}

TEST(BgiStrokedGlyphs, AreThinSolidCopyLinesInTheDrawingColour) {
    // A text in a stroked font shows how its strokes are drawn: solid even
    // with a dotted line style, thin even with thick lines, copy even in
    // exclusive-or mode.
    Graphics plain, styled;
    plain.initgraph(test::dataHomeFonts());
    styled.initgraph(test::dataHomeFonts());
    for (Graphics* g : {&plain, &styled}) {
        g->settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 4);
        // Checked before anything is drawn, so a font that fails to load is reported here and not
        // as a difference in pixels.
        ASSERT_EQ(g->graphresult(), grOk);
        g->setcolor(10);
    }
    styled.setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
    styled.setwritemode(XOR_PUT);
    plain.outtextxy(20, 20, "Wave");
    styled.outtextxy(20, 20, "Wave");
    styled.outtextxy(20, 20, "Wave");  // exclusive-or would erase it
    // Two blank screens would also compare equal, so the plain text must first be shown to have
    // left pixels.
    EXPECT_GT(countColour(plain, 10), 50);
    EXPECT_EQ(screenCopy(plain), screenCopy(styled));
}

}  // namespace
}  // namespace vellox::bgi
