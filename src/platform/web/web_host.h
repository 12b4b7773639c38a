// The web host: the 640x350 screen on a canvas of the page, the browser's
// keyboard and pointer, and the PC speaker on WebAudio. The program runs on
// the page's own thread, so every wait here hands control back to the page
// (the build uses Asyncify), and so does a long stretch of drawing: the page
// never goes more than a frame without a turn. Emscripten headers appear only
// in this directory and in apps/.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bgi/graphics.h"
#include "platform/host.h"
#include "platform/key_buffer.h"
#include "platform/line_pacing.h"
#include "platform/mouse_driver_state.h"

namespace vellox {

class WebHost : public Host {
  public:
    WebHost();

    void consoleWrite(std::string_view text) override;
    std::optional<std::string> consoleReadLine() override;

    bool openDisplay() override;
    void closeDisplay() override;
    void pumpEvents(const bgi::Graphics& screen) override;
    // A dense stretch of fills can take longer than a slice in 256 bytes.
    std::uint32_t pumpIntervalBytes() const override { return kPumpIntervalBytes; }
    void statusLineShown(const bgi::Graphics& screen, std::string_view scenePath) override;
    void awaitSceneByte(const bgi::Graphics& screen, std::int64_t travelMicros) override;
    void sceneFinished(const bgi::Graphics& screen, std::string_view scenePath) override;

    // The view takes the screen's place on the canvas; the wheel scrolls it.
    void showArtView(const RgbPicture& view, std::string_view path) override;
    bool keyWaiting() override;
    int readKey(const bgi::Graphics& screen) override;
    void waitForKeyOr(const bgi::Graphics& screen, const std::function<bool()>& stop) override;

    bool mouseReset() override;
    void mouseShowPointer() override;
    void mouseHidePointer() override;
    void mouseSetRange(int xMin, int yMin, int xMax, int yMax) override;
    std::pair<MouseHandler, int> mouseSwapHandler(MouseHandler handler, int mask) override;

    // A call: closing it from the page (a new batch of files, leaving the
    // page) asks to hang up as closing the window does on the desktop; the
    // page's title names the board and the call's state.
    bool quitRequested() const override { return stopRequested_; }
    void showCallState(std::string_view board, std::string_view state) override;
    // The page gets its turn until the line's socket brings something, an
    // input event arrives or the time is up.
    void awaitLine(const Line& line, int milliseconds, const bgi::Graphics& screen) override;

    void speakerTone(int frequencyHz) override;
    void speakerOff() override;
    void delayMs(int milliseconds, const bgi::Graphics& screen) override;

    // Ends the run that is going on as closing the desktop viewer's window
    // does: every key read from now on is Esc, waits and pauses end at once,
    // and the scene being drawn runs to its end without waiting and unseen,
    // the page keeping the screen it showed. Esc typed while a file comes
    // over the line stops the run so.
    void requestStop();
    // Ready for a new run after a stopped one.
    void clearStop() { stopRequested_ = false; }

    // Shows a screen that is no scene (the page's hints and messages): the
    // page shows it, and nothing is there to save until a scene is shown.
    void showMessageScreen(const bgi::Graphics& screen);

    // The screen last shown on the page, written as the renderer writes its
    // pictures; false when nothing was shown yet or the file cannot be
    // written.
    bool saveShownScreen(const std::filesystem::path& path) const;

    // The page gets a turn at least this often while a scene is drawn.
    static constexpr double kSliceMs = 10.0;
    static constexpr std::uint32_t kPumpIntervalBytes = 16;
    // The keyboard buffer holds this many bytes; further keys are dropped,
    // as a full keyboard buffer dropped them.
    static constexpr std::size_t kKeyBufferBytes = KeyBuffer::kCapacity;

  private:
    void drainEvents();
    void handleKey(const std::array<int, 8>& event);
    void handleButton(const std::array<int, 8>& event, bool pressed);
    void handleWheel(const std::array<int, 8>& event);
    void presentIfChanged(const bgi::Graphics& screen);
    // Runs the page until `deadlineMs` (of the page's clock) or until
    // `done` says so; input is delivered and the screen shown meanwhile.
    void runUntil(const bgi::Graphics& screen, double deadlineMs,
                  const std::function<bool()>& done);
    void updatePointer();

    std::vector<std::uint8_t> shownPixels_;
    std::array<std::int8_t, bgi::kColourCount> shownPalette_{};
    std::vector<std::uint32_t> rgba_;
    double sliceStartMs_ = 0;

    KeyBuffer keys_;
    bool artViewShown_ = false;
    bool stopRequested_ = false;
    LinePacing line_;  // in microseconds of the page's clock
    MouseDriverState mouse_;
};

}  // namespace vellox
