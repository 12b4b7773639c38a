#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interact/text_blocks.h"
#include "support/test_session.h"

namespace vellox {
namespace {

using Screen = std::vector<std::uint8_t>;

Screen pixelsOf(const bgi::Graphics& g) {
    const auto pixels = g.pixels();
    return {pixels.begin(), pixels.end()};
}

// A black screen with the texts drawn in colour 15 at their points, in the
// 8x8 font, optionally clipped to a viewport.
struct Line {
    int x, y;
    std::string text;
};
Screen expectedScreen(const std::vector<Line>& lines,
                      bgi::ViewportSettings clip = bgi::ViewportSettings{}) {
    bgi::Graphics g;
    g.initgraph([](std::string_view) { return std::nullopt; });
    g.setcolor(15);
    g.setviewport(clip.left, clip.top, clip.right, clip.bottom, true);
    for (const Line& line : lines)
        g.outtextxy(line.x - clip.left, line.y - clip.top, line.text);
    return pixelsOf(g);
}

class TextBlocks : public ::testing::Test {
  protected:
    // Every scene draws in colour 15 and keeps the text cursor off, so only
    // the block's lines reach the screen.
    void run(std::string_view commands) {
        s.textCursorState = TextCursorState::kOff;
        t.run("!|c0F" + std::string(commands) + "\r\n");
    }

    test::TestSession t;
    Session& s = t.session();
};

TEST_F(TextBlocks, LinesFillTheRegionFromTheTop) {
    run("|1T2S1E8C1Y00|1t0One|1t0Two|1t0Three|1t0Four");  // (100, 50)-(300, 70)
    EXPECT_EQ(pixelsOf(s.gfx),
              expectedScreen({{100, 50, "One"}, {100, 58, "Two"}, {100, 66, "Three"}},
                             {100, 50, 300, 70, true}));
    // The fourth line's top, 50 + 24, is not above the bottom edge.
    EXPECT_EQ(s.textBlock.nextLineOffset, 24);
}

TEST_F(TextBlocks, LinesAreClippedToTheRegion) {
    // (100, 50)-(130, 60): the second line starts above the bottom and is cut
    // there; both are cut at the right edge.
    run("|1T2S1E3M1O00|1tAABCDEFGH|1tAABCDEFGH");
    const bgi::ViewportSettings region{100, 50, 130, 60, true};
    EXPECT_EQ(pixelsOf(s.gfx),
              expectedScreen({{100, 50, "ABCDEFGH"}, {100, 58, "ABCDEFGH"}}, region));
    EXPECT_GT(t.countColour(15, 100, 58, 130, 60), 0);
}

TEST_F(TextBlocks, TheLineTextHasNoEscape) {
    // The line ends in front of the '|', keeping the backslash; the colour
    // command after it runs.
    run("|1T0000HR9P00|1t0AB\\|c0E");
    EXPECT_EQ(pixelsOf(s.gfx), expectedScreen({{0, 0, "AB\\"}}));
    EXPECT_EQ(s.gfx.getcolor(), 14);
}

TEST_F(TextBlocks, WhatDrawsNothing) {
    const char* cases[] = {
        "|1t0Before any region", "|1T0000HR9P00|1E|1t0After the end",
        "|1T0A0A0A0A00|1t0Empty region",  // 10 < 10 fails
        "|1T0000HR9P00|1t!",              // the justification must be a letter or digit
    };
    for (const char* commands : cases) {
        test::TestSession fresh;
        fresh.session().textCursorState = TextCursorState::kOff;
        fresh.run("!|c0F" + std::string(commands) + "\r\n");
        EXPECT_EQ(fresh.countColour(15, 0, 0, 639, 349), 0) << commands;
        EXPECT_EQ(fresh.session().textBlock.nextLineOffset, 0) << commands;
    }
}

TEST_F(TextBlocks, OffsetCarriesOverUntilTheEnd) {
    // An empty line still advances by the height of the font.
    run("|1T0000HR9P00|1t0|1t0");
    EXPECT_EQ(s.textBlock.nextLineOffset, 16);
    // A second region goes on at the offset reached, from its own top; a
    // reset before the next file does not touch the block.
    t.reset();
    run("|1T2S1E8C9P00|1t0Next");
    EXPECT_EQ(pixelsOf(s.gfx), expectedScreen({{100, 66, "Next"}}));
    run("|1E");
    EXPECT_EQ(s.textBlock.left, 0);
    EXPECT_EQ(s.textBlock.bottom, 0);
    EXPECT_EQ(s.textBlock.nextLineOffset, 0);
}

// Edges read before a malformed group keep their new values.
TEST_F(TextBlocks, AMalformedGroupLeavesTheEdgesReadSoFar) {
    run("|1T2S1E8C9P00|1T0A0B!");
    EXPECT_EQ(s.textBlock.left, 10);
    EXPECT_EQ(s.textBlock.top, 11);
    EXPECT_EQ(s.textBlock.right, 300);
}

TEST_F(TextBlocks, TheSceneSettingsSurvive) {
    // A viewport, a user fill pattern and a vertical text style: the line is
    // drawn horizontally and all three are back afterwards.
    const bgi::FillPattern pattern{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    s.gfx.setfillpattern(pattern, 6);
    s.gfx.settextstyle(bgi::DEFAULT_FONT, bgi::VERT_DIR, 1);
    run("|v0A0A5050|1T2S1E8C9P00|1t0Flat");
    EXPECT_EQ(pixelsOf(s.gfx), expectedScreen({{100, 50, "Flat"}}));
    EXPECT_EQ(s.gfx.getviewsettings(), (bgi::ViewportSettings{10, 10, 180, 180, true}));
    EXPECT_EQ(s.gfx.getfillsettings(), (bgi::FillSettings{bgi::USER_FILL, 6}));
    EXPECT_EQ(s.gfx.getfillpattern(), pattern);
    EXPECT_EQ(s.gfx.gettextsettings().direction, bgi::VERT_DIR);
}

TEST_F(TextBlocks, LongLinesAreCutAndTheNextCommandIsFound) {
    run("|1T0000HR9P00|1t0" + std::string(300, 'W') + "|c0E");
    EXPECT_EQ(pixelsOf(s.gfx), expectedScreen({{0, 0, std::string(kTextBlockLineMax, 'W')}}));
    EXPECT_EQ(s.gfx.getcolor(), 14);
}

// Region edges off the screen: the line keeps its place and is cut at the
// screen's edge.
TEST_F(TextBlocks, ARegionReachingOffTheScreen) {
    run("|1T2S1EZZZZ00|1t0Wide");  // (100, 50)-(1295, 1295)
    EXPECT_EQ(pixelsOf(s.gfx), expectedScreen({{100, 50, "Wide"}}));
}

}  // namespace
}  // namespace vellox
