// A call's line at a modem's pace (--baud, a board's baud): the board's
// bytes are held as they come and released at a tenth of the rate in bytes
// a second, the way a board's screens built up over a modem. What the
// caller sends goes out at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/line.h"
#include "platform/line_pacing.h"

namespace vellox::call {

class PacedLine : public Line {
  public:
    // At most this much of what the board sent is held; beyond it the
    // board's bytes wait in the transport, which stops the board in turn.
    static constexpr std::size_t kHeldMost = 64U * 1024U;

    PacedLine(std::unique_ptr<Line> line, int baud);

    // While bytes are held, none the descriptor could show may be taken, so
    // there is none to poll (-1): a poll then only waits its time, and the
    // clock releases the next bytes at the next receive.
    int descriptor() const override { return held_.empty() ? line_->descriptor() : -1; }
    short pollEvents() const override { return line_->pollEvents(); }
    // What the clock lets through of what is held; the line's end once all
    // of it has been released.
    std::size_t receive(std::span<std::uint8_t> into) override;
    void send(std::span<const std::uint8_t> bytes) override { line_->send(bytes); }
    void flush() override { line_->flush(); }
    std::size_t queuedBytes() const override { return line_->queuedBytes(); }
    const std::string& name() const override { return line_->name(); }
    std::vector<std::string> takeWarnings() override { return line_->takeWarnings(); }

    // The pace is for the screen: a file transfer takes the line at its own
    // speed (what is held first, then the line's bytes as they come), and
    // the pace starts afresh after it.
    void setPaced(bool paced);

  private:
    void takeArrived(std::int64_t nowUs);
    std::size_t receiveUnpaced(std::span<std::uint8_t> into);

    std::unique_ptr<Line> line_;
    int baud_;
    LineClock clock_;
    std::uint64_t onTheLine_ = 0;  // bytes put on the clock since it started
    bool pending_ = false;         // the byte at the front is on the clock
    std::deque<std::uint8_t> held_;
    std::optional<LineError> ended_;
    bool paced_ = true;
};

// `line` paced at `baud`, or `line` itself for 0.
std::unique_ptr<Line> pacedAt(std::unique_ptr<Line> line, int baud);

}  // namespace vellox::call
