// The mouse-field table: rectangles of the screen with the host text that a
// click on them sends.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vellox {

constexpr std::size_t kMaxMouseFields = 128;
constexpr std::size_t kTextPoolSize = 4096;

namespace MouseFieldFlags {
constexpr std::uint8_t kInvertOnPress = 2;
constexpr std::uint8_t kResetOnActivate = 4;
}  // namespace MouseFieldFlags

struct MouseField {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
    std::uint16_t hotKey = 0;
    std::uint8_t flags = 0;
    std::uint32_t hostText = 0;  // byte position of the text in textPool
};

struct MouseFieldTable {
    std::array<MouseField, kMaxMouseFields> fields{};
    std::uint16_t fieldCount = 0;
    std::array<char, kTextPoolSize> textPool{};
};

// Who adds a field. The viewer's own next-file fields (the status line
// after every scene) may use a slot and pool room that scenes cannot take,
// so a scene that fills the table still leaves the status line working.
enum class FieldOwner : std::uint8_t { Scene, Viewer };

// Where the next field's text starts in the pool.
std::size_t textPoolEnd(const MouseFieldTable& table);

// Appends a field, converting '^' + letter to a control character. A field
// that does not fit (table full, or no room for even an empty text) is
// refused and false is returned; a text longer than the room left in the
// pool is shortened to fit. Scene fields leave the last slot and the room
// for one "Next" text to the viewer.
bool addMouseField(MouseFieldTable& table, int left, int top, int right, int bottom, int hotKey,
                   std::uint8_t flags, std::string_view text, FieldOwner owner = FieldOwner::Scene);

// The host text of field i, up to its NUL.
std::string_view hostTextOf(const MouseFieldTable& table, std::size_t index);

// The text that starts at byte `position` of the pool, up to its NUL or the
// end of the pool; empty when the position lies outside the pool.
std::string_view pooledTextAt(const MouseFieldTable& table, std::uint32_t position);

}  // namespace vellox
