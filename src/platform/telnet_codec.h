// Telnet's coding, bytes in and bytes out, for a line that has no libtelnet
// (the web page's, over a WebSocket gateway). It agrees to what the desktop's
// telnet line agrees to: BINARY both ways, SGA, the server's ECHO, TTYPE
// answered "ANSI", NAWS 80x25; IAC doubled both ways so every byte value
// passes; every other option refused. Until BINARY is agreed the network
// virtual terminal's CR NUL stands for a lone CR, both ways. Options follow
// the rules of RFC 1143, so two sides never answer each other for ever.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace vellox {

class TelnetCodec {
  public:
    // A subnegotiation holds at most this much; the rest of a longer one is
    // taken as data, with a warning.
    static constexpr std::size_t kSubnegotiationMost = 4096;
    static constexpr std::size_t kMaxWarnings = 32;
    // A server that turns BINARY off is asked again this many times.
    static constexpr int kBinaryRequests = 3;

    // Queues the opening: WILL BINARY, DO BINARY, DO SGA, WILL NAWS.
    TelnetCodec();

    // Decodes what arrived from the server: its data appended to `data`,
    // the answers to its negotiations queued for the wire.
    void decode(std::span<const std::uint8_t> wire, std::vector<std::uint8_t>& data);
    // Queues `data` for the wire, coded.
    void encode(std::span<const std::uint8_t> data);
    // What is queued for the wire, taken.
    std::vector<std::uint8_t> takeWire();
    std::size_t wireBytes() const { return wire_.size(); }

    // BINARY agreed in both directions.
    bool binaryBothWays() const;
    // What the coder noticed and overcame since the last call.
    std::vector<std::string> takeWarnings();

  private:
    // RFC 1143's states of one side of an option (without its queue: we
    // never change our mind while a request is out).
    enum class Side : std::uint8_t { No, Yes, WantYes };
    enum class State : std::uint8_t { Data, Iac, Option, Sub, SubIac };

    void dataByte(std::uint8_t byte, std::vector<std::uint8_t>& data);
    void afterIac(std::uint8_t byte, std::vector<std::uint8_t>& data);
    void subByte(std::uint8_t byte, std::vector<std::uint8_t>& data);
    void negotiated(std::uint8_t command, std::uint8_t option);
    void enabled(std::uint8_t option, bool ours);
    void disabled(std::uint8_t option, bool ours);
    void subnegotiation();
    void ask(std::uint8_t command, std::uint8_t option);
    void queue(std::initializer_list<std::uint8_t> bytes);
    void warn(std::string text);

    std::array<Side, 256> us_{};
    std::array<Side, 256> him_{};
    std::array<int, 2> binaryAsked_{};  // ours, his
    State state_ = State::Data;
    std::uint8_t command_ = 0;
    std::vector<std::uint8_t> sub_;
    bool afterCr_ = false;
    std::vector<std::uint8_t> wire_;
    std::deque<std::string> warnings_;
};

}  // namespace vellox
