// Feeds arbitrary bytes to the ZMODEM receiver as a board's side of a
// session, in pieces of changing length so that every split of a header, an
// escape or a subpacket is met, with quiet spells between some pieces. It
// may not crash, read out of bounds or grow past its bounds: the files it
// finishes stay within the size bound, and a session left quiet ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

#include "platform/zmodem_receiver.h"

namespace {

using vellox::zmodem::Receiver;

constexpr std::uint64_t kSizeLimit = 1 << 20;
constexpr std::size_t kPieces[] = {1, 7, 64, 513, 2, 3000};

void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Receiver receiver(kSizeLimit);
    const std::span<const std::uint8_t> input(data, size);
    std::uint64_t received = 0;
    std::size_t at = 0;
    for (std::size_t piece = 0; at < input.size(); ++piece) {
        const std::size_t length = std::min(kPieces[piece % std::size(kPieces)], input.size() - at);
        receiver.receive(input.subspan(at, length));
        at += length;
        if (piece % 5 == 4) receiver.timedOut();
        receiver.takeOutgoing();
        receiver.takeLeftover();
        for (const auto& file : receiver.takeFinished())
            received += file.bytes.size();
        const auto progress = receiver.progress();
        require(received + (progress ? progress->bytes : 0) <= kSizeLimit);
        if (receiver.ended()) require(!progress);
    }
    for (int i = 0; i <= Receiver::kMaxTimeouts; ++i)
        receiver.timedOut();
    require(receiver.ended());
    return 0;
}
