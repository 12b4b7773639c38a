// Telnet's coding apart from any socket, by libtelnet: the bytes a server
// sends decoded into data (negotiations answered, IAC IAC made one byte, a
// lone CR's NUL dropped outside BINARY), and data encoded for the wire.
// What we agree to: BINARY both ways, SGA, the server's ECHO, TTYPE
// answered with the terminal type ("ANSI" unless told), NAWS 80x25; every
// other option is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct telnet_t;
union telnet_event_t;

namespace vellox::net {

class TelnetCoder {
  public:
    static constexpr std::size_t kMaxWarnings = 32;
    // Where the encoded bytes go (answers to negotiations among them).
    using Wire = std::function<void(std::span<const std::uint8_t>)>;

    // Sends the opening negotiations to `wire`; `name` is the line's, for
    // messages; TTYPE is answered with `terminalType` (empty: ANSI).
    // LineError when libtelnet cannot start.
    TelnetCoder(std::string name, Wire wire, std::string terminalType = "");
    ~TelnetCoder();
    TelnetCoder(const TelnetCoder&) = delete;
    TelnetCoder& operator=(const TelnetCoder&) = delete;

    // Decodes what the server sent; LineError once the stream is broken.
    void decode(std::span<const std::uint8_t> received);
    bool hasData() const { return dataStart_ < data_.size(); }
    // Moves decoded data into `into`: how much.
    std::size_t takeData(std::span<std::uint8_t> into);
    // Encodes data for the wire (outside BINARY a lone CR is sent as CR NUL).
    void encode(std::span<const std::uint8_t> bytes);
    // What the coder noticed and overcame, the last kMaxWarnings of it.
    std::vector<std::string> takeWarnings();
    // BINARY agreed in both directions.
    bool binaryBothWays() const { return localBinary_ && remoteBinary_; }

  private:
    static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void handle(const telnet_event_t& event);
    void onData(std::span<const std::uint8_t> bytes);
    void onOption(const telnet_event_t& event);
    void warn(std::string text);
    void throwIfFailed() const;

    struct TelnetFree {
        void operator()(telnet_t* telnet) const;
    };
    std::string name_;
    Wire wire_;
    std::string terminalType_;
    std::unique_ptr<telnet_t, TelnetFree> telnet_;
    std::vector<std::uint8_t> data_;
    std::size_t dataStart_ = 0;
    bool localBinary_ = false;
    bool remoteBinary_ = false;
    static constexpr int kBinaryRequests = 3;
    int localBinaryAsked_ = 0;
    int remoteBinaryAsked_ = 0;
    bool afterCr_ = false;
    // Why the stream cannot go on, once it cannot.
    std::string failure_;
    std::deque<std::string> warnings_;
};

}  // namespace vellox::net
