// Making a call: the address read, the line opened, and the call run.
#pragma once

#include <memory>
#include <string_view>

#include "call/dialing_directory.h"
#include "call/script.h"
#include "platform/line.h"
#include "platform/net/connect.h"
#include "shell/viewer.h"

namespace vellox::call {

// The board a call to `url` makes when no directory entry names it: the
// URL is its name, and everything else is the terminal's own.
Board boardOfUrl(std::string_view url);

// The line `url` names, or LineError saying why there is none: an address
// that is not one, a bad host name, a refused port, a host that does not
// answer in time, an ssh login or host key refused.
std::unique_ptr<Line> dial(std::string_view url, const net::CallOptions& options,
                           net::CallPrompter& prompter);
// The line to a board of the directory: its URL dialled with its terminal
// type (when it names one), an ssh address without a user logging in as
// the board's user.
std::unique_ptr<Line> dial(const Board& board, net::CallOptions options,
                           net::CallPrompter& prompter);

// Dials and runs the script; a call that cannot be made ends with exit
// status 1 and its message, also on the screen (and in -o's picture).
CallOutcome runScriptedCall(Session& s, std::string_view url, const net::CallOptions& options,
                            net::CallPrompter& prompter, const CallScript& script);

// A call on the screen of a session already started: the ssh prompts are
// asked on the screen (an ssh address without a user logs in as the
// board's), the board is told its terminal type, its bytes come at the
// board's baud (the --baud given wins), its scenes find their icons in its
// icon folder (unless --icons named one), and the user's keys and clicks go
// to the board until Alt+X, the window closing, or the line's end. A call
// that cannot be made or drops ends with exit status 1; a board that hangs
// up ends it with 0. Either way the message stays on the screen until a key
// is pressed, 10 s at most. The window's title names the board and the
// call's state.
CallOutcome callOnScreen(Session& s, const Board& board, const ViewerSettings& settings,
                         const CallRecords& records);

// callOnScreen in a session started as the viewer starts one.
CallOutcome runDesktopCall(Host& host, const dos::FileSystem& files, const Board& board,
                           const ViewerSettings& settings, const CallRecords& records);

}  // namespace vellox::call
