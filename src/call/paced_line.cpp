#include "call/paced_line.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "scene/byte_source.h"

namespace vellox::call {

namespace {

std::int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

PacedLine::PacedLine(std::unique_ptr<Line> line, int baud) : line_(std::move(line)), baud_(baud) {}

// Moves what has come from the board into the hold. Bytes that find the
// hold empty after the line fell quiet start a fresh line: a modem does not
// save up the time its line was idle.
void PacedLine::takeArrived(std::int64_t nowUs) {
    const bool wasEmpty = held_.empty();
    std::array<std::uint8_t, 4096> chunk{};
    while (!ended_ && held_.size() < kHeldMost) {
        const std::size_t room = std::min(chunk.size(), kHeldMost - held_.size());
        std::size_t count = 0;
        try {
            count = line_->receive(std::span(chunk).first(room));
        } catch (const LineError& error) {
            ended_ = error;
        }
        if (count == 0) break;
        held_.insert(held_.end(), chunk.begin(),
                     chunk.begin() + static_cast<std::ptrdiff_t>(count));
    }
    if (wasEmpty && !held_.empty() && clock_.dueUs() < nowUs) {
        clock_.restart();
        onTheLine_ = 0;
    }
}

void PacedLine::setPaced(bool paced) {
    if (paced && !paced_) {
        clock_.restart();
        onTheLine_ = 0;
        pending_ = false;
    }
    paced_ = paced;
}

// Unpaced, what is held goes first, then the line's own bytes.
std::size_t PacedLine::receiveUnpaced(std::span<std::uint8_t> into) {
    if (held_.empty()) return line_->receive(into);
    const std::size_t count = std::min(into.size(), held_.size());
    std::copy_n(held_.begin(), count, into.begin());
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

std::size_t PacedLine::receive(std::span<std::uint8_t> into) {
    if (!paced_) return receiveUnpaced(into);
    const std::int64_t nowUs = nowMicros();
    takeArrived(nowUs);
    std::size_t count = 0;
    while (count < into.size() && !held_.empty()) {
        if (!pending_) {
            clock_.add(nowUs, lineMicrosBetween(onTheLine_, onTheLine_ + 1, baud_));
            ++onTheLine_;
            pending_ = true;
        }
        if (!clock_.arrivedBy(nowUs)) break;
        into[count++] = held_.front();
        held_.pop_front();
        pending_ = false;
    }
    if (count == 0 && held_.empty() && ended_) throw *ended_;
    return count;
}

std::unique_ptr<Line> pacedAt(std::unique_ptr<Line> line, int baud) {
    if (baud <= 0) return line;
    return std::make_unique<PacedLine>(std::move(line), baud);
}

}  // namespace vellox::call
