// The dialing directory on the screen: its boards in a list drawn as the
// scenes' pick lists are, one row highlighted. The arrows, Home, End, PgUp
// and PgDn move the highlight; a letter or digit moves it to the next board
// whose name starts with it (without regard to case; a, e and d are the
// commands below, so Shift+A, Shift+E and Shift+D find boards of those
// letters); Enter calls the highlighted board, and the list comes back
// when the call ends; Esc, Alt+X or closing the window leave. `a` adds a
// board (its name, URL and user asked on the screen), `e` edits the
// highlighted one (Enter keeps a value as it was) and `d` deletes it after
// a yes; each change is written to the directory's file at once, every
// other line of it kept as it was.
#pragma once

#include <filesystem>
#include <functional>

#include "call/dialing_directory.h"

namespace vellox {
struct Session;
}

namespace vellox::call {

// Calls a board on the session's screen.
using BoardCaller = std::function<void(Session&, const Board&)>;

// The rows the list shows at once; more boards scroll through them.
constexpr int kBoardRowsShown = 18;
// The characters of a row: the name, then the URL.
constexpr int kBoardRowColumns = 60;
constexpr int kBoardNameColumns = 20;

// Shows `directory`, read from `path` and written back there after each
// change, until the user leaves it.
void runBoardList(Session& s, const std::filesystem::path& path, DialingDirectory directory,
                  const BoardCaller& call);

}  // namespace vellox::call
