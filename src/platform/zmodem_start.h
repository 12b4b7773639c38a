// Spots a ZMODEM hex header of one type (`**` CAN `B0` and the type's
// digit) in a stream of bytes; above all the one a board's sender opens
// with (ZRQINIT, `**` CAN `B00`) in what a call receives, so that a
// download starts by itself. The header may arrive split over any number of
// reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vellox {

class ZmodemHeaderDetector {
  public:
    // `type`: the header type's last hex digit ('0' ZRQINIT, '8' ZFIN).
    explicit ZmodemHeaderDetector(char type) : type_(static_cast<std::uint8_t>(type)) {}

    struct Found {
        // Where the header starts in this read: 0 when it began in an
        // earlier one (those bytes were given on as ordinary bytes).
        std::size_t begin = 0;
        // Just past its last byte: what follows belongs to the transfer.
        std::size_t end = 0;
    };

    // Looks at the next bytes received; the first header completed in them.
    std::optional<Found> feed(std::span<const std::uint8_t> bytes);
    // Forgets a partly seen header (after a transfer has taken the line).
    void reset() { matched_ = 0; }

  private:
    std::uint8_t type_;
    std::size_t matched_ = 0;  // bytes of the header seen so far
};

class ZmodemStartDetector : public ZmodemHeaderDetector {
  public:
    ZmodemStartDetector() : ZmodemHeaderDetector('0') {}
};

}  // namespace vellox
