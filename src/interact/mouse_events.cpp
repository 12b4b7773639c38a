#include "interact/mouse_events.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "draw/reset.h"
#include "interact/host_text.h"
#include "session/session.h"

namespace vellox {

namespace {

bool contains(const MouseField& f, int x, int y) {
    return f.left <= x && x <= f.right && f.top <= y && y <= f.bottom;
}

void invertField(Session& s, const MouseField& f) {
    invertRectangle(s, f.left, f.top, f.right, f.bottom);
}

// The text a field's reference points at in the pool now, up to its NUL.
std::string pooledText(const MouseFieldTable& table, std::uint32_t start) {
    if (start >= kTextPoolSize) return {};
    const char* begin = table.textPool.data() + start;
    return std::string(begin, strnlen(begin, kTextPoolSize - start));
}

}  // namespace

void mouseEventEntry(Session& s, const MouseEvent& event) {
    // Exactly the left button down is a press; every other state (a release,
    // or a left press with another button held) is handled as a release.
    if (event.buttons == 1) {
        s.mousePress.pressX = event.x;
        s.mousePress.pressY = event.y;
        onLeftPress(s);
    } else {
        onLeftRelease(s);
    }
}

void onLeftPress(Session& s) {
    MousePressState& press = s.mousePress;
    const MouseFieldTable& table = s.mouseFields;
    press.currentField.reset();
    // Newest field first: where fields overlap, the newer one wins.
    for (int i = table.fieldCount - 1; i >= 0; --i) {
        const MouseField& f = table.fields[static_cast<std::size_t>(i)];
        if (!contains(f, press.pressX, press.pressY)) continue;
        press.currentField = f;
        s.host.mouseHidePointer();
        if (f.flags & MouseFieldFlags::kInvertOnPress) invertField(s, f);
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
        invertField(s, field);
    }
    s.host.mouseShowPointer();

    // Read before the table is replaced below: the copied record's text still
    // lies in the pool until then.
    sendHostCommand(s, pooledText(s.mouseFields, field.hostText));

    if (reset) {
        s.mouseFields.fieldCount = 0;
        addMouseField(s.mouseFields, 0, 0, bgi::kMaxX, bgi::kMaxY, 0, 0, kNextText,
                      FieldOwner::Viewer);
    }
}

void invertRectangle(Session& s, int left, int top, int right, int bottom) {
    s.gfx.invertScreenRect(left, top, right, bottom);
}

}  // namespace vellox
