// Lines, line styles and widths, the write mode, rectangles and polylines.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "bgi_helpers.h"
#include "platform/bgi/graphics.h"

namespace vellox::bgi {
namespace {

using test::Box;
using test::countColour;
using test::paintedBox;
using test::screenCopy;

// Both end points belong to the line, so a segment covers max(|dx|, |dy|) + 1 steps and a single
// point covers one.
struct Segment {
    int x0, y0, x1, y1;
};

TEST(BgiLine, OnePixelPerStepAlongTheLongerAxis) {
    const Segment cases[] = {
        {10, 10, 10, 10}, {10, 10, 60, 10}, {60, 10, 10, 10}, {10, 10, 10, 80},
        {10, 10, 60, 60}, {10, 10, 60, 27}, {60, 27, 10, 10}, {10, 10, 27, 60},
        {100, 5, 3, 200}, {0, 0, 639, 349}, {639, 0, 0, 349}, {5, 100, 200, 99},
    };
    for (const Segment& s : cases) {
        Graphics g;
        g.line(s.x0, s.y0, s.x1, s.y1);
        const int adx = std::abs(s.x1 - s.x0), ady = std::abs(s.y1 - s.y0);
        const std::string what = std::to_string(s.x0) + "," + std::to_string(s.y0) + " to " +
                                 std::to_string(s.x1) + "," + std::to_string(s.y1);
        EXPECT_EQ(countColour(g, 15), std::max(adx, ady) + 1) << what;
        EXPECT_EQ(g.pixelAt(s.x0, s.y0), 15) << what;
        EXPECT_EQ(g.pixelAt(s.x1, s.y1), 15) << what;
        EXPECT_EQ(paintedBox(g), (Box{std::min(s.x0, s.x1), std::min(s.y0, s.y1),
                                      std::max(s.x0, s.x1), std::max(s.y0, s.y1)}))
            << what;
        // Exactly one pixel on each row (steep) or column (shallow).
        const bool xMajor = adx >= ady;
        // Together with the total count this leaves no pixel off the line's steps. Equal distances
        // count as shallow, so a single point passes through once with one column.
        for (int i = 0; i <= std::max(adx, ady); ++i) {
            const int at = (xMajor ? std::min(s.x0, s.x1) : std::min(s.y0, s.y1)) + i;
            const int count = xMajor ? countColour(g, 15, at, 0, at, kMaxY)
                                     : countColour(g, 15, 0, at, kMaxX, at);
            ASSERT_EQ(count, 1) << what << " step " << i;
        }
    }
}

// A line cut by the viewport keeps exactly the pixels the whole line has
// there, however far away its end points lie.
TEST(BgiLine, ClippingKeepsThePixelsOfTheWholeLine) {
    // These are screen coordinates, and each line runs out of the viewport. A clipper that
    // restarted the slope at the cut edge would put the steps elsewhere: from (-5,170) to
    // (700,171) the one step down comes near column 348, within the viewport, while from (200,170)
    // to (900000,171) it comes far off the screen.
    const Segment cases[] = {
        {-300, -100, 900, 500},    {900, 20, -300, 300},          {50, -1000, 130, 2000},
        {-100000, 1, 100000, 348}, {320, -2000000, 321, 2000000}, {-5, 170, 700, 171},
        {200, 170, 900000, 171},
    };
    for (const Segment& s : cases) {
        Graphics whole, cut;
        whole.line(s.x0, s.y0, s.x1, s.y1);
        cut.setviewport(100, 60, 419, 259, true);
        cut.line(s.x0 - 100, s.y0 - 60, s.x1 - 100, s.y1 - 60);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                const bool inside = x >= 100 && x <= 419 && y >= 60 && y <= 259;
                ASSERT_EQ(cut.pixelAt(x, y), inside ? whole.pixelAt(x, y) : 0)
                    << s.x0 << "," << s.y0 << " to " << s.x1 << "," << s.y1 << " at " << x << ","
                    << y;
            }
    }
}

TEST(BgiLine, ExtremeEndPointsStayOnTheirLine) {
    Graphics g;
    g.line(-1000000000, 175, 1000000000, 175);
    EXPECT_EQ(countColour(g, 15, 0, 175, kMaxX, 175), kScreenWidth);
    EXPECT_EQ(countColour(g, 15), kScreenWidth);

    Graphics diagonal;
    // INT_MAX - INT_MIN is 4294967295, so even the differences of the end points do not fit an int
    // and need a wider type.
    diagonal.line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    // |dx| = |dy|: the pixels are (t, t) wherever they meet the screen.
    EXPECT_EQ(countColour(diagonal, 15), kScreenHeight);
    for (int t = 0; t < kScreenHeight; ++t)
        ASSERT_EQ(diagonal.pixelAt(t, t), 15) << t;

    Graphics half;
    half.line(0, 0, 2000000000, 1000000000);  // y = x / 2, halves rounded up
    // Odd columns lie halfway between two rows: at x = 1 the exact y is 0.5 and the pixel is at 1,
    // at x = 639 it is at 320.
    for (int x = 0; x < kScreenWidth; ++x)
        ASSERT_EQ(half.pixelAt(x, (x + 1) / 2), 15) << x;
}

TEST(BgiLine, StylesArePatternsOfSixteenPixels) {
    struct Case {
        int style;
        std::uint16_t userPattern;
        std::uint16_t bits;
    };
    // Bit 15 belongs to the first pixel. CENTER_LINE's 0xFC78 is 1111110001111000: 6 on, 3 off, 4
    // on, 3 off.
    const Case cases[] = {
        {SOLID_LINE, 0, 0xFFFF},       {DOTTED_LINE, 0, 0xCCCC},       {CENTER_LINE, 0, 0xFC78},
        {DASHED_LINE, 0, 0xF8F8},      {USERBIT_LINE, 0x8001, 0x8001}, {USERBIT_LINE, 0, 0},
        {DOTTED_LINE, 0x1234, 0xCCCC},  // the word matters only for the user style
    };
    for (const Case& c : cases) {
        for (const bool reversed : {false, true}) {
            Graphics g;
            g.setlinestyle(c.style, c.userPattern, NORM_WIDTH);
            if (reversed)
                g.line(147, 20, 100, 20);
            else
                g.line(100, 20, 147, 20);
            // 48 pixels repeat the pattern three times. It is counted from the first point given,
            // not from the column, so a reversed line has its first bit at 147.
            for (int i = 0; i < 48; ++i) {
                const int x = reversed ? 147 - i : 100 + i;
                const bool on = (c.bits >> (15 - i % 16)) & 1;
                ASSERT_EQ(g.pixelAt(x, 20), on ? 15 : 0)
                    << "style " << c.style << " pixel " << i << (reversed ? " reversed" : "");
            }
        }
    }
}

TEST(BgiLine, EveryLineStartsItsPatternAfresh) {
    Graphics g;
    g.setlinestyle(DASHED_LINE, 0, NORM_WIDTH);  // 0xF8F8: 5 on, 3 off
    g.moveto(10, 10);
    g.lineto(16, 10);  // pixels 10..16: on x5, off x2
    g.lineto(16, 30);  // starts again at (16, 10) with an "on" pixel
    EXPECT_EQ(g.pixelAt(16, 10), 15);
    EXPECT_EQ(countColour(g, 15, 16, 10, 16, 14), 5);
    EXPECT_EQ(g.pixelAt(16, 15), 0);
    EXPECT_EQ(g.getx(), 16);
    EXPECT_EQ(g.gety(), 30);
}

TEST(BgiLine, ThickLinesWidenAcrossTheirMinorAxis) {
    struct Case {
        Segment s;
        Box box;
        int pixels;
    };
    // 61 steps of 3 pixels are 183 even on slanted lines, because the widening goes straight up
    // and down or straight left and right, so no two steps share a pixel. The box grows by one on
    // those two sides only. A single point counts as shallow and becomes 3 high.
    const Case cases[] = {
        {{20, 50, 80, 50}, {20, 49, 80, 51}, 61 * 3}, {{50, 20, 50, 80}, {49, 20, 51, 80}, 61 * 3},
        {{20, 20, 80, 40}, {20, 19, 80, 41}, 61 * 3},  // shallow: widened up and down
        {{20, 20, 40, 80}, {19, 20, 41, 80}, 61 * 3},  // steep: left and right
        {{30, 30, 30, 30}, {30, 29, 30, 31}, 3},
    };
    for (const Case& c : cases) {
        Graphics g;
        g.setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
        g.line(c.s.x0, c.s.y0, c.s.x1, c.s.y1);
        EXPECT_EQ(paintedBox(g), c.box);
        EXPECT_EQ(countColour(g, 15), c.pixels);
    }
    // The thicknesses 0, 1 and 2 all give a line one pixel wide; the number is not a pixel count.
    for (const int thin : {0, 1, 2}) {
        Graphics g;
        g.setlinestyle(SOLID_LINE, 0, thin);
        g.line(20, 50, 80, 50);
        EXPECT_EQ(countColour(g, 15), 61) << "thickness " << thin;
    }
}

TEST(BgiLine, ThickLineIsClippedPixelByPixel) {
    Graphics g;
    g.setviewport(10, 10, 100, 100, true);
    g.setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    g.line(-20, 0, 200, 0);  // its upper row lies above the viewport
    // The line is at screen row 10 and thickens to 9..11. Row 9 is cut while 10 and 11 stay, so
    // the cut cannot be decided once for the whole line.
    EXPECT_EQ(paintedBox(g), (Box{10, 10, 100, 11}));
}

TEST(BgiWriteMode, ExclusiveOrLinesUndoThemselves) {
    Graphics g;
    g.setfillstyle(SOLID_FILL, 5);
    g.bar(0, 0, 200, 100);
    const auto before = screenCopy(g);
    g.setwritemode(XOR_PUT);
    g.setcolor(3);
    g.line(-10, 30, 250, 90);
    // At column 0 the line has gone 10 of its 260 columns and 10 x 60 / 260 = 2.3 rows down, to
    // row 32. The pixel is now 5 ^ 3 = 6, and the second pass gives 6 ^ 3 = 5 again.
    EXPECT_EQ(g.pixelAt(0, 32), 5 ^ 3);
    g.line(-10, 30, 250, 90);
    EXPECT_EQ(screenCopy(g), before);
}

TEST(BgiWriteMode, OutlinesChangeEachPixelOnce) {
    const std::int16_t closed[] = {20, 20, 90, 25, 60, 80, 20, 20};
    const std::int16_t crossing[] = {100, 100, 160, 160, 160, 100, 100, 160};
    struct Case {
        const char* name;
        void (*draw)(Graphics&);
    };
    static const std::int16_t* closedPoints = closed;
    static const std::int16_t* crossingPoints = crossing;
    const Case cases[] = {
        {"rectangle", [](Graphics& g) { g.rectangle(10, 10, 50, 40); }},
        {"thick rectangle",
         [](Graphics& g) {
             g.setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
             g.rectangle(10, 10, 50, 40);
         }},
        {"closed polygon", [](Graphics& g) { g.drawpoly(4, std::span(closedPoints, 8)); }},
        {"crossing polygon", [](Graphics& g) { g.drawpoly(4, std::span(crossingPoints, 8)); }},
    };
    for (const Case& c : cases) {
        Graphics copy, once;
        c.draw(copy);
        once.setwritemode(XOR_PUT);
        c.draw(once);
        // On a blank screen XOR gives the same 15 as copying, unless a pixel is changed twice: 15
        // ^ 15 = 0 would leave a hole. So corners, crossings and the overlaps of thick edges must
        // each be changed once per call.
        EXPECT_EQ(screenCopy(once), screenCopy(copy))
            << c.name << ": corners and crossings are not cancelled";
        c.draw(once);
        EXPECT_EQ(countColour(once, 0), kScreenWidth * kScreenHeight) << c.name;
    }
}

TEST(BgiWriteMode, SeparateLinesEachChangeTheirSharedPoint) {
    Graphics g;
    g.setwritemode(XOR_PUT);
    g.moveto(10, 10);
    g.lineto(30, 10);
    g.lineto(30, 30);
    // The corner ends one line and starts the next: 0 ^ 15 ^ 15 = 0. Unlike the edges of an
    // outline drawn by one call, separate calls take no account of each other's pixels.
    EXPECT_EQ(g.pixelAt(30, 10), 0);
    EXPECT_EQ(g.pixelAt(29, 10), 15);
    EXPECT_EQ(g.pixelAt(30, 11), 15);
}

TEST(BgiWriteMode, DoesNotApplyToCurvesFillsOrText) {
    Graphics copy, xorMode;
    xorMode.setwritemode(XOR_PUT);
    for (Graphics* g : {&copy, &xorMode}) {
        // Drawing twice is what tells the modes apart: under XOR the second pass would erase the
        // first, as with putpixel's 9 ^ 9 = 0.
        for (int twice = 0; twice < 2; ++twice) {
            g->circle(100, 100, 30);
            g->arc(200, 100, 0, 90, 20);
            g->setfillstyle(SOLID_FILL, 4);
            g->bar(300, 10, 320, 30);
            g->pieslice(400, 100, 0, 120, 30);
            const std::int16_t triangle[] = {10, 200, 60, 200, 30, 240};
            g->fillpoly(3, triangle);
            g->outtextxy(100, 300, "Text");
            g->putpixel(5, 5, 9);
        }
    }
    EXPECT_EQ(screenCopy(xorMode), screenCopy(copy));
}

TEST(BgiRectangle, DrawsTheFourEdgesWithTheLineSettings) {
    Graphics g;
    g.setcolor(6);
    g.rectangle(50, 40, 10, 20);  // corners the other way round
    EXPECT_EQ(paintedBox(g), (Box{10, 20, 50, 40}));
    // 41 columns at top and bottom, and 21 rows at each side less the two corners already counted.
    EXPECT_EQ(countColour(g, 6), 2 * 41 + 2 * 19);
    EXPECT_EQ(g.pixelAt(30, 30), 0);

    Graphics dotted;
    dotted.setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
    dotted.rectangle(0, 0, 15, 15);
    // The edges run clockwise from the first corner, each starting 0xCCCC
    // afresh: top (0,0)->(15,0), right (15,0)->(15,15), and so on.
    const int top[] = {15, 15, 0, 0, 15, 15, 0, 0, 15, 15, 0, 0, 15, 15, 0};
    for (int x = 0; x < 15; ++x)
        EXPECT_EQ(dotted.pixelAt(x, 0), top[x]) << x;
    // Bit 0 of 0xCCCC is off, so the top edge leaves its last pixel dark and this one must come
    // from the right edge.
    EXPECT_EQ(dotted.pixelAt(15, 0), 15) << "the right edge's first pixel";
    EXPECT_EQ(dotted.pixelAt(15, 1), 15);
    EXPECT_EQ(dotted.pixelAt(15, 2), 0);
}

TEST(BgiPolyline, DrawpolyDrawsOpenPolylinesAndSinglePoints) {
    Graphics g;
    const std::int16_t points[] = {10, 10, 40, 10, 40, 30, 999, 999};
    g.drawpoly(3, points);  // the fourth pair is not used
    // The corner (40,10) counts once: 10..40 gives 31 columns, 11..30 gives 20 rows.
    EXPECT_EQ(countColour(g, 15), 31 + 20);
    EXPECT_EQ(g.pixelAt(10, 11), 0) << "not closed";

    Graphics single;
    const std::int16_t one[] = {7, 8};
    single.drawpoly(1, one);
    EXPECT_EQ(countColour(single, 15), 1);
    EXPECT_EQ(single.pixelAt(7, 8), 15);

    Graphics none;
    // Three values hold one whole pair, so a count of 5 is cut to 1 and draws the point (10,10).
    // The counts -1 and 0 draw nothing, which leaves the total at 1.
    none.drawpoly(5, std::span<const std::int16_t>(points, 3));  // one pair only
    none.drawpoly(-1, points);
    none.drawpoly(0, points);
    EXPECT_EQ(countColour(none, 15), 1);
}

}  // namespace
}  // namespace vellox::bgi
