#include "platform/mouse_driver_state.h"

#include "platform/dos/dos_constants.h"

namespace vellox {

bool MouseDriverState::leftButton(bool pressed, const ScreenPoint& point) {
    if (!(handlerMask_ & (pressed ? dos::kLeftPressedEvent : dos::kLeftReleasedEvent)) || !handler_)
        return false;
    if (pressed && !point.inside) return false;
    MouseHandler handler = handler_;  // the handler may swap itself out
    handler(MouseEvent{buttons_, clampX(point.x), clampY(point.y)});
    return true;
}

}  // namespace vellox
