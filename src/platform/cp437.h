// Code page 437, the character set of the PC's text screen and keyboard:
// typed characters are converted to it and scene paths from it, on every host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellox {

// The code page 437 byte for a typed character, or nothing when the code
// page has no such character (control characters included).
std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint);
// The character a code page 437 byte stands for; bytes below 0x80 are
// themselves, control characters included.
char32_t unicodeFromCp437(std::uint8_t byte);
// The character the text screen shows for a byte: as unicodeFromCp437, but
// the control bytes and DEL are the pictures their glyphs draw (0x1B is
// '←', 0x03 '♥').
char32_t glyphOfCp437(std::uint8_t byte);
// Appends the UTF-8 form of a code point of the Basic Multilingual Plane.
void appendUtf8(std::string& out, char32_t codePoint);
// Code page 437 text as UTF-8; control characters become '?'.
std::string utf8FromCp437(std::string_view text);
// UTF-8 text (a host's file name) in code page 437; a character the code
// page lacks, a control character and a malformed byte each become `missing`.
std::string cp437FromUtf8(std::string_view text, char missing = '?');
// Decodes one UTF-8 sequence at `text`, advancing it; a malformed byte
// gives U+FFFD and advances by one.
char32_t nextCodePoint(const unsigned char*& text);

}  // namespace vellox
