// The in-memory disk against the host file system: the same operations on
// both give the same answers, and every example shows the same pictures
// (and writes the same files) on either.
#include "platform/dos/memory_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/file_system.h"
#include "shell/art_view.h"
#include "shell/file_loop.h"
#include "support/harness_session.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A host disk (data home and current directory side by side in a scratch
// directory) and a memory disk, made the same.
class BothDisks {
  public:
    // Both sides get the same two directories: fonts below the data home and art below the current
    // directory. On the memory disk the data home is the path \duravov, while the host file system
    // is told its place by home(). The later comparisons mean something only while the two layouts
    // stay alike, so a directory added to one belongs in the other too.
    BothDisks() : scratch_("vellox-memfs") {
        fs::create_directories(home() / "fonts");
        fs::create_directories(cwd() / "art");
        memory_->makeDirectories("\\duravov\\fonts");
        memory_->makeDirectories("art");
    }
    fs::path home() const { return scratch_.path() / "home"; }
    fs::path cwd() const { return scratch_.path() / "cwd"; }
    dos::FileSystem host() const { return dos::FileSystem(home(), cwd()); }
    // Built on the shared disk rather than a new one, so it starts with the directories the
    // constructor made.
    dos::FileSystem memory() const { return dos::FileSystem(memory_); }
    const std::shared_ptr<dos::MemoryFileSystem>& memoryDisk() const { return memory_; }

  private:
    ScratchDirectory scratch_;
    std::shared_ptr<dos::MemoryFileSystem> memory_ = std::make_shared<dos::MemoryFileSystem>();
};

TEST(MemoryFileSystemTest, AnswersAsTheHostFileSystemDoes) {
    BothDisks disks;
    const dos::FileSystem host = disks.host();
    const dos::FileSystem memory = disks.memory();
    // Writes that succeed or fail alike, then questions about the result.
    const char* writes[] = {
        "FROG.RIP",
        "frog.rip",
        "Art\\Scene.Rip",
        "c:art/two.ICN",
        "art\\..\\UP.ICN",
        "\\duravov\\fonts\\TRIP.CHR",
        "\\DURAVOV\\FONTS\\trip.chr",
        "nowhere\\X.ICN",
        "art",
        "art\\",
        ".\\DOT.SAV",
        "README",
        "C:ripclip.brd",
    };
    // Each content names the path as it was spelled, so "FROG.RIP" and then "frog.rip" write
    // different bytes, and the reads below tell which write a name ended up with. The two answers
    // are compared with each other, not with a fixed value, so a write refused by both passes.
    for (const char* path : writes) {
        const Bytes content = bytesOf(std::string("content of ") + path);
        EXPECT_EQ(host.writeFile(path, content), memory.writeFile(path, content)) << path;
    }
    const char* names[] = {
        "FROG.RIP",
        "Frog.Rip",
        "art\\scene.rip",
        "ART/TWO.icn",
        "UP.ICN",
        "art\\UP.ICN",
        "\\duravov\\fonts\\trip.chr",
        "nowhere\\X.ICN",
        "art",
        "",
        "a:readme",
        "DOT.SAV",
        "missing.rip",
        "ripclip.BRD",
        "art\\.\\two.icn",
    };
    for (const char* path : names) {
        EXPECT_EQ(host.exists(path), memory.exists(path)) << path;
        EXPECT_EQ(host.fileSize(path), memory.fileSize(path)) << path;
        EXPECT_EQ(host.readFile(path), memory.readFile(path)) << path;
        // The prefix "content of " has 11 characters, so a limit of 12 cuts each written file
        // after the first character of its path. The flags start out false and are compared as
        // well, because the bytes alone do not tell a cut file from a whole one.
        bool hostLonger = false, memoryLonger = false;
        EXPECT_EQ(host.readFileUpTo(path, 12, &hostLonger),
                  memory.readFileUpTo(path, 12, &memoryLonger))
            << path;
        EXPECT_EQ(hostLonger, memoryLonger) << path;
        const auto hostStream = host.openForReading(path);
        const auto memoryStream = memory.openForReading(path);
        // This has to be an ASSERT: the block below tests hostStream alone and then reads through
        // both pointers.
        ASSERT_EQ(hostStream != nullptr, memoryStream != nullptr) << path;
        if (hostStream) {
            const std::string a((std::istreambuf_iterator<char>(*hostStream)), {});
            const std::string b((std::istreambuf_iterator<char>(*memoryStream)), {});
            EXPECT_EQ(a, b) << path;
        }
    }
    const char* patterns[] = {"*.*",
                              "*.RIP",
                              "art\\*.*",
                              "ART/*.IC?",
                              "*",
                              "FROG",
                              "frog.rip",
                              "\\duravov\\fonts\\*.CHR",
                              "nowhere\\*.*",
                              "*.SAV"};
    for (const char* pattern : patterns)
        EXPECT_EQ(host.findFiles(pattern), memory.findFiles(pattern)) << pattern;
    // The first two names differ only in case, so the second call asks for a file the first has
    // just removed. "art" is a directory, not a file.
    for (const char* path : {"frog.RIP", "frog.rip", "art", "DOT.SAV"})
        EXPECT_EQ(host.removeFile(path), memory.removeFile(path)) << path;
    EXPECT_EQ(host.findFiles("*.*"), memory.findFiles("*.*"));
}

TEST(MemoryFileSystemTest, AReaderKeepsTheBytesItOpened) {
    dos::MemoryFileSystem disk;
    ASSERT_TRUE(disk.writeFile("A.RIP", bytesOf("first")));
    // The stream is opened before the second write and read after it, so "first" can come only
    // from bytes the reader holds on to. The disk itself already answers with "second", also under
    // the lower-case name.
    const auto in = disk.openForReading("A.RIP");
    ASSERT_TRUE(disk.writeFile("A.RIP", bytesOf("second")));
    const std::string read((std::istreambuf_iterator<char>(*in)), {});
    EXPECT_EQ(read, "first");
    EXPECT_EQ(disk.readFileUpTo("a.rip", 100, nullptr), bytesOf("second"));
}

// Every screen the file loop shows (at the end of each scene and with the
// status line) and every file left in the current directory.
struct RunRecord {
    std::vector<std::vector<std::uint8_t>> screens;
    // A name that is listed but cannot be read is kept with an empty optional, so it differs from
    // a file of no bytes.
    std::vector<std::pair<std::string, std::optional<Bytes>>> files;
};

// Runs the scenes through the file loop in one session and records what was shown. The directory
// is read only after the loop has returned, when the scenes have written their files.
RunRecord showAll(const dos::FileSystem& files, const std::vector<std::string>& scenes) {
    HarnessSession started(files, HarnessMouse::Started);
    RunRecord record;
    // The pixels are copied out at once, since later drawing changes the screen they came from.
    const auto keep = [&record](const bgi::Graphics& g, std::string_view) {
        record.screens.emplace_back(g.pixels().begin(), g.pixels().end());
    };
    // One callback serves both events, so each scene adds two screens in a row. Screen 5, for
    // instance, belongs to scenes[5 / 2], which is scenes[2].
    started.host().onSceneFinished(keep);
    started.host().onStatusLineShown(keep);
    std::vector<SceneFile> list;
    list.reserve(scenes.size());
    for (const std::string& scene : scenes)
        list.push_back(SceneFile::toOpen(scene));
    runFileLoop(started.session(), list, ArtModeSettings{art::ModeChoice::Scene, {}, {}});
    for (const std::string& name : files.findFiles("*.*"))
        record.files.emplace_back(name, files.readFile(name));
    return record;
}

TEST(MemoryFileSystemTest, TheExamplesLookTheSameOnEitherDisk) {
    const fs::path examples = fs::path(VELLOX_SOURCE_DIR) / "examples";
    std::vector<std::string> scenes;
    for (const auto& entry : fs::directory_iterator(examples))
        if (entry.is_regular_file()) scenes.push_back(entry.path().filename().string());
    // A directory is iterated in no particular order; sorting gives every run of the test the same
    // sequence.
    std::sort(scenes.begin(), scenes.end());
    // With few or no scenes found, the comparisons below would pass having compared next to
    // nothing.
    ASSERT_GE(scenes.size(), 10u);

    // Each disk starts with the examples and the data home's fonts; the
    // scenes write their icons, clipboard and saved screens beside them.
    const ScratchDirectory hostCopy("vellox-memfs-examples");
    // The host run works on a copy, as the scenes write into their current directory and the
    // source tree must stay as it is.
    fs::copy(examples, hostCopy.path(), fs::copy_options::recursive);
    auto memory = std::make_shared<dos::MemoryFileSystem>();
    ASSERT_TRUE(memory->copyFromHost(examples, ""));
    ASSERT_TRUE(memory->copyFromHost(VELLOX_DATA_HOME_DIR, "\\duravov"));

    const RunRecord onHost =
        showAll(dos::FileSystem(VELLOX_DATA_HOME_DIR, hostCopy.path()), scenes);
    const RunRecord inMemory = showAll(dos::FileSystem(memory), scenes);
    // Both sizes are asserted first, because the loop below indexes the other run's screens and
    // the scene names by the same i.
    ASSERT_EQ(onHost.screens.size(), 2 * scenes.size());
    ASSERT_EQ(inMemory.screens.size(), onHost.screens.size());
    // The comparison is made inside EXPECT_TRUE, so a mismatch prints the scene's name instead of
    // two screens of pixel values.
    for (std::size_t i = 0; i < onHost.screens.size(); ++i)
        EXPECT_TRUE(onHost.screens[i] == inMemory.screens[i])
            << "screen " << i << " of " << scenes[i / 2];
    EXPECT_EQ(onHost.files, inMemory.files);
    // The listing includes the examples copied in at the start, so only a count above theirs shows
    // that the scenes wrote anything and that the comparison of files covered it.
    EXPECT_GT(onHost.files.size(), scenes.size()) << "the examples write no files";
}

}  // namespace
}  // namespace vellox
