// The dispatcher's state between bytes: where in a line it is, whether a
// command letter is expected, and how deep nested scenes go.
#pragma once

#include <cstdint>
#include <functional>

namespace vellox {

struct Session;
struct CommandTables;

struct DispatcherState {
    bool atLineStart = true;
    bool commandLine = false;
    bool expectCommand = false;
    std::uint8_t pendingByte = 0;
    // The byte loop itself is reading the next byte: no command is under
    // way, and whatever is drawn next starts by taking the cursor block off.
    // A call shows the cursor block while it waits here.
    bool betweenCommands = false;
    int nestingDepth = 0;
    // Nested scenes read since the outermost scene started.
    int nestedScenesRead = 0;
    // Of the bytes nested scenes may still read (nestedSceneBytesAllowed),
    // counted down as each is opened.
    std::uintmax_t nestedSceneBytesLeft = 0;
    // The command tables runScene looks letters up in; nullptr means the
    // standard tables. Tests put tables of their own here.
    const CommandTables* commandTables = nullptr;
    // Where the bytes that a scene shows go; empty means teletypeByte.
    // Tests put a recorder here.
    std::function<void(Session&, std::uint8_t)> textOutput;
};

}  // namespace vellox
