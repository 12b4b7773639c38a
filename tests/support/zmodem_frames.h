// A ZMODEM sender's frames, made here for what a real sender never sends
// (rubout escapes, overlong subpackets, a command) and for the benchmarks.
// Every control character is escaped, as the strictest sender escapes them,
// and 0x7f and 0xff go as the rubout escapes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zmodem_receiver.h"

namespace vellox::test {

class ZmodemFrames {
  public:
    using Bytes = std::vector<std::uint8_t>;
    enum Type : std::uint8_t { File = 4, Fin = 8, Data = 10, Eof = 11, Command = 18 };
    enum End : std::uint8_t { CrcE = 'h', CrcG = 'i', CrcQ = 'j', CrcW = 'k' };

    // CRC-32 headers and subpackets when `wide`, else CRC-16.
    explicit ZmodemFrames(bool wide) : wide_(wide) {}

    // The start header every sender opens with.
    ZmodemFrames& requestInit() { return raw(std::string("**\030B00000000000000\r\x8a\x11")); }
    ZmodemFrames& header(std::uint8_t type, std::uint32_t value) {
        const Bytes frame{
            type, static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
        raw(wide_ ? std::string("*\030C") : std::string("*\030A"));
        for (const auto byte : frame)
            escaped(byte);
        check(frame);
        return *this;
    }
    ZmodemFrames& subpacket(const Bytes& data, End end) {
        for (const auto byte : data)
            escaped(byte);
        bytes_.push_back(kDle);
        bytes_.push_back(end);
        Bytes checked = data;
        checked.push_back(end);
        check(checked);
        return *this;
    }
    // ZFILE and the subpacket that names the file.
    ZmodemFrames& file(const std::string& name, std::size_t size) {
        Bytes info(name.begin(), name.end());
        info.push_back(0);
        const std::string rest =
            std::to_string(size) + " 14717003731 100644 0 1 " + std::to_string(size);
        info.insert(info.end(), rest.begin(), rest.end());
        info.push_back(0);
        return header(File, 0).subpacket(info, CrcW);
    }
    ZmodemFrames& raw(const std::string& text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

  private:
    static constexpr std::uint8_t kDle = 0x18;

    void escaped(std::uint8_t byte) {
        if (byte == 0x7f || byte == 0xff) {
            bytes_.push_back(kDle);
            bytes_.push_back(byte == 0x7f ? 'l' : 'm');
        } else if ((byte & 0x60) == 0) {
            bytes_.push_back(kDle);
            bytes_.push_back(byte ^ 0x40);
        } else {
            bytes_.push_back(byte);
        }
    }
    void check(const Bytes& data) {
        if (wide_) {
            const std::uint32_t crc = zmodem::crc32(data);
            for (int i = 0; i < 4; ++i)
                escaped(static_cast<std::uint8_t>(crc >> (8 * i)));
        } else {
            const std::uint16_t crc = zmodem::crc16(data);
            escaped(static_cast<std::uint8_t>(crc >> 8));
            escaped(static_cast<std::uint8_t>(crc));
        }
    }

    bool wide_;
    Bytes bytes_;
};

}  // namespace vellox::test
