// The button style of |1B and the flag words of buttons.
#pragma once

#include <cstdint>

namespace vellox {

namespace ButtonStyleFlags {
constexpr std::uint32_t kClipboardButton = 1;
constexpr std::uint32_t kInvertOnPress = 2;  // handed on to the mouse field
constexpr std::uint32_t kResetScreen = 4;    // handed on as resetOnActivate
constexpr std::uint32_t kChiselled = 8;
constexpr std::uint32_t kRecessed = 16;
constexpr std::uint32_t kDropShadow = 32;
constexpr std::uint32_t kStampToClipboard = 64;
constexpr std::uint32_t kIconButton = 128;
constexpr std::uint32_t kBevelled = 512;
constexpr std::uint32_t kMouseButton = 1024;
constexpr std::uint32_t kUnderlineHotKey = 2048;
constexpr std::uint32_t kSunken = 32768;
}  // namespace ButtonStyleFlags

namespace ButtonLabelFlags {
constexpr std::uint16_t kHighlightHotKey = 2;
constexpr std::uint16_t kLabelAtLeft = 8;
constexpr std::uint16_t kLabelAtRight = 16;
}  // namespace ButtonLabelFlags

// Bits of the |1U button-flags digit.
namespace ButtonFlags {
constexpr int kSelected = 1;       // shown inverted
constexpr int kDefaultButton = 2;  // a second mouse field answering carriage return
}  // namespace ButtonFlags

// Where the label goes relative to the button; any other value puts the
// label's top-left corner on the button's.
enum class LabelOrientation : std::int16_t {
    Above = 0,
    Left = 1,
    Centre = 2,
    Right = 3,
    Below = 4
};

// All zero until the first |1B; only |1B changes it, so it carries over from
// one scene and file to the next.
struct ButtonStyle {
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int16_t orientation = 0;
    std::uint32_t styleFlags = 0;
    std::int16_t bevelSize = 0;
    std::int16_t labelColor = 0;
    std::int16_t shadowColor = 0;
    std::int16_t brightColor = 0;
    std::int16_t darkColor = 0;
    std::int16_t surfaceColor = 0;
    std::int16_t groupNumber = 0;  // kept, means nothing here
    std::uint16_t labelFlags = 0;
    std::int16_t underlineColor = 0;
    std::int16_t cornerColor = 0;
};

}  // namespace vellox
