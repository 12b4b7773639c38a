/*
 * Decides whether a left-button event reaches the installed handler, and calls it with the clamped
 * point.
 */
#include "platform/mouse_driver_state.h"

#include "platform/dos/dos_constants.h"

namespace vellox {

bool MouseDriverState::leftButton(bool pressed, const ScreenPoint& point) {
    const bool counts = pressed ? point.inside : leftPressOnScreen_;
    // Updated before the early returns, so a press the mask leaves out still lets its release
    // through.
    leftPressOnScreen_ = pressed && point.inside;
    if (!counts) return false;
    if (!(handlerMask_ & (pressed ? dos::kLeftPressedEvent : dos::kLeftReleasedEvent)) || !handler_)
        return false;
    MouseHandler handler = handler_;  // the handler may swap itself out
    handler(MouseEvent{buttons_, clampX(point.x), clampY(point.y)});
    return true;
}

}  // namespace vellox
