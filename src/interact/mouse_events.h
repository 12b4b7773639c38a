// Press and release of the left button over the mouse-field table. The host
// delivers events only from pumpEvents on the main flow, so the handling of
// one event is always whole: it never interleaves with drawing or with a
// change of the table.
#pragma once

#include <cstdint>
#include <optional>

#include "interact/mouse_fields.h"
#include "platform/bgi/graphics.h"
#include "platform/dos/dos_constants.h"
#include "platform/host.h"

namespace vellox {

struct Session;

// The events the handler is installed for: the left button pressed and
// released.
constexpr int kMouseEventMask = dos::kLeftPressedEvent | dos::kLeftReleasedEvent;

void mouseEventEntry(Session& s, const MouseEvent& event);

// Complements the colour index of every pixel of the inclusive rectangle,
// in screen coordinates; parts outside the screen are ignored.
void invertRectangle(bgi::Graphics& g, int left, int top, int right, int bottom);

}  // namespace vellox
