/*
 * Connects over TCP without blocking on the connection, and holds outgoing bytes until the peer
 * takes them. connectTcp resolves the name and hands the addresses in turn to connectOne, measured
 * against the same Deadline, so they share one time limit. A failed attempt comes back as an errno
 * value, which connectTcp turns into a LineError that starts with the line's name. Once connected,
 * SendQueue collects bytes in push and writeTo drains them as far as the descriptor allows.
 */
#include "platform/net/socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/line.h"

namespace vellox::net {

// Moving onto itself must do nothing: closing first would leave the object holding a number that
// is already closed, and the destructor would close it again.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

// Keeps a pointer into `options`, not a copy of the function, so `options` must outlive the
// Deadline. An empty function becomes null, and no wait is then cancelled.
Deadline::Deadline(const ConnectOptions& options)
    : end_(std::chrono::steady_clock::now() + options.timeout),
      timeout_(options.timeout),
      keepWaiting_(options.keepWaiting ? &options.keepWaiting : nullptr) {}

bool Deadline::waitSlice(int fd, short events) const {
    using namespace std::chrono;
    constexpr milliseconds kSlice{100};
    const auto left = duration_cast<milliseconds>(end_ - steady_clock::now());
    pollfd entry{fd, events, 0};
    // With 2500 ms left this waits up to 100 ms, with 30 ms left up to 30, and past the end 0,
    // which still looks at the descriptor once. A negative value would make poll wait for ever.
    const int ready = ::poll(&entry, 1, static_cast<int>(std::clamp(left, {}, kSlice).count()));
    if (ready != 0) return true;  // an error is reported by the call that follows
    if (keepWaiting_ && !(*keepWaiting_)()) throw LineError("the call was cancelled");
    return false;
}

bool Deadline::expired() const {
    return std::chrono::steady_clock::now() >= end_;
}

// Rounded up from the whole limit, not from what is left of it: 1500 ms is reported as 2 s.
long Deadline::seconds() const {
    return static_cast<long>(std::chrono::ceil<std::chrono::seconds>(timeout_).count());
}

void makeNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

namespace {

struct AddrInfoFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoFree>;

AddrInfoList resolve(const std::string& name, const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
    if (rc != 0) {
        throw LineError(name + ": cannot find the host '" + host + "' (" + ::gai_strerror(rc) +
                        ")");
    }
    return AddrInfoList(list);
}

// Keeps a quiet connection's far end in sight, so a line that went away
// is noticed within minutes rather than never.
void tuneSocket(int fd) {
    // A silent connection is probed after 60 s, then every 10 s; three unanswered probes end it,
    // so after about 60 + 3 * 10 = 90 s.
    const int on = 1;
    const int idle = 60;
    const int interval = 10;
    const int count = 3;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

// 0 when connected, the error otherwise (ETIMEDOUT when time ran out).
int connectOne(const addrinfo& entry, const Deadline& deadline, UniqueFd& out) {
    UniqueFd fd(::socket(entry.ai_family, entry.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                         entry.ai_protocol));
    // The result is read from errno before `fd` closes the socket on the way out, so the close
    // cannot change it. `out` is set only on success.
    if (fd.get() < 0) return errno;
    if (::connect(fd.get(), entry.ai_addr, entry.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) return errno;
        while (!deadline.waitSlice(fd.get(), POLLOUT)) {
            if (deadline.expired()) return ETIMEDOUT;
        }
        // Ready for writing means only that the attempt has ended; SO_ERROR says whether it
        // worked.
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) return error;
    }
    tuneSocket(fd.get());
    out = std::move(fd);
    return 0;
}

std::string connectErrorText(const std::string& host, std::uint16_t port, int error, long seconds) {
    switch (error) {
        case ECONNREFUSED:
            return "connection refused: nothing answers on port " + std::to_string(port) + " of " +
                   host;
        case ETIMEDOUT:
            return "the host " + host + " did not answer within " + std::to_string(seconds) + " s";
        case ENETUNREACH:
        case EHOSTUNREACH:
            return "the host " + host + " cannot be reached (" + std::strerror(error) + ")";
        default:
            return "cannot connect to " + host + " (" + std::strerror(error) + ")";
    }
}

}  // namespace

UniqueFd connectTcp(const std::string& name, const std::string& host, std::uint16_t port,
                    const Deadline& deadline) {
    const AddrInfoList list = resolve(name, host, port);
    int firstError = 0;
    for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
        UniqueFd fd;
        const int error = connectOne(*entry, deadline, fd);
        if (error == 0) return fd;
        // The earliest failure is reported: refused at the first address and unreachable at the
        // second reads as refused.
        if (firstError == 0 || firstError == ETIMEDOUT) firstError = error;
        if (error == ETIMEDOUT) break;  // the whole time is spent
    }
    throw LineError(name + ": " + connectErrorText(host, port, firstError, deadline.seconds()));
}

LineError droppedError(const std::string& name, int error) {
    if (error == 0) return LineError(name + ": the board hung up", LineError::End::Goodbye);
    if (error == ECONNRESET || error == EPIPE) {
        return LineError(name + ": the connection was dropped (reset by the other end)");
    }
    return LineError(name + ": the connection was dropped (" + std::strerror(error) + ")");
}

void SendQueue::push(std::span<const std::uint8_t> bytes, const std::string& name) {
    // Checked before anything is added, so a refused push leaves the queue as it was. Exactly
    // kLimit is allowed; 1048000 bytes waiting plus 1000 more is over 1048576 and reports 1023
    // KiB, the amount already waiting.
    if (size() + bytes.size() > kLimit) {
        throw LineError(name + ": the board has stopped reading (" + std::to_string(size() / 1024) +
                        " KiB wait to be sent)");
    }
    // What went out is dropped once it outweighs what waits, so the memory
    // stays within twice the bound even when the queue never empties.
    if (start_ > 0 && start_ >= size()) {
        // With 1000 bytes held and 600 of them sent, 400 move to the front. No more bytes move
        // than are dropped, which keeps the copying in proportion to what was sent.
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void SendQueue::writeTo(int fd, const std::string& name, bool socket) {
    while (size() > 0) {
        // A socket whose other end is gone must not raise SIGPIPE.
        const ssize_t n = socket ? ::send(fd, bytes_.data() + start_, size(), MSG_NOSIGNAL)
                                 : ::write(fd, bytes_.data() + start_, size());
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (n < 0) throw droppedError(name, errno);
        consume(static_cast<std::size_t>(n));
    }
}

// `count` must not exceed size(), or start_ would pass the end and size() would wrap. A queue that
// runs empty starts again at 0 without moving bytes.
void SendQueue::consume(std::size_t count) {
    start_ += count;
    if (start_ == bytes_.size()) {
        bytes_.clear();
        start_ = 0;
    }
}

}  // namespace vellox::net
