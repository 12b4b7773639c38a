// The state of the pick list: whether one is open, where, and its choices.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellox {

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

}  // namespace vellox
