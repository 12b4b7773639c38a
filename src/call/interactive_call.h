// A call someone sits at, on the desktop or on the web page: the line opened
// in the session the call is shown in, then the user's keys and clicks go to
// the board until the user hangs up (Alt+X, or the host asks to quit) or the
// line ends. The host shows where the call stands (connecting, online, hung
// up) as each host does: a window's title, the page's title.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "call/call_line.h"
#include "call/line_takeover.h"
#include "call/terminal.h"
#include "platform/line.h"
#include "shell/viewer.h"

namespace vellox::call {

// Opens the line in the session the call is shown in (it may wait, showing
// the screen, and ask its questions there); LineError when there is none.
using LineOpener = std::function<std::unique_ptr<Line>(Session&)>;

// The call in a session already started; `takeover` (or none) takes the
// line over for file transfers. A call that cannot be made or drops ends
// with exit status 1; a board that hangs up ends it with 0. Either way the
// message stays on the screen until a key is pressed, 10 s at most.
CallOutcome callInSession(Session& s, std::string_view board, const CallRecords& records,
                          const LineOpener& open, LineTakeover* takeover = nullptr);

// `call` in a session started as the viewer starts one; kExitRefused when
// the session could not start.
CallOutcome runInCallSession(Host& host, const dos::FileSystem& files,
                             const ViewerSettings& settings,
                             const std::function<CallOutcome(Session&)>& call);

}  // namespace vellox::call
