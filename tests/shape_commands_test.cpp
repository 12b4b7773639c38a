#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/shape_commands.h"
#include "support/test_session.h"

namespace vellox {
namespace {

using Drawing = std::function<void(bgi::Graphics&)>;

// A value as a two-digit base-36 field.
std::string twoDigits(int value) {
    constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return {kDigits[static_cast<std::size_t>(value / 36)],
            kDigits[static_cast<std::size_t>(value % 36)]};
}

// Scenes end with a line end, which is not delivered. Each
// scene is compared with the graphics calls it should make, done directly
// on a second session: the same pixels and the same current position.
class ShapeCommandsTest : public ::testing::Test {
  protected:
    ShapeCommandsTest() { startFresh(); }

    void startFresh() {
        for (test::TestSession* t : {&scene, &direct}) {
            t->reset();
            // The cursor block would add pixels and move the pen.
            t->session().textCursorState = TextCursorState::kOff;
        }
        scene.session().draw.polygonPoints.fill(kUnused);
        shown.clear();
        scene.session().dispatcher.textOutput = [this](Session&, std::uint8_t b) {
            shown.push_back(static_cast<char>(b));
        };
    }

    // Runs the scene and the direct calls and compares their outcome.
    void expectSameAs(std::string_view sceneBytes, const Drawing& draw) {
        scene.run(sceneBytes);
        draw(direct.gfx());
        expectSameScreens();
    }

    void expectSameScreens() {
        const auto a = scene.gfx().pixels();
        const auto b = direct.gfx().pixels();
        int differing = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) ++differing;
        EXPECT_EQ(differing, 0) << "pixels differ";
        EXPECT_EQ(scene.gfx().getx(), direct.gfx().getx());
        EXPECT_EQ(scene.gfx().gety(), direct.gfx().gety());
    }

    static constexpr std::int16_t kUnused = 0x7777;
    test::TestSession scene;
    test::TestSession direct;
    std::string shown;
};

// Base 36: 0A 10, 0F 15, 14 40, 1E 50, 28 80, 2S 100, 3C 120, 5A 190.
// Colour 14 and fill pattern 9 in colour 2 show that each command draws
// with the current settings.
TEST_F(ShapeCommandsTest, EachCommandMakesItsPlatformCallWithItsFieldsInOrder) {
    struct Case {
        std::string_view command;
        Drawing draw;
    };
    using G = bgi::Graphics;
    const Case cases[] = {
        {"L0A141E28", [](G& g) { g.line(10, 40, 50, 80); }},
        {"R0A141E28", [](G& g) { g.rectangle(10, 40, 50, 80); }},
        {"B0A141E28", [](G& g) { g.bar(10, 40, 50, 80); }},
        {"C3C2S0F", [](G& g) { g.circle(120, 100, 15); }},
        {"A3C2S0A5A14", [](G& g) { g.arc(120, 100, 10, 190, 40); }},
        {"V3C2S0A5A1E0F", [](G& g) { g.ellipse(120, 100, 10, 190, 50, 15); }},
        {"O3C2S005A1E0F", [](G& g) { g.ellipse(120, 100, 0, 190, 50, 15); }},
        {"o3C2S1E0F", [](G& g) { g.fillellipse(120, 100, 50, 15); }},
        {"I3C2S0A5A14", [](G& g) { g.pieslice(120, 100, 10, 190, 40); }},
        {"i3C2S0A5A1E0F", [](G& g) { g.sector(120, 100, 10, 190, 50, 15); }},
        {"X3C2S", [](G& g) { g.putpixel(120, 100, 14); }},
        {"R0A0A1E1E|F0F0F0E",
         [](G& g) {
             g.rectangle(10, 10, 50, 50);
             g.floodfill(15, 15, 14);
         }},
        {"m3C2S", [](G& g) { g.moveto(120, 100); }},
        {"l030A0A1E0A1E1E",
         [](G& g) {
             g.line(10, 10, 50, 10);
             g.moveto(50, 10);
             g.lineto(50, 50);
         }},
        // The first two points are drawn whatever the count.
        {"l010A0A1E0A",
         [](G& g) {
             g.line(10, 10, 50, 10);
             g.moveto(50, 10);
         }},
        // A bad field keeps the segments drawn before it.
        {"l040A0A1E0A1E1E0A 0",
         [](G& g) {
             g.line(10, 10, 50, 10);
             g.moveto(50, 10);
             g.lineto(50, 50);
         }},
        // Count 0 or 1: the single segment P1-P4, ending on P4.
        {"Z0A0A1E001E3C0A3C01",
         [](G& g) {
             g.line(10, 10, 10, 120);
             g.moveto(10, 120);
         }},
        {"Z0A0A1E001E3C0A3C00",
         [](G& g) {
             g.line(10, 10, 10, 120);
             g.moveto(10, 120);
         }},
        // The middle point of this curve is (4.75, 20): truncated to 4.
        {"Z0A00030K030K0A1402",
         [](G& g) {
             g.moveto(10, 0);
             g.lineto(4, 20);
             g.lineto(10, 40);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command));
        startFresh();
        direct.gfx().setcolor(14);
        direct.gfx().setfillstyle(bgi::INTERLEAVE_FILL, 2);
        expectSameAs("!|c0E|S0902|" + std::string(c.command) + "\r\n", c.draw);
    }
}

// The radius is read without the letter-or-digit test; the byte after a
// one-digit radius, or after the two digits, goes back to the dispatcher.
// "|X0505" after the circle shows whether the next command ran.
TEST_F(ShapeCommandsTest, CircleHandsBackTheByteAfterItsRadius) {
    struct Case {
        std::string_view scene;
        int radius;
        bool nextCommandRuns;
        std::string shown;
    };
    const Case cases[] = {
        {"!|c0E|C3C2S5|X0505\r\n", 5, true, ""},     {"!|c0E|C3C2S05|X0505\r\n", 5, true, ""},
        {"!|c0E|C3C2S05\r\nab\r\n", 5, false, "ab"}, {"!|c0E|C3C2S5 |X0505\r\n", 5, true, " "},
        {"!|c0E|C3C2S5\r\n|X0505\r\n", 5, true, ""},  // the line end is skipped
        {"!|c0E|C3C2S0F|X0505\r\n", 15, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene));
        startFresh();
        expectSameAs(c.scene, [&c](bgi::Graphics& g) {
            g.setcolor(14);
            g.circle(120, 100, c.radius);
            if (c.nextCommandRuns) g.putpixel(5, 5, 14);
        });
        EXPECT_EQ(shown, c.shown);
    }
}

// Point values are pairs of bytes up to a terminator or 2 * count + 1
// values; a lone value is dropped and the outline is closed unless it
// already ends at its first point.
TEST_F(ShapeCommandsTest, PolygonReadsItsPointsAndClosesTheOutline) {
    struct Case {
        std::string_view scene;
        PolygonKind kind;
        std::vector<std::int16_t> drawn;  // x, y, ... as handed to the device
        bool nextCommandRuns;             // the "|X0505" after the points
        std::string shown;
    };
    using enum PolygonKind;
    const Case cases[] = {
        {"!|P030A0A1E0A141E|X0505\r\n", Outline, {10, 10, 50, 10, 40, 50, 10, 10}, true, ""},
        {"!|p030A0A1E0A141E|X0505\r\n", Filled, {10, 10, 50, 10, 40, 50, 10, 10}, true, ""},
        // Already closed: no point is added.
        {"!|P040A0A1E0A141E0A0A|X0505\r\n", Outline, {10, 10, 50, 10, 40, 50, 10, 10}, true, ""},
        {"!|P010A0A|X0505\r\n", Outline, {10, 10}, true, ""},
        // One point more than the count: its x value is read and dropped,
        // its second character and its y value are text.
        {"!|P020A0A1E0A141E\r\n", Outline, {10, 10, 50, 10, 10, 10}, false, "41E"},
        // A lone first character is dropped.
        {"!|P030A0A1E0A1\r\n", Outline, {10, 10, 50, 10, 10, 10}, false, ""},
        // A line end ends the points; the next line is text.
        {"!|P030A0A1E\r\n0A14\r\n", Outline, {10, 10}, false, "0A14"},
        // A continued line does not.
        {"!|P020A0A\\\r\n1E0A|X0505\r\n", Outline, {10, 10, 50, 10, 10, 10}, true, ""},
        // The point bytes are never refused: " A" and "0a" are 10.
        {"!|P02 A0a1e0A|X0505\r\n", Outline, {10, 10, 50, 10, 10, 10}, true, ""},
        // Without a complete point nothing is drawn.
        {"!|P03|X0505\r\n", Outline, {}, true, ""},
        {"!|p030A|X0505\r\n", Filled, {}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene));
        startFresh();
        scene.run("!|c0E\r\n");
        direct.gfx().setcolor(14);
        expectSameAs(c.scene, [&c](bgi::Graphics& g) {
            const int points = static_cast<int>(c.drawn.size() / 2);
            if (c.kind == Filled)
                g.fillpoly(points, c.drawn);
            else
                g.drawpoly(points, c.drawn);
            if (c.nextCommandRuns) g.putpixel(5, 5, 14);
        });
        EXPECT_EQ(shown, c.shown);
        const auto& buffer = scene.session().draw.polygonPoints;
        for (std::size_t i = 0; i < c.drawn.size(); ++i)
            EXPECT_EQ(buffer[i], c.drawn[i]) << "value " << i;
        // A dropped lone value may stand right after the drawn ones, a
        // closing point added twice would reach one further.
        EXPECT_EQ(buffer[c.drawn.size() + 1], kUnused) << "a point after the last one drawn";
    }
}

// The buffer holds 249 points as read plus the closing point. Points beyond
// are read and dropped, and the command still ends at its terminator.
TEST_F(ShapeCommandsTest, PolygonWithMorePointsThanFitKeepsTheFirstOnes) {
    std::string command = "!|c0E|PZZ";
    std::vector<std::int16_t> drawn;
    for (int i = 0; i < 300; ++i) {
        const auto x = static_cast<std::int16_t>(100 + i % 36);
        const auto y = static_cast<std::int16_t>(10 + i);
        command += twoDigits(x) + twoDigits(y);
        if (i < 249) drawn.insert(drawn.end(), {x, y});
    }
    drawn.insert(drawn.end(), {drawn[0], drawn[1]});
    expectSameAs(command + "|X0505\r\n", [&drawn](bgi::Graphics& g) {
        g.setcolor(14);
        g.drawpoly(static_cast<int>(drawn.size() / 2), drawn);
        g.putpixel(5, 5, 14);
    });
    EXPECT_EQ(shown, "");
    const auto& buffer = scene.session().draw.polygonPoints;
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), buffer.begin()));
}

// The curve's coefficients are 16-bit integers, t and its powers doubles,
// and the sum is truncated toward zero, not rounded.
TEST(BezierCoordinate, IsTruncatedTowardZero) {
    struct Case {
        std::int16_t p1, p2, p3, p4;
        int step, count;
        int expected;
    };
    const Case cases[] = {
        {10, 3, 3, 10, 1, 2, 4},  // 4.75
        {0, 26, 0, 1, 1, 4, 10},  // 10.984375
        {0, -1, 0, -5, 1, 4, 0},  // -0.5
        {0, 0, 0, 90, 1, 3, 3},   // 90 / 27 = 3.33...
        {7, 7, 7, 7, 5, 9, 7},    // a point stays a point
    };
    for (const Case& c : cases)
        EXPECT_EQ(bezierCoordinate(c.p1, c.p2, c.p3, c.p4, c.step, c.count), c.expected)
            << c.p1 << " " << c.p2 << " " << c.p3 << " " << c.p4 << " step " << c.step << "/"
            << c.count;
}

// Past 181 steps the squares no longer fit 16 bits; the points must still
// lie on the curve.
TEST(BezierCoordinate, StaysOnTheCurveForLargeCounts) {
    const int count = 1295;
    const double p[4] = {0, 1295, 1295, 0};
    for (int step = 1; step < count; ++step) {
        const double t = static_cast<double>(step) / count, u = 1 - t;
        const double exact =
            u * u * u * p[0] + 3 * u * u * t * p[1] + 3 * u * t * t * p[2] + t * t * t * p[3];
        const int got = bezierCoordinate(0, 1295, 1295, 0, step, count);
        EXPECT_NEAR(got, exact, 1.0) << "step " << step;
        EXPECT_LE(got, exact + 1e-6) << "step " << step;
    }
}

}  // namespace
}  // namespace vellox
