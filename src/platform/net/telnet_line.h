// Telnet over a TCP socket, coded by libtelnet: BINARY both ways, SGA, the
// server's ECHO, TTYPE answered "ANSI", NAWS 80x25; IAC doubled both ways so
// every byte value passes; every other option refused. Until BINARY is
// agreed the network virtual terminal's CR NUL stands for a lone CR, both
// ways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/net/descriptor_line.h"
#include "platform/net/telnet_coder.h"

namespace vellox::net {

class TelnetLine : public DescriptorLine {
  public:
    // Read from the socket at once, and so the most one receive() decodes.
    static constexpr std::size_t kChunk = 4096;
    // While more than this waits to be sent, nothing more is read: a board
    // that floods negotiations without reading the answers is held up
    // rather than growing the queue.
    static constexpr std::size_t kHoldReading = 64U * 1024U;

    // TTYPE is answered with `terminalType` (empty: ANSI).
    TelnetLine(UniqueFd socket, std::string name, std::string terminalType = "");
    TelnetLine(const TelnetLine&) = delete;
    TelnetLine& operator=(const TelnetLine&) = delete;

    short pollEvents() const override;
    std::size_t receive(std::span<std::uint8_t> into) override;
    void send(std::span<const std::uint8_t> bytes) override;
    std::vector<std::string> takeWarnings() override { return coder_.takeWarnings(); }

    // BINARY agreed in both directions.
    bool binaryBothWays() const { return coder_.binaryBothWays(); }

  private:
    bool decodeChunk();
    void flushAnswers();

    TelnetCoder coder_;
    // Why the answers to the server's negotiations could not be sent: kept
    // until what the server sent before it went has been read.
    std::optional<LineError> sendFailed_;
};

}  // namespace vellox::net
