// The teletype: the single entry for text. It interprets ANSI escape
// sequences (an explicit state table), WWIV colour codes, information codes
// and form feed, and hands every other byte to putTextChar.
#pragma once

#include <cstdint>

#include "textwin/teletype_state.h"

namespace vellox {

struct Session;

void teletypeByte(Session& s, std::uint8_t c);

}  // namespace vellox
