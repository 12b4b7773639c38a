// The teletype's parser state: where in an escape sequence, WWIV code or
// information code the byte stream is.
#pragma once

#include <array>
#include <cstdint>

namespace vellox {

enum class AnsiState : std::uint8_t {
    Normal,
    Escape,
    Param1,
    Param2,
    Param3,
    Param4,
    WwivColour,
    InfoFirst,
    InfoCode,  // the last: the teletype's table counts the states by it
};

// The sequence state is never reset: a sequence left open at the end of one file continues with
// the bytes of the next.
struct AnsiParser {
    AnsiState state = AnsiState::Normal;
    std::uint8_t lastByte = 0;
    std::uint8_t byteBefore = 0;
    // Up to two digits and a NUL each.
    std::array<std::array<char, 3>, 4> params{};
    std::int16_t savedColumn = 0;
    std::int16_t savedRow = 0;
    // Set by ESC[1!, cleared by ESC[2! and when a file starts: the
    // dispatcher then hands every byte to the teletype.
    bool ripCommandsOff = false;
};

}  // namespace vellox
