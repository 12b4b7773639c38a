// |1R: a nested scene runs in place and the outer one resumes right after
// the command.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "interp/read_scene.h"
#include "support/test_session.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;

class ReadScene : public ::testing::Test {
  protected:
    // Interprets `scene` and returns every byte it showed, nested scenes
    // included.
    std::string run(std::string_view scene) {
        std::string shown;
        s.dispatcher.textOutput = [&shown](Session&, std::uint8_t b) { shown.push_back(char(b)); };
        t.run(scene);
        s.dispatcher.textOutput = nullptr;
        return shown;
    }

    test::TestSession t;
    Session& s = t.session();
};

TEST_F(ReadScene, OuterSceneResumesAfterTheTerminator) {
    struct Case {
        const char* name;
        std::string sub;
        std::string outer;
        std::string shown;
    };
    const Case cases[] = {
        // The command line's own line end follows the nested scene's state:
        // hidden when SUB.RIP ended on a command line, shown after text.
        {"line end after a command line", "!|c0F\r\n", "!|1R00000000SUB.RIP\r\nab\r\n", "ab"},
        {"line end after text", "hi\r\n", "!|1R00000000SUB.RIP\r\nab\r\n", "hi\r\nab"},
        // A bar goes on with the outer line's chain, whatever SUB.RIP left.
        {"bar after text", "hi\r\n", "x\x01|1R00000000SUB.RIP|#y\r\n", "xhiy"},
        {"bar after a command line", "!|#\r\n", "x\x01|1R00000000SUB.RIP|#y\r\n", "xy"},
        // The name is used as it stands: no extension is added.
        {"no extension added", "hi\r\n", "x\x01|1R00000000SUB|#y\r\n", "xy"},
        {"missing file", "hi\r\n", "x\x01|1R00000000NONE.RIP|#y\r\n", "xy"},
        {"empty name", "hi\r\n", "x\x01|1R00000000|#y\r\n", "xy"},
        // Parameters of the nested scene running into its end end it alone.
        {"nested scene ends inside a command", "kin\x01|L0000", "a\x01|1R00000000SUB.RIP|#b\r\n",
         "akinb"},
        // The nested scene starts inside the outer command line, so its first
        // byte is read as a command letter: H homes the cursor.
        {"first byte as a command letter", "Hello\r\n", "x\x01|1R00000000SUB.RIP|#y\r\n", "xelloy"},
        // An abandoned reserved field: the bar is dropped and # follows.
        {"reserved field cut short", "hi\r\n", "x\x01|1R0000|#y\r\n", "xy"},
        // The end of input as terminator ends the outer scene after the nested one.
        {"end of input", "hi\r\n", "x\x01|1R00000000SUB.RIP\r\n", "xhi"},
    };
    for (const Case& c : cases) {
        t.writeFile("SUB.RIP", c.sub);
        EXPECT_EQ(run(c.outer), c.shown) << c.name;
        EXPECT_EQ(s.source.scenePath, "SCENE.RIP") << c.name;
        EXPECT_EQ(s.dispatcher.nestingDepth, 0) << c.name;
    }
}

TEST_F(ReadScene, ACommandAfterTheBarRuns) {
    t.writeFile("SUB.RIP", "text only\r\n");
    run("!|c0F|1R00000000SUB.RIP|L00001010\r\n");
    EXPECT_EQ(t.pixel(20, 20), 15);
}

TEST_F(ReadScene, NestedScenesShareTheScreenAndTheFields) {
    t.writeFile("SUB.RIP", "!|c0E|L00001010|1M00000010100000000sub\r\n");
    run("!|1R00000000SUB.RIP|L10001020\r\n");
    EXPECT_EQ(t.pixel(20, 20), 14);
    EXPECT_EQ(t.pixel(36, 20), 14);  // drawn after, in the colour SUB.RIP chose
    EXPECT_EQ(s.mouseFields.fieldCount, 1);
}

TEST_F(ReadScene, FoundInTheIconDirectoryWhenNotHere) {
    fs::create_directories(t.dir() / "ICONS");
    t.writeFile("ICONS/ONLY.RIP", "found in icons\r\n");
    s.shell.iconDirectory = "ICONS\\";
    EXPECT_EQ(run("<\x01|1R00000000ONLY.RIP|#>\r\n"), "<found in icons>");
    // The current directory comes first.
    t.writeFile("ONLY.RIP", "here\r\n");
    EXPECT_EQ(run("<\x01|1R00000000ONLY.RIP|#>\r\n"), "<here>");
}

TEST_F(ReadScene, LevelsNestAndUnwindInOrder) {
    t.writeFile("INNER.RIP", "jin\r\n");
    t.writeFile("MID.RIP", "jm1\x01|1R00000000INNER.RIP|#m2\r\n");
    EXPECT_EQ(run("o1\x01|1R00000000MID.RIP|#o2\r\n"), "o1jm1jinm2o2");
}

TEST_F(ReadScene, ASceneThatReadsItselfStopsAtTheDepthLimit) {
    t.writeFile("SELF.RIP", "x\x01|1R00000000SELF.RIP|#y\r\n");
    const std::string shown = run("\x01|1R00000000SELF.RIP\r\n");
    // The file loop's scene and kSceneNestingMax - 1 levels of SELF.RIP.
    const std::size_t levels = kSceneNestingMax - 1;
    EXPECT_EQ(shown, std::string(levels, 'x') + std::string(levels, 'y'));
    EXPECT_EQ(s.dispatcher.nestingDepth, 0);
}

// Four reads per level would branch into 4^15 runs under the depth bound
// alone; the budget per file ends it after kNestedScenesPerFileMax.
TEST_F(ReadScene, ASceneThatBranchesIntoItselfStopsAtTheBudget) {
    const std::string read = "|1R00000000FAN.RIP";
    t.writeFile("FAN.RIP", "x\x01" + read + read + read + read + "\r\n");
    const std::string shown = run("\x01|1R00000000FAN.RIP\r\n");
    EXPECT_EQ(shown, std::string(kNestedScenesPerFileMax, 'x'));
    EXPECT_EQ(s.dispatcher.nestedScenesRead, kNestedScenesPerFileMax);

    // The next file of the loop starts with a fresh budget.
    EXPECT_EQ(run("\x01|1R00000000FAN.RIP\r\n").size(), std::size_t{kNestedScenesPerFileMax});
}

// A large scene that reads itself twice would run a thousand times under
// the count budget; the byte budget ends it once its copies fill a multiple
// of its size, so the work of a file stays in proportion to its bytes.
TEST_F(ReadScene, NestedScenesStopAtTheByteBudget) {
    struct Case {
        std::size_t bytes;
        std::size_t runs;  // of the nested copies
    };
    for (const Case c :
         {Case{100000, kNestedSceneBytesPerFileByte}, Case{1000, kNestedSceneBytesLeast / 1000}}) {
        const std::string read = "|1R00000000SELF.RIP";
        std::string head = "x\x01";
        head += read;
        head += read;
        head += "|#\r\n";
        const std::string scene = head + std::string(c.bytes - head.size(), '#');
        t.writeFile("SELF.RIP", scene);
        // The file loop's own scene is as large: the budget follows its size.
        const std::string shown = run(scene);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), 'x'), std::ptrdiff_t(1 + c.runs))
            << c.bytes;
    }

    // A nested scene larger than the whole budget is not read at all.
    t.writeFile("HUGE.RIP", "x" + std::string(kNestedSceneBytesLeast, '#'));
    EXPECT_EQ(run("<\x01|1R00000000HUGE.RIP|#>\r\n"), "<>");
}

TEST_F(ReadScene, NamesLongerThanTheBufferCountAsMissingInAnyFolder) {
    const std::string longest(kSceneNameMax, 'N');
    t.writeFile(longest, "found\r\n");
    EXPECT_EQ(run("<\x01|1R00000000" + longest + "|#>\r\n"), "<found>");
    // One character more: the file with the first 66 characters is not read.
    EXPECT_EQ(run("<\x01|1R00000000" + longest + "X|#>\r\n"), "<>");
    // The bound is the name's own: an icon directory deeper than 66
    // characters holds scenes of names up to it.
    const std::string folder = std::string(40, 'D') + "/" + std::string(45, 'E');
    fs::create_directories(t.dir() / folder);
    t.writeFile(folder + "/" + longest, "deep\r\n");
    t.writeFile(folder + "/" + longest + "X", "too long\r\n");
    fs::remove(t.dir() / longest);
    s.shell.iconDirectory = (t.dir() / folder).string() + "/";
    EXPECT_EQ(run("<\x01|1R00000000" + longest + "|#>\r\n"), "<deep>");
    EXPECT_EQ(run("<\x01|1R00000000" + longest + "X|#>\r\n"), "<>");
}

}  // namespace
}  // namespace vellox
