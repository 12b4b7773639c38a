// One way for the tests, the benchmarks and the fuzzers to start a session:
// on the headless host, started as the viewer starts one once its
// directories are known (graphics open with the data home's fonts, the
// stroked fonts installed), and reset as the file loop resets the screen
// before each file.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/headless/headless_host.h"
#include "platform/scratch_directory.h"
#include "session/session.h"

namespace vellox {

enum class HarnessMouse {
    Absent,   // no event routine installed, as before the viewer starts the mouse
    Started,  // the viewer's event routine installed, when the host has a pointer
};

class HarnessSession {
  public:
    // Files resolve in `currentDirectory`; "\duravov\" is `dataHome`.
    HarnessSession(const std::filesystem::path& dataHome,
                   const std::filesystem::path& currentDirectory,
                   HarnessMouse mouse = HarnessMouse::Absent);
    // Over any file system, e.g. one on an in-memory disk whose data home
    // holds the fonts.
    explicit HarnessSession(dos::FileSystem files, HarnessMouse mouse = HarnessMouse::Absent);
    HarnessSession(const HarnessSession&) = delete;
    HarnessSession& operator=(const HarnessSession&) = delete;

    Session& session() { return *session_; }
    HeadlessHost& host() { return host_; }

  private:
    HeadlessHost host_;
    // On the heap: a Session is too large to sit on every caller's stack.
    std::unique_ptr<Session> session_;
};

}  // namespace vellox
