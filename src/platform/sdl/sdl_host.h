// The desktop host: an SDL2 window that shows the 640x350 screen stretched to
// a 4:3 picture (each pixel 1.37 times taller than wide, as on a monitor of
// the time), the keyboard as the bytes a DOS program read from it, and the
// left mouse button. SDL headers appear only in this directory and in apps/.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace vellox {

// Where the picture sits inside the window (or inside the renderer's
// output): the largest 4:3 rectangle, centred, with black bars beside it.
struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
PictureRect fitPicture(int areaWidth, int areaHeight);

// The screen pixel under a point of the area, clamped into the screen;
// `inside` tells whether the point lies on the picture at all.
struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool inside = false;
};
ScreenPoint areaToScreen(const PictureRect& picture, int areaX, int areaY);

// The bytes a key press delivers to the program: nothing, one byte, or 0 and
// a scan code for an extended key. Printable characters come from text
// input instead (see cp437FromUnicode).
struct KeyBytes {
    std::array<std::uint8_t, 2> bytes{};
    int count = 0;
};
KeyBytes translateKey(int sdlKeycode, unsigned sdlModifiers);

// The code page 437 byte for a typed character, or nothing when the code
// page has no such character (control characters included).
std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint);
// Code page 437 text as UTF-8; control characters become '?'.
std::string utf8FromCp437(std::string_view text);

class SdlHost : public Host {
  public:
    SdlHost();
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    void consoleWrite(std::string_view text) override;
    std::optional<std::string> consoleReadLine() override;

    bool openDisplay() override;
    void closeDisplay() override;
    void pumpEvents(const bgi::Graphics& screen) override;
    // Shows the status line at once; then the window's title names the file.
    void statusLineShown(const bgi::Graphics& screen, std::string_view scenePath) override;

    bool keyWaiting() override;
    int readKey(const bgi::Graphics& screen) override;
    void waitForKeyOr(const bgi::Graphics& screen, const std::function<bool()>& stop) override;

    bool mouseReset() override;
    void mouseShowPointer() override;
    void mouseHidePointer() override;
    void mouseSetRange(int xMin, int yMin, int xMax, int yMax) override;
    std::pair<MouseHandler, int> mouseSwapHandler(MouseHandler handler, int mask) override;

    void speakerTone(int frequencyHz) override;
    void speakerOff() override;
    void delayMs(int milliseconds, const bgi::Graphics& screen) override;

    // The window, once the display is open (for the program's own settings,
    // such as its icon, and for tests that look at what it shows).
    SDL_Window* window() const { return window_; }

    // The keyboard buffer holds this many bytes; further keys are dropped,
    // as a full keyboard buffer dropped them.
    static constexpr std::size_t kKeyBufferBytes = 64;

  private:
    void handleEvent(const SDL_Event& event);
    void handleKeyDown(const SDL_Event& event);
    void handleTextInput(const char* utf8);
    void handleMouseButton(const SDL_Event& event, bool pressed);
    void pushKeyByte(std::uint8_t byte);
    void requestQuit();
    void drainEvents();
    // Shows the screen when it may have changed and the last frame is at
    // least one frame interval old; `force` shows it at once.
    void presentIfDue(const bgi::Graphics& screen);
    void present(const bgi::Graphics& screen);
    bool sameAsShown(const bgi::Graphics& screen) const;
    bool ensureUpscaleTarget(const PictureRect& picture);
    int msUntilFrameDue() const;
    void updatePointerVisibility();
    void toggleFullscreen();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;    // 640x350, one texel per screen pixel
    SDL_Texture* upscale_ = nullptr;  // integer multiple of the screen, see present()
    int upscaleWidth_ = 0;
    int upscaleHeight_ = 0;
    bool videoStarted_ = false;

    std::vector<std::uint32_t> argb_;
    std::vector<std::uint8_t> shownPixels_;
    std::array<std::int8_t, 16> shownPalette_{};
    bool frameOwed_ = false;  // the screen may differ from what is shown
    bool forceFrame_ = true;  // the window needs repainting whatever it shows
    std::uint64_t lastFrameMs_ = 0;

    std::deque<std::uint8_t> keys_;
    bool quitRequested_ = false;

    MouseHandler handler_;
    int handlerMask_ = 0;
    int pointerLevel_ = -1;  // the driver's show counter: shown at 0
    int rangeXMin_ = 0, rangeYMin_ = 0, rangeXMax_ = 639, rangeYMax_ = 349;

    int toneHz_ = 0;
};

}  // namespace vellox
