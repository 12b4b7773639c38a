// The mouse-field table: rectangles of the screen with the host text that a
// click on them sends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vellox {

// The "Next" text: Ctrl-A followed by Next, the host text that requests the
// next file.
inline constexpr std::string_view kNextText{"\x01Next", 5};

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

struct MousePressState {
    // A copy of the field the last press hit, so a release acts on the field
    // as it was even if the table changed in between.
    std::optional<MouseField> currentField;
};

}  // namespace vellox
