// The teletype: the single entry for text. It interprets ANSI escape
// sequences (an explicit state table), WWIV colour codes, information codes
// and form feed, and hands every other byte to putTextChar.
#pragma once

#include <cstdint>
#include <string_view>

#include "textwin/teletype_state.h"

namespace vellox {

struct Session;

void teletypeByte(Session& s, std::uint8_t c);

// What a terminal answers in a call to a board's ESC[! (and ESC[0!): the
// RIPscrip version it draws.
inline constexpr std::string_view kRipVersionAnswer = "RIPSCRIP015400";
// Its answer to ESC[c and ESC[0c (device attributes): a VT100 with no
// options, the answer boards that ask expect of an ANSI terminal.
inline constexpr std::string_view kDeviceAttributesAnswer = "\x1b[?1;0c";

}  // namespace vellox
