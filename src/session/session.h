// One Session holds the whole state of one viewer run: the graphics device,
// the host, and one instance of each subsystem's record. Handlers are free
// functions over it; any number of sessions can live in one process.
//
// It includes only the platform and the state headers (*_state.h) of the
// layers above, which declare no handlers, so holding the state pulls in no
// code of those layers.
#pragma once

#include <cstdint>

#include "draw/draw_state.h"
#include "draw/image_state.h"
#include "interact/button_state.h"
#include "interact/mouse_field_state.h"
#include "interact/pick_list_state.h"
#include "interact/text_block_state.h"
#include "interp/dispatcher_state.h"
#include "platform/bgi/graphics.h"
#include "platform/dos/file_system.h"
#include "platform/host.h"
#include "platform/line.h"
#include "scene/byte_source_state.h"
#include "shell/shell_state.h"
#include "textwin/teletype_state.h"
#include "textwin/text_window_state.h"

namespace vellox {

class TraceSink;

struct Session {
    Session(Host& host, dos::FileSystem files)
        : host(host), files(std::move(files)), bytesPerPump(host.pumpIntervalBytes()) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Host& host;
    // The board at the other end of a call; nullptr reading files. What the
    // scene sends (host texts, query texts, the answers to the board's
    // queries) goes to it. Sending may happen inside a host's event
    // delivery, so the call's line keeps a failure to send for its next
    // receive instead of throwing it (src/call).
    Line* line = nullptr;
    dos::FileSystem files;
    bgi::Graphics gfx;
    DrawState draw;
    ImageState images;

    ShellState shell;
    ByteSource source;
    DispatcherState dispatcher;
    TextWindow textWindow;
    SavedTextWindow savedTextWindow;
    std::uint8_t textCursorState = TextCursorState::kEnabled;
    TextWindowStorage textWindowStorage;
    AnsiParser ansi;
    MouseFieldTable mouseFields;
    MousePressState mousePress;
    std::uint8_t pickListState = PickListStates::kNone;
    PickList pickList;
    TextBlock textBlock;      // survives resets and files
    ButtonStyle buttonStyle;  // set only by |1B; survives resets and files

    // Counts bytes between calls of host.pumpEvents while a scene runs.
    std::uint32_t bytesSincePump = 0;
    const std::uint32_t bytesPerPump;

    // Where the interpreter reports each command and what it noticed;
    // nullptr when nobody traces (scene/trace_sink.h).
    TraceSink* trace = nullptr;
};

// Gives the host a chance to show the screen and deliver input.
void pumpHost(Session& s);

}  // namespace vellox
