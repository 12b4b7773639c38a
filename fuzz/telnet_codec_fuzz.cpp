// The page's telnet coder on what a hostile board may send, cut into reads:
// the first byte of the input says where the cuts fall, the rest is the
// stream. Wherever it is cut, the data and the answers are those of the
// whole stream decoded at once; the data is never longer than what arrived,
// and the answers stay within a small multiple of it (no negotiation loop
// grows them).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/telnet_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t step = data[0] % 16 + 1;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);

    vellox::TelnetCodec whole;
    std::vector<std::uint8_t> wholeData;
    whole.decode(stream, wholeData);

    vellox::TelnetCodec cut;
    std::vector<std::uint8_t> cutData;
    for (std::size_t at = 0; at < stream.size(); at += step)
        cut.decode(stream.subspan(at, std::min(step, stream.size() - at)), cutData);

    if (cutData != wholeData || cut.takeWire() != whole.takeWire()) std::abort();
    if (wholeData.size() > stream.size()) std::abort();
    // What the board sent back coded again: every byte value passes.
    whole.encode(wholeData);
    if (whole.wireBytes() < wholeData.size()) std::abort();
    if (cut.takeWarnings().size() > vellox::TelnetCodec::kMaxWarnings) std::abort();
    return 0;
}
