// A call from the web page: the board's telnet stream in the binary frames
// of a WebSocket gateway, which passes each frame's bytes to a TCP
// connection to the board and back (as websockify does). The browser owns
// the socket: what arrives is queued on the page's side, so receive() never
// waits, and what is sent goes out as the browser can. Telnet is coded by
// our own TelnetCodec, as libtelnet is not in the browser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/line.h"
#include "platform/telnet_codec.h"

namespace vellox {

class WebSocketLine : public Line {
  public:
    // Taken from the page's queue at once, and so the most one receive()
    // decodes.
    static constexpr std::size_t kChunk = 4096;
    // While more than this waits to be sent, nothing more is read: a board
    // that floods negotiations without reading the answers is held up
    // rather than the browser's queue growing.
    static constexpr std::size_t kHoldReading = 64U * 1024U;
    // More than this waiting to be sent: the board has stopped reading.
    static constexpr std::size_t kSendLimit = 1U << 20U;

    // Opens the socket to `url` (ws:// or wss://); the gateway answers
    // later (connecting()).
    explicit WebSocketLine(std::string url);
    // Hangs up.
    ~WebSocketLine() override;
    WebSocketLine(const WebSocketLine&) = delete;
    WebSocketLine& operator=(const WebSocketLine&) = delete;

    // True until the gateway has taken the call or it has failed.
    bool connecting() const;
    // LineError when the socket has closed and everything it brought has
    // been received.
    void throwIfEnded() const;

    // No descriptor: the host's wait (Host::awaitLine) is the page's.
    int descriptor() const override { return -1; }
    short pollEvents() const override { return 0; }
    std::size_t receive(std::span<std::uint8_t> into) override;
    void send(std::span<const std::uint8_t> bytes) override;
    // The browser sends what it holds by itself.
    void flush() override {}
    std::size_t queuedBytes() const override;
    const std::string& name() const override { return name_; }
    std::vector<std::string> takeWarnings() override { return codec_.takeWarnings(); }

  private:
    bool decodeChunk();
    void sendWire();

    int socket_;
    std::string name_;
    TelnetCodec codec_;
    std::vector<std::uint8_t> decoded_;
    std::size_t decodedStart_ = 0;
};

}  // namespace vellox
