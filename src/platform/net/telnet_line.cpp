#include "platform/net/telnet_line.h"

#include <array>

namespace vellox::net {

TelnetLine::TelnetLine(UniqueFd socket, std::string name, std::string terminalType)
    : DescriptorLine(std::move(socket), std::move(name), true),
      coder_(
          this->name(), [this](std::span<const std::uint8_t> bytes) { queueEncoded(bytes); },
          std::move(terminalType)) {
    flush();
}

short TelnetLine::pollEvents() const {
    // While reading is held up, only the socket taking our answers matters.
    return queuedBytes() > kHoldReading ? short{POLLOUT} : DescriptorLine::pollEvents();
}

// Reads and decodes one chunk from the socket; false when nothing came.
bool TelnetLine::decodeChunk() {
    std::array<std::uint8_t, kChunk> chunk{};
    const std::size_t n = readSome(chunk);
    if (n == 0) return false;
    coder_.decode(std::span(chunk).first(n));
    return true;
}

// A server that hangs up after its last screen stops reading first: the
// answers it can no longer take must not lose that screen, so a failed send
// is reported once everything it sent has been read (its hang-up, read
// first, says more).
void TelnetLine::flushAnswers() {
    if (sendFailed_) return;
    try {
        flush();
    } catch (const LineError& error) {
        sendFailed_ = error;
    }
}

std::size_t TelnetLine::receive(std::span<std::uint8_t> into) {
    std::size_t given = 0;
    while (given < into.size()) {
        if (!coder_.hasData()) {
            // Negotiation answers go out before more is read.
            flushAnswers();
            if (!sendFailed_ && queuedBytes() > kHoldReading) break;
            try {
                if (!decodeChunk()) {
                    if (sendFailed_ && given == 0) throw *sendFailed_;
                    break;
                }
            } catch (const LineError&) {
                if (given > 0) break;  // this call's bytes first; the end comes next call
                throw;
            }
            flushAnswers();
            continue;
        }
        given += coder_.takeData(into.subspan(given));
    }
    return given;
}

void TelnetLine::send(std::span<const std::uint8_t> bytes) {
    coder_.encode(bytes);
    flush();
}

}  // namespace vellox::net
