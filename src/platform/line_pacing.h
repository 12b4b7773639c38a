// A scene played at a baud rate comes over a line: each byte arrives a while
// after the one before it, and the host holds the scene until it is there,
// showing the screen and taking input meanwhile. The desktop and the web
// host pace their lines with this; the headless host only counts the time.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/key_buffer.h"

namespace vellox {

// The clock of a modem line: each byte on it arrives a while after the one
// before it, the first a while after the line started. A scene played at a
// baud rate and a call at a baud rate both keep their bytes to it.
class LineClock {
  public:
    // The line may run this far ahead of the clock, so fast lines are waited
    // for in stretches rather than byte by byte.
    static constexpr std::int64_t kSlackUs = 2'000;

    // Puts the next byte on the line, `travelMicros` after the one before it
    // (the first one after `nowUs`); returns when it arrives.
    std::int64_t add(std::int64_t nowUs, std::int64_t travelMicros) {
        if (!started_) {
            started_ = true;
            dueUs_ = nowUs;
        }
        dueUs_ += travelMicros;
        return dueUs_;
    }
    // Whether every byte put on the line has arrived by `nowUs`, within the
    // slack.
    bool arrivedBy(std::int64_t nowUs) const { return dueUs_ - nowUs <= kSlackUs; }
    // Nothing went over the line for `heldUs`: it goes on where it stopped.
    void hold(std::int64_t heldUs) {
        if (started_) dueUs_ += heldUs;
    }
    // The next byte starts a fresh line, counted from its own time.
    void restart() { started_ = false; }
    std::int64_t dueUs() const { return dueUs_; }

  private:
    bool started_ = false;
    std::int64_t dueUs_ = 0;  // when the byte put on the line last arrives
};

class LinePacing {
  public:
    // Runs the host (its events, frames and sounds) until `deadlineUs` of its
    // clock has come or `done` says the wait is over.
    using Wait = std::function<void(std::int64_t deadlineUs, const std::function<bool()>& done)>;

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
    void hold(std::int64_t heldUs) { clock_.hold(heldUs); }
    // The next file starts on a fresh line, at its own pace again.
    void newFile() {
        clock_.restart();
        restAtOnce_ = false;
    }

  private:
    enum class LineKey { None, RestAtOnce, Esc };
    LineKey takeLineKey(KeyBuffer& keys);

    LineClock clock_;
    bool restAtOnce_ = false;
};

}  // namespace vellox
