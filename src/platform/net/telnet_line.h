// Telnet over a TCP socket, coded by libtelnet: BINARY both ways, SGA, the
// server's ECHO, TTYPE answered "ANSI", NAWS 80x25; IAC doubled both ways so
// every byte value passes; every other option refused. Until BINARY is
// agreed the network virtual terminal's CR NUL stands for a lone CR, both
// ways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/net/descriptor_line.h"

struct telnet_t;
union telnet_event_t;

namespace vellox::net {

class TelnetLine : public DescriptorLine {
  public:
    // Read from the socket at once, and so the most one receive() decodes.
    static constexpr std::size_t kChunk = 4096;
    // While more than this waits to be sent, nothing more is read: a board
    // that floods negotiations without reading the answers is held up
    // rather than growing the queue.
    static constexpr std::size_t kHoldReading = 64U * 1024U;
    static constexpr std::size_t kMaxWarnings = 32;

    // TTYPE is answered with `terminalType` (empty: ANSI).
    TelnetLine(UniqueFd socket, std::string name, std::string terminalType = "");
    ~TelnetLine() override;
    TelnetLine(const TelnetLine&) = delete;
    TelnetLine& operator=(const TelnetLine&) = delete;

    short pollEvents() const override;
    std::size_t receive(std::span<std::uint8_t> into) override;
    void send(std::span<const std::uint8_t> bytes) override;
    std::vector<std::string> takeWarnings() override;

    // BINARY agreed in both directions.
    bool binaryBothWays() const { return localBinary_ && remoteBinary_; }

  private:
    static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void handle(const telnet_event_t& event);
    void onData(std::span<const std::uint8_t> bytes);
    void onOption(const telnet_event_t& event);
    void warn(std::string text);
    bool decodeChunk();
    void throwIfFailed() const;

    struct TelnetFree {
        void operator()(telnet_t* telnet) const;
    };
    std::unique_ptr<telnet_t, TelnetFree> telnet_;
    std::vector<std::uint8_t> decoded_;
    std::size_t decodedStart_ = 0;
    bool localBinary_ = false;
    bool remoteBinary_ = false;
    static constexpr int kBinaryRequests = 3;
    int localBinaryAsked_ = 0;
    int remoteBinaryAsked_ = 0;
    bool afterCr_ = false;
    // Why the line cannot go on, once it cannot.
    std::string failure_;
    std::string terminalType_;
    std::deque<std::string> warnings_;
};

}  // namespace vellox::net
