// Runs one scene of arbitrary bytes in a fresh Session, started as the file
// loop starts every file, on the headless host.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "interact/reset_windows.h"
#include "interp/dispatcher.h"
#include "platform/headless/headless_host.h"
#include "session/session.h"
#include "shell/startup.h"

namespace {

namespace fs = std::filesystem;

// One directory per fuzzing process: the scene file and whatever the scene
// writes (icons, clipboard, saved screens) live there. It goes when the
// process ends.
class WorkDirectory {
  public:
    WorkDirectory()
        : path_(fs::temp_directory_path() / ("vellox-session-fuzz-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~WorkDirectory() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

const fs::path& workDirectory() {
    static const WorkDirectory dir;
    return dir.path();
}

// Files an earlier input wrote must not change how this one runs.
void emptyDirectory(const fs::path& dir) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir, ignored))
        fs::remove_all(entry, ignored);
}

void writeScene(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vellox;
    const fs::path& dir = workDirectory();
    emptyDirectory(dir);
    writeScene(dir / "FUZZ.RIP", data, size);

    HeadlessHost host;
    auto session = std::make_unique<Session>(host, dos::FileSystem(VELLOX_DATA_HOME_DIR, dir));
    Session& s = *session;
    s.shell.fontDirectory = "\\duravov\\fonts";
    startGraphics(s);
    startMouse(s);
    s.ansi.ripCommandsOff = false;

    s.gfx.setcolor(0);
    resetWindows(s, true);
    s.source.scenePath = "FUZZ.RIP";
    runScene(s);
    return 0;
}
