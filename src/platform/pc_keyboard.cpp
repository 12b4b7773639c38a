/*
 * Turns function keys, Ctrl with cursor or editing keys, and Alt chords into the scan codes a DOS
 * program reads after a 0 byte. functionKey and altChord find the code and wrap it with
 * extended(), ready to deliver as two bytes. withCtrl maps one bare scan code to another and
 * leaves the wrapping to its caller. No state is kept between calls.
 */
#include "platform/pc_keyboard.h"

#include <cstddef>

namespace vellox::pc {

namespace {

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

}  // namespace

KeyBytes functionKey(int index, KeyModifier modifier) {
    // F11 and F12 count from bases of their own, as their codes do not follow F10's: plain F10 is
    // 59 + 9 = 68, but F12 is 133 + 1 = 134.
    const bool f11OrF12 = index >= 10;
    std::uint8_t base = 0;
    switch (modifier) {
        case KeyModifier::Alt:
            base = f11OrF12 ? kScanAltF11 : kScanAltF1;
            break;
        case KeyModifier::Ctrl:
            base = f11OrF12 ? kScanCtrlF11 : kScanCtrlF1;
            break;
        case KeyModifier::Shift:
            base = f11OrF12 ? kScanShiftF11 : kScanShiftF1;
            break;
        case KeyModifier::None:
            base = f11OrF12 ? kScanF11 : kScanF1;
            break;
    }
    return extended(static_cast<std::uint8_t>(base + (f11OrF12 ? index - 10 : index)));
}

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
        // A code with no Ctrl variant here comes back unchanged, such as 15 for Shift+Tab.
        default:
            return scan;
    }
}

std::optional<KeyBytes> altChord(char place) {
    // Only lower case matches; 'A' yields nullopt.
    if (place >= 'a' && place <= 'z')
        return extended(kLetterScanCodes[static_cast<std::size_t>(place - 'a')]);
    if (place >= '1' && place <= '9')
        return extended(static_cast<std::uint8_t>(kScanAlt1 + (place - '1')));
    // The 0 key follows 9 in the run: 120 + 9 = 129.
    if (place == '0') return extended(static_cast<std::uint8_t>(kScanAlt1 + 9));
    return std::nullopt;
}

}  // namespace vellox::pc
