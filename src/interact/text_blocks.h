// Text blocks: a rectangular region of the screen into which lines of
// graphics text are written one below the other (|1T defines the region,
// each |1t writes the next line, |1E ends the block). Lines are clipped to
// the region; there is no wrapping and no justification.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interact/text_block_state.h"

namespace vellox {

struct Session;

// |1T left:2 top:2 right:2 bottom:2 reserved:2. Each edge is stored as soon
// as it is read; the line offset is kept.
void beginTextBlock(Session& s);
// |1t justification:1 text. Hands back the byte that ended the text.
std::int16_t drawRegionText(Session& s);
// |1E: the region and the offset become 0.
void endTextBlock(Session& s);

}  // namespace vellox
