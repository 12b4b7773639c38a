// Art mode's files, fonts, pictures and the choice of mode (src/art).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "art/ansi_reader.h"
#include "art/art_file.h"
#include "art/art_mode.h"
#include "convert/trace.h"
#include "platform/dos/file_system.h"
#include "platform/dos/memory_file_system.h"
#include "support/test_name.h"

namespace vellox::art {
namespace {

// Borrows the string's bytes. A temporary made from a literal lasts until the end of the full
// expression, which is enough for a call such as artContent(bytesOf("ab")).size() but not for a
// span kept in a variable.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The constructor's defaults let a table entry give just the leading values: {132} is a width,
// {80, 0x01} a width and flags. Fields added later belong at the end, or the short lists would
// change meaning.
struct SauceFields {
    // Character data, ANSI file type by default.
    SauceFields(int width = 0, int flags = 0, std::string font = "", int dataType = 1,
                int fileType = 1, std::vector<std::string> comments = {}, int lines = 0)
        : width(width),
          flags(flags),
          font(std::move(font)),
          dataType(dataType),
          fileType(fileType),
          comments(std::move(comments)),
          lines(lines) {}
    // Kept in the record's first 16-bit information field. Binary text does not use it, since its
    // width comes from the file type.
    int width;
    // Bit 0x01 asks for iCE colours, 0x02 for 8-pixel and 0x04 for 9-pixel letters, and 0x08 for
    // the legacy aspect.
    int flags;
    std::string font;
    int dataType;
    int fileType;
    // One entry for each comment line, at most 64 characters long.
    std::vector<std::string> comments;
    // The height in rows, from the second information field; 0 leaves it unsaid.
    int lines;
};

// A SAUCE record (and comment block) as art editors append it.
std::string sauce(const SauceFields& f) {
    std::string out;
    if (!f.comments.empty()) {
        // The comment block stands before the record and is found through the comment count in it.
        // Lines are padded to 64 characters, so a block with one comment takes 5 + 64 = 69 bytes.
        out = "COMNT";
        for (const std::string& line : f.comments)
            out += line + std::string(64 - line.size(), ' ');
    }
    // The identification and version take 7 bytes and the title is padded to 35. The total must
    // come to 128, because the record is located by counting back from the end of the file; a
    // field of the wrong length would move everything before it.
    std::string record = "SAUCE00" + std::string("A title") + std::string(28, ' ');
    record += std::string(20 + 20 + 8, ' ');
    record += std::string(4, '\0');  // file size
    record += static_cast<char>(f.dataType);
    record += static_cast<char>(f.fileType);
    // Both sizes are stored low byte first: a width of 132 is 84 00, and 65535 lines are FF FF.
    record += static_cast<char>(f.width & 0xFF);
    record += static_cast<char>(f.width >> 8);
    record += static_cast<char>(f.lines & 0xFF);
    record += static_cast<char>(f.lines >> 8);
    record += std::string(4, '\0');  // TInfo3-4
    record += static_cast<char>(f.comments.size());
    record += static_cast<char>(f.flags);
    // The name field is 22 bytes, filled up with NULs. A longer name does not fit, as the unsigned
    // padding count would wrap round.
    record += f.font + std::string(22 - f.font.size(), '\0');
    return out + record;
}

const std::filesystem::path kFontDir = std::filesystem::path(VELLOX_DATA_HOME_DIR) / "fonts/art";

struct SettingsCase {
    const char* name;
    SauceFields fields;
    // In the order columns, lines, iCE colours, nine dots, legacy aspect, font name.
    ArtSettings expected;
};

class ArtSauceSettings : public ::testing::TestWithParam<SettingsCase> {};

// Goes through the bytes of a file, so the parsing of the record and its translation into settings
// are tested together.
TEST_P(ArtSauceSettings, RecordSaysHowToDraw) {
    const SettingsCase& c = GetParam();
    const std::string file = "art\x1a" + sauce(c.fields);
    const ArtSettings s = settingsFromSauce(readSauce(bytesOf(file)));
    EXPECT_EQ(s.columns, c.expected.columns) << c.name;
    EXPECT_EQ(s.lines, c.expected.lines) << c.name;
    EXPECT_EQ(s.iceColours, c.expected.iceColours) << c.name;
    EXPECT_EQ(s.nineDots, c.expected.nineDots) << c.name;
    EXPECT_EQ(s.legacyAspect, c.expected.legacyAspect) << c.name;
    EXPECT_EQ(s.fontName, c.expected.fontName) << c.name;
}

// A width of 0 means the usual 80 columns. For binary text the file type counts pairs of columns,
// so 80 gives 160. The last two cases carry a width of 132 and the iCE flag, yet expect plain
// defaults: those fields mean something else, or nothing, for data that is not text art.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArtSauceSettings,
    ::testing::Values(
        SettingsCase{"ansi defaults", {}, {80, 0, false, false, false, ""}},
        SettingsCase{"width 132", {132}, {132, 0, false, false, false, ""}},
        SettingsCase{"ice", {80, 0x01}, {80, 0, true, false, false, ""}},
        SettingsCase{"9 pixels", {0, 0x04}, {80, 0, false, true, false, ""}},
        SettingsCase{"8 pixels asked", {0, 0x02}, {80, 0, false, false, false, ""}},
        SettingsCase{"legacy aspect", {0, 0x08}, {80, 0, false, false, true, ""}},
        SettingsCase{
            "font", {0, 0, "IBM VGA50 866"}, {80, 0, false, false, false, "IBM VGA50 866"}},
        SettingsCase{"binary text width from the file type",
                     {0, 0x01, "", 5, 80},
                     {160, 0, true, false, false, ""}},
        SettingsCase{"ripscript is not art", {132, 1, "", 1, 3}, {80, 0, false, false, false, ""}},
        SettingsCase{"bitmap data type", {132, 1, "", 2, 0}, {80, 0, false, false, false, ""}}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) {
        return test::testNameOf(info.param.name);
    });

TEST(ArtFile, SauceAndCommentsAreNeverDrawn) {
    FontLibrary fonts(kFontDir);
    // No Ctrl-Z before the record: the record still ends the content.
    const std::string withoutMark = "ab" + sauce({0, 0, "", 1, 1, {"a comment"}});
    const ArtPiece piece = readAnsiFile(bytesOf(withoutMark), fonts);
    ASSERT_TRUE(piece.sauce);
    EXPECT_EQ(piece.sauce->comments, std::vector<std::string>{"a comment"});
    EXPECT_EQ(piece.canvas.rows(), 1);
    // If the comment block had been drawn, the C of COMNT would stand here.
    EXPECT_EQ(piece.canvas.at(2, 0).glyph, ' ');
    // Ctrl-Z ends it even without a record.
    EXPECT_EQ(artContent(bytesOf("ab\x1a junk"), std::nullopt).size(), 2u);
}

TEST(ArtFile, WidthFromSauceUnlessTheCommandLineSays) {
    FontLibrary fonts(kFontDir);
    // 100 dots fit on one row of 132 columns but would need two rows of 80, so the row count also
    // proves that the width was used. Forced to 40 columns they take three rows: 40, 40 and 20.
    const std::string file = std::string(100, '.') + "\x1a" + sauce({132});
    EXPECT_EQ(readAnsiFile(bytesOf(file), fonts).canvas.columns(), 132);
    EXPECT_EQ(readAnsiFile(bytesOf(file), fonts).canvas.rows(), 1);
    const ArtPiece forced = readAnsiFile(bytesOf(file), fonts, ArtOverrides{40, {}, {}, {}, {}});
    EXPECT_EQ(forced.canvas.columns(), 40);
    EXPECT_EQ(forced.canvas.rows(), 3);
}

TEST(ArtFile, SauceLinesKeepBlankLinesAtTheBottom) {
    FontLibrary fonts(kFontDir);
    // The line break after b opens no third row, so the content alone is two rows high. What the
    // record claims can add rows to that but not remove any.
    const auto rows = [&fonts](int lines) {
        const std::string file = "a\r\nb\r\n\x1a" + sauce({80, 0, "", 1, 1, {}, lines});
        return readAnsiFile(bytesOf(file), fonts).canvas.rows();
    };
    EXPECT_EQ(rows(0), 2);
    EXPECT_EQ(rows(5), 5);
    EXPECT_EQ(rows(1), 2);  // never cut
    // 65535 is the largest number the field can hold. It is held to the canvas's limit, so a
    // record cannot ask for more rows than a canvas may have.
    EXPECT_EQ(rows(65535), Canvas::kMaxRows);
}

struct FontNameCase {
    const char* name;
    // Empty when the name stands for no font known by code page and height.
    std::optional<FontKey> key;
};

TEST(ArtFonts, SauceNamesMapToCodePageAndHeight) {
    // The first part of the name gives the height (VGA 16, VGA50 8, EGA 14, EGA43 8) and an
    // optional number the code page, 437 when absent. An empty name is the default font. "86x" is
    // refused outright and does not fall back to 437, so a misspelt name gets reported as a
    // missing font.
    const FontNameCase cases[] = {
        {"", FontKey{437, 16}},
        {"IBM VGA", FontKey{437, 16}},
        {"IBM VGA50", FontKey{437, 8}},
        {"IBM EGA", FontKey{437, 14}},
        {"IBM EGA43", FontKey{437, 8}},
        {"IBM VGA 866", FontKey{866, 16}},
        {"IBM VGA50 850", FontKey{850, 8}},
        {"IBM EGA 852", FontKey{852, 14}},
        {"IBM VGA 437", FontKey{437, 16}},
        {"IBM VGA25G", std::nullopt},
        {"IBM VGA 86x", std::nullopt},
        {"Amiga Topaz 1", std::nullopt},
    };
    for (const FontNameCase& c : cases)
        EXPECT_EQ(fontKeyForName(c.name), c.key) << c.name;
}

TEST(ArtFonts, GeneratedFontsAreFoundAndDiffer) {
    FontLibrary fonts(kFontDir);
    // The common code pages in every height the art uses.
    for (const int codePage : {437, 850, 852, 866})
        for (const int height : {16, 14, 8}) {
            const Font* font = fonts.find({codePage, height});
            // Stops the test here when a font is missing, since the lines below dereference the
            // pointer.
            ASSERT_NE(font, nullptr) << codePage << " 8x" << height;
            EXPECT_EQ(font->height, height);
            // A full block is solid in every font.
            for (int y = 0; y < height; ++y)
                EXPECT_EQ(font->row(0xDB, y), 0xFF) << codePage << " 8x" << height;
        }
    // 0x80 is C-cedilla in 437 and the Cyrillic A in 866.
    const Font* latin = fonts.find({437, 16});
    const Font* cyrillic = fonts.find({866, 16});
    // One differing row is enough. Equal glyphs would mean that both code pages had been given the
    // same font.
    bool differ = false;
    for (int y = 0; y < 16; ++y)
        differ = differ || latin->row(0x80, y) != cyrillic->row(0x80, y);
    EXPECT_TRUE(differ);
    // A code page without a font gives null, and it is up to the caller to choose a replacement.
    EXPECT_EQ(fonts.find({999, 16}), nullptr);
}

TEST(ArtFonts, MissingFontIsReplacedAndTraced) {
    FontLibrary fonts(kFontDir);
    // This name maps to no code page and height, so the reader has to fall back to the default
    // font.
    const std::string file = "ab\x1a" + sauce({0, 0, "Amiga Topaz 2+"});
    const dos::FileSystem disk(std::make_shared<dos::MemoryFileSystem>());
    convert::TraceOptions options;
    options.trace = convert::TraceFormat::Text;
    std::ostringstream out;
    convert::SceneChecker checker(options, disk, false, out);
    // The file must be read between these two calls for the warning to be counted; the text is
    // examined after the scene has ended.
    checker.sceneStarted("TOPAZ.ANS");
    const ArtPiece piece = readAnsiFile(bytesOf(file), fonts, {}, &checker);
    checker.sceneEnded();
    EXPECT_TRUE(piece.fontSubstituted);
    EXPECT_EQ(piece.font, &FontLibrary::defaultFont());
    EXPECT_EQ(checker.warningCount(), 1u);
    // The trace has to name both the kind of warning and the font asked for, because the picture
    // itself does not show which font was wanted.
    EXPECT_NE(out.str().find("font-fallback"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Amiga Topaz 2+"), std::string::npos) << out.str();
    // A font we have is no warning.
    const std::string vga50 = "ab\x1a" + sauce({0, 0, "IBM VGA50"});
    EXPECT_FALSE(readAnsiFile(bytesOf(vga50), fonts).fontSubstituted);
    EXPECT_EQ(readAnsiFile(bytesOf(vga50), fonts).font->height, 8);
}

// ---- pictures ---------------------------------------------------------------

ArtPicture drawText(const std::string& text, const DrawOptions& options = {}, int columns = 80) {
    // Takes the short way from text to canvas to picture. It calls readAnsi and not readAnsiFile,
    // so a SAUCE record or a Ctrl-Z gets no special treatment here, and the width is the one
    // passed in.
    return drawCanvas(readAnsi(bytesOf(text), {columns, false}), FontLibrary::defaultFont(),
                      options);
}

TEST(ArtPicture, SizeIsColumnsByCellWidthAndRowsByFontHeight) {
    // 80 columns of 8 pixels are 640, and three rows of 16 are 48. The first draw option widens
    // the cell to 9 pixels, which gives 720.
    EXPECT_EQ(drawText("a\r\nb\r\nc").width(), 640);
    EXPECT_EQ(drawText("a\r\nb\r\nc").height(), 48);
    EXPECT_EQ(drawText("a", DrawOptions{true, false}).width(), 720);
    EXPECT_EQ(drawText("a", {}, 132).width(), 132 * 8);
    // Nothing drawn is one blank row.
    EXPECT_EQ(drawText("").height(), 16);
    FontLibrary fonts(kFontDir);
    const Canvas canvas = readAnsi(bytesOf("a\r\nb"), {});
    EXPECT_EQ(drawCanvas(canvas, *fonts.find({437, 8})).height(), 16);
}

TEST(ArtPicture, NinthColumnRepeatsTheEighthForLineDrawingOnly) {
    // Full block (0xDB) and a horizontal line (0xC4) join their neighbours;
    // the light shade (0xB0) and a letter do not.
    const ArtPicture picture = drawText("\x1b[1;37m\xdb\xc4\xb0W", DrawOptions{true, false});
    const Font& font = FontLibrary::defaultFont();
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(picture.rgbAt(8, y), picture.rgbAt(7, y)) << y;
        EXPECT_EQ(picture.rgbAt(9 + 8, y), picture.rgbAt(9 + 7, y)) << y;
        // Black is the background here: the extra column stays empty, although the shade's own
        // pattern may reach the cell's edge.
        EXPECT_EQ(picture.rgbAt(18 + 8, y), 0u) << y;
        EXPECT_EQ(picture.rgbAt(27 + 8, y), 0u) << y;
    }
    // Needed beside the comparisons above, which would also hold if both columns were black.
    EXPECT_EQ(picture.rgbAt(8, 0), 0xFFFFFFu);
    // The first eight columns are the font's.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(picture.rgbAt(9 + x, 8) != 0, ((font.row(0xC4, 8) >> (7 - x)) & 1) != 0) << x;
}

TEST(ArtPicture, IndexedWithTheVgaColoursUnlessTrueColourIsUsed) {
    // The codes use the ANSI order and the canvas the VGA order: 33 becomes index 6 and 44 becomes
    // index 1. The space in the second cell shows the bare background at x = 8, and bright red,
    // index 12, begins at x = 16.
    const ArtPicture indexed = drawText("\x1b[33;44m\xdb \x1b[1;31m\xdb");
    ASSERT_FALSE(indexed.trueColour);
    EXPECT_EQ(indexed.indexed.at(0, 0), 6);
    EXPECT_EQ(indexed.indexed.at(8, 0), 1);
    EXPECT_EQ(indexed.rgbAt(16, 0), 0xFF5555u);
    EXPECT_EQ(indexed.rgbAt(0, 0), 0xAA5500u);  // brown, not dark yellow
    // A single true-colour cell turns the whole picture into RGB, so the cyan cell beside it,
    // index 3, must be converted through the palette.
    const ArtPicture rgb = drawText("\x1b[38;2;1;2;3m\xdb\x1b[0;36m\xdb");
    ASSERT_TRUE(rgb.trueColour);
    EXPECT_EQ(rgb.rgbAt(0, 5), 0x010203u);
    EXPECT_EQ(rgb.rgbAt(8, 5), 0x00AAAAu);
}

TEST(ArtPicture, BlinkOffPhaseHidesBlinkingGlyphs) {
    // The first block blinks; code 25 ends the blinking for the second. Both are light grey on
    // blue.
    const std::string text = "\x1b[5;37;44m\xdb\x1b[25m\xdb";
    const ArtPicture on = drawText(text);
    const ArtPicture off = drawText(text, DrawOptions{false, true});
    EXPECT_EQ(on.rgbAt(0, 3), 0xAAAAAAu);
    // In the off phase the blinking block gives way to its background, while its neighbour is
    // drawn as before.
    EXPECT_EQ(off.rgbAt(0, 3), 0x0000AAu);
    EXPECT_EQ(off.rgbAt(8, 3), 0xAAAAAAu);
}

TEST(ArtPicture, LegacyAspectStretchesRowsByNearestNeighbour) {
    // The first text gives an indexed picture and the second a true-colour one, since the two keep
    // their pixels differently and both must be stretched.
    for (const std::string text : {"\x1b[1;31mA\r\nB", "\x1b[38;2;1;2;3mA\r\nB"}) {
        const ArtPicture picture = drawText(text);
        const ArtPicture tall = withLegacyAspect(picture);
        ASSERT_EQ(tall.width(), 640);
        // 32 x 1.35 is 43.2. The loop below finds the source row as (y + 0.5) x 32 / 43, doubled
        // above and below to stay in whole numbers: row 0 gives 32 / 86 = 0 and row 42 gives 2720
        // / 86 = 31, the last one.
        ASSERT_EQ(tall.height(), 43);  // 32 x 1.35, rounded
        // Each row is one of the source's: the one its centre falls in.
        for (int y = 0; y < tall.height(); ++y)
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(tall.rgbAt(x, y), picture.rgbAt(x, (2 * y + 1) * 32 / 86)) << y;
        EXPECT_EQ(tall.trueColour, picture.trueColour);
    }
}

TEST(ArtPicture, PngIsFourBitIndexedOrRgb) {
    // Eight bytes of signature, eight of chunk length and type, then four each of width and height
    // put the bit depth at offset 24 and the colour type at 25.
    const auto header = [](const ArtPicture& picture) {
        const auto png = encodeArtPng(picture);
        EXPECT_TRUE(png);
        // IHDR's bit depth and colour type.
        return std::pair<int, int>((*png)[24], (*png)[25]);
    };
    EXPECT_EQ(header(drawText("\x1b[1;35mhi")), std::make_pair(4, 3));
    // The sequence ending in t sets a 24-bit colour, so the file must be 8 bits a channel, type 2.
    // Sixteen indexed colours fit in 4 bits, type 3.
    EXPECT_EQ(header(drawText("\x1b[1;200;10;10thi")), std::make_pair(8, 2));
}

// The file drawn straight into four-bit rows is the file of the picture:
// 8 and 9 pixels a letter (a 9-pixel letter at an odd x straddles a byte),
// an odd width (its last byte half padding), blink hidden, a tall font, an
// empty piece, and true colour (drawn as a picture).
TEST(ArtPicture, CanvasPngIsThePicturesPng) {
    FontLibrary fonts(kFontDir);
    // Line-drawing glyphs, a shade and letters in changing colours, with a second line that starts
    // out blinking, so that each draw option has something to change.
    const std::string mixed =
        "\x1b[1;37;44m\xdb\xc4\xb0W\x1b[0;33;41mx\xdc\xdf\r\n\x1b[5;32;40m\xdb\xc4 \x1b[25;36mq";
    struct Case {
        std::string text;
        int columns;
        DrawOptions options;
        const Font* font;
    };
    // Seven columns of nine pixels are 63, an odd width: 31 full bytes and one that holds a single
    // pixel. The empty text checks the blank row drawn for an empty canvas, and the last entry is
    // the one with true colour.
    const std::vector<Case> cases{
        {mixed, 80, {}, &FontLibrary::defaultFont()},
        {mixed, 80, {true, false}, &FontLibrary::defaultFont()},
        {mixed, 7, {true, false}, &FontLibrary::defaultFont()},
        {mixed, 7, {true, true}, &FontLibrary::defaultFont()},
        {mixed, 3, {false, true}, fonts.find({437, 8})},
        {"", 80, {true, false}, &FontLibrary::defaultFont()},
        {"\x1b[38;2;1;2;3m\xdb\x1b[0;36m\xdb", 5, {true, false}, &FontLibrary::defaultFont()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.columns << " columns, nine dots " << c.options.nineDots << ", blink off "
                     << c.options.blinkOff << ": " << c.text);
        // One font comes from a lookup that can return null.
        ASSERT_NE(c.font, nullptr);
        const Canvas canvas = readAnsi(bytesOf(c.text), {c.columns, false});
        const PngTextChunks text{{"Title", "piece"}};
        const auto direct = encodeCanvasPng(canvas, *c.font, c.options, text);
        ASSERT_TRUE(direct);
        // The files must agree byte for byte, text chunk included, not merely show the same
        // pixels. A change to either path's compression or chunk order therefore fails here too.
        EXPECT_EQ(*direct, *encodeArtPng(drawCanvas(canvas, *c.font, c.options), text));
    }
}

// ---- the examples ------------------------------------------------------------

// Each piece of examples/art/ (every format and board code) drawn as it
// asks and compared, pixel by pixel, with its picture in tests/golden/art/.
// After a deliberate change of what a piece shows, regenerate them with
// VELLOX_UPDATE_GOLDEN=1 and look at them.
class ArtExampleGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(ArtExampleGolden, MatchesItsGoldenImage) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(VELLOX_SOURCE_DIR) / "examples" / "art" / GetParam();
    // The golden image takes the name without its extension, so two examples that differ only in
    // extension would share one picture. Keep the stems unique.
    const fs::path golden = fs::path(VELLOX_SOURCE_DIR) / "tests" / "golden" / "art" /
                            (fs::path(GetParam()).stem().string() + ".png");
    // Binary mode matters: translating line ends or stopping at a Ctrl-Z would change the art.
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FontLibrary fonts(kFontDir);
    const ArtPiece piece = readArtPiece(bytesOf(bytes), GetParam(), fonts);
    // With a replaced font the piece would not be drawn as it asks, and an update would store the
    // wrong picture as the golden one.
    EXPECT_FALSE(piece.fontSubstituted);
    const ArtPicture picture = piece.draw();
    // Updating does not end the test. The picture just written is read back and compared like any
    // other, which also checks that writing and reading a PNG keep the pixels.
    if (std::getenv("VELLOX_UPDATE_GOLDEN") != nullptr) {
        fs::create_directories(golden.parent_path());
        ASSERT_TRUE(writeArtPng(golden, picture));
    }
    const std::optional<RgbPicture> expected = readPngAsRgb(golden);
    ASSERT_TRUE(expected) << "no golden image " << golden;
    // The sizes are settled first because the loop below uses the golden image's size to index the
    // drawn picture.
    ASSERT_EQ(picture.width(), expected->width);
    ASSERT_EQ(picture.height(), expected->height);
    // Differing pixels are counted and reported once, so a changed piece gives one failure with a
    // number instead of one for each pixel.
    std::size_t differ = 0;
    for (int y = 0; y < expected->height; ++y)
        for (int x = 0; x < expected->width; ++x) {
            // Three bytes a pixel, row after row. The cast makes the offset a size_t before the
            // multiplication, so a tall picture cannot overflow an int.
            const std::uint8_t* p =
                expected->pixels.data() + (static_cast<std::size_t>(y) * expected->width + x) * 3;
            const std::uint32_t rgb = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
            differ += picture.rgbAt(x, y) != rgb;
        }
    EXPECT_EQ(differ, 0u) << GetParam();
}

std::vector<std::string> artExamples() {
    std::vector<std::string> names;
    // The list is made before the tests run, so a file added to the directory becomes a test
    // without any change here, and fails until it has a golden image. A missing directory throws.
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(VELLOX_SOURCE_DIR) / "examples/art"))
        names.push_back(entry.path().filename().string());
    // The order in which a directory is listed is unspecified; sorting keeps the order of the
    // tests the same from one machine to the next.
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Examples, ArtExampleGolden, ::testing::ValuesIn(artExamples()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return test::testNameOf(info.param);
                         });

// ---- the choice of mode -------------------------------------------------------

TEST(ArtMode, AutoChoosesByExtensionThenSauce) {
    const std::optional<SauceRecord> none;
    // Builds a record with just the two fields the choice depends on; the rest keep their
    // defaults.
    const auto record = [](int dataType, int fileType) {
        SauceRecord r;
        r.dataType = dataType;
        r.fileType = fileType;
        return std::optional<SauceRecord>(r);
    };
    // The extension is that of the last path component, in either case: dir.x/piece.ans is art,
    // while the bare name ANS has no extension and is a scene. A record can turn NOTES.TXT into
    // art, but types (1, 3) and (2, 0) leave a scene. LOGON.MSG stays a scene too, although the
    // same extension brings board codes once a file is read as art.
    struct Case {
        const char* name;
        std::optional<SauceRecord> sauce;
        DrawMode expected;
    } cases[] = {
        {"PIECE.ANS", none, DrawMode::Art},
        {"dir.x/piece.ans", none, DrawMode::Art},
        {"FILE_ID.DIZ", none, DrawMode::Art},
        {"README.NFO", none, DrawMode::Art},
        {"logo.asc", none, DrawMode::Art},
        {"MENU.RIP", none, DrawMode::Scene},
        {"NOTES.TXT", none, DrawMode::Scene},
        {"ANS", none, DrawMode::Scene},
        {"NOTES.TXT", record(1, 1), DrawMode::Art},
        {"LOGO.BIN", record(5, 80), DrawMode::Art},
        {"LOGO.XB", record(6, 0), DrawMode::Art},
        {"MENU.RIP", record(1, 3), DrawMode::Scene},
        {"PIC.GIF", record(2, 0), DrawMode::Scene},
        {"LOGO.BIN", none, DrawMode::Art},
        {"logo.xb", none, DrawMode::Art},
        {"A.ADF", none, DrawMode::Art},
        {"A.IDF", none, DrawMode::Art},
        {"A.TND", none, DrawMode::Art},
        {"NEWS.PCB", none, DrawMode::Art},
        {"MENU.AVT", none, DrawMode::Art},
        {"LOGON.MSG", none, DrawMode::Scene},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseMode(ModeChoice::Auto, c.name, c.sauce), c.expected) << c.name;
    // An explicit choice overrides the extension in both directions.
    EXPECT_EQ(chooseMode(ModeChoice::Scene, "PIECE.ANS", none), DrawMode::Scene);
    EXPECT_EQ(chooseMode(ModeChoice::Art, "MENU.RIP", none), DrawMode::Art);
}

TEST(ArtMode, ChoiceIsParsedFromItsName) {
    // Case is ignored but the whole word must match: "arts" is refused though it begins with a
    // valid name. An empty string is an error and does not mean auto.
    EXPECT_EQ(parseModeChoice("auto"), ModeChoice::Auto);
    EXPECT_EQ(parseModeChoice("Scene"), ModeChoice::Scene);
    EXPECT_EQ(parseModeChoice("ART"), ModeChoice::Art);
    EXPECT_EQ(parseModeChoice("arts"), std::nullopt);
    EXPECT_EQ(parseModeChoice(""), std::nullopt);
}

}  // namespace
}  // namespace vellox::art
