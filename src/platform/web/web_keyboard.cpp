/*
 * Turns one browser key press into a single byte, an extended key or nothing. translateWebKey
 * settles Escape, Enter, Backspace and Tab itself, hands typed characters to characterKey, and
 * tries what is left first as a function key, then as an editing key. No state is kept between
 * calls, so the result rests on the one press alone.
 */
#include "platform/web/web_keyboard.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/dos/dos_constants.h"

namespace vellox {

namespace {

using namespace pc;  // the key bytes and the scan codes

bool leftAltOnly(const WebKeyPress& press) {
    return press.alt && !press.ctrl && !press.altGr;
}

WebKeyBytes functionKeyOf(const WebKeyPress& press) {
    // With several modifiers held, Alt wins over Ctrl, and Ctrl over Shift.
    const KeyModifier modifier = press.alt     ? KeyModifier::Alt
                                 : press.ctrl  ? KeyModifier::Ctrl
                                 : press.shift ? KeyModifier::Shift
                                               : KeyModifier::None;
    // The number passed counts from 0, so F3 goes as 2; this holds only while F1 to F12 stay
    // consecutive in WebKey.
    return pc::functionKey(static_cast<int>(press.key) - static_cast<int>(WebKey::F1), modifier);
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

WebKeyBytes characterKey(const WebKeyPress& press) {
    // An Alt press whose place has no chord falls through and can still type its character.
    if (leftAltOnly(press))
        if (auto chord = altChord(press.placeCharacter)) return *chord;
    // Ctrl with a letter types the control character, as on a PC keyboard.
    if (press.ctrl && !press.alt && press.placeCharacter >= 'a' && press.placeCharacter <= 'z')
        return oneByte(static_cast<std::uint8_t>(press.placeCharacter - 'a' + 1));
    // Ctrl with anything else types nothing, unless AltGr is held too: then the character the
    // press produced still counts.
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
            return oneByte(dos::kEscape);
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
    // F2 to F11 have no enumerators of their own, so a range test takes the place of switch cases.
    if (press.key >= WebKey::F1 && press.key <= WebKey::F12) return functionKeyOf(press);
    if (auto scan = editingScanCode(press.key))
        return extended(press.ctrl ? withCtrl(*scan) : *scan);
    return {};
}

}  // namespace vellox
