// What the mouse driver kept for the program, whichever host stands in for
// it: the show counter (the pointer shows at 0, hidden after a reset), the
// range the pointer's coordinates are held in, the event routine with its
// mask, and the buttons. Each host turns its own pointer events into
// setButton and leftButton calls.
#pragma once

#include <algorithm>
#include <utility>

#include "platform/bgi/graphics.h"
#include "platform/host.h"

namespace vellox {

struct PointerRange {
    int xMin = 0;
    int yMin = 0;
    int xMax = bgi::kMaxX;
    int yMax = bgi::kMaxY;

    bool wholeScreen() const {
        return xMin == 0 && yMin == 0 && xMax == bgi::kMaxX && yMax == bgi::kMaxY;
    }
};

// A point of the host's pointer as a screen pixel, clamped into the screen;
// `inside` tells whether the pointer was on the screen at all.
struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool inside = false;
};

class MouseDriverState {
  public:
    // Hidden, the range the whole screen.
    void reset() {
        level_ = -1;
        range_ = PointerRange{};
    }
    // Show and hide keep the driver's counter: the pointer shows when every
    // hide has been matched by a show.
    void show() {
        if (level_ < 0) ++level_;
    }
    void hide() { --level_; }
    // Hidden whatever the counter says, as leaving graphics mode hides it.
    void hideAll() { level_ = -1; }
    bool shown() const { return level_ == 0; }

    // The corners in any order, held to the screen.
    void setRange(int xMin, int yMin, int xMax, int yMax) {
        range_.xMin = std::clamp(std::min(xMin, xMax), 0, bgi::kMaxX);
        range_.xMax = std::clamp(std::max(xMin, xMax), 0, bgi::kMaxX);
        range_.yMin = std::clamp(std::min(yMin, yMax), 0, bgi::kMaxY);
        range_.yMax = std::clamp(std::max(yMin, yMax), 0, bgi::kMaxY);
    }
    const PointerRange& range() const { return range_; }
    // A point's coordinates as the handler gets them: held in the range.
    int clampX(int x) const { return std::clamp(x, range_.xMin, range_.xMax); }
    int clampY(int y) const { return std::clamp(y, range_.yMin, range_.yMax); }

    // Installs `handler` for the events in `mask` and returns the previous
    // handler and mask, so a second swap puts them back.
    std::pair<MouseHandler, int> swapHandler(MouseHandler handler, int mask) {
        std::pair<MouseHandler, int> previous{std::move(handler_), handlerMask_};
        handler_ = std::move(handler);
        handlerMask_ = mask;
        return previous;
    }
    // A button (its bit of the button state) went down or up: every event
    // reports the state of all of them.
    void setButton(int bit, bool down) { buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit); }
    // The left button went down or up at `point`. The handler hears of it
    // when its mask asks for the event. A press counts only on the screen; a
    // release only after a press that counted, but then wherever it is,
    // clamped to the screen: the program sees each press with its release,
    // and no release of a click made elsewhere (a control beside the screen,
    // the bars around the picture). Returns whether the handler was called.
    bool leftButton(bool pressed, const ScreenPoint& point);

  private:
    int level_ = -1;
    PointerRange range_;
    MouseHandler handler_;
    int handlerMask_ = 0;
    int buttons_ = 0;                 // bit 0 left, bit 1 right, bit 2 middle
    bool leftPressOnScreen_ = false;  // its release is the program's
};

}  // namespace vellox
