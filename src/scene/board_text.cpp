/*
 * Traces the bytes before handing them to the line; without a line it returns first, so nothing is
 * traced either.
 */
#include "scene/board_text.h"

#include <cstdint>
#include <span>

#include "session/session.h"

namespace vellox {

bool sendToBoard(Session& s, BoardText kind, std::string_view bytes) {
    if (!s.line) return false;
    if (s.trace) s.trace->sentToBoard(kind, bytes);
    s.line->send({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    return true;
}

}  // namespace vellox
