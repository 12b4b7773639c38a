#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "platform/bgi/graphics.h"

namespace vellox {

namespace {

constexpr int kPictureAspectWidth = 4;
constexpr int kPictureAspectHeight = 3;
constexpr std::uint64_t kFrameIntervalMs = 16;  // at most about 60 frames a second
constexpr int kIdleWaitMs = 250;
constexpr int kPressMask = 2;
constexpr int kReleaseMask = 4;
constexpr std::uint8_t kEsc = 27;

// Scan codes of the extended keys, delivered after a 0 byte.
constexpr std::uint8_t kScanHome = 71, kScanUp = 72, kScanPageUp = 73, kScanLeft = 75,
                       kScanRight = 77, kScanEnd = 79, kScanDown = 80, kScanPageDown = 81,
                       kScanInsert = 82, kScanDelete = 83, kScanF1 = 59, kScanF11 = 133,
                       kScanF12 = 134;

KeyBytes oneByte(std::uint8_t byte) {
    return KeyBytes{{byte, 0}, 1};
}
KeyBytes extended(std::uint8_t scan) {
    return KeyBytes{{0, scan}, 2};
}

std::optional<std::uint8_t> editingScanCode(int keycode) {
    switch (keycode) {
        case SDLK_UP:
            return kScanUp;
        case SDLK_DOWN:
            return kScanDown;
        case SDLK_LEFT:
            return kScanLeft;
        case SDLK_RIGHT:
            return kScanRight;
        case SDLK_HOME:
            return kScanHome;
        case SDLK_END:
            return kScanEnd;
        case SDLK_PAGEUP:
            return kScanPageUp;
        case SDLK_PAGEDOWN:
            return kScanPageDown;
        case SDLK_INSERT:
            return kScanInsert;
        case SDLK_DELETE:
            return kScanDelete;
        default:
            return std::nullopt;
    }
}

// The keypad's cursor keys when Num Lock is off; with it on they type
// digits through text input.
std::optional<std::uint8_t> keypadScanCode(int keycode) {
    switch (keycode) {
        case SDLK_KP_8:
            return kScanUp;
        case SDLK_KP_2:
            return kScanDown;
        case SDLK_KP_4:
            return kScanLeft;
        case SDLK_KP_6:
            return kScanRight;
        case SDLK_KP_7:
            return kScanHome;
        case SDLK_KP_1:
            return kScanEnd;
        case SDLK_KP_9:
            return kScanPageUp;
        case SDLK_KP_3:
            return kScanPageDown;
        case SDLK_KP_0:
            return kScanInsert;
        case SDLK_KP_PERIOD:
            return kScanDelete;
        default:
            return std::nullopt;
    }
}

// Unicode code points of the bytes 0x80..0xFF of code page 437.
constexpr std::array<char16_t, 128> kCp437UpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Decodes one UTF-8 sequence at `text`, advancing it; malformed bytes give
// U+FFFD and advance by one.
char32_t nextCodePoint(const unsigned char*& text) {
    const unsigned char lead = *text++;
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t value = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((*text & 0xC0) != 0x80) return 0xFFFD;
        value = (value << 6) | (*text++ & 0x3F);
    }
    return value;
}

std::uint64_t nowMs() {
    return SDL_GetTicks64();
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

KeyBytes translateKey(int sdlKeycode, unsigned sdlModifiers) {
    switch (sdlKeycode) {
        case SDLK_ESCAPE:
            return oneByte(kEsc);
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return oneByte(13);
        case SDLK_BACKSPACE:
            return oneByte(8);
        case SDLK_TAB:
            return oneByte(9);
        case SDLK_F11:
            return extended(kScanF11);
        case SDLK_F12:
            return extended(kScanF12);
        default:
            break;
    }
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F10)
        return extended(static_cast<std::uint8_t>(kScanF1 + (sdlKeycode - SDLK_F1)));
    if (auto scan = editingScanCode(sdlKeycode)) return extended(*scan);
    if ((sdlModifiers & KMOD_NUM) == 0)
        if (auto scan = keypadScanCode(sdlKeycode)) return extended(*scan);
    // Ctrl with a letter types the control character, as on a PC keyboard.
    const bool ctrl = (sdlModifiers & KMOD_CTRL) != 0;
    const bool alt = (sdlModifiers & (KMOD_ALT | KMOD_GUI)) != 0;
    if (ctrl && !alt && sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
        return oneByte(static_cast<std::uint8_t>(sdlKeycode - SDLK_a + 1));
    return {};
}

std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<std::uint8_t>(codePoint);
    for (std::size_t i = 0; i < kCp437UpperHalf.size(); ++i)
        if (kCp437UpperHalf[i] == codePoint) return static_cast<std::uint8_t>(0x80 + i);
    return std::nullopt;
}

std::string utf8FromCp437(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(byte < 0x20 || byte == 0x7F ? '?' : c);
            continue;
        }
        const char32_t code = kCp437UpperHalf[byte - 0x80];
        if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        }
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    return out;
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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SDL_Quit();
        return false;
    }
    videoStarted_ = true;

    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const int byWidth = usable.w * 9 / 10 / 640;
        const int byHeight = usable.h * 9 / 10 / 480;
        scale = std::max(1, std::min(byWidth, byHeight));
    }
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
    argb_.assign(static_cast<std::size_t>(bgi::kScreenWidth) * bgi::kScreenHeight, 0xFF000000u);
    shownPixels_.clear();
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    forceFrame_ = true;
    return true;
}

void SdlHost::closeDisplay() {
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

void SdlHost::pumpEvents(const bgi::Graphics& screen) {
    drainEvents();
    frameOwed_ = true;  // the caller has been drawing
    presentIfDue(screen);
}

// The status line is shown at once, and only then does the title name the
// file; events wait for the wait that follows, so a click made now still
// counts for this file.
void SdlHost::statusLineShown(const bgi::Graphics& screen, std::string_view scenePath) {
    if (!window_) return;
    present(screen);
    lastFrameMs_ = nowMs();
    frameOwed_ = false;
    forceFrame_ = false;
    SDL_SetWindowTitle(window_, ("Vellox - " + utf8FromCp437(scenePath)).c_str());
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
            if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                requestQuit();
            else
                forceFrame_ = true;  // exposed, resized, restored, ...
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
        default:
            break;
    }
}

void SdlHost::presentIfDue(const bgi::Graphics& screen) {
    if (!renderer_ || (!frameOwed_ && !forceFrame_)) return;
    const std::uint64_t now = nowMs();
    if (!forceFrame_ && now - lastFrameMs_ < kFrameIntervalMs) return;
    lastFrameMs_ = now;
    frameOwed_ = false;
    if (!forceFrame_ && sameAsShown(screen)) return;
    forceFrame_ = false;
    present(screen);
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

int SdlHost::msUntilFrameDue() const {
    if (forceFrame_) return 0;
    if (!frameOwed_) return kIdleWaitMs;
    const std::uint64_t elapsed = nowMs() - lastFrameMs_;
    return elapsed >= kFrameIntervalMs ? 0 : static_cast<int>(kFrameIntervalMs - elapsed);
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
    if ((keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && (modifiers & KMOD_ALT)) {
        if (!event.key.repeat) toggleFullscreen();
        return;
    }
    const KeyBytes key = translateKey(keycode, modifiers);
    // An extended key goes in whole or not at all.
    if (keys_.size() + static_cast<std::size_t>(key.count) > kKeyBufferBytes) return;
    for (int i = 0; i < key.count; ++i)
        pushKeyByte(key.bytes[static_cast<std::size_t>(i)]);
}

void SdlHost::handleTextInput(const char* utf8) {
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    while (*text) {
        if (auto byte = cp437FromUnicode(nextCodePoint(text))) pushKeyByte(*byte);
    }
}

void SdlHost::pushKeyByte(std::uint8_t byte) {
    if (keys_.size() < kKeyBufferBytes) keys_.push_back(byte);
}

// Closing the window is Esc at once, and stays Esc: keys typed ahead are
// dropped and every later read gets Esc, so neither they nor a scene that
// waits for keys can keep a closed window's program going.
void SdlHost::requestQuit() {
    quitRequested_ = true;
    keys_.clear();
    if (window_) SDL_HideWindow(window_);
}

bool SdlHost::keyWaiting() {
    return quitRequested_ || !keys_.empty();
}

int SdlHost::readKey(const bgi::Graphics& screen) {
    waitForKeyOr(screen, [] { return false; });
    if (!keys_.empty()) {
        const std::uint8_t byte = keys_.front();
        keys_.pop_front();
        return byte;
    }
    return kEsc;  // only reached once the window was closed
}

void SdlHost::waitForKeyOr(const bgi::Graphics& screen, const std::function<bool()>& stop) {
    for (;;) {
        drainEvents();
        presentIfDue(screen);
        if (keyWaiting() || stop()) return;
        if (!videoStarted_) return;  // no window: nothing could ever arrive
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, std::max(1, msUntilFrameDue())) != 0) handleEvent(event);
    }
}

// ---- mouse -----------------------------------------------------------------------

bool SdlHost::mouseReset() {
    pointerLevel_ = -1;
    rangeXMin_ = 0;
    rangeYMin_ = 0;
    rangeXMax_ = bgi::kMaxX;
    rangeYMax_ = bgi::kMaxY;
    updatePointerVisibility();
    return window_ != nullptr;
}

// Show and hide keep the driver's counter: the pointer shows when every hide
// has been matched by a show.
void SdlHost::mouseShowPointer() {
    if (pointerLevel_ < 0) ++pointerLevel_;
    updatePointerVisibility();
}

void SdlHost::mouseHidePointer() {
    --pointerLevel_;
    updatePointerVisibility();
}

void SdlHost::updatePointerVisibility() {
    if (window_) SDL_ShowCursor(pointerLevel_ == 0 ? SDL_ENABLE : SDL_DISABLE);
}

void SdlHost::mouseSetRange(int xMin, int yMin, int xMax, int yMax) {
    rangeXMin_ = std::clamp(std::min(xMin, xMax), 0, bgi::kMaxX);
    rangeXMax_ = std::clamp(std::max(xMin, xMax), 0, bgi::kMaxX);
    rangeYMin_ = std::clamp(std::min(yMin, yMax), 0, bgi::kMaxY);
    rangeYMax_ = std::clamp(std::max(yMin, yMax), 0, bgi::kMaxY);
}

std::pair<MouseHandler, int> SdlHost::mouseSwapHandler(MouseHandler handler, int mask) {
    std::pair<MouseHandler, int> previous{std::move(handler_), handlerMask_};
    handler_ = std::move(handler);
    handlerMask_ = mask;
    return previous;
}

// A press counts only on the picture; a release anywhere, clamped to it, so
// that every press gets its release.
void SdlHost::handleMouseButton(const SDL_Event& event, bool pressed) {
    if (event.button.button != SDL_BUTTON_LEFT || !window_) return;
    if (!(handlerMask_ & (pressed ? kPressMask : kReleaseMask)) || !handler_) return;
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    const ScreenPoint point =
        areaToScreen(fitPicture(windowWidth, windowHeight), event.button.x, event.button.y);
    if (pressed && !point.inside) return;
    const MouseEvent mouse{pressed ? 1 : 0, std::clamp(point.x, rangeXMin_, rangeXMax_),
                           std::clamp(point.y, rangeYMin_, rangeYMax_)};
    MouseHandler handler = handler_;  // the handler may swap itself out
    handler(mouse);
    frameOwed_ = true;
}

// ---- speaker ---------------------------------------------------------------------

void SdlHost::speakerTone(int frequencyHz) {
    toneHz_ = frequencyHz;
}

void SdlHost::speakerOff() {
    toneHz_ = 0;
}

void SdlHost::delayMs(int milliseconds, const bgi::Graphics& screen) {
    const std::uint64_t end = nowMs() + static_cast<std::uint64_t>(std::max(0, milliseconds));
    pumpEvents(screen);
    for (std::uint64_t now = nowMs(); now < end; now = nowMs()) {
        SDL_Event event;
        const int wait = static_cast<int>(std::min<std::uint64_t>(end - now, kFrameIntervalMs));
        if (videoStarted_ && SDL_WaitEventTimeout(&event, wait) != 0)
            handleEvent(event);
        else if (!videoStarted_)
            SDL_Delay(static_cast<Uint32>(wait));
        presentIfDue(screen);
    }
}

}  // namespace vellox
