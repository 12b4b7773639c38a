// One Session holds the whole state of one viewer run: the graphics device,
// the host, and one instance of each subsystem's record. Handlers are free
// functions over it; any number of sessions can live in one process.
#pragma once

#include <cstdint>
#include <string>

#include "draw/draw_state.h"
#include "draw/images.h"
#include "interact/buttons.h"
#include "interact/mouse_events.h"
#include "interact/mouse_fields.h"
#include "interact/pick_list.h"
#include "interact/text_blocks.h"
#include "interp/byte_source.h"
#include "interp/dispatcher.h"
#include "platform/bgi/graphics.h"
#include "platform/dos/file_system.h"
#include "platform/host.h"
#include "textwin/teletype.h"
#include "textwin/text_window.h"
#include "textwin/text_window_storage.h"

namespace vellox {

constexpr std::size_t kDirectoryMax = 66;

// The "Next" text: Ctrl-A followed by Next, the host text that requests the
// next file.
inline constexpr std::string_view kNextText{"\x01Next", 5};

struct ShellState {
    std::string iconDirectory;  // empty, or ends in '\' or ':'
    std::string fontDirectory;
    bool mousePresent = false;
    bool nextFileRequested = false;
};

struct Session {
    Session(Host& host, dos::FileSystem files)
        : host(host), files(std::move(files)), bytesPerPump(host.pumpIntervalBytes()) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Host& host;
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
    std::uint8_t pickListState = 0;
    PickList pickList;
    TextBlock textBlock;      // survives resets and files
    ButtonStyle buttonStyle;  // set only by |1B; survives resets and files

    // Counts bytes between calls of host.pumpEvents while a scene runs.
    std::uint32_t bytesSincePump = 0;
    const std::uint32_t bytesPerPump;
};

// Gives the host a chance to show the screen and deliver input.
void pumpHost(Session& s);

}  // namespace vellox
