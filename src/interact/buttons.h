// Buttons: |1B chooses the style (size, label placement, colours and the flag
// words of decorations and behaviour), each |1U draws one button in it. A
// button may carry an icon or the clipboard image as its face, a label with a
// marked hot key, and a host text that its mouse field sends when clicked.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellox {

struct Session;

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

// A button's working buffers: longer icon names and label parts are cut
// short (the rest of the text is read and dropped).
constexpr std::size_t kButtonIconNameMax = 79;
constexpr std::size_t kButtonLabelPartMax = 303;

// Stroked fonts 1..10 and character sizes 1..10.
constexpr int kBaselineFonts = 10;
constexpr int kBaselineSizes = 10;

// How far a label in a stroked font is raised before it is drawn, so that
// labels of every font sit alike on the button. Font 0 and fonts above 10
// get 0; sizes above 10 use size 10's entry.
int fontBaselineTable(int font, int charSize);

// |1B width:2 height:2 orientation:2 styleFlags:4 bevelSize:2 labelColor:2
// shadowColor:2 brightColor:2 darkColor:2 surfaceColor:2 groupNumber:2
// labelFlags:2 underlineColor:2 cornerColor:2 reserved:6. Each field is
// stored as soon as it is read.
void defineButtonStyle(Session& s);

// |1U left:2 top:2 right:2 bottom:2 hotKey:2 flags:1 reserved:1 text, the
// text being icon name "<>" label "<>" host text. Returns the byte that
// ended the text.
std::int16_t drawButton(Session& s);

}  // namespace vellox
