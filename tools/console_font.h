// Console fonts for the build-time font generators: gzipped PSF fonts
// (version 1 or 2, 8 pixels wide, any height, with a Unicode table) read
// into glyphs looked up by code point, and a code page's 256 glyphs chosen
// from a list of such fonts.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vellox::tools {

constexpr int kCodeCount = 256;

// One byte a row, top row first, bit 7 the leftmost pixel.
using Glyph = std::vector<std::uint8_t>;

// Unicode code point of every CP437 code. Code 0 is the blank glyph; codes
// 0x01-0x1F and 0x7F are the graphic symbols the PC showed for them (on
// every code page: the code pages differ from 0x80 up).
extern const std::array<char32_t, kCodeCount> kCp437;

// Close substitutes, tried in order, for code points a console font may lack.
const std::map<char32_t, std::vector<char32_t>>& substitutes();

struct ConsoleFont {
    int height = 0;
    std::vector<Glyph> glyphs;
    std::map<char32_t, std::size_t> byCodePoint;  // first glyph wins
};

std::optional<std::vector<std::uint8_t>> readGzipFile(const char* path);
// A PSF font whose glyphs are 8 pixels wide and `height` rows high.
std::optional<ConsoleFont> parsePsf(const std::vector<std::uint8_t>& bytes, int height,
                                    std::string& error);
// The font of a file, with the reason on stderr when it cannot be used.
std::optional<ConsoleFont> loadConsoleFont(const char* path, int height, const char* tool);

// A code page's glyphs and where they came from.
struct CodePageFont {
    std::array<Glyph, kCodeCount> glyphs;
    int direct = 0;           // codes with their own glyph from a font
    std::vector<int> own;     // codes drawn by the caller's own glyphs
    std::vector<int> filled;  // codes that took a substitute code point
    std::vector<int> blank;   // codes left blank
};

// For each code of `codePoints`, in order of preference: the caller's own
// drawing, a trusted glyph from the first font that has one, a substitute
// code point, a suspect glyph, and last a blank. A glyph is suspect when the
// same font gives another code of the page the same non-blank bitmap: in a
// proper code page font no two visible codes look alike, so one of the two
// is a stand-in (a single-line box piece for a double-line one).
CodePageFont buildCodePage(const std::vector<ConsoleFont>& fonts,
                           const std::array<char32_t, kCodeCount>& codePoints,
                           const std::map<char32_t, Glyph>& ownGlyphs);

}  // namespace vellox::tools
