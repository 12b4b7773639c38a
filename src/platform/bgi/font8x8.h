// Font 0: the 8x8 bitmap font in code page 437 order, generated at build time
// from console fonts (tools/make_font8x8.cpp). Glyph c occupies bytes
// 8c .. 8c+7, top row first; bit 7 of a row is its leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace vellox::bgi {

constexpr int kFont8x8GlyphRows = 8;

extern const std::array<std::uint8_t, 2048> kFont8x8;

}  // namespace vellox::bgi
