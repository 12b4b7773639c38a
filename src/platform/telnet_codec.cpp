#include "platform/telnet_codec.h"

#include <string_view>

namespace vellox {
namespace {

constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                       kSe = 240;
constexpr std::uint8_t kBinary = 0, kEcho = 1, kSga = 3, kTtype = 24, kNaws = 31;
constexpr std::uint8_t kTtypeIs = 0, kTtypeSend = 1;
constexpr std::uint8_t kCr = '\r';

constexpr std::string_view kTerminalType = "ANSI";
constexpr std::uint8_t kColumns = 80;
constexpr std::uint8_t kRows = 25;

// What we agree to: the options we enable on our side when asked, and those
// we let the server enable on its side.
bool weWill(std::uint8_t option) {
    return option == kBinary || option == kSga || option == kTtype || option == kNaws;
}
bool heMay(std::uint8_t option) {
    return option == kBinary || option == kSga || option == kEcho;
}

}  // namespace

TelnetCodec::TelnetCodec() {
    ask(kWill, kBinary);
    ask(kDo, kBinary);
    ask(kDo, kSga);
    ask(kWill, kNaws);
}

void TelnetCodec::queue(std::initializer_list<std::uint8_t> bytes) {
    wire_.insert(wire_.end(), bytes);
}

void TelnetCodec::ask(std::uint8_t command, std::uint8_t option) {
    (command == kWill ? us_ : him_)[option] = Side::WantYes;
    queue({kIac, command, option});
}

bool TelnetCodec::binaryBothWays() const {
    return us_[kBinary] == Side::Yes && him_[kBinary] == Side::Yes;
}

std::vector<std::uint8_t> TelnetCodec::takeWire() {
    std::vector<std::uint8_t> taken;
    taken.swap(wire_);
    return taken;
}

void TelnetCodec::warn(std::string text) {
    if (warnings_.size() == kMaxWarnings) warnings_.pop_front();
    warnings_.push_back(std::move(text));
}

std::vector<std::string> TelnetCodec::takeWarnings() {
    std::vector<std::string> taken(warnings_.begin(), warnings_.end());
    warnings_.clear();
    return taken;
}

// ---- to the wire ---------------------------------------------------------------

void TelnetCodec::encode(std::span<const std::uint8_t> data) {
    const bool binary = us_[kBinary] == Side::Yes;
    for (const std::uint8_t byte : data) {
        wire_.push_back(byte);
        if (byte == kIac)
            wire_.push_back(kIac);
        else if (byte == kCr && !binary)
            wire_.push_back(0);  // outside BINARY a lone CR is sent as CR NUL
    }
}

// ---- from the wire ---------------------------------------------------------------

void TelnetCodec::decode(std::span<const std::uint8_t> wire, std::vector<std::uint8_t>& data) {
    for (const std::uint8_t byte : wire) {
        switch (state_) {
            case State::Data:
                if (byte == kIac)
                    state_ = State::Iac;
                else
                    dataByte(byte, data);
                break;
            case State::Iac:
                afterIac(byte, data);
                break;
            case State::Option:
                negotiated(command_, byte);
                state_ = State::Data;
                break;
            case State::Sub:
            case State::SubIac:
                subByte(byte, data);
                break;
        }
    }
}

void TelnetCodec::dataByte(std::uint8_t byte, std::vector<std::uint8_t>& data) {
    // Outside BINARY a lone CR travels as CR NUL: the NUL is not data.
    const bool padding = afterCr_ && byte == 0 && him_[kBinary] != Side::Yes;
    afterCr_ = byte == kCr;
    if (!padding) data.push_back(byte);
}

void TelnetCodec::afterIac(std::uint8_t byte, std::vector<std::uint8_t>& data) {
    state_ = State::Data;
    if (byte == kIac) {
        dataByte(byte, data);
    } else if (byte >= kWill && byte <= kDont) {
        command_ = byte;
        state_ = State::Option;
    } else if (byte == kSb) {
        sub_.clear();
        state_ = State::Sub;
    }
    // Every other command (NOP, GA, AYT, a stray SE, ...) asks nothing of a
    // terminal.
}

void TelnetCodec::subByte(std::uint8_t byte, std::vector<std::uint8_t>& data) {
    if (state_ == State::Sub && byte == kIac) {
        state_ = State::SubIac;
        return;
    }
    if (state_ == State::SubIac && byte != kIac) {
        if (byte != kSe) warn("telnet: a subnegotiation ended without IAC SE");
        subnegotiation();
        state_ = State::Data;
        if (byte != kSe) afterIac(byte, data);
        return;
    }
    state_ = State::Sub;
    if (sub_.size() == kSubnegotiationMost) {
        // What follows is taken as data: a server that never ends its
        // subnegotiation cannot hold the call.
        warn("telnet: a subnegotiation longer than " + std::to_string(kSubnegotiationMost) +
             " bytes was cut short");
        state_ = State::Data;
        return;
    }
    sub_.push_back(byte);
}

void TelnetCodec::subnegotiation() {
    if (sub_.size() < 2 || sub_[0] != kTtype || sub_[1] != kTtypeSend) return;
    queue({kIac, kSb, kTtype, kTtypeIs});
    wire_.insert(wire_.end(), kTerminalType.begin(), kTerminalType.end());
    queue({kIac, kSe});
}

// One side of an option as RFC 1143 has it: a request that changes nothing
// is not answered, and a request we made is not answered again.
void TelnetCodec::negotiated(std::uint8_t command, std::uint8_t option) {
    const bool ours = command == kDo || command == kDont;
    const bool on = command == kWill || command == kDo;
    Side& side = (ours ? us_ : him_)[option];
    const std::uint8_t yes = ours ? kWill : kDo;
    const std::uint8_t no = ours ? kWont : kDont;
    if (on) {
        if (side == Side::Yes) return;
        if (!(ours ? weWill(option) : heMay(option))) {
            queue({kIac, no, option});
            return;
        }
        if (side == Side::No) queue({kIac, yes, option});
        side = Side::Yes;
        enabled(option, ours);
    } else {
        const Side was = side;
        side = Side::No;
        if (was == Side::Yes) {
            queue({kIac, no, option});
            disabled(option, ours);
        }
    }
}

void TelnetCodec::enabled(std::uint8_t option, bool ours) {
    if (ours && option == kNaws) queue({kIac, kSb, kNaws, 0, kColumns, 0, kRows, kIac, kSe});
}

// A server that follows its terminal's modes turns BINARY off while the
// program on it starts, before that program makes its terminal pass every
// byte; it is asked again (a few times, so two sides that disagree do not
// negotiate for ever).
void TelnetCodec::disabled(std::uint8_t option, bool ours) {
    int& asked = binaryAsked_[ours ? 0 : 1];
    if (option != kBinary || asked >= kBinaryRequests) return;
    ++asked;
    ask(ours ? kWill : kDo, kBinary);
}

}  // namespace vellox
