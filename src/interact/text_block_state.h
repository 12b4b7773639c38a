// The text block's region and how far it is filled.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellox {

// The region and how far it is filled, in screen coordinates. A reset does
// not touch it, so a block carries over from one file to the next.
struct TextBlock {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
    // Pixels from `top` to the top of the next line.
    std::int16_t nextLineOffset = 0;
};

// A line of a block holds at most this many characters; the rest of a longer
// line is read and dropped.
constexpr std::size_t kTextBlockLineMax = 255;

}  // namespace vellox
