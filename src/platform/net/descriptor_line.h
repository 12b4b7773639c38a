// A line over one non-blocking descriptor: a TCP socket (raw, and under
// telnet's coding) or the master side of a pseudo-terminal.
#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/line.h"
#include "platform/net/socket.h"

namespace vellox::net {

class DescriptorLine : public Line {
  public:
    DescriptorLine(UniqueFd fd, std::string name, bool socket);

    int descriptor() const override { return fd_.get(); }
    short pollEvents() const override;
    std::size_t receive(std::span<std::uint8_t> into) override { return readSome(into); }
    void send(std::span<const std::uint8_t> bytes) override;
    void flush() override { queue_.writeTo(fd_.get(), name_, socket_); }
    std::size_t queuedBytes() const override { return queue_.size(); }
    const std::string& name() const override { return name_; }

  protected:
    // Reads what the descriptor holds now into `into`: 0 when nothing has
    // arrived; LineError once the other end has gone.
    std::size_t readSome(std::span<std::uint8_t> into);
    // Queues bytes already encoded for the wire.
    void queueEncoded(std::span<const std::uint8_t> bytes) { queue_.push(bytes, name_); }
    // How the line ended: the read's error, or 0 when the other end closed it.
    virtual LineError endError(int error) { return droppedError(name_, error); }

  private:
    UniqueFd fd_;
    std::string name_;
    bool socket_;
    SendQueue queue_;
};

}  // namespace vellox::net
