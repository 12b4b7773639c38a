// The line a call runs over, as the session sees it: the transport's line
// with what the terminal records around it (--capture: every byte
// received, after telnet's decoding; --sent: every byte sent), and a send
// that never throws. A failure to send is kept and thrown by the next
// receive, where the terminal ends the call: sending happens inside the
// host's event delivery, which no exception should cross.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/line.h"

namespace vellox::call {

struct CallRecords {
    std::optional<std::filesystem::path> capture;  // every byte received
    std::optional<std::filesystem::path> sent;     // every byte sent
};

class CallLine : public Line {
  public:
    // LineError when a record file cannot be created.
    CallLine(std::unique_ptr<Line> line, const CallRecords& records);

    int descriptor() const override { return line_->descriptor(); }
    short pollEvents() const override { return line_->pollEvents(); }
    std::size_t receive(std::span<std::uint8_t> into) override;
    void send(std::span<const std::uint8_t> bytes) override;
    void flush() override;
    std::size_t queuedBytes() const override { return line_->queuedBytes(); }
    const std::string& name() const override { return line_->name(); }
    std::vector<std::string> takeWarnings() override { return line_->takeWarnings(); }

    // The transport itself, for a file transfer: its bytes are neither
    // recorded (a capture replays the call's screens, not its files) nor
    // mixed with the session's.
    Line& transport() { return *line_; }
    // While a transfer has the transport, what the session sends is dropped:
    // it would corrupt the transfer.
    void hold(bool held) { held_ = held; }

  private:
    std::unique_ptr<Line> line_;
    std::ofstream capture_;
    std::ofstream sent_;
    std::optional<std::string> failure_;
    bool held_ = false;
};

}  // namespace vellox::call
