#include "interact/host_text.h"

#include "scene/board_text.h"
#include "session/session.h"
#include "textwin/teletype.h"

namespace vellox {

void sendHostCommand(Session& s, std::string_view text) {
    // In a call every text goes to the board, the "Next" text too: the
    // board gave it. An empty text sends nothing.
    if (s.line) {
        if (!text.empty()) sendToBoard(s, BoardText::HostText, text);
        return;
    }
    // Byte for byte and case-sensitive: "\x01NEXT" is shown, not obeyed.
    if (text == kNextText) {
        s.shell.nextFileRequested = true;
        return;
    }
    echoHostText(s, text);
}

void echoHostText(Session& s, std::string_view text) {
    for (char c : text)
        teletypeByte(s, static_cast<std::uint8_t>(c));
}

}  // namespace vellox
