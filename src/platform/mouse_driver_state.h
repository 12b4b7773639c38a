// What the mouse driver kept for the program, whichever host stands in for
// it: the show counter (the pointer shows at 0, hidden after a reset) and the
// range the pointer's coordinates are held in.
#pragma once

#include <algorithm>

#include "platform/bgi/graphics.h"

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

  private:
    int level_ = -1;
    PointerRange range_;
};

}  // namespace vellox
