// The keyboard as a DOS program read it: one byte per key, or 0 and the
// key's scan code for an extended key (cursor keys, function keys, Alt with
// a letter), and typed text in code page 437.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/pc_keyboard.h"

namespace vellox {

// The bytes a key press delivers to the program: nothing, one byte, or 0 and
// a scan code for an extended key. Printable characters come from text
// input instead (see cp437FromUnicode).
using KeyBytes = pc::KeyBytes;
KeyBytes translateKey(int sdlKeycode, unsigned sdlModifiers);

// Whether the press of `sdlKeycode` with these modifiers is an Alt key
// chord whose typed character must not arrive as text as well.
bool isAltChord(int sdlKeycode, unsigned sdlModifiers);

}  // namespace vellox
