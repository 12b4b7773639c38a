// The teletype: the single entry for text. It interprets ANSI escape
// sequences (an explicit state table), WWIV colour codes, information codes
// and form feed, and hands every other byte to putTextChar.
#pragma once

#include <array>
#include <cstdint>

namespace vellox {

struct Session;

enum class AnsiState : std::uint8_t {
    Normal,
    Escape,
    Param1,
    Param2,
    Param3,
    Param4,
    WwivColour,
    InfoFirst,
    InfoCode,
};

// Never reset: a sequence left open at the end of one file continues with
// the bytes of the next.
struct AnsiParser {
    AnsiState state = AnsiState::Normal;
    std::uint8_t lastByte = 0;
    std::uint8_t byteBefore = 0;
    // Up to two digits and a NUL each.
    std::array<std::array<char, 3>, 4> params{};
    std::int16_t savedColumn = 0;
    std::int16_t savedRow = 0;
};

void teletypeByte(Session& s, std::uint8_t c);

}  // namespace vellox
