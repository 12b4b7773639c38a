// Text blocks: a rectangular region of the screen into which lines of
// graphics text are written one below the other (|1T defines the region,
// each |1t writes the next line, |1E ends the block). Lines are clipped to
// the region; there is no wrapping and no justification.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellox {

struct Session;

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

// |1T left:2 top:2 right:2 bottom:2 reserved:2. Each edge is stored as soon
// as it is read; the line offset is kept.
void beginTextBlock(Session& s);
// |1t justification:1 text. Hands back the byte that ended the text.
std::int16_t drawRegionText(Session& s);
// |1E: the region and the offset become 0.
void endTextBlock(Session& s);

}  // namespace vellox
