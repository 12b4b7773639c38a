// A Session on the headless host in a fresh temporary directory, started the
// way the viewer starts one, for scene-level tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/headless/headless_host.h"
#include "session/session.h"
#include "support/harness_session.h"

namespace vellox::test {

class TestSession {
  public:
    TestSession();

    Session& session() { return started_.session(); }
    HeadlessHost& host() { return started_.host(); }
    bgi::Graphics& gfx() { return session().gfx; }
    const std::filesystem::path& dir() const { return dir_.path(); }

    // Writes a file into the session's current directory.
    void writeFile(const std::string& name, std::string_view bytes);
    // Writes the bytes as SCENE.RIP and interprets them with runScene,
    // on the screen as it is (no reset before).
    void run(std::string_view sceneBytes);
    // As the file loop starts each file: colour 0 and a full reset.
    void reset();

    std::uint8_t pixel(int x, int y) { return gfx().pixelAt(x, y); }
    // Number of pixels of `colour` in the inclusive screen rectangle.
    int countColour(int colour, int x0, int y0, int x1, int y1);

  private:
    ScratchDirectory dir_;
    HarnessSession started_;
};

// Bytes from a string literal that may hold NUL bytes.
template <std::size_t N>
std::string_view bytes(const char (&text)[N]) {
    return std::string_view(text, N - 1);
}

}  // namespace vellox::test
