#include "platform/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/dos/dos_constants.h"
#include "platform/image/png_image.h"
#include "platform/pc_keyboard.h"
#include "platform/web/web_keyboard.h"

// The page's side of the host: the object `Module.velloxPage` that the page's
// script (apps/vellox-web/site/vellox-page.js) sets up before the program
// starts.

EM_JS(void, velloxPagePresent, (const std::uint8_t* rgba, int bytes),
      { Module.velloxPage.present(HEAPU8.subarray(rgba, rgba + bytes)); });
EM_JS(void, velloxPagePresentArt, (const std::uint8_t* rgba, int width, int height), {
    Module.velloxPage.presentArt(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(int, velloxPageNextEvent, (int* out), {
    const event = Module.velloxPage.nextEvent();
    if (!event) return 0;
    for (let i = 0; i < 8; ++i)
        HEAP32[(out >> 2) + i] = event[i] | 0;
    return 1;
});
EM_ASYNC_JS(void, velloxPageWait, (double milliseconds),
            { await Module.velloxPage.waitForInput(milliseconds); });
EM_ASYNC_JS(void, velloxPageYield, (), { await Module.velloxPage.yieldToPage(); });
EM_JS(void, velloxPageShowPointer, (int shown), { Module.velloxPage.showPointer(!!shown); });
EM_JS(void, velloxPageTone, (int frequencyHz), { Module.velloxPage.tone(frequencyHz); });
EM_JS(void, velloxPageConsole, (const char* utf8),
      { Module.velloxPage.consoleText(UTF8ToString(utf8)); });
EM_JS(void, velloxPageCallState, (const char* boardUtf8, const char* state),
      { Module.velloxPage.callState(UTF8ToString(boardUtf8), UTF8ToString(state)); });
EM_JS(void, velloxPageSceneShown, (const char* shownUtf8, const char* pathUtf8),
      { Module.velloxPage.sceneShown(UTF8ToString(shownUtf8), UTF8ToString(pathUtf8)); });

namespace vellox {

namespace {

// What the page's script puts into an event (nextEvent): the kind first.
enum class PageEvent : int { Key = 1, ButtonDown = 2, ButtonUp = 3, Wheel = 4 };
// A key: [1, WebKey, character, place character, modifier bits]
constexpr int kShiftBit = 1, kCtrlBit = 2, kAltBit = 4, kAltGrBit = 8;
// A button: [2 or 3, DOM button number, screen x, screen y, on the screen]
// A turn of the wheel: [4, notches, positive towards the user]
constexpr int kRowsPerNotch = 3;
constexpr int kDomLeft = 0, kDomMiddle = 1, kDomRight = 2;

// A wait with nothing to do still looks at its stop condition this often.
constexpr double kIdleWaitMs = 250.0;
constexpr double kForever = 1e300;

int buttonBit(int domButton) {
    switch (domButton) {
        case kDomLeft:
            return dos::kLeftButton;
        case kDomRight:
            return dos::kRightButton;
        case kDomMiddle:
            return dos::kMiddleButton;
        default:
            return 0;
    }
}

// Console text keeps its line ends; the rest is code page 437.
std::string consoleUtf8(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out.push_back(c);
        else if (c != '\r')
            out += utf8FromCp437(std::string_view(&c, 1));
    }
    return out;
}

double nowMs() {
    return emscripten_get_now();
}

std::int64_t nowMicros() {
    return static_cast<std::int64_t>(emscripten_get_now() * 1000.0);
}

}  // namespace

WebHost::WebHost() : rgba_(static_cast<std::size_t>(bgi::kScreenWidth) * bgi::kScreenHeight) {}

// ---- console -------------------------------------------------------------------

void WebHost::consoleWrite(std::string_view text) {
    velloxPageConsole(consoleUtf8(text).c_str());
}

// There is no terminal on the page: a prompt reads an empty answer.
std::optional<std::string> WebHost::consoleReadLine() {
    return std::nullopt;
}

// ---- display -------------------------------------------------------------------

bool WebHost::openDisplay() {
    sliceStartMs_ = nowMs();
    return true;
}

// The canvas keeps what it shows: after the last file the last screen stays.
void WebHost::closeDisplay() {
    speakerOff();
    mouse_.hideAll();
    updatePointer();
}

// Input arrives only while the page has its turn, so it is taken after one.
void WebHost::pumpEvents(const bgi::Graphics& screen) {
    if (nowMs() - sliceStartMs_ < kSliceMs) return;
    presentIfChanged(screen);
    velloxPageYield();
    sliceStartMs_ = nowMs();
    drainEvents();
}

void WebHost::statusLineShown(const bgi::Graphics& screen, std::string_view scenePath) {
    if (stopRequested_) return;
    presentIfChanged(screen);
    // The page's files keep the names they were given, in UTF-8; the title
    // names them as the status line does, in code page 437.
    const std::string path(scenePath);
    velloxPageSceneShown(utf8FromCp437(cp437FromUtf8(path)).c_str(), path.c_str());
}

void WebHost::showMessageScreen(const bgi::Graphics& screen) {
    presentIfChanged(screen);
    shownPixels_.clear();
}

// The canvas takes the view's size while it is shown; the page stretches
// it to the same 4:3 box as the screen.
void WebHost::showArtView(const RgbPicture& view, std::string_view path) {
    artViewShown_ = !view.pixels.empty();
    shownPixels_.clear();  // the screen is owed again afterwards
    if (!artViewShown_ || stopRequested_) return;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(view.width) * view.height * 4, 255);
    for (std::size_t i = 0, j = 0; i < view.pixels.size(); i += 3, j += 4)
        std::copy_n(view.pixels.data() + i, 3, rgba.data() + j);
    velloxPagePresentArt(rgba.data(), view.width, view.height);
    const std::string name(path);
    velloxPageSceneShown(utf8FromCp437(cp437FromUtf8(name)).c_str(), name.c_str());
}

// While an art view is shown the wheel scrolls it, three rows a notch, as
// the Up and Down keys would.
void WebHost::handleWheel(const std::array<int, 8>& event) {
    if (!artViewShown_ || stopRequested_ || event[1] == 0) return;
    const std::uint8_t scan = event[1] < 0 ? pc::kScanUp : pc::kScanDown;
    for (int i = 0; i < std::abs(event[1]) * kRowsPerNotch; ++i)
        keys_.push(pc::extended(scan));
}

void WebHost::presentIfChanged(const bgi::Graphics& screen) {
    if (stopRequested_ || artViewShown_) return;
    const auto pixels = screen.pixels();
    const bgi::Palette palette = screen.getpalette();
    if (shownPixels_.size() == pixels.size() &&
        std::memcmp(shownPixels_.data(), pixels.data(), pixels.size()) == 0 &&
        shownPalette_ == palette.colours)
        return;
    std::array<std::uint32_t, bgi::kColourCount> rgba{};
    for (int i = 0; i < bgi::kColourCount; ++i) {
        const std::uint32_t rgb = bgi::egaToRgb(palette.colours[static_cast<std::size_t>(i)] & 63);
        // The canvas wants the bytes R, G, B, A in memory order.
        rgba[static_cast<std::size_t>(i)] =
            0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    for (std::size_t i = 0; i < pixels.size(); ++i)
        rgba_[i] = rgba[pixels[i] & 15];
    shownPixels_.assign(pixels.begin(), pixels.end());
    shownPalette_ = palette.colours;
    velloxPagePresent(reinterpret_cast<const std::uint8_t*>(rgba_.data()),
                      static_cast<int>(rgba_.size() * sizeof(std::uint32_t)));
}

bool WebHost::saveShownScreen(const std::filesystem::path& path) const {
    if (shownPixels_.empty()) return false;
    bgi::Graphics copy;
    bgi::Palette palette;
    palette.colours = shownPalette_;
    copy.setallpalette(palette);
    // A fresh device's viewport is the whole screen, so putpixel takes
    // screen coordinates.
    for (int y = 0; y < bgi::kScreenHeight; ++y)
        for (int x = 0; x < bgi::kScreenWidth; ++x)
            copy.putpixel(x, y,
                          shownPixels_[static_cast<std::size_t>(y) * bgi::kScreenWidth +
                                       static_cast<std::size_t>(x)]);
    return writeIndexedPng(path, copy);
}

// ---- input -----------------------------------------------------------------------

void WebHost::drainEvents() {
    std::array<int, 8> event{};
    while (velloxPageNextEvent(event.data())) {
        switch (static_cast<PageEvent>(event[0])) {
            case PageEvent::Key:
                handleKey(event);
                break;
            case PageEvent::ButtonDown:
                handleButton(event, true);
                break;
            case PageEvent::ButtonUp:
                handleButton(event, false);
                break;
            case PageEvent::Wheel:
                handleWheel(event);
                break;
        }
    }
}

void WebHost::handleKey(const std::array<int, 8>& event) {
    WebKeyPress press;
    press.key = static_cast<WebKey>(std::clamp(event[1], 0, static_cast<int>(WebKey::Other)));
    press.character = static_cast<char32_t>(std::max(0, event[2]));
    press.placeCharacter = static_cast<char>(std::clamp(event[3], 0, 127));
    press.shift = (event[4] & kShiftBit) != 0;
    press.ctrl = (event[4] & kCtrlBit) != 0;
    press.alt = (event[4] & kAltBit) != 0;
    press.altGr = (event[4] & kAltGrBit) != 0;
    const WebKeyBytes key = translateWebKey(press);
    if (!stopRequested_) keys_.push(key);
}

// The handler hears of the left button only; the state it gets holds every
// button.
void WebHost::handleButton(const std::array<int, 8>& event, bool pressed) {
    const int bit = buttonBit(event[1]);
    mouse_.setButton(bit, pressed);
    if (bit != dos::kLeftButton || stopRequested_) return;
    mouse_.leftButton(pressed, ScreenPoint{event[2], event[3], event[4] != 0});
}

void WebHost::runUntil(const bgi::Graphics& screen, double deadlineMs,
                       const std::function<bool()>& done) {
    for (;;) {
        drainEvents();
        presentIfChanged(screen);
        if (done && done()) break;
        const double now = nowMs();
        if (now >= deadlineMs) break;
        velloxPageWait(std::min(deadlineMs - now, kIdleWaitMs));
    }
    sliceStartMs_ = nowMs();
}

// At a baud rate the scene's bytes arrive over a line: each is waited for
// until it is due, the page getting its turns meanwhile.
void WebHost::awaitSceneByte(const bgi::Graphics& screen, std::int64_t travelMicros) {
    if (stopRequested_) return;
    const auto wait = [this, &screen](std::int64_t deadlineUs, const std::function<bool()>& done) {
        runUntil(screen, static_cast<double>(deadlineUs) / 1000.0,
                 [this, &done] { return stopRequested_ || done(); });
    };
    if (line_.awaitByte(nowMicros(), travelMicros, keys_, wait) == LinePacing::Outcome::EscTyped)
        requestStop();
}

void WebHost::sceneFinished(const bgi::Graphics&, std::string_view) {
    line_.newFile();
}

void WebHost::requestStop() {
    stopRequested_ = true;
    keys_.clear();
    speakerOff();
}

bool WebHost::keyWaiting() {
    return stopRequested_ || !keys_.empty();
}

int WebHost::readKey(const bgi::Graphics& screen) {
    waitForKeyOr(screen, [] { return false; });
    if (!keys_.empty()) return keys_.pop();
    return dos::kEscape;  // only reached once the run was stopped
}

// A wait for the user holds the line, as a sound does: the bytes after it
// keep their pace instead of catching up.
void WebHost::waitForKeyOr(const bgi::Graphics& screen, const std::function<bool()>& stop) {
    const std::int64_t start = nowMicros();
    runUntil(screen, kForever,
             [this, &stop] { return stopRequested_ || !keys_.empty() || (stop && stop()); });
    line_.hold(nowMicros() - start);
}

// ---- a call ---------------------------------------------------------------------

void WebHost::showCallState(std::string_view board, std::string_view state) {
    velloxPageCallState(std::string(board).c_str(), std::string(state).c_str());
}

// The page's socket wakes the wait when it brings bytes or closes.
void WebHost::awaitLine(const Line& /*line*/, int milliseconds, const bgi::Graphics& screen) {
    presentIfChanged(screen);
    if (!stopRequested_) velloxPageWait(milliseconds);
    sliceStartMs_ = nowMs();
    drainEvents();
}

// ---- mouse -----------------------------------------------------------------------

bool WebHost::mouseReset() {
    mouse_.reset();
    updatePointer();
    return true;
}

void WebHost::mouseShowPointer() {
    mouse_.show();
    updatePointer();
}

void WebHost::mouseHidePointer() {
    mouse_.hide();
    updatePointer();
}

// A page cannot hold the system pointer inside a rectangle; the coordinates
// the handler gets are clamped into the range, as the driver clamped its
// pointer.
void WebHost::mouseSetRange(int xMin, int yMin, int xMax, int yMax) {
    mouse_.setRange(xMin, yMin, xMax, yMax);
}

void WebHost::updatePointer() {
    velloxPageShowPointer(mouse_.shown() ? 1 : 0);
}

std::pair<MouseHandler, int> WebHost::mouseSwapHandler(MouseHandler handler, int mask) {
    return mouse_.swapHandler(std::move(handler), mask);
}

// ---- speaker ---------------------------------------------------------------------

void WebHost::speakerTone(int frequencyHz) {
    if (!stopRequested_) velloxPageTone(std::max(0, frequencyHz));
}

void WebHost::speakerOff() {
    velloxPageTone(0);
}

// The flow is held for the sound, while the page goes on showing the screen
// and taking input.
void WebHost::delayMs(int milliseconds, const bgi::Graphics& screen) {
    if (stopRequested_ || milliseconds <= 0) return;
    const std::int64_t start = nowMicros();
    runUntil(screen, nowMs() + milliseconds, [this] { return stopRequested_; });
    line_.hold(nowMicros() - start);
}

}  // namespace vellox
