// The descriptor plumbing every transport shares: an owned descriptor, a TCP
// connection made within a time limit, and a send queue with a bound.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/line.h"

namespace vellox::net {

class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_ = -1;
};

// How long a call may take to be made, and who may give up waiting: the
// host calls back every 100 ms to show its screen and read its window;
// `keepWaiting` returning false cancels the call.
struct ConnectOptions {
    std::chrono::milliseconds timeout{10000};
    std::function<bool()> keepWaiting;
};

// The point in time a call must be made by, and the wait for a descriptor
// that honours it and the host's wish to give up. Throws LineError, naming
// `name`, when the time is up or the host cancelled.
class Deadline {
  public:
    explicit Deadline(const ConnectOptions& options);
    // Waits at most 100 ms for `fd` to be ready for `events` and returns
    // whether it is; LineError when the host cancels the call.
    bool waitSlice(int fd, short events) const;
    bool expired() const;
    long seconds() const;

  private:
    std::chrono::steady_clock::time_point end_;
    std::chrono::milliseconds timeout_;
    const std::function<bool()>* keepWaiting_;
};

// A non-blocking TCP connection to host:port (every address the name has,
// in turn). Throws LineError with the reason in words: a host name that
// does not resolve, a refused port, a host that does not answer in time.
UniqueFd connectTcp(const std::string& name, const std::string& host, std::uint16_t port,
                    const Deadline& deadline);

// Bytes waiting to be written to a non-blocking descriptor.
class SendQueue {
  public:
    // More than this waiting means the other end has stopped reading.
    static constexpr std::size_t kLimit = 1U << 20U;
    void push(std::span<const std::uint8_t> bytes, const std::string& name);
    // Writes what the descriptor (a socket or a terminal) takes; throws
    // LineError when it has dropped.
    void writeTo(int fd, const std::string& name, bool socket);
    std::size_t size() const { return bytes_.size() - start_; }
    // For a writer of its own (ssh): what waits, and how much of it went.
    std::span<const std::uint8_t> waiting() const { return {bytes_.data() + start_, size()}; }
    void consume(std::size_t count);

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t start_ = 0;
};

// What a failed read or write on a connection means: 0 for the other end
// closing it (the board hung up), else the error, in words.
LineError droppedError(const std::string& name, int error);
// Makes `fd` non-blocking and close-on-exec.
void makeNonBlocking(int fd);

}  // namespace vellox::net
