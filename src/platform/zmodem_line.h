// A line that takes the board's ZMODEM downloads itself, for a terminal
// with no receiver program to run (the web page): the board's bytes pass
// through until its sender's start header, then go to our own receiver
// (zmodem::Receiver) until the session ends, its answers going back to the
// board; what the board sends after the session passes through again.
// During a download the terminal receives nothing and what it sends is
// dropped, as the board's sender has the line; but Esc (the key's byte)
// cancels the download, and the call goes on.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/line.h"
#include "platform/zmodem_receiver.h"
#include "platform/zmodem_start.h"

namespace vellox {

class ZmodemLine : public Line {
  public:
    using Clock = std::chrono::steady_clock;
    struct Handlers {
        // A download has begun.
        std::function<void()> onStart;
        // A file of it was received whole (its name as the board gave it).
        std::function<void(zmodem::ReceivedFile file)> onFile;
        // The download ended: well, or with why not.
        std::function<void(bool ok, const std::string& message)> onEnd;
    };
    // The most one download may bring, its files together.
    static constexpr std::uint64_t kSizeLimit = 64U * 1024U * 1024U;
    // A board quiet this long in a download is asked again (the receiver's
    // timeout, which gives up after a few).
    static constexpr std::chrono::seconds kQuiet{5};
    // Of the board's bytes, this much is taken from the line at a time.
    static constexpr std::size_t kChunk = 16U * 1024U;

    ZmodemLine(std::unique_ptr<Line> line, Handlers handlers);

    int descriptor() const override { return line_->descriptor(); }
    short pollEvents() const override { return line_->pollEvents(); }
    std::size_t receive(std::span<std::uint8_t> into) override;
    void send(std::span<const std::uint8_t> bytes) override;
    void flush() override { line_->flush(); }
    std::size_t queuedBytes() const override { return line_->queuedBytes(); }
    const std::string& name() const override { return line_->name(); }
    std::vector<std::string> takeWarnings() override { return line_->takeWarnings(); }

    bool downloading() const { return receiver_.has_value(); }

  private:
    std::size_t fromLine(std::span<std::uint8_t> into);
    void start(std::span<const std::uint8_t> rest);
    void download();
    void endDownload();
    void sendAnswers();

    std::unique_ptr<Line> line_;
    Handlers handlers_;
    ZmodemStartDetector detector_;
    std::optional<zmodem::Receiver> receiver_;
    Clock::time_point lastArrival_;
    // The board's bytes after a download, not yet given to the terminal.
    std::vector<std::uint8_t> leftover_;
    std::size_t leftoverStart_ = 0;
};

}  // namespace vellox
