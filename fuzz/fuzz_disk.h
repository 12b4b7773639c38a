// What the scene-level harnesses share: an in-memory disk that starts every
// input the same (the data home's fonts, an empty current directory), the
// input script of clicks and keys, and one run of the file loop over a
// scene on that disk. Nothing touches the host's files, so a harness runs
// as fast as the scene allows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dos/file_system.h"
#include "platform/dos/memory_file_system.h"
#include "shell/art_view.h"
#include "shell/file_loop.h"
#include "support/harness_session.h"

namespace vellox::fuzz {

// The disk as every input finds it; copied from the data home once per
// process.
inline const dos::MemoryFileSystem& startingDisk() {
    static const dos::MemoryFileSystem disk = [] {
        dos::MemoryFileSystem d;
        if (!d.copyFromHost(VELLOX_DATA_HOME_DIR, "\\duravov")) __builtin_trap();
        return d;
    }();
    return disk;
}

// The disk of the current input: the starting disk when the input begins,
// and put back to it when the input ends, so nothing an earlier input wrote
// changes how this one runs, and everything an input allocated is freed
// before it returns (libFuzzer runs an input a second time, looking for a
// leak, whenever its allocations and frees do not match).
class InputDisk {
  public:
    InputDisk() : disk_(shared()) { *disk_ = startingDisk(); }
    ~InputDisk() { *disk_ = startingDisk(); }
    InputDisk(const InputDisk&) = delete;
    InputDisk& operator=(const InputDisk&) = delete;

    dos::MemoryFileSystem* operator->() const { return disk_.get(); }
    const std::shared_ptr<dos::MemoryFileSystem>& get() const { return disk_; }

  private:
    static const std::shared_ptr<dos::MemoryFileSystem>& shared() {
        static const auto disk = std::make_shared<dos::MemoryFileSystem>();
        return disk;
    }
    const std::shared_ptr<dos::MemoryFileSystem>& disk_;
};

inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Where a scene's bytes end and its input script begins; the dictionary
// holds it, so the fuzzer finds it.
using namespace std::string_view_literals;
constexpr std::string_view kScriptMark = "\x00\xffscript:"sv;
constexpr std::size_t kMaxScriptSteps = 64;

// The input script: records of three bytes after kScriptMark. A first
// byte below 0x80 is a click, the others give x and y spread over the
// screen; otherwise the bytes are a key (low byte, then high byte).
inline void queueScript(HeadlessHost& host, std::span<const std::uint8_t> script) {
    for (std::size_t i = 0; i + 3 <= script.size() && i / 3 < kMaxScriptSteps; i += 3) {
        const std::uint8_t kind = script[i];
        if (kind < 0x80) {
            const int x = (script[i + 1] << 2 | (kind & 3)) % 640;
            const int y = (script[i + 2] << 1 | (kind >> 2 & 1)) % 350;
            host.queueClick(x, y);
        } else {
            host.queueKey(script[i + 1] | script[i + 2] << 8);
        }
    }
}

// Splits an input at the script mark: the scene before, the script after.
struct SceneAndScript {
    std::span<const std::uint8_t> scene;
    std::span<const std::uint8_t> script;
};

inline SceneAndScript splitAtScript(std::span<const std::uint8_t> input) {
    const std::span<const std::uint8_t> mark = bytesOf(kScriptMark);
    for (std::size_t i = 0; i + mark.size() <= input.size(); ++i) {
        if (std::equal(mark.begin(), mark.end(), input.begin() + static_cast<std::ptrdiff_t>(i)))
            return {input.first(i), input.subspan(i + mark.size())};
    }
    return {input, {}};
}

// Shows the scene file as the viewer's file loop shows it, with the
// script's clicks and keys, on `disk`.
inline void showScene(const std::shared_ptr<dos::MemoryFileSystem>& disk,
                      std::string_view scenePath, std::span<const std::uint8_t> script) {
    HarnessSession started(dos::FileSystem(disk), HarnessMouse::Started);
    queueScript(started.host(), script);
    // The file harnesses fuzz what a scene reads: the loop stays in scene
    // mode whatever the name.
    runFileLoop(started.session(), {SceneFile::toOpen(std::string(scenePath))},
                ArtModeSettings{.mode = art::ModeChoice::Scene});
}

// Puts the input on the disk as `fileNames` (each a copy), then shows a
// fixed scene that reads, uses and writes those files, with the clicks of
// `script`: the file harnesses' one run.
inline void showSceneOverFiles(std::string_view scene,
                               std::initializer_list<std::string_view> fileNames,
                               std::span<const std::uint8_t> input,
                               std::span<const std::uint8_t> script = {}) {
    const InputDisk disk;
    for (std::string_view name : fileNames)
        disk->writeFile(name, input);
    disk->writeFile("FUZZ.RIP", bytesOf(scene));
    showScene(disk.get(), "FUZZ.RIP", script);
}

}  // namespace vellox::fuzz
