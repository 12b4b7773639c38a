// The bounds DOS sets and the control characters and mouse-driver bits the
// layers share, so each is written once. Every layer may include this.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellox::dos {

// The longest path DOS takes, in characters; a longer one names no file.
constexpr std::size_t kPathMax = 66;

// Control characters as scene bytes and as keys.
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kEscape = 0x1B;
// Ctrl-Z, DOS's end-of-file mark: what follows it in a file is no content.
constexpr std::uint8_t kEndOfFileMark = 0x1A;

// The mouse driver's button state: one bit per button.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;
// The events an event handler is installed for: the left button pressed or
// released.
constexpr int kLeftPressedEvent = 2;
constexpr int kLeftReleasedEvent = 4;

}  // namespace vellox::dos
