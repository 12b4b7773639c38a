// Build-time generator of font 0, the 8x8 bitmap font: reads gzipped PSF
// console fonts (version 1 or 2, 8 pixels wide and 8 high, with a Unicode
// table) and writes a C++ source that defines vellox::bgi::kFont8x8, 256
// glyphs of 8 rows each in code page 437 order, bit 7 the leftmost pixel.
//
//   make_font8x8 FONT.psf.gz... OUT.cpp      write the source
//   make_font8x8 --coverage FONT.psf.gz...   print where the glyphs come from
//
// Each CP437 code is looked up by its Unicode code point in the fonts in the
// order given; the first font with a trustworthy glyph gives it. The build
// uses FullGreek-VGA8 (of the Debian VGA8 fonts, the one with the most CP437
// code points among those that draw the double box-drawing pieces as double
// lines and the triangles as solid triangles) and then Uni2-VGA8 (for the
// accented letters FullGreek lacks: 0x86, 0x8D, 0x8F, 0x95).
//
// Codes filled otherwise, each reported on stderr at generation:
//   drawn by our own glyphs (ownGlyphs below): 0x9E, 0xA9, 0xE0, 0xE2-0xE5,
//     0xE7-0xF0 (no VGA8 font has proper CP437 Greek letters or these symbols);
//   taken from a substitute code point: 0x10 (U+25BA from U+25B6) and 0x11
//     (U+25C4 from U+25C0), the same triangles under their other names.
// With other fonts more codes may take substitutes or stay blank.

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphRows = 8;
constexpr int kCodeCount = 256;

// Unicode code point of every CP437 code. Code 0 is the blank glyph; codes
// 0x01-0x1F and 0x7F are the graphic symbols the PC showed for them.
constexpr std::array<char32_t, kCodeCount> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Close substitutes, tried in order, for code points a console font may lack:
// the same shape under another name (Greek letters and their symbol twins,
// the two bullets, the no-break space) or the nearest simple shape.
const std::map<char32_t, std::vector<char32_t>>& substitutes() {
    static const std::map<char32_t, std::vector<char32_t>> table = {
        {0x263A, {0x263B}},         {0x263B, {0x263A}},         {0x2665, {0x2661}},
        {0x2666, {0x25C6, 0x2662}}, {0x2663, {0x2667}},         {0x2660, {0x2664}},
        {0x2022, {0x2219, 0x00B7}}, {0x25D8, {0x2588}},         {0x25CB, {0x25EF, 0x006F}},
        {0x25D9, {0x2588}},         {0x2642, {0x006F}},         {0x2640, {0x006F}},
        {0x266A, {0x266B}},         {0x266B, {0x266A}},         {0x263C, {0x002A}},
        {0x25BA, {0x25B6, 0x003E}}, {0x25C4, {0x25C0, 0x003C}}, {0x2195, {0x007C}},
        {0x203C, {0x0021}},         {0x25AC, {0x2584}},         {0x21A8, {0x2195}},
        {0x2191, {0x005E}},         {0x2193, {0x0076}},         {0x2192, {0x003E}},
        {0x2190, {0x003C}},         {0x221F, {0x2514}},         {0x2194, {0x002D}},
        {0x25B2, {0x005E}},         {0x25BC, {0x0076}},         {0x2302, {0x0394}},
        {0x20A7, {0x0050}},         {0x2310, {0x00AC}},         {0x03B1, {0x0061}},
        {0x00DF, {0x03B2}},         {0x0393, {0x0413}},         {0x03C0, {0x043F, 0x006E}},
        {0x03A3, {0x2211}},         {0x03C3, {0x006F}},         {0x00B5, {0x03BC}},
        {0x03C4, {0x0074}},         {0x03A6, {0x0424}},         {0x0398, {0x04E8, 0x004F}},
        {0x03A9, {0x2126}},         {0x03B4, {0x2202}},         {0x221E, {0x006F}},
        {0x03C6, {0x03D5, 0x00F8}}, {0x03B5, {0x2208, 0x0065}}, {0x2229, {0x006E}},
        {0x2261, {0x003D}},         {0x2265, {0x003E}},         {0x2264, {0x003C}},
        {0x2320, {0x0066}},         {0x2321, {0x004A}},         {0x2248, {0x007E}},
        {0x2219, {0x00B7, 0x2022}}, {0x00B7, {0x2219, 0x2022}}, {0x221A, {0x0076}},
        {0x207F, {0x006E}},         {0x00B2, {0x0032}},         {0x25A0, {0x2588}},
        {0x00A0, {0x0020}},
    };
    return table;
}

using Glyph = std::array<std::uint8_t, kGlyphRows>;

struct ConsoleFont {
    std::vector<Glyph> glyphs;
    std::map<char32_t, std::size_t> byCodePoint;  // first glyph wins
};

std::optional<std::vector<std::uint8_t>> readGzipFile(const char* path) {
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 16384> chunk{};
    for (;;) {
        const int got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (got < 0) {
            gzclose(file);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    gzclose(file);
    return bytes;
}

std::uint32_t readLe32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Reads glyphs of one byte per row, eight rows each.
bool readGlyphs(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t count,
                ConsoleFont& font) {
    const std::size_t glyphBytes = kGlyphRows;
    if (at > b.size() || count > (b.size() - at) / glyphBytes) return false;
    font.glyphs.resize(count);
    for (std::size_t g = 0; g < count; ++g)
        for (int row = 0; row < kGlyphRows; ++row)
            font.glyphs[g][row] = b[at + g * glyphBytes + row];
    return true;
}

// PSF1 Unicode table: per glyph, 16-bit code points; 0xFFFE starts the
// combining sequences (not used here), 0xFFFF ends the glyph's entry.
void readPsf1Unicode(const std::vector<std::uint8_t>& b, std::size_t at, ConsoleFont& font) {
    std::size_t glyph = 0;
    bool inSequence = false;
    for (; at + 1 < b.size() && glyph < font.glyphs.size(); at += 2) {
        const char32_t value = b[at] | b[at + 1] << 8;
        if (value == 0xFFFF) {
            ++glyph;
            inSequence = false;
        } else if (value == 0xFFFE) {
            inSequence = true;
        } else if (!inSequence) {
            font.byCodePoint.emplace(value, glyph);
        }
    }
}

// Decodes one UTF-8 character at b[at]; returns its length, 0 when invalid.
std::size_t decodeUtf8(const std::vector<std::uint8_t>& b, std::size_t at, char32_t& out) {
    const std::uint8_t lead = b[at];
    std::size_t length = 0;
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        out = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        out = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        out = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > b.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((b[at + i] & 0xC0) != 0x80) return 0;
        out = out << 6 | (b[at + i] & 0x3F);
    }
    return length;
}

// PSF2 Unicode table: per glyph, UTF-8 characters; 0xFE starts the combining
// sequences, 0xFF ends the glyph's entry.
void readPsf2Unicode(const std::vector<std::uint8_t>& b, std::size_t at, ConsoleFont& font) {
    std::size_t glyph = 0;
    bool inSequence = false;
    while (at < b.size() && glyph < font.glyphs.size()) {
        if (b[at] == 0xFF) {
            ++glyph;
            inSequence = false;
            ++at;
        } else if (b[at] == 0xFE) {
            inSequence = true;
            ++at;
        } else {
            char32_t codePoint = 0;
            const std::size_t length = decodeUtf8(b, at, codePoint);
            if (length == 0) {
                ++at;
                continue;
            }
            if (!inSequence) font.byCodePoint.emplace(codePoint, glyph);
            at += length;
        }
    }
}

std::optional<ConsoleFont> parsePsf1(const std::vector<std::uint8_t>& b, std::string& error) {
    const std::uint8_t mode = b[2];
    const std::size_t height = b[3];
    if (height != kGlyphRows) {
        error = "glyphs are " + std::to_string(height) + " rows high, not 8";
        return std::nullopt;
    }
    if ((mode & 0x06) == 0) {
        error = "the font has no Unicode table";
        return std::nullopt;
    }
    ConsoleFont font;
    const std::size_t count = (mode & 0x01) ? 512 : 256;
    if (!readGlyphs(b, 4, count, font)) {
        error = "the file is shorter than its glyphs";
        return std::nullopt;
    }
    readPsf1Unicode(b, 4 + count * kGlyphRows, font);
    return font;
}

std::optional<ConsoleFont> parsePsf2(const std::vector<std::uint8_t>& b, std::string& error) {
    if (b.size() < 32) {
        error = "the header is truncated";
        return std::nullopt;
    }
    const std::uint32_t headerSize = readLe32(b, 8);
    const std::uint32_t flags = readLe32(b, 12);
    const std::uint32_t count = readLe32(b, 16);
    const std::uint32_t glyphBytes = readLe32(b, 20);
    const std::uint32_t height = readLe32(b, 24);
    const std::uint32_t width = readLe32(b, 28);
    if (height != kGlyphRows || width != 8 || glyphBytes != kGlyphRows) {
        error = "glyphs are not 8x8";
        return std::nullopt;
    }
    if ((flags & 0x01) == 0) {
        error = "the font has no Unicode table";
        return std::nullopt;
    }
    if (count > 65536) {
        error = "the glyph count is absurd";
        return std::nullopt;
    }
    ConsoleFont font;
    if (!readGlyphs(b, headerSize, count, font)) {
        error = "the file is shorter than its glyphs";
        return std::nullopt;
    }
    readPsf2Unicode(b, headerSize + static_cast<std::size_t>(count) * glyphBytes, font);
    return font;
}

std::optional<ConsoleFont> parsePsf(const std::vector<std::uint8_t>& b, std::string& error) {
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) return parsePsf1(b, error);
    if (b.size() >= 4 && b[0] == 0x72 && b[1] == 0xB5 && b[2] == 0x4A && b[3] == 0x86)
        return parsePsf2(b, error);
    error = "not a PSF font";
    return std::nullopt;
}

// Glyphs drawn for this program. They win over the console fonts: the Debian
// VGA8 fonts put other shapes (box pieces, a different symbol) under most of
// the Greek code points of CP437, and none of them has the four symbols
// below the Greek letters.
const std::map<char32_t, Glyph>& ownGlyphs() {
    static const std::map<char32_t, Glyph> table = {
        {0x20A7, {0xF8, 0xCC, 0xCC, 0xFA, 0xC7, 0xC2, 0xC3, 0x00}},  // peseta
        {0x2310, {0x00, 0x00, 0x00, 0x7E, 0x60, 0x60, 0x00, 0x00}},  // reversed not
        {0x03B1, {0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00}},  // alpha
        {0x0393, {0xFE, 0xC6, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x00}},  // Gamma
        {0x03C0, {0x00, 0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x00}},  // pi
        {0x03A3, {0xFE, 0xC6, 0x60, 0x30, 0x60, 0xC6, 0xFE, 0x00}},  // Sigma
        {0x03C3, {0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00}},  // sigma
        {0x03C4, {0x00, 0x76, 0xDC, 0x18, 0x18, 0x18, 0x18, 0x00}},  // tau
        {0x03A6, {0xFC, 0x30, 0x78, 0xCC, 0xCC, 0x78, 0x30, 0xFC}},  // Phi
        {0x0398, {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0x6C, 0x38, 0x00}},  // Theta
        {0x03A9, {0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00}},  // Omega
        {0x03B4, {0x3C, 0x60, 0x30, 0x7C, 0xCC, 0xCC, 0x78, 0x00}},  // delta
        {0x221E, {0x00, 0x00, 0x66, 0x99, 0x99, 0x66, 0x00, 0x00}},  // infinity
        {0x03C6, {0x00, 0x03, 0x7C, 0xCE, 0xD6, 0xE6, 0x7C, 0xC0}},  // phi
        {0x03B5, {0x00, 0x00, 0x3C, 0x60, 0x78, 0x60, 0x3C, 0x00}},  // epsilon
        {0x2229, {0x00, 0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00}},  // intersection
        {0x2261, {0x00, 0x7E, 0x00, 0x7E, 0x00, 0x7E, 0x00, 0x00}},  // identical to
    };
    return table;
}

struct Cp437Font {
    std::array<Glyph, kCodeCount> glyphs{};
    int direct = 0;           // codes with their own glyph from a font
    std::vector<int> own;     // codes drawn by ownGlyphs
    std::vector<int> filled;  // codes that took a substitute code point
    std::vector<int> blank;   // codes left blank
};

std::optional<std::size_t> findGlyph(const ConsoleFont& font, char32_t codePoint) {
    const auto it = font.byCodePoint.find(codePoint);
    if (it == font.byCodePoint.end()) return std::nullopt;
    return it->second;
}

bool isBlank(const Glyph& glyph) {
    for (const std::uint8_t row : glyph)
        if (row != 0) return false;
    return true;
}

// A font's glyph for a code is suspect when another CP437 code gets the same
// non-blank bitmap from that font: in a proper CP437 font no two visible codes
// look alike, so one of the two is a stand-in (a single-line box piece for a
// double-line one, an arrow for a triangle).
std::vector<bool> findSuspects(const ConsoleFont& font) {
    std::map<Glyph, std::vector<int>> codesByBitmap;
    for (int code = 1; code < kCodeCount; ++code) {
        if (ownGlyphs().contains(kCp437[code])) continue;  // the font's shape is not used
        if (const auto glyph = findGlyph(font, kCp437[code]))
            if (!isBlank(font.glyphs[*glyph])) codesByBitmap[font.glyphs[*glyph]].push_back(code);
    }
    std::vector<bool> suspect(kCodeCount, false);
    for (const auto& [bitmap, codes] : codesByBitmap)
        if (codes.size() > 1)
            for (const int code : codes)
                suspect[code] = true;
    return suspect;
}

struct FontSource {
    ConsoleFont font;
    std::vector<bool> suspect;
};

std::optional<Glyph> directGlyph(const std::vector<FontSource>& fonts, int code, bool trusted) {
    for (const FontSource& source : fonts)
        if (const auto glyph = findGlyph(source.font, kCp437[code]))
            if (!trusted || !source.suspect[code]) return source.font.glyphs[*glyph];
    return std::nullopt;
}

std::optional<Glyph> substituteGlyph(const std::vector<FontSource>& fonts, char32_t wanted) {
    const auto alternatives = substitutes().find(wanted);
    if (alternatives == substitutes().end()) return std::nullopt;
    for (const FontSource& source : fonts)
        for (const char32_t other : alternatives->second)
            if (const auto glyph = findGlyph(source.font, other)) return source.font.glyphs[*glyph];
    return std::nullopt;
}

// For each code, in order of preference: our own drawing, a trusted glyph
// from the first font that has one, a substitute code point, a suspect glyph,
// and last a blank.
Cp437Font buildCp437(const std::vector<FontSource>& fonts) {
    Cp437Font out;
    out.direct = 1;  // code 0 is blank by design
    for (int code = 1; code < kCodeCount; ++code) {
        const char32_t wanted = kCp437[code];
        if (const auto own = ownGlyphs().find(wanted); own != ownGlyphs().end()) {
            out.glyphs[code] = own->second;
            out.own.push_back(code);
        } else if (const auto glyph = directGlyph(fonts, code, true)) {
            out.glyphs[code] = *glyph;
            ++out.direct;
        } else if (const auto other = substituteGlyph(fonts, wanted)) {
            out.glyphs[code] = *other;
            out.filled.push_back(code);
        } else if (const auto suspect = directGlyph(fonts, code, false)) {
            out.glyphs[code] = *suspect;
            ++out.direct;
        } else {
            out.blank.push_back(code);
        }
    }
    return out;
}

void reportGaps(const Cp437Font& font) {
    for (const int code : font.own)
        std::fprintf(stderr, "make_font8x8: note: code 0x%02X (U+%04X) drawn by our own glyph\n",
                     code, static_cast<unsigned>(kCp437[code]));
    for (const int code : font.filled)
        std::fprintf(stderr, "make_font8x8: note: code 0x%02X (U+%04X) filled with a substitute\n",
                     code, static_cast<unsigned>(kCp437[code]));
    for (const int code : font.blank)
        std::fprintf(stderr, "make_font8x8: note: code 0x%02X (U+%04X) has no glyph, left blank\n",
                     code, static_cast<unsigned>(kCp437[code]));
}

bool writeSource(const char* path, const Cp437Font& font, const char* fontPath) {
    FILE* out = std::fopen(path, "w");
    if (out == nullptr) return false;
    std::fprintf(out,
                 "// Generated by make_font8x8 from %s; do not edit.\n"
                 "#include \"platform/bgi/font8x8.h\"\n\n"
                 "namespace vellox::bgi {\n\n"
                 "const std::array<std::uint8_t, 2048> kFont8x8 = {\n",
                 fontPath);
    for (int code = 0; code < kCodeCount; ++code) {
        std::fprintf(out, "    ");
        for (int row = 0; row < kGlyphRows; ++row)
            std::fprintf(out, "0x%02X,%s", font.glyphs[code][row], row + 1 < kGlyphRows ? " " : "");
        std::fprintf(out, "  // 0x%02X\n", code);
    }
    std::fprintf(out, "};\n\n}  // namespace vellox::bgi\n");
    return std::fclose(out) == 0;
}

std::optional<FontSource> loadFont(const char* fontPath) {
    const auto bytes = readGzipFile(fontPath);
    if (!bytes) {
        std::fprintf(stderr, "make_font8x8: cannot read %s\n", fontPath);
        return std::nullopt;
    }
    std::string error;
    auto font = parsePsf(*bytes, error);
    if (!font) {
        std::fprintf(stderr, "make_font8x8: %s: %s\n", fontPath, error.c_str());
        return std::nullopt;
    }
    FontSource source{std::move(*font), {}};
    source.suspect = findSuspects(source.font);
    return source;
}

std::optional<std::vector<FontSource>> loadFonts(int count, char** paths) {
    std::vector<FontSource> fonts;
    for (int i = 0; i < count; ++i) {
        auto font = loadFont(paths[i]);
        if (!font) return std::nullopt;
        fonts.push_back(std::move(*font));
    }
    return fonts;
}

std::string joinPaths(int count, char** paths) {
    std::string joined;
    for (int i = 0; i < count; ++i)
        joined += (i ? ", " : "") + std::string(paths[i]);
    return joined;
}

}  // namespace

int main(int argc, char** argv) {
    const bool coverage = argc >= 3 && std::string(argv[1]) == "--coverage";
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: make_font8x8 FONT.psf.gz... OUT.cpp\n"
                     "       make_font8x8 --coverage FONT.psf.gz...\n");
        return 2;
    }
    // Either "--coverage FONT..." or "FONT... OUT": argc - 2 fonts both ways.
    const int fontCount = argc - 2;
    char** fontPaths = coverage ? argv + 2 : argv + 1;
    const auto fonts = loadFonts(fontCount, fontPaths);
    if (!fonts) return 1;
    const Cp437Font font = buildCp437(*fonts);
    if (coverage) {
        std::printf("%s: %d direct, %zu own, %zu substituted, %zu blank\n",
                    joinPaths(fontCount, fontPaths).c_str(), font.direct, font.own.size(),
                    font.filled.size(), font.blank.size());
        return 0;
    }
    reportGaps(font);
    const char* outPath = argv[argc - 1];
    if (!writeSource(outPath, font, joinPaths(fontCount, fontPaths).c_str())) {
        std::fprintf(stderr, "make_font8x8: cannot write %s\n", outPath);
        return 1;
    }
    return 0;
}
