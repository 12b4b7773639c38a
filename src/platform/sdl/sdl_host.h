// The desktop host: an SDL2 window that shows the 640x350 screen stretched to
// a 4:3 picture (each pixel 1.37 times taller than wide, as on a monitor of
// the time), the keyboard as the bytes a DOS program read from it, the left
// mouse button, and the PC speaker on SDL audio. SDL headers appear only in
// this directory and in apps/.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/key_buffer.h"
#include "platform/line_pacing.h"
#include "platform/mouse_driver_state.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_speaker.h"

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

// The screen pixel under a point of the area; inside when the point lies
// on the picture.
ScreenPoint areaToScreen(const PictureRect& picture, int areaX, int areaY);

// The part of the area that shows the screen pixels (xMin, yMin) to
// (xMax, yMax), inclusive: every area point in it maps into that range.
PictureRect screenRangeInArea(const PictureRect& picture, int xMin, int yMin, int xMax, int yMax);

// What the window has shown, for measurements.
struct PresentStats {
    std::int64_t framesPresented = 0;
    std::int64_t firstFrameUs = 0;  // of monotonicMicros; 0 before the first frame
    std::int64_t lastFrameUs = 0;
    std::int64_t presentingUs = 0;  // spent in presenting frames
};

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
    // Holds the scene until its next byte has come over the line; Space or
    // Enter typed meanwhile lets the rest of the file come at once, Esc ends
    // the program at once.
    void awaitSceneByte(const bgi::Graphics& screen, std::int64_t travelMicros) override;
    void sceneFinished(const bgi::Graphics& screen, std::string_view scenePath) override;
    // Shows the status line at once; then the window's title names the file.
    void statusLineShown(const bgi::Graphics& screen, std::string_view scenePath) override;

    // The view takes the screen's place in the window; the wheel scrolls it.
    void showArtView(const RgbPicture& view, std::string_view path) override;
    bool keyWaiting() override;
    bool quitRequested() const override { return quitRequested_; }
    void showCallState(std::string_view board, std::string_view state) override;
    std::vector<std::string> takeDroppedFiles() override { return std::exchange(dropped_, {}); }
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
    const PresentStats& presentStats() const { return stats_; }
    bool speakerHasDevice() const { return speaker_.hasDevice(); }
    // The SDL renderer the window was drawn with.
    const std::string& rendererName() const { return rendererName_; }

    // The keyboard buffer holds this many bytes; further keys are dropped,
    // as a full keyboard buffer dropped them.
    static constexpr std::size_t kKeyBufferBytes = KeyBuffer::kCapacity;

  private:
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void handleKeyDown(const SDL_Event& event);
    void handleTextInput(const char* utf8);
    void handleMouseButton(const SDL_Event& event, bool pressed);
    void requestQuit();
    void drainEvents();
    // Runs the window until `deadlineUs` has come or `done` says so:
    // events, sound and frames all go on meanwhile.
    void runUntil(const bgi::Graphics& screen, std::int64_t deadlineUs,
                  const std::function<bool()>& done);
    // Shows the screen when it may have changed and the last frame is at
    // least one frame interval old, or at once when the window needs it.
    void presentIfDue(const bgi::Graphics& screen);
    void present(const bgi::Graphics& screen);
    void presentBlank();
    void presentArtView();
    void handleWheel(const SDL_Event& event);
    bool sameAsShown(const bgi::Graphics& screen) const;
    bool ensureUpscaleTarget(const PictureRect& picture);
    std::int64_t usUntilFrameDue() const;
    void measureDisplayRate();
    PictureRect pictureInWindow() const;
    void updatePointer();
    void toggleFullscreen();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;    // 640x350, one texel per screen pixel
    SDL_Texture* upscale_ = nullptr;  // integer multiple of the screen, see present()
    SDL_Texture* artView_ = nullptr;  // an art piece's view, while one is shown
    int artViewWidth_ = 0;
    int artViewHeight_ = 0;
    int upscaleWidth_ = 0;
    int upscaleHeight_ = 0;
    bool videoStarted_ = false;
    std::string rendererName_;

    std::vector<std::uint32_t> argb_;
    std::vector<std::uint8_t> shownPixels_;
    std::array<std::int8_t, 16> shownPalette_{};
    bool frameOwed_ = false;  // the screen may differ from what is shown
    bool forceFrame_ = true;  // the window needs repainting whatever it shows
    std::int64_t frameIntervalUs_ = 16'667;
    std::int64_t lastFrameUs_ = 0;
    PresentStats stats_;

    KeyBuffer keys_;
    bool dropNextText_ = false;  // an Alt chord's character is not typed
    bool quitRequested_ = false;
    // At most kDroppedMost paths wait; a bigger drop keeps its first ones.
    static constexpr std::size_t kDroppedMost = 64;
    std::vector<std::string> dropped_;

    LinePacing line_;  // on monotonicMicros
    MouseDriverState mouse_;

    SdlSpeaker speaker_;
};

}  // namespace vellox
