/*
 * Checks the viewer's shell, from small text helpers up to whole runs: file specifications,
 * options, the search for icons and fonts, the waits at the status line and the exit status. Whole
 * runs use a fixture that writes real files into a temporary directory, hands the viewer a DOS
 * view of it and a headless host, and afterwards reads what that host recorded. Keys, clicks and
 * console answers have to be queued before the run, since the call returns when the viewer has
 * ended. Expected status lines are drawn on a second graphics object and compared pixel by pixel.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>

#include "interact/host_text.h"
#include "platform/dos/dos_constants.h"
#include "platform/headless/headless_host.h"
#include "platform/pc_keyboard.h"
#include "scene/byte_source.h"
#include "session/session.h"
#include "shell/art_view.h"
#include "shell/file_loop.h"
#include "shell/startup.h"
#include "shell/status_line.h"
#include "shell/viewer.h"
#include "support/test_session.h"
#include "viewer_command_line.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;

// The status line's glyphs start at row 342, so the eight rows 342 to 349 reach down to the last
// row of the 350-row screen.
constexpr int kBandTop = 342;
constexpr int kBandRows = 8;

using Band = std::vector<std::uint8_t>;

// Copies the band row by row, left to right, into a plain vector, so that two bands compare with
// == and a copy outlives later changes to the screen.
Band bottomRows(const bgi::Graphics& g) {
    Band band;
    for (int y = kBandTop; y < kBandTop + kBandRows; ++y)
        for (int x = 0; x < bgi::kScreenWidth; ++x)
            band.push_back(g.pixelAt(x, y));
    return band;
}

// The bottom rows as they look with `text` as status line on a black screen.
Band expectedBand(std::string_view text) {
    bgi::Graphics g;
    // The callback supplies no file for any name; the default font used here is built in and needs
    // none.
    g.initgraph([](std::string_view) { return std::nullopt; });
    // The black shadow goes first, one pixel right and down. Drawn after the white text, it would
    // wipe out the white pixels it overlaps.
    g.setcolor(0);
    g.outtextxy(1, 343, text);
    g.setcolor(15);
    g.outtextxy(0, 342, text);
    return bottomRows(g);
}

// Records what the file loop shows, and the mouse handler swaps.
class RecordingHost : public HeadlessHost {
  public:
    // Both callbacks capture this, so a host has to stay at the address where it was constructed;
    // the tests pass it by reference.
    RecordingHost() {
        onSceneFinished([this](const bgi::Graphics& g, std::string_view path) {
            finished.emplace_back(path);
            int lit = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 80; ++x)
                    lit += g.pixelAt(x, y) != 0;
            // One entry per finished scene, at the same index as its path in finished. The count
            // lies between 0 and 640 (80 by 8 pixels), enough to tell a line of text from a nearly
            // empty screen.
            litTopLeft.push_back(lit);
        });
        // The band is copied inside the callback, while the status line is on the screen; the next
        // scene would overwrite it.
        onStatusLineShown([this](const bgi::Graphics& g, std::string_view path) {
            shown.emplace_back(path);
            bands.push_back(bottomRows(g));
        });
    }
    // The flag is set before the base class answers, so it records the attempt even when the base
    // class refuses. Tests that expect it to be false therefore show that the viewer did not even
    // try.
    bool openDisplay() override {
        displayOpened = true;
        return HeadlessHost::openDisplay();
    }
    void closeDisplay() override { displayClosed = true; }
    // Notes the mask, then lets the base class do the swap. A call qualified with HeadlessHost::
    // goes past this override and leaves no entry, which the tests use for swaps of their own.
    std::pair<MouseHandler, int> mouseSwapHandler(MouseHandler handler, int mask) override {
        swapMasks.push_back(mask);
        return HeadlessHost::mouseSwapHandler(std::move(handler), mask);
    }

    std::vector<std::string> finished;
    // Lit pixels in the first ten text cells when the scene was done.
    std::vector<int> litTopLeft;
    std::vector<std::string> shown;
    std::vector<Band> bands;
    std::vector<int> swapMasks;
    bool displayOpened = false;
    bool displayClosed = false;
};

// A data home and a current directory in a fresh directory of their own.
class ShellTest : public testing::Test {
  protected:
    // The process id keeps test programs running side by side apart, the counter keeps the
    // fixtures within one process apart. remove_all clears what an earlier process with the same
    // id may have left behind.
    ShellTest() {
        static std::atomic<int> counter{0};
        root_ = fs::temp_directory_path() /
                ("vellox-shell-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(home() / "icons");
        fs::create_directories(home() / "fonts");
        fs::create_directories(cwd());
    }
    ~ShellTest() override {
        // The overload with an error code reports a failure instead of throwing; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path home() const { return root_ / "home"; }
    fs::path cwd() const { return root_ / "cwd"; }
    dos::FileSystem files() const { return dos::FileSystem(home(), cwd()); }

    // `relative` is below the fresh directory ("cwd/A.RIP", "home/icons/X.ICN").
    void put(const std::string& relative, std::string_view bytes = "") {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        // Binary mode keeps the bytes of a scene as given, line ends included. The stream is a
        // temporary, so the file is flushed and closed at the end of this statement, before a run
        // can read it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Icons and fonts in the data home, so start-up asks nothing.
    void installDataHome() {
        put("home/icons/ARROW.ICN");
        put("home/fonts/TRIP.CHR");
    }
    // Uses the fixture's one host, whose records add up over calls. Tests that run the viewer
    // several times and compare the records create a host for each run instead.
    ViewerRun run(const std::vector<std::string>& args) {
        return runViewerReporting(host_, files(), args);
    }
    // The search resumes one character after the start of a match, so overlapping matches would be
    // counted as well; the prompts looked for here cannot overlap themselves.
    int count(std::string_view needle) const {
        const std::string& out = host_.consoleOutput();
        int n = 0;
        for (std::size_t at = out.find(needle); at != std::string::npos;
             at = out.find(needle, at + 1))
            ++n;
        return n;
    }

    fs::path root_;
    RecordingHost host_;
};

TEST(FileSpecTest, CompletesWithRipWhenTheLastFourCharactersHoldNoDot) {
    // The test looks at the last four characters, not at the file name. In A.B\F they are .B\F, so
    // the directory's dot prevents completion; in ART.V1\FROGS they are ROGS, and .RIP is added. A
    // shorter argument such as AB is looked at whole.
    const std::pair<const char*, const char*> cases[] = {
        {"FROG", "FROG.RIP"},     {"*.*", "*.*"},
        {"A.B\\F", "A.B\\F"},     {"ART.V1\\FROGS", "ART.V1\\FROGS.RIP"},
        {"ART\\*.*", "ART\\*.*"}, {"FROG.RI", "FROG.RI"},
        {"AB", "AB.RIP"},         {"*", "*.RIP"},
    };
    for (const auto& [argument, completed] : cases)
        EXPECT_EQ(completeFileSpec(argument), completed);
}

TEST(FileSpecTest, DirectoryPrefixEndsAtTheLastSeparatorOrDrive) {
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\ART\\*.RIP", "D:\\ART\\"},
        {"D:*.RIP", "D:"},
        {"art/scenes/x.rip", "art/scenes/"},
        {"FROG.RIP", ""},
    };
    for (const auto& [pattern, prefix] : cases)
        EXPECT_EQ(directoryPrefixOf(pattern), prefix);
}

TEST(StatusTextTest, PromptDependsOnWhetherAFileFollowsAndIsCutTo79) {
    EXPECT_EQ(statusTextFor("A.RIP", true), "A.RIP - [Esc] = Quit, any other key = next...");
    EXPECT_EQ(statusTextFor("A.RIP", false), "A.RIP - any key to exit...");
    const std::string longPath(60, 'x');
    const std::string text = statusTextFor(longPath, true);
    // The path takes 60 characters, leaving 19 for the prompt: " - [Esc] = Quit, an". At 8 pixels
    // a character, 79 characters fill 632 of the 640 columns, so the shadow's extra pixel still
    // fits.
    EXPECT_EQ(text.size(), 79u);
    EXPECT_EQ(text,
              longPath + std::string(" - [Esc] = Quit, any other key = next...").substr(0, 19));
}

// The art view's keys on a piece of 132 columns and 60 rows: each moves the
// 80x25 view and stops at the piece's edges; other keys do not scroll.
TEST(ArtViewTest, KeysScrollTheViewWithinThePiece) {
    // The furthest position is column 132 - 80 = 52 and row 60 - 25 = 35. Page keys move by 25
    // rows: down from 20 would give 45 and stops at 35, up from 30 gives 5. End and Home change
    // the row and keep column 3.
    const struct {
        int scan;
        ArtScroll from;
        ArtScroll to;
    } cases[] = {
        {pc::kScanDown, {0, 0}, {0, 1}},       {pc::kScanUp, {0, 0}, {0, 0}},
        {pc::kScanPageDown, {0, 20}, {0, 35}}, {pc::kScanPageUp, {0, 30}, {0, 5}},
        {pc::kScanEnd, {3, 0}, {3, 35}},       {pc::kScanHome, {3, 35}, {3, 0}},
        {pc::kScanRight, {51, 0}, {52, 0}},    {pc::kScanRight, {52, 0}, {52, 0}},
        {pc::kScanLeft, {0, 7}, {0, 7}},
    };
    for (const auto& c : cases) {
        ArtScroll at = c.from;
        // The result tells whether the key is a scroll key, not whether the view moved: Up at row
        // 0 changes nothing and still returns true.
        EXPECT_TRUE(scrollArtView(at, c.scan, 132, 60)) << c.scan;
        EXPECT_EQ(at.column, c.to.column) << c.scan << " from " << c.from.column;
        EXPECT_EQ(at.row, c.to.row) << c.scan << " from " << c.from.row;
    }
    ArtScroll at{4, 4};
    EXPECT_FALSE(scrollArtView(at, pc::kScanInsert, 132, 60));
    // A piece smaller than the view does not move at all.
    EXPECT_TRUE(scrollArtView(at, pc::kScanEnd, 40, 10));
    // The view stood at 4, 4, outside what a 40 by 10 piece allows. Both values are brought to 0,
    // the column too, although End on a larger piece leaves the column as it is.
    EXPECT_EQ(at.row, 0);
    EXPECT_EQ(at.column, 0);
}

TEST(StartupTest, CompletesTypedIconPathsAndJoinsFontNames) {
    // A backslash is added unless the answer already ends in one or in a drive's colon. The empty
    // answer becomes a lone backslash.
    const std::pair<const char*, const char*> answers[] = {
        {"E:", "E:"}, {"D:\\ICONS", "D:\\ICONS\\"}, {"D:\\ICONS\\", "D:\\ICONS\\"}, {"", "\\"}};
    for (const auto& [typed, prefix] : answers)
        EXPECT_EQ(completeIconAnswer(typed), prefix);

    // The directory is joined with a backslash, except when it is empty or ends in a colon or a
    // backslash. The empty directory gives the bare file name, which is looked up in the current
    // directory.
    const std::pair<const char*, const char*> fonts[] = {
        {"", "trip.chr"},     {".", ".\\trip.chr"},
        {"E:", "E:trip.chr"}, {"\\duravov\\fonts", "\\duravov\\fonts\\trip.chr"},
        {"\\", "\\trip.chr"},
    };
    for (const auto& [directory, path] : fonts)
        EXPECT_EQ(fontFilePath(directory, "trip.chr"), path);
}

TEST(StartupTest, ATransferLimitIsBytesWithAnOptionalUnit) {
    // A unit multiplies by a power of 1024, in either case: 64K is 64 * 1024 = 65536. 1024G, 2 to
    // the power of 40, is still taken and 1025G is not. Zero, signs, fractions, a second unit
    // letter and numbers too large for 64 bits give no value. The ULL suffix is needed because a
    // shift by 40 does not fit a 32-bit integer.
    const std::pair<std::string_view, std::optional<std::uint64_t>> cases[] = {
        {"1", 1},
        {"4096", 4096},
        {"64K", 65536},
        {"2m", 2U << 20U},
        {"1G", 1U << 30U},
        {"1024G", 1ULL << 40U},
        {"1025G", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"K", std::nullopt},
        {"12KB", std::nullopt},
        {"1.5G", std::nullopt},
        {"-1", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(convert::byteSize(text), bytes) << text;
    ViewerSettings settings;
    const std::vector<std::string> args{"--transfer-limit", "16M", "telnet://bbs"};
    // The parser writes options into settings and returns what is left as operands, so one call
    // checks both: the URL remains, and 16M becomes 16 * 1048576 = 16777216.
    EXPECT_EQ(convert::parseArguments(viewer::optionTable(), args, settings).operands,
              std::vector<std::string>{"telnet://bbs"});
    EXPECT_EQ(settings.transferLimit, 16U << 20U);
}

TEST(StartupTest, TheViewersOwnOptionsNameTheDirectories) {
    // The options the viewer's table takes, the rest left as operands.
    auto takeViewerOptions = [](std::vector<std::string>& args) {
        ViewerSettings settings;
        // With UnknownOption::Operand an option the table does not know stays among the operands,
        // where isUsageRequest can find it. The list is replaced in place, so the callers below
        // inspect what the parser left over.
        args = convert::parseArguments(viewer::optionTable(), args, settings,
                                       convert::UnknownOption::Operand)
                   .operands;
        return settings;
    };
    std::vector<std::string> args{"--icons", "/art/icons", "--fonts=/art/fonts", "A.RIP"};
    const ViewerSettings settings = takeViewerOptions(args);
    EXPECT_EQ(settings.iconDirectory, "/art/icons");
    EXPECT_EQ(settings.fontDirectory, "/art/fonts");
    EXPECT_EQ(args, std::vector<std::string>{"A.RIP"});
    // A directory given as an option is completed with a forward slash, unlike an answer typed at
    // the prompt, which gets a backslash. An existing backslash at the end counts as a separator
    // and nothing is added.
    EXPECT_EQ(givenIconDirectory("/art/icons"), "/art/icons/");
    EXPECT_EQ(givenIconDirectory("C:\\ICONS\\"), "C:\\ICONS\\");
    // Anything else starting with '-', or a directory option without its
    // value, is left for the usage check.
    std::vector<std::string> wrong{"A.RIP", "--icons"};
    takeViewerOptions(wrong);
    EXPECT_TRUE(isUsageRequest(wrong));
    // --iconsx begins like a known option; it must not be taken for --icons with a value attached.
    std::vector<std::string> other{"--iconsx", "A.RIP"};
    takeViewerOptions(other);
    EXPECT_TRUE(isUsageRequest(other));
}

TEST(StartupTest, UsageRequests) {
    using Args = std::vector<std::string>;
    // No arguments at all, an empty argument, /? and anything starting with a dash ask for the
    // usage, at any position. A leading slash alone does not, as absolute paths start with one.
    EXPECT_TRUE(isUsageRequest(Args{}));
    EXPECT_TRUE(isUsageRequest(Args{"-h"}));
    EXPECT_TRUE(isUsageRequest(Args{"/?"}));
    EXPECT_TRUE(isUsageRequest(Args{"A.RIP", "--help"}));
    EXPECT_TRUE(isUsageRequest(Args{""}));
    EXPECT_FALSE(isUsageRequest(Args{"/home/art/*.rip"}));
    EXPECT_FALSE(isUsageRequest(Args{"A.RIP", "B.RIP"}));
}

// Where the icons and fonts lie, what the user types, and what start-up
// chooses. "@" in an answer stands for the fresh directory.
struct SearchCase {
    // Becomes part of the test's name through the generator at the end of the table, so it has to
    // be unique and made of letters, digits or underscores.
    const char* name;
    // Paths below the fresh directory, in the form put() takes; the files are empty, since the
    // search goes by their names.
    std::vector<std::string> files;
    std::string argument;
    // Console lines in the order they are asked for: the icon prompt reads first, the font prompt
    // next. When they run out, a prompt reads an empty answer.
    std::vector<std::string> answers;
    // The expected results; a leading "@" is expanded here in the same way as in the answers. An
    // empty string is also what the search returns when no directory was found.
    std::string iconDirectory;
    std::string fontDirectory;
    int iconPrompts;
    int fontPrompts;
};

// Deeper than 66 characters, as folders in a home directory are.
const std::string kDeepFolder =
    "Documents/BBS art collection/the nineties, sorted/" + std::string(20, 'x');

// GoogleTest finds this through the type's namespace and prints the case's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchPathTest : public ShellTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(SearchPathTest, ChoosesDirectoriesInOrder) {
    const SearchCase& c = GetParam();
    for (const std::string& file : c.files)
        put(file);
    std::vector<std::string> answers = c.answers;
    // The directory's name differs from run to run, so the static table cannot hold it and the
    // mark is replaced here. The check for an empty answer protects the access to its first
    // character.
    for (std::string& answer : answers)
        if (!answer.empty() && answer[0] == '@') answer = root_.string() + answer.substr(1);
    host_.setConsoleInput(answers);

    const dos::FileSystem fs = files();
    const std::string icons = chooseIconDirectory(fs, host_, c.argument);
    const std::string fonts = chooseFontDirectory(fs, host_, icons);

    std::string expectedIcons = c.iconDirectory;
    if (!expectedIcons.empty() && expectedIcons[0] == '@')
        expectedIcons = root_.string() + expectedIcons.substr(1);
    EXPECT_EQ(icons, expectedIcons);
    std::string expectedFonts = c.fontDirectory;
    if (!expectedFonts.empty() && expectedFonts[0] == '@')
        expectedFonts = root_.string() + expectedFonts.substr(1);
    EXPECT_EQ(fonts, expectedFonts);
    // The prompts are counted as well as the results: a path that was found without asking, and
    // one that was asked for twice, would otherwise go unnoticed.
    EXPECT_EQ(count("Path to RIP icons: "), c.iconPrompts);
    EXPECT_EQ(count("Path to RIP fonts: "), c.fontPrompts);
}

// Icons in the data home win over the current directory; a scene's own directory serves too, and
// the user is asked when nothing was found. Fonts are looked for beside the icons, in the current
// directory, in the data home, then by prompt. The current directory shows up as "." when it is
// searched for itself, but as "" when the icons were found there and the fonts lie beside them.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchPathTest,
    testing::Values(
        SearchCase{"DataHomeWinsOverCurrentDirectory",
                   {"home/icons/A.ICN", "cwd/B.ICN", "home/fonts/TRIP.CHR"},
                   "X.RIP",
                   {},
                   "\\duravov\\icons\\",
                   "\\duravov\\fonts",
                   0,
                   0},
        SearchCase{"FontsBesideTheIconsFirst",
                   {"home/icons/A.ICN", "home/icons/TRIP.CHR", "cwd/SANS.CHR"},
                   "X.RIP",
                   {},
                   "\\duravov\\icons\\",
                   "\\duravov\\icons",
                   0,
                   0},
        SearchCase{"FontsInTheCurrentDirectoryNext",
                   {"home/icons/A.ICN", "cwd/SANS.CHR", "home/fonts/TRIP.CHR"},
                   "X.RIP",
                   {},
                   "\\duravov\\icons\\",
                   ".",
                   0,
                   0},
        SearchCase{
            "IconsInTheCurrentDirectory", {"cwd/b.icn", "cwd/trip.chr"}, "X.RIP", {}, "", "", 0, 0},
        SearchCase{"IconsBesideTheScenes",
                   {"cwd/ART/C.ICN", "cwd/ART/GOTH.CHR"},
                   "D:ART\\*.RIP",
                   {},
                   "D:ART\\",
                   "D:ART",
                   0,
                   0},
        SearchCase{"TypedPathGetsABackslash",
                   {"other/D.ICN", "home/fonts/TRIP.CHR"},
                   "X.RIP",
                   {"@/other"},
                   "@/other\\",
                   "\\duravov\\fonts",
                   1,
                   0},
        SearchCase{"TypedPathWithoutIconsIsAskedOnce",
                   {"other/readme.txt", "home/fonts/TRIP.CHR"},
                   "X.RIP",
                   {"@/other", "@/other"},
                   "",
                   "\\duravov\\fonts",
                   1,
                   0},
        SearchCase{
            "TypedFontPathIsUsedAsTyped", {}, "X.RIP", {"", "X:\\FONTS"}, "", "X:\\FONTS", 1, 1},
        SearchCase{"NoInputReadsEmptyAnswers", {}, "X.RIP", {}, "", "", 1, 1},
        // Folders of any length: the bound of DOS is the names' a scene gives.
        SearchCase{"IconsAndFontsBesideADeepScene",
                   {"cwd/" + kDeepFolder + "/C.ICN", "cwd/" + kDeepFolder + "/GOTH.CHR"},
                   kDeepFolder + "/SCENE.RIP",
                   {},
                   kDeepFolder + "/",
                   kDeepFolder + "/",
                   0,
                   0},
        SearchCase{"DeepTypedPathsAreTaken",
                   {kDeepFolder + "/D.ICN"},
                   "X.RIP",
                   {"@/" + kDeepFolder, "@/" + kDeepFolder + "/fonts"},
                   "@/" + kDeepFolder + "\\",
                   "@/" + kDeepFolder + "/fonts",
                   1,
                   1}),
    [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

TEST_F(ShellTest, UsageTextAndExitStatus) {
    const std::string usage =
        "\n"
        "File viewer for images created with the RIPscrip(tm) graphics protocol.\n"
        "Also recognizes ANSI and WWIV color codes.\n"
        "\n"
        "Syntax: Vellox <file specification>\n"
        "Wildcards are acceptable, and the .RIP extension is optional.\n"
        "\n"
        "If you do not have a DURAVOV directory, store your fonts\n"
        "and icons in the same directory as VELLOX.\n";
    // No icons or fonts are installed, yet the output is compared whole: a path prompt before the
    // usage text would make the test fail.
    const std::vector<std::vector<std::string>> commandLines = {{}, {"-h"}, {"/?"}, {"A", "-x"}};
    for (const auto& args : commandLines) {
        RecordingHost host;
        EXPECT_EQ(viewer::runCommandLine(host, files(), args), 255);
        EXPECT_EQ(host.consoleOutput(), bannerText() + usage + viewer::optionsHelp());
        EXPECT_FALSE(host.displayOpened);
    }
    EXPECT_NE(bannerText().find("Vellox"), std::string::npos);
    EXPECT_NE(bannerText().find(VELLOX_VERSION), std::string::npos);
}

// --baud is our own option: it takes a rate and may stand before or after
// the files; a wrong rate is a wrong command line.
TEST_F(ShellTest, TheBaudOptionSetsTheLineAndAWrongRateShowsTheUsage) {
    installDataHome();
    const std::string scene = "drawn as it arrives\r\n";
    put("cwd/A.RIP", scene);
    for (const auto& args : {std::vector<std::string>{"--baud", "2400", "A.RIP"},
                             std::vector<std::string>{"A.RIP", "--baud=2400"}}) {
        RecordingHost host;
        EXPECT_EQ(viewer::runCommandLine(host, files(), args), 0) << args[0];
        EXPECT_EQ(host.finished, std::vector<std::string>{"A.RIP"});
        // The expected time covers all 21 bytes of the file, the closing line end included. Both
        // spellings, with a space and with an equals sign, have to give the same time.
        EXPECT_EQ(host.sceneMicros(), lineMicrosFor(scene.size(), 2400));
    }
    // In the second case A.RIP is taken as the rate and is not a number. 299 and 115201 are
    // refused as rates. The fifth case has a good rate but no file, and the last two hold options
    // the viewer does not know.
    const std::vector<std::vector<std::string>> wrong = {{"--baud"},
                                                         {"--baud", "A.RIP"},
                                                         {"--baud", "299", "A.RIP"},
                                                         {"--baud=115201", "A.RIP"},
                                                         {"--baud", "2400"},
                                                         {"--baud", "2400", "-x", "A.RIP"},
                                                         {"--speed", "2400", "A.RIP"}};
    for (const auto& args : wrong) {
        RecordingHost host;
        EXPECT_EQ(viewer::runCommandLine(host, files(), args), 255) << args.back();
        EXPECT_NE(host.consoleOutput().find("Syntax: Vellox"), std::string::npos);
        EXPECT_NE(host.consoleOutput().find("--baud RATE"), std::string::npos);
        EXPECT_FALSE(host.displayOpened);
    }
}

TEST_F(ShellTest, NoDisplayIsRefusedAfterTheSearch) {
    installDataHome();
    put("cwd/A.RIP");
    host_.setDisplayAvailable(false);
    const ViewerRun result = run({"A"});
    EXPECT_EQ(result.exitStatus, 255);
    // The data home is filled, so the search prints nothing and the refusal follows the banner
    // directly. Comparing the whole output also rules out a path prompt.
    EXPECT_EQ(host_.consoleOutput(), bannerText() + "Vellox requires EGA or better graphics!\n");
    EXPECT_TRUE(host_.shown.empty());
}

TEST_F(ShellTest, TwoFilesShowTheirPromptsThenEnd) {
    installDataHome();
    put("cwd/B.RIP", "Hello");
    put("cwd/a.rip");
    bool previousCalled = false;
    // Stands for a handler installed before the viewer started. The qualified call keeps it out of
    // swapMasks, which then holds the viewer's own swaps alone.
    host_.HeadlessHost::mouseSwapHandler([&](const MouseEvent&) { previousCalled = true; }, 7);
    // One key for each wait: the first goes on to B.RIP, the second ends the run after the last
    // file.
    host_.queueKey(dos::kCarriageReturn);
    host_.queueKey('x');

    const ViewerRun result = run({"*"});

    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(result.missing.empty());
    // The lone * is completed to *.RIP. The files come in an order without regard to case: by
    // character codes B.RIP would precede a.rip. The assertion stops the test here if a file is
    // absent, as the bands are indexed below.
    ASSERT_EQ(host_.shown, (std::vector<std::string>{"a.rip", "B.RIP"}));
    EXPECT_EQ(host_.finished, host_.shown);
    EXPECT_EQ(host_.bands[0], expectedBand("a.rip - [Esc] = Quit, any other key = next..."));
    EXPECT_EQ(host_.bands[1], expectedBand("B.RIP - any key to exit..."));
    EXPECT_EQ(host_.keysRead(), 2);
    EXPECT_FALSE(host_.pointerVisible());
    EXPECT_TRUE(host_.displayOpened && host_.displayClosed);
    EXPECT_EQ(count("Path to RIP"), 0);

    // The viewer's routine was installed for press and release, and the one
    // before it is back in place.
    EXPECT_EQ(host_.swapMasks, (std::vector<int>{6, 7}));
    // Swapping in an empty handler returns the one installed at that moment. Function objects
    // cannot be compared, so the test calls it and looks at the flag; calling an empty one would
    // throw, hence the assertion before the call.
    auto [previous, mask] = host_.HeadlessHost::mouseSwapHandler(nullptr, 0);
    EXPECT_EQ(mask, 7);
    ASSERT_TRUE(previous);
    previous(MouseEvent{});
    EXPECT_TRUE(previousCalled);
}

// Three files; what the keys and clicks at the waits do.
struct WaitCase {
    const char* name;
    // Key codes in the order the waits read them. An extended key takes two entries, a 0 and then
    // its scan code.
    std::vector<int> keys;
    std::vector<ScriptedClick> clicks;
    // Whether the host reports a pointer; without one the viewer must not touch the mouse handler.
    bool mouse;
    // How many of the three files reached their status line, followed by how many keys the waits
    // took from the queue. A wait ended by a click takes no key, so the two can differ.
    int filesShown;
    int keysRead;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class WaitTest : public ShellTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, KeysAndClicksAtTheStatusLine) {
    const WaitCase& c = GetParam();
    installDataHome();
    put("cwd/A.RIP");
    put("cwd/B.RIP");
    put("cwd/C.RIP");
    // The clicks come first: they are delivered at the first wait, before a
    // key ends it.
    for (const ScriptedClick& click : c.clicks)
        host_.queueClick(click.x, click.y);
    for (int key : c.keys)
        host_.queueKey(key);
    host_.setPointerPresent(c.mouse);

    // Quitting early with Esc is not an error: the status is 0 even when files remain unseen.
    EXPECT_EQ(run({"*.RIP"}).exitStatus, 0);
    EXPECT_EQ(static_cast<int>(host_.shown.size()), c.filesShown);
    EXPECT_EQ(host_.keysRead(), c.keysRead);
    if (!c.mouse) {
        EXPECT_TRUE(host_.swapMasks.empty());
    }
}

// In the click case the click at row 349 ends the first wait and Esc the second, so two files are
// shown for one key. Row 341 lies just above the status line, which starts at 342: the click is
// ignored, Esc ends the first wait and one file is shown.
INSTANTIATE_TEST_SUITE_P(
    Table, WaitTest,
    testing::Values(
        WaitCase{"EscOnTheFirstEnds", {dos::kEscape}, {}, true, 1, 1},
        WaitCase{"AnyOtherKeyGoesOn", {' ', 'x', dos::kEscape}, {}, true, 3, 3},
        // An arrow key: 0 ends one wait, its scan code the next.
        WaitCase{"ExtendedKeyEndsTwoWaits", {0, pc::kScanUp, dos::kEscape}, {}, true, 3, 3},
        WaitCase{"ClickOnTheBottomLineGoesOn", {dos::kEscape}, {{5, 349}}, true, 2, 1},
        WaitCase{"ClickAboveTheStatusLineDoesNothing", {dos::kEscape}, {{5, 341}}, true, 1, 1},
        WaitCase{"NoMouseNoClicks", {dos::kEscape}, {{5, 345}}, false, 1, 1}),
    [](const testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

TEST_F(ShellTest, EscLeavesThePointerShown) {
    installDataHome();
    put("cwd/A.RIP");
    put("cwd/B.RIP");
    host_.queueKey(dos::kEscape);
    run({"*.RIP"});
    // Esc at the first of two files ends the run with the pointer visible, whereas a run that ends
    // with another key after its last file leaves it hidden.
    EXPECT_TRUE(host_.pointerVisible());
}

TEST_F(ShellTest, CommandsSwitchedOffStayOffForTheFollowingFiles) {
    installDataHome();
    put("cwd/1.RIP", "\x1b[1!\r\n");  // the closing line end is not shown
    put("cwd/2.RIP", "!|H");
    // No keys are queued, yet the waits end and the run goes on to the second file; the assertion
    // on two scenes below depends on that.
    run({"*.RIP"});

    // A new run starts with commands on: "!|H" homes the cursor, and only the
    // cursor block is lit.
    RecordingHost fresh;
    // The same file in a run of its own gives the count to compare with. The switch lasts from
    // file to file within a run but does not carry over to the next run.
    runViewerReporting(fresh, files(), {"2.RIP"});
    ASSERT_EQ(host_.litTopLeft.size(), 2u);
    ASSERT_EQ(fresh.litTopLeft.size(), 1u);
    EXPECT_GT(host_.litTopLeft[1], fresh.litTopLeft[0]);  // "!|H" was shown as text
}

TEST_F(ShellTest, NoMatchingFilesWaitsForOneKey) {
    installDataHome();
    const ViewerRun result = run({"FROG"});
    EXPECT_EQ(count("No matching files found.  Press a key...\n"), 1);
    // One read is counted although no key was queued: the viewer asks for the key, so the message
    // stays until the user answers.
    EXPECT_EQ(host_.keysRead(), 1);
    EXPECT_TRUE(host_.shown.empty());
    EXPECT_TRUE(host_.displayOpened && host_.displayClosed);
    // The argument is reported as typed, not in its completed form FROG.RIP.
    EXPECT_EQ(result.missing, (std::vector<std::string>{"FROG"}));
    EXPECT_EQ(result.exitStatus, kExitSomeFilesNotShown);
}

TEST_F(ShellTest, StatusLineShowsThePatternsDirectory) {
    installDataHome();
    put("cwd/ART/CITY.RIP");
    put("cwd/ART/notes.txt");
    run({"D:ART\\*.RIP"});
    EXPECT_EQ(host_.shown, (std::vector<std::string>{"D:ART\\CITY.RIP"}));
}

TEST_F(ShellTest, SeveralArgumentsAreFilesInTheirOrder) {
    installDataHome();
    put("cwd/A.RIP");
    put("cwd/B.RIP");
    put("cwd/FROG.RIP");
    const std::string absolute = (cwd() / "A.RIP").string();

    // b.rip finds B.RIP although the case differs, and is shown as typed. FROG is missing even
    // though FROG.RIP exists, and *.RIP is looked up as a literal name.
    const ViewerRun result = run({"b.rip", "missing.rip", absolute, "FROG", "*.RIP"});

    // Neither completion nor wildcards: a shell has expanded them already.
    EXPECT_EQ(host_.shown, (std::vector<std::string>{"b.rip", absolute}));
    EXPECT_EQ(result.missing, (std::vector<std::string>{"missing.rip", "FROG", "*.RIP"}));
    EXPECT_EQ(result.exitStatus, kExitSomeFilesNotShown);
    EXPECT_EQ(host_.bands[0], expectedBand("b.rip - [Esc] = Quit, any other key = next..."));
}

// The icon directory was read at start-up; an icon the first scene writes
// there is found by the second under a name in another case.
TEST_F(ShellTest, AnIconOneSceneWritesIsFoundByTheNext) {
    installDataHome();
    // Fields are base 36: fill colour 0E is 14 and the bar runs from 0, 0 to 36, 36 (10 is 36).
    // That area is copied to the clipboard and written as an icon. The second scene loads it at
    // 1E, 1E, which is 50, 50, so it covers the probed pixel 60, 60.
    put("cwd/A.RIP", "!|S010E|B00001010|1C000010100|1W0SAVED.ICN\r\n");
    put("cwd/B.RIP", "!|1I1E1E00000saved\r\n");
    HeadlessHost host;
    std::vector<int> atIcon;
    host.onSceneFinished([&atIcon](const bgi::Graphics& g, std::string_view) {
        atIcon.push_back(g.pixelAt(60, 60));
    });
    runViewerReporting(host, files(), {"*.RIP"});
    EXPECT_TRUE(fs::exists(home() / "icons" / "SAVED.ICN"));
    // The pixel is still black after the first scene, whose bar ends at 36, and has colour 14
    // after the second. That proves the icon was loaded, not left over from the first drawing.
    EXPECT_EQ(atIcon, (std::vector<int>{0, 14}));
}

// A file named as it is spelled is shown, whatever its length and whatever
// its name holds (a file manager passes such paths); patterns, and the files
// they find, keep the rules and the bound of DOS.
TEST_F(ShellTest, NamedFilesOfAnyLengthAreShownPatternsKeepTheBound) {
    installDataHome();
    const std::string deep(60, 'd');
    // The asterisk and question mark are ordinary characters in these names on disk. Each file
    // holds an X, so a file that was opened lights pixels at the top left and one that was not
    // leaves them dark.
    for (const std::string& name :
         std::vector<std::string>{deep + "/SCENE.RIP", deep + "/SCENE*?.RIP", deep + "/SCENE12.RIP",
                                  "A*.RIP", "AB.RIP", "FROG", "FROG.RIP"})
        put("cwd/" + name, "X");
    const std::string deepFile = deep + "/SCENE.RIP";  // 70 characters
    using Names = std::vector<std::string>;
    struct Case {
        Names args;
        // The paths expected at the status line, including those of files that could not be
        // opened.
        Names shown;
        Names tooLong;  // shown like files that cannot be opened
    };
    // An existing file with exactly the given name wins: A*.RIP is shown alone, without AB.RIP.
    // The deep wildcard becomes 60 + 6 = 66 characters once completed, just within the bound,
    // while the paths it finds have 70 and 72. The last pattern has 71 characters and is itself
    // reported as too long.
    const Case cases[] = {
        {{deepFile, "AB.RIP"}, {deepFile, "AB.RIP"}, {}},
        {{(cwd() / deepFile).string()}, {(cwd() / deepFile).string()}, {}},
        {{deep + "/SCENE*?.RIP"}, {deep + "/SCENE*?.RIP"}, {}},
        {{"A*.RIP"}, {"A*.RIP"}, {}},
        {{"FROG"}, {"FROG"}, {}},
        // Not as spelled: a pattern, completed, found without regard to case.
        {{"frog"}, {"FROG.RIP"}, {}},
        // The pattern fits, the found files' paths do not.
        {{deep + "/*"},
         {deep + "/SCENE*?.RIP", deepFile, deep + "/SCENE12.RIP"},
         {deep + "/SCENE*?.RIP", deepFile, deep + "/SCENE12.RIP"}},
        // A pattern longer than 66 characters matches nothing.
        {{deep + "/SCENE?.RIP"}, {}, {deep + "/SCENE?.RIP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        RecordingHost host;
        const ViewerRun result = runViewerReporting(host, files(), c.args);
        EXPECT_EQ(host.shown, c.shown);
        EXPECT_EQ(result.tooLong, c.tooLong);
        EXPECT_EQ(result.exitStatus, c.tooLong.empty() ? 0 : kExitSomeFilesNotShown);
        // Relies on a file that is too long still passing through both callbacks, so that
        // litTopLeft and shown have matching indexes.
        for (std::size_t i = 0; i < host.shown.size(); ++i)
            EXPECT_EQ(host.litTopLeft[i] > 0, c.tooLong.empty()) << host.shown[i];
        if (c.shown.empty()) {
            EXPECT_NE(host.consoleOutput().find("No matching files found."), std::string::npos);
        }
    }
    // A long path's status line keeps its end.
    RecordingHost named;
    runViewerReporting(named, files(), {deepFile, "AB.RIP"});
    // The path's 70 characters leave 9 of the 79 for the prompt, which is cut to " - [Esc] ".
    EXPECT_EQ(named.bands[0], expectedBand(statusTextFor(deepFile, true)));
}

TEST(HostTextTest, OnlyTheExactNextTextRequestsTheNextFile) {
    // The byte 1 in front is part of the request, as are the exact case and the end of the text: a
    // trailing space is enough to turn it into ordinary text.
    const std::pair<std::string_view, bool> cases[] = {
        {test::bytes("\x01Next"), true},
        {test::bytes("\x01NEXT"), false},
        {test::bytes("\x01Next "), false},
        {test::bytes("Next"), false},
    };
    for (const auto& [text, requests] : cases) {
        test::TestSession t;
        // Set to false first, so that a true value afterwards can come from the call alone.
        t.session().shell.nextFileRequested = false;
        sendHostCommand(t.session(), text);
        EXPECT_EQ(t.session().shell.nextFileRequested, requests) << text.substr(1);
        // Any other text is shown in the text window, at its top left.
        const int lit = 80 * 8 - t.countColour(0, 0, 0, 79, 7);
        // lit is the 640 pixels of the first ten cells less the black ones. A request must leave
        // them all black, so the text is consumed and not drawn as well.
        if (requests) {
            EXPECT_EQ(lit, 0);
        } else {
            EXPECT_GT(lit, 0) << text.substr(1);
        }
    }
}

TEST(StatusLineTest, DrawsGlyphsWithShadowAndRestoresTheScenesSettings) {
    test::TestSession t;
    bgi::Graphics& g = t.gfx();
    // On a red background both the black shadow and the white glyphs stand out; on a black screen
    // a missing shadow could not be seen.
    g.setfillstyle(bgi::SOLID_FILL, 4);
    g.bar(0, 0, bgi::kMaxX, bgi::kMaxY);
    // What a scene might have left: a small viewport, vertical text, colour 9.
    g.setviewport(10, 10, 300, 200, false);
    g.settextstyle(bgi::DEFAULT_FONT, bgi::VERT_DIR, 3);
    g.settextjustify(bgi::CENTER_TEXT, bgi::BOTTOM_TEXT);
    g.setcolor(9);
    // The snapshots are taken after the scene's settings and before the status line, so they hold
    // what has to be restored.
    const bgi::TextSettings text = g.gettextsettings();
    const bgi::ViewportSettings view = g.getviewsettings();

    drawStatusLine(t.session(), "A.RIP - any key to exit...");

    EXPECT_EQ(g.gettextsettings(), text);
    EXPECT_EQ(g.getviewsettings(), view);
    EXPECT_EQ(g.getcolor(), 9);

    // The reference has the settings of a fresh start, with a viewport over the full screen. If
    // the status line were drawn inside the scene's viewport, its text would be shifted by 10
    // pixels or clipped, and the pictures would differ.
    bgi::Graphics reference;
    reference.initgraph([](std::string_view) { return std::nullopt; });
    reference.setfillstyle(bgi::SOLID_FILL, 4);
    reference.bar(0, 0, bgi::kMaxX, bgi::kMaxY);
    reference.setcolor(0);
    reference.outtextxy(1, 343, "A.RIP - any key to exit...");
    reference.setcolor(15);
    reference.outtextxy(0, 342, "A.RIP - any key to exit...");
    EXPECT_TRUE(std::equal(g.pixels().begin(), g.pixels().end(), reference.pixels().begin()));
    EXPECT_GT(t.countColour(15, 0, 342, 639, 349), 0);
    EXPECT_GT(t.countColour(0, 1, 343, 639, 349), 0);
    // Every pixel above row 342 keeps the background colour, 640 * 342 = 218880 of them, so the
    // status line does not touch the picture above it.
    EXPECT_EQ(t.countColour(4, 0, 0, 639, 341), 640 * 342);
}

}  // namespace
}  // namespace vellox
