// Base-36 parameter fields and the abandoning of a malformed command.
#pragma once

#include <cstdint>
#include <span>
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

}  // namespace vellox
