#include "platform/zmodem_line.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vellox {

namespace {

// ZRQINIT's hex header up to its type, as the detector found it: the
// receiver starts reading at its first '*'.
constexpr std::array<std::uint8_t, 6> kStartHeader = {'*', '*', 0x18, 'B', '0', '0'};

}  // namespace

ZmodemLine::ZmodemLine(std::unique_ptr<Line> line, Handlers handlers)
    : line_(std::move(line)), handlers_(std::move(handlers)) {}

// What the terminal gets: the bytes after a download first, then the line's.
std::size_t ZmodemLine::fromLine(std::span<std::uint8_t> into) {
    if (leftoverStart_ == leftover_.size()) return line_->receive(into);
    const std::size_t n = std::min(into.size(), leftover_.size() - leftoverStart_);
    std::memcpy(into.data(), leftover_.data() + leftoverStart_, n);
    leftoverStart_ += n;
    if (leftoverStart_ == leftover_.size()) {
        leftover_.clear();
        leftoverStart_ = 0;
    }
    return n;
}

std::size_t ZmodemLine::receive(std::span<std::uint8_t> into) {
    if (receiver_) download();
    if (receiver_) return 0;
    const std::size_t count = fromLine(into);
    const std::optional<ZmodemHeaderDetector::Found> found = detector_.feed(into.first(count));
    if (!found) return count;
    start(into.subspan(found->end, count - found->end));
    // What came before the header is the terminal's.
    return found->begin;
}

void ZmodemLine::send(std::span<const std::uint8_t> bytes) {
    if (!receiver_) {
        line_->send(bytes);
        return;
    }
    constexpr std::uint8_t kEsc = 0x1b;
    if (std::find(bytes.begin(), bytes.end(), kEsc) == bytes.end()) return;
    receiver_->cancel();
    sendAnswers();
}

void ZmodemLine::start(std::span<const std::uint8_t> rest) {
    receiver_.emplace(kSizeLimit);
    lastArrival_ = Clock::now();
    if (handlers_.onStart) handlers_.onStart();
    receiver_->receive(kStartHeader);
    // Bytes left over before the header's completion belong to the session.
    std::vector<std::uint8_t> pending(
        leftover_.begin() + static_cast<std::ptrdiff_t>(leftoverStart_), leftover_.end());
    leftover_.clear();
    leftoverStart_ = 0;
    receiver_->receive(rest);
    receiver_->receive(pending);
    sendAnswers();
    download();
}

// Moves what waits between the line and the receiver, a bounded amount at
// a time, and ends the download when the receiver has.
void ZmodemLine::download() {
    std::array<std::uint8_t, kChunk> chunk{};
    std::size_t count = 0;
    try {
        count = line_->receive(chunk);
    } catch (const LineError& error) {
        receiver_.reset();
        if (handlers_.onEnd) handlers_.onEnd(false, error.what());
        throw;
    }
    if (count > 0) {
        receiver_->receive(std::span(chunk).first(count));
        lastArrival_ = Clock::now();
    } else if (Clock::now() - lastArrival_ >= kQuiet) {
        receiver_->timedOut();
        lastArrival_ = Clock::now();
    }
    sendAnswers();
    if (handlers_.onFile)
        for (zmodem::ReceivedFile& file : receiver_->takeFinished())
            handlers_.onFile(std::move(file));
    if (receiver_->ended()) endDownload();
}

void ZmodemLine::endDownload() {
    std::vector<std::uint8_t> after = receiver_->takeLeftover();
    leftover_.insert(leftover_.end(), after.begin(), after.end());
    const bool ok = receiver_->ok();
    const std::string message = receiver_->message();
    receiver_.reset();
    detector_.reset();
    if (handlers_.onEnd) handlers_.onEnd(ok, message);
}

void ZmodemLine::sendAnswers() {
    const std::vector<std::uint8_t> answers = receiver_->takeOutgoing();
    if (!answers.empty()) line_->send(answers);
}

}  // namespace vellox
