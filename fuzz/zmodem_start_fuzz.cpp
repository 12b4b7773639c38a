// The ZMODEM start header looked for in received bytes cut into reads: the
// first byte of the input says where the cuts fall, the rest is the stream.
// Wherever it is cut, the detector finds the header exactly where a search
// of the whole stream does, and the offsets it gives stay inside the read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "platform/zmodem_start.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t step = data[0] % 16 + 1;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    const std::string_view text(reinterpret_cast<const char*>(stream.data()), stream.size());
    const std::size_t expected =
        text.find(std::string_view("**\x18"
                                   "B00",
                                   6));

    vellox::ZmodemStartDetector detector;
    for (std::size_t at = 0; at < stream.size(); at += step) {
        const std::span<const std::uint8_t> read =
            stream.subspan(at, std::min(step, stream.size() - at));
        const auto found = detector.feed(read);
        if (!found) continue;
        if (found->begin > found->end || found->end > read.size()) std::abort();
        if (expected == std::string_view::npos || at + found->end != expected + 6) std::abort();
        if (at + found->begin != std::max(at, expected)) std::abort();
        return 0;
    }
    if (expected != std::string_view::npos) std::abort();
    return 0;
}
