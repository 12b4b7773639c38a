// A mouse-field save file of arbitrary bytes, restored by a scene as the
// viewer restores it, saved and restored again, then clicked on across the
// screen so that every restored field's text is sent and shown.
// (mouse_field_file_fuzz drives the table alone, much faster.)
#include <array>
#include <cstddef>
#include <cstdint>

#include "fuzz_disk.h"

namespace {

constexpr std::string_view kScene = "!|1\x1b$RMF$|1\x1b$SMF$|1K|1\x1b$RMF$\r\n";

// Clicks on a 4 x 4 grid over the screen (x and y as queueScript reads them).
constexpr std::array<std::uint8_t, 48> kGridClicks = [] {
    std::array<std::uint8_t, 48> clicks{};
    for (int i = 0; i < 16; ++i) {
        clicks[3 * i] = 0;
        clicks[3 * i + 1] = static_cast<std::uint8_t>(20 + (i % 4) * 40);
        clicks[3 * i + 2] = static_cast<std::uint8_t>(20 + (i / 4) * 40);
    }
    return clicks;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vellox::fuzz::showSceneOverFiles(kScene, {"ROZEDIDI.SAV"}, {data, size}, kGridClicks);
    return 0;
}
