// A saved-screen file of arbitrary bytes, restored by a scene under the
// plain name and a numbered one, with a viewport set so the restored strips
// meet a moved origin, and once more with everything else a scene restores.
// (Saving is left out: it writes a whole screen each time, which costs more
// than the restore and reads nothing from outside.)
#include <cstddef>
#include <cstdint>

#include "fuzz_disk.h"

namespace {

constexpr std::string_view kScene =
    "!|1\x1b$RESTORE$|v0A0AH09G|1\x1b$RESTORE1$|1\x1b$RESTOREALL$\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vellox::fuzz::showSceneOverFiles(kScene, {"DURAVOV.SAV", "DURAVOV1.SAV"}, {data, size});
    return 0;
}
