// A clipboard file of arbitrary bytes, restored by a scene, pasted where it
// says and at a point of the scene's choosing in each put mode, then saved
// again and restored once more.
#include <cstddef>
#include <cstdint>

#include "fuzz_disk.h"

namespace {

constexpr std::string_view kScene =
    "!|1\x1b$RCB$|1\x1b$PCB$|1P0000000|1PGO8C010|1P1A1A020|1P2B2B030|1P3C3C040\r\n"
    "!|1\x1b$SCB$|1\x1b$RCB$|1\x1b$PCB$\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vellox::fuzz::showSceneOverFiles(kScene, {"RIPCLIP.BRD"}, {data, size});
    return 0;
}
