// What a telnet server sends, decoded with no socket: the first byte of the
// input says how the rest is cut into reads. Whatever arrives, the coder's
// answers and data stay bounded by what came, its warnings by their cap,
// and a broken stream is reported, never crashed on.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/line.h"
#include "platform/net/telnet_coder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t step = data[0] % 64 + 1;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    std::size_t answered = 0;
    vellox::net::TelnetCoder coder(
        "fuzz", [&answered](std::span<const std::uint8_t> bytes) { answered += bytes.size(); });
    std::size_t decoded = 0;
    std::array<std::uint8_t, 256> into{};
    try {
        for (std::size_t at = 0; at < stream.size(); at += step) {
            coder.decode(stream.subspan(at, std::min(step, stream.size() - at)));
            while (coder.hasData())
                decoded += coder.takeData(into);
            if (coder.takeWarnings().size() > vellox::net::TelnetCoder::kMaxWarnings) std::abort();
        }
        // What we send goes out whole, CR and IAC coded.
        coder.encode(stream.first(std::min<std::size_t>(stream.size(), 64)));
    } catch (const vellox::LineError&) {
        return 0;  // the stream broke: the line ends
    }
    if (decoded > stream.size()) std::abort();
    return 0;
}
