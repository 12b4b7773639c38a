// runScene: interprets one scene file, recognising command lines among the
// text and dispatching command letters through the two command tables.
#pragma once

#include "interp/dispatcher_state.h"

namespace vellox {

struct Session;

void runScene(Session& s);

}  // namespace vellox
