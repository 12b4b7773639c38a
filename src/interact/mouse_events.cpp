#include "interact/mouse_events.h"

#include <string>

#include "interact/host_text.h"
#include "interact/reset_windows.h"
#include "session/session.h"

namespace vellox {

namespace {

bool contains(const MouseField& f, int x, int y) {
    return f.left <= x && x <= f.right && f.top <= y && y <= f.bottom;
}

void invertField(bgi::Graphics& g, const MouseField& f) {
    invertRectangle(g, f.left, f.top, f.right, f.bottom);
}

void onLeftPress(Session& s, int x, int y) {
    MousePressState& press = s.mousePress;
    const MouseFieldTable& table = s.mouseFields;
    press.currentField.reset();
    // Newest field first: where fields overlap, the newer one wins.
    for (int i = table.fieldCount - 1; i >= 0; --i) {
        const MouseField& f = table.fields[static_cast<std::size_t>(i)];
        if (!contains(f, x, y)) continue;
        press.currentField = f;
        s.host.mouseHidePointer();
        if (f.flags & MouseFieldFlags::kInvertOnPress) invertField(s.gfx, f);
        s.host.mouseShowPointer();
        return;
    }
}

void onLeftRelease(Session& s) {
    if (!s.mousePress.currentField) return;
    const MouseField field = *s.mousePress.currentField;
    const bool reset = field.flags & MouseFieldFlags::kResetOnActivate;

    s.host.mouseHidePointer();
    if (reset) {
        resetWindows(s, false);
    } else if (field.flags & MouseFieldFlags::kInvertOnPress) {
        invertField(s.gfx, field);
    }
    s.host.mouseShowPointer();

    // Copied before the table is replaced below: the copied record's text
    // still lies in the pool until then.
    sendHostCommand(s, std::string(pooledTextAt(s.mouseFields, field.hostText)));

    if (reset) {
        s.mouseFields.fieldCount = 0;
        addMouseField(s.mouseFields, 0, 0, bgi::kMaxX, bgi::kMaxY, 0, 0, kNextText,
                      FieldOwner::Viewer);
    }
}

}  // namespace

void mouseEventEntry(Session& s, const MouseEvent& event) {
    // Exactly the left button down is a press; every other state (a release,
    // or a left press with another button held) is handled as a release.
    if (event.buttons == 1) {
        onLeftPress(s, event.x, event.y);
    } else {
        onLeftRelease(s);
    }
}

void invertRectangle(bgi::Graphics& g, int left, int top, int right, int bottom) {
    g.invertScreenRect(left, top, right, bottom);
}

}  // namespace vellox
