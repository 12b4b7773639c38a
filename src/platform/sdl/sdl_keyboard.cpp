#include "platform/sdl/sdl_keyboard.h"

#include <SDL.h>

#include "platform/dos/dos_constants.h"

namespace vellox {

namespace {

using namespace pc;  // the key bytes and the scan codes

bool leftAltOnly(unsigned modifiers) {
    return (modifiers & KMOD_LALT) != 0 && (modifiers & (KMOD_CTRL | KMOD_RALT | KMOD_MODE)) == 0;
}

// The modifier that picks a function key's code; Alt counts only as the
// left Alt key (the right one is AltGr on many layouts).
KeyModifier functionKeyModifier(unsigned modifiers) {
    if (modifiers & KMOD_LALT) return KeyModifier::Alt;
    if (modifiers & KMOD_CTRL) return KeyModifier::Ctrl;
    if (modifiers & KMOD_SHIFT) return KeyModifier::Shift;
    return KeyModifier::None;
}

std::optional<KeyBytes> functionKeyOf(int keycode, unsigned modifiers) {
    if (keycode >= SDLK_F1 && keycode <= SDLK_F10)
        return pc::functionKey(keycode - SDLK_F1, functionKeyModifier(modifiers));
    if (keycode == SDLK_F11 || keycode == SDLK_F12)
        return pc::functionKey(keycode == SDLK_F12 ? 11 : 10, functionKeyModifier(modifiers));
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

// The place on the keyboard of a letter or digit key, for Alt chords.
char placeOf(int keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<char>('a' + (keycode - SDLK_a));
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return static_cast<char>('0' + (keycode - SDLK_0));
    return 0;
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
    if (auto key = functionKeyOf(sdlKeycode, sdlModifiers)) return *key;
    if (auto scan = editingScanCode(sdlKeycode, sdlModifiers))
        return extended(ctrl ? withCtrl(*scan) : *scan);
    if (leftAltOnly(sdlModifiers))
        if (auto key = altChord(placeOf(sdlKeycode))) return *key;
    // Ctrl with a letter types the control character, as on a PC keyboard.
    if (ctrl && !alt && sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
        return oneByte(static_cast<std::uint8_t>(sdlKeycode - SDLK_a + 1));
    return {};
}

bool isAltChord(int sdlKeycode, unsigned sdlModifiers) {
    return leftAltOnly(sdlModifiers) && altChord(placeOf(sdlKeycode)).has_value();
}

}  // namespace vellox
