#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <thread>

#include "platform/bgi/graphics.h"
#include "platform/dos/dos_constants.h"
#include "platform/image/png_image.h"
#include "platform/pc_keyboard.h"

namespace vellox {

namespace {

constexpr int kPictureAspectWidth = 4;
constexpr int kPictureAspectHeight = 3;
constexpr int kDefaultRefreshHz = 60;
constexpr int kSlowestRefreshHz = 30;
constexpr int kFastestRefreshHz = 240;
constexpr std::int64_t kIdleWaitUs = 250'000;
// While a tone stays on outside a hold, the sound queue is topped up this often.
constexpr std::int64_t kSoundingWaitUs = 10'000;
constexpr std::int64_t kForever = std::numeric_limits<std::int64_t>::max();

long long ceilDiv(long long numerator, long long denominator) {
    return (numerator + denominator - 1) / denominator;
}

int buttonBit(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return dos::kLeftButton;
        case SDL_BUTTON_RIGHT:
            return dos::kRightButton;
        case SDL_BUTTON_MIDDLE:
            return dos::kMiddleButton;
        default:
            return 0;
    }
}

// Sleeps the last stretch of a wait that is too short for an event wait.
void sleepMicros(std::int64_t micros) {
    if (micros > 0) std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

// The largest whole multiple of 640x480 that leaves a tenth of the desktop
// free.
int initialWindowScale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    const int byWidth = usable.w * 9 / 10 / 640;
    const int byHeight = usable.h * 9 / 10 / 480;
    return std::max(1, std::min(byWidth, byHeight));
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// SDL_VIDEODRIVER (or the hint of that name) lists the drivers to try,
// separated by commas.
bool videoDriverRequested(std::string_view driver) {
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string_view list = requested ? requested : "";
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        if (sameNameIgnoringCase(list.substr(0, comma), driver)) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

// When no display answers, SDL falls back to drivers that draw into memory
// and open a window nobody can see; the viewer would then wait for keys
// nobody can press. Such a driver counts as a display only when asked for
// by name.
bool hasUsableVideoDriver() {
    const char* current = SDL_GetCurrentVideoDriver();
    if (!current) return false;
    const std::string_view driver = current;
    const bool invisible = sameNameIgnoringCase(driver, "offscreen") ||
                           sameNameIgnoringCase(driver, "dummy") ||
                           sameNameIgnoringCase(driver, "evdev");
    return !invisible || videoDriverRequested(driver);
}

}  // namespace

PictureRect fitPicture(int areaWidth, int areaHeight) {
    if (areaWidth <= 0 || areaHeight <= 0) return {};
    int width = areaWidth;
    int height = areaWidth * kPictureAspectHeight / kPictureAspectWidth;
    if (height > areaHeight) {
        height = areaHeight;
        width = areaHeight * kPictureAspectWidth / kPictureAspectHeight;
    }
    return PictureRect{(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

ScreenPoint areaToScreen(const PictureRect& picture, int areaX, int areaY) {
    ScreenPoint point;
    if (picture.width <= 0 || picture.height <= 0) return point;
    const int dx = areaX - picture.x;
    const int dy = areaY - picture.y;
    point.inside = dx >= 0 && dy >= 0 && dx < picture.width && dy < picture.height;
    // Floor division, so points left of or above the picture clamp to 0.
    const long long sx = (static_cast<long long>(dx) * bgi::kScreenWidth) / picture.width;
    const long long sy = (static_cast<long long>(dy) * bgi::kScreenHeight) / picture.height;
    point.x = static_cast<int>(std::clamp<long long>(dx < 0 ? -1 : sx, 0, bgi::kMaxX));
    point.y = static_cast<int>(std::clamp<long long>(dy < 0 ? -1 : sy, 0, bgi::kMaxY));
    return point;
}

// The inverse of areaToScreen's floor division: screen column c covers the
// area columns from ceil(c * width / 640) up to ceil((c + 1) * width / 640) - 1.
PictureRect screenRangeInArea(const PictureRect& picture, int xMin, int yMin, int xMax, int yMax) {
    const long long w = picture.width, h = picture.height;
    const long long left = ceilDiv(xMin * w, bgi::kScreenWidth);
    const long long right = ceilDiv((xMax + 1) * w, bgi::kScreenWidth) - 1;
    const long long top = ceilDiv(yMin * h, bgi::kScreenHeight);
    const long long bottom = ceilDiv((yMax + 1) * h, bgi::kScreenHeight) - 1;
    return PictureRect{picture.x + static_cast<int>(left), picture.y + static_cast<int>(top),
                       static_cast<int>(std::max(0LL, right - left + 1)),
                       static_cast<int>(std::max(0LL, bottom - top + 1))};
}

SdlHost::SdlHost() = default;

SdlHost::~SdlHost() {
    closeDisplay();
}

// ---- console -----------------------------------------------------------------

void SdlHost::consoleWrite(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// A prompt reads a line only from a terminal; from a pipe, a file or nothing
// it gets no answer, so a viewer started by a script never blocks on it.
std::optional<std::string> SdlHost::consoleReadLine() {
    if (!::isatty(STDIN_FILENO)) return std::nullopt;
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// ---- display -------------------------------------------------------------------

bool SdlHost::openDisplay() {
    if (window_) return true;
    // A viewer may stand at its status line for hours: the screen saver may
    // come as it would for any other window.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SDL_Quit();
        return false;
    }
    videoStarted_ = true;
    if (!hasUsableVideoDriver()) {
        closeDisplay();
        return false;
    }

    const int scale = initialWindowScale();
    window_ = SDL_CreateWindow("Vellox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               640 * scale, 480 * scale, SDL_WINDOW_RESIZABLE);
    if (window_) {
        SDL_SetWindowMinimumSize(window_, 320, 240);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_) {
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   bgi::kScreenWidth, bgi::kScreenHeight);
    }
    if (!frame_) {
        closeDisplay();
        return false;
    }
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) rendererName_ = info.name;
    argb_.assign(static_cast<std::size_t>(bgi::kScreenWidth) * bgi::kScreenHeight, 0xFF000000u);
    shownPixels_.clear();
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    measureDisplayRate();
    presentBlank();
    forceFrame_ = true;
    return true;
}

void SdlHost::closeDisplay() {
    speaker_.close();
    if (artView_) SDL_DestroyTexture(artView_);
    artView_ = nullptr;
    if (upscale_) SDL_DestroyTexture(upscale_);
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    upscale_ = nullptr;
    frame_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    upscaleWidth_ = upscaleHeight_ = 0;
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        videoStarted_ = false;
    }
}

// Frames follow the display's refresh rate: faster would never be seen,
// slower would make drawing look jerky.
void SdlHost::measureDisplayRate() {
    int refreshHz = kDefaultRefreshHz;
    SDL_DisplayMode mode;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 && mode.refresh_rate > 0)
        refreshHz = std::clamp(mode.refresh_rate, kSlowestRefreshHz, kFastestRefreshHz);
    frameIntervalUs_ = 1'000'000 / refreshHz;
}

void SdlHost::pumpEvents(const bgi::Graphics& screen) {
    drainEvents();
    speaker_.keepUp();
    frameOwed_ = true;  // the caller has been drawing
    presentIfDue(screen);
}

void SdlHost::awaitSceneByte(const bgi::Graphics& screen, std::int64_t travelMicros) {
    if (quitRequested_) return;
    const auto wait = [this, &screen](std::int64_t deadlineUs, const std::function<bool()>& done) {
        frameOwed_ = true;  // the scene has drawn what came before this byte
        runUntil(screen, deadlineUs, [this, &done] { return quitRequested_ || done(); });
    };
    if (line_.awaitByte(monotonicMicros(), travelMicros, keys_, wait) ==
        LinePacing::Outcome::EscTyped)
        requestQuit();
}

void SdlHost::sceneFinished(const bgi::Graphics&, std::string_view) {
    line_.newFile();
}

// The status line is shown at once, and only then does the title name the
// file; events wait for the wait that follows, so a click made now still
// counts for this file.
void SdlHost::statusLineShown(const bgi::Graphics& screen, std::string_view scenePath) {
    if (!window_) return;
    present(screen);
    frameOwed_ = false;
    forceFrame_ = false;
    SDL_SetWindowTitle(window_, ("Vellox - " + utf8FromCp437(scenePath)).c_str());
}

void SdlHost::showCallState(std::string_view board, std::string_view state) {
    if (!window_) return;
    SDL_SetWindowTitle(window_,
                       ("Vellox - " + utf8FromCp437(board) + " - " + utf8FromCp437(state)).c_str());
}

void SdlHost::drainEvents() {
    if (!videoStarted_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
}

void SdlHost::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            requestQuit();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event);
            break;
        case SDL_KEYDOWN:
            handleKeyDown(event);
            break;
        case SDL_TEXTINPUT:
            handleTextInput(event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            handleMouseButton(event, true);
            break;
        case SDL_MOUSEBUTTONUP:
            handleMouseButton(event, false);
            break;
        case SDL_MOUSEWHEEL:
            handleWheel(event);
            break;
        case SDL_DROPFILE:
            if (event.drop.file != nullptr && dropped_.size() < kDroppedMost)
                dropped_.emplace_back(event.drop.file);
            SDL_free(event.drop.file);
            break;
        default:
            break;
    }
}

// Repaints follow what changes the window's pixels; focus and the pointer
// crossing the window need none.
void SdlHost::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            requestQuit();
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            measureDisplayRate();
            forceFrame_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updatePointer();  // the range's place in the window moved
            forceFrame_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            forceFrame_ = true;
            break;
        default:
            break;
    }
}

void SdlHost::runUntil(const bgi::Graphics& screen, std::int64_t deadlineUs,
                       const std::function<bool()>& done) {
    for (;;) {
        drainEvents();
        speaker_.keepUp();
        presentIfDue(screen);
        if (done && done()) return;
        const std::int64_t now = monotonicMicros();
        if (now >= deadlineUs) return;
        std::int64_t waitUs = std::min(deadlineUs - now, usUntilFrameDue());
        if (speaker_.sounding()) waitUs = std::min(waitUs, kSoundingWaitUs);
        if (!videoStarted_) {
            if (deadlineUs == kForever) return;  // no window: nothing could ever arrive
            sleepMicros(waitUs);
            continue;
        }
        // Event waits count in whole milliseconds; the rest of a wait is slept.
        if (waitUs < 1000) {
            sleepMicros(waitUs);
            continue;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(waitUs / 1000)) != 0) handleEvent(event);
    }
}

void SdlHost::presentIfDue(const bgi::Graphics& screen) {
    if (!renderer_ || (!frameOwed_ && !forceFrame_)) return;
    const std::int64_t now = monotonicMicros();
    if (!forceFrame_ && now - lastFrameUs_ < frameIntervalUs_) return;
    frameOwed_ = false;
    if (!forceFrame_ && sameAsShown(screen)) return;
    forceFrame_ = false;
    present(screen);
}

std::int64_t SdlHost::usUntilFrameDue() const {
    if (forceFrame_) return 0;
    if (!frameOwed_) return kIdleWaitUs;
    const std::int64_t elapsed = monotonicMicros() - lastFrameUs_;
    return std::max<std::int64_t>(0, frameIntervalUs_ - elapsed);
}

bool SdlHost::sameAsShown(const bgi::Graphics& screen) const {
    const auto pixels = screen.pixels();
    return shownPixels_.size() == pixels.size() &&
           std::memcmp(shownPixels_.data(), pixels.data(), pixels.size()) == 0 &&
           shownPalette_ == screen.getpalette().colours;
}

// The 640x350 frame is first enlarged by whole factors without smoothing and
// then scaled to the window smoothly: pixels stay sharp, and the uneven
// stretch of 350 rows to a 4:3 picture does not make rows of unequal height.
void SdlHost::present(const bgi::Graphics& screen) {
    if (artView_) {
        presentArtView();
        return;
    }
    // Frames are paced from the start of one to the start of the next.
    lastFrameUs_ = monotonicMicros();
    const auto pixels = screen.pixels();
    const bgi::Palette palette = screen.getpalette();
    std::array<std::uint32_t, bgi::kColourCount> rgb{};
    for (int i = 0; i < bgi::kColourCount; ++i)
        rgb[static_cast<std::size_t>(i)] =
            0xFF000000u | bgi::egaToRgb(palette.colours[static_cast<std::size_t>(i)] & 63);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        argb_[i] = rgb[pixels[i] & 15];
    shownPixels_.assign(pixels.begin(), pixels.end());
    shownPalette_ = palette.colours;
    SDL_UpdateTexture(frame_, nullptr, argb_.data(), bgi::kScreenWidth * 4);

    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const PictureRect picture = fitPicture(outputWidth, outputHeight);
    const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
    SDL_Texture* source = frame_;
    if (ensureUpscaleTarget(picture) && SDL_SetRenderTarget(renderer_, upscale_) == 0) {
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        source = upscale_;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, source, nullptr, &target);
    SDL_RenderPresent(renderer_);

    const std::int64_t shownUs = monotonicMicros();
    ++stats_.framesPresented;
    if (stats_.firstFrameUs == 0) stats_.firstFrameUs = shownUs;
    stats_.lastFrameUs = shownUs;
    stats_.presentingUs += shownUs - lastFrameUs_;
}

// An art view fills the same 4:3 picture as the screen; its rows are few
// enough (400 of them) that a smooth stretch keeps the letters crisp.
void SdlHost::showArtView(const RgbPicture& view, std::string_view path) {
    forceFrame_ = true;
    if (window_ && !view.pixels.empty())
        SDL_SetWindowTitle(window_, ("Vellox - " + utf8FromCp437(path)).c_str());
    if (view.pixels.empty() || !renderer_) {
        if (artView_) SDL_DestroyTexture(artView_);
        artView_ = nullptr;
        shownPixels_.clear();  // the screen is owed again
        return;
    }
    if (!artView_ || artViewWidth_ != view.width || artViewHeight_ != view.height) {
        if (artView_) SDL_DestroyTexture(artView_);
        artView_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                     view.width, view.height);
        if (!artView_) return;
        SDL_SetTextureScaleMode(artView_, SDL_ScaleModeLinear);
        artViewWidth_ = view.width;
        artViewHeight_ = view.height;
    }
    SDL_UpdateTexture(artView_, nullptr, view.pixels.data(), view.width * 3);
    presentArtView();
}

void SdlHost::presentArtView() {
    lastFrameUs_ = monotonicMicros();
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const PictureRect picture = fitPicture(outputWidth, outputHeight);
    const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, artView_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    ++stats_.framesPresented;
    stats_.lastFrameUs = monotonicMicros();
}

// While an art view is shown the wheel scrolls it, three rows a notch, as
// the Up and Down keys would.
void SdlHost::handleWheel(const SDL_Event& event) {
    if (!artView_) return;
    constexpr int kRowsPerNotch = 3;
    int notches = event.wheel.y;
    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    const std::uint8_t scan = notches > 0 ? pc::kScanUp : pc::kScanDown;
    for (int i = 0; i < std::abs(notches) * kRowsPerNotch; ++i)
        keys_.push(pc::extended(scan));
}

// A new window is black at once, as a monitor switching modes, rather than
// showing whatever lay in its memory.
void SdlHost::presentBlank() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
}

bool SdlHost::ensureUpscaleTarget(const PictureRect& picture) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE))
        return false;
    const int factorX = std::max(1, (picture.width + bgi::kScreenWidth - 1) / bgi::kScreenWidth);
    const int factorY = std::max(1, (picture.height + bgi::kScreenHeight - 1) / bgi::kScreenHeight);
    const int width = bgi::kScreenWidth * factorX;
    const int height = bgi::kScreenHeight * factorY;
    if ((info.max_texture_width && width > info.max_texture_width) ||
        (info.max_texture_height && height > info.max_texture_height))
        return false;
    if (upscale_ && width == upscaleWidth_ && height == upscaleHeight_) return true;
    if (upscale_) SDL_DestroyTexture(upscale_);
    upscale_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 width, height);
    if (!upscale_) return false;
    SDL_SetTextureScaleMode(upscale_, SDL_ScaleModeLinear);
    upscaleWidth_ = width;
    upscaleHeight_ = height;
    return true;
}

void SdlHost::toggleFullscreen() {
    if (!window_) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    forceFrame_ = true;
}

// ---- keyboard --------------------------------------------------------------------

void SdlHost::handleKeyDown(const SDL_Event& event) {
    const int keycode = event.key.keysym.sym;
    const unsigned modifiers = event.key.keysym.mod;
    dropNextText_ = false;
    // Alt+Enter belongs to the window, not to the program.
    if ((keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && (modifiers & KMOD_ALT)) {
        if (!event.key.repeat) toggleFullscreen();
        return;
    }
    const KeyBytes key = translateKey(keycode, modifiers);
    dropNextText_ = isAltChord(keycode, modifiers);
    if (!quitRequested_) keys_.push(key);
}

void SdlHost::handleTextInput(const char* utf8) {
    if (dropNextText_) {
        dropNextText_ = false;
        return;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    while (*text) {
        const auto byte = cp437FromUnicode(nextCodePoint(text));
        if (byte && !quitRequested_) keys_.push(*byte);
    }
}

// Closing the window, or Esc while a file comes over the line, is Esc at
// once, and stays Esc: keys typed ahead are dropped and every later read
// gets Esc, so neither they nor a scene that waits for keys can keep the
// program going. Sounds stop and the rest of the scene runs without waiting
// for them, in a hidden window.
void SdlHost::requestQuit() {
    quitRequested_ = true;
    keys_.clear();
    speaker_.close();
    if (window_) SDL_HideWindow(window_);
}

// Input arrives through pumpEvents and the waits, never in the middle of a
// command, so this test only looks at what has arrived.
bool SdlHost::keyWaiting() {
    return quitRequested_ || !keys_.empty();
}

int SdlHost::readKey(const bgi::Graphics& screen) {
    waitForKeyOr(screen, [] { return false; });
    if (!keys_.empty()) return keys_.pop();
    return dos::kEscape;  // only reached once the window was closed
}

// The flow may stop here for long: what it drew since the last frame, such
// as a pause's prompt, is shown at once.
void SdlHost::waitForKeyOr(const bgi::Graphics& screen, const std::function<bool()>& stop) {
    const std::int64_t start = monotonicMicros();
    if (renderer_ && !sameAsShown(screen)) present(screen);
    runUntil(screen, kForever,
             [this, &stop] { return quitRequested_ || !keys_.empty() || (stop && stop()); });
    line_.hold(monotonicMicros() - start);
}

// ---- mouse -----------------------------------------------------------------------

bool SdlHost::mouseReset() {
    mouse_.reset();
    updatePointer();
    return window_ != nullptr;
}

void SdlHost::mouseShowPointer() {
    mouse_.show();
    updatePointer();
}

void SdlHost::mouseHidePointer() {
    mouse_.hide();
    updatePointer();
}

// The range confines the pointer in two ways. The coordinates the handler
// gets are always clamped into it, as the driver clamped its pointer. And
// while the pointer is shown, the system pointer is held inside the part of
// the window that shows the range, so that what the user sees is what a
// click hits; the window system lets go of it when the window loses focus.
void SdlHost::mouseSetRange(int xMin, int yMin, int xMax, int yMax) {
    mouse_.setRange(xMin, yMin, xMax, yMax);
    updatePointer();
}

PictureRect SdlHost::pictureInWindow() const {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    return fitPicture(windowWidth, windowHeight);
}

void SdlHost::updatePointer() {
    if (!window_) return;
    const bool shown = mouse_.shown();
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    const PointerRange& range = mouse_.range();
    if (!shown || range.wholeScreen()) {
        SDL_SetWindowMouseRect(window_, nullptr);
        return;
    }
    const PictureRect area =
        screenRangeInArea(pictureInWindow(), range.xMin, range.yMin, range.xMax, range.yMax);
    const SDL_Rect rect{area.x, area.y, area.width, area.height};
    SDL_SetWindowMouseRect(window_, &rect);
    // A pointer over the window but outside the range moves into it.
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    if (SDL_GetMouseFocus() == window_ &&
        (x < rect.x || y < rect.y || x >= rect.x + rect.w || y >= rect.y + rect.h))
        SDL_WarpMouseInWindow(window_, std::clamp(x, rect.x, rect.x + rect.w - 1),
                              std::clamp(y, rect.y, rect.y + rect.h - 1));
}

std::pair<MouseHandler, int> SdlHost::mouseSwapHandler(MouseHandler handler, int mask) {
    return mouse_.swapHandler(std::move(handler), mask);
}

// The handler hears of the left button only; the state it gets holds every
// button, so a left press with the right button down reads as the driver
// reported it. The picture is the screen: a press on the bars beside it is
// none.
void SdlHost::handleMouseButton(const SDL_Event& event, bool pressed) {
    const int bit = buttonBit(event.button.button);
    mouse_.setButton(bit, pressed);
    if (bit != dos::kLeftButton || !window_) return;
    const ScreenPoint point = areaToScreen(pictureInWindow(), event.button.x, event.button.y);
    if (mouse_.leftButton(pressed, point)) frameOwed_ = true;
}

// ---- speaker ---------------------------------------------------------------------

void SdlHost::speakerTone(int frequencyHz) {
    if (!quitRequested_) speaker_.tone(frequencyHz);
}

void SdlHost::speakerOff() {
    speaker_.off();
}

// The flow is held for the sound, while the window goes on showing the
// screen and taking input.
void SdlHost::delayMs(int milliseconds, const bgi::Graphics& screen) {
    if (quitRequested_) return;
    const std::int64_t start = monotonicMicros();
    const std::int64_t end = speaker_.hold(milliseconds);
    frameOwed_ = true;  // the scene may have drawn before its sound
    runUntil(screen, end, [this] { return quitRequested_; });
    line_.hold(monotonicMicros() - start);
}

}  // namespace vellox
