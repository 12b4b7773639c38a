/*
 * Scene bytes reach the interpreter through a file in the scratch directory, and the screen they
 * leave is read back by pixel.
 */
#include "support/test_session.h"

#include <fstream>

#include "interp/dispatcher.h"
#include "shell/file_loop.h"

namespace vellox::test {

// dir_ is declared before started_, so its path exists when started_ takes it.
TestSession::TestSession() : dir_("vellox-test"), started_(VELLOX_DATA_HOME_DIR, dir_.path()) {}

void TestSession::writeFile(const std::string& name, std::string_view bytes) {
    // Truncation keeps a shorter second scene free of the first one's tail.
    std::ofstream out(dir() / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TestSession::run(std::string_view sceneBytes) {
    writeFile("SCENE.RIP", sceneBytes);
    session().source.scenePath = "SCENE.RIP";
    runScene(session());
}

void TestSession::reset() {
    resetForNextFile(session());
}

int TestSession::countColour(int colour, int x0, int y0, int x1, int y1) {
    int count = 0;
    // Corners (0, 0) and (7, 7) cover 64 pixels; reversed corners give 0.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (pixel(x, y) == colour) ++count;
    return count;
}

}  // namespace vellox::test
