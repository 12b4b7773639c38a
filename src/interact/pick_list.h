// Pick lists: a pop-up box of choices in the middle of the screen, opened by
// a "((" in the text of the text-variable command. Each choice becomes a
// mouse field whose host text is the choice's return text; the pointer is
// kept inside the choices until the file loop closes the list.
//
// Text after the "((": an optional '*' (skipped), an optional title ended by
// "::", then the choices separated by ',' up to "))". A choice is an
// optional return text ended by '@', then its label; in the label '_' or '~'
// switches between black and blue, and the letter after a switch to blue is
// the choice's hot key.
#pragma once

#include <cstdint>
#include <string_view>

#include "interact/pick_list_state.h"

namespace vellox {

struct Session;

// Draws the list described by `text` (what follows the "((" up to the end of
// the command's text), adds its choice fields and confines the pointer.
void openPickList(Session& s, std::string_view text);
// Puts the saved background back, frees the pointer and removes the choice
// fields.
void closePickList(Session& s);

}  // namespace vellox
