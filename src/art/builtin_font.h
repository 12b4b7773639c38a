// The art mode's default font, built into the program: code page 437 at
// 8x16, the VGA text mode's, generated at build time from Debian's console
// fonts (tools/make_art_fonts.cpp). Glyph c occupies bytes 16c .. 16c+15, top
// row first; bit 7 of a row is its leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace vellox::art {

extern const std::array<std::uint8_t, 4096> kCp437Font8x16;

}  // namespace vellox::art
