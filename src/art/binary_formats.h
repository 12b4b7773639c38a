// The art packs' binary formats, read into a canvas:
//   BIN         the text screen's memory: character/attribute pairs
//   XBin        a header, a palette, a font and runs of pairs
//   ADF         an EGA palette and a font, then pairs
//   IDF         iCE Draw's: a window and runs, the font and palette at the end
//   TundraDraw  a stream of glyphs, positions and 24-bit colours
//
// An attribute byte is a VGA text attribute: bits 0-3 the foreground, 4-6
// the background, bit 7 blink, or with iCE colours the background's bright
// bit. A file that breaks its format's rules is read as far as it is sound;
// what was wrong is in `problems`, and nothing past the end is ever read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "art/art_font.h"
#include "art/canvas.h"
#include "art/format_problem.h"

namespace vellox::art {

struct FormatRead {
    Canvas canvas;
    std::shared_ptr<const OwnedFont> font;  // the file's own font, when it brings a sound one
    // The font height a header asks for without bringing the font.
    int fontHeight = 0;
    // Blink as a bright background: what the format decides, when it does.
    std::optional<bool> iceColours;
    std::vector<FormatProblem> problems;
};

// How attribute bytes become cells.
struct AttributeMode {
    bool iceColours = false;
    // 512-glyph fonts: the foreground's bright bit picks the font's second
    // half, and the foreground is one of the first 8 colours.
    bool secondFontByBright = false;
};

// The cell of a glyph and its attribute byte.
Cell attributeCell(std::uint8_t glyph, std::uint8_t attribute, const AttributeMode& mode);

// 6-bit VGA DAC levels (0-63) as 8-bit ones.
std::uint8_t dacLevel(std::uint8_t value);

// BIN: pairs from the first byte, `columns` to a row.
FormatRead readBin(std::span<const std::uint8_t> content, int columns, bool iceColours);
// XBin: its header says the width, the height, the font size and what
// follows, and whether blink is a bright background unless `iceColours` says.
FormatRead readXBin(std::span<const std::uint8_t> content, std::optional<bool> iceColours = {});
// ADF: a version byte, 64 EGA colours, an 8x16 font, then BIN at 80 columns.
FormatRead readAdf(std::span<const std::uint8_t> content, bool iceColours);
// IDF: a 12-byte header, runs of pairs, then an 8x16 font and 16 colours;
// blink is a bright background unless `iceColours` says otherwise.
FormatRead readIdf(std::span<const std::uint8_t> content, std::optional<bool> iceColours = {});
// TundraDraw: a 9-byte header, then glyphs (every byte, CR and LF included,
// but the codes), 1 and a position (row, column: 32 bits each, big-endian),
// and 2, 4 or 6, a glyph and the colours it and what follows are drawn in
// (foreground, background or both, 32 bits each: 0x00RRGGBB).
FormatRead readTundra(std::span<const std::uint8_t> content);

}  // namespace vellox::art
