// Buttons (|1B, |1U): the face's size, its decorations, where the label goes
// and how its hot key is marked, the icon and clipboard faces, the mouse
// fields a button adds, and the settings it leaves as it found them.
#include "interact/buttons.h"
#include "interact/mouse_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/images.h"
#include "session/session.h"
#include "support/test_session.h"

namespace vellox {
namespace {

using namespace ButtonStyleFlags;
using Bytes = std::vector<std::uint8_t>;

// Base-36 digits, most significant first.
std::string b36(int value, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value % 36];
        value /= 36;
    }
    return text;
}

std::string styleCommand(const ButtonStyle& st) {
    return "|1B" + b36(st.width, 2) + b36(st.height, 2) + b36(st.orientation, 2) +
           b36(static_cast<int>(st.styleFlags), 4) + b36(st.bevelSize, 2) + b36(st.labelColor, 2) +
           b36(st.shadowColor, 2) + b36(st.brightColor, 2) + b36(st.darkColor, 2) +
           b36(st.surfaceColor, 2) + b36(st.groupNumber, 2) + b36(st.labelFlags, 2) +
           b36(st.underlineColor, 2) + b36(st.cornerColor, 2) + "000000";
}

struct Rect {
    int left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

std::string buttonCommand(Rect r, int hotKey, int flags, std::string_view text) {
    return "|1U" + b36(r.left, 2) + b36(r.top, 2) + b36(r.right, 2) + b36(r.bottom, 2) +
           b36(hotKey, 2) + b36(flags, 1) + "0" + std::string(text);
}

// A plain style: a light-grey face, yellow label, nothing else.
ButtonStyle plainStyle() {
    ButtonStyle st;
    st.surfaceColor = 7;
    st.labelColor = 14;
    st.shadowColor = 1;
    st.brightColor = 15;
    st.darkColor = 8;
    st.underlineColor = 12;
    st.cornerColor = 3;
    return st;
}

// The smallest rectangle holding every pixel of `colour`, if any.
std::optional<Rect> boundsOf(const bgi::Graphics& g, int colour) {
    std::optional<Rect> box;
    for (int y = 0; y < bgi::kScreenHeight; ++y)
        for (int x = 0; x < bgi::kScreenWidth; ++x) {
            if (g.pixelAt(x, y) != colour) continue;
            if (!box) box = Rect{x, y, x, y};
            box->left = std::min(box->left, x);
            box->top = std::min(box->top, y);
            box->right = std::max(box->right, x);
            box->bottom = std::max(box->bottom, y);
        }
    return box;
}

Rect fieldRect(const MouseField& f) {
    return {f.left, f.top, f.right, f.bottom};
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// An image of one colour in the planar file layout.
Bytes solidImage(int width, int height, int colour) {
    const int rowBytes = (width + 7) / 8;
    Bytes image = {static_cast<std::uint8_t>(width - 1), 0, static_cast<std::uint8_t>(height - 1),
                   0};
    for (int row = 0; row < height; ++row)
        for (int plane = 3; plane >= 0; --plane)
            for (int b = 0; b < rowBytes; ++b) {
                const int bits = std::min(8, width - 8 * b);
                const auto ones = static_cast<std::uint8_t>(0xFF << (8 - bits));
                image.push_back(((colour >> plane) & 1) ? ones : 0);
            }
    image.push_back(0);
    image.push_back(0);
    return image;
}

class ButtonsTest : public ::testing::Test {
  protected:
    ButtonsTest() { restart(); }

    // Both sessions as the file loop starts a file, without the text
    // cursor's block (it would add pixels at the end of each scene).
    void restart() {
        for (test::TestSession* t : {&scene, &direct}) {
            t->reset();
            t->session().textCursorState = TextCursorState::kOff;
        }
    }

    // Runs one command line: the given commands, then a line end.
    void run(const std::string& commands) { scene.run("!" + commands + "\r\n"); }
    void runButton(const ButtonStyle& st, Rect r, int hotKey, int flags, std::string_view text) {
        run(styleCommand(st) + buttonCommand(r, hotKey, flags, text));
    }

    Session& s() { return scene.session(); }
    const MouseFieldTable& fields() { return scene.session().mouseFields; }

    test::TestSession scene;
    test::TestSession direct;  // the expected drawing, made with direct calls
};

// ---- the face's rectangle ---------------------------------------------------

TEST_F(ButtonsTest, DefaultSizeDecidesTheMissingEdges) {
    struct Case {
        int width, height;
        Rect given;
        Rect face;
    };
    const Case cases[] = {
        {30, 10, {100, 50, 0, 0}, {100, 50, 130, 60}},
        {30, 10, {100, 50, 200, 90}, {100, 50, 130, 60}},  // both positive: always used
        {0, 0, {100, 50, 0, 0}, {100, 50, 100, 50}},       // one pixel
        {0, 10, {100, 50, 0, 0}, {100, 50, 100, 60}},      // zero width: only the zero edges
        {0, 10, {100, 50, 120, 70}, {100, 50, 120, 70}},
        {30, 0, {100, 50, 0, 70}, {100, 50, 130, 70}},
    };
    for (const Case& c : cases) {
        restart();
        ButtonStyle st = plainStyle();
        st.width = static_cast<std::int16_t>(c.width);
        st.height = static_cast<std::int16_t>(c.height);
        st.styleFlags = kMouseButton;
        runButton(st, c.given, 0, 0, "<>");
        ASSERT_EQ(fields().fieldCount, 1);
        EXPECT_EQ(fieldRect(fields().fields[0]), c.face) << c.width << "x" << c.height;
        EXPECT_EQ(boundsOf(scene.gfx(), 7), c.face) << "the surface fill";
    }
}

// ---- decorations ------------------------------------------------------------

TEST_F(ButtonsTest, BevelsAreRaisedRingsOutsideTheFace) {
    ButtonStyle st = plainStyle();
    st.styleFlags = kBevelled;
    st.bevelSize = 3;
    runButton(st, {100, 100, 140, 120}, 0, 0, "<>");
    for (int i = 0; i < 3; ++i) {
        const Rect ring{99 - i, 99 - i, 141 + i, 121 + i};
        EXPECT_EQ(scene.pixel(120, ring.top), 15) << "ring " << i;
        EXPECT_EQ(scene.pixel(ring.left, 110), 15) << "ring " << i;
        EXPECT_EQ(scene.pixel(120, ring.bottom), 8) << "ring " << i;
        EXPECT_EQ(scene.pixel(ring.right, 110), 8) << "ring " << i;
        for (auto [x, y] : {std::pair{ring.left, ring.top},
                            {ring.right, ring.top},
                            {ring.left, ring.bottom},
                            {ring.right, ring.bottom}})
            EXPECT_EQ(scene.pixel(x, y), 3) << "corner of ring " << i;
    }
    EXPECT_EQ(scene.pixel(95, 110), 0) << "nothing beyond the bevel";
    EXPECT_EQ(scene.countColour(7, 100, 100, 140, 120), 41 * 21) << "the face";
}

TEST_F(ButtonsTest, RecessSunkenEdgeAndChiselGroove) {
    ButtonStyle st = plainStyle();
    st.bevelSize = 2;
    st.styleFlags = kRecessed | kSunken;
    // An icon is drawn first; the recess without bevels fills over it.
    writeBytes(scene.dir() / "DOT.ICN", solidImage(4, 4, 9));
    st.styleFlags |= kIconButton;
    runButton(st, {100, 100, 140, 120}, 0, 0, "DOT<>");
    EXPECT_EQ(scene.countColour(9, 0, 0, 639, 349), 0) << "the icon is covered";
    EXPECT_EQ(scene.pixel(120, 98), 7) << "refilled out to the bevel size";
    EXPECT_EQ(scene.pixel(120, 97), 0) << "the black outline";
    EXPECT_EQ(scene.pixel(120, 123), 0);
    EXPECT_EQ(scene.pixel(120, 96), 8) << "the recess frame: dark above";
    EXPECT_EQ(scene.pixel(96, 110), 8);
    EXPECT_EQ(scene.pixel(120, 124), 15) << "bright below";
    EXPECT_EQ(scene.pixel(144, 110), 15);
    EXPECT_EQ(scene.pixel(96, 96), 8) << "no corner pixels";
    EXPECT_EQ(scene.pixel(120, 100), 8) << "sunken face edge: dark above";
    EXPECT_EQ(scene.pixel(120, 120), 15) << "bright below";

    // The chisel's insets follow the height; the groove is a dark rectangle
    // with a bright one one pixel right and down.
    struct Case {
        int height;  // bottom - top + 1
        int dx, dy;
    };
    const Case cases[] = {{11, 1, 1}, {12, 3, 2},  {24, 3, 2},   {25, 4, 3},   {74, 6, 5},
                          {75, 7, 5}, {150, 8, 6}, {249, 10, 7}, {250, 11, 8}, {300, 13, 9}};
    for (const Case& c : cases) {
        restart();
        ButtonStyle chisel = plainStyle();
        chisel.styleFlags = kChiselled;
        const Rect face{100, 10, 300, 10 + c.height - 1};
        runButton(chisel, face, 0, 0, "<>");
        const int x = 200;
        EXPECT_EQ(scene.pixel(x, face.top + c.dy), 8) << "height " << c.height;
        EXPECT_EQ(scene.pixel(face.left + c.dx, face.top + c.dy), 8) << "height " << c.height;
        EXPECT_EQ(scene.pixel(face.right - c.dx, face.bottom - c.dy), 15) << "height " << c.height;
        EXPECT_EQ(scene.pixel(face.left + c.dx - 1, face.top + c.dy), 7) << "height " << c.height;
        EXPECT_EQ(scene.pixel(x, face.top + c.dy - 1), 7) << "height " << c.height;
    }
}

// ---- the label --------------------------------------------------------------

TEST_F(ButtonsTest, LabelPlacementFollowsOrientationAndSideFlags) {
    using namespace ButtonLabelFlags;
    // The bitmap font: "Go" is 16 x 8. The face is (100, 100)-(199, 139).
    struct Case {
        int orientation;
        std::uint32_t styleFlags;
        std::uint16_t labelFlags;
        int x, y;
    };
    const Case cases[] = {
        {0, 0, 0, 141, 92},  // above: half the text height over the top, past the bevel
        {1, 0, 0, 74, 115},
        {2, 0, 0, 141, 115},
        {3, 0, 0, 209, 115},
        {4, 0, 0, 141, 143},  // below: past the bevel
        {1, kChiselled, 0, 64, 115},
        {3, kChiselled, 0, 219, 115},
        {2, 0, kLabelAtLeft, 110, 115},
        {2, kChiselled, kLabelAtLeft, 120, 115},
        {4, 0, kLabelAtRight, 173, 143},
        {0, kChiselled, kLabelAtRight, 163, 92},
        {2, 0, kLabelAtLeft | kLabelAtRight, 110, 115},  // left wins
        {1, 0, kLabelAtLeft, 74, 115},                   // odd: side flags ignored
        {7, 0, kLabelAtLeft, 100, 100},
        {6, 0, 0, 100, 100},
        {6, 0, kLabelAtRight, 173, 100},
    };
    for (const Case& c : cases) {
        restart();
        ButtonStyle st = plainStyle();
        st.bevelSize = 3;
        st.orientation = static_cast<std::int16_t>(c.orientation);
        st.styleFlags = c.styleFlags;
        st.labelFlags = c.labelFlags;
        runButton(st, {100, 100, 199, 139}, 0, 0, "<>Go");
        direct.gfx().setcolor(14);
        direct.gfx().outtextxy(c.x, c.y, "Go");
        EXPECT_EQ(boundsOf(scene.gfx(), 14), boundsOf(direct.gfx(), 14))
            << "orientation " << c.orientation << " flags " << c.styleFlags << "/" << c.labelFlags;
    }
}

TEST(FontBaselineTable, EntriesAndTheirEdges) {
    struct Case {
        int font, size, raise;
    };
    const Case cases[] = {
        {0, 4, 0},   {1, 1, 6},   {1, 10, 40},  {3, 10, 74},
        {4, 10, 44}, {10, 1, 11}, {10, 10, 79}, {5, 25, 63},  // above 10: the size-10 column
        {11, 4, 0},  {2, 0, 0},                               // no row; size 0 has no column
    };
    for (const Case& c : cases)
        EXPECT_EQ(fontBaselineTable(c.font, c.size), c.raise) << c.font << "/" << c.size;
}

TEST_F(ButtonsTest, StrokedLabelsAreRaisedByTheBaselineTable) {
    struct Case {
        int font, size;
        int raise;
    };
    // Size 0 (user-scaled, here twice the natural size) scales size 4's entry.
    const Case cases[] = {{2, 4, 3}, {3, 10, 74}, {1, 1, 6}, {1, 0, 20}};
    for (const Case& c : cases) {
        restart();
        for (test::TestSession* t : {&scene, &direct}) {
            t->gfx().setusercharsize(2, 1, 2, 1);
            t->gfx().settextstyle(c.font, bgi::HORIZ_DIR, c.size);
        }
        ButtonStyle st = plainStyle();
        st.orientation = 2;
        runButton(st, {100, 150, 299, 199}, 0, 0, "<>Ok");
        bgi::Graphics& g = direct.gfx();
        const int tw = g.textwidth("Ok");
        const int th = g.textheight("Ok");
        g.setcolor(14);
        g.outtextxy((100 + 299 - tw) / 2, (150 + 199 - th) / 2 - c.raise, "Ok");
        EXPECT_EQ(boundsOf(scene.gfx(), 14), boundsOf(g, 14)) << c.font << "/" << c.size;
        EXPECT_EQ(scene.gfx().gettextsettings(), g.gettextsettings());
    }
}

TEST_F(ButtonsTest, HotKeyIsUnderlinedAndHighlighted) {
    using namespace ButtonLabelFlags;
    // The label sits at (100, 100): orientation 7 puts it on the top-left
    // corner. The bitmap font's cells are 8 x 8.
    struct Case {
        std::string label;
        int hotKey;
        int matchIndex;  // -1: no mark
    };
    const Case cases[] = {
        {"Exit", 'X', 1},   // a lower-case letter matched by an upper-case key
        {"EXIT", 'x', 1},   // an upper-case letter matched by a lower-case key
        {"exit", 'x', -1},  // a lower-case key matches only upper-case letters
        {"Save As", 'A', 1}, {"Quit", 'Z', -1}, {"Add", 0, -1},
    };
    for (const Case& c : cases) {
        for (const bool shadow : {false, true}) {
            restart();
            ButtonStyle st = plainStyle();
            st.orientation = 7;
            st.surfaceColor = 0;
            st.styleFlags = kUnderlineHotKey | (shadow ? kDropShadow : 0);
            runButton(st, {100, 100, 180, 120}, c.hotKey, 0, "<>" + c.label);
            const std::optional<Rect> underline = boundsOf(scene.gfx(), 12);
            if (c.matchIndex < 0) {
                EXPECT_FALSE(underline) << c.label;
                continue;
            }
            const int ux = 100 + 8 * c.matchIndex;
            const int y = 100 + 8 + (shadow ? 2 : 1);
            EXPECT_EQ(underline, (Rect{ux, y, ux + 7, y})) << c.label << " shadow " << shadow;
        }
    }

    // Highlighting draws the hot key's own character over the letter.
    restart();
    ButtonStyle st = plainStyle();
    st.orientation = 7;
    st.surfaceColor = 0;
    st.labelFlags = kHighlightHotKey;
    runButton(st, {100, 100, 180, 120}, 'X', 0, "<>Exit");
    direct.gfx().setcolor(12);
    direct.gfx().outtextxy(108, 100, "X");
    EXPECT_EQ(boundsOf(scene.gfx(), 12), boundsOf(direct.gfx(), 12));
    EXPECT_EQ(scene.pixel(100, 109), 0) << "no underline without its flag";
}

TEST_F(ButtonsTest, DropShadowIsDrawnUnderTheLabel) {
    ButtonStyle st = plainStyle();
    st.orientation = 7;
    st.surfaceColor = 0;
    st.styleFlags = kDropShadow;
    runButton(st, {100, 100, 180, 120}, 0, 0, "<>Hi");
    bgi::Graphics& g = direct.gfx();
    g.setcolor(1);
    g.outtextxy(101, 101, "Hi");
    g.setcolor(14);
    g.outtextxy(100, 100, "Hi");
    EXPECT_TRUE(std::ranges::equal(scene.gfx().pixels(), g.pixels()));
}

// ---- faces from images ------------------------------------------------------

TEST_F(ButtonsTest, IconFaceSizesAnEmptyButtonToTheIcon) {
    writeBytes(scene.dir() / "BALL.ICN", solidImage(5, 4, 9));
    ButtonStyle st = plainStyle();
    st.styleFlags = kIconButton | kMouseButton;
    runButton(st, {100, 100, 0, 0}, 0, 0, "BALL<>");
    EXPECT_EQ(boundsOf(scene.gfx(), 9), (Rect{100, 100, 104, 103}));
    EXPECT_EQ(scene.countColour(7, 0, 0, 639, 349), 0) << "no surface fill";
    ASSERT_EQ(fields().fieldCount, 1);
    EXPECT_EQ(fieldRect(fields().fields[0]), (Rect{100, 100, 104, 103}));

    // A missing icon draws the placeholder and sizes by the last icon read.
    restart();
    runButton(st, {200, 100, 0, 0}, 0, 0, "NONE|");
    EXPECT_GT(scene.countColour(12, 195, 95, 300, 150), 0) << "the placeholder";
    EXPECT_EQ(fieldRect(fields().fields[0]), (Rect{200, 100, 204, 103}));

    // Given edges stay.
    restart();
    runButton(st, {100, 100, 150, 130}, 0, 0, "BALL");
    EXPECT_EQ(fieldRect(fields().fields[0]), (Rect{100, 100, 150, 130}));
}

TEST_F(ButtonsTest, ClipboardFaceTakesItsSizeFromTheImage) {
    ButtonStyle st = plainStyle();
    st.styleFlags = kClipboardButton | kMouseButton;
    // Empty clipboard: no face, the edges of the coordinates.
    runButton(st, {100, 100, 120, 110}, 0, 0, "X<>");
    EXPECT_EQ(scene.countColour(0, 0, 0, 639, 349), 640 * 350);
    EXPECT_EQ(fieldRect(fields().fields[0]), (Rect{100, 100, 120, 110}));

    restart();
    run("|S010D|B00000509|1C000005090|S0100|B00000909" + styleCommand(st) +
        buttonCommand({100, 100, 200, 200}, 0, 0, "X<>"));
    EXPECT_EQ(boundsOf(scene.gfx(), 13), (Rect{100, 100, 105, 109}));
    EXPECT_EQ(fieldRect(fields().fields[0]), (Rect{100, 100, 105, 109}));

    // Text that starts with "<>" has no icon part: neither image nor fill.
    restart();
    run("|S010D|B00000509|1C000005090|S0100|B00000909" + styleCommand(st) +
        buttonCommand({100, 100, 200, 200}, 0, 0, "<>"));
    EXPECT_EQ(scene.countColour(13, 0, 0, 639, 349), 0);
    EXPECT_EQ(fieldRect(fields().fields[0]), (Rect{100, 100, 200, 200}));
}

TEST_F(ButtonsTest, StampCopiesTheFaceWithoutItsLabel) {
    ButtonStyle st = plainStyle();
    st.styleFlags = kStampToClipboard | kSunken;
    st.orientation = 2;
    runButton(st, {100, 100, 139, 119}, 0, 0, "<>Hi");
    const Clipboard& clipboard = s().images.clipboard;
    EXPECT_EQ(clipboard.originX, 100);
    EXPECT_EQ(clipboard.originY, 100);
    ASSERT_EQ(clipboard.size, bgi::Graphics::imagesize(100, 100, 139, 119));

    // The stamp holds the face as it was before the label.
    direct.gfx().setfillstyle(bgi::SOLID_FILL, 7);
    direct.gfx().bar(0, 0, 39, 19);
    direct.gfx().setcolor(8);
    direct.gfx().line(0, 0, 39, 0);
    direct.gfx().line(0, 0, 0, 19);
    direct.gfx().setcolor(15);
    direct.gfx().line(0, 19, 39, 19);
    direct.gfx().line(39, 0, 39, 19);
    Bytes expected(clipboard.size);
    direct.gfx().getimage(0, 0, 39, 19, expected);
    EXPECT_TRUE(std::ranges::equal(clipboardImage(clipboard), expected));
    EXPECT_GT(scene.countColour(14, 100, 100, 139, 119), 0) << "the label is on the screen";

    // Too large a face leaves the clipboard empty.
    run(styleCommand(st) + buttonCommand({0, 0, 639, 349}, 0, 0, "<>"));
    EXPECT_TRUE(clipboardEmpty(s().images.clipboard));
}

// ---- mouse fields and behaviour ---------------------------------------------

TEST_F(ButtonsTest, MouseFieldsCarryRectangleFlagsHotKeyAndText) {
    ButtonStyle st = plainStyle();
    st.bevelSize = 2;
    st.styleFlags = kMouseButton | kBevelled | kInvertOnPress | kResetScreen | kChiselled;
    runButton(st, {100, 100, 140, 120}, 'O', 0, "<>OK<>^M");
    ASSERT_EQ(fields().fieldCount, 1);
    const MouseField& f = fields().fields[0];
    EXPECT_EQ(fieldRect(f), (Rect{98, 98, 142, 122}));
    EXPECT_EQ(f.hotKey, 'O');
    EXPECT_EQ(f.flags, (kInvertOnPress | kResetScreen | kChiselled) & 0xFF);
    EXPECT_EQ(hostTextOf(fields(), 0), "\r");
    EXPECT_EQ(s().pickListState, 2) << "a resetting button";

    struct Case {
        std::string text;
        std::string hostText;
    };
    const Case cases[] = {
        {"<>Label", ""},            // no second separator: no host text
        {"<>", ""},                 // empty label part
        {"ICON", ""},               // no label part
        {"<>A\\|B<>x\\|y", "x|y"},  // escaped bars belong to the text
        {"<><>only host", "only host"},
    };
    for (const Case& c : cases) {
        restart();
        ButtonStyle plain = plainStyle();
        plain.styleFlags = kMouseButton;
        run(styleCommand(plain) + buttonCommand({10, 10, 20, 20}, 0, 0, "<>First<>earlier") +
            buttonCommand({30, 10, 40, 20}, 0, 0, c.text));
        ASSERT_EQ(fields().fieldCount, 2) << c.text;
        EXPECT_EQ(hostTextOf(fields(), 1), c.hostText) << c.text;
    }
}

TEST_F(ButtonsTest, DefaultAndSelectedButtons) {
    ButtonStyle st = plainStyle();
    st.bevelSize = 1;
    // The default-button digit adds a carriage-return field even without
    // mouseButton; with it there are two.
    runButton(st, {100, 100, 120, 110}, 'Y', ButtonFlags::kDefaultButton, "<>Yes<>yes");
    ASSERT_EQ(fields().fieldCount, 1);
    EXPECT_EQ(fields().fields[0].hotKey, 13);
    EXPECT_EQ(fieldRect(fields().fields[0]), (Rect{99, 99, 121, 111}));
    EXPECT_EQ(hostTextOf(fields(), 0), "yes");

    restart();
    st.styleFlags = kMouseButton;
    runButton(st, {100, 100, 120, 110}, 'Y', ButtonFlags::kDefaultButton, "<>Yes<>yes");
    ASSERT_EQ(fields().fieldCount, 2);
    EXPECT_EQ(fields().fields[0].hotKey, 'Y');
    EXPECT_EQ(fields().fields[1].hotKey, 13);

    // Selected: the face and its bevel margin are inverted.
    restart();
    st.styleFlags = 0;
    runButton(st, {100, 100, 120, 110}, 0, ButtonFlags::kSelected, "<>");
    EXPECT_EQ(scene.countColour(7 ^ 15, 100, 100, 120, 110), 21 * 11);
    EXPECT_EQ(scene.pixel(99, 99), 15) << "the margin, black before";
    EXPECT_EQ(scene.pixel(98, 98), 0);
    EXPECT_EQ(s().pickListState, 0);
}

// ---- settings, parameters and the command chain -----------------------------

TEST_F(ButtonsTest, SettingsArePutBackExactly) {
    bgi::Graphics& g = scene.gfx();
    const bgi::FillPattern pattern{0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    ButtonStyle st = plainStyle();
    st.bevelSize = 2;
    st.styleFlags = kBevelled | kRecessed | kSunken | kChiselled | kDropShadow | kUnderlineHotKey |
                    kStampToClipboard | kIconButton;
    st.labelFlags = ButtonLabelFlags::kHighlightHotKey;
    for (const bool userFill : {true, false}) {
        restart();
        if (userFill)
            g.setfillpattern(pattern, 6);
        else
            g.setfillstyle(bgi::HATCH_FILL, 5);
        g.setcolor(11);
        g.settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 5);
        g.settextjustify(bgi::CENTER_TEXT, bgi::BOTTOM_TEXT);
        g.setlinestyle(bgi::DOTTED_LINE, 0, bgi::NORM_WIDTH);
        g.setviewport(10, 10, 400, 300, true);
        const bgi::FillSettings fill = g.getfillsettings();
        const bgi::TextSettings text = g.gettextsettings();
        const bgi::LineSettings line = g.getlinesettings();

        runButton(st, {50, 50, 120, 90}, 'K', 0, "MISSING<>OK");
        EXPECT_EQ(g.getcolor(), 11);
        EXPECT_EQ(g.getfillsettings(), fill);
        EXPECT_EQ(g.getfillpattern(), pattern);
        EXPECT_EQ(g.gettextsettings(), text);
        EXPECT_EQ(g.getlinesettings(), line);
        EXPECT_EQ(g.getviewsettings(), (bgi::ViewportSettings{10, 10, 400, 300, true}));
        // Drawn in the viewport's coordinates, with the scene's dotted line.
        EXPECT_GT(scene.countColour(15, 58, 60, 58, 100), 5) << "the outer ring's left side";
        EXPECT_EQ(scene.countColour(15, 48, 50, 48, 90), 0);
    }
}

TEST_F(ButtonsTest, StyleFieldsAreStoredAsReadAndSurviveResets) {
    ButtonStyle st = plainStyle();
    st.width = 40;
    st.height = 20;
    st.orientation = 3;
    st.styleFlags = kMouseButton | kSunken;
    st.bevelSize = 4;
    st.groupNumber = 9;
    st.labelFlags = 24;
    run(styleCommand(st));
    const ButtonStyle& stored = s().buttonStyle;
    EXPECT_EQ(stored.styleFlags, kMouseButton | kSunken);
    EXPECT_EQ(stored.labelFlags, 24);
    EXPECT_EQ(stored.cornerColor, 3);
    restart();
    EXPECT_EQ(s().buttonStyle.width, 40) << "resets leave the style";

    // A malformed group ends |1B: the fields before it are already new.
    run("|1B0102030004 |c0E|X0101");
    EXPECT_EQ(stored.width, 1);
    EXPECT_EQ(stored.height, 2);
    EXPECT_EQ(stored.orientation, 3);
    EXPECT_EQ(stored.styleFlags, 4u);
    EXPECT_EQ(stored.bevelSize, 4) << "kept from before";
    EXPECT_EQ(stored.groupNumber, 9);
    EXPECT_EQ(scene.pixel(1, 1), 14) << "the line goes on after the abandoned command";
}

TEST_F(ButtonsTest, TextEndsAtItsTerminatorAndIsBounded) {
    ButtonStyle st = plainStyle();
    st.styleFlags = kMouseButton;
    // A malformed parameter draws nothing and adds no field.
    run(styleCommand(st) + "|1U0A0A1414 |c0E|X0101");
    EXPECT_EQ(scene.countColour(7, 0, 0, 639, 349), 0);
    EXPECT_EQ(fields().fieldCount, 0);
    EXPECT_EQ(scene.pixel(1, 1), 14);

    // The byte after the text is handed back: the chain goes on after it.
    for (const std::string text : {"<>OK<>ok", "ICON", "", "<>"}) {
        restart();
        run(styleCommand(st) + buttonCommand({10, 10, 20, 20}, 0, 0, text) + "|c0E|X0101");
        EXPECT_EQ(scene.pixel(1, 1), 14) << "text '" << text << "'";
    }

    // A text that runs to the line end: the next line is text again.
    restart();
    const std::string longPart(1000, 'h');
    scene.run("!" + styleCommand(st) + buttonCommand({10, 10, 20, 20}, 0, 0, "<><>" + longPart) +
              "\r\n!|c0E|X0101\r\n");
    EXPECT_EQ(scene.pixel(1, 1), 14);
    EXPECT_EQ(hostTextOf(fields(), 0), std::string(kButtonLabelPartMax - 2, 'h'))
        << "the label part keeps its first 303 characters";

    // A long icon name is cut short and names no file; its placeholder box
    // is drawn and nothing is overrun.
    restart();
    st.styleFlags = kIconButton;
    run(styleCommand(st) + buttonCommand({10, 10, 20, 20}, 0, 0, std::string(500, 'N') + "<>"));
    EXPECT_GT(scene.countColour(12, 0, 0, 639, 349), 0);
}

}  // namespace
}  // namespace vellox
