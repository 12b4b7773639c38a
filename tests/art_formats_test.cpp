// Art mode's formats (BIN, XBin, ADF, IDF, TundraDraw) and the boards'
// colour codes: what each puts on the canvas, what reaches the picture, and
// what a broken file draws and reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "art/art_file.h"
#include "art/binary_formats.h"
#include "art/board_codes.h"
#include "convert/trace.h"
#include "platform/dos/file_system.h"
#include "platform/dos/memory_file_system.h"
#include "support/test_name.h"

namespace vellox::art {
namespace {

using Bytes = std::string;
using namespace std::string_literals;

// The span borrows the string's bytes and copies nothing, so the string has to stay alive for as
// long as the span is read.
std::span<const std::uint8_t> bytesOf(const Bytes& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Low byte first, anything above 16 bits dropped: 2000 is 0x07D0 and comes out as D0 07. The
// braces build the string from two characters, so a zero byte is kept; le16(0) is two NULs, not an
// empty string.
Bytes le16(unsigned value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}
// High byte first, for TundraDraw's colours and positions. A colour of 0x123456 becomes 00 12 34
// 56, and the leading zero byte survives because the string is built from a list of characters.
Bytes be32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

// Eleven bytes: a five-byte identification, two 16-bit sizes, the font height and the flags. The
// tests below combine these flag bits: 1 for a palette, 2 for a font, 4 for compressed cells, 8
// for iCE colours and 16 for 512 glyphs. The palette, font and cells are appended by the caller in
// that order.
Bytes xbinHeader(unsigned width, unsigned height, int fontSize, int flags) {
    return "XBIN\x1a" + le16(width) + le16(height) + static_cast<char>(fontSize) +
           static_cast<char>(flags);
}

// A font whose every glyph is `row` on every row.
Bytes solidFont(int glyphs, int height, char row) {
    // One byte a row, with bit 7 the leftmost pixel. 256 glyphs of 16 rows take 4096 bytes. A row
    // of 0xF0 lights the left half of the cell, which lets a test tell foreground from background
    // by x alone.
    return Bytes(static_cast<std::size_t>(glyphs * height), row);
}

// 16 colours of three 6-bit levels: colour i is (4i, 0, 63 - 4i).
Bytes rampPalette() {
    // The result is 48 bytes. Colour 0 is pure blue here and not black, and colour 15 is (60, 0,
    // 3), so a picture that fell back to the standard colours would differ from one drawn with
    // this palette. The levels stay within 0 to 63, the range of a VGA colour register.
    Bytes out;
    for (int i = 0; i < 16; ++i)
        out += {static_cast<char>(4 * i), 0, static_cast<char>(63 - 4 * i)};
    return out;
}

const std::filesystem::path kFontDir = std::filesystem::path(VELLOX_DATA_HOME_DIR) / "fonts/art";

// Sets the one field and leaves the other overrides at their defaults, so that the file still
// decides everything else. The helpers after it work the same way.
ArtOverrides withColumns(int columns) {
    ArtOverrides overrides;
    overrides.columns = columns;
    return overrides;
}
ArtOverrides withIce(bool ice) {
    ArtOverrides overrides;
    overrides.iceColours = ice;
    return overrides;
}
ArtOverrides withFont(const char* name) {
    ArtOverrides overrides;
    overrides.fontName = name;
    return overrides;
}

// Reads a whole file the way art mode does, with the name taking part in the choice of format and
// board codes. No checker is passed; tests that count warnings go through readChecked instead.
ArtPiece read(const Bytes& file, std::string_view name, const ArtOverrides& overrides = {}) {
    // The library is built on the first call and shared by the later ones. Being static, it
    // outlives the pieces the tests hold, which matters because a piece refers to its font by
    // pointer.
    static FontLibrary fonts(kFontDir);
    return readArtPiece(bytesOf(file), name, fonts, overrides);
}

// What one cell must hold. Leaving out the flags is itself an expectation: the cell must neither
// blink nor use the second font.
struct CellExpect {
    int column;
    int row;
    std::uint8_t glyph;
    Colour foreground;
    Colour background;
    std::uint8_t flags = 0;
};

// Compares the listed cells and ignores the rest of the canvas, so a case names just the cells
// that show something. The columns given must lie inside the canvas.
void expectCells(const Canvas& canvas, const std::vector<CellExpect>& cells, const char* name) {
    for (const CellExpect& e : cells) {
        // The row is checked before the cell is fetched, since a reader that stopped early leaves
        // fewer rows. A failure leaves this helper and skips the remaining cells, but the calling
        // test goes on.
        ASSERT_LT(e.row, canvas.rows()) << name;
        const Cell& cell = canvas.at(e.column, e.row);
        EXPECT_EQ(cell.glyph, e.glyph) << name << " " << e.column << "," << e.row;
        EXPECT_EQ(cell.foreground, e.foreground) << name << " " << e.column << "," << e.row;
        EXPECT_EQ(cell.background, e.background) << name << " " << e.column << "," << e.row;
        EXPECT_EQ(cell.flags, e.flags) << name << " " << e.column << "," << e.row;
    }
}

// Indexes follow the VGA order, in which 1 is blue and 4 is red, not the order of the ANSI escape
// codes.
Colour vga(int index) {
    return Colour::indexed(index);
}

// ---- attributes, BIN -----------------------------------------------------------

TEST(ArtAttributes, ForegroundBackgroundAndBlinkOrBright) {
    // 0x1E splits into a low half of 14, the foreground, and a high half of 1, the background. Bit
    // 7 is clear, so no flag is set.
    const Cell plain = attributeCell('A', 0x1E, {});
    EXPECT_EQ(plain.foreground, vga(14));
    EXPECT_EQ(plain.background, vga(1));
    EXPECT_EQ(plain.flags, 0);
    // 0x9E is 0x1E with bit 7 set. Without iCE colours that bit means blinking and the background
    // keeps its three bits, so it stays 1.
    const Cell blink = attributeCell('A', 0x9E, {});
    EXPECT_EQ(blink.background, vga(1));
    EXPECT_EQ(blink.flags, Cell::kBlink);
    // With iCE colours bit 7 belongs to the background: the high half of 0x9E is read as 9, a
    // bright blue.
    EXPECT_EQ(attributeCell('A', 0x9E, {true}).background, vga(9));
    // The second option is the 512-glyph mode, where bit 3 selects the font instead of brightness.
    // The foreground 14 loses its 8 and becomes 6.
    const Cell second = attributeCell('A', 0x1E, {false, true});
    EXPECT_EQ(second.foreground, vga(6));
    EXPECT_EQ(second.flags, Cell::kSecondFont);
    // Six-bit levels are scaled by 255/63, so full intensity reaches 255. A plain shift by two
    // bits would give 252, 168 and 84 for these three.
    EXPECT_EQ(dacLevel(63), 255);
    EXPECT_EQ(dacLevel(42), 170);
    EXPECT_EQ(dacLevel(21), 85);
}

TEST(ArtBin, WidthFromSauceElse160AndIceFromItsFlag) {
    // 200 cells are 400 bytes. At 160 columns they fill one row and 40 cells of a second; at 40
    // columns they make exactly five rows.
    Bytes cells;
    for (int i = 0; i < 200; ++i)
        cells += {'x', static_cast<char>(0x9F)};
    const ArtPiece wide = read(cells, "WIDE.BIN");
    EXPECT_EQ(wide.canvas.columns(), 160);
    EXPECT_EQ(wide.canvas.rows(), 2);
    expectCells(wide.canvas, {{0, 1, 'x', vga(15), vga(1), Cell::kBlink}}, "no SAUCE");
    EXPECT_TRUE(wide.canvas.hasBlink());
    // SAUCE binary text: the file type is half the width; flag 1 is iCE.
    Bytes record = "SAUCE00" + Bytes(35 + 20 + 20 + 8 + 4, ' ');
    // The record comes to 128 bytes: 94 up to the file size, these twelve, and 22 for the font
    // name. The twelve are data type 5, file type 20, eight bytes of type information, a comment
    // count of 0 and the flags. File type 20 stands for 40 columns.
    record += {5, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    record += Bytes(22, '\0');
    const ArtPiece forty = read(cells + "\x1a" + record, "LOGO.BIN");
    EXPECT_EQ(forty.canvas.columns(), 40);
    EXPECT_EQ(forty.canvas.rows(), 5);
    // The last cell of the 200, at column 39 of row 4. The same 0x9F that blinked on blue above
    // now gives background 9 and no blink.
    expectCells(forty.canvas, {{39, 4, 'x', vga(15), vga(9)}}, "SAUCE 40, iCE");
    // The command line's width wins.
    EXPECT_EQ(read(cells, "WIDE.BIN", withColumns(50)).canvas.columns(), 50);
}

// ---- XBin ------------------------------------------------------------------------

TEST(ArtXBin, PaletteFontAndCompressedRunsReachThePicture) {
    // 4x2: a run of 3 equal cells, a run of 2 glyphs in one attribute, a
    // run of 2 attributes of one glyph, and one plain cell.
    const Bytes runs = Bytes(
                           "\xC2"
                           "A\x0F") +
                       "\x81\x1E"
                       "BC" +
                       "\x41"
                       "D\x2A\x3B" +
                       "\x00"
                       "E\x70"s;
    // In the control bytes above, the top two bits pick the kind of run and the low six hold its
    // length less one: 0xC2 is a run of 3 whole cells, 0x81 two glyphs sharing an attribute, 0x41
    // two attributes sharing a glyph, 0x00 a single plain cell. That makes 3 + 2 + 2 + 1 = 8 cells
    // for 4x2. The last literal needs its s suffix: it starts with a NUL, at which an ordinary C
    // string would end.
    const Bytes file =
        xbinHeader(4, 2, 8, 1 | 2 | 4 | 8) + rampPalette() + solidFont(256, 8, '\xF0') + runs;
    const ArtPiece piece = read(file, "ANY.NAME");
    EXPECT_EQ(piece.canvas.columns(), 4);
    EXPECT_EQ(piece.canvas.rows(), 2);
    // The second run crosses the end of a row: B is the last cell of row 0 and C the first of row
    // 1. Runs therefore count cells through the image and do not restart at a row.
    expectCells(piece.canvas,
                {{0, 0, 'A', vga(15), vga(0)},
                 {2, 0, 'A', vga(15), vga(0)},
                 {3, 0, 'B', vga(14), vga(1)},
                 {0, 1, 'C', vga(14), vga(1)},
                 {1, 1, 'D', vga(10), vga(2)},
                 {2, 1, 'D', vga(11), vga(3)},
                 {3, 1, 'E', vga(0), vga(7)}},
                "runs");
    EXPECT_TRUE(piece.settings.iceColours);
    ASSERT_TRUE(piece.ownFont);
    EXPECT_EQ(piece.font->height, 8);
    // Two rows of an 8-pixel font give 16 pixels. With the 16-pixel default font the picture would
    // be twice as high.
    const ArtPicture picture = piece.draw();
    EXPECT_EQ(picture.height(), 16);
    // The file's palette, and its font: the left half of every glyph set.
    EXPECT_EQ(picture.rgbAt(0, 0), (std::uint32_t{dacLevel(60)} << 16) | dacLevel(3));
    // Pixel 7 lies in the unlit right half of the glyph, so it shows background 0, which is pure
    // blue in the ramp palette.
    EXPECT_EQ(picture.rgbAt(7, 0), dacLevel(63));
    // A forced font is the library's.
    EXPECT_EQ(read(file, "A.XB", withFont("IBM VGA")).font, &FontLibrary::defaultFont());
}

TEST(ArtXBin, FiveHundredTwelveGlyphsTakeTheBrightBitForTheSecondFont) {
    // The two halves of the font light opposite edges of the cell, so one pixel is enough to tell
    // which half a glyph came from.
    Bytes font = solidFont(256, 16, '\x80') + solidFont(256, 16, '\x01');
    // Both cells hold the same glyph and differ in bit 3 of the attribute. 0x0F therefore draws
    // with foreground 7 from the second 256 glyphs, not with bright white.
    const Bytes file = xbinHeader(2, 1, 16, 2 | 16) + font +
                       "a\x07"
                       "a\x0F";
    const ArtPiece piece = read(file, "F.XB");
    expectCells(piece.canvas, {{0, 0, 'a', vga(7), vga(0)}, {1, 0, 'a', vga(7), vga(0), 2}}, "512");
    const ArtPicture picture = piece.draw();
    EXPECT_EQ(picture.rgbAt(0, 5), 0xAAAAAAu);  // first font: the leftmost pixel
    EXPECT_EQ(picture.rgbAt(7, 5), 0u);
    EXPECT_EQ(picture.rgbAt(8, 5), 0u);  // second font: the rightmost pixel
    EXPECT_EQ(picture.rgbAt(15, 5), 0xAAAAAAu);
}

TEST(ArtXBin, WithoutAFontTheHeightPicksTheLibrarysAndBlinkStaysBlink) {
    // Flag 2 is clear, so no font follows the header and the height of 8 merely selects one from
    // the library. Flag 8 is clear too, which leaves bit 7 of 0x9F meaning blink.
    const ArtPiece piece = read(xbinHeader(1, 1, 8, 0) + "a\x9F", "N.XB");
    EXPECT_EQ(piece.font->height, 8);
    EXPECT_FALSE(piece.ownFont);
    expectCells(piece.canvas, {{0, 0, 'a', vga(15), vga(1), Cell::kBlink}}, "blink");
    // iCE from the command line wins over the header.
    const ArtPiece ice = read(xbinHeader(1, 1, 16, 0) + "a\x9F", "N.XB", withIce(true));
    expectCells(ice.canvas, {{0, 0, 'a', vga(15), vga(9)}}, "iCE");
}

// ---- ADF --------------------------------------------------------------------------------------

TEST(ArtAdf, SixteenOfItsSixtyFourColoursAndItsFont) {
    // Sixty-four entries of three 6-bit levels. Setting just two of them, to different pure
    // colours, shows that text colours are looked up through the EGA numbering: reading the first
    // 16 entries in order would give black for both 6 and 15.
    Bytes ega(64 * 3, '\0');
    ega[20 * 3] = 63;      // entry 20 is text colour 6: pure red here
    ega[63 * 3 + 2] = 63;  // entry 63 is colour 15: pure blue
    // The layout is a version byte, 192 bytes of palette, 4096 of font and then the cells. ADF has
    // no width of its own and is 80 columns wide, so A and 79 empty cells complete row 0 and B
    // opens row 1.
    const Bytes file =
        "\x01" + ega + solidFont(256, 16, '\xFF') + "A\x6F" + Bytes(79 * 2, '\0') + "B\x07";
    const ArtPiece piece = read(file, "X.ADF");
    EXPECT_EQ(piece.canvas.columns(), 80);
    EXPECT_EQ(piece.canvas.rows(), 2);
    const ArtPicture picture = piece.draw();
    EXPECT_EQ(picture.rgbAt(3, 3), 0x0000FFu);  // every pixel of the font is set: foreground 15
    EXPECT_EQ(piece.canvas.palette()[6], 0xFF0000u);
    expectCells(piece.canvas, {{0, 0, 'A', vga(15), vga(6)}, {0, 1, 'B', vga(7), vga(0)}}, "adf");
}

// ---- IDF --------------------------------------------------------------------------------------

TEST(ArtIdf, RunsThenTheFontAndPaletteAtTheEnd) {
    // The four numbers are the left, top, right and bottom edges. The right edge is inclusive, so
    // 0 to 4 makes five columns. The identification is split into two literals because "\x041"
    // would be read as a single escape.
    const Bytes header = Bytes(
                             "\x04"
                             "1.4") +
                         le16(0) + le16(0) + le16(4) + le16(1);
    // One plain cell, then a run of 6 written with a 16-bit count ahead of its cell. The seven
    // cells fill the first row of five and two cells of the second.
    const Bytes data = Bytes("A\x1F") + "\x01\x04" + le16(6) + "B\x9E";
    // The font and palette are the last 4096 + 48 = 4144 bytes, so the cell data ends where they
    // begin and not at the end of the file.
    const Bytes file = header + data + solidFont(256, 16, '\x0F') + rampPalette();
    const ArtPiece piece = read(file, "I.IDF");
    EXPECT_EQ(piece.canvas.columns(), 5);
    EXPECT_EQ(piece.canvas.rows(), 2);
    // IDF is always iCE: the blink bit brightens the background.
    expectCells(
        piece.canvas,
        {{0, 0, 'A', vga(15), vga(1)}, {1, 0, 'B', vga(14), vga(9)}, {1, 1, 'B', vga(14), vga(9)}},
        "idf");
    // Seven of the ten cells were written; the next one still holds the blank of an untouched
    // canvas.
    EXPECT_EQ(piece.canvas.at(2, 1).glyph, ' ');
    const ArtPicture picture = piece.draw();
    EXPECT_EQ(picture.rgbAt(0, 0), piece.canvas.palette()[1]);   // left half: background
    EXPECT_EQ(picture.rgbAt(7, 0), piece.canvas.palette()[15]);  // right half: foreground
    EXPECT_EQ(piece.canvas.palette()[15], (std::uint32_t{dacLevel(60)} << 16) | dacLevel(3));
}

// ---- TundraDraw -------------------------------------------------------------------------------

TEST(ArtTundra, GlyphsPositionsAndTrueColours) {
    // A glyph comes right after its control byte and the colours follow the glyph. Control 2
    // changes the foreground, 6 changes both colours, and 1 moves to a row and column counted from
    // 0. Plain characters such as c and e keep the colours last set.
    const Bytes file = Bytes("\x18TUNDRA24") + "a" +
                       "\x02"
                       "b" +
                       be32(0x123456) + "c" + "\x01" + be32(2) + be32(78) +
                       "\x06"
                       "d" +
                       be32(0xFFFFFF) + be32(0x010203) + "e\r";
    const ArtPiece piece = read(file, "T.TND");
    EXPECT_TRUE(piece.canvas.usesTrueColour());
    // Row 2 was reached by the position command. There d and e take columns 78 and 79, and the
    // carriage return, which is a glyph in this format, wraps to column 0 of row 3 and makes the
    // fourth row.
    EXPECT_EQ(piece.canvas.rows(), 4);
    const Colour blue = Colour::rgb(0x123456);
    expectCells(piece.canvas,
                {{0, 0, 'a', vga(7), vga(0)},
                 {1, 0, 'b', blue, vga(0)},
                 {2, 0, 'c', blue, vga(0)},
                 {78, 2, 'd', Colour::rgb(0xFFFFFF), Colour::rgb(0x010203)},
                 {79, 2, 'e', Colour::rgb(0xFFFFFF), Colour::rgb(0x010203)},
                 {0, 3, '\r', Colour::rgb(0xFFFFFF), Colour::rgb(0x010203)}},
                "tundra");
    // Column 78 and row 2 of an 8x16 font start at pixel (624, 32). The top left pixel of d is
    // unlit, so the background shows.
    EXPECT_EQ(piece.draw().rgbAt(78 * 8, 2 * 16), 0x010203u);
}

// ---- broken files --------------------------------------------------------------------

struct BrokenCase {
    const char* name;
    // Damaged in a single respect, because the test expects exactly one warning.
    Bytes file;
    // The extension matters: it sends a file with a wrong identification to the reader of its
    // format, which can then report it.
    const char* fileName;
    TraceWarning kind;
    int rows;  // the rows drawn from what was sound
};

// An empty fixture that gives the suite its name and its parameter; each entry of kBrokenCases
// runs as a test of its own.
class ArtBrokenFiles : public ::testing::TestWithParam<BrokenCase> {};

// A file read with the trace's checker listening: its text and how many
// warnings it counted.
struct Checked {
    ArtPiece piece;
    std::string trace;
    std::size_t warnings;
};

Checked readChecked(const Bytes& file, const char* name) {
    FontLibrary fonts(kFontDir);
    // The checker needs a disk to be constructed. An empty one in memory keeps the test
    // independent of files on the machine.
    const dos::FileSystem disk(std::make_shared<dos::MemoryFileSystem>());
    convert::TraceOptions options;
    options.trace = convert::TraceFormat::Text;
    std::ostringstream out;
    convert::SceneChecker checker(options, disk, false, out);
    // The read has to happen between sceneStarted and sceneEnded, so that its warnings are counted
    // for this file. The trace text is taken after the scene has ended.
    checker.sceneStarted(name);
    ArtPiece piece = readArtPiece(bytesOf(file), name, fonts, {}, &checker);
    checker.sceneEnded();
    return {std::move(piece), out.str(), checker.warningCount()};
}

TEST_P(ArtBrokenFiles, DrawnAsFarAsSoundAndReported) {
    const BrokenCase& c = GetParam();
    const Checked checked = readChecked(c.file, c.fileName);
    EXPECT_EQ(checked.piece.canvas.rows(), c.rows) << c.name;
    // One fault must give one warning. A second would mean that the reader carried on past the
    // damage and complained about its consequences.
    EXPECT_EQ(checked.warnings, 1u) << c.name << "\n" << checked.trace;
    EXPECT_NE(checked.trace.find(traceWarningName(c.kind)), std::string::npos) << c.name << "\n"
                                                                               << checked.trace;
    // Whatever was read draws.
    EXPECT_GT(checked.piece.draw().width(), 0) << c.name;
}

// Runs of 64 cells, more than a canvas holds at 80 columns.
Bytes repeatedRuns() {
    Bytes out;
    // 0xFF is a run of 64 whole cells, the longest there is. The 100 runs beyond kMaxCells / 64
    // add 6400 cells, which is 80 more rows at 80 columns, so the row limit ends the image before
    // the data does.
    for (int i = 0; i < Canvas::kMaxCells / 64 + 100; ++i)
        out +=
            "\xFF"
            "a\x07";
    return out;
}

// Edges 0 and 79 give 80 columns. This constant and kTail must stay above kBrokenCases: the table
// is built from them when the program starts, in order of definition, and would otherwise copy
// empty strings.
const Bytes kIdfHeader = Bytes(
                             "\x04"
                             "1.4") +
                         le16(0) + le16(0) + le16(79) + le16(0);
const Bytes kTail = solidFont(256, 16, '\x0F') + rampPalette();

// The row counts follow from the sound data. The odd BIN has 320 bytes, 160 cells, so one full row
// before the stray byte. The short XBin promises 2x3 cells and holds 3, which reach a second row.
// In the run past the end, 0xC0 gives one good cell, then 0x05 promises six more and finds one
// byte pair. Damage in the header, palette or font leaves 0 rows, as the cells are not reached.
const BrokenCase kBrokenCases[] = {
    BrokenCase{"bin odd byte", Bytes(160 * 2, 'a') + "b", "A.BIN", TraceWarning::ArtDataCut, 1},
    BrokenCase{"xbin short header", "XBIN\x1a\x50", "A.XB", TraceWarning::ArtDataCut, 0},
    BrokenCase{"xbin no id", "XBOX\x1a" + le16(1) + le16(1) + "\x10\x00ab"s, "A.XB",
               TraceWarning::ArtFormatBroken, 0},
    BrokenCase{"xbin width 0", xbinHeader(0, 5, 16, 0) + "ab", "A.XB",
               TraceWarning::ArtFormatBroken, 0},
    BrokenCase{"xbin palette cut", xbinHeader(1, 1, 16, 1) + "abc", "A.XB",
               TraceWarning::ArtDataCut, 0},
    BrokenCase{"xbin font size 40", xbinHeader(1, 1, 40, 2) + "abc", "A.XB",
               TraceWarning::ArtFormatBroken, 0},
    BrokenCase{"xbin font does not fit", xbinHeader(1, 1, 16, 2) + solidFont(200, 16, 1), "A.XB",
               TraceWarning::ArtDataCut, 0},
    BrokenCase{"xbin run past the end",
               xbinHeader(4, 2, 16, 4) + "\xC0"
                                         "a\x07"
                                         "\x05"
                                         "ab",
               "A.XB", TraceWarning::ArtDataCut, 1},
    BrokenCase{"xbin image short",
               xbinHeader(2, 3, 16, 0) + "a\x07"
                                         "b\x07"
                                         "c\x07",
               "A.XB", TraceWarning::ArtDataCut, 2},
    BrokenCase{"xbin huge height", xbinHeader(80, 65535, 16, 4) + repeatedRuns(), "A.XB",
               TraceWarning::TextTruncated, Canvas::kMaxRows},
    BrokenCase{"xbin too wide", xbinHeader(2000, 1, 16, 0) + Bytes(4000, 'a'), "A.XB",
               TraceWarning::ArtFormatBroken, 1},
    BrokenCase{"adf short", "\x01" + Bytes(100, '\0'), "A.ADF", TraceWarning::ArtDataCut, 0},
    BrokenCase{"idf short header",
               "\x04"
               "1.4",
               "A.IDF", TraceWarning::ArtDataCut, 0},
    BrokenCase{"idf no font and palette", kIdfHeader + "a\x07", "A.IDF", TraceWarning::ArtDataCut,
               1},
    BrokenCase{"idf run past the end", kIdfHeader + "\x01\x04\x05" + kTail, "A.IDF",
               TraceWarning::ArtDataCut, 0},
    BrokenCase{"tundra short header", "\x18TUND", "A.TND", TraceWarning::ArtDataCut, 0},
    BrokenCase{"tundra no id", "\x18TUNDRA99ab", "A.TND", TraceWarning::ArtFormatBroken, 1},
    BrokenCase{"tundra colour cut",
               Bytes("\x18TUNDRA24") +
                   "a\x06"
                   "b" +
                   be32(1),
               "A.TND", TraceWarning::ArtDataCut, 1},
    BrokenCase{"tundra position cut", Bytes("\x18TUNDRA24") + "a\x01\x00\x00"s, "A.TND",
               TraceWarning::ArtDataCut, 1},
    BrokenCase{"avatar attribute cut", "ab\x16\x01", "A.AVT", TraceWarning::ArtDataCut, 1},
    BrokenCase{"avatar repeat cut",
               "ab\x19"
               "c",
               "A.AVT", TraceWarning::ArtDataCut, 1},
    BrokenCase{"avatar pattern cut",
               "ab\x16\x19\x05"
               "cd",
               "A.AVT", TraceWarning::ArtDataCut, 1},
    BrokenCase{"avatar scroll", "ab\x16\x0a\x01\x01\x01\x05\x05", "A.AVT",
               TraceWarning::ArtCodeIgnored, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArtBrokenFiles, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             // GoogleTest allows no spaces in a test's name, so the readable case
                             // name is converted. The converted names must differ within the
                             // table.
                             return test::testNameOf(info.param.name);
                         });

// ---- the boards' codes ----------------------------------------------------------------

struct CodeCase {
    const char* name;
    // The board codes looked for are those the extension calls for, so the same text can give
    // other cells under another name.
    const char* fileName;
    Bytes text;
    // Cells worth checking, not the whole screen. Where a code moves the cursor or clears, the
    // positions prove it.
    std::vector<CellExpect> cells;
};

class ArtBoardCodes : public ::testing::TestWithParam<CodeCase> {};

// Bytes that do not form a complete, known code must stay on the canvas as glyphs, so several
// cases end in a broken code and list its characters.
TEST_P(ArtBoardCodes, CodesColourTheTextAndOtherBytesAreGlyphs) {
    const CodeCase& c = GetParam();
    const ArtPiece piece = read(c.text, c.fileName);
    expectCells(piece.canvas, c.cells, c.name);
}

// Positions in the codes count from 1: @POS:5@ puts e in column 4, and AVATAR's row 3, column 2
// puts d at (1, 2). In the pipe case |14 sets the foreground, |17 background 1 (17 - 16), and |28
// is 12 above 16, so background 4 with blink. |32 is out of range and is shown as text. In the
// PCBoard case @CLS@ removes a, b and c, so d lands at (0, 0), and @XZ1 is no pair of hexadecimal
// digits and stays visible.
const CodeCase kCodeCases[] = {
    CodeCase{"pcboard",
             "A.PCB",
             "ab@X1Ec@CLS@@X0Ad@POS:5@e@XZ1",
             {{0, 0, 'd', vga(10), vga(0)},
              {4, 0, 'e', vga(10), vga(0)},
              {5, 0, '@', vga(10), vga(0)},
              {6, 0, 'X', vga(10), vga(0)}}},
    CodeCase{"pcboard blink", "A.PCB", "@X9Fa", {{0, 0, 'a', vga(15), vga(1), Cell::kBlink}}},
    CodeCase{"avatar",
             "A.AVT",
             "x\x0c"
             "a\x16\x01\x1e"
             "b\x19"
             "c\x03\x16\x08\x03\x02"
             "d\x16\x02"
             "e\x16Z",
             {{0, 0, 'a', vga(3), vga(0)},
              {1, 0, 'b', vga(14), vga(1)},
              {4, 0, 'c', vga(14), vga(1)},
              {1, 2, 'd', vga(14), vga(1)},
              {2, 2, 'e', vga(14), vga(1), Cell::kBlink},
              {3, 2, 0x16, vga(14), vga(1), Cell::kBlink},
              {4, 2, 'Z', vga(14), vga(1), Cell::kBlink}}},
    CodeCase{"avatar area and pattern",
             "A.AVT",
             "\x16\x0d\x2e\xb0\x01\x02\x16\x08\x05\x01\x16\x19\x02xy\x02",
             {{0, 0, 0xB0, vga(14), vga(2)},
              {2, 0, 0xB0, vga(14), vga(2)},
              {0, 1, 0xB0, vga(14), vga(2)},
              {2, 1, 0xB0, vga(14), vga(2)},
              {3, 1, ' ', vga(7), vga(0)},
              {0, 4, 'x', vga(7), vga(0)},
              {3, 4, 'y', vga(7), vga(0)}}},
    CodeCase{"avatar repeat after area",
             "A.AVT",
             "\x16\x0c\x1f\x00\x00"
             "a"s,
             {{0, 0, 'a', vga(7), vga(0)}}},
    CodeCase{"ctrl-a",
             "A.MSG",
             "\x01h\x01R\x01"
             "4a\x01n"
             "b\x01Ic\x01"
             "A\x01X",
             {{0, 0, 'a', vga(12), vga(1)},
              {1, 0, 'b', vga(7), vga(0)},
              {2, 0, 'c', vga(7), vga(0), Cell::kBlink},
              {3, 0, 0x01, vga(7), vga(0), Cell::kBlink},
              {4, 0, 0x01, vga(7), vga(0), Cell::kBlink},
              {5, 0, 'X', vga(7), vga(0), Cell::kBlink}}},
    CodeCase{"ctrl-a clear and lines",
             "A.MSG",
             "junk\x01lab\x01]c\x01[d\x01>",
             {{0, 0, 'a', vga(7), vga(0)}, {0, 1, 'd', vga(7), vga(0)}}},
    CodeCase{"pipe",
             "A.MSG",
             "|14a|17b|28c|07|16d|32e|1",
             {{0, 0, 'a', vga(14), vga(0)},
              {1, 0, 'b', vga(14), vga(1)},
              {2, 0, 'c', vga(14), vga(4), Cell::kBlink},
              {3, 0, 'd', vga(7), vga(0)},
              {4, 0, '|', vga(7), vga(0)},
              {5, 0, '3', vga(7), vga(0)},
              {9, 0, '1', vga(7), vga(0)}}},
    CodeCase{"celerity",
             "A.MSG",
             "|ra|Rb|S|bc|Sd|x",
             {{0, 0, 'a', vga(4), vga(0)},
              {1, 0, 'b', vga(12), vga(0)},
              {2, 0, 'c', vga(12), vga(1)},
              {3, 0, 'd', vga(12), vga(1)},
              {4, 0, '|', vga(12), vga(1)},
              {5, 0, 'x', vga(12), vga(1)}}},
    CodeCase{"telegard",
             "A.MSG",
             "`1Ea`G1b",
             {{0, 0, 'a', vga(14), vga(1)}, {1, 0, '`', vga(14), vga(1)}}},
    CodeCase{"wildcat",
             "A.BBS",
             "@1E@a@1Eb@@",
             {{0, 0, 'a', vga(14), vga(1)}, {1, 0, '@', vga(14), vga(1)}}},
    CodeCase{"wwiv",
             "A.MSG",
             "\x03"
             "4a\x03"
             "0\x03x",
             {{0, 0, 'a', vga(15), vga(1)},
              {1, 0, 0x03, vga(15), vga(1)},
              {2, 0, '0', vga(15), vga(1)}}},
    CodeCase{
        "art keeps its pictures",
        "A.ANS",
        "\x01h\x03"
        "4|14",
        {{0, 0, 0x01, vga(7), vga(0)}, {2, 0, 0x03, vga(7), vga(0)}, {4, 0, '|', vga(7), vga(0)}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArtBoardCodes, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) {
                             return test::testNameOf(info.param.name);
                         });

// An empty set counts as a choice: it switches off the codes the extension would bring, whereas
// leaving the field alone lets the extension decide.
ArtOverrides withCodes(CodeSet codes) {
    ArtOverrides overrides;
    overrides.codes = codes;
    return overrides;
}

// The cases above run under the prefix Cases/, so this plain test can share the suite's name
// without sharing its fixture.
TEST(ArtBoardCodes, ChosenByExtensionSauceOrTheList) {
    SauceRecord pcboard;
    pcboard.dataType = 1;
    pcboard.fileType = 4;
    const CodeSet boards{BoardCode::CtrlA, BoardCode::Pipe, BoardCode::Celerity,
                         BoardCode::Telegard, BoardCode::Wwiv};
    EXPECT_EQ(codesForFile("menu.msg", std::nullopt), boards);
    EXPECT_EQ(codesForFile("X.PCB", std::nullopt), CodeSet{BoardCode::PcBoard});
    EXPECT_EQ(codesForFile("X.AVT", std::nullopt), CodeSet{BoardCode::Avatar});
    EXPECT_EQ(codesForFile("d/WELCOME.BBS", std::nullopt),
              (CodeSet{BoardCode::Wildcat, BoardCode::PcBoard}));
    EXPECT_EQ(codesForFile("NEWS", pcboard), CodeSet{BoardCode::PcBoard});
    // The record adds codes to an extension that has none of its own; without it, the next check
    // finds no codes for the same name.
    EXPECT_EQ(codesForFile("ART.ANS", pcboard), CodeSet{BoardCode::PcBoard});
    EXPECT_TRUE(codesForFile("ART.ANS", std::nullopt).empty());
    // An empty set is a valid answer and differs from nullopt, which means that the list could not
    // be understood.
    EXPECT_EQ(parseCodeList("none"), CodeSet{});
    EXPECT_EQ(parseCodeList("WWIV,ctrl-a"), (CodeSet{BoardCode::Wwiv, BoardCode::CtrlA}));
    EXPECT_EQ(parseCodeList("pipe"), CodeSet{BoardCode::Pipe});
    // The trailing comma leaves an empty item, and one bad item rejects the whole list instead of
    // being skipped.
    EXPECT_EQ(parseCodeList("pipe,"), std::nullopt);
    EXPECT_EQ(parseCodeList("ansi"), std::nullopt);
    EXPECT_EQ(parseCodeList(""), std::nullopt);
    // The help names every dialect.
    for (int code = 0; code < kBoardCodeKinds; ++code)
        EXPECT_NE(kCodesHelp.find(boardCodeName(static_cast<BoardCode>(code))), std::string::npos);
    // --codes wins over the extension.
    const ArtPiece none = read("|14a", "A.MSG", withCodes(CodeSet{}));
    EXPECT_EQ(none.canvas.at(0, 0).glyph, '|');
    const ArtPiece pipe = read("|14a", "A.ANS", withCodes(CodeSet{BoardCode::Pipe}));
    EXPECT_EQ(pipe.canvas.at(0, 0).glyph, 'a');
}

TEST(ArtFormats, ChosenByIdentificationExtensionOrSauce) {
    SauceRecord binary;
    binary.dataType = 5;
    SauceRecord tundra;
    tundra.dataType = 1;
    tundra.fileType = 8;
    // The order of the evidence shows in the rows: an identification beats the extension (XBIN
    // inside LOGO.ANS), the extension works without one, and the record decides for a name without
    // an extension. A.PCB is Ansi because board codes are part of the text formats and not a
    // format of their own.
    const struct {
        Bytes file;
        const char* name;
        std::optional<SauceRecord> sauce;
        ArtFormat expected;
    } cases[] = {
        {"XBIN\x1a", "LOGO.ANS", std::nullopt, ArtFormat::XBin},
        {"\x18TUNDRA24", "X", std::nullopt, ArtFormat::Tundra},
        {"ab", "a.xb", std::nullopt, ArtFormat::XBin},
        {"ab", "A.BIN", std::nullopt, ArtFormat::Bin},
        {"ab", "A.adf", std::nullopt, ArtFormat::Adf},
        {"ab", "A.IDF", std::nullopt, ArtFormat::Idf},
        {"ab", "A.tnd", std::nullopt, ArtFormat::Tundra},
        {"ab", "LOGO", binary, ArtFormat::Bin},
        {"ab", "LOGO", tundra, ArtFormat::Tundra},
        {"ab", "A.ANS", std::nullopt, ArtFormat::Ansi},
        {"ab", "A.PCB", std::nullopt, ArtFormat::Ansi},
    };
    for (const auto& c : cases)
        EXPECT_EQ(artFormatOf(bytesOf(c.file), c.name, c.sauce), c.expected) << c.name;
}

}  // namespace
}  // namespace vellox::art
