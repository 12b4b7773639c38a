// resetWindows: returns the screen, the drawing state, the text window and
// optionally the mouse fields to a scene's starting state.
#pragma once

namespace vellox {

struct Session;

void resetWindows(Session& s, bool clearMouseFields);

}  // namespace vellox
