/*
 * Turns PSF console fonts into one glyph for each code of a code page. loadConsoleFont unpacks a
 * file through zlib and passes the bytes to parsePsf, which picks the PSF1 or PSF2 reader by the
 * leading bytes. Both readers fill a ConsoleFont with bitmaps and a map from code points to glyph
 * indexes. buildCodePage then goes through the fonts in order of preference and settles each code
 * by falling back step by step, noting which step served it. Failures come back as an empty
 * optional, with the reason in `error` or on stderr.
 */
#include "console_font.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

namespace vellox::tools {

// The index is the code and the value its Unicode character, so kCp437[0x80] is 0x00C7. Codes 01
// to 1F and 7F hold the pictures shown on screen, not control characters. The comment after each
// row is the code of its first entry, so entries must keep their places.
const std::array<char32_t, kCodeCount> kCp437 = {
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

// For a character that no font draws well, lists lookalikes with the best first. A lookup takes a
// single step: 0x21A8 may become 0x2195, but the entry for 0x2195 is not followed further. That is
// why pairs such as 0x263A and 0x263B can name each other without a loop. The table is built on
// the first call.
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

namespace {

// Lets a unique_ptr close the file on each way out of readGzipFile, including the early return
// after a read error.
struct GzCloser {
    void operator()(gzFile file) const { gzclose(file); }
};

// Least significant byte first: 20 00 00 00 gives 32. The caller must make sure that four bytes
// exist at `at`. Each byte is widened before its shift, since a plain byte would become a signed
// int and a shift by 24 could reach its sign bit.
std::uint32_t readLe32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Reads glyphs of one byte per row, `font.height` rows each.
bool readGlyphs(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t count,
                ConsoleFont& font) {
    // The height is also the number of bytes in a glyph and the divisor below, so it must be above
    // zero.
    const auto glyphBytes = static_cast<std::size_t>(font.height);
    // The offset is tested first so that the subtraction cannot wrap, and dividing the rest avoids
    // a product that could overflow. With 4100 bytes, an offset of 4 and 16 rows, 256 glyphs fit
    // and 257 are refused.
    if (at > b.size() || count > (b.size() - at) / glyphBytes) return false;
    font.glyphs.resize(count);
    for (std::size_t g = 0; g < count; ++g)
        font.glyphs[g].assign(b.begin() + static_cast<std::ptrdiff_t>(at + g * glyphBytes),
                              b.begin() + static_cast<std::ptrdiff_t>(at + (g + 1) * glyphBytes));
    return true;
}

// PSF1 Unicode table: per glyph, 16-bit code points; 0xFFFE starts the
// combining sequences (not used here), 0xFFFF ends the glyph's entry.
void readPsf1Unicode(const std::vector<std::uint8_t>& b, std::size_t at, ConsoleFont& font) {
    std::size_t glyph = 0;
    bool inSequence = false;
    // Stops at the end of the data or after the last glyph's entry, whichever comes first; a
    // single byte left at the end is ignored.
    for (; at + 1 < b.size() && glyph < font.glyphs.size(); at += 2) {
        // Low byte first: 41 00 is 0x0041.
        const char32_t value = b[at] | b[at + 1] << 8;
        if (value == 0xFFFF) {
            ++glyph;
            // Only the end of an entry clears the flag, so whatever follows the first sequence
            // marker in an entry is skipped.
            inSequence = false;
        } else if (value == 0xFFFE) {
            inSequence = true;
        } else if (!inSequence) {
            // emplace keeps an existing entry, so a code point listed under two glyphs stays with
            // the first.
            font.byCodePoint.emplace(value, glyph);
        }
    }
}

// Decodes one UTF-8 character at b[at]; returns its length, 0 when invalid.
std::size_t decodeUtf8(const std::vector<std::uint8_t>& b, std::size_t at, char32_t& out) {
    // The caller guarantees that `at` lies inside the data.
    const std::uint8_t lead = b[at];
    std::size_t length = 0;
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    // The lead byte's high bits give the length, and the rest are the top bits of the character. A
    // continuation byte in this place matches none of the patterns and is invalid.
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
    // A character cut off by the end of the data is invalid. `out` may already have changed then,
    // so it counts only when the length is not 0.
    if (at + length > b.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((b[at + i] & 0xC0) != 0x80) return 0;
        // Each further byte adds six bits. E2 98 BA starts with 2, becomes 0x98 and ends as
        // 0x263A.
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
        // The bytes FF and FE cannot occur in UTF-8, so they are tested before decoding and cannot
        // be mistaken for part of a character.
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
                // Moves on by a single byte, so an end marker right after a broken character is
                // still seen and later entries stay with their glyphs.
                ++at;
                continue;
            }
            if (!inSequence) font.byCodePoint.emplace(codePoint, glyph);
            at += length;
        }
    }
}

std::optional<ConsoleFont> parsePsf1(const std::vector<std::uint8_t>& b, int height,
                                     std::string& error) {
    // Reads the four header bytes unchecked; parsePsf has made sure they are there.
    const std::uint8_t mode = b[2];
    if (b[3] != height) {
        error = "glyphs are " + std::to_string(b[3]) + " rows high, not " + std::to_string(height);
        return std::nullopt;
    }
    // Either bit announces a Unicode table. Without one byCodePoint would stay empty and no glyph
    // could be found.
    if ((mode & 0x06) == 0) {
        error = "the font has no Unicode table";
        return std::nullopt;
    }
    ConsoleFont font;
    font.height = height;
    // The lowest mode bit doubles the glyph count.
    const std::size_t count = (mode & 0x01) ? 512 : 256;
    if (!readGlyphs(b, 4, count, font)) {
        error = "the file is shorter than its glyphs";
        return std::nullopt;
    }
    // The table follows the glyphs directly: with 256 glyphs of 16 rows it starts at 4 + 4096 =
    // 4100.
    readPsf1Unicode(b, 4 + count * static_cast<std::size_t>(height), font);
    return font;
}

std::optional<ConsoleFont> parsePsf2(const std::vector<std::uint8_t>& b, int height,
                                     std::string& error) {
    // The fields read below end at byte 32, and readLe32 does not check bounds itself.
    if (b.size() < 32) {
        error = "the header is truncated";
        return std::nullopt;
    }
    // Glyphs start where the file says its header ends, which need not be at 32.
    const std::uint32_t headerSize = readLe32(b, 8);
    const std::uint32_t flags = readLe32(b, 12);
    const std::uint32_t count = readLe32(b, 16);
    const std::uint32_t glyphBytes = readLe32(b, 20);
    const std::uint32_t rows = readLe32(b, 24);
    const std::uint32_t width = readLe32(b, 28);
    const auto wanted = static_cast<std::uint32_t>(height);
    // A width of 8 means one byte per row, so a glyph takes as many bytes as it has rows.
    // readGlyphs relies on this.
    if (rows != wanted || width != 8 || glyphBytes != wanted) {
        error = "glyphs are not 8x" + std::to_string(height);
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
    font.height = height;
    if (!readGlyphs(b, headerSize, count, font)) {
        error = "the file is shorter than its glyphs";
        return std::nullopt;
    }
    // The count is widened before multiplying so the product is not limited to 32 bits. With a
    // header of 32 and 512 glyphs of 16 bytes the table starts at 8224.
    readPsf2Unicode(b, headerSize + static_cast<std::size_t>(count) * glyphBytes, font);
    return font;
}

// The index is valid for font.glyphs, because the table readers stop once they run out of glyphs.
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

using CodePoints = std::array<char32_t, kCodeCount>;
using OwnGlyphs = std::map<char32_t, Glyph>;

// Marks the codes that share a bitmap within one font, a sign that the font draws different
// characters alike. If it gives 0x2219 and 0x00B7 the same dot, codes F9 and FA are both marked,
// since nothing tells which one the shape was meant for. Blank bitmaps are left out, so the space
// and the no-break space do not mark each other.
std::vector<bool> findSuspects(const ConsoleFont& font, const CodePoints& codePoints,
                               const OwnGlyphs& own) {
    // Keyed by the bitmap's bytes as a string (GCC 12 warns falsely about
    // comparing vectors of bytes).
    std::map<std::string, std::vector<int>> codesByBitmap;
    for (int code = 1; code < kCodeCount; ++code) {
        if (own.contains(codePoints[code])) continue;  // the font's shape is not used
        if (const auto glyph = findGlyph(font, codePoints[code]))
            if (const Glyph& bitmap = font.glyphs[*glyph]; !isBlank(bitmap))
                codesByBitmap[std::string(bitmap.begin(), bitmap.end())].push_back(code);
    }
    std::vector<bool> suspect(kCodeCount, false);
    for (const auto& [bitmap, codes] : codesByBitmap)
        if (codes.size() > 1)
            for (const int code : codes)
                suspect[code] = true;
    return suspect;
}

// Returns the glyph from the first font that has the code point. With `trusted` set, a font whose
// shape is marked for this code is passed over and the next one is asked. `suspects` must hold one
// list per font, in the same order as `fonts`.
std::optional<Glyph> directGlyph(const std::vector<ConsoleFont>& fonts,
                                 const std::vector<std::vector<bool>>& suspects, char32_t codePoint,
                                 int code, bool trusted) {
    for (std::size_t f = 0; f < fonts.size(); ++f)
        if (const auto glyph = findGlyph(fonts[f], codePoint))
            if (!trusted || !suspects[f][code]) return fonts[f].glyphs[*glyph];
    return std::nullopt;
}

std::optional<Glyph> substituteGlyph(const std::vector<ConsoleFont>& fonts, char32_t wanted) {
    const auto alternatives = substitutes().find(wanted);
    if (alternatives == substitutes().end()) return std::nullopt;
    // All alternatives are tried in one font before the next font is asked, so a second choice
    // from the preferred font beats a first choice from a later one.
    for (const ConsoleFont& font : fonts)
        for (const char32_t other : alternatives->second)
            if (const auto glyph = findGlyph(font, other)) return font.glyphs[*glyph];
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readGzipFile(const char* path) {
    // gzopen also reads files that are not compressed, so plain fonts load the same way.
    const std::unique_ptr<gzFile_s, GzCloser> file(gzopen(path, "rb"));
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 16384> chunk{};
    for (;;) {
        const int got = gzread(file.get(), chunk.data(), static_cast<unsigned>(chunk.size()));
        // An error partway discards what was read so far. An empty file is no error here: it gives
        // an empty vector, which parsePsf then rejects.
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    return bytes;
}

std::optional<ConsoleFont> parsePsf(const std::vector<std::uint8_t>& b, int height,
                                    std::string& error) {
    // The size test comes first; it covers both the magic bytes and the rest of the PSF1 header.
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) return parsePsf1(b, height, error);
    if (b.size() >= 4 && b[0] == 0x72 && b[1] == 0xB5 && b[2] == 0x4A && b[3] == 0x86)
        return parsePsf2(b, height, error);
    error = "not a PSF font";
    return std::nullopt;
}

std::optional<ConsoleFont> loadConsoleFont(const char* path, int height, const char* tool) {
    const auto bytes = readGzipFile(path);
    if (!bytes) {
        std::fprintf(stderr, "%s: cannot read %s\n", tool, path);
        return std::nullopt;
    }
    std::string error;
    auto font = parsePsf(*bytes, height, error);
    if (!font) std::fprintf(stderr, "%s: %s: %s\n", tool, path, error.c_str());
    return font;
}

// Tries the sources for each code in a fixed order: the caller's own glyph, an unmarked glyph from
// a font, a lookalike, a marked glyph, and last a blank. Each code is counted in exactly one
// place, so direct, own, filled and blank add up to kCodeCount.
CodePageFont buildCodePage(const std::vector<ConsoleFont>& fonts, const CodePoints& codePoints,
                           const OwnGlyphs& ownGlyphs) {
    // The first font sets the height for blank glyphs, so the fonts and the own glyphs must all
    // share it. Without fonts the height is 0, and codes without an own glyph end up blank.
    const int height = fonts.empty() ? 0 : fonts.front().height;
    std::vector<std::vector<bool>> suspects;
    suspects.reserve(fonts.size());
    for (const ConsoleFont& font : fonts)
        suspects.push_back(findSuspects(font, codePoints, ownGlyphs));
    CodePageFont out;
    // Starts with blank rows everywhere, so code 0 and the codes that find no glyph need no
    // further work.
    out.glyphs.fill(Glyph(static_cast<std::size_t>(height), 0));
    out.direct = 1;  // code 0 is blank by design
    for (int code = 1; code < kCodeCount; ++code) {
        const char32_t wanted = codePoints[code];
        if (const auto own = ownGlyphs.find(wanted); own != ownGlyphs.end()) {
            out.glyphs[code] = own->second;
            out.own.push_back(code);
        } else if (const auto glyph = directGlyph(fonts, suspects, wanted, code, true)) {
            out.glyphs[code] = *glyph;
            // Served by a font under its own code point; which font it was is not recorded.
            ++out.direct;
        } else if (const auto other = substituteGlyph(fonts, wanted)) {
            out.glyphs[code] = *other;
            out.filled.push_back(code);
        } else if (const auto suspect = directGlyph(fonts, suspects, wanted, code, false)) {
            // A shape shared with another code is still better than nothing. It counts as direct,
            // because the font does list it for this character.
            out.glyphs[code] = *suspect;
            ++out.direct;
        } else {
            out.blank.push_back(code);
        }
    }
    return out;
}

}  // namespace vellox::tools
