// The mouse-field table: rectangles of the screen with the host text that a
// click on them sends.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "interact/mouse_field_state.h"

namespace vellox {

// Where the next field's text starts in the pool.
std::size_t textPoolEnd(const MouseFieldTable& table);

// Appends a field, converting '^' + letter to a control character. A field
// that does not fit (table full, or no room for even an empty text) is
// refused and false is returned; a text longer than the room left in the
// pool is shortened to fit. Scene fields leave the last slot and the room
// for one "Next" text to the viewer.
bool addMouseField(MouseFieldTable& table, int left, int top, int right, int bottom, int hotKey,
                   std::uint8_t flags, std::string_view text, FieldOwner owner = FieldOwner::Scene);

// `text` with each '^' followed by a letter made that control character
// ("^M" a carriage return), as a field's host text is stored.
std::string withControlLetters(std::string_view text);

// The host text of field i, up to its NUL.
std::string_view hostTextOf(const MouseFieldTable& table, std::size_t index);

// How many pool bytes `text` takes once its "^" letters are converted, up
// to a NUL and without the NUL itself.
std::size_t pooledLength(std::string_view text);

// The text that starts at byte `position` of the pool, up to its NUL or the
// end of the pool; empty when the position lies outside the pool.
std::string_view pooledTextAt(const MouseFieldTable& table, std::uint32_t position);

}  // namespace vellox
