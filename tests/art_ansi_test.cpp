// The ANSI of art read into a canvas (src/art/ansi_reader): which bytes are
// glyphs, where the cursor goes, the colours each rendition gives.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "art/ansi_reader.h"
#include "support/test_name.h"

namespace vellox::art {
namespace {

// The span borrows the string's bytes without copying them. That holds for the length of the
// readAnsi call, because a temporary passed as text lives until the caller's full expression ends.
// The length comes from the string, not from a terminator.
Canvas read(const std::string& text, int columns = 80, bool ice = false) {
    return readAnsi(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                    {columns, ice});
}

// Both numbers count from zero, while the sequences count from one: "\x1b[4;10H" is expected at
// {9, 3}.
struct Place {
    int column;
    int row;
};

// Where the glyph 'X' landed (the first one, row by row).
std::optional<Place> placeOfX(const Canvas& canvas) {
    // The scan stops at the first match, so the text of a case must hold no earlier 'X' than the
    // one it measures.
    for (int row = 0; row < canvas.rows(); ++row)
        for (int column = 0; column < canvas.columns(); ++column)
            if (canvas.at(column, row).glyph == 'X') return Place{column, row};
    return std::nullopt;
}

TEST(ArtAnsi, ControlRangeBytesArePicturesButTheFiveControls) {
    // The faces, the heart, the form feed's and the sun's codes, backspace,
    // bell and DEL are drawn as their glyphs, one cell each.
    const std::string pictures = "\x01\x02\x03\x07\x08\x0c\x0f\x10\x18\x1f\x7f";
    const Canvas canvas = read(pictures);
    // An assertion rather than an expectation, so that the cells below are read only when the row
    // exists.
    ASSERT_EQ(canvas.rows(), 1);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(canvas.at(static_cast<int>(i), 0).glyph, static_cast<std::uint8_t>(pictures[i]))
            << i;
    // The eleven bytes fill columns 0 to 10. Column 11 still being blank shows that none of them
    // took a second cell.
    EXPECT_EQ(canvas.at(static_cast<int>(pictures.size()), 0).glyph, ' ');
}

// The name also becomes part of the test's name, so it must stay unique within the list. The text
// is a std::string so that a case can build long runs.
struct MoveCase {
    const char* name;
    std::string text;
    int columns;
    Place expected;
};

class ArtAnsiMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ArtAnsiMoves, GlyphLandsWhereTheCursorWent) {
    const MoveCase& c = GetParam();
    const std::optional<Place> place = placeOfX(read(c.text, c.columns));
    // Stops the test when no 'X' was drawn, since reading through an empty optional below would be
    // undefined.
    ASSERT_TRUE(place) << c.name;
    EXPECT_EQ(place->column, c.expected.column) << c.name;
    EXPECT_EQ(place->row, c.expected.row) << c.name;
}

// Most cases rest on counting cells. "a" leaves the cursor at column 1 and five forward gives 6.
// Eighty dots fill row 0 and already move the cursor to row 1, so the CR LF after them goes on to
// row 2. In the broken sequence the CR ends the parameters and still acts as a CR, then "ab" puts
// the 'X' at column 2. The DEC literals are split because "\x1b7" would be read as one longer hex
// escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArtAnsiMoves,
    ::testing::Values(
        MoveCase{"cr lf", "ab\r\ncdX", 80, {2, 1}},
        MoveCase{"bare lf starts the line", "ab\ncX", 80, {1, 1}},
        MoveCase{"tab", "ab\tX", 80, {8, 0}},
        MoveCase{"last column wraps at once", std::string(80, '.') + "X", 80, {0, 1}},
        MoveCase{
            "full line and cr lf leave a blank line", std::string(80, '.') + "\r\nX", 80, {0, 2}},
        MoveCase{"132 columns do not wrap at 80", std::string(131, '.') + "X", 132, {131, 0}},
        MoveCase{"forward", "a\x1b[5CX", 80, {6, 0}},
        MoveCase{"forward stops at the last column", "\x1b[999CX", 80, {79, 0}},
        MoveCase{"back stops at the first", "ab\x1b[9DX", 80, {0, 0}},
        MoveCase{"up stops at the top", "\r\n\r\n\x1b[7AX", 80, {0, 0}},
        MoveCase{"down", "\x1b[3BX", 80, {0, 3}}, MoveCase{"position", "\x1b[4;10HX", 80, {9, 3}},
        MoveCase{"position defaults to home", "abc\r\n\x1b[HX", 80, {0, 0}},
        MoveCase{"f positions too", "\x1b[2;3fX", 80, {2, 1}},
        MoveCase{"column", "abc\x1b[20GX", 80, {19, 0}},
        MoveCase{"save and restore", "ab\x1b[s\x1b[5;5H\x1b[uX", 80, {2, 0}},
        MoveCase{"DEC save and restore",
                 "ab\x1b"
                 "7\x1b[5;5H\x1b"
                 "8X",
                 80,
                 {2, 0}},
        MoveCase{"next line", "abc\x1b[2EX", 80, {0, 2}},
        MoveCase{"huge parameter is held", "\x1b[99999999999CX", 80, {79, 0}},
        MoveCase{"private mode consumed whole", "\x1b[?7h\x1b[?33hX", 80, {0, 0}},
        MoveCase{"unknown final consumed", "\x1b[1;2zX", 80, {0, 0}},
        MoveCase{"intermediate byte: consumed, ignored", "\x1b[2 qX", 80, {0, 0}},
        MoveCase{"escape with intermediate consumed", "\x1b(BX", 80, {0, 0}},
        MoveCase{"many parameters are bounded",
                 "\x1b[" + std::string(300, '1') + ";" + std::string(200, ';') + "mX",
                 80,
                 {0, 0}},
        MoveCase{"broken sequence: the byte is read again", "\x1b[12\rabX", 80, {2, 0}}),
    [](const ::testing::TestParamInfo<MoveCase>& info) {
        // gtest takes only letters, digits and underscores in a parameter's name, and the case
        // names hold spaces and colons.
        return test::testNameOf(info.param.name);
    });

TEST(ArtAnsi, CtrlZEndsTheContent) {
    // The literal is split after \x1a because the "cd" that follows would otherwise count as more
    // hex digits.
    const Canvas canvas = read(
        "ab\x1a"
        "cd\r\nef");
    EXPECT_EQ(canvas.rows(), 1);
    EXPECT_EQ(canvas.at(2, 0).glyph, ' ');
    // Inside a sequence too.
    EXPECT_EQ(read("a\x1b[3\x1aX").at(1, 0).glyph, ' ');
}

// The height runs to the lowest row drawn or erased, not to the cursor. In the last case the 'X'
// gives one row, not three, so clearing also takes the cursor back to the top.
TEST(ArtAnsi, HeightIsTheRowsTheArtUsed) {
    EXPECT_EQ(read("").rows(), 0);
    EXPECT_EQ(read("ab\r\n").rows(), 1);
    // Blank rows above a glyph count: the 'X' is in row 2, so the height is 3.
    EXPECT_EQ(read("\r\n\r\nX").rows(), 3);
    // A move alone draws nothing; an erase does.
    EXPECT_EQ(read("a\x1b[9B").rows(), 1);
    // Four down from row 0 is row 4, and the erase there makes the height 5.
    EXPECT_EQ(read("a\x1b[4B\x1b[K").rows(), 5);
    // Clearing the screen forgets what was drawn.
    EXPECT_EQ(read("a\r\nb\r\nc\x1b[2JX").rows(), 1);
}

TEST(ArtAnsi, EraseInLineFillsWithTheBackground) {
    // Six letters leave the cursor at column 6 and three back put it at 3, so the erase runs from
    // column 3 to 79.
    const Canvas canvas = read("abcdef\x1b[3D\x1b[44m\x1b[K");
    EXPECT_EQ(canvas.at(2, 0).glyph, 'c');
    EXPECT_EQ(canvas.at(3, 0).glyph, ' ');
    EXPECT_EQ(canvas.at(3, 0).background, Colour::indexed(1));
    EXPECT_EQ(canvas.at(79, 0).background, Colour::indexed(1));
    // The erase to the start includes the cursor's own cell: column 3 goes, column 4 stays.
    EXPECT_EQ(read("abcdef\x1b[3D\x1b[1K").at(3, 0).glyph, ' ');
    EXPECT_EQ(read("abcdef\x1b[3D\x1b[1K").at(4, 0).glyph, 'e');
}

struct ColourCase {
    const char* sgr;
    bool ice;
    Colour foreground;
    Colour background;
    bool blinks;
};

class ArtAnsiColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ArtAnsiColours, RenditionGivesTheCellsColours) {
    const ColourCase& c = GetParam();
    const Canvas canvas = read(std::string(c.sgr) + "X", 80, c.ice);
    const Cell& cell = canvas.at(0, 0);
    EXPECT_EQ(cell.foreground, c.foreground) << c.sgr;
    EXPECT_EQ(cell.background, c.background) << c.sgr;
    EXPECT_EQ((cell.flags & Cell::kBlink) != 0, c.blinks) << c.sgr;
    // Only one cell is drawn, so the canvas as a whole must agree with that cell's flag.
    EXPECT_EQ(canvas.hasBlink(), c.blinks) << c.sgr;
}

constexpr Colour vga(int i) {
    return Colour::indexed(i);
}

// Bold adds 8 to the foreground index: 33 gives 6, and 1;33 gives 14. With ice, blink adds 8 to
// the background instead, so 5;42 gives 10 and no blinking. Inverse swaps before bold applies:
// 1;32;41;7 turns green on red into red on green, then brightens the red from 4 to 12. In the t
// sequences a first parameter of 1 sets the foreground and 0 the background. A component of 300 is
// held at 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArtAnsiColours,
    ::testing::Values(
        ColourCase{"", false, vga(7), vga(0), false},
        // ANSI's red, green, blue order against the VGA's blue, green, red.
        ColourCase{"\x1b[31;44m", false, vga(4), vga(1), false},
        ColourCase{"\x1b[1;33m", false, vga(14), vga(0), false},
        ColourCase{"\x1b[1;33;22m", false, vga(6), vga(0), false},
        ColourCase{"\x1b[5;42m", false, vga(7), vga(2), true},
        ColourCase{"\x1b[5;42m", true, vga(7), vga(10), false},
        ColourCase{"\x1b[5;25;42m", true, vga(7), vga(2), false},
        ColourCase{"\x1b[1;32;41;7m", false, vga(12), vga(2), false},
        ColourCase{"\x1b[32;41;7;27m", false, vga(2), vga(4), false},
        ColourCase{"\x1b[36;44;8m", false, vga(1), vga(1), false},
        ColourCase{"\x1b[35;46;39;49m", false, vga(7), vga(0), false},
        ColourCase{"\x1b[94;101m", false, vga(9), vga(12), false},
        ColourCase{"\x1b[1;31m\x1b[0m", false, vga(7), vga(0), false},
        ColourCase{"\x1b[1;31m\x1b[m", false, vga(7), vga(0), false},
        ColourCase{"\x1b[38;5;9m", false, vga(12), vga(0), false},
        ColourCase{"\x1b[1;255;128;0t", false, Colour::rgb(0xFF8000), vga(0), false},
        ColourCase{"\x1b[0;1;2;3t", false, vga(7), Colour::rgb(0x010203), false},
        ColourCase{"\x1b[38;2;10;20;300m", false, Colour::rgb(0x0A14FF), vga(0), false},
        ColourCase{"\x1b[48;2;1;2;3;1;31m", false, vga(12), Colour::rgb(0x010203), false},
        ColourCase{"\x1b[38;5;196m", false, Colour::rgb(0xFF0000), vga(0), false}));

TEST(ArtAnsi, TrueColourOnlyWhenACellUsesIt) {
    EXPECT_FALSE(read("\x1b[1;31mX").usesTrueColour());
    EXPECT_TRUE(read("\x1b[38;2;1;2;3mX").usesTrueColour());
    // Set, then reset before anything was drawn.
    EXPECT_FALSE(read("\x1b[1;9;9;9t\x1b[0mX").usesTrueColour());
}

TEST(ArtAnsi, ArtPastTheLastRowIsCutShort) {
    // The move aims beyond the row limit, so the 'X' is dropped and the height stays at the one
    // row that 'a' used.
    const Canvas canvas = read("a\x1b[" + std::to_string(Canvas::kMaxRows + 5) + "BX");
    EXPECT_TRUE(canvas.cutShort());
    EXPECT_EQ(canvas.rows(), 1);
    EXPECT_FALSE(read("a\r\nb").cutShort());
    // A wide canvas holds as many cells, in fewer rows.
    const Canvas wide = read("\x1b[" + std::to_string(Canvas::kMaxCells / 800) + "BX", 800);
    // Rows count from zero, so moving down kMaxCells / 800 rows from the top lands on the first
    // row that no longer fits.
    EXPECT_TRUE(wide.cutShort());
    EXPECT_EQ(wide.maxRows(), Canvas::kMaxCells / 800);
}

}  // namespace
}  // namespace vellox::art
