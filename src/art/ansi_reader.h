// ANSI art read into a canvas, as an art editor's text mode showed it.
//
// Bytes that stay controls: CR (column 0), LF (the next line, at column 0:
// art saved on Unix has bare line feeds), TAB (the next multiple of 8), ESC
// (starts a sequence) and Ctrl-Z (the end of the content, as DOS's end-of-
// file mark). Every other byte, the codes below 32 and 0x7F included, is the
// glyph of its code: art uses the faces, hearts and suns of those codes as
// pictures. A glyph written in the last column moves the cursor to the start
// of the next line, as the DOS console did; the canvas never scrolls, it
// grows.
//
// Sequences have ECMA-48's shape (ESC [, parameter bytes 0x30-0x3F,
// intermediate bytes 0x20-0x2F, a final byte 0x40-0x7E) and are consumed
// whole; those with a private marker ("ESC[?7h", "ESC[?33h") or an
// intermediate byte, and unknown ones, do nothing. A byte outside that shape
// inside a sequence ends it, undone, and is read as if no sequence had been
// open. ':' separates parameters as ';' does. Understood: cursor up, down,
// forward, back (A B C D), next and previous line (E F), column (G), row (d),
// position (H f), erase in display (J: 2 clears what was drawn and homes the
// cursor) and in line (K), save and restore (s u, and ESC 7 / ESC 8), the
// 24-bit colours of art editors (ESC[1;R;G;Bt foreground, ESC[0;R;G;Bt
// background) and SGR: 0 1 5 6 7 8 22 25 27 28, 30-37 39 40-47 49, 90-97
// 100-107, 38;2;R;G;B and 48;2;R;G;B, 38;5;N and 48;5;N.
#pragma once

#include <cstdint>
#include <span>

#include "art/canvas.h"

namespace vellox::art {

struct AnsiOptions {
    int columns = 80;
    // Blink (SGR 5) gives a bright background instead of blinking text.
    bool iceColours = false;
};

Canvas readAnsi(std::span<const std::uint8_t> content, const AnsiOptions& options);

}  // namespace vellox::art
