// runScene: interprets one scene file, recognising command lines among the
// text and dispatching command letters through the two command tables.
#pragma once

#include <cstdint>

namespace vellox {

struct Session;

struct DispatcherState {
    bool atLineStart = true;
    bool commandLine = false;
    bool expectCommand = false;
    std::uint8_t pendingByte = 0;
    // Set by ESC[1!, cleared by ESC[2!: every byte goes to the teletype.
    bool ripCommandsOff = false;
    int nestingDepth = 0;
};

void runScene(Session& s);

}  // namespace vellox
