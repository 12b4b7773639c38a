// One way for the tests, the benchmarks and the fuzzers to start a session:
// on the headless host, started as the viewer starts one once its
// directories are known (graphics open with the data home's fonts, the
// stroked fonts installed), and reset as the file loop resets the screen
// before each file.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/headless/headless_host.h"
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

// A fresh, empty directory under the system's temporary directory, named
// from `prefix`, the process and a counter; removed with its contents at the
// end.
class ScratchDirectory {
  public:
    explicit ScratchDirectory(std::string_view prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Removes everything inside, so what one run wrote cannot change the next.
    void empty() const;

  private:
    std::filesystem::path path_;
};

}  // namespace vellox
