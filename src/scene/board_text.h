// What the terminal sends to the board at the other end of a call: the
// answers to its queries, host texts, query texts and keys. Reading files
// there is no board, and nothing is sent.
#pragma once

#include <string_view>

#include "scene/trace_sink.h"

namespace vellox {

struct Session;

// Sends `bytes` to the session's line and tells the trace; false (nothing
// sent) when there is no line.
bool sendToBoard(Session& s, BoardText kind, std::string_view bytes);

}  // namespace vellox
