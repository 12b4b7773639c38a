/*
 * Compares each byte with the one expected after matched_ earlier ones, and keeps that count
 * between calls so a match can span reads.
 */
#include "platform/zmodem_start.h"

#include <array>

namespace vellox {
namespace {

constexpr std::uint8_t kCan = 0x18;
constexpr std::array<std::uint8_t, 5> kHeader = {'*', '*', kCan, 'B', '0'};
constexpr std::size_t kLength = kHeader.size() + 1;

}  // namespace

std::optional<ZmodemHeaderDetector::Found> ZmodemHeaderDetector::feed(
    std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t byte = bytes[i];
        if (byte == (matched_ < kHeader.size() ? kHeader[matched_] : type_)) {
            ++matched_;
        } else if (byte == '*') {
            // "***" CAN: the header starts at the later pair of stars.
            matched_ = matched_ == 2 ? 2 : 1;
        } else {
            matched_ = 0;
        }
        if (matched_ == kLength) {
            matched_ = 0;
            const std::size_t end = i + 1;
            // The bytes after end have not been examined. With end = 10 the header began at 4;
            // with end = 2, four of its bytes came earlier, so begin is 0.
            return Found{end >= kLength ? end - kLength : 0, end};
        }
    }
    return std::nullopt;
}

}  // namespace vellox
