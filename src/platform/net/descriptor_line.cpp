/*
 * Reads and writes one non-blocking descriptor, with a queue for bytes it does not take at once.
 */
#include "platform/net/descriptor_line.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vellox::net {

DescriptorLine::DescriptorLine(UniqueFd fd, std::string name, bool socket)
    : fd_(std::move(fd)), name_(std::move(name)), socket_(socket) {
    makeNonBlocking(fd_.get());
}

short DescriptorLine::pollEvents() const {
    // POLLOUT is asked for only while bytes wait; a writable descriptor would otherwise wake poll
    // again and again for nothing.
    return static_cast<short>(queue_.size() > 0 ? POLLIN | POLLOUT : POLLIN);
}

void DescriptorLine::send(std::span<const std::uint8_t> bytes) {
    queueEncoded(bytes);
    flush();
}

std::size_t DescriptorLine::readSome(std::span<std::uint8_t> into) {
    // A read of zero bytes returns 0, which below means that the other end closed.
    if (into.empty()) return 0;
    for (;;) {
        const ssize_t n = ::read(fd_.get(), into.data(), into.size());
        if (n > 0) return static_cast<std::size_t>(n);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return 0;
        throw endError(n == 0 ? 0 : errno);
    }
}

}  // namespace vellox::net
