#include "platform/net/telnet_coder.h"

#include <libtelnet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/line.h"

namespace vellox::net {

namespace {

// What we agree to: each row is an option, whether we enable it on our
// side when asked (us) and whether we let the server enable it (him). An
// option not listed is refused by libtelnet.
constexpr std::array<telnet_telopt_t, 6> kOptions{{
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
}};

constexpr const char* kTerminalType = "ANSI";
constexpr std::uint16_t kColumns = 80;
constexpr std::uint16_t kRows = 25;

}  // namespace

void TelnetCoder::TelnetFree::operator()(telnet_t* telnet) const {
    telnet_free(telnet);
}

TelnetCoder::TelnetCoder(std::string name, Wire wire, std::string terminalType)
    : name_(std::move(name)),
      wire_(std::move(wire)),
      terminalType_(terminalType.empty() ? kTerminalType : std::move(terminalType)),
      telnet_(telnet_init(kOptions.data(), &TelnetCoder::onEvent, 0, this)) {
    if (!telnet_) throw LineError(name_ + ": out of memory for the telnet coder");
    telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_NAWS);
    throwIfFailed();
}

TelnetCoder::~TelnetCoder() = default;

// No exception may unwind through libtelnet's C frames: a failure is kept
// and thrown once libtelnet has returned (throwIfFailed).
void TelnetCoder::onEvent(telnet_t* /*telnet*/, telnet_event_t* event, void* self) {
    auto* coder = static_cast<TelnetCoder*>(self);
    try {
        coder->handle(*event);
    } catch (const LineError& error) {
        if (coder->failure_.empty()) coder->failure_ = error.what();
    }
}

void TelnetCoder::throwIfFailed() const {
    if (!failure_.empty()) throw LineError(failure_);
}

void TelnetCoder::handle(const telnet_event_t& event) {
    switch (event.type) {
        case TELNET_EV_DATA:
            onData({reinterpret_cast<const std::uint8_t*>(event.data.buffer), event.data.size});
            break;
        case TELNET_EV_SEND:
            wire_({reinterpret_cast<const std::uint8_t*>(event.data.buffer), event.data.size});
            break;
        case TELNET_EV_WILL:
        case TELNET_EV_WONT:
        case TELNET_EV_DO:
        case TELNET_EV_DONT:
            onOption(event);
            break;
        case TELNET_EV_TTYPE:
            if (event.ttype.cmd == TELNET_TTYPE_SEND)
                telnet_ttype_is(telnet_.get(), terminalType_.c_str());
            break;
        case TELNET_EV_WARNING:
            warn(std::string("telnet: ") + event.error.msg);
            break;
        case TELNET_EV_ERROR:  // libtelnet cannot go on
            failure_ = name_ + ": the telnet stream broke (" + event.error.msg + ")";
            break;
        default:
            break;
    }
}

void TelnetCoder::onOption(const telnet_event_t& event) {
    const bool enabled = event.type == TELNET_EV_WILL || event.type == TELNET_EV_DO;
    const bool ours = event.type == TELNET_EV_DO || event.type == TELNET_EV_DONT;
    if (event.neg.telopt == TELNET_TELOPT_BINARY) {
        (ours ? localBinary_ : remoteBinary_) = enabled;
        // A server that follows its terminal's modes turns BINARY off while
        // the program on it starts, before that program makes its terminal
        // pass every byte; it is asked again (a few times, so two sides that
        // disagree do not negotiate for ever).
        int& asked = ours ? localBinaryAsked_ : remoteBinaryAsked_;
        if (!enabled && asked < kBinaryRequests) {
            ++asked;
            telnet_negotiate(telnet_.get(), ours ? TELNET_WILL : TELNET_DO, TELNET_TELOPT_BINARY);
        }
    } else if (event.neg.telopt == TELNET_TELOPT_NAWS && event.type == TELNET_EV_DO) {
        const std::array<char, 4> size{0, static_cast<char>(kColumns), 0, static_cast<char>(kRows)};
        telnet_subnegotiation(telnet_.get(), TELNET_TELOPT_NAWS, size.data(), size.size());
    }
}

void TelnetCoder::onData(std::span<const std::uint8_t> bytes) {
    if (dataStart_ == data_.size()) {
        data_.clear();
        dataStart_ = 0;
    }
    for (const std::uint8_t byte : bytes) {
        // Outside BINARY a lone CR travels as CR NUL: the NUL is not data.
        const bool padding = afterCr_ && byte == 0 && !remoteBinary_;
        afterCr_ = byte == '\r';
        if (!padding) data_.push_back(byte);
    }
}

void TelnetCoder::warn(std::string text) {
    if (warnings_.size() == kMaxWarnings) warnings_.pop_front();
    warnings_.push_back(std::move(text));
}

std::vector<std::string> TelnetCoder::takeWarnings() {
    std::vector<std::string> taken(warnings_.begin(), warnings_.end());
    warnings_.clear();
    return taken;
}

void TelnetCoder::decode(std::span<const std::uint8_t> received) {
    throwIfFailed();
    telnet_recv(telnet_.get(), reinterpret_cast<const char*>(received.data()), received.size());
    throwIfFailed();
}

std::size_t TelnetCoder::takeData(std::span<std::uint8_t> into) {
    const std::size_t n = std::min(into.size(), data_.size() - dataStart_);
    std::memcpy(into.data(), data_.data() + dataStart_, n);
    dataStart_ += n;
    return n;
}

void TelnetCoder::encode(std::span<const std::uint8_t> bytes) {
    // Outside BINARY a lone CR is sent as CR NUL.
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' || localBinary_) continue;
        telnet_send(telnet_.get(), reinterpret_cast<const char*>(bytes.data() + start),
                    i + 1 - start);
        telnet_send(telnet_.get(), "\0", 1);
        start = i + 1;
    }
    telnet_send(telnet_.get(), reinterpret_cast<const char*>(bytes.data() + start),
                bytes.size() - start);
    throwIfFailed();
}

}  // namespace vellox::net
