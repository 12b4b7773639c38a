#include "platform/dos/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace vellox::dos {
namespace {

namespace fs = std::filesystem;

struct WildcardCase {
    const char* pattern;
    const char* name;
    bool matches;
};

class WildcardTest : public testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTest, MatchesLikeFindFirst) {
    const WildcardCase& c = GetParam();
    EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches)
        << "pattern " << c.pattern << " name " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WildcardTest,
    testing::Values(
        // "*.*" is every name, with or without an extension.
        WildcardCase{"*.*", "FROG.RIP", true}, WildcardCase{"*.*", "README", true},
        WildcardCase{"*.*", "a.b.c", true},
        // Case does not matter; '*' runs across dots of long names.
        WildcardCase{"*.RIP", "frog.rip", true}, WildcardCase{"*.RIP", "my.scene.rip", true},
        WildcardCase{"*.RIP", "FROG.RIPX", false}, WildcardCase{"*.RIP", "rip", false},
        WildcardCase{"*FROG.RIP", "BIGFROG.RIP", true}, WildcardCase{"A*B.RIP", "AXXB.RIP", true},
        WildcardCase{"A*B.RIP", "AXXC.RIP", false},
        // No extension in the pattern: only names without one.
        WildcardCase{"*", "README", true}, WildcardCase{"*", "FROG.RIP", false},
        WildcardCase{"FROG", "frog", true}, WildcardCase{"FROG", "FROG.RIP", false},
        WildcardCase{"FROG.*", "FROG", true}, WildcardCase{"FROG.*", "frog.txt", true},
        // '?' is one character, or none where the name part has ended.
        WildcardCase{"FROG?.RIP", "FROG1.RIP", true}, WildcardCase{"FROG?.RIP", "FROG.RIP", true},
        WildcardCase{"FROG?.RIP", "FROG12.RIP", false}, WildcardCase{"?ROG.RIP", "ROG.RIP", false},
        WildcardCase{"*.IC?", "ARROW.ICN", true}, WildcardCase{"*.IC?", "arrow.ic", true},
        WildcardCase{"*.IC?", "arrow.icon", false},
        // Hidden host files only for a pattern that names them.
        WildcardCase{"*.*", ".hidden", false}, WildcardCase{".*", ".hidden", true}));

// A data home and a current directory side by side in a fresh directory.
class FileSystemTest : public testing::Test {
  protected:
    FileSystemTest() {
        static std::atomic<int> counter{0};
        root_ = fs::temp_directory_path() /
                ("vellox-fs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(home() / "icons");
        fs::create_directories(home() / "fonts");
        fs::create_directories(cwd() / "art");
    }
    ~FileSystemTest() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path home() const { return root_ / "home"; }
    fs::path cwd() const { return root_ / "cwd"; }
    FileSystem files() const { return FileSystem(home(), cwd()); }

    static void put(const fs::path& path, std::string_view bytes = "x") {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path root_;
};

TEST_F(FileSystemTest, MapsDosPathsOntoTheHost) {
    put(cwd() / "FROG.RIP");
    put(cwd() / "art" / "CITY.RIP");
    put(home() / "icons" / "arrow.icn");
    const FileSystem f = files();
    struct Case {
        std::string dosPath;
        fs::path host;
    };
    const Case cases[] = {
        {"FROG.RIP", cwd() / "FROG.RIP"},
        {"frog.rip", cwd() / "FROG.RIP"},
        {"C:ART\\City.rip", cwd() / "art" / "CITY.RIP"},
        {"ART/city.RIP", cwd() / "art" / "CITY.RIP"},
        {".\\art\\.\\city.rip", cwd() / "art" / "CITY.RIP"},
        {"d:\\DURAVOV\\ICONS\\ARROW.ICN", home() / "icons" / "arrow.icn"},
        {"\\duravov\\fonts", home() / "fonts"},
        {(cwd() / "ART" / "city.rip").string(), cwd() / "art" / "CITY.RIP"},
        {"art\\NEW.TXT", cwd() / "art" / "NEW.TXT"},
        {"E:", cwd()},
        // A rooted path starts at the host's root, drive or not.
        {"C:\\TMP", fs::path("/tmp")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.toHostPath(c.dosPath), c.host) << c.dosPath;
}

TEST_F(FileSystemTest, ExactNameWinsOverOneThatDiffersInCase) {
    put(cwd() / "Same.txt", "mixed");
    put(cwd() / "SAME.TXT", "upper");
    const FileSystem f = files();
    EXPECT_EQ(f.toHostPath("SAME.TXT"), cwd() / "SAME.TXT");
    EXPECT_EQ(f.toHostPath("Same.txt"), cwd() / "Same.txt");
    EXPECT_EQ(f.findFiles("same.TXT").size(), 1u);
}

TEST_F(FileSystemTest, FindsRegularFilesSortedByName) {
    put(cwd() / "b.rip");
    put(cwd() / "A.RIP");
    put(cwd() / "c.RIP");
    put(cwd() / "notes.txt");
    fs::create_directories(cwd() / "DIR.RIP");
    put(cwd() / "art" / "CITY.RIP");
    const FileSystem f = files();

    EXPECT_EQ(f.findFiles("*.RIP"), (std::vector<std::string>{"A.RIP", "b.rip", "c.RIP"}));
    EXPECT_EQ(f.findFiles("D:Art\\*.rip"), (std::vector<std::string>{"CITY.RIP"}));
    EXPECT_EQ(f.findFiles("B.RIP"), (std::vector<std::string>{"b.rip"}));
    EXPECT_TRUE(f.findFiles("nowhere\\*.*").empty());
    EXPECT_TRUE(f.findFiles("art\\").empty());
    EXPECT_TRUE(f.findFiles("DIR.RIP").empty());
    EXPECT_TRUE(f.anyFileMatches("*.TXT"));
    EXPECT_FALSE(f.anyFileMatches("*.ICN"));
}

TEST_F(FileSystemTest, ReadsWritesAndRemovesFiles) {
    put(cwd() / "ripclip.brd", "old contents");
    const FileSystem f = files();
    const std::vector<std::uint8_t> bytes{0, 1, 2, 255};

    // The existing file is found whatever case the scene writes its name in.
    std::size_t written = 0;
    ASSERT_TRUE(f.writeFile("RIPCLIP.BRD", bytes, &written));
    EXPECT_EQ(written, bytes.size());
    EXPECT_FALSE(fs::exists(cwd() / "RIPCLIP.BRD"));
    EXPECT_EQ(f.readFile("ripclip.brd"), bytes);

    ASSERT_TRUE(f.writeFile("ART\\NEW.ICN", bytes));
    EXPECT_TRUE(fs::exists(cwd() / "art" / "NEW.ICN"));
    EXPECT_TRUE(f.exists("art\\new.icn"));

    EXPECT_TRUE(f.removeFile("Ripclip.Brd"));
    EXPECT_FALSE(f.exists("RIPCLIP.BRD"));
    EXPECT_FALSE(f.removeFile("RIPCLIP.BRD"));
    EXPECT_FALSE(f.readFile("RIPCLIP.BRD").has_value());
}

TEST_F(FileSystemTest, RefusesWhatIsNotARegularFile) {
    const FileSystem f = files();
    ASSERT_EQ(::mkfifo((cwd() / "PIPE.RIP").c_str(), 0600), 0);
    const std::vector<std::uint8_t> bytes{1};

    // Opening a pipe would wait for a writer that never comes.
    EXPECT_FALSE(f.readFile("PIPE.RIP").has_value());
    EXPECT_FALSE(f.writeFile("PIPE.RIP", bytes));
    EXPECT_FALSE(f.readFile("ART").has_value());
    EXPECT_FALSE(f.writeFile("ART", bytes));
    EXPECT_FALSE(f.exists("ART"));
    EXPECT_FALSE(f.removeFile("ART"));
    EXPECT_TRUE(fs::is_directory(cwd() / "art"));
    EXPECT_FALSE(f.writeFile("NOWHERE\\NEW.ICN", bytes));
    EXPECT_TRUE(f.findFiles("*.RIP").empty());
}

// Directories are read once a run, and the copies of a file system share
// what was read: a file the run itself writes or removes is found (or not)
// afterwards by every copy, by pattern and by a name in another case.
TEST_F(FileSystemTest, TheRunsOwnWritesAreSeenAfterItsDirectoriesWereRead) {
    put(cwd() / "art" / "OLD.ICN");
    const FileSystem f = files();
    // A copy, as each Session and each pack's file system takes one.
    const auto copy = std::make_shared<const FileSystem>(f);
    const FileSystem fromArt = f.seenFrom(cwd() / "art");
    const std::vector<std::uint8_t> bytes{1, 2};
    // Read the directory: the probes, a name in another case, a missing one.
    EXPECT_EQ(f.findFiles("ART\\*.IC?"), (std::vector<std::string>{"OLD.ICN"}));
    EXPECT_EQ(fromArt.toHostPath("old.icn"), cwd() / "art" / "OLD.ICN");
    EXPECT_FALSE(f.exists("art\\new.icn"));

    ASSERT_TRUE(copy->writeFile("art\\NEW.ICN", bytes));
    EXPECT_EQ(f.findFiles("art\\*.ICN"), (std::vector<std::string>{"NEW.ICN", "OLD.ICN"}));
    EXPECT_EQ(fromArt.findFiles("*.IC?"), (std::vector<std::string>{"NEW.ICN", "OLD.ICN"}));
    EXPECT_TRUE(f.exists("art\\new.icn"));
    EXPECT_EQ(fromArt.readFile("New.Icn"), bytes);

    ASSERT_TRUE(fromArt.removeFile("old.ICN"));
    EXPECT_EQ(copy->findFiles("ART\\*.IC?"), (std::vector<std::string>{"NEW.ICN"}));
    EXPECT_FALSE(f.exists("art\\old.icn"));

    // A name that exists as written is looked up on the disk itself, even
    // when it came there behind the run's back after the directory was read.
    put(cwd() / "art" / "LATE.ICN");
    EXPECT_TRUE(f.exists("art\\LATE.ICN"));
    EXPECT_EQ(f.findFiles("art\\LATE.ICN"), (std::vector<std::string>{"LATE.ICN"}));
}

// Threads that render side by side share one file system's listings while
// one of them writes.
TEST_F(FileSystemTest, CopiesOnSeveralThreadsShareTheirListings) {
    for (int i = 0; i < 50; ++i)
        put(cwd() / ("SCENE" + std::to_string(i) + ".RIP"));
    const FileSystem f = files();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    threads.reserve(6);
    for (int t = 0; t < 6; ++t) {
        // Each thread its own copy, as each Session takes one.
        threads.emplace_back([own = f, &wrong, t] {
            const std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(t)};
            const std::string mine = "art\\T" + std::to_string(t) + ".ICN";
            for (int round = 0; round < 40; ++round) {
                if (own.findFiles("*.RIP").size() != 50) ++wrong;
                if (!own.exists("scene7.rip")) ++wrong;
                if (t % 2 == 0 && !own.writeFile(mine, bytes)) ++wrong;
                if (t % 2 == 0 && !own.exists("ART\\t" + std::to_string(t) + ".icn")) ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(f.findFiles("art\\T*.ICN"), (std::vector<std::string>{"T0.ICN", "T2.ICN", "T4.ICN"}));
}

TEST_F(FileSystemTest, ReadsAtMostALimitAndTellsALongerFile) {
    put(cwd() / "FOUR.BIN", "abcd");
    put(cwd() / "BIG.BIN", std::string(200000, 'z'));
    ASSERT_EQ(::mkfifo((cwd() / "PIPE.BIN").c_str(), 0600), 0);
    const FileSystem f = files();
    struct Case {
        const char* name;
        std::size_t maxBytes;
        std::optional<std::string> bytes;
        bool longer;
    };
    const Case cases[] = {
        {"four.bin", 5, "abcd", false},
        {"four.bin", 4, "abcd", false},  // exactly the limit is not longer
        {"four.bin", 3, "abc", true},
        {"four.bin", 0, "", true},
        {"BIG.BIN", 150000, std::string(150000, 'z'), true},
        {"BIG.BIN", 200000, std::string(200000, 'z'), false},
        {"MISSING.BIN", 10, std::nullopt, false},
        {"ART", 10, std::nullopt, false},
        {"PIPE.BIN", 10, std::nullopt, false},
    };
    for (const Case& c : cases) {
        bool longer = !c.longer;
        const std::optional<std::vector<std::uint8_t>> got =
            f.readFileUpTo(c.name, c.maxBytes, &longer);
        ASSERT_EQ(got.has_value(), c.bytes.has_value()) << c.name << " " << c.maxBytes;
        if (got) {
            EXPECT_EQ(std::string(got->begin(), got->end()), *c.bytes) << c.name;
        }
        EXPECT_EQ(longer, c.longer) << c.name << " " << c.maxBytes;
    }
    EXPECT_EQ(f.readFileUpTo("four.bin", 2), (std::vector<std::uint8_t>{'a', 'b'}));
}

}  // namespace
}  // namespace vellox::dos
