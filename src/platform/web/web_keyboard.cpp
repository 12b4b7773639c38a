#include "platform/web/web_keyboard.h"

#include <optional>

#include "platform/cp437.h"

namespace vellox {

namespace {

constexpr std::uint8_t kEsc = 27;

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

WebKeyBytes oneByte(std::uint8_t byte) {
    return WebKeyBytes{{byte, 0}, 1};
}
WebKeyBytes extended(std::uint8_t scan) {
    return WebKeyBytes{{0, scan}, 2};
}

bool leftAltOnly(const WebKeyPress& press) {
    return press.alt && !press.ctrl && !press.altGr;
}

WebKeyBytes functionKey(const WebKeyPress& press) {
    const int index = static_cast<int>(press.key) - static_cast<int>(WebKey::F1);
    const bool f11OrF12 = index >= 10;
    std::uint8_t base = 0;
    if (press.alt)
        base = f11OrF12 ? kScanAltF11 : kScanAltF1;
    else if (press.ctrl)
        base = f11OrF12 ? kScanCtrlF11 : kScanCtrlF1;
    else if (press.shift)
        base = f11OrF12 ? kScanShiftF11 : kScanShiftF1;
    else
        base = f11OrF12 ? kScanF11 : kScanF1;
    return extended(static_cast<std::uint8_t>(base + (f11OrF12 ? index - 10 : index)));
}

std::optional<std::uint8_t> editingScanCode(WebKey key) {
    switch (key) {
        case WebKey::ArrowUp:
            return kScanUp;
        case WebKey::ArrowDown:
            return kScanDown;
        case WebKey::ArrowLeft:
            return kScanLeft;
        case WebKey::ArrowRight:
            return kScanRight;
        case WebKey::Home:
            return kScanHome;
        case WebKey::End:
            return kScanEnd;
        case WebKey::PageUp:
            return kScanPageUp;
        case WebKey::PageDown:
            return kScanPageDown;
        case WebKey::Insert:
            return kScanInsert;
        case WebKey::Delete:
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

std::optional<WebKeyBytes> altChord(char place) {
    if (place >= 'a' && place <= 'z')
        return extended(kLetterScanCodes[static_cast<std::size_t>(place - 'a')]);
    if (place >= '1' && place <= '9')
        return extended(static_cast<std::uint8_t>(kScanAlt1 + (place - '1')));
    if (place == '0') return extended(static_cast<std::uint8_t>(kScanAlt1 + 9));
    return std::nullopt;
}

WebKeyBytes characterKey(const WebKeyPress& press) {
    if (leftAltOnly(press))
        if (auto chord = altChord(press.placeCharacter)) return *chord;
    // Ctrl with a letter types the control character, as on a PC keyboard.
    if (press.ctrl && !press.alt && press.placeCharacter >= 'a' && press.placeCharacter <= 'z')
        return oneByte(static_cast<std::uint8_t>(press.placeCharacter - 'a' + 1));
    if (press.ctrl && !press.altGr) return {};
    if (auto byte = cp437FromUnicode(press.character)) return oneByte(*byte);
    return {};
}

}  // namespace

WebKeyBytes translateWebKey(const WebKeyPress& press) {
    switch (press.key) {
        case WebKey::Character:
            return characterKey(press);
        case WebKey::Escape:
            return oneByte(kEsc);
        case WebKey::Enter:
            return oneByte(press.ctrl ? 10 : 13);
        case WebKey::Backspace:
            if (leftAltOnly(press)) return extended(kScanAltBackspace);
            return oneByte(press.ctrl ? 127 : 8);
        case WebKey::Tab:
            return press.shift ? extended(kScanShiftTab) : oneByte(9);
        case WebKey::Other:
            return {};
        default:
            break;
    }
    if (press.key >= WebKey::F1 && press.key <= WebKey::F12) return functionKey(press);
    if (auto scan = editingScanCode(press.key))
        return extended(press.ctrl ? withCtrl(*scan) : *scan);
    return {};
}

}  // namespace vellox
