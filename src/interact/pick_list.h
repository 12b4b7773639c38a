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

namespace vellox {

struct Session;

// The limits of a list's texts; longer ones are cut short.
constexpr std::size_t kPickTitleMax = 79;
constexpr std::size_t kPickSegmentMax = 79;
constexpr std::size_t kPickReturnTextMax = 39;

namespace PickListStates {
constexpr std::uint8_t kNone = 0;
constexpr std::uint8_t kOpen = 1;
// Set by a button whose style resets the screen.
constexpr std::uint8_t kResetButton = 2;
}  // namespace PickListStates

struct PickList {
    // A list is on the screen and has not been closed yet.
    bool open = false;
    // The list's top-left corner, where the saved background goes back.
    std::int16_t cornerX = 0;
    std::int16_t cornerY = 0;
    bool backgroundSaved = false;
    // Mouse fields the list added.
    std::uint16_t choiceCount = 0;
};

// Draws the list described by `text` (what follows the "((" up to the end of
// the command's text), adds its choice fields and confines the pointer.
void openPickList(Session& s, std::string_view text);
// Puts the saved background back, frees the pointer and removes the choice
// fields.
void closePickList(Session& s);

}  // namespace vellox
