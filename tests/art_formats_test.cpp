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
#include "convert/trace.h"
#include "platform/dos/file_system.h"
#include "platform/dos/memory_file_system.h"
#include "support/test_name.h"

namespace vellox::art {
namespace {

using Bytes = std::string;
using namespace std::string_literals;

std::span<const std::uint8_t> bytesOf(const Bytes& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

const std::filesystem::path kFontDir = std::filesystem::path(VELLOX_DATA_HOME_DIR) / "fonts/art";

ArtOverrides withColumns(int columns) {
    ArtOverrides overrides;
    overrides.columns = columns;
    return overrides;
}

ArtPiece read(const Bytes& file, std::string_view name, const ArtOverrides& overrides = {}) {
    static FontLibrary fonts(kFontDir);
    return readArtPiece(bytesOf(file), name, fonts, overrides);
}

struct CellExpect {
    int column;
    int row;
    std::uint8_t glyph;
    Colour foreground;
    Colour background;
    std::uint8_t flags = 0;
};

void expectCells(const Canvas& canvas, const std::vector<CellExpect>& cells, const char* name) {
    for (const CellExpect& e : cells) {
        ASSERT_LT(e.row, canvas.rows()) << name;
        const Cell& cell = canvas.at(e.column, e.row);
        EXPECT_EQ(cell.glyph, e.glyph) << name << " " << e.column << "," << e.row;
        EXPECT_EQ(cell.foreground, e.foreground) << name << " " << e.column << "," << e.row;
        EXPECT_EQ(cell.background, e.background) << name << " " << e.column << "," << e.row;
        EXPECT_EQ(cell.flags, e.flags) << name << " " << e.column << "," << e.row;
    }
}

Colour vga(int index) {
    return Colour::indexed(index);
}

// ---- attributes, BIN -----------------------------------------------------------

TEST(ArtAttributes, ForegroundBackgroundAndBlinkOrBright) {
    const Cell plain = attributeCell('A', 0x1E, {});
    EXPECT_EQ(plain.foreground, vga(14));
    EXPECT_EQ(plain.background, vga(1));
    EXPECT_EQ(plain.flags, 0);
    const Cell blink = attributeCell('A', 0x9E, {});
    EXPECT_EQ(blink.background, vga(1));
    EXPECT_EQ(blink.flags, Cell::kBlink);
    EXPECT_EQ(attributeCell('A', 0x9E, {true}).background, vga(9));
    const Cell second = attributeCell('A', 0x1E, {false, true});
    EXPECT_EQ(second.foreground, vga(6));
    EXPECT_EQ(second.flags, Cell::kSecondFont);
    EXPECT_EQ(dacLevel(63), 255);
    EXPECT_EQ(dacLevel(42), 170);
    EXPECT_EQ(dacLevel(21), 85);
}

TEST(ArtBin, WidthFromSauceElse160AndIceFromItsFlag) {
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
    record += {5, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    record += Bytes(22, '\0');
    const ArtPiece forty = read(cells + "\x1a" + record, "LOGO.BIN");
    EXPECT_EQ(forty.canvas.columns(), 40);
    EXPECT_EQ(forty.canvas.rows(), 5);
    expectCells(forty.canvas, {{39, 4, 'x', vga(15), vga(9)}}, "SAUCE 40, iCE");
    // The command line's width wins.
    EXPECT_EQ(read(cells, "WIDE.BIN", withColumns(50)).canvas.columns(), 50);
}

// ---- broken files --------------------------------------------------------------------

struct BrokenCase {
    const char* name;
    Bytes file;
    const char* fileName;
    TraceWarning kind;
    int rows;  // the rows drawn from what was sound
};

class ArtBrokenFiles : public ::testing::TestWithParam<BrokenCase> {};

// A trace that keeps the kinds it is told.
class Kinds final : public TraceSink {
  public:
    std::vector<TraceWarning> kinds;
    void sceneStarted(std::string_view) override {}
    void sceneEnded() override {}
    void commandStarted(std::size_t, std::string_view) override {}
    void commandEnded() override {}
    void numberRead(std::int32_t) override {}
    void textRead(std::string_view) override {}
    void warning(TraceWarning kind, std::string_view) override { kinds.push_back(kind); }
    void warningAt(std::size_t, TraceWarning kind, std::string_view) override {
        kinds.push_back(kind);
    }
    void textShown(TraceText, std::string_view) override {}
};

TEST_P(ArtBrokenFiles, DrawnAsFarAsSoundAndReported) {
    const BrokenCase& c = GetParam();
    FontLibrary fonts(kFontDir);
    Kinds trace;
    const ArtPiece piece = readArtPiece(bytesOf(c.file), c.fileName, fonts, {}, &trace);
    EXPECT_EQ(piece.canvas.rows(), c.rows) << c.name;
    ASSERT_EQ(trace.kinds.size(), 1u) << c.name;
    EXPECT_EQ(trace.kinds[0], c.kind) << c.name;
    // Whatever was read draws.
    EXPECT_GT(piece.draw().width(), 0) << c.name;
}

const BrokenCase kBrokenCases[] = {
    BrokenCase{"bin odd byte", Bytes(160 * 2, 'a') + "b", "A.BIN", TraceWarning::ArtDataCut, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArtBrokenFiles, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                             return test::testNameOf(info.param.name);
                         });

TEST(ArtFormats, ChosenByIdentificationExtensionOrSauce) {
    SauceRecord binary;
    binary.dataType = 5;
    const struct {
        Bytes file;
        const char* name;
        std::optional<SauceRecord> sauce;
        ArtFormat expected;
    } cases[] = {
        {"ab", "A.BIN", std::nullopt, ArtFormat::Bin},
        {"ab", "LOGO", binary, ArtFormat::Bin},
        {"ab", "A.ANS", std::nullopt, ArtFormat::Ansi},
    };
    for (const auto& c : cases)
        EXPECT_EQ(artFormatOf(bytesOf(c.file), c.name, c.sauce), c.expected) << c.name;
}

}  // namespace
}  // namespace vellox::art
