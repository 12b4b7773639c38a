// A session started the way the viewer starts one, in its own temporary
// directory, shared by the benchmarks that run scenes.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "session/session.h"
#include "shell/file_loop.h"
#include "support/harness_session.h"

namespace vellox::bench {

class BenchSession {
  public:
    BenchSession() : dir_("vellox-bench"), started_(VELLOX_DATA_HOME_DIR, dir_.path()) {}

    Session& session() { return started_.session(); }
    const std::filesystem::path& dir() const { return dir_.path(); }

    // As the file loop starts each file: colour 0 and a full reset.
    void reset() { resetForNextFile(session()); }

    void writeScene(const std::string& name, const std::string& bytes) {
        std::ofstream(dir() / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        session().source.scenePath = name;
    }

  private:
    ScratchDirectory dir_;
    HarnessSession started_;
};

}  // namespace vellox::bench
