// Graphics text: the font command (Y), text at a point (@) and text at the
// current position (T). Text is drawn in the drawing colour, relative to the
// viewport, with its top-left corner at the point.
//
// A text runs to the next '|', line end or the end of the file. A text
// longer than its buffer (254 characters for @, 255 for T) is still read to
// its end, so the next command is found where it should be; the characters
// beyond the buffer are dropped and only the first ones are drawn.
#pragma once

#include <cstdint>

namespace vellox {

struct Session;

void selectFontStyle(Session& s);
// Both hand back the byte that ended the text.
std::int16_t drawTextAt(Session& s);
std::int16_t drawTextHere(Session& s);

}  // namespace vellox
