// Runs one scene of arbitrary bytes in a fresh Session, started as the file
// loop starts every file, on the headless host.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "interp/dispatcher.h"
#include "session/session.h"
#include "shell/harness_session.h"

namespace {

namespace fs = std::filesystem;

// One directory per fuzzing process: the scene file and whatever the scene
// writes (icons, clipboard, saved screens) live there. It goes when the
// process ends.
const vellox::ScratchDirectory& workDirectory() {
    static const vellox::ScratchDirectory dir("vellox-session-fuzz");
    return dir;
}

void writeScene(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vellox;
    const ScratchDirectory& dir = workDirectory();
    // Files an earlier input wrote must not change how this one runs.
    dir.empty();
    writeScene(dir.path() / "FUZZ.RIP", data, size);

    HarnessSession started(VELLOX_DATA_HOME_DIR, dir.path(), HarnessMouse::Started);
    Session& s = started.session();
    s.source.scenePath = "FUZZ.RIP";
    runScene(s);
    return 0;
}
