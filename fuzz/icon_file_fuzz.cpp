// An icon file of arbitrary bytes, read by a scene as the icon commands read
// it: drawn at the corner and near the far edge in two put modes, copied to
// the clipboard, written out as a second icon and read back.
#include <cstddef>
#include <cstdint>

#include "fuzz_disk.h"

namespace {

constexpr std::string_view kScene =
    "!|1I000000000FUZZ.ICN|1IGO8C01000FUZZ|1I1010040000FUZZ.ICN\r\n"
    "!|1C0000HR9P0|1W0FUZZ2.ICN|1I0A0A03000FUZZ2.ICN|1P0505000\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vellox::fuzz::showSceneOverFiles(kScene, {"FUZZ.ICN"}, {data, size});
    return 0;
}
