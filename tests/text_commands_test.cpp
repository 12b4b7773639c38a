#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "support/test_session.h"

namespace vellox {
namespace {

using Drawing = std::function<void(bgi::Graphics&)>;

// Scenes end with a line end (a file's last byte is never delivered). Each
// scene is compared with the graphics calls it should make, done directly
// on a second session: the same pixels, text style and current position.
class TextCommandsTest : public ::testing::Test {
  protected:
    TextCommandsTest() { startFresh(); }

    void startFresh() {
        for (test::TestSession* t : {&scene, &direct}) {
            t->reset();
            // The cursor block would add pixels and move the pen.
            t->session().textCursorState = TextCursorState::kOff;
        }
        shown.clear();
        scene.session().dispatcher.textOutput = [this](Session&, std::uint8_t b) {
            shown.push_back(static_cast<char>(b));
        };
    }

    void expectSameAs(std::string_view sceneBytes, const Drawing& draw) {
        scene.run(sceneBytes);
        draw(direct.gfx());
        const auto a = scene.gfx().pixels();
        const auto b = direct.gfx().pixels();
        int differing = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) ++differing;
        EXPECT_GT(std::count_if(b.begin(), b.end(), [](auto p) { return p != 0; }), 0)
            << "the expected drawing is empty";
        EXPECT_EQ(differing, 0) << "pixels differ";
        EXPECT_EQ(scene.gfx().gettextsettings(), direct.gfx().gettextsettings());
        EXPECT_EQ(scene.gfx().getx(), direct.gfx().getx());
        EXPECT_EQ(scene.gfx().gety(), direct.gfx().gety());
    }

    test::TestSession scene;
    test::TestSession direct;
    std::string shown;
};

// Every scene draws in colour 15 and ends with "|X0505" where the text hands
// back a '|', so the pixel at (5, 5) shows that the next command ran.
TEST_F(TextCommandsTest, TextCommandsDrawTheirTextAndHandBackItsTerminator) {
    struct Case {
        std::string_view scene;
        Drawing draw;
        std::string shown;
    };
    using G = bgi::Graphics;
    const auto then = [](G& g) { g.putpixel(5, 5, 15); };
    const Case cases[] = {
        {"!|c0F|@0A0AHello|X0505\r\n",
         [&](G& g) {
             g.outtextxy(10, 10, "Hello");
             then(g);
         },
         ""},
        // A backslash takes the next byte as it is.
        {"!|c0F|@0A0Aa\\|b|X0505\r\n",
         [&](G& g) {
             g.outtextxy(10, 10, "a|b");
             then(g);
         },
         ""},
        {"!|c0F|@0A0Aa\\\\b\\!c|X0505\r\n",
         [&](G& g) {
             g.outtextxy(10, 10, "a\\b!c");
             then(g);
         },
         ""},
        // A backslash before the end of the file ends the text.
        {"!|c0F|@0A0Aab\\", [](G& g) { g.outtextxy(10, 10, "ab"); }, ""},
        // A line end ends the text and the command line.
        {"!|c0F|@0A0Aab\r\ncd\r\n", [](G& g) { g.outtextxy(10, 10, "ab"); }, "cd"},
        // A bad coordinate abandons the command before the text is read: the
        // '0' after the blank is an unknown letter and shows with what follows.
        {"!|c0F|@0A 0AHello|X0505\r\n", then, "0AHello"},
        // In T a backslash is a character and '|' after it ends the text.
        {"!|c0F|m0A0A|Ta\\|X0505\r\n",
         [&](G& g) {
             g.moveto(10, 10);
             g.outtext("a\\");
             then(g);
         },
         ""},
        // Horizontal text moves the pen: the second text follows the first.
        {"!|c0F|m0A0A|TAB|TCD|X0505\r\n",
         [&](G& g) {
             g.moveto(10, 10);
             g.outtext("ABCD");
             then(g);
         },
         ""},
        // An empty text draws nothing and leaves the pen.
        {"!|c0F|X0505|m0A0A|T\r\nab\r\n",
         [&](G& g) {
             then(g);
             g.moveto(10, 10);
         },
         "ab"},
        // Vertical text leaves the pen where it was.
        {"!|c0F|Y00010200|m0A0A|TAB|X0505\r\n",
         [&](G& g) {
             g.settextstyle(bgi::DEFAULT_FONT, bgi::VERT_DIR, 2);
             g.moveto(10, 10);
             g.outtext("AB");
             then(g);
         },
         ""},
        {"!|c0F|Y01000200|@0A0AHi|X0505\r\n",
         [&](G& g) {
             g.settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 2);
             g.outtextxy(10, 10, "Hi");
             then(g);
         },
         ""},
        // The reserved field is checked too: a blank abandons the command.
        {"!|c0F|Y010002 0|@0A0AHi|X0505\r\n",
         [&](G& g) {
             g.outtextxy(10, 10, "Hi");
             then(g);
         },
         "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene));
        startFresh();
        direct.gfx().setcolor(15);
        expectSameAs(c.scene, c.draw);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(TextCommandsTest, FontCommandSelectsFontDirectionAndSize) {
    struct Case {
        std::string_view scene;
        int font, direction, size;
    };
    const Case cases[] = {
        {"!|Y01000200\r\n", bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 2},
        {"!|Y0A010100\r\n", bgi::BOLD_FONT, bgi::VERT_DIR, 1},
        {"!|Y000004ZZ\r\n", bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 4},
        // Font 11 does not exist: font 0 at size 1, in the direction asked.
        {"!|Y0B010300\r\n", bgi::DEFAULT_FONT, bgi::VERT_DIR, 1},
        // A bad field, the reserved one too, leaves the style as it was.
        {"!|Y01000200|Y0200030\r\n", bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene));
        startFresh();
        scene.run(c.scene);
        const bgi::TextSettings text = scene.gfx().gettextsettings();
        EXPECT_EQ(text.font, c.font);
        EXPECT_EQ(text.direction, c.direction);
        EXPECT_EQ(text.charSize, c.size);
    }
}

// A text longer than its buffer is read to its terminator, so the next
// command runs; only the characters that fit are drawn.
TEST_F(TextCommandsTest, LongTextsKeepTheirFirstCharactersAndEndAtTheTerminator) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += static_cast<char>('A' + i % 26);

    expectSameAs("!|c0F|@0A0A" + text + "|X0505\r\n", [&text](bgi::Graphics& g) {
        g.setcolor(15);
        g.outtextxy(10, 10, text.substr(0, 254));
        g.putpixel(5, 5, 15);
    });
    EXPECT_EQ(std::string_view(scene.session().draw.textBuffer.data()), text.substr(0, 254));

    startFresh();
    expectSameAs("!|c0F|m0A0A|T" + text + "|X0505\r\n", [&text](bgi::Graphics& g) {
        g.setcolor(15);
        g.moveto(10, 10);
        g.outtext(text.substr(0, 255));
        g.putpixel(5, 5, 15);
    });
    EXPECT_EQ(scene.gfx().getx(), 10 + 255 * 8);
    EXPECT_EQ(shown, "");
}

}  // namespace
}  // namespace vellox
