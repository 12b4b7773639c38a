// Making a call: the address read, the line opened, and the call run.
#pragma once

#include <memory>
#include <string_view>

#include "call/script.h"
#include "platform/line.h"
#include "platform/net/connect.h"
#include "shell/viewer.h"

namespace vellox::call {

// The line `url` names, or LineError saying why there is none: an address
// that is not one, a bad host name, a refused port, a host that does not
// answer in time, an ssh login or host key refused.
std::unique_ptr<Line> dial(std::string_view url, const net::CallOptions& options,
                           net::CallPrompter& prompter);

// Dials and runs the script; a call that cannot be made ends with exit
// status 1 and its message, also on the screen (and in -o's picture).
CallOutcome runScriptedCall(Session& s, std::string_view url, const net::CallOptions& options,
                            net::CallPrompter& prompter, const CallScript& script);

// A call on the desktop, in a session started as the viewer starts one:
// the ssh prompts are asked on the screen, then the user's keys and clicks
// go to the board until Alt+X, the window closing, or the line's end. A
// call that cannot be made or drops ends with exit status 1; a board that
// hangs up ends it with 0. Either way the message stays on the screen until
// a key is pressed, 10 s at most. The window's title names the board and
// the call's state.
CallOutcome runDesktopCall(Host& host, const dos::FileSystem& files, std::string_view url,
                           const ViewerSettings& settings, const CallRecords& records);

}  // namespace vellox::call
