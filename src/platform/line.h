// The Line: the other end of what the terminal draws. Reading files there is
// none (a host text is echoed into the text window, as the viewer always
// did); in a call it is the connection to the board (platform/net).
//
// A line never blocks. The host multiplexes its own events and the line
// (Host::awaitLine): it polls descriptor() for pollEvents(), then calls
// receive() until it returns 0 (a transport may hold decoded bytes that the
// descriptor no longer shows), and flush() when the descriptor is writable.
// A line with no descriptor (-1: the web page's socket, which the browser
// owns) is waited for by the host's own means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vellox {

// A call that cannot be made or has ended: the text says which line and why,
// in words for the screen and standard error.
class LineError : public std::runtime_error {
  public:
    // How the line ended: the other end said goodbye as it does when its
    // work is done (the board hung up, the local program ended with exit
    // status 0), or something failed (a refusal, a drop, a timeout).
    enum class End { Failed, Goodbye };

    explicit LineError(const std::string& what, End end = End::Failed)
        : std::runtime_error(what), end_(end) {}
    bool saidGoodbye() const { return end_ == End::Goodbye; }

  private:
    End end_;
};

class Line {
  public:
    // Hangs up.
    virtual ~Line() = default;

    // The descriptor to poll (-1 for none), and the events to poll it for:
    // POLLIN always, POLLOUT while sent bytes are still waiting for the
    // socket.
    virtual int descriptor() const = 0;
    virtual short pollEvents() const = 0;

    // Moves what the other end has sent (decoded: telnet commands taken
    // out) into `into` without waiting; 0 when nothing has arrived. Throws
    // LineError when the other end hung up or the connection dropped, after
    // every byte that arrived before has been delivered.
    virtual std::size_t receive(std::span<std::uint8_t> into) = 0;

    // Queues `bytes` for the other end (encoded as the transport needs) and
    // sends what the socket takes now. Throws LineError when the connection
    // has dropped or the other end has stopped reading for so long that the
    // queue reached its bound.
    virtual void send(std::span<const std::uint8_t> bytes) = 0;
    // Sends what is queued as far as the socket takes it now.
    virtual void flush() = 0;
    // Bytes queued and not yet taken by the socket.
    virtual std::size_t queuedBytes() const = 0;

    // The line as the user named it (its URL), for titles and messages.
    virtual const std::string& name() const = 0;

    // What the transport noticed and overcame since the last call (a
    // subnegotiation cut short, an option refused), for the trace.
    virtual std::vector<std::string> takeWarnings() { return {}; }
};

}  // namespace vellox
