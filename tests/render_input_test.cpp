// vellox-render's scripted input: --click, --key and --sound-log, through
// the renderer's own command line and run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image/png_image.h"
#include "render.h"
#include "support/render_test.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;

// A |1M field over (0,0)-(36,36) with the host text, on a line of its own.
std::string fieldScene(std::string_view hostText) {
    return "\x01|1M00000010100000000" + std::string(hostText) + "\r\n";
}

constexpr char kPause[] = "\x0f\x0f!";

class RenderInput : public RenderTest {
  protected:
    // Runs vellox-render with the arguments, pictures going to out/.
    int render(std::vector<std::string> args) {
        args.insert(args.begin(), {"-o", "out/"});
        const RenderResult run = runRender(args);
        err_ = run.err;
        return run.status;
    }
    bool rendered(const std::string& picture) const { return fs::exists(dir_ / "out" / picture); }
    // Lit pixels in the text window's first row of cells, right of the
    // first cell (where the cursor block stands).
    int litInFirstTextRow(const std::string& picture) {
        const auto image = readIndexedPng(dir_ / "out" / picture);
        EXPECT_TRUE(image) << picture;
        if (!image) return -1;
        int lit = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 8; x < 200; ++x)
                lit += image->at(x, y) != 0;
        return lit;
    }

    std::string err_;
};

TEST_F(RenderInput, AClickIsInThePicture) {
    writeFile("MENU.RIP", fieldScene("clicked"));
    ASSERT_EQ(render({"MENU.RIP"}), render::kExitOk) << err_;
    EXPECT_EQ(litInFirstTextRow("MENU.png"), 0);
    ASSERT_EQ(render({"--click", "5,5", "MENU.RIP"}), render::kExitOk) << err_;
    EXPECT_GT(litInFirstTextRow("MENU.png"), 0);  // the host text was shown
    ASSERT_EQ(render({"--click=36,36", "MENU.RIP"}), render::kExitOk) << err_;
    EXPECT_GT(litInFirstTextRow("MENU.png"), 0);  // the field's inclusive corner
    ASSERT_EQ(render({"--click", "37,36", "MENU.RIP"}), render::kExitOk) << err_;
    EXPECT_EQ(litInFirstTextRow("MENU.png"), 0);
}

TEST_F(RenderInput, ClicksAreUsedInOrderFromWaitToWait) {
    // The first click asks A's wait for the next file; the second is B's.
    writeFile("A.RIP", fieldScene("^ANext"));
    writeFile("B.RIP", fieldScene("shown in B"));
    ASSERT_EQ(render({"--one-loop", "--click", "5,5", "--click", "5,5", "A.RIP", "B.RIP"}),
              render::kExitOk);
    EXPECT_EQ(litInFirstTextRow("A.png"), 0);
    EXPECT_GT(litInFirstTextRow("B.png"), 0);
}

TEST_F(RenderInput, KeysEndWaitsAndPausesInOrder) {
    // Three files; a picture is written for each file shown (before its wait).
    struct Case {
        const char* name;
        std::string firstScene;
        std::vector<std::string> keys;
        int pictures;
    };
    const Case cases[] = {
        {"Esc by name", "", {"Esc"}, 1},
        {"Esc in any case", "", {"eSC"}, 1},
        {"Esc by code", "", {"27"}, 1},
        {"the escape character itself", "", {"\x1b"}, 1},
        {"a character goes on", "", {"x", "Esc"}, 2},
        {"a digit is a character", "", {"2", "7", "Esc"}, 3},
        // The pause takes the first key, so Esc ends A's wait.
        {"a pause takes a key", std::string(kPause) + "\r\n", {"x", "Esc"}, 1},
        // An arrow key gives two codes: 0 ends A's wait, the scan code B's.
        {"arrow key", "", {"Up", "Esc"}, 3},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_ / "out");
        writeFile("A.RIP", c.firstScene);
        writeFile("B.RIP", "");
        writeFile("C.RIP", "");
        std::vector<std::string> args;
        for (const std::string& key : c.keys) {
            args.push_back("--key");
            args.push_back(key);
        }
        args.insert(args.end(), {"--one-loop", "A.RIP", "B.RIP", "C.RIP"});
        EXPECT_EQ(render(args), render::kExitOk) << c.name;
        const int pictures = rendered("A.png") + rendered("B.png") + rendered("C.png");
        EXPECT_EQ(pictures, c.pictures) << c.name;
        EXPECT_TRUE(rendered("A.png")) << c.name;
    }
}

TEST_F(RenderInput, APauseTakesTheClicksBeforeItsKey) {
    // The click lands during the pause, while the field is already there.
    writeFile("A.RIP", fieldScene("during the pause") + kPause + "\r\n");
    ASSERT_EQ(render({"--click", "5,5", "--key", "x", "A.RIP"}), render::kExitOk) << err_;
    EXPECT_GT(litInFirstTextRow("A.png"), 0);
}

TEST_F(RenderInput, SoundLogHasOneLinePerTone) {
    writeFile("BEEP.RIP", "\x01|1\x1b$BEEP$\r\n");
    ASSERT_EQ(render({"--sound-log", "sound.txt", "BEEP.RIP"}), render::kExitOk) << err_;
    std::ifstream in(dir_ / "sound.txt");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_EQ(log.str(), "1000 75\n0 75\n");

    writeFile("QUIET.RIP", "");
    ASSERT_EQ(render({"--sound-log=quiet.txt", "QUIET.RIP"}), render::kExitOk) << err_;
    EXPECT_TRUE(fs::exists(dir_ / "quiet.txt"));
    EXPECT_EQ(fs::file_size(dir_ / "quiet.txt"), 0u);

    EXPECT_EQ(render({"--sound-log", "no/such/dir/log.txt", "QUIET.RIP"}), render::kExitFailed);
    EXPECT_NE(err_.find("cannot write the sound log"), std::string::npos);
}

TEST_F(RenderInput, WrongValuesAreUsageErrors) {
    const std::vector<std::vector<std::string>> wrong = {
        {"--click", "640,10"}, {"--click", "5"}, {"--click", "-1,5"},
        {"--click", "a,b"},    {"--click"},      {"--key", "xyz"},
        {"--key", "256"},      {"--key", ""},    {"--key"},
        {"--sound-log", ""},   {"--sound-log"},
    };
    writeFile("A.RIP", "");
    for (std::vector<std::string> args : wrong) {
        const std::string shown = args.front() + (args.size() > 1 ? " " + args[1] : "");
        args.push_back("A.RIP");
        EXPECT_EQ(render(args), render::kExitUsage) << shown;
        EXPECT_FALSE(err_.empty()) << shown;
    }
}

}  // namespace
}  // namespace vellox
