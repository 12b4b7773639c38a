// The PC keyboard as a DOS program read it: one byte for most keys, or 0 and
// the key's scan code for an extended key (cursor and editing keys, function
// keys, Alt chords). The desktop and the web host both translate their own
// key events into these bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vellox::pc {

// What a key press delivers to the program: nothing, one byte, or 0 and a
// scan code.
struct KeyBytes {
    std::array<std::uint8_t, 2> bytes{};
    int count = 0;
};

constexpr KeyBytes oneByte(std::uint8_t byte) {
    return KeyBytes{{byte, 0}, 1};
}
constexpr KeyBytes extended(std::uint8_t scan) {
    return KeyBytes{{0, scan}, 2};
}

// Scan codes of the extended keys, delivered after a 0 byte.
constexpr std::uint8_t kScanShiftTab = 15, kScanAltBackspace = 14, kScanHome = 71, kScanUp = 72,
                       kScanPageUp = 73, kScanLeft = 75, kScanRight = 77, kScanEnd = 79,
                       kScanDown = 80, kScanPageDown = 81, kScanInsert = 82, kScanDelete = 83;

// The modifier that picks a function key's code, the strongest held.
enum class KeyModifier { None, Shift, Ctrl, Alt };

// Function key F1 + `index` (0 to 11) with the modifier.
KeyBytes functionKey(int index, KeyModifier modifier);
// The code of a cursor or editing key's scan code with Ctrl held.
std::uint8_t withCtrl(std::uint8_t scan);
// Alt with the key whose place on the keyboard is `place` ('a' to 'z', '0'
// to '9'); nothing for another place.
std::optional<KeyBytes> altChord(char place);

}  // namespace vellox::pc
