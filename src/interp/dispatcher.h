// runScene: interprets one scene file, recognising command lines among the
// text and dispatching command letters through the two command tables.
#pragma once

#include "interp/dispatcher_state.h"

namespace vellox {

struct Session;

void runScene(Session& s);
// Interprets a call: the bytes the source's line feed delivers, until the
// call is over.
void runLineScene(Session& s);

}  // namespace vellox
