// The Host: everything the viewer needs from the machine it runs on, behind
// one interface. The desktop host (platform/sdl) shows a window, plays sounds
// and reads the real keyboard and mouse; the web host (platform/web) does the
// same on a canvas of a web page; the headless host (platform/headless)
// renders to files and plays back scripted input. A scene's time on the line
// and every other fact from above reach a host only through this interface.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellox {

namespace bgi {
class Graphics;
}
class Line;
struct RgbPicture;

// A left-button event as the mouse driver reported it: the button state
// (bit 0 left, bit 1 right, bit 2 middle) and the pointer position in
// screen coordinates of the 640x350 picture.
struct MouseEvent {
    int buttons = 0;
    int x = 0;
    int y = 0;
};
using MouseHandler = std::function<void(const MouseEvent&)>;

class Host {
  public:
    virtual ~Host() = default;

    // ---- console (text mode, before and after graphics) -----------------
    virtual void consoleWrite(std::string_view text) = 0;
    // One line of input without its line end; nothing at end of input
    // (a prompt whose input is not a terminal reads an empty answer).
    virtual std::optional<std::string> consoleReadLine() = 0;

    // ---- display ----------------------------------------------------------
    // The adapter check: can a graphics screen be opened at all?
    virtual bool openDisplay() = 0;
    virtual void closeDisplay() = 0;
    // Called often while a scene is drawn and in every wait: show the screen
    // if it is due, and deliver queued input (mouse events reach the
    // handler only from here).
    virtual void pumpEvents(const bgi::Graphics& screen) = 0;
    // While a scene is drawn, pumpEvents is called after this many bytes of
    // it. A host that must get control back within a short time (the web
    // page, which shares its thread with the scene) asks for fewer.
    static constexpr std::uint32_t kDefaultPumpIntervalBytes = 256;
    virtual std::uint32_t pumpIntervalBytes() const { return kDefaultPumpIntervalBytes; }

    // ---- the modem line ---------------------------------------------------
    // The scene's next byte takes `travelMicros` to arrive over the line
    // after the byte before it (the first from the start of the file). The
    // desktop host waits for it, showing the screen meanwhile; the time the
    // scene's own sounds and waits take adds to the line's. Called only when
    // the viewer plays at a baud rate.
    virtual void awaitSceneByte(const bgi::Graphics& screen, std::int64_t travelMicros) {
        (void)screen;
        (void)travelMicros;
    }

    // ---- moments of the file loop -----------------------------------------
    // The scene has been interpreted; the status line is not drawn yet.
    virtual void sceneFinished(const bgi::Graphics& screen, std::string_view scenePath) {
        (void)screen;
        (void)scenePath;
    }
    // The status line is on the screen and the loop is about to wait.
    virtual void statusLineShown(const bgi::Graphics& screen, std::string_view scenePath) {
        (void)screen;
        (void)scenePath;
    }

    // ---- art mode ------------------------------------------------------------
    // Shows `view` (what the screen holds of the art piece in `path`) in
    // place of the graphics screen, filling the same 4:3 picture, until the
    // next call; an empty view gives the graphics screen back. While a view
    // is shown, a host with a mouse wheel delivers its turns as the Up and
    // Down keys.
    virtual void showArtView(const RgbPicture& view, std::string_view path) {
        (void)view;
        (void)path;
    }

    // ---- keyboard -----------------------------------------------------------
    virtual bool keyWaiting() = 0;
    // Waits for a key and returns its byte; an extended key delivers 0 first
    // and its scan code at the next call.
    virtual int readKey(const bgi::Graphics& screen) = 0;
    // Waits, pumping events, until a key is waiting or `stop` returns true.
    virtual void waitForKeyOr(const bgi::Graphics& screen, const std::function<bool()>& stop) = 0;
    // The user asked the program to end (closed the window). A file loop
    // sees it as Esc from readKey; a call, where Esc goes to the board, asks
    // here and hangs up.
    virtual bool quitRequested() const { return false; }

    // ---- a call ----------------------------------------------------------------
    // Where a call stands: `board` as the user named it, `state` connecting,
    // online and for how long, or hung up. A window names both in its title.
    virtual void showCallState(std::string_view board, std::string_view state) {
        (void)board;
        (void)state;
    }
    // The files dropped on the window since the last call, by their paths; a
    // host with no window has none.
    virtual std::vector<std::string> takeDroppedFiles() { return {}; }
    // Waits at most `milliseconds` for the line: for bytes from the other
    // end, or for room to send what it holds. By default its descriptor is
    // polled; a host that shares its thread with the line's transport (the
    // web page) hands the thread back meanwhile, showing the screen.
    virtual void awaitLine(const Line& line, int milliseconds, const bgi::Graphics& screen);

    // ---- mouse driver --------------------------------------------------------
    virtual bool mouseReset() = 0;  // true when a pointer is present
    virtual void mouseShowPointer() = 0;
    virtual void mouseHidePointer() = 0;
    virtual void mouseSetRange(int xMin, int yMin, int xMax, int yMax) = 0;
    // Installs `handler` for the events in `mask` and returns the previous
    // handler and mask, so a second swap puts them back.
    virtual std::pair<MouseHandler, int> mouseSwapHandler(MouseHandler handler, int mask) = 0;

    // ---- speaker ---------------------------------------------------------------
    virtual void speakerTone(int frequencyHz) = 0;
    virtual void speakerOff() = 0;
    virtual void delayMs(int milliseconds, const bgi::Graphics& screen) = 0;
};

}  // namespace vellox
