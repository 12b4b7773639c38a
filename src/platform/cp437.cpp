/*
 * Converts between code page 437 and Unicode with one table for the upper half: indexing it turns
 * a byte into a code point, and a linear search of it goes back. Whole strings go one character at
 * a time, through unicodeFromCp437 and appendUtf8 one way, nextCodePoint and cp437FromUnicode the
 * other. The control pictures work one way only: glyphOfCp437 reads them, but the search does not,
 * so U+2665 has no byte here. The tables are constant, so calls need no order.
 */
#include "platform/cp437.h"

#include <array>

namespace vellox {

namespace {

// Unicode code points of the bytes 0x80..0xFF of code page 437.
constexpr std::array<char16_t, 128> kCp437UpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// What the text screen shows for the control bytes 0x00..0x1F: pictures.
constexpr std::array<char16_t, 32> kCp437ControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t kCp437DeleteGlyph = 0x2302;

}  // namespace

char32_t glyphOfCp437(std::uint8_t byte) {
    if (byte < kCp437ControlGlyphs.size()) return kCp437ControlGlyphs[byte];
    // Tested before the fallback, which would return 0x7F unchanged.
    if (byte == 0x7F) return kCp437DeleteGlyph;
    return unicodeFromCp437(byte);
}

// The caller must ensure a readable byte at `text`, and a NUL or other non-continuation byte after
// a sequence that may be cut short.
char32_t nextCodePoint(const unsigned char*& text) {
    const unsigned char lead = *text++;
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. E2 86 90
    // gives 2, then 0x86, then 0x2190.
    char32_t value = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // The offending byte stays unread, so the next call starts with it.
        if ((*text & 0xC0) != 0x80) return 0xFFFD;
        value = (value << 6) | (*text++ & 0x3F);
    }
    return value;
}

std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<std::uint8_t>(codePoint);
    // The index is the byte's distance from 0x80: U+00E9 is at 2, giving 0x82.
    for (std::size_t i = 0; i < kCp437UpperHalf.size(); ++i)
        if (kCp437UpperHalf[i] == codePoint) return static_cast<std::uint8_t>(0x80 + i);
    return std::nullopt;
}

char32_t unicodeFromCp437(std::uint8_t byte) {
    return byte < 0x80 ? char32_t{byte} : kCp437UpperHalf[byte - 0x80];
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
        return;
    }
    if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    } else {
        // Three bytes are the longest form written, enough for the 16-bit table entries.
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

std::string utf8FromCp437(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could compare as below
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        const bool control = byte < 0x20 || byte == 0x7F;
        appendUtf8(out, control ? U'?' : unicodeFromCp437(byte));
    }
    return out;
}

std::string cp437FromUtf8(std::string_view text, char missing) {
    // A copy ends in a NUL, which stops a sequence cut short at the end.
    const std::string terminated(text);
    std::string out;
    const auto* at = reinterpret_cast<const unsigned char*>(terminated.c_str());
    const auto* end = at + terminated.size();
    // The bound is the length, not the NUL, so an embedded NUL becomes `missing` and conversion
    // goes on.
    while (at < end) {
        const char32_t code = nextCodePoint(at);
        const std::optional<std::uint8_t> byte = cp437FromUnicode(code);
        out.push_back(byte ? static_cast<char>(*byte) : missing);
    }
    return out;
}

}  // namespace vellox
