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
#include <string>
#include <string_view>

#include "interact/pick_list_state.h"

namespace vellox {

struct Session;
namespace bgi {
class Graphics;
}

// The box of a pick list, without its choices: centred on the screen, a
// title above rows of text, each row a raised frame in a sunken well. The
// scenes' lists are drawn in it, and so is any other list of ours.
struct PickListLook {
    std::string title;  // empty when the list has none
    int rows = 0;
    int halfWidth = 0;   // 4 pixels for each character of the widest row
    int halfHeight = 0;  // 6 pixels for each row

    // A look for `rows` rows of at most `columns` characters.
    static PickListLook forRows(std::string title, int rows, int columns);
};

// Where row `k`'s text starts, and the rectangle its choice's field covers
// (which a highlight inverts).
struct PickListRow {
    int textX, textY;
    int left, top, right, bottom;
};
PickListRow pickListRow(const PickListLook& look, int k);

// Draws the box, its rows and the title, and puts back the settings it
// changed.
void drawPickListBox(bgi::Graphics& g, const PickListLook& look);

// Draws the list described by `text` (what follows the "((" up to the end of
// the command's text), adds its choice fields and confines the pointer.
void openPickList(Session& s, std::string_view text);
// Puts the saved background back, frees the pointer and removes the choice
// fields.
void closePickList(Session& s);

}  // namespace vellox
