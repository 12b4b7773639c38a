#include "platform/web/websocket_line.h"

#include <emscripten.h>

#include <array>
#include <cstring>

// The page's side of the socket (apps/vellox-web/site/vellox-page.js): it
// keeps each socket by a number, queues what arrives and wakes the
// program's wait.
EM_JS(int, velloxSocketOpen, (const char* url),
      { return Module.velloxPage.openSocket(UTF8ToString(url)); });
EM_JS(int, velloxSocketState, (int socket), { return Module.velloxPage.socketState(socket); });
EM_JS(int, velloxSocketReceive, (int socket, std::uint8_t* into, int most),
      { return Module.velloxPage.socketReceive(socket, HEAPU8.subarray(into, into + most)); });
EM_JS(void, velloxSocketSend, (int socket, const std::uint8_t* bytes, int count),
      { Module.velloxPage.socketSend(socket, HEAPU8.slice(bytes, bytes + count)); });
EM_JS(double, velloxSocketQueued, (int socket), { return Module.velloxPage.socketQueued(socket); });
EM_JS(int, velloxSocketCloseCode, (int socket),
      { return Module.velloxPage.socketCloseCode(socket); });
EM_JS(void, velloxSocketClose, (int socket), { Module.velloxPage.closeSocket(socket); });

namespace vellox {

namespace {

// socketState's answers, in the page's order.
enum class SocketState : int { Connecting, Open, Closed, NeverOpened, Flooded };

}  // namespace

WebSocketLine::WebSocketLine(std::string url)
    : socket_(velloxSocketOpen(url.c_str())), name_(std::move(url)) {
    // The opening goes out once the gateway has answered.
    sendWire();
}

WebSocketLine::~WebSocketLine() {
    velloxSocketClose(socket_);
}

bool WebSocketLine::connecting() const {
    return static_cast<SocketState>(velloxSocketState(socket_)) == SocketState::Connecting;
}

void WebSocketLine::throwIfEnded() const {
    switch (static_cast<SocketState>(velloxSocketState(socket_))) {
        case SocketState::Connecting:
        case SocketState::Open:
            return;
        case SocketState::NeverOpened:
            throw LineError(name_ + ": the gateway did not take the call");
        case SocketState::Flooded:
            throw LineError(name_ + ": the board sent more than the page can hold");
        case SocketState::Closed:
            break;
    }
    // The gateway closes as it should (1000) when the board has hung up.
    const int code = velloxSocketCloseCode(socket_);
    if (code == 1000) throw LineError(name_ + ": the board hung up", LineError::End::Goodbye);
    throw LineError(name_ + ": the connection was dropped (WebSocket close code " +
                    std::to_string(code) + ")");
}

std::size_t WebSocketLine::queuedBytes() const {
    return static_cast<std::size_t>(velloxSocketQueued(socket_));
}

// Takes one chunk off the page's queue and decodes it; false when nothing
// waits there.
bool WebSocketLine::decodeChunk() {
    std::array<std::uint8_t, kChunk> chunk{};
    const int count = velloxSocketReceive(socket_, chunk.data(), static_cast<int>(chunk.size()));
    if (count <= 0) return false;
    codec_.decode(std::span(chunk).first(static_cast<std::size_t>(count)), decoded_);
    // Negotiation answers go out before more is read.
    sendWire();
    return true;
}

std::size_t WebSocketLine::receive(std::span<std::uint8_t> into) {
    std::size_t given = 0;
    while (given < into.size()) {
        if (decodedStart_ == decoded_.size()) {
            decoded_.clear();
            decodedStart_ = 0;
            if (queuedBytes() > kHoldReading || !decodeChunk()) break;
            continue;
        }
        const std::size_t n = std::min(into.size() - given, decoded_.size() - decodedStart_);
        std::memcpy(into.data() + given, decoded_.data() + decodedStart_, n);
        decodedStart_ += n;
        given += n;
    }
    // This call's bytes first; the end comes with the next call.
    if (given == 0) throwIfEnded();
    return given;
}

void WebSocketLine::send(std::span<const std::uint8_t> bytes) {
    throwIfEnded();
    if (queuedBytes() + bytes.size() > kSendLimit) {
        throw LineError(name_ + ": the board has stopped reading (" +
                        std::to_string(queuedBytes() / 1024) + " KiB waiting to be sent)");
    }
    codec_.encode(bytes);
    sendWire();
}

void WebSocketLine::sendWire() {
    const std::vector<std::uint8_t> wire = codec_.takeWire();
    if (!wire.empty()) velloxSocketSend(socket_, wire.data(), static_cast<int>(wire.size()));
}

}  // namespace vellox
