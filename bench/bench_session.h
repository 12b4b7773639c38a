// A session started the way the viewer starts one, in its own temporary
// directory, shared by the benchmarks that run scenes.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "interact/reset_windows.h"
#include "platform/headless/headless_host.h"
#include "session/session.h"
#include "shell/startup.h"

namespace vellox::bench {

inline std::filesystem::path makeBenchDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("vellox-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir;
}

class BenchSession {
  public:
    BenchSession()
        : dir_(makeBenchDir()), session_(host_, dos::FileSystem(VELLOX_DATA_HOME_DIR, dir_)) {
        session_.shell.fontDirectory = "\\duravov\\fonts";
        startGraphics(session_);
        reset();
    }
    ~BenchSession() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    Session& session() { return session_; }
    const std::filesystem::path& dir() const { return dir_; }

    // As the file loop starts each file: colour 0 and a full reset.
    void reset() {
        session_.gfx.setcolor(0);
        resetWindows(session_, true);
    }

    void writeScene(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        session_.source.scenePath = name;
    }

  private:
    std::filesystem::path dir_;
    HeadlessHost host_;
    Session session_;
};

}  // namespace vellox::bench
