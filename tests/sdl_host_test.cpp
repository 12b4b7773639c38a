// The desktop host: the picture's placement and the pointer mapping, the
// keyboard bytes, and a real SDL window on the offscreen "dummy" driver that
// takes synthetic events and shows the screen through the palette.
#ifdef VELLOX_HAVE_SDL_HOST

#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <vector>

#include "platform/bgi/graphics.h"

namespace vellox {
namespace {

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

// A window on SDL's offscreen driver: real events, real rendering, no screen.
class SdlHostWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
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
    EXPECT_EQ(bytes, (std::vector<int>{0, 72, 'h', 0x82, 13}));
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
    for (int y = 0; y < bgi::kScreenHeight; ++y)
        for (int x = 0; x < bgi::kScreenWidth; ++x)
            screen_.setPixelAt(x, y, x < 320 ? 1 : 14);
    screen_.setpalette(14, 62);  // yellow
    screen_.setpalette(1, 1);    // blue
    host_.pumpEvents(screen_);

    SDL_Surface* shown = SDL_GetWindowSurface(host_.window());
    ASSERT_NE(shown, nullptr);
    auto colourAt = [shown](int x, int y) {
        Uint32 pixel = 0;
        std::memcpy(&pixel,
                    static_cast<const Uint8*>(shown->pixels) + y * shown->pitch +
                        x * shown->format->BytesPerPixel,
                    shown->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(pixel, shown->format, &r, &g, &b);
        return (Uint32{r} << 16) | (Uint32{g} << 8) | b;
    };
    EXPECT_EQ(colourAt(100, 240), 0x0000AAu);
    EXPECT_EQ(colourAt(540, 240), 0xFFFF55u);
    EXPECT_EQ(colourAt(100, 470), 0x0000AAu);  // the picture fills all 480 rows
}

}  // namespace
}  // namespace vellox

#endif  // VELLOX_HAVE_SDL_HOST
