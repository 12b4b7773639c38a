#include "support/test_session.h"

#include <unistd.h>
#include <atomic>
#include <fstream>

#include "interact/reset_windows.h"
#include "interp/dispatcher.h"
#include "shell/startup.h"

namespace vellox::test {

namespace {
std::filesystem::path makeTempDir() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("vellox-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

TestSession::TestSession() : dir_(makeTempDir()) {
    session_ = std::make_unique<Session>(host_, dos::FileSystem(VELLOX_DATA_HOME_DIR, dir_));
    session_->shell.fontDirectory = "\\duravov\\fonts";
    startGraphics(*session_);
    reset();
}

TestSession::~TestSession() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void TestSession::writeFile(const std::string& name, std::string_view bytes) {
    std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TestSession::run(std::string_view sceneBytes) {
    writeFile("SCENE.RIP", sceneBytes);
    session_->source.scenePath = "SCENE.RIP";
    runScene(*session_);
}

void TestSession::reset() {
    session_->gfx.setcolor(0);
    resetWindows(*session_, true);
}

int TestSession::countColour(int colour, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (pixel(x, y) == colour) ++count;
    return count;
}

}  // namespace vellox::test
