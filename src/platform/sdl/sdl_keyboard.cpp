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

// Unicode code points of the bytes 0x80..0xFF of code page 437.
constexpr std::array<char16_t, 128> kCp437UpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

char32_t nextCodePoint(const unsigned char*& text) {
    const unsigned char lead = *text++;
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t value = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((*text & 0xC0) != 0x80) return 0xFFFD;
        value = (value << 6) | (*text++ & 0x3F);
    }
    return value;
}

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

std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<std::uint8_t>(codePoint);
    for (std::size_t i = 0; i < kCp437UpperHalf.size(); ++i)
        if (kCp437UpperHalf[i] == codePoint) return static_cast<std::uint8_t>(0x80 + i);
    return std::nullopt;
}

std::string utf8FromCp437(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(byte < 0x20 || byte == 0x7F ? '?' : c);
            continue;
        }
        const char32_t code = kCp437UpperHalf[byte - 0x80];
        if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        }
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    return out;
}

}  // namespace vellox
