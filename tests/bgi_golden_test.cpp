// One scene of every drawing primitive, drawn through the public calls and
// compared pixel by pixel (colour indexes) with tests/golden/bgi_primitives.png.
//
// The reference is rewritten only on purpose: run the test with
// VELLOX_UPDATE_GOLDEN=1 in the environment, look at the new picture, and
// commit it with the change that explains the difference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/bgi/graphics.h"
#include "platform/image/png_image.h"

namespace vellox::bgi {
namespace {

const std::filesystem::path kGolden =
    std::filesystem::path(VELLOX_SOURCE_DIR) / "tests" / "golden" / "bgi_primitives.png";

// Every scene part sets its own viewport, but colour, line style and write mode carry over from
// one part to the next. This one ends with thin solid lines in copy mode, which the first
// rectangle of drawOutlines relies on.
void drawLines(Graphics& g) {
    g.setviewport(0, 0, 159, 87, true);
    const int styles[] = {SOLID_LINE, DOTTED_LINE, CENTER_LINE, DASHED_LINE, USERBIT_LINE};
    for (int i = 0; i < 5; ++i) {
        g.setcolor(9 + i);
        // In BGI the bit pattern matters only for USERBIT_LINE, the last entry; the other styles
        // are passed it as well and should ignore it.
        g.setlinestyle(styles[i], 0x3F0F, NORM_WIDTH);
        g.line(4, 4 + i * 6, 150, 10 + i * 6);
        g.setlinestyle(styles[i], 0x3F0F, THICK_WIDTH);
        g.line(4 + i * 10, 40, 20 + i * 12, 84);
    }
    g.setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    g.setcolor(14);
    g.line(90, 40, 150, 84);
    g.line(90, 84, 150, 40);  // crosses the first
    g.setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    g.setwritemode(XOR_PUT);
    g.setcolor(15);
    g.line(80, 62, 158, 62);  // over both: exclusive-or shows through
    // Back to copy mode before the clipped line, or it and the shapes after it would be combined
    // with what lies below.
    g.setwritemode(COPY_PUT);
    // Enters at the left edge near y = 83 and leaves at the right edge, column 159, near y = 28.
    g.line(-50, 100, 300, -20);  // clipped at the viewport on two sides
}

void drawOutlines(Graphics& g) {
    g.setviewport(160, 0, 319, 87, true);
    g.setcolor(10);
    g.rectangle(4, 4, 60, 40);
    g.setlinestyle(DASHED_LINE, 0, THICK_WIDTH);
    g.rectangle(70, 40, 10, 80);  // corners the other way round
    g.setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    g.setwritemode(XOR_PUT);
    g.setcolor(12);
    g.rectangle(30, 20, 100, 60);  // over the first two
    const std::int16_t zigzag[] = {80, 10, 100, 40, 120, 10, 140, 40, 155, 5};
    // The count is in points, not array values: five x, y pairs. This figure stays open, while the
    // triangle below closes because its fourth point repeats the first.
    g.drawpoly(5, zigzag);
    g.setwritemode(COPY_PUT);
    g.setcolor(11);
    const std::int16_t triangle[] = {110, 50, 150, 84, 90, 84, 110, 50};
    g.drawpoly(4, triangle);
    g.moveto(5, 85);
    // Each lineto starts where the last call ended, so the order of these four calls makes the
    // shape.
    g.lineto(20, 60);
    g.lineto(35, 85);
    g.lineto(50, 60);
}

void drawCurves(Graphics& g) {
    g.setviewport(320, 0, 639, 87, true);
    g.setcolor(15);
    g.circle(40, 44, 38);
    g.setcolor(13);
    g.arc(40, 44, 45, 270, 25);
    // The end angle is smaller than the start, so the arc runs from 300 up to 360 and on to 60,
    // 120 degrees in all.
    g.setcolor(12);
    g.arc(40, 44, 300, 60, 12);  // through 0 degrees
    g.setcolor(11);
    g.ellipse(130, 44, 0, 360, 45, 20);
    g.ellipse(130, 44, 90, 180, 30, 40);
    g.setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    g.setcolor(14);
    g.circle(220, 44, 30);
    g.ellipse(285, 44, 200, 340, 30, 30);
    g.setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);  // no effect on curves
    g.setcolor(10);
    g.circle(285, 30, 10);
    g.setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    // The circle would reach column 310 + 30 = 340, but the viewport ends at 319.
    g.circle(310, 80, 30);  // clipped at the viewport's corner
}

void drawFilledShapes(Graphics& g) {
    g.setviewport(0, 88, 639, 187, true);
    g.setcolor(15);
    g.setfillstyle(SOLID_FILL, 4);
    g.pieslice(45, 50, 30, 300, 40);
    g.setfillstyle(HATCH_FILL, 2);
    g.pieslice(120, 50, 300, 60, 40);
    g.setfillstyle(XHATCH_FILL, 5);
    g.sector(190, 50, 90, 180, 35, 45);
    g.setfillstyle(LTSLASH_FILL, 3);
    // Another span through 0 degrees, 270 to 45, this time with a filled shape: 135 degrees.
    g.sector(190, 50, 270, 45, 35, 45);
    g.setfillstyle(INTERLEAVE_FILL, 6);
    g.setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    g.fillellipse(280, 50, 45, 30);
    g.setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    g.setcolor(14);
    g.setfillstyle(SOLID_FILL, 1);
    const std::int16_t star[] = {380, 5, 405, 90, 340, 35, 420, 35, 355, 90};
    // Five points without repeating the first, unlike the triangle given to drawpoly.
    g.fillpoly(5, star);  // even-odd: the centre stays open
    g.setfillstyle(WIDE_DOT_FILL, 13);
    g.setlinestyle(DASHED_LINE, 0, NORM_WIDTH);
    const std::int16_t concave[] = {440, 10, 520, 10, 520, 90, 480, 40, 440, 90};
    g.fillpoly(5, concave);
    g.setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    // A ring, flooded between its two circles with a pattern that contains
    // the border colour itself.
    g.setcolor(12);
    g.circle(585, 50, 45);
    g.circle(585, 50, 15);
    // A fill that took its own painted pixels for the border could stop early here, as both have
    // colour 12. The seed lies 28 rows above the centre, between the two circles.
    g.setfillpattern({0xC3, 0x66, 0x3C, 0x18, 0x18, 0x3C, 0x66, 0xC3}, 12);
    g.floodfill(585, 22, 12);
}

void drawBars(Graphics& g) {
    g.setviewport(0, 188, 639, 237, true);
    for (int style = EMPTY_FILL; style <= CLOSE_DOT_FILL; ++style) {
        // Bars are 51 pixels wide at a step of 53, which leaves a gap of two. The twelfth ends at
        // 11 * 53 + 50 = 633, inside the viewport.
        g.setfillstyle(style, 1 + style);
        g.bar(style * 53, 0, style * 53 + 50, 49);
    }
    g.setfillpattern({0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, 15);
    // Only columns 630 to 639 and rows 45 to 49 are visible, and the first four columns cover a
    // corner of the last bar.
    g.bar(630, 45, 700, 100);  // clipped
}

void drawText(Graphics& g) {
    g.setviewport(0, 238, 639, 349, true);
    g.setcolor(15);
    // The escapes are single character codes, not UTF-8. A hex escape takes in every hex digit
    // after it, so text added behind one may need a separate string literal.
    g.outtextxy(2, 2, "Font 0: The quick brown fox \x01\x02\x03\xB0\xB1\xB2\xC9\xCD\xBB\xE0\xE1");
    g.settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    g.setcolor(11);
    g.outtextxy(2, 14, "Size 2");
    g.settextstyle(DEFAULT_FONT, HORIZ_DIR, 4);
    g.setcolor(10);
    g.moveto(2, 34);
    // outtext draws at the current position and moves it on, so the "!" lands right behind "Big".
    g.outtext("Big");
    g.outtext("!");
    g.settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    g.setcolor(14);
    g.outtextxy(200, 10, "Upwards");
    g.settextstyle(DEFAULT_FONT, VERT_DIR, 2);
    g.settextjustify(CENTER_TEXT, BOTTOM_TEXT);
    g.outtextxy(230, 100, "Tall");
    g.settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    g.setcolor(12);
    const int horiz[] = {LEFT_TEXT, CENTER_TEXT, RIGHT_TEXT};
    const int vert[] = {TOP_TEXT, VCENTER_TEXT, BOTTOM_TEXT};
    for (int i = 0; i < 3; ++i) {
        g.settextjustify(horiz[i], vert[i]);
        // Marks the anchor point, which shows how each justification places the text around it.
        // The text comes second and may cover the mark.
        g.putpixel(360, 20 + i * 25, 15);
        g.outtextxy(360, 20 + i * 25, "Justified");
    }
    g.settextjustify(LEFT_TEXT, TOP_TEXT);
    g.outtextxy(600, 90, "Clipped text");
}

void drawImages(Graphics& g) {
    g.setviewport(0, 0, 639, 349, true);
    // Sized from the same corners that getimage uses; the two must change together, or the buffer
    // no longer fits the image.
    std::vector<std::uint8_t> image(Graphics::imagesize(330, 0, 369, 30));
    g.getimage(330, 0, 369, 30, image);
    const int ops[] = {COPY_PUT, XOR_PUT, OR_PUT, AND_PUT, NOT_PUT};
    // The image is 40 columns wide, so a step of 40 sets the copies edge to edge from 440 to 639,
    // one for each operation.
    for (int i = 0; i < 5; ++i)
        g.putimage(440 + i * 40, 238 + 50, image, ops[i]);
    // Overlaps the lower left part of the first copy, so it must follow the loop to invert those
    // pixels.
    g.invertScreenRect(430, 300, 460, 320);
    g.moveScreenRows(-4, 600, 330, 639, 349);
}

// The order is part of the picture: drawImages copies a piece of what drawCurves left at the top
// of the screen, so it has to run after it.
void drawScene(Graphics& g) {
    drawLines(g);
    drawOutlines(g);
    drawCurves(g);
    drawFilledShapes(g);
    drawBars(g);
    drawText(g);
    drawImages(g);
}

TEST(BgiGolden, PrimitivesMatchTheReferencePicture) {
    Graphics g;
    drawScene(g);
    // Only the presence of the variable counts, so setting it to 0 rewrites the reference too.
    if (std::getenv("VELLOX_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(kGolden.parent_path());
        ASSERT_TRUE(writeIndexedPng(kGolden, g));
        // Ends the test as skipped, so a run that rewrites the picture does not count as a
        // successful comparison.
        GTEST_SKIP() << "rewrote " << kGolden;
    }
    const auto reference = readIndexedPng(kGolden);
    ASSERT_TRUE(reference) << "cannot read " << kGolden << " (VELLOX_UPDATE_GOLDEN=1 writes it)";
    // The size is checked first, because the loops below read the reference at every screen
    // position.
    ASSERT_EQ(reference->width, kScreenWidth);
    ASSERT_EQ(reference->height, kScreenHeight);
    // FAIL returns at once, so the message names the leftmost difference in the topmost differing
    // row.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (reference->at(x, y) != g.pixelAt(x, y))
                FAIL() << "first difference at (" << x << ", " << y << "): reference colour "
                       << int(reference->at(x, y)) << ", drawn " << int(g.pixelAt(x, y));
}

}  // namespace
}  // namespace vellox::bgi
