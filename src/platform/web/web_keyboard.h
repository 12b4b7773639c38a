// The browser's keyboard as the bytes a DOS program read from it: the page
// names each key press by what the key is (KeyboardEvent.key) and where it
// sits (KeyboardEvent.code), and this turns it into one byte, or 0 and a
// scan code for an extended key, as the desktop host does for its keys.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc_keyboard.h"

namespace vellox {

// The keys that are not characters, numbered as the page's script numbers
// them (apps/vellox-web/site/vellox-page.js, kNamedKeys): keep both in step.
enum class WebKey : int {
    Character = 0,  // the key types `character`
    Escape,
    Enter,
    Backspace,
    Tab,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    F1,  // F1..F12 follow in order
    F12 = F1 + 11,
    Other,  // a key the program does not read (Shift alone, media keys, ...)
};

struct WebKeyPress {
    WebKey key = WebKey::Other;
    char32_t character = 0;  // for WebKey::Character
    // The letter or digit of the key's place on the keyboard ('a'..'z',
    // '0'..'9'), or 0: Alt and Ctrl chords go by place, as on a PC.
    char placeCharacter = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;    // the left Alt key (the right one is AltGr on many layouts)
    bool altGr = false;  // the right Alt key
};

using WebKeyBytes = pc::KeyBytes;

// The bytes of a key press; nothing for a key the program does not read or
// a character code page 437 lacks.
WebKeyBytes translateWebKey(const WebKeyPress& press);

}  // namespace vellox
