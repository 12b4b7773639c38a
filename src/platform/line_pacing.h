// A scene played at a baud rate comes over a line: each byte arrives a while
// after the one before it, and the host holds the scene until it is there,
// showing the screen and taking input meanwhile. The desktop and the web
// host pace their lines with this; the headless host only counts the time.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/key_buffer.h"

namespace vellox {

class LinePacing {
  public:
    // Runs the host (its events, frames and sounds) until `deadlineUs` of its
    // clock has come or `done` says the wait is over.
    using Wait = std::function<void(std::int64_t deadlineUs, const std::function<bool()>& done)>;

    // The line may run this far ahead of the clock, so fast lines are waited
    // for in stretches rather than byte by byte.
    static constexpr std::int64_t kSlackUs = 2'000;

    enum class Outcome { Arrived, EscTyped };
    // Holds the scene until its next byte, `travelMicros` after the one
    // before it (the first after `nowUs`), has come. The first Space or Enter
    // typed before then is used up and lets the rest of the file come at
    // once. Esc typed before then is taken too and ends the wait: the host
    // ends the run at once, as Esc does at the file's wait, rather than
    // after the whole file has played.
    [[nodiscard]] Outcome awaitByte(std::int64_t nowUs, std::int64_t travelMicros, KeyBuffer& keys,
                                    const Wait& wait);
    // The scene spent `heldUs` waiting for the user or for its sounds: the
    // line goes on after it where it stopped instead of catching up.
    void hold(std::int64_t heldUs) {
        if (started_) dueUs_ += heldUs;
    }
    // The next file starts on a fresh line, at its own pace again.
    void newFile() {
        started_ = false;
        restAtOnce_ = false;
    }

  private:
    enum class LineKey { None, RestAtOnce, Esc };
    LineKey takeLineKey(KeyBuffer& keys);

    bool started_ = false;
    std::int64_t dueUs_ = 0;  // when the byte on its way arrives
    bool restAtOnce_ = false;
};

}  // namespace vellox
