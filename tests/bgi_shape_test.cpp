// Circles, arcs, ellipses, pie slices, filled polygons and the flood fill.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

#include "bgi_helpers.h"
#include "platform/bgi/graphics.h"

namespace vellox::bgi {
namespace {

using test::Box;
using test::countColour;
using test::paintedBox;
using test::screenCopy;

// Draws curves, filled shapes, polygons and flood fills on an in-memory screen and compares the
// pixels with positions worked out from geometry. A case usually starts from a fresh Graphics, so
// that what it counts or measures comes from that case alone, and the result is read back by
// pixel, by bounding box, by colour count or as a copy of the whole screen. Circles, arcs and pie
// slices get a vertical radius reduced by the 7750 to 10000 aspect, which is recomputed here,
// while ellipses and sectors take both radii as given.
int aspect(int radius) {
    // The division drops the fraction, and the expected boxes rely on that: radius 50 gives 38
    // rather than 39, and radius 1 gives 0.
    return radius * 7750 / 10000;
}

// Every outline pixel touches at least two others (8-connected): the curve
// has no gap.
void expectClosedCurve(const Graphics& g, int colour, const std::string& what) {
    // The ASSERT below returns from this helper only, so the calling test carries on with its next
    // statement after a gap is found.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            if (g.pixelAt(x, y) != colour) continue;
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // The pixel itself is left out of the count, and the bounds test keeps
                    // neighbours of an edge pixel from being read off the screen.
                    if ((dx || dy) && nx >= 0 && nx < kScreenWidth && ny >= 0 &&
                        ny < kScreenHeight && g.pixelAt(nx, ny) == colour)
                        ++neighbours;
                }
            ASSERT_GE(neighbours, 2) << what << " at " << x << "," << y;
        }
}

// Checks left-right and top-bottom symmetry about the centre pixel; the two together also give
// symmetry through the centre.
void expectMirrored(const Graphics& g, int cx, int cy, const std::string& what) {
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            // The centre maps to itself, and with cx = 320 column 300 pairs with column 340.
            const int mx = 2 * cx - x, my = 2 * cy - y;
            // A pixel is skipped as soon as one of its two mirror positions is off the screen.
            // With cy = 175, row 0 pairs with row 350, which does not exist, so row 0 is not
            // compared.
            if (mx < 0 || mx > kMaxX || my < 0 || my > kMaxY) continue;
            ASSERT_EQ(g.pixelAt(x, y), g.pixelAt(mx, y)) << what << " at " << x << "," << y;
            ASSERT_EQ(g.pixelAt(x, y), g.pixelAt(x, my)) << what << " at " << x << "," << y;
        }
}

TEST(BgiCircle, VerticalRadiusIsCorrectedForTheAspect) {
    // Radius 1 shrinks to a vertical radius of 0, so its expected box is the single row 175 from
    // 319 to 321.
    for (const int r : {1, 2, 5, 37, 100, 160}) {
        Graphics g;
        g.circle(320, 175, r);
        const std::string what = "radius " + std::to_string(r);
        EXPECT_EQ(paintedBox(g), (Box{320 - r, 175 - aspect(r), 320 + r, 175 + aspect(r)})) << what;
        expectMirrored(g, 320, 175, what);
        // A circle flattened to one row is a line, and its end pixels have one neighbour each,
        // which the closed-curve check would report as a gap.
        if (aspect(r) > 0) expectClosedCurve(g, 15, what);
    }
}

TEST(BgiCircle, EllipseTakesBothRadiiUncorrected) {
    struct Case {
        int rx, ry;
    };
    // The tall and wide pairs would give wrong boxes if the aspect were applied: 20 by 60 must
    // reach 60 rows up, not 46. The zero radii collapse to a line or to a single pixel.
    const Case cases[] = {{60, 20}, {20, 60}, {100, 100}, {1, 30},
                          {30, 1},  {0, 12},  {12, 0},    {0, 0}};
    for (const Case& c : cases) {
        Graphics g;
        g.ellipse(300, 170, 0, 360, c.rx, c.ry);
        const std::string what = std::to_string(c.rx) + "x" + std::to_string(c.ry);
        EXPECT_EQ(paintedBox(g), (Box{300 - c.rx, 170 - c.ry, 300 + c.rx, 170 + c.ry})) << what;
        expectMirrored(g, 300, 170, what);
        // Ellipses with a radius of 0 or 1 are left out, since the ends of a line cannot have two
        // neighbours.
        if (c.rx > 1 && c.ry > 1) expectClosedCurve(g, 15, what);
    }
}

TEST(BgiCircle, ThickOutlineGrowsByOnePixelEachWay) {
    Graphics g;
    g.setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);  // the style does not apply to curves
    g.circle(200, 150, 50);
    // aspect(50) is 38, so the thin circle would span rows 112 to 188 and the thick one spans 111
    // to 189.
    EXPECT_EQ(paintedBox(g), (Box{149, 150 - aspect(50) - 1, 251, 150 + aspect(50) + 1}));
    expectMirrored(g, 200, 150, "thick");
    // The top stroke covers rows 111, 112 and 113. Row 113 must be painted and row 114, checked
    // next, must be empty, so the stroke also grows inwards by exactly one pixel.
    EXPECT_EQ(g.pixelAt(200, 150 - aspect(50) + 1), 15) << "three pixels at the top";
    EXPECT_EQ(g.pixelAt(200, 150 - aspect(50) + 2), 0);
}

TEST(BgiArc, CoversTheAnglesCounterClockwise) {
    struct Case {
        int start, end;
        bool right, top, left, bottom;  // which of the four axis points it holds
    };
    // Angles start at the right-hand axis point and both ends belong to the arc, so 0..90 holds
    // right and top. Angles wrap: 450..540 acts as 90..180 and -90..0 as 270..360. A span of 360
    // or more, such as 90..720, is the whole curve, and an end below the start, such as 300..60,
    // runs on through 0.
    const Case cases[] = {
        {0, 90, true, true, false, false},    {90, 180, false, true, true, false},
        {180, 270, false, false, true, true}, {270, 360, true, false, false, true},
        {300, 60, true, false, false, false},  // through 0 degrees
        {45, 315, false, true, true, true},   {0, 360, true, true, true, true},
        {90, 720, true, true, true, true},    {450, 540, false, true, true, false},
        {-90, 0, true, false, false, true},
    };
    for (const Case& c : cases) {
        Graphics g;
        g.arc(300, 170, c.start, c.end, 80);
        const int ry = aspect(80);
        const std::string what = std::to_string(c.start) + ".." + std::to_string(c.end);
        // Comparing with 0 turns the pixel into a bool, so one expectation covers both a point
        // that must be drawn and one that must stay empty.
        EXPECT_EQ(g.pixelAt(380, 170) != 0, c.right) << what;
        EXPECT_EQ(g.pixelAt(300, 170 - ry) != 0, c.top) << what;
        EXPECT_EQ(g.pixelAt(220, 170) != 0, c.left) << what;
        EXPECT_EQ(g.pixelAt(300, 170 + ry) != 0, c.bottom) << what;
    }
}

TEST(BgiArc, QuarterArcStaysInItsQuadrantAndFullArcIsTheCircle) {
    Graphics g;
    g.arc(200, 200, 0, 90, 60);
    const Box box = paintedBox(g);
    // aspect(60) is 46, so the box runs from row 154 to the centre row 200. It includes column 200
    // and row 200 because both end points are drawn.
    EXPECT_EQ(box, (Box{200, 200 - aspect(60), 260, 200}));

    // Three routes to the same curve must agree pixel for pixel. The ellipse gets the vertical
    // radius 46 directly, so a circle that rounded 46.5 up would differ.
    Graphics circle, arc, ellipse;
    circle.circle(200, 200, 60);
    arc.arc(200, 200, 0, 360, 60);
    ellipse.ellipse(200, 200, 0, 360, 60, aspect(60));
    EXPECT_EQ(screenCopy(circle), screenCopy(arc));
    EXPECT_EQ(screenCopy(circle), screenCopy(ellipse));
}

TEST(BgiArc, EqualAnglesGiveOnePointOfTheArc) {
    Graphics g;
    g.arc(300, 170, 30, 30, 100);
    // Equal angles mean a sweep of zero, not a full turn, so a complete outline would fail the
    // upper limit here.
    const int count = countColour(g, 15);
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 2);
    const double radians = 30 * std::numbers::pi / 180;
    EXPECT_EQ(g.pixelAt(300 + static_cast<int>(std::lround(100 * std::cos(radians))),
                        170 - static_cast<int>(std::lround(aspect(100) * std::sin(radians)))),
              15);
}

TEST(BgiCircle, DegenerateAndExtremeRadii) {
    Graphics g;
    g.circle(10, 10, 0);
    // A zero radius still paints the centre. This one pixel stays on the screen and is the 1 that
    // the next count expects again.
    EXPECT_EQ(countColour(g, 15), 1);
    g.circle(100, 100, -5);
    g.ellipse(100, 100, 0, 360, -1, 5);
    g.fillellipse(100, 100, 5, -1);
    g.pieslice(100, 100, 0, 90, -3);
    EXPECT_EQ(countColour(g, 15), 1) << "negative radii draw nothing";
    // Huge radii and centres end quickly; a circle through the screen is cut.
    g.circle(INT_MIN, INT_MAX, INT_MAX);
    // Nothing is asserted about this screen after the extreme calls; the check is that they return
    // at all, without running through billions of steps.
    g.fillellipse(320, 175, INT_MAX, INT_MAX);
    g.sector(0, 0, INT_MIN, INT_MAX, INT_MAX, 3);
    Graphics big;
    // The centre lies at row 60175, so the top is at row 175. Such a flat curve needs about 245
    // columns to fall half a pixel, since the square root of 60000 is about 245, so part of it
    // must appear in that row.
    big.ellipse(320, 60000 + 175, 0, 360, 60000, 60000);  // its top touches the middle row
    EXPECT_GT(countColour(big, 15, 0, 175, kMaxX, 175), 0);
}

// ---- filled ellipses and slices -------------------------------------------

TEST(BgiFill, FillellipseFillsInsideAndOutlines) {
    Graphics g;
    g.setcolor(14);
    g.setfillstyle(SOLID_FILL, 2);
    g.fillellipse(320, 175, 100, 50);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            // u and v scale the ellipse to a unit circle, so r is 1 on the ideal outline whatever
            // the two radii are. The band from 0.9 to 1.1 is left unchecked, because it holds the
            // outline colour and the rounding of the edge.
            const double u = (x - 320) / 100.0, v = (y - 175) / 50.0;
            const double r = std::sqrt(u * u + v * v);
            if (r < 0.9) {
                ASSERT_EQ(g.pixelAt(x, y), 2) << x << "," << y;
            } else if (r > 1.1) {
                ASSERT_EQ(g.pixelAt(x, y), 0) << x << "," << y;
            }
        }
    EXPECT_EQ(g.pixelAt(220, 175), 14);
    EXPECT_EQ(g.pixelAt(320, 125), 14);
}

TEST(BgiFill, PieSlicesFillTheirWedge) {
    struct Case {
        int start, end;
    };
    const Case cases[] = {{0, 90}, {30, 300}, {300, 60}, {90, 270}, {200, 210}, {0, 360}};
    for (const Case& c : cases) {
        Graphics g;
        g.setcolor(14);
        g.setfillstyle(SOLID_FILL, 4);
        g.pieslice(320, 175, c.start, c.end, 120);
        // The sweep is reduced to 0..359 and made positive, because % keeps the sign in C++:
        // 300..60 gives -240 and then 120. The full turn is singled out first, since 360 % 360
        // would make it an empty slice.
        const int sweep = c.end - c.start >= 360 ? 360 : ((c.end - c.start) % 360 + 360) % 360;
        const std::string what = std::to_string(c.start) + ".." + std::to_string(c.end);
        for (int degrees = 0; degrees < 360; degrees += 5) {
            // The distance from the start angle, going counter-clockwise. For the slice 300..60,
            // the direction 30 is 90 degrees from the start and so lies within the sweep of 120.
            const int from = ((degrees - c.start) % 360 + 360) % 360;
            const bool inWedge = from <= sweep;
            // The radii are drawn in colour 14, not the fill colour. At 60 pixels out, 3 degrees
            // is about three pixels, enough to step clear of them. The slice 200..210 keeps just
            // one inside sample, 205.
            const bool clear = from >= 3 && from <= sweep - 3;  // away from the radii
            const bool clearOutside = from >= sweep + 3 && from <= 357;
            const double radians = degrees * std::numbers::pi / 180;
            // Samples sit at half the radius of 120, well away from both the centre and the outer
            // curve, with the same aspect applied to the vertical part.
            const int x = 320 + static_cast<int>(std::lround(60 * std::cos(radians)));
            const int y = 175 - static_cast<int>(std::lround(aspect(60) * std::sin(radians)));
            if (inWedge && clear) {
                ASSERT_EQ(g.pixelAt(x, y), 4) << what << " at " << degrees;
            } else if (!inWedge && clearOutside && sweep < 360) {
                ASSERT_EQ(g.pixelAt(x, y), 0) << what << " at " << degrees;
            }
        }
        EXPECT_EQ(g.pixelAt(320, 175), 14) << what << ": the radii meet at the centre";
    }
}

TEST(BgiFill, SectorTakesBothRadii) {
    Graphics g;
    g.setfillstyle(SOLID_FILL, 4);
    g.sector(320, 175, 0, 360, 50, 100);
    // The vertical radius stays 100; a corrected one of 77 would give rows 98 to 252 instead of 75
    // to 275.
    EXPECT_EQ(paintedBox(g), (Box{270, 75, 370, 275}));
    EXPECT_EQ(g.pixelAt(320, 250), 4);
}

TEST(BgiFill, SlicesAndEllipsesUseTheAnchoredPattern) {
    Graphics g;
    g.setcolor(0);  // outline invisible on the black screen
    g.setfillstyle(INTERLEAVE_FILL, 9);
    g.fillellipse(100, 100, 40, 30);
    for (int y = 80; y <= 120; ++y)
        for (int x = 70; x <= 130; ++x) {
            const double u = (x - 100) / 40.0, v = (y - 100) / 30.0;
            // Pixels near the edge are skipped because the outline is painted in colour 0, which
            // would break the pattern there.
            if (u * u + v * v > 0.8) continue;
            // Even rows use 0xCC and odd rows 0x33, with bit 7 at columns divisible by 8. The
            // phase depends on the screen position and not on the ellipse: in an even row x = 72
            // reads bit 7, which is set, and x = 74 reads bit 5, which is clear.
            const int bit = (0xCC33 >> (y % 2 == 0 ? 8 : 0) >> (7 - x % 8)) & 1;
            ASSERT_EQ(g.pixelAt(x, y), bit ? 9 : 0) << x << "," << y;
        }
}

// ---- polygons --------------------------------------------------------------

TEST(BgiFillpoly, FillsInsideAndDrawsTheClosedOutline) {
    Graphics g;
    g.setcolor(14);
    g.setfillstyle(SOLID_FILL, 3);
    const std::int16_t square[] = {100, 100, 200, 100, 200, 150, 100, 150};  // not closed
    g.fillpoly(4, square);
    // The interior is columns 101 to 199 and rows 101 to 149. The outline keeps its own colour, so
    // the fill must not cover it.
    EXPECT_EQ(countColour(g, 3), 99 * 49);
    // Two full rows of 101 pixels, plus 49 more on each side, so that the corners are counted
    // once.
    EXPECT_EQ(countColour(g, 14), 2 * 101 + 2 * 49);
    EXPECT_EQ(g.pixelAt(100, 125), 14) << "the closing edge is drawn";
    EXPECT_EQ(paintedBox(g), (Box{100, 100, 200, 150}));
}

TEST(BgiFillpoly, OverlapsOfASelfIntersectingOutlineStayOpen) {
    Graphics g;
    g.setcolor(0);
    g.setfillstyle(SOLID_FILL, 1);
    // Each edge skips a point of the star. Row 160 is crossed at about x = 245, 280, 360 and 395;
    // filling between the first and second and between the third and fourth leaves x = 320 open.
    const std::int16_t star[] = {320, 20, 400, 300, 190, 110, 450, 110, 240, 300};
    g.fillpoly(5, star);
    EXPECT_EQ(g.pixelAt(320, 160), 0) << "the centre is covered twice: even-odd leaves it";
    EXPECT_EQ(g.pixelAt(320, 60), 1) << "the top point";
    EXPECT_EQ(g.pixelAt(220, 115), 1) << "the left point";

    Graphics bowTie;
    bowTie.setfillstyle(SOLID_FILL, 1);
    bowTie.setcolor(0);
    // The two diagonals cross at (150, 150). Row 110 is crossed at 100, 110, 190 and 200, so the
    // middle stays open above and below the crossing, while the left and right triangles are
    // filled.
    const std::int16_t tie[] = {100, 100, 200, 200, 200, 100, 100, 200};
    bowTie.fillpoly(4, tie);
    EXPECT_EQ(bowTie.pixelAt(110, 150), 1);
    EXPECT_EQ(bowTie.pixelAt(190, 150), 1);
    EXPECT_EQ(bowTie.pixelAt(150, 110), 0);
    EXPECT_EQ(bowTie.pixelAt(150, 190), 0);
}

TEST(BgiFillpoly, ConcaveNotchIsNotFilled) {
    Graphics g;
    g.setcolor(0);
    g.setfillstyle(SOLID_FILL, 5);
    // The point (200, 150) cuts a notch up from the bottom. In row 280 the slanted edges lie at
    // about x = 113 and 287, so 105 and 295 are inside and 120 and 280 are in the notch.
    const std::int16_t u[] = {100, 100, 300, 100, 300, 300, 200, 150, 100, 300};
    g.fillpoly(5, u);
    EXPECT_EQ(g.pixelAt(200, 250), 0);
    EXPECT_EQ(g.pixelAt(200, 120), 5);
    EXPECT_EQ(g.pixelAt(105, 280), 5);
    EXPECT_EQ(g.pixelAt(295, 280), 5);
    EXPECT_EQ(g.pixelAt(120, 280), 0);
    EXPECT_EQ(g.pixelAt(280, 280), 0);
}

TEST(BgiFillpoly, OutlineUsesTheLineStyleButNotTheWriteMode) {
    const std::int16_t triangle[] = {10, 10, 60, 10, 35, 40};
    Graphics copy, xorMode;
    xorMode.setwritemode(XOR_PUT);
    for (Graphics* g : {&copy, &xorMode}) {
        g->setfillstyle(EMPTY_FILL, 0);
        g->setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
        g->fillpoly(3, triangle);
    }
    // Drawing the same outline again tells the modes apart: under XOR, 15 over 15 would give 0 and
    // the dots would vanish.
    xorMode.fillpoly(3, triangle);
    EXPECT_EQ(screenCopy(xorMode), screenCopy(copy));
    const int top[] = {15, 15, 0, 0, 15, 15, 0, 0};  // 0xCCCC from (10, 10)
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(copy.pixelAt(10 + i, 10), top[i]) << i;
}

TEST(BgiFillpoly, DegenerateInputs) {
    Graphics g;
    // The first two points differ by 65535 in each direction, more than a 16-bit difference can
    // hold.
    const std::int16_t points[] = {INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX, 0, INT16_MAX};
    g.fillpoly(0, points);
    g.fillpoly(-3, points);
    g.fillpoly(100, points);  // only the three pairs there are
    g.fillpoly(1, points);
    // One point has no edges, yet it must still leave one pixel in the drawing colour.
    const std::int16_t single[] = {5, 6};
    Graphics one;
    one.fillpoly(1, single);
    EXPECT_EQ(countColour(one, 15), 1);
}

// ---- flood fill ------------------------------------------------------------

TEST(BgiFloodfill, FillsTheRegionInsideItsBorder) {
    Graphics g;
    g.setcolor(12);
    g.rectangle(100, 100, 200, 150);
    g.setfillstyle(SOLID_FILL, 3);
    g.floodfill(150, 125, 12);
    EXPECT_EQ(countColour(g, 3), 99 * 49);
    // The same count over the interior alone shows that the filled pixels all lie inside the
    // rectangle.
    EXPECT_EQ(countColour(g, 3, 101, 101, 199, 149), 99 * 49);

    Graphics outside;
    outside.setcolor(12);
    outside.rectangle(100, 100, 200, 150);
    outside.setfillstyle(SOLID_FILL, 3);
    outside.floodfill(10, 10, 12);
    // The border and the enclosed interior, 101 by 51 pixels, are what the fill must leave out.
    EXPECT_EQ(countColour(outside, 3), kScreenWidth * kScreenHeight - 101 * 51);
    EXPECT_EQ(outside.pixelAt(150, 125), 0) << "a seed outside fills the outside";
}

TEST(BgiFloodfill, SeedOnTheBorderOrOutsideTheViewportFillsNothing) {
    Graphics g;
    g.setcolor(12);
    g.rectangle(100, 100, 200, 150);
    g.floodfill(100, 120, 12);
    g.setviewport(300, 0, 400, 100, true);
    // Seeds are relative to the viewport: this one is screen column 290, which is on the screen
    // and empty but left of the viewport. In the next call, adding the viewport's left edge to
    // INT_MAX would overflow an int.
    g.floodfill(-10, 10, 12);
    g.floodfill(INT_MAX, INT_MIN, 12);
    // The rectangle is drawn in 12, so any pixel of 15, the start value of the fill colour, would
    // come from a fill.
    EXPECT_EQ(countColour(g, 15), 0);
}

TEST(BgiFloodfill, SpreadsOnlyToTheFourNeighbours) {
    Graphics g;
    g.setcolor(12);
    // Neighbouring pixels of this line touch only at their corners, so a fill that also spread
    // diagonally would slip through to the far side.
    g.line(0, 100, 100, 0);  // a diagonal border: no orthogonal gap
    g.setfillstyle(SOLID_FILL, 3);
    g.floodfill(5, 5, 12);
    EXPECT_EQ(g.pixelAt(5, 5), 3);
    EXPECT_EQ(g.pixelAt(90, 90), 0);
    // Rows y = 0..99 hold x = 0..99 - y: 100 * 101 / 2 pixels, none beyond.
    EXPECT_EQ(countColour(g, 3), 5050);
}

// The fill paints with a pattern that holds the border colour and colour 0
// (the region's own colour): the region is found on the screen as it was,
// so neither stops nor repeats the fill.
TEST(BgiFloodfill, PatternsThatPaintTheBorderOrTheRegionColour) {
    Graphics g;
    g.setcolor(12);
    g.rectangle(40, 40, 300, 200);
    g.rectangle(100, 80, 140, 120);  // an island
    g.setviewport(0, 0, kMaxX, kMaxY, true);
    // The last two rows are the hard ones: 0xFF paints whole lines in the border colour, and 0x00
    // leaves pixels that look unfilled. A search reading its own output would be walled in by the
    // first or keep returning to the second.
    const FillPattern pattern{0xF0, 0x0F, 0xF0, 0x0F, 0xAA, 0x55, 0x00, 0xFF};
    g.setfillpattern(pattern, 12);
    const auto before = screenCopy(g);
    g.floodfill(50, 50, 12);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            // The border lines are excluded by the strict comparisons. The whole island is
            // excluded, its empty inside included, because its own border cuts it off from the
            // seed.
            const bool region = x > 40 && x < 300 && y > 40 && y < 200 &&
                                !(x >= 100 && x <= 140 && y >= 80 && y <= 120);
            // The row comes from y & 7 and the bit from x & 7, leftmost first. At (50, 50) that is
            // pattern[2] = 0xF0 and bit 5, which is set, so 12 is expected.
            const int expected = region ? (((pattern[y & 7] >> (7 - (x & 7))) & 1) ? 12 : 0)
                                        : before[y * kScreenWidth + x];
            ASSERT_EQ(g.pixelAt(x, y), expected) << x << "," << y;
        }
}

TEST(BgiFloodfill, AnEmptyScreenFillsWholeAndStaysInsideTheViewport) {
    Graphics g;
    g.setfillstyle(SOLID_FILL, 6);
    g.floodfill(320, 175, 15);
    EXPECT_EQ(countColour(g, 6), kScreenWidth * kScreenHeight);

    Graphics view;
    view.setviewport(50, 60, 149, 159, true);
    view.setfillstyle(SOLID_FILL, 6);
    // The seed (0, 0) is screen point (50, 60), the corner of the viewport. No border exists, so
    // the viewport edges alone must stop the fill.
    view.floodfill(0, 0, 15);
    EXPECT_EQ(paintedBox(view), (Box{50, 60, 149, 159}));
    EXPECT_EQ(countColour(view, 6), 100 * 100);
    EXPECT_EQ(view.graphresult(), grOk);
}

TEST(BgiFloodfill, EachFillStartsAfresh) {
    Graphics g;
    g.setfillstyle(SOLID_FILL, 1);
    g.floodfill(10, 10, 15);
    g.setfillstyle(SOLID_FILL, 2);
    // The second fill must cross the pixels painted by the first, so no record of visited pixels
    // may survive between calls.
    g.floodfill(10, 10, 15);
    EXPECT_EQ(countColour(g, 2), kScreenWidth * kScreenHeight);
}

TEST(BgiFloodfill, ABorderColourNoPixelHasFillsTheViewport) {
    Graphics g;
    g.setcolor(5);
    g.circle(100, 100, 30);
    g.setfillstyle(SOLID_FILL, 2);
    // Colour 16 must be compared as it is. Cut to four bits it would become 0, the colour under
    // the seed, and nothing would be filled.
    g.floodfill(0, 0, 16);
    EXPECT_EQ(countColour(g, 2), kScreenWidth * kScreenHeight);
}

}  // namespace
}  // namespace vellox::bgi
