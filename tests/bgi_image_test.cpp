// Images in the planar layout, and the direct screen operations.
#include <gtest/gtest.h>

#include <vector>

#include "bgi_helpers.h"
#include "platform/bgi/graphics.h"

namespace vellox::bgi {
namespace {

using test::countColour;
using test::screenCopy;
using test::setScreenPixel;

// A screen whose every pixel has a colour that depends on its position.
void paintRamp(Graphics& g) {
    // Colours step by 7 along a row and by 3 down a column, modulo 16, so a misplaced copy shows:
    // a shift of 8 rows changes each colour by 24 % 16 = 8.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            setScreenPixel(g, x, y, (x * 7 + y * 3) % 16);
}

// Sizes the buffer by imagesize and prefills it with 0xEE, so that a byte getimage fails to write
// shows in a comparison. The rectangle is relative to the viewport and has to stay under the size
// limit.
std::vector<std::uint8_t> grab(const Graphics& g, int l, int t, int r, int b) {
    std::vector<std::uint8_t> image(Graphics::imagesize(l, t, r, b), 0xEE);
    g.getimage(l, t, r, b, image);
    return image;
}

// An image takes 4 + rows x 4 planes x bytes per plane row + 2 bytes. A full-width row is 4 x 80 =
// 320 bytes, so 204 rows give 65280 + 6 = 65286 and 205 rows give 65606, more than 16 bits can
// count.
TEST(BgiImage, ImagesizeCountsPlaneRowsAndTheLimit) {
    struct Case {
        int l, t, r, b;
        unsigned size;
    };
    const Case cases[] = {
        {10, 10, 10, 10, 10},         // 4 header + 4 planes x 1 byte + 2
        {0, 0, 7, 0, 10},             // eight pixels still one byte per plane
        {0, 0, 8, 0, 14},             // the ninth needs a second byte
        {7, 3, 0, 0, 4 + 4 * 4 + 2},  // corners in any order
        {0, 0, 639, 174, 56006},      // the two saved-screen strips
        {0, 174, 639, 349, 56326},
        {0, 0, 639, 349, Graphics::kImageTooLarge},  // the full screen
        {0, 0, 639, 203, 65286},                     // the largest strip that fits
        {0, 0, 639, 204, Graphics::kImageTooLarge},
        {-100000, 0, 100000, 100000, Graphics::kImageTooLarge},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Graphics::imagesize(c.l, c.t, c.r, c.b), c.size)
            << c.l << "," << c.t << "," << c.r << "," << c.b;
}

TEST(BgiImage, GetimageWritesThePlanarLayout) {
    Graphics g;
    // A 10x2 image: row 0 holds colours 0..9, row 1 colour 15 then 8s.
    for (int x = 0; x < 10; ++x) {
        setScreenPixel(g, 100 + x, 50, static_cast<std::uint8_t>(x));
        setScreenPixel(g, 100 + x, 51, x == 0 ? 15 : 8);
    }
    const auto image = grab(g, 100, 50, 109, 51);
    // The header words have their low byte first. In plane 0 of row 0 the odd colours 1, 3, 5 and
    // 7 give 01010101 = 0x55, and colour 9, the second pixel of the next byte, gives 0x40.
    const std::vector<std::uint8_t> expected = {
        9, 0, 1, 0,  // width - 1, height - 1
        // row 0: colours 0 1 2 3 4 5 6 7 | 8 9, plane 3 first
        0x00, 0xC0,  // plane 3: pixels 8, 9
        0x0F, 0x00,  // plane 2: pixels 4..7
        0x33, 0x00,  // plane 1: 2, 3, 6, 7
        0x55, 0x40,  // plane 0: 1, 3, 5, 7, 9
        // row 1: 15 then 8 x 9
        0xFF, 0xC0,                                // plane 3: all ten, padding bits 0
        0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0, 0,  // the two trailing bytes
    };
    EXPECT_EQ(image, expected);
}

TEST(BgiImage, GetimageIsRelativeToTheViewportButNotClippedByIt) {
    Graphics g;
    paintRamp(g);
    const auto absolute = grab(g, 40, 30, 70, 45);
    // The viewport spans only screen 20..30 x 10..20. Read through it, 20..50 x 20..35 becomes
    // 40..70 x 30..45, wholly outside, so clipping would lose the image.
    g.setviewport(20, 10, 30, 20, true);
    EXPECT_EQ(grab(g, 20, 20, 50, 35), absolute);
    EXPECT_EQ(grab(g, 50, 35, 20, 20), absolute) << "corners in any order";
}

TEST(BgiImage, PixelsOffTheScreenReadAsZero) {
    Graphics g;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            setScreenPixel(g, x, y, 15);
    g.setviewport(630, 340, 639, 349, true);
    // With colour 15 everywhere, each plane has a 1 for a pixel on the screen: columns 638 and 639
    // give 11000000 = 0xC0 in rows 348 and 349.
    const auto image = grab(g, 8, 8, 11, 11);  // screen 638..641 x 348..351
    // Per row: planes 3..0 of one byte; on-screen pixels are the first two.
    for (int row = 0; row < 4; ++row)
        for (int plane = 0; plane < 4; ++plane)
            EXPECT_EQ(image[4 + row * 4 + plane], row < 2 ? 0xC0 : 0x00) << row << "/" << plane;
}

TEST(BgiImage, GetimageLeavesATooSmallBufferAlone) {
    Graphics g;
    // One pixel needs 10 bytes. With 9, not even the header that would fit may be written.
    std::vector<std::uint8_t> tooSmall(9, 0xEE);
    g.getimage(0, 0, 0, 0, tooSmall);
    EXPECT_EQ(tooSmall, std::vector<std::uint8_t>(9, 0xEE));
}

TEST(BgiImage, PutModesCombineColourIndexes) {
    struct Case {
        int op;
        int (*expected)(int dst, int src);
    };
    const Case cases[] = {
        {COPY_PUT, [](int, int s) { return s; }},     {XOR_PUT, [](int d, int s) { return d ^ s; }},
        {OR_PUT, [](int d, int s) { return d | s; }}, {AND_PUT, [](int d, int s) { return d & s; }},
        {NOT_PUT, [](int, int s) { return 15 - s; }},
    };
    for (const Case& c : cases) {
        Graphics g;
        // Source: all 16 colours in a row; target: each colour under each.
        for (int x = 0; x < 16; ++x)
            setScreenPixel(g, x, 0, static_cast<std::uint8_t>(x));
        const auto image = grab(g, 0, 0, 15, 0);
        // Row 10 + y is all colour y, so the 16-pixel image laid on each row meets all 256 pairs.
        // With XOR_PUT, source 3 on target 5 leaves 6 at (3, 15).
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                setScreenPixel(g, x, 10 + y, static_cast<std::uint8_t>(y));
        for (int y = 0; y < 16; ++y)
            g.putimage(0, 10 + y, image, c.op);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(g.pixelAt(x, 10 + y), c.expected(y, x))
                    << "op " << c.op << " dst " << y << " src " << x;
    }
}

TEST(BgiImage, PutimageRoundTripsAtAnotherPlace) {
    Graphics g;
    paintRamp(g);
    const auto image = grab(g, 3, 5, 77, 40);  // an odd width
    g.putimage(300, 200, image, COPY_PUT);
    for (int y = 0; y <= 35; ++y)
        for (int x = 0; x <= 74; ++x)
            ASSERT_EQ(g.pixelAt(300 + x, 200 + y), (((3 + x) * 7 + (5 + y) * 3) % 16))
                << x << "," << y;
    // The 75 columns fill 10 bytes per plane row with 5 bits to spare. Column 375 is where the
    // first spare bit would land; the ramp has colour 9 there, so a padding 0 drawn over it would
    // show.
    EXPECT_EQ(g.pixelAt(375, 200), (375 * 7 + 200 * 3) % 16) << "nothing right of the image";
}

TEST(BgiImage, PutimageFollowsTheScreenEdgeRules) {
    Graphics source;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            setScreenPixel(source, x, y, 9);
    const auto image = grab(source, 0, 0, 19, 9);  // 20 x 10
    struct Case {
        const char* name;
        int viewLeft, viewTop;
        int x, y;
        int expectedPixels;
    };
    // Only the bottom edge cuts an image; one that starts left of or above the screen, or passes
    // column 639, is dropped whole. At x = 620 the 20 columns end at 639, at 621 they do not fit.
    // Screen coordinates decide: -50 in a viewport at 100 is 50, and is drawn.
    const Case cases[] = {
        {"inside", 0, 0, 100, 100, 200},
        {"left of the screen", 0, 0, -1, 100, 0},
        {"above the screen", 0, 0, 100, -1, 0},
        {"past the right edge", 0, 0, 621, 100, 0},
        {"touching the right edge", 0, 0, 620, 100, 200},
        {"cut at the bottom", 0, 0, 100, 345, 5 * 20},
        {"below the screen", 0, 0, 100, 350, 0},
        {"relative to the viewport", 600, 300, 10, 10, 200},
        {"viewport origin pushes it past the edge", 600, 300, 30, 10, 0},
        {"negative within a viewport", 100, 100, -50, -50, 200},
    };
    for (const Case& c : cases) {
        Graphics g;
        g.setviewport(c.viewLeft, c.viewTop, c.viewLeft + 5, c.viewTop + 5, true);
        g.putimage(c.x, c.y, image, COPY_PUT);
        EXPECT_EQ(countColour(g, 9), c.expectedPixels) << c.name;
    }
    Graphics g;
    g.setviewport(600, 300, 605, 305, true);
    g.putimage(10, 10, image, COPY_PUT);
    EXPECT_EQ(g.pixelAt(629, 319), 9) << "the viewport does not clip images";
}

TEST(BgiImage, ShortOrMalformedImagesAreNotDrawn) {
    Graphics source;
    for (int x = 0; x < 8; ++x)
        setScreenPixel(source, x, 0, 12);
    auto image = grab(source, 0, 0, 7, 3);
    Graphics g;
    // The 8 x 4 image has 4 + 16 + 2 = 22 bytes. Without the last three a plane byte is missing
    // too, and then not even the complete first row may be drawn.
    const std::vector<std::uint8_t> tooShort(image.begin(), image.end() - 3);
    g.putimage(0, 0, tooShort, COPY_PUT);
    g.putimage(0, 0, std::span<const std::uint8_t>(image.data(), 3), COPY_PUT);
    g.putimage(0, 0, image, 5);
    EXPECT_EQ(countColour(g, 0), kScreenWidth * kScreenHeight);
    EXPECT_EQ(g.graphresult(), grError) << "an unknown put mode";
    // The two meaningless bytes at the end may be missing.
    const std::vector<std::uint8_t> withoutTail(image.begin(), image.end() - 2);
    g.putimage(0, 0, withoutTail, COPY_PUT);
    EXPECT_EQ(countColour(g, 12), 8);
}

TEST(BgiImage, SavedScreenStripsRestoreTheScreen) {
    Graphics g;
    paintRamp(g);
    const auto before = screenCopy(g);
    // Row 174 is in both strips. COPY_PUT may write it twice, where XOR_PUT would cancel it.
    const auto top = grab(g, 0, 0, 639, 174);
    const auto bottom = grab(g, 0, 174, 639, 349);
    ASSERT_EQ(top.size(), 56006u);
    ASSERT_EQ(bottom.size(), 56326u);
    g.initgraph(nullptr);
    g.putimage(0, 0, top, COPY_PUT);
    g.putimage(0, 174, bottom, COPY_PUT);
    EXPECT_EQ(screenCopy(g), before);
}

// ---- direct screen operations --------------------------------------------

TEST(BgiScreen, MoveScreenRowsMovesOnlyTheColumns) {
    Graphics g;
    paintRamp(g);
    const auto before = screenCopy(g);
    g.moveScreenRows(-8, 13, 20, 250, 100);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            // Rows 20..100 land on 12..92. Rows 93..100 are only read from and keep their pixels,
            // as do the columns beside 13..250.
            const bool moved = x >= 13 && x <= 250 && y >= 12 && y <= 92;
            const int sourceY = moved ? y + 8 : y;
            ASSERT_EQ(g.pixelAt(x, y), before[sourceY * kScreenWidth + x]) << x << "," << y;
        }
}

TEST(BgiScreen, MoveScreenRowsDownwardsDoesNotSmear) {
    Graphics g;
    paintRamp(g);
    const auto before = screenCopy(g);
    // Rows 100..200 overlap their target 105..205. A plain copy from the top down would overwrite
    // row 105 before reading it and repeat rows 100..104 all the way.
    g.moveScreenRows(5, 0, 100, kMaxX, 200);
    for (int y = 105; y <= 205; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            ASSERT_EQ(g.pixelAt(x, y), before[(y - 5) * kScreenWidth + x]) << x << "," << y;
}

TEST(BgiScreen, MoveScreenRowsIgnoresWhatIsOffTheScreen) {
    Graphics g;
    paintRamp(g);
    const auto before = screenCopy(g);
    // Rows 10..349 land on 0..339. Rows 340..349 have no source on the screen, so they keep what
    // they had.
    g.moveScreenRows(-10, -50, 5, 700, 400);  // rows 5..9 would land above the screen
    for (int x = 0; x < kScreenWidth; ++x) {
        EXPECT_EQ(g.pixelAt(x, 0), before[10 * kScreenWidth + x]);
        EXPECT_EQ(g.pixelAt(x, 339), before[349 * kScreenWidth + x]);
        EXPECT_EQ(g.pixelAt(x, 349), before[349 * kScreenWidth + x]) << "nothing moved in";
    }
    g.moveScreenRows(-3, 10, 50, 5, 60);   // no columns
    g.moveScreenRows(-3, 10, 60, 20, 50);  // no rows
}

TEST(BgiScreen, InvertScreenRectComplementsAndClips) {
    Graphics g;
    paintRamp(g);
    const auto before = screenCopy(g);
    g.invertScreenRect(-5, 340, 3, 400);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool inside = x <= 3 && y >= 340;
            const int original = before[y * kScreenWidth + x];
            ASSERT_EQ(g.pixelAt(x, y), inside ? (original ^ 15) : original) << x << "," << y;
        }
    g.invertScreenRect(-5, 340, 3, 400);
    EXPECT_EQ(screenCopy(g), before) << "a second inversion restores the screen";
    g.invertScreenRect(20, 20, 19, 30);  // right of left: empty
    EXPECT_EQ(screenCopy(g), before);
}

TEST(BgiScreen, InvertScreenRectWithinOneByte) {
    Graphics g;
    // Both ends fall in the byte of columns 8..15, so the left and right limits must apply to it
    // together; the pixels at 9 and 13 change if either is lost.
    g.invertScreenRect(10, 0, 12, 0);
    EXPECT_EQ(countColour(g, 15), 3);
    EXPECT_EQ(g.pixelAt(9, 0), 0);
    EXPECT_EQ(g.pixelAt(13, 0), 0);
}

}  // namespace
}  // namespace vellox::bgi
