// Base-36 parameter fields and the abandoning of a malformed command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vellox {

struct Session;

// Thrown by abortCommand and caught only by runScene: the command is
// abandoned with the offending byte (-1 at the end of input).
struct CommandAborted {
    std::int16_t offendingByte;
};

[[noreturn]] void abortCommand(std::int16_t offendingByte);

// Reads buffer.size() - 1 characters (skipping CR and LF) and a NUL. With
// `check`, a character that is not a letter or digit abandons the command.
void readField(Session& s, std::span<char> buffer, bool check);
void readCheckedField(Session& s, std::span<char> buffer);
// k digits (1..9), converted as base 36; the low 16 bits.
std::int16_t readNumber(Session& s, int digits);
// strtol(text, base 36), low 16 bits.
std::int16_t base36Value(const char* text);

bool isAsciiAlphanumeric(std::uint8_t b);

// Free text after a command's fields: every byte up to the first '|', line
// end or end of input. Only the first `keep` go to `text`, but the whole text
// is read so the next command is found where it starts. Returns the byte that
// ended the text.
std::int16_t readText(Session& s, std::string& text, std::size_t keep);

// Decides which unescaped byte ends an escaped text.
using TextStop = bool (*)(std::int16_t b);

// Free text in which a backslash takes the byte after it literally, so "\|"
// and "\\" are characters of the text: the bytes from `first` on, up to one
// for which `stops` is true or the end of input after a backslash. The first
// `keep` characters go to `text`; returns the byte that ended the text.
std::int16_t readEscapedText(Session& s, std::int16_t first, std::string& text, std::size_t keep,
                             TextStop stops);
// The same from the next byte of the scene, up to a '|', line end or end of
// input.
std::int16_t readEscapedText(Session& s, std::string& text, std::size_t keep);

// The text of a C string held in `text`: everything before the first NUL.
std::string_view upToNul(std::string_view text);

}  // namespace vellox
