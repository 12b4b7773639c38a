// The mouse driver every host stands in for: which of the host's button
// events the program's routine hears of, with what button state and where.
#include "platform/mouse_driver_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/dos/dos_constants.h"

namespace vellox {
namespace {

struct ButtonStep {
    int bit;
    bool pressed;
    ScreenPoint point;
};

struct Heard {
    int buttons, x, y;
    bool operator==(const Heard&) const = default;
};

// A press counts only on the screen and a release only after a press that
// counted, wherever it is; the routine hears the left button only, with the
// state of every button, at a point held in the range.
TEST(MouseDriverState, TheRoutineHearsEachPressOnTheScreenWithItsRelease) {
    constexpr int kLeft = dos::kLeftButton, kRight = dos::kRightButton;
    struct Case {
        const char* what;
        std::vector<ButtonStep> steps;
        int mask;
        std::vector<Heard> heard;
    };
    const Case cases[] = {
        {"a click on the screen",
         {{kLeft, true, {10, 20, true}}, {kLeft, false, {10, 20, true}}},
         6,
         {{1, 10, 20}, {0, 10, 20}}},
        {"released beside the screen",
         {{kLeft, true, {10, 20, true}}, {kLeft, false, {639, 0, false}}},
         6,
         {{1, 10, 20}, {0, 639, 0}}},
        {"pressed beside the screen, released on it",
         {{kLeft, true, {0, 5, false}}, {kLeft, false, {10, 20, true}}},
         6,
         {}},
        {"a release without a press, then a click",
         {{kLeft, false, {10, 20, true}},
          {kLeft, true, {30, 40, true}},
          {kLeft, false, {30, 40, true}},
          {kLeft, false, {30, 40, true}}},
         6,
         {{1, 30, 40}, {0, 30, 40}}},
        {"the right button is held",
         {{kRight, true, {10, 20, true}},
          {kLeft, true, {10, 20, true}},
          {kRight, false, {10, 20, true}},
          {kLeft, false, {10, 20, true}}},
         6,
         {{3, 10, 20}, {0, 10, 20}}},
        {"a routine for releases only",
         {{kLeft, true, {10, 20, true}}, {kLeft, false, {10, 20, true}}},
         dos::kLeftReleasedEvent,
         {{0, 10, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MouseDriverState driver;
        std::vector<Heard> heard;
        driver.swapHandler(
            [&heard](const MouseEvent& e) {
                heard.push_back({e.buttons, e.x, e.y});
            },
            c.mask);
        for (const ButtonStep& step : c.steps) {
            driver.setButton(step.bit, step.pressed);
            if (step.bit == kLeft) driver.leftButton(step.pressed, step.point);
        }
        EXPECT_EQ(heard, c.heard);
    }
}

// The point is held in the range; a routine installed between a press and
// its release hears the release; a swap hands back the routine it replaced.
TEST(MouseDriverState, TheRangeHoldsThePointAndASwapTakesOverTheRelease) {
    MouseDriverState driver;
    std::vector<Heard> first, second;
    driver.swapHandler(
        [&first](const MouseEvent& e) {
            first.push_back({e.buttons, e.x, e.y});
        },
        6);
    driver.setRange(200, 60, 100, 50);
    driver.setButton(dos::kLeftButton, true);
    EXPECT_TRUE(driver.leftButton(true, {10, 400, true}));
    auto previous = driver.swapHandler(
        [&second](const MouseEvent& e) {
            second.push_back({e.buttons, e.x, e.y});
        },
        6);
    EXPECT_EQ(previous.second, 6);
    driver.setButton(dos::kLeftButton, false);
    EXPECT_TRUE(driver.leftButton(false, {150, 55, false}));
    EXPECT_EQ(first, (std::vector<Heard>{{1, 100, 60}}));
    EXPECT_EQ(second, (std::vector<Heard>{{0, 150, 55}}));
    previous.first(MouseEvent{});
    EXPECT_EQ(first.size(), 2u);
}

}  // namespace
}  // namespace vellox
