// Shows one scene of arbitrary bytes as the viewer's file loop shows it, on
// the headless host, with the clicks and keys of the input script that may
// follow the scene (see fuzz_disk.h), so pick lists, buttons and pauses run.
// The scene and every file it reads or writes live on an in-memory disk.
#include <cstddef>
#include <cstdint>

#include "fuzz_disk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vellox::fuzz;
    const SceneAndScript input = splitAtScript({data, size});
    const InputDisk disk;
    disk->writeFile("FUZZ.RIP", input.scene);
    showScene(disk.get(), "FUZZ.RIP", input.script);
    return 0;
}
