#include "platform/sdl/sdl_keyboard.h"

#include <SDL.h>

#include "platform/dos/dos_constants.h"

namespace vellox {

namespace {

// Scan codes of the extended keys, delivered after a 0 byte.
constexpr std::uint8_t kScanShiftTab = 15, kScanAltBackspace = 14, kScanHome = 71, kScanUp = 72,
                       kScanPageUp = 73, kScanLeft = 75, kScanRight = 77, kScanEnd = 79,
                       kScanDown = 80, kScanPageDown = 81, kScanInsert = 82, kScanDelete = 83;
// F1..F10 plain, with Shift, with Ctrl and with Alt; F11 and F12 likewise.
constexpr std::uint8_t kScanF1 = 59, kScanShiftF1 = 84, kScanCtrlF1 = 94, kScanAltF1 = 104;
constexpr std::uint8_t kScanF11 = 133, kScanShiftF11 = 135, kScanCtrlF11 = 137, kScanAltF11 = 139;
// Alt with a digit: 1..9 then 0.
constexpr std::uint8_t kScanAlt1 = 120;

// Alt with a letter delivers the scan code of the letter's key.
constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a..m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n..z
};

enum class Modifier { None, Shift, Ctrl, Alt };

KeyBytes oneByte(std::uint8_t byte) {
    return KeyBytes{{byte, 0}, 1};
}
KeyBytes extended(std::uint8_t scan) {
    return KeyBytes{{0, scan}, 2};
}

bool leftAltOnly(unsigned modifiers) {
    return (modifiers & KMOD_LALT) != 0 && (modifiers & (KMOD_CTRL | KMOD_RALT | KMOD_MODE)) == 0;
}

// The modifier that picks a function key's code; Alt counts only as the
// left Alt key (the right one is AltGr on many layouts).
Modifier functionKeyModifier(unsigned modifiers) {
    if (modifiers & KMOD_LALT) return Modifier::Alt;
    if (modifiers & KMOD_CTRL) return Modifier::Ctrl;
    if (modifiers & KMOD_SHIFT) return Modifier::Shift;
    return Modifier::None;
}

std::optional<KeyBytes> functionKey(int keycode, unsigned modifiers) {
    const Modifier modifier = functionKeyModifier(modifiers);
    if (keycode >= SDLK_F1 && keycode <= SDLK_F10) {
        const std::uint8_t base = modifier == Modifier::Alt     ? kScanAltF1
                                  : modifier == Modifier::Ctrl  ? kScanCtrlF1
                                  : modifier == Modifier::Shift ? kScanShiftF1
                                                                : kScanF1;
        return extended(static_cast<std::uint8_t>(base + (keycode - SDLK_F1)));
    }
    if (keycode == SDLK_F11 || keycode == SDLK_F12) {
        const std::uint8_t base = modifier == Modifier::Alt     ? kScanAltF11
                                  : modifier == Modifier::Ctrl  ? kScanCtrlF11
                                  : modifier == Modifier::Shift ? kScanShiftF11
                                                                : kScanF11;
        return extended(static_cast<std::uint8_t>(base + (keycode == SDLK_F12 ? 1 : 0)));
    }
    return std::nullopt;
}

// The cursor and editing keys by what they do; the keypad's keys count
// when Num Lock is off (with it on they type digits through text input).
std::optional<std::uint8_t> editingScanCode(int keycode, unsigned modifiers) {
    const bool keypadEditing = (modifiers & KMOD_NUM) == 0;
    switch (keycode) {
        case SDLK_UP:
            return kScanUp;
        case SDLK_DOWN:
            return kScanDown;
        case SDLK_LEFT:
            return kScanLeft;
        case SDLK_RIGHT:
            return kScanRight;
        case SDLK_HOME:
            return kScanHome;
        case SDLK_END:
            return kScanEnd;
        case SDLK_PAGEUP:
            return kScanPageUp;
        case SDLK_PAGEDOWN:
            return kScanPageDown;
        case SDLK_INSERT:
            return kScanInsert;
        case SDLK_DELETE:
            return kScanDelete;
        default:
            break;
    }
    if (!keypadEditing) return std::nullopt;
    switch (keycode) {
        case SDLK_KP_8:
            return kScanUp;
        case SDLK_KP_2:
            return kScanDown;
        case SDLK_KP_4:
            return kScanLeft;
        case SDLK_KP_6:
            return kScanRight;
        case SDLK_KP_7:
            return kScanHome;
        case SDLK_KP_1:
            return kScanEnd;
        case SDLK_KP_9:
            return kScanPageUp;
        case SDLK_KP_3:
            return kScanPageDown;
        case SDLK_KP_0:
            return kScanInsert;
        case SDLK_KP_PERIOD:
            return kScanDelete;
        default:
            return std::nullopt;
    }
}

// Ctrl with a cursor or editing key has codes of its own.
std::uint8_t withCtrl(std::uint8_t scan) {
    switch (scan) {
        case kScanLeft:
            return 115;
        case kScanRight:
            return 116;
        case kScanEnd:
            return 117;
        case kScanPageDown:
            return 118;
        case kScanHome:
            return 119;
        case kScanPageUp:
            return 132;
        case kScanUp:
            return 141;
        case kScanDown:
            return 145;
        case kScanInsert:
            return 146;
        case kScanDelete:
            return 147;
        default:
            return scan;
    }
}

std::optional<KeyBytes> altChord(int keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return extended(kLetterScanCodes[static_cast<std::size_t>(keycode - SDLK_a)]);
    if (keycode >= SDLK_1 && keycode <= SDLK_9)
        return extended(static_cast<std::uint8_t>(kScanAlt1 + (keycode - SDLK_1)));
    if (keycode == SDLK_0) return extended(static_cast<std::uint8_t>(kScanAlt1 + 9));
    return std::nullopt;
}

}  // namespace

KeyBytes translateKey(int sdlKeycode, unsigned sdlModifiers) {
    const bool shift = (sdlModifiers & KMOD_SHIFT) != 0;
    const bool ctrl = (sdlModifiers & KMOD_CTRL) != 0;
    const bool alt = (sdlModifiers & (KMOD_ALT | KMOD_GUI)) != 0;
    switch (sdlKeycode) {
        case SDLK_ESCAPE:
            return oneByte(dos::kEscape);
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return oneByte(ctrl ? 10 : dos::kCarriageReturn);
        case SDLK_BACKSPACE:
            if (leftAltOnly(sdlModifiers)) return extended(kScanAltBackspace);
            return oneByte(ctrl ? 127 : 8);
        case SDLK_TAB:
            return shift ? extended(kScanShiftTab) : oneByte(9);
        default:
            break;
    }
    if (auto key = functionKey(sdlKeycode, sdlModifiers)) return *key;
    if (auto scan = editingScanCode(sdlKeycode, sdlModifiers))
        return extended(ctrl ? withCtrl(*scan) : *scan);
    if (leftAltOnly(sdlModifiers))
        if (auto key = altChord(sdlKeycode)) return *key;
    // Ctrl with a letter types the control character, as on a PC keyboard.
    if (ctrl && !alt && sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
        return oneByte(static_cast<std::uint8_t>(sdlKeycode - SDLK_a + 1));
    return {};
}

bool isAltChord(int sdlKeycode, unsigned sdlModifiers) {
    return leftAltOnly(sdlModifiers) && altChord(sdlKeycode).has_value();
}

}  // namespace vellox
