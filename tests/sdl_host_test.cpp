// The desktop host: the picture's placement and the pointer mapping, the
// keyboard bytes, the speaker's wave and timeline, and a real SDL window on
// the offscreen "dummy" driver that takes synthetic events and shows the
// screen through the palette.
#ifdef VELLOX_HAVE_SDL_HOST

#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bgi_helpers.h"
#include "platform/bgi/graphics.h"
#include "platform/pc_keyboard.h"
#include "platform/sdl/speaker_wave.h"

namespace vellox {
namespace {

using bgi::test::setScreenPixel;

TEST(SdlPicture, FitsTheLargestCentred4By3Rectangle) {
    struct Case {
        int areaWidth, areaHeight;
        PictureRect expected;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},    {1280, 960, {0, 0, 1280, 960}},
        {1000, 480, {180, 0, 640, 480}},  // bars left and right
        {640, 700, {0, 110, 640, 480}},   // bars above and below
        {0, 480, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PictureRect r = fitPicture(c.areaWidth, c.areaHeight);
        EXPECT_EQ(r.x, c.expected.x) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(r.y, c.expected.y) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(r.width, c.expected.width) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(r.height, c.expected.height) << c.areaWidth << "x" << c.areaHeight;
    }
}

TEST(SdlPicture, MapsWindowPointsToScreenPixels) {
    const PictureRect picture{180, 0, 640, 480};  // 4:3, each screen row 480/350 high
    struct Case {
        int wx, wy;
        int x, y;
        bool inside;
    };
    const Case cases[] = {
        {180, 0, 0, 0, true},
        {819, 479, 639, 349, true},
        {500, 240, 320, 175, true},
        {181, 3, 1, 2, true},
        {179, 240, 0, 175, false},  // in the bar left of the picture:
                                    // clamped
        {900, -5, 639, 0, false},
        {500, 480, 320, 349, false},
    };
    for (const Case& c : cases) {
        const ScreenPoint p = areaToScreen(picture, c.wx, c.wy);
        EXPECT_EQ(p.x, c.x) << c.wx << "," << c.wy;
        EXPECT_EQ(p.y, c.y) << c.wx << "," << c.wy;
        EXPECT_EQ(p.inside, c.inside) << c.wx << "," << c.wy;
    }
}

// The part of the window that shows a range is exactly the set of window
// points that map into it.
TEST(SdlPicture, TheWindowPartOfAScreenRangeMapsIntoIt) {
    struct Range {
        int xMin, yMin, xMax, yMax;
    };
    const PictureRect pictures[] = {{0, 0, 640, 480}, {167, 0, 666, 500}, {0, 0, 1024, 768}};
    const Range ranges[] = {
        {0, 0, 639, 349}, {100, 50, 200, 60}, {282, 134, 357, 193}, {5, 7, 5, 7}};
    for (const PictureRect& picture : pictures) {
        for (const Range& r : ranges) {
            const PictureRect area = screenRangeInArea(picture, r.xMin, r.yMin, r.xMax, r.yMax);
            int mismatches = 0;
            for (int y = picture.y; y < picture.y + picture.height; ++y)
                for (int x = picture.x; x < picture.x + picture.width; ++x) {
                    const ScreenPoint p = areaToScreen(picture, x, y);
                    const bool inRange =
                        p.x >= r.xMin && p.x <= r.xMax && p.y >= r.yMin && p.y <= r.yMax;
                    const bool inArea = x >= area.x && x < area.x + area.width && y >= area.y &&
                                        y < area.y + area.height;
                    if (inRange != inArea) ++mismatches;
                }
            EXPECT_EQ(mismatches, 0) << picture.width << "x" << picture.height << " range "
                                     << r.xMin << "," << r.yMin << "-" << r.xMax << "," << r.yMax;
        }
    }
}

TEST(SdlKeys, DeliverTheBytesOfAPcKeyboard) {
    struct Case {
        int keycode;
        unsigned modifiers;
        std::vector<int> bytes;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, 0, {27}},
        {SDLK_RETURN, 0, {13}},
        {SDLK_KP_ENTER, 0, {13}},
        {SDLK_BACKSPACE, 0, {8}},
        {SDLK_TAB, 0, {9}},
        {SDLK_UP, 0, {0, 72}},
        {SDLK_DOWN, 0, {0, 80}},
        {SDLK_LEFT, 0, {0, 75}},
        {SDLK_RIGHT, 0, {0, 77}},
        {SDLK_F1, 0, {0, 59}},
        {SDLK_F10, 0, {0, 68}},
        {SDLK_HOME, 0, {0, 71}},
        {SDLK_END, 0, {0, 79}},
        {SDLK_PAGEUP, 0, {0, 73}},
        {SDLK_PAGEDOWN, 0, {0, 81}},
        {SDLK_INSERT, 0, {0, 82}},
        {SDLK_DELETE, 0, {0, 83}},
        {SDLK_c, KMOD_LCTRL, {3}},
        {SDLK_a, 0, {}},            // printable: comes as text input
        {SDLK_KP_8, 0, {0, 72}},    // keypad without Num Lock: a cursor key
        {SDLK_KP_8, KMOD_NUM, {}},  // with Num Lock: a digit, as text input
        {SDLK_LSHIFT, KMOD_LSHIFT, {}},
        {SDLK_F11, 0, {0, 133}},
        {SDLK_F12, 0, {0, 134}},
        {SDLK_F1, KMOD_LSHIFT, {0, 84}},
        {SDLK_F10, KMOD_RCTRL, {0, 103}},
        {SDLK_F2, KMOD_LALT, {0, 105}},
        {SDLK_F12, KMOD_LALT, {0, 140}},
        {SDLK_TAB, KMOD_LSHIFT, {0, 15}},
        {SDLK_LEFT, KMOD_LCTRL, {0, 115}},
        {SDLK_HOME, KMOD_LCTRL, {0, 119}},
        {SDLK_PAGEUP, KMOD_LCTRL, {0, 132}},
        {SDLK_x, KMOD_LALT, {0, 45}},
        {SDLK_q, KMOD_LALT, {0, 16}},
        {SDLK_m, KMOD_LALT, {0, 50}},
        {SDLK_1, KMOD_LALT, {0, 120}},
        {SDLK_0, KMOD_LALT, {0, 129}},
        {SDLK_q, KMOD_RALT, {}},  // AltGr types a character, as text input
        {SDLK_RETURN, KMOD_LCTRL, {10}},
    };
    for (const Case& c : cases) {
        const KeyBytes key = translateKey(c.keycode, c.modifiers);
        std::vector<int> bytes(key.bytes.begin(), key.bytes.begin() + key.count);
        EXPECT_EQ(bytes, c.bytes) << SDL_GetKeyName(c.keycode);
    }
}

TEST(SdlKeys, TypedCharactersBecomeCodePage437Bytes) {
    struct Case {
        char32_t codePoint;
        int byte;  // -1: not typed
    };
    const Case cases[] = {
        {U'A', 'A'},       {U' ', ' '},       {U'~', '~'},       {U'\u00e9', 0x82},
        {U'\u00c7', 0x80}, {U'\u00df', 0xE1}, {U'\u2591', 0xB0}, {U'\u00a0', 0xFF},
        {U'\u20ac', -1},   {U'\n', -1},       {0x7F, -1},
    };
    for (const Case& c : cases) {
        const auto byte = cp437FromUnicode(c.codePoint);
        EXPECT_EQ(byte ? int{*byte} : -1, c.byte) << static_cast<unsigned>(c.codePoint);
    }
}

TEST(SdlKeys, Cp437TextBecomesUtf8ForTheTitle) {
    EXPECT_EQ(utf8FromCp437("ART\\CITY.RIP"), "ART\\CITY.RIP");
    EXPECT_EQ(utf8FromCp437("\x82t\xe9\xb0\x01"), "\u00e9t\u0398\u2591?");
}

// ---- the speaker ---------------------------------------------------------

TEST(SpeakerWave, TheTimerDivisorOfATone) {
    struct Case {
        int hz, divisor;
    };
    const Case cases[] = {{1000, 1193}, {2500, 477}, {50, 23863}, {20, 59659},
                          {18, 65536},  {1, 65536},  {0, 0},      {-5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(timerDivisorFor(c.hz), c.divisor) << c.hz << " Hz";
}

// Rising edges in one second give the pitch; the mean level gives the duty
// (the high half of an odd count is one tick longer).
TEST(SpeakerWave, SquareWaveHasTheTimersPitchAndHalfDuty) {
    constexpr int kRate = 48000;
    constexpr int kAmplitude = 10000;
    for (const int hz : {50, 160, 440, 1000, 2500}) {
        SquareWave wave(kRate, kAmplitude);
        wave.setFrequency(hz);
        std::vector<std::int16_t> samples(kRate);
        wave.generate(samples);
        std::vector<int> rises;
        double sum = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            sum += samples[i];
            if (i > 0 && samples[i - 1] <= 0 && samples[i] > 0)
                rises.push_back(static_cast<int>(i));
        }
        const double timerHz = static_cast<double>(kTimerClockHz) / timerDivisorFor(hz);
        EXPECT_NEAR(static_cast<double>(rises.size()), timerHz, 1.0) << hz << " Hz";
        for (std::size_t i = 1; i < rises.size(); ++i)
            EXPECT_NEAR(rises[i] - rises[i - 1], kRate / timerHz, 1.0) << hz << " Hz, edge " << i;
        EXPECT_NEAR(sum / (kRate * kAmplitude), 0.0, 0.005) << hz << " Hz";
        EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), kAmplitude) << hz;
        EXPECT_EQ(*std::min_element(samples.begin(), samples.end()), -kAmplitude) << hz;
    }
}

TEST(SpeakerWave, ANewToneStartsHighAndTheWaveDoesNotDependOnChunking) {
    SquareWave whole(44100, 8000);
    SquareWave pieces(44100, 8000);
    whole.setFrequency(1300);
    pieces.setFrequency(1300);
    std::vector<std::int16_t> a(1000), b(1000);
    whole.generate(a);
    pieces.generate(std::span(b).first(333));
    pieces.generate(std::span(b).subspan(333));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[0], 8000);

    pieces.generate(std::span(b).first(7));  // somewhere in a period
    pieces.setFrequency(1300);
    pieces.generate(std::span(b).first(1));
    EXPECT_EQ(b[0], 8000);

    pieces.setFrequency(0);
    pieces.generate(b);
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](std::int16_t v) { return v == 0; }));
}

// A device that plays in real time from what it was handed, and records it.
class FakeDevice final : public SampleSink {
  public:
    FakeDevice(int rateHz, std::int64_t nowUs) : rateHz_(rateHz), nowUs_(nowUs) {}
    void advanceTo(std::int64_t nowUs) {
        const std::int64_t played = (nowUs - nowUs_) * rateHz_ / 1'000'000;
        waiting_ = std::max<std::int64_t>(0, waiting_ - played);
        nowUs_ = nowUs;
    }
    std::int64_t samplesWaiting() const override { return waiting_; }
    void append(std::span<const std::int16_t> samples) override {
        received.insert(received.end(), samples.begin(), samples.end());
        waiting_ += static_cast<std::int64_t>(samples.size());
    }
    std::vector<std::int16_t> received;

  private:
    int rateHz_;
    std::int64_t nowUs_;
    std::int64_t waiting_ = 0;
};

bool allSilent(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(from),
                       s.begin() + static_cast<std::ptrdiff_t>(to),
                       [](std::int16_t v) { return v == 0; });
}

// The falling sweep: 123 steps of 2 ms. Each wake-up comes late, yet the
// steps lie end to end: the sweep lasts exactly 246 ms, each step has its
// own 96 samples (at 48 kHz) starting on a fresh high half, and the device
// never runs dry behind the lead of silence that starts the sound.
TEST(SpeakerTimeline, ASweepOfShortStepsNeitherDriftsNorLeavesGaps) {
    constexpr int kRate = 48000;
    const SpeakerTimeline::Timing timing{40'000, 5'000};
    std::int64_t now = 5'000'000;
    FakeDevice device(kRate, now);
    SpeakerTimeline timeline(kRate, 1000, timing);
    const std::int64_t start = now;
    std::int64_t end = 0;
    int steps = 0;
    for (int hz = 2500; hz >= 50; hz -= 20, ++steps) {
        timeline.setTone(hz, now, device);
        end = timeline.hold(2, now, device);
        EXPECT_EQ(end, start + 2000 * (steps + 1)) << "step " << steps;
        now = end + 700 + (steps % 3) * 400;  // the flow wakes up late
        device.advanceTo(now);
        EXPECT_GT(device.samplesWaiting(), 0) << "ran dry after step " << steps;
    }
    timeline.setTone(0, now, device);
    EXPECT_FALSE(timeline.sounding());
    EXPECT_EQ(steps, 123);
    EXPECT_EQ(end - start, 246'000);

    constexpr std::size_t kLead = 1920, kStep = 96;
    ASSERT_EQ(device.received.size(), kLead + 123 * kStep);
    EXPECT_TRUE(allSilent(device.received, 0, kLead));
    for (std::size_t k = 0; k < 123; ++k)
        EXPECT_EQ(device.received[kLead + k * kStep], 1000) << "step " << k;
}

// After a while away the timeline starts again at the present moment: a
// silent pause gets a new lead of silence, and a tone left on goes on
// sounding through the time the flow spent drawing.
TEST(SpeakerTimeline, AfterAPauseTheSoundStartsAgainFromNow) {
    constexpr int kRate = 48000;
    std::int64_t now = 1'000'000;
    FakeDevice device(kRate, now);
    SpeakerTimeline timeline(kRate, 1000, {40'000, 5'000});
    timeline.setTone(1000, now, device);
    now = timeline.hold(75, now, device);
    timeline.setTone(0, now, device);

    now += 2'000'000;  // two seconds of drawing in silence
    device.advanceTo(now);
    std::size_t before = device.received.size();
    timeline.setTone(320, now, device);
    EXPECT_EQ(timeline.hold(200, now, device), now + 200'000);
    EXPECT_EQ(device.received.size() - before, 1920u + 9600u);
    EXPECT_TRUE(allSilent(device.received, before, before + 1920));
    EXPECT_EQ(device.received[before + 1920], 1000);

    // The tone stays on while 30 ms are spent drawing: the queue is kept
    // full with the tone, not with silence.
    now += 200'000 + 30'000;
    device.advanceTo(now);
    before = device.received.size();
    timeline.keepUp(now, device);
    ASSERT_GT(device.received.size(), before);
    EXPECT_FALSE(allSilent(device.received, before, device.received.size()));
    EXPECT_EQ(device.samplesWaiting(), 1920);
    EXPECT_EQ(timeline.hold(10, now, device), now + 10'000);
}

TEST(SpeakerTimeline, WithoutADeviceTheHoldsTakeTheSameTime) {
    DiscardingSink nowhere;
    SpeakerTimeline timeline(48000, 1000, {40'000, 5'000});
    std::int64_t now = 0;
    for (int round = 0; round < 3; ++round) {
        timeline.setTone(320, now, nowhere);
        now = timeline.hold(200, now, nowhere);
        timeline.setTone(160, now, nowhere);
        now = timeline.hold(425, now, nowhere);
    }
    EXPECT_EQ(now, 1'875'000);
}

// A window on SDL's offscreen driver: real events, real rendering, no screen.
class SdlHostWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // sounds play into nothing, in real time
        ASSERT_TRUE(host_.openDisplay()) << SDL_GetError();
        ASSERT_NE(host_.window(), nullptr);
        SDL_SetWindowSize(host_.window(), 640, 480);
    }

    static void pushKey(SDL_Keycode keycode, Uint16 modifiers = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = keycode;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }
    static void pushText(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
        SDL_PushEvent(&event);
    }
    static void pushButton(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }

    // The colour (0xRRGGBB) the window shows at a point.
    Uint32 shownColour(int x, int y) {
        SDL_Surface* shown = SDL_GetWindowSurface(host_.window());
        if (!shown) return 0xDEADBEEF;
        Uint32 pixel = 0;
        std::memcpy(&pixel,
                    static_cast<const Uint8*>(shown->pixels) + y * shown->pitch +
                        x * shown->format->BytesPerPixel,
                    shown->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(pixel, shown->format, &r, &g, &b);
        return (Uint32{r} << 16) | (Uint32{g} << 8) | b;
    }
    void fill(int colour, int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                setScreenPixel(screen_, x, y, static_cast<std::uint8_t>(colour));
    }

    bgi::Graphics screen_;
    SdlHost host_;
};

TEST_F(SdlHostWindow, KeysAndTextArriveInOrder) {
    pushKey(SDLK_UP);
    pushText("h\xc3\xa9");  // "hé"
    pushKey(SDLK_RETURN);
    host_.pumpEvents(screen_);
    ASSERT_TRUE(host_.keyWaiting());
    std::vector<int> bytes;
    while (host_.keyWaiting())
        bytes.push_back(host_.readKey(screen_));
    EXPECT_EQ(bytes, (std::vector<int>{0, pc::kScanUp, 'h', 0x82, 13}));
}

TEST_F(SdlHostWindow, TheKeyboardBufferDropsWhatDoesNotFit) {
    for (std::size_t i = 0; i < SdlHost::kKeyBufferBytes + 10; ++i)
        pushText("x");
    pushKey(SDLK_UP);  // an extended key that no longer fits goes whole
    host_.pumpEvents(screen_);
    std::size_t count = 0;
    while (host_.keyWaiting()) {
        EXPECT_EQ(host_.readKey(screen_), 'x');
        ++count;
    }
    EXPECT_EQ(count, SdlHost::kKeyBufferBytes);
}

TEST_F(SdlHostWindow, ClosingTheWindowIsEscForEveryLaterRead) {
    pushText("a");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(host_.readKey(screen_), 27);  // the key typed ahead is dropped
    EXPECT_EQ(host_.readKey(screen_), 27);
    EXPECT_TRUE(host_.keyWaiting());
}

TEST_F(SdlHostWindow, LeftButtonEventsReachTheHandlerInScreenCoordinates) {
    std::vector<MouseEvent> events;
    host_.mouseReset();
    host_.mouseSwapHandler([&events](const MouseEvent& e) { events.push_back(e); }, 6);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);  // not the left button
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 320, 240);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 639, 479);
    pushKey(SDLK_ESCAPE);  // ends the wait even if the events went astray
    host_.waitForKeyOr(screen_, [&events] { return events.size() >= 2; });
    EXPECT_EQ(host_.readKey(screen_), 27);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].buttons, 1);
    EXPECT_EQ(events[0].x, 320);
    EXPECT_EQ(events[0].y, 175);
    EXPECT_EQ(events[1].buttons, 0);
    EXPECT_EQ(events[1].x, 639);
    EXPECT_EQ(events[1].y, 349);

    // The pointer range confines the reported position.
    host_.mouseSetRange(100, 50, 200, 60);
    events.clear();
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 400);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 400);
    pushKey(SDLK_ESCAPE);
    host_.waitForKeyOr(screen_, [&events] { return events.size() >= 2; });
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].x, 100);
    EXPECT_EQ(events[0].y, 60);

    // A swap hands back the handler and mask it replaced.
    auto previous = host_.mouseSwapHandler(nullptr, 0);
    EXPECT_EQ(previous.second, 6);
    EXPECT_TRUE(previous.first);
}

TEST_F(SdlHostWindow, ThePointerShowsWhenEveryHideIsMatched) {
    host_.mouseReset();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    struct Step {
        bool show;
        int visible;
    };
    const Step steps[] = {{true, SDL_ENABLE},   {true, SDL_ENABLE},  {false, SDL_DISABLE},
                          {false, SDL_DISABLE}, {true, SDL_DISABLE}, {true, SDL_ENABLE}};
    for (const Step& step : steps) {
        if (step.show)
            host_.mouseShowPointer();
        else
            host_.mouseHidePointer();
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), step.visible);
    }
}

TEST_F(SdlHostWindow, ShowsTheScreenThroughThePalette) {
    fill(1, 0, 0, 319, bgi::kMaxY);
    fill(14, 320, 0, bgi::kMaxX, bgi::kMaxY);
    screen_.setpalette(14, 62);  // yellow
    screen_.setpalette(1, 1);    // blue
    host_.pumpEvents(screen_);
    EXPECT_EQ(shownColour(100, 240), 0x0000AAu);
    EXPECT_EQ(shownColour(540, 240), 0xFFFF55u);
    EXPECT_EQ(shownColour(100, 470), 0x0000AAu);  // the picture fills all 480 rows
}

// What a scene draws after the last frame, such as the "[PAUSE]" before a
// key wait, is on the window while the flow waits.
TEST_F(SdlHostWindow, AWaitShowsWhatWasDrawnSinceTheLastFrame) {
    host_.pumpEvents(screen_);  // a frame of the black screen
    fill(4, 0, 0, bgi::kMaxX, bgi::kMaxY);
    pushKey(SDLK_RETURN);
    EXPECT_EQ(host_.readKey(screen_), 13);
    EXPECT_EQ(shownColour(320, 240), 0xAA0000u);

    fill(2, 0, 0, bgi::kMaxX, bgi::kMaxY);
    host_.delayMs(40, screen_);  // longer than a frame
    EXPECT_EQ(shownColour(320, 240), 0x00AA00u);
}

TEST_F(SdlHostWindow, AnAltChordDeliversItsScanCodeAndNotItsLetter) {
    pushKey(SDLK_x, KMOD_LALT);
    pushText("x");
    pushKey(SDLK_y);
    pushText("y");
    host_.pumpEvents(screen_);
    std::vector<int> bytes;
    while (host_.keyWaiting())
        bytes.push_back(host_.readKey(screen_));
    EXPECT_EQ(bytes, (std::vector<int>{0, 45, 'y'}));
}

TEST_F(SdlHostWindow, AltEnterTogglesFullScreenWithoutAKey) {
    pushKey(SDLK_RETURN, KMOD_LALT);
    host_.pumpEvents(screen_);
    EXPECT_FALSE(host_.keyWaiting());
    EXPECT_NE(SDL_GetWindowFlags(host_.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    pushKey(SDLK_RETURN, KMOD_LALT);
    host_.pumpEvents(screen_);
    EXPECT_EQ(SDL_GetWindowFlags(host_.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_FALSE(host_.keyWaiting());
}

// The sound's wait is no dead time: clicks and keys are taken while it runs.
TEST_F(SdlHostWindow, TheWindowTakesInputWhileASoundHoldsTheFlow) {
    std::vector<MouseEvent> events;
    host_.mouseReset();
    host_.mouseSwapHandler([&events](const MouseEvent& e) { events.push_back(e); }, 6);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 320, 240);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 320, 240);
    pushKey(SDLK_a, KMOD_LALT);
    host_.speakerTone(1000);
    host_.delayMs(20, screen_);
    host_.speakerOff();
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(host_.keyWaiting());
}

// In a window of another shape the picture is letterboxed; clicks map to
// the picture and a press on a bar is no press, nor its release. The state
// the handler gets holds every button: a left press with the right button
// down is not a plain press.
TEST_F(SdlHostWindow, ClicksMapThroughTheLetterboxAndCarryEveryButton) {
    SDL_SetWindowSize(host_.window(), 1000, 480);  // the picture: 640x480 at x = 180
    std::vector<MouseEvent> events;
    host_.mouseReset();
    host_.mouseSwapHandler([&events](const MouseEvent& e) { events.push_back(e); }, 6);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 240);  // on the bar
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 500, 240);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 500, 240);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 990, 10);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 500, 240);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 181, 3);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 181, 3);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 181, 3);
    host_.pumpEvents(screen_);
    struct Expected {
        int buttons, x, y;
    };
    const Expected expected[] = {{1, 320, 175}, {0, 639, 7}, {3, 1, 2}, {2, 1, 2}};
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].buttons, expected[i].buttons) << "event " << i;
        EXPECT_EQ(events[i].x, expected[i].x) << "event " << i;
        EXPECT_EQ(events[i].y, expected[i].y) << "event " << i;
    }
}

// While the pointer is shown, a range smaller than the screen holds the
// system pointer in the part of the window that shows it.
TEST_F(SdlHostWindow, TheRangeHoldsTheShownPointer) {
    auto heldIn = [this]() -> std::optional<SDL_Rect> {
        const SDL_Rect* rect = SDL_GetWindowMouseRect(host_.window());
        if (!rect) return std::nullopt;
        return *rect;
    };
    host_.mouseReset();
    host_.mouseSetRange(100, 50, 200, 60);
    EXPECT_FALSE(heldIn()) << "a hidden pointer is not held";
    host_.mouseShowPointer();
    const PictureRect area = screenRangeInArea({0, 0, 640, 480}, 100, 50, 200, 60);
    ASSERT_TRUE(heldIn());
    EXPECT_EQ(heldIn()->x, area.x);
    EXPECT_EQ(heldIn()->y, area.y);
    EXPECT_EQ(heldIn()->w, area.width);
    EXPECT_EQ(heldIn()->h, area.height);
    host_.mouseHidePointer();
    EXPECT_FALSE(heldIn());
    host_.mouseShowPointer();
    host_.mouseSetRange(0, 0, 639, 349);
    EXPECT_FALSE(heldIn()) << "the whole screen leaves the pointer free";
}

}  // namespace
}  // namespace vellox

#endif  // VELLOX_HAVE_SDL_HOST
