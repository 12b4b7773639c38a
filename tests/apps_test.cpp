// The programs as a user runs them: vellox-render's command line, its PNG
// files and exit status; vellox-thumbnailer's thumbnails and refusals; the
// viewer's refusal without a display, and the viewer on an X server, driven
// with keys and clicks and its window read back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <png.h>

#include "platform/image/png_image.h"
#include "support/call_servers.h"
#include "thumbnailer.h"

#ifdef VELLOX_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

extern char** environ;

namespace vellox {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Environment of the child: ours, less the variables named in `drop`, plus
// `add` ("NAME=value").
std::vector<std::string> childEnvironment(const std::vector<std::string>& drop,
                                          const std::vector<std::string>& add) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        bool dropped = false;
        for (const std::string& name : drop)
            if (text.rfind(name + "=", 0) == 0) dropped = true;
        for (const std::string& assignment : add)
            if (text.rfind(assignment.substr(0, assignment.find('=') + 1), 0) == 0) dropped = true;
        if (!dropped) env.push_back(text);
    }
    env.insert(env.end(), add.begin(), add.end());
    return env;
}

struct Started {
    pid_t pid = -1;
    fs::path outFile;
    fs::path errFile;
};

// Starts a program in `dir` with no standard input, its output going to
// files there.
Started startProgram(const fs::path& program, const std::vector<std::string>& args,
                     const fs::path& dir, const std::vector<std::string>& env,
                     const std::string& tag = "") {
    Started started{-1, dir / (".stdout" + tag), dir / (".stderr" + tag)};
    std::vector<std::string> argvText{program.string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(argvText.size() + 1);
    for (std::string& arg : argvText)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = env;
    std::vector<char*> envp;
    envp.reserve(envText.size() + 1);
    for (std::string& entry : envText)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    started.pid = ::fork();
    if (started.pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(started.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(started.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return started;
}

Outcome collect(const Started& started, int status) {
    Outcome outcome;
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    outcome.out = readWhole(started.outFile);
    outcome.err = readWhole(started.errFile);
    fs::remove(started.outFile);
    fs::remove(started.errFile);
    return outcome;
}

Outcome finishProgram(const Started& started) {
    int status = -1;
    if (started.pid <= 0 || ::waitpid(started.pid, &status, 0) != started.pid) status = -1;
    return collect(started, status);
}

Outcome runProgram(const fs::path& program, const std::vector<std::string>& args,
                   const fs::path& dir, const std::vector<std::string>& env) {
    return finishProgram(startProgram(program, args, dir, env));
}

class AppsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("vellox-apps-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void writeFile(const fs::path& name, std::string_view bytes) {
        fs::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    Outcome render(const std::vector<std::string>& args) {
        return runProgram(fs::path(VELLOX_BIN_DIR) / "vellox-render", args, dir_,
                          childEnvironment({}, {}));
    }
    // The picture of a PNG written by the program.
    IndexedImage picture(const fs::path& name) {
        auto image = readIndexedPng(dir_ / name);
        EXPECT_TRUE(image) << name << " is not an indexed PNG";
        return image ? *image : IndexedImage{};
    }

    fs::path dir_;
};

int countColour(const IndexedImage& image, int colour, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (image.at(x, y) == colour) ++count;
    return count;
}

// A scene that shows one letter: the text cell at the top left has its
// glyph in colour 7 on the background.
constexpr std::string_view kLetterScene = "X\r\n";

TEST_F(AppsTest, SeveralFilesGoIntoTheOutputDirectoryInOrder) {
    writeFile("B.RIP", kLetterScene);
    writeFile("art/a.ans", kLetterScene);
    const Outcome run = render({"-o", "pictures/new", "B.RIP", "art/a.ans"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "pictures/new/B.png\npictures/new/a.png\n");
    // The scene on the RIP terminal's screen, the .ans in art mode: one line
    // of 8x16 cells.
    for (const auto& [name, height] :
         {std::pair{"pictures/new/B.png", 350}, std::pair{"pictures/new/a.png", 16}}) {
        const IndexedImage image = picture(name);
        EXPECT_EQ(image.width, 640);
        EXPECT_EQ(image.height, height);
        EXPECT_EQ(image.palette.size(), 16u);
        EXPECT_EQ(image.palette[7], 0xAAAAAAu);
        EXPECT_GT(countColour(image, 7, 0, 0, 7, 7), 0) << name << ": the letter is missing";
    }
}

TEST_F(AppsTest, WithoutOutputEachPictureLiesBesideItsScene) {
    writeFile("art/Scene.Rip", kLetterScene);
    writeFile("TOP.RIP", kLetterScene);
    const Outcome run = render({"art/Scene.Rip", "TOP.RIP"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "art/Scene.png\nTOP.png\n");
    EXPECT_TRUE(fs::exists(dir_ / "art/Scene.png"));
    EXPECT_TRUE(fs::exists(dir_ / "TOP.png"));
}

TEST_F(AppsTest, OutputNamesTheFileForASingleScene) {
    writeFile("ONE.RIP", kLetterScene);
    fs::create_directories(dir_ / "existing");
    struct Case {
        std::vector<std::string> args;
        std::string written;
    };
    const Case cases[] = {
        {{"-o", "picture.png", "ONE.RIP"}, "picture.png"},
        {{"ONE.RIP", "--output=other.png"}, "other.png"},
        {{"-oglued.png", "ONE"}, "glued.png"},  // ".RIP" is completed for one file
        {{"-o", "existing", "ONE.RIP"}, "existing/ONE.png"},
    };
    for (const Case& c : cases) {
        const Outcome run = render(c.args);
        EXPECT_EQ(run.status, 0) << c.written << ": " << run.err;
        EXPECT_EQ(run.out, c.written + "\n");
        EXPECT_TRUE(fs::exists(dir_ / c.written)) << c.written;
    }
}

TEST_F(AppsTest, AMissingFileIsNamedAfterTheOthersWereRendered) {
    writeFile("HERE.RIP", kLetterScene);
    writeFile("ALSO.RIP", kLetterScene);
    const Outcome run = render({"-o", "out", "HERE.RIP", "GONE.RIP", "ALSO.RIP"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "out/HERE.png\nout/ALSO.png\n");
    EXPECT_NE(run.err.find("vellox-render: GONE.RIP: no such file"), std::string::npos) << run.err;

    const Outcome none = render({"NOTHING*.RIP"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("NOTHING*.RIP: no such file"), std::string::npos) << none.err;
}

TEST_F(AppsTest, TheStatusLineIsInThePictureOnlyWhenAskedFor) {
    writeFile("EMPTY.RIP", "");
    ASSERT_EQ(render({"-o", "plain.png", "EMPTY.RIP"}).status, 0);
    ASSERT_EQ(render({"--status-line", "-o", "status.png", "EMPTY.RIP"}).status, 0);
    const IndexedImage plain = picture("plain.png");
    const IndexedImage status = picture("status.png");
    EXPECT_EQ(countColour(plain, 15, 0, 342, 639, 349), 0);
    EXPECT_GT(countColour(status, 15, 0, 342, 639, 349), 0);
    // Above the status line the two pictures agree.
    EXPECT_TRUE(
        std::equal(plain.pixels.begin(), plain.pixels.begin() + 640 * 342, status.pixels.begin()));
}

// With --one-loop the files run through one loop: a background colour chosen
// by the first scene is still in effect in the second.
TEST_F(AppsTest, StateCarriesFromFileToFileInOneLoop) {
    writeFile("1.RIP", "\x1b[44m\r\n");
    writeFile("2.RIP", kLetterScene);
    ASSERT_EQ(render({"--one-loop", "-o", "out", "1.RIP", "2.RIP"}).status, 0);
    EXPECT_GT(countColour(picture("out/2.png"), 1, 0, 0, 7, 7), 0);
    ASSERT_EQ(render({"-o", "alone.png", "2.RIP"}).status, 0);
    EXPECT_EQ(countColour(picture("alone.png"), 1, 0, 0, 7, 7), 0);
}

TEST_F(AppsTest, CommandLineMistakesNameTheProblemAndWhereTheHelpIs) {
    writeFile("A.RIP", kLetterScene);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{}, "no scene file given"},
        {{"--bogus", "A.RIP"}, "unknown option --bogus"},
        {{"-x", "A.RIP"}, "unknown option -x"},
        {{"A.RIP", "-o"}, "option -o needs an argument"},
        {{"--", "-o", "out"}, ""},  // after "--" these are files: both missing
        {{"--wait-for", "login:", "A.RIP"}, "option --wait-for needs --connect"},
        {{"--connect", "raw://127.0.0.1:1", "A.RIP"}, "--connect takes no files: A.RIP"},
        {{"--connect", "raw://127.0.0.1:1", "--animate", "a.gif"},
         "option --animate cannot go with --connect"},
        {{"--connect", "raw://127.0.0.1:1", "--idle", "soon"},
         "--idle needs milliseconds from 1 to 3600000, not \"soon\""},
    };
    for (const Case& c : cases) {
        const Outcome run = render(c.args);
        if (c.message.empty()) {
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_NE(run.err.find("vellox-render: -o: no such file"), std::string::npos)
                << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // One line names the problem, one says where the help is.
        EXPECT_EQ(run.err, "vellox-render: " + c.message + "\nTry 'vellox-render --help'.\n");
        EXPECT_EQ(run.out, "");
    }
    const Outcome help = render({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: vellox-render [-o OUT] [options] FILE|DIR|PACK|-...", 0), 0u);
    EXPECT_FALSE(fs::exists(dir_ / "A.png"));
}

// vellox-render --connect: a scripted call to the test board behind socat.
TEST_F(AppsTest, TheRendererCallsABoardAndTakesItsLastScreen) {
    const test::ScratchDir board;
    const test::Server server = test::startSocat(board, test::writeBoardScript(board, ""));
    const std::string url = "raw://127.0.0.1:" + std::to_string(server.port);
    const Outcome call =
        render({"--connect", url, "--wait-for", "<>G^M", "--idle", "200", "--click", "100,70",
                "--wait-for", "Messages: none", "--idle", "200", "--capture", "call.rip", "--sent",
                "sent.bin", "-o", "last.png"});
    EXPECT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(call.out, "last.png\n");
    EXPECT_EQ(readWhole(dir_ / "sent.bin"), "RIPSCRIP015400M\r");
    ASSERT_EQ(render({"-o", "replay.png", "call.rip"}).status, 0);
    EXPECT_EQ(picture("last.png").pixels, picture("replay.png").pixels);

    const Outcome late =
        render({"--connect", url, "--wait-for", "never", "--timeout", "1", "-o", "late.png"});
    EXPECT_EQ(late.status, 1);
    EXPECT_EQ(late.err, "vellox-render: step 1 (--wait-for never) did not happen within 1 s\n");
    EXPECT_TRUE(fs::exists(dir_ / "late.png")) << "the screen with the message";
}

// A call's library is loaded by the call: when it cannot be, the call ends
// with a message naming it, and rendering a file never needs it. (The
// broken copy is found first, as it would be if the program linked it.)
TEST_F(AppsTest, ACallWhoseLibraryCannotBeLoadedSaysWhichAndFilesNeedNone) {
    writeFile("lib/libssh.so.4", "not a library");
    writeFile("A.ANS", kLetterScene);
    const std::vector<std::string> env =
        childEnvironment({}, {"LD_LIBRARY_PATH=" + (dir_ / "lib").string()});
    const fs::path program = fs::path(VELLOX_BIN_DIR) / "vellox-render";
    const Outcome call = runProgram(program, {"--connect", "ssh://127.0.0.1:1"}, dir_, env);
    EXPECT_EQ(call.status, 1);
    EXPECT_NE(call.err.find("ssh calls need libssh.so.4, which cannot be loaded: "),
              std::string::npos)
        << call.err;
    const Outcome file = runProgram(program, {"A.ANS"}, dir_, env);
    EXPECT_EQ(file.status, 0) << file.err;
    EXPECT_TRUE(fs::exists(dir_ / "A.png"));
}

TEST_F(AppsTest, AnUnwritablePictureIsAnError) {
    writeFile("A.RIP", kLetterScene);
    const Outcome run = render({"-o", "missing-dir/a.png", "A.RIP"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("cannot write the PNG file"), std::string::npos) << run.err;
}

// ---- vellox-thumbnailer ------------------------------------------------------

void copyExamples(const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(fs::path(VELLOX_SOURCE_DIR) / "examples"))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), to / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
}

std::optional<thumbnail::RgbImage> readRgbPng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    // Only an RGB file is a thumbnail; a palette or grey file would be converted here.
    const bool rgb = image.format == PNG_FORMAT_RGB;
    image.format = PNG_FORMAT_RGB;
    thumbnail::RgbImage result{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) || !rgb)
        return std::nullopt;
    return result;
}

class ThumbnailerTest : public AppsTest {
  protected:
    Outcome thumbnail(const std::vector<std::string>& args) {
        return runProgram(fs::path(VELLOX_BIN_DIR) / "vellox-thumbnailer", args, dir_,
                          childEnvironment({}, {}));
    }
    // vellox-render's picture of a scene, scaled as a thumbnail is; of a
    // piece in art mode, its top 25 rows of 16 pixels.
    thumbnail::RgbImage renderedAndScaled(const std::string& scene, int size,
                                          const std::vector<std::string>& options) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-o", "rendered.png", scene});
        EXPECT_EQ(render(args).status, 0) << scene;
        IndexedImage screen = picture("rendered.png");
        if (screen.height != 350) {
            screen.height = 400;
            screen.pixels.resize(static_cast<std::size_t>(screen.width) * 400);
        }
        std::array<std::uint32_t, 16> palette{};
        std::copy_n(screen.palette.begin(), std::min<std::size_t>(16, screen.palette.size()),
                    palette.begin());
        fs::remove(dir_ / "rendered.png");
        return thumbnail::scaleByArea(screen.pixels, screen.width, screen.height, palette,
                                      thumbnail::thumbnailSize(size));
    }
    void expectThumbnailOf(const std::string& scene, const fs::path& png, int size,
                           const std::vector<std::string>& options = {}) {
        const std::optional<thumbnail::RgbImage> made = readRgbPng(dir_ / png);
        ASSERT_TRUE(made) << png << " is not an RGB PNG";
        const thumbnail::RgbImage wanted = renderedAndScaled(scene, size, options);
        EXPECT_EQ(made->width, wanted.width) << scene;
        EXPECT_EQ(made->height, wanted.height) << scene;
        EXPECT_TRUE(made->rgb == wanted.rgb) << scene << " at " << size;
    }
};

// The thumbnail shows what vellox-render draws, fonts from the data home
// included, in the 4:3 shape of the viewer's window.
TEST_F(ThumbnailerTest, AThumbnailIsTheRenderedScreenInTheViewersShape) {
    copyExamples(dir_);
    // The colour sheet is drawn in art mode (the top of the piece) unless
    // scene mode is asked for; a board's message with its pipe codes read,
    // or drawn as the glyphs they are.
    using Options = std::vector<std::string>;
    const std::string pipes = (fs::path(VELLOX_SOURCE_DIR) / "examples/art/PIPES.MSG").string();
    const std::vector<std::tuple<std::string, int, Options>> cases = {
        {"TEXT.RIP", 256, {"--mode", "auto"}},
        {"COLORS.ANS", 128, {"--mode", "auto"}},
        {"COLORS.ANS", 128, {"--mode", "scene"}},
        {"DRAWING.RIP", 512, {"--mode", "auto"}},
        {pipes, 256, {"--mode", "art"}},
        {pipes, 256, {"--mode", "art", "--codes", "none"}}};
    std::vector<std::string> made;
    for (const auto& [scene, size, options] : cases) {
        Options args = {"-s", std::to_string(size)};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {scene, "thumb.png"});
        const Outcome run = thumbnail(args);
        ASSERT_EQ(run.status, 0) << scene << ": " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        expectThumbnailOf(scene, "thumb.png", size, options);
        made.push_back(readWhole(dir_ / "thumb.png"));
    }
    EXPECT_NE(made[4], made[5]) << "--codes none draws the pipe codes as text";
    // To standard output, the same bytes.
    ASSERT_EQ(thumbnail({"-s", "128", "COLORS.ANS", "file.png"}).status, 0);
    const Outcome piped = thumbnail({"-s", "128", "COLORS.ANS", "-"});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(piped.out == readWhole(dir_ / "file.png"));
}

// A file manager hands over any name, at any depth, as a path or a URI.
// The scene runs in a scratch copy with the icons beside it, so nothing it
// writes reaches the folder, and the name is never taken as a pattern.
TEST_F(ThumbnailerTest, AnyFileNameWorksAndTheFolderIsLeftAsItWas) {
    writeFile("W.RIP", "!|S010E|B00001010|1C000010100|1W0BOX.ICN\r\n");
    ASSERT_EQ(render({"W.RIP"}).status, 0);
    ASSERT_TRUE(fs::exists(dir_ / "BOX.ICN"));
    const std::string deep = "a folder with a long name/and another one, deeper still/x";
    const std::string loadsIcon = "!|1I505000000BOX\r\n";
    writeFile(deep + "/BOX.ICN", readWhole(dir_ / "BOX.ICN"));
    writeFile(deep + "/ICON*?", loadsIcon);
    writeFile(deep + "/ICON12", "not this one");
    writeFile(deep + "/SAVES.RIP", "!|S010E|B00001010|1C000010100|1W0SAVED.ICN\r\n");
    writeFile("ICON.RIP", loadsIcon);

    const Outcome byPath = thumbnail({"-s", "128", deep + "/ICON*?", "icon.png"});
    ASSERT_EQ(byPath.status, 0) << byPath.err;
    std::string uri = "file://" + (dir_ / deep).string() + "/ICON*%3F";
    for (std::size_t at = uri.find(' '); at != std::string::npos; at = uri.find(' '))
        uri.replace(at, 1, "%20");
    ASSERT_EQ(thumbnail({"-s", "128", uri, "uri.png"}).status, 0);
    ASSERT_EQ(thumbnail({"-s", "128", deep + "/SAVES.RIP", "saves.png"}).status, 0);

    // The icon beside the scene is drawn, as vellox-render draws it there.
    expectThumbnailOf("ICON.RIP", "icon.png", 128);
    expectThumbnailOf("ICON.RIP", "uri.png", 128);
    fs::remove(dir_ / "BOX.ICN");
    const std::optional<thumbnail::RgbImage> withIcon = readRgbPng(dir_ / "icon.png");
    ASSERT_TRUE(withIcon);
    EXPECT_FALSE(withIcon->rgb == renderedAndScaled("ICON.RIP", 128, {}).rgb)
        << "the icon made no difference";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_ / deep))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"BOX.ICN", "ICON*?", "ICON12", "SAVES.RIP"}));
}

TEST_F(ThumbnailerTest, BadInputIsAnErrorOnStandardError) {
    writeFile("A.RIP", kLetterScene);
    fs::create_directories(dir_ / "folder.rip");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"-s", "128", "GONE.RIP", "out.png"}, 1, "GONE.RIP: no such file"},
        {{"-s", "128", "folder.rip", "out.png"}, 1, "folder.rip: is a directory"},
        {{"-s", "128", "/dev/null", "out.png"}, 1, "/dev/null: not a regular file"},
        {{"-s", "128", "file://elsewhere/A.RIP", "out.png"},
         1,
         "file://elsewhere/A.RIP: not a file of this machine"},
        {{"-s", "128", "A.RIP", "no-dir/out.png"}, 1, "no-dir/out.png: cannot write the PNG"},
        {{"-s", "huge", "A.RIP", "out.png"}, 2, "--size needs a number of pixels"},
        {{"A.RIP", "out.png"}, 2, "the size is missing"},
        {{"-s", "128", "-", "out.png"}, 2, "standard input is never read"},
    };
    for (const Case& c : cases) {
        const Outcome run = thumbnail(c.args);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find("vellox-thumbnailer: " + c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(dir_ / "out.png")) << c.message;
    }
    const Outcome help = thumbnail({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: vellox-thumbnailer -s SIZE INPUT OUTPUT\n", 0), 0u);
    // No partial PNG is left behind.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos);
}

#ifdef VELLOX_HAVE_VIEWER
// Over ssh or on a console there is no display: SDL would fall back to a
// driver whose window nobody sees, and the viewer would wait there for keys
// nobody can press. It refuses instead, whichever driver SDL picks itself;
// a driver named in SDL_VIDEODRIVER is still taken (the desktop host's
// tests use the dummy one).
TEST_F(AppsTest, TheViewerWithoutADisplayRefusesToStart) {
    writeFile("A.RIP", kLetterScene);
    const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                                "XDG_RUNTIME_DIR"};
    const std::vector<std::vector<std::string>> environments = {
        childEnvironment(noDisplay, {}),
        childEnvironment(noDisplay, {"SDL_VIDEODRIVER=x11"}),
        childEnvironment(noDisplay, {"SDL_VIDEODRIVER=wayland,x11"}),
    };
    for (const auto& env : environments) {
        const Started viewer =
            startProgram(fs::path(VELLOX_BIN_DIR) / "vellox", {"A.RIP"}, dir_, env);
        int status = -1;
        bool ended = false;
        for (int attempt = 0; attempt < 300 && !ended; ++attempt) {
            ended = ::waitpid(viewer.pid, &status, WNOHANG) == viewer.pid;
            if (!ended) ::usleep(100 * 1000);
        }
        if (!ended) {
            ::kill(viewer.pid, SIGKILL);
            ::waitpid(viewer.pid, &status, 0);
        }
        const Outcome run = collect(viewer, status);
        ASSERT_TRUE(ended) << "the viewer waits in a window nobody can see";
        EXPECT_EQ(run.status, 255);
        EXPECT_NE(run.out.find("Vellox requires EGA or better graphics!\n"), std::string::npos)
            << run.out;
    }

    const Outcome usage =
        runProgram(fs::path(VELLOX_BIN_DIR) / "vellox", {}, dir_, environments.front());
    EXPECT_EQ(usage.status, 255);
    EXPECT_NE(usage.out.find("Syntax: Vellox <file specification>"), std::string::npos);
}

// The desktop viewer on a real X server: Xvfb, with xdotool typing and
// clicking. The window's title names the file whose status line is up, so
// each step waits until the viewer is ready for it; what the window shows
// is read back from the server and compared with vellox-render's picture
// of the same scenes.
fs::path findInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((fs::path(dir) / name).c_str(), X_OK) == 0)
            return fs::path(dir) / name;
    return {};
}

class XServer {
  public:
    // Starts Xvfb on a display number it picks itself.
    XServer() {
        const fs::path xvfb = findInPath("Xvfb");
        int ready[2];
        if (xvfb.empty() || ::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const int quiet = ::open("/dev/null", O_RDWR);
            ::dup2(quiet, 0);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            const std::string fd = std::to_string(ready[1]);
            ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                    "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        std::string number;
        char c;
        while (::read(ready[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        ::close(ready[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// What a window shows, as 0xRRGGBB colours.
struct WindowShot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int x, int y) const {
        return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
    }
};

#ifdef VELLOX_HAVE_X11
// A window may go away or change size while it is read; such a read fails
// instead of ending the test program.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

std::optional<WindowShot> captureWindow(const std::string& display, const std::string& window) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return std::nullopt;
    XSetErrorHandler(ignoreXError);
    std::optional<WindowShot> shot;
    const Window id = std::stoul(window);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(connection, id, &attributes) && attributes.width > 0) {
        if (XImage* image =
                XGetImage(connection, id, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)) {
            shot = WindowShot{attributes.width, attributes.height, {}};
            shot->rgb.reserve(static_cast<std::size_t>(attributes.width) *
                              static_cast<std::size_t>(attributes.height));
            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x)
                    shot->rgb.push_back(
                        static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
            XDestroyImage(image);
        }
    }
    XCloseDisplay(connection);
    return shot;
}

std::optional<std::uint32_t> windowPixel(const std::string& display, const std::string& window,
                                         int x, int y) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return std::nullopt;
    XSetErrorHandler(ignoreXError);
    std::optional<std::uint32_t> colour;
    if (XImage* image = XGetImage(connection, std::stoul(window), x, y, 1, 1, AllPlanes, ZPixmap)) {
        colour = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
    }
    XCloseDisplay(connection);
    return colour;
}

// What the window manager's close button does: the window is asked to
// close with WM_DELETE_WINDOW.
bool askWindowToClose(const std::string& display, const std::string& window) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return false;
    XSetErrorHandler(ignoreXError);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(window);
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(connection, event.xclient.window, False, NoEventMask, &event) != 0;
    XSync(connection, False);
    XCloseDisplay(connection);
    return sent;
}
#else
std::optional<WindowShot> captureWindow(const std::string&, const std::string&) {
    return std::nullopt;
}
std::optional<std::uint32_t> windowPixel(const std::string&, const std::string&, int, int) {
    return std::nullopt;
}
bool askWindowToClose(const std::string&, const std::string&) {
    return false;
}
#endif

// Where the viewer puts the picture in a window: the largest centred
// rectangle of 4:3.
struct PictureArea {
    int x = 0, y = 0, width = 0, height = 0;
};
PictureArea pictureIn(int windowWidth, int windowHeight) {
    int width = windowWidth;
    int height = windowWidth * 3 / 4;
    if (height > windowHeight) {
        height = windowHeight;
        width = windowHeight * 4 / 3;
    }
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

// The window point at the middle of a screen pixel.
std::pair<int, int> windowPointOf(const PictureArea& picture, int screenX, int screenY) {
    return {picture.x + (2 * screenX + 1) * picture.width / 1280,
            picture.y + (2 * screenY + 1) * picture.height / 700};
}

// Each window pixel shows the screen pixel under it, or, where the smooth
// last stretch blends neighbouring rows or columns, a mix of it and its
// neighbours. Where the screen around the pixel is of one colour the window
// must show exactly that colour of the picture's palette; elsewhere each of
// its channels must lie within the neighbours' range. Outside the picture
// the window is black.
struct ShotComparison {
    int checked = 0;
    int mismatched = 0;
    int picturePixels = 0;
    std::string firstMismatch;
    bool matches() const { return checked > 0 && mismatched == 0; }
};

bool withinColours(std::uint32_t colour, const std::vector<std::uint32_t>& colours) {
    for (int shift : {0, 8, 16}) {
        const auto channel = [shift](std::uint32_t c) { return (c >> shift) & 0xFF; };
        std::uint32_t low = 0xFF, high = 0;
        for (std::uint32_t c : colours) {
            low = std::min(low, channel(c));
            high = std::max(high, channel(c));
        }
        if (channel(colour) < low || channel(colour) > high) return false;
    }
    return true;
}

ShotComparison compareShot(const WindowShot& shot, const IndexedImage& picture) {
    ShotComparison result;
    const PictureArea area = pictureIn(shot.width, shot.height);
    result.picturePixels = area.width * area.height;
    auto mismatch = [&result](int x, int y, std::uint32_t seen, std::uint32_t wanted) {
        if (result.mismatched++ == 0) {
            std::ostringstream text;
            text << "window " << x << "," << y << " shows " << std::hex << seen << " for "
                 << wanted;
            result.firstMismatch = text.str();
        }
    };
    std::vector<std::uint32_t> around;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const std::uint32_t seen = shot.at(x, y);
            const int dx = x - area.x, dy = y - area.y;
            if (dx < 0 || dy < 0 || dx >= area.width || dy >= area.height) {
                if (seen != 0) mismatch(x, y, seen, 0);
                continue;
            }
            const int sx = dx * picture.width / area.width, sy = dy * picture.height / area.height;
            const std::uint32_t wanted = picture.palette[picture.at(sx, sy)];
            around.clear();
            for (int ny = std::max(0, sy - 1); ny <= std::min(picture.height - 1, sy + 1); ++ny)
                for (int nx = std::max(0, sx - 1); nx <= std::min(picture.width - 1, sx + 1); ++nx)
                    around.push_back(picture.palette[picture.at(nx, ny)]);
            const bool uniform = std::all_of(around.begin(), around.end(),
                                             [wanted](std::uint32_t c) { return c == wanted; });
            if (uniform) ++result.checked;
            if (uniform ? seen != wanted : !withinColours(seen, around))
                mismatch(x, y, seen, wanted);
        }
    }
    return result;
}

class ViewerOnX : public AppsTest {
  protected:
    void SetUp() override {
        AppsTest::SetUp();
        xdotool_ = findInPath("xdotool");
        if (xdotool_.empty() || findInPath("Xvfb").empty())
            GTEST_SKIP() << "Xvfb and xdotool are needed";
        server_ = std::make_unique<XServer>();
        ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start";
        env_ = childEnvironment({"WAYLAND_DISPLAY"},
                                {"DISPLAY=" + server_->display(), "SDL_VIDEODRIVER=x11",
                                 // X's own libraries keep memory to the end.
                                 "ASAN_OPTIONS=detect_leaks=0"});
    }

    Outcome xdotool(const std::vector<std::string>& args) {
        return runProgram(xdotool_, args, dir_, env_);
    }
    Started startViewer(const std::vector<std::string>& args) {
        return startProgram(fs::path(VELLOX_BIN_DIR) / "vellox", args, dir_, env_, "-viewer");
    }
    // The viewer's window once its title is `title`; empty when it does not
    // come within a generous bound.
    std::string windowTitled(const std::string& title) {
        for (int attempt = 0; attempt < 300; ++attempt) {
            const Outcome found = xdotool({"search", "--name", "^" + title + "$"});
            if (found.status == 0 && !found.out.empty())
                return found.out.substr(0, found.out.find('\n'));
            ::usleep(100 * 1000);
        }
        return {};
    }
    // The window once the status line of `file` is up.
    std::string windowShowing(const std::string& file) { return windowTitled("Vellox - " + file); }
    // Waits for the viewer to end; kills it when it does not.
    Outcome viewerEnds(const Started& viewer) {
        int status = 0;
        for (int attempt = 0; attempt < 300; ++attempt) {
            if (::waitpid(viewer.pid, &status, WNOHANG) == viewer.pid)
                return collect(viewer, status);
            ::usleep(100 * 1000);
        }
        ::kill(viewer.pid, SIGKILL);
        ::waitpid(viewer.pid, &status, 0);
        ADD_FAILURE() << "the viewer did not end";
        return collect(viewer, -1);
    }
    // LINE.RIP played at 2400 baud, and `after` behind it: the file's first
    // line paints the screen blue, two minutes of lines that change nothing
    // follow, and its last line paints it red. The window is returned once
    // it shows the blue.
    struct Playing {
        Started viewer;
        std::string window;
    };
    Playing playAtBaud(const std::vector<std::string>& after = {}) {
        std::string scene = "!|S0101|B0000HR9P\r\n";
        for (int i = 0; i < 3200; ++i)
            scene += "!|S0101\r\n";
        scene += "!|S0104|B0000HR9P\r\n";
        writeFile("LINE.RIP", scene);
        std::vector<std::string> args = {"--baud", "2400", "LINE.RIP"};
        args.insert(args.end(), after.begin(), after.end());
        Playing playing{startViewer(args), windowTitled("Vellox")};
        if (playing.window.empty()) {
            ADD_FAILURE() << "no window";
            return playing;
        }
        bool blue = false;
        for (int attempt = 0; attempt < 500 && !blue; ++attempt) {
            blue = windowPixel(server_->display(), playing.window, 320, 240) == 0x0000AAu;
            if (!blue) ::usleep(10 * 1000);
        }
        EXPECT_TRUE(blue) << "the first line was not drawn";
        return playing;
    }
    void press(const std::string& window, const std::string& key) {
        EXPECT_EQ(xdotool({"windowfocus", "--sync", window, "key", key}).status, 0) << key;
    }
    // Clicks the middle of a screen pixel, wherever the picture lies in the
    // window.
    void clickScreen(const std::string& window, int screenX, int screenY) {
        const std::optional<WindowShot> shot = captureWindow(server_->display(), window);
        ASSERT_TRUE(shot) << "cannot read the window";
        const auto [x, y] = windowPointOf(pictureIn(shot->width, shot->height), screenX, screenY);
        EXPECT_EQ(xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y),
                           "click", "1"})
                      .status,
                  0);
    }
    // The pointer goes off the window, so it covers nothing of the picture.
    void pointerAway() { xdotool({"mousemove", "1023", "767"}); }

    // Reads the window until it shows `expected` at the given size (0: any),
    // within a generous bound; the last comparison.
    ShotComparison windowShows(const std::string& window, const IndexedImage& expected,
                               int width = 0, int height = 0) {
        ShotComparison last;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::optional<WindowShot> shot = captureWindow(server_->display(), window);
            if (shot && (width == 0 || (shot->width == width && shot->height == height))) {
                last = compareShot(*shot, expected);
                if (last.matches()) return last;
            }
            ::usleep(100 * 1000);
        }
        return last;
    }
    void expectShows(const std::string& window, const IndexedImage& expected,
                     const std::string& what, int width = 0, int height = 0) {
        const ShotComparison result = windowShows(window, expected, width, height);
        EXPECT_TRUE(result.matches())
            << what << ": " << result.mismatched << " of " << result.checked << " pixels differ; "
            << result.firstMismatch;
        // Most of the picture is compared, not only a few pixels.
        EXPECT_GT(result.checked, result.picturePixels / 2) << what;
    }

    fs::path xdotool_;
    std::unique_ptr<XServer> server_;
    std::vector<std::string> env_;
};

std::string pngNameOf(const std::string& scene) {
    return scene.substr(0, scene.find('.')) + ".png";
}

// A window manager on the test's X server, when one is installed; it is
// running once it has announced itself on the root window.
class WindowManager {
  public:
    WindowManager(const std::string& display, const std::vector<std::string>& env) {
        const fs::path program = findInPath("openbox");
        if (program.empty()) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int quiet = ::open("/dev/null", O_RDWR);
            ::dup2(quiet, 0);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            std::vector<std::string> envText = env;
            std::vector<char*> envp;
            envp.reserve(envText.size() + 1);
            for (std::string& entry : envText)
                envp.push_back(entry.data());
            envp.push_back(nullptr);
            ::execle(program.c_str(), "openbox", static_cast<char*>(nullptr), envp.data());
            ::_exit(127);
        }
        for (int attempt = 0; attempt < 100 && !running_; ++attempt) {
            running_ = announced(display);
            if (!running_) ::usleep(100 * 1000);
        }
    }
    ~WindowManager() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return running_; }

  private:
    static bool announced(const std::string& display) {
#ifdef VELLOX_HAVE_X11
        Display* connection = XOpenDisplay(display.c_str());
        if (!connection) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False);
        const bool found =
            XGetWindowProperty(connection, DefaultRootWindow(connection), check, 0, 1, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            count > 0;
        if (data) XFree(data);
        XCloseDisplay(connection);
        return found;
#else
        (void)display;
        return false;
#endif
    }

    pid_t pid_ = -1;
    bool running_ = false;
};

TEST_F(ViewerOnX, KeysAndAClickOnTheStatusLineWalkThroughTheFiles) {
    writeFile("A.RIP", "\x1b[44m\x01|E\r\n");
    for (const char* name : {"B.RIP", "C.RIP", "D.RIP", "E.RIP"})
        writeFile(name, kLetterScene);
    const Started viewer = startViewer({"A.RIP", "B.RIP", "C.RIP", "D.RIP", "E.RIP"});

    std::string window = windowShowing("A.RIP");
    ASSERT_FALSE(window.empty()) << "no window for A.RIP";
    press(window, "Return");

    window = windowShowing("B.RIP");
    ASSERT_FALSE(window.empty()) << "Return did not go on to B.RIP";
    clickScreen(window, 320, 346);  // the status line

    // An arrow key is two bytes: the first ends this wait, the second the
    // next file's wait at once.
    window = windowShowing("C.RIP");
    ASSERT_FALSE(window.empty()) << "a click on the status line did not go on to C.RIP";
    press(window, "Right");

    window = windowShowing("E.RIP");
    ASSERT_FALSE(window.empty()) << "an arrow key did not go on past D.RIP";
    press(window, "Escape");

    const Outcome run = viewerEnds(viewer);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Vellox "), std::string::npos);  // the banner
}

// The example scenes as the window shows them, compared with vellox-render's
// pictures of the same run: in the first window, and letterboxed in a wider
// window.
TEST_F(ViewerOnX, TheWindowShowsWhatTheRendererDraws) {
#ifndef VELLOX_HAVE_X11
    GTEST_SKIP() << "reading the window back needs Xlib";
#endif
    copyExamples(dir_);
    const std::vector<std::string> files{"SHAPES.RIP", "TEXT.RIP", "BUTTONS.RIP", "COLORS.ANS"};
    std::vector<std::string> renderArgs{"--mode",        "scene", "--one-loop",
                                        "--status-line", "-o",    "expected"};
    renderArgs.insert(renderArgs.end(), files.begin(), files.end());
    ASSERT_EQ(render(renderArgs).status, 0);

    std::vector<std::string> viewerArgs{"--mode", "scene"};
    viewerArgs.insert(viewerArgs.end(), files.begin(), files.end());
    const Started viewer = startViewer(viewerArgs);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        const std::string window = windowShowing(file);
        ASSERT_FALSE(window.empty()) << "no window for " << file;
        pointerAway();
        const IndexedImage expected = picture(fs::path("expected") / pngNameOf(file));
        expectShows(window, expected, file + " in a 640x480 window", 640, 480);
        if (i == 1) {
            xdotool({"windowmove", window, "0", "0"});
            xdotool({"windowsize", window, "1000", "500"});
            expectShows(window, expected, file + " letterboxed in 1000x500", 1000, 500);
            xdotool({"windowsize", window, "640", "480"});
        }
        press(window, i + 1 < files.size() ? "space" : "Escape");
    }
    const Outcome run = viewerEnds(viewer);
    EXPECT_EQ(run.status, 0) << run.err;
}

// Rows `top` to `top + 399` of an art picture: the 80x25 cells the viewer
// shows at a time.
IndexedImage viewOf(const IndexedImage& piece, int top) {
    IndexedImage view = piece;
    view.height = 400;
    view.pixels.assign(piece.pixels.begin() + static_cast<std::ptrdiff_t>(top) * piece.width,
                       piece.pixels.begin() + static_cast<std::ptrdiff_t>(top + 400) * piece.width);
    return view;
}

// A piece of 50 rows in art mode: 25 of them at a time, at 4:3, scrolled by
// the keys and the wheel; a click goes on to the next file, whose blinking
// letters blink; Esc ends.
TEST_F(ViewerOnX, ArtScrollsAndBlinks) {
#ifndef VELLOX_HAVE_X11
    GTEST_SKIP() << "reading the window back needs Xlib";
#endif
    std::string tall;
    for (int row = 0; row < 50; ++row) {
        const std::string number = std::to_string(row);
        tall += "\x1b[" + std::to_string(30 + (row / 8) % 8) + ";" + std::to_string(40 + row % 8) +
                "mRow " + number + std::string(74 - number.size(), ' ') + "\r\n";
    }
    writeFile("TALL.ANS", tall);
    writeFile("BLINK.ANS", "\x1b[5;37m\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\r\n");
    ASSERT_EQ(render({"-o", "tall.png", "TALL.ANS"}).status, 0);
    const IndexedImage piece = picture("tall.png");
    ASSERT_EQ(piece.height, 50 * 16);

    const Started viewer = startViewer({"TALL.ANS", "BLINK.ANS"});
    const std::string window = windowShowing("TALL.ANS");
    ASSERT_FALSE(window.empty()) << "no window for TALL.ANS";
    pointerAway();
    expectShows(window, viewOf(piece, 0), "the top", 640, 480);
    // Each key, and the view's top row after it; PgDn and End stop at the
    // last full view, rows 25 to 49.
    const std::pair<const char*, int> keys[] = {
        {"Down", 1}, {"Down", 2}, {"Up", 1}, {"Next", 25}, {"Home", 0}, {"End", 25}, {"Prior", 0},
    };
    for (const auto& [key, top] : keys) {
        press(window, key);
        expectShows(window, viewOf(piece, top * 16), std::string("after ") + key, 640, 480);
    }
    // The wheel turned down one notch: three rows.
    xdotool({"mousemove", "--window", window, "320", "240", "click", "5"});
    pointerAway();
    expectShows(window, viewOf(piece, 3 * 16), "after the wheel", 640, 480);
    clickScreen(window, 320, 175);

    const std::string next = windowShowing("BLINK.ANS");
    ASSERT_FALSE(next.empty()) << "a click did not go on to BLINK.ANS";
    pointerAway();
    // The first cell in the middle of its block: white and black by turns.
    std::set<std::uint32_t> seen;
    for (int attempt = 0; attempt < 200 && seen.size() < 2; ++attempt) {
        if (const auto pixel = windowPixel(server_->display(), next, 4, 10)) seen.insert(*pixel);
        ::usleep(20 * 1000);
    }
    EXPECT_EQ(seen, (std::set<std::uint32_t>{0x000000u, 0xAAAAAAu})) << "the block does not blink";
    press(next, "Escape");
    const Outcome run = viewerEnds(viewer);
    EXPECT_EQ(run.status, 0) << run.err;
}

// Alt+Enter fills the screen with the picture and brings the window back;
// it is no key for the viewer. Full screen is the window manager's work, so
// this runs where one is installed.
TEST_F(ViewerOnX, AltEnterTogglesFullScreen) {
#ifndef VELLOX_HAVE_X11
    GTEST_SKIP() << "reading the window back needs Xlib";
#endif
    WindowManager manager(server_->display(), env_);
    if (!manager.running()) GTEST_SKIP() << "no window manager (openbox) to go full screen with";
    copyExamples(dir_);
    ASSERT_EQ(render({"--status-line", "-o", "expected.png", "SHAPES.RIP"}).status, 0);
    const IndexedImage expected = picture("expected.png");
    const Started viewer = startViewer({"SHAPES.RIP"});
    const std::string window = windowShowing("SHAPES.RIP");
    ASSERT_FALSE(window.empty());
    pointerAway();
    expectShows(window, expected, "in its window", 640, 480);
    press(window, "alt+Return");
    expectShows(window, expected, "full screen", 1024, 768);
    press(window, "alt+Return");
    pointerAway();
    expectShows(window, expected, "back in its window", 640, 480);
    press(window, "Escape");  // the only file: any key would have ended it
    EXPECT_EQ(viewerEnds(viewer).status, 0);
}

// A click on a scene's mouse field shows the field's text in the text
// window, in a window of any shape; the picture is the one vellox-render
// makes with the same click.
TEST_F(ViewerOnX, AClickOnASceneFieldShowsItsText) {
#ifndef VELLOX_HAVE_X11
    GTEST_SKIP() << "reading the window back needs Xlib";
#endif
    // A blue box that is a field from (40,40) to (200,100), highlighted while
    // pressed; its host text is a line of full blocks, which shows as one
    // solid bar.
    writeFile("FIELD.RIP",
              "!|S0101|B14145K2S|1M0014145K2S1000000^M^J\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb"
              "\r\nClick the box.\r\n");
    ASSERT_EQ(
        render({"--status-line", "--click", "100,70", "-o", "clicked.png", "FIELD.RIP"}).status, 0);
    ASSERT_EQ(render({"--status-line", "-o", "before.png", "FIELD.RIP"}).status, 0);

    const Started viewer = startViewer({"FIELD.RIP"});
    const std::string window = windowShowing("FIELD.RIP");
    ASSERT_FALSE(window.empty());
    xdotool({"windowmove", window, "0", "0"});
    xdotool({"windowsize", window, "800", "700"});  // bars above and below
    pointerAway();
    expectShows(window, picture("before.png"), "before the click", 800, 700);
    clickScreen(window, 100, 70);
    pointerAway();
    expectShows(window, picture("clicked.png"), "after the click", 800, 700);
    press(window, "Escape");
    EXPECT_EQ(viewerEnds(viewer).status, 0);
}

// An open pick list holds the pointer in its choices: a click on the status
// line lands inside the list instead and does not go on. The choice clicked
// after it shows its text, so the picture tells both clicks were taken.
TEST_F(ViewerOnX, AnOpenPickListHoldsThePointerInItsRange) {
#ifndef VELLOX_HAVE_X11
    GTEST_SKIP() << "reading the window back needs Xlib";
#endif
    // Two choices under the title Pick: the list's range is (290,158) to
    // (350,181), the first choice's row 160 to 168. The first choice's text
    // is a row of full blocks.
    writeFile("PICK.RIP",
              "!|S0101|B0000HR9P\r\n"
              "!|1\x1b((Pick::\xdb\xdb\xdb\xdb\xdb\xdb\xdb\xdb@One,Two))\r\n");
    writeFile("NEXT.RIP", kLetterScene);
    ASSERT_EQ(render({"--one-loop", "--status-line", "--click", "320,346", "--click", "320,164",
                      "-o", "picked", "PICK.RIP", "NEXT.RIP"})
                  .status,
              0);
    const Started viewer = startViewer({"PICK.RIP", "NEXT.RIP"});
    const std::string window = windowShowing("PICK.RIP");
    ASSERT_FALSE(window.empty());
    clickScreen(window, 320, 346);
    clickScreen(window, 320, 164);
    pointerAway();
    expectShows(window, picture("picked/PICK.png"), "after the two clicks", 640, 480);
    press(window, "Escape");
    EXPECT_EQ(viewerEnds(viewer).status, 0);
}

// The window shows a scene while it is drawn, not only at its end: while a
// long stretch of drawing in the top left corner runs, the blue box drawn
// before it is on the window, and the status line is not up yet.
TEST_F(ViewerOnX, TheSceneIsShownWhileItIsDrawn) {
#ifndef VELLOX_HAVE_X11
    GTEST_SKIP() << "reading the window back needs Xlib";
#endif
    std::string scene = "!|S0101|B0000HR9P\r\n";
    for (int i = 0; i < 8000; ++i)
        scene += std::string("!|S01") + "0123456789ABCDEF"[i % 16] + "0|o2S2S2O2O\r\n";
    scene += "!|S0104|B0000HR9P\r\n";
    writeFile("SLOW.RIP", scene);
    const Started viewer = startViewer({"SLOW.RIP"});
    const std::string window = windowTitled("Vellox");
    ASSERT_FALSE(window.empty()) << "no window";
    bool blueWhileDrawing = false;
    for (int attempt = 0; attempt < 500 && !blueWhileDrawing; ++attempt) {
        const bool blue = windowPixel(server_->display(), window, 320, 240) == 0x0000AAu;
        blueWhileDrawing = blue && xdotool({"getwindowname", window}).out == "Vellox\n";
        if (!blueWhileDrawing) ::usleep(10 * 1000);
    }
    EXPECT_TRUE(blueWhileDrawing) << "the scene was not shown while it was drawn";
    ASSERT_FALSE(windowShowing("SLOW.RIP").empty());
    EXPECT_EQ(windowPixel(server_->display(), window, 320, 240), 0xAA0000u);  // the last box
    press(window, "Escape");
    EXPECT_EQ(viewerEnds(viewer).status, 0);
}

// With --baud the scene is drawn as its bytes arrive: part-way through, the
// window shows the blue screen of its first line and not yet the red one at
// its end. Space lets the rest come at once, and is used up by that: the
// file's wait still waits for a key.
TEST_F(ViewerOnX, AtABaudRateTheSceneArrivesAndSpaceFinishesIt) {
#ifndef VELLOX_HAVE_X11
    GTEST_SKIP() << "reading the window back needs Xlib";
#endif
    const auto [viewer, window] = playAtBaud();
    ASSERT_FALSE(window.empty());
    ::usleep(1000 * 1000);
    EXPECT_EQ(windowPixel(server_->display(), window, 320, 240), 0x0000AAu) << "drawn too soon";
    EXPECT_EQ(xdotool({"getwindowname", window}).out, "Vellox\n") << "finished too soon";
    press(window, "space");
    ASSERT_FALSE(windowShowing("LINE.RIP").empty()) << "Space did not finish the scene";
    EXPECT_EQ(windowPixel(server_->display(), window, 320, 240), 0xAA0000u);
    ::usleep(500 * 1000);
    int status = 0;
    EXPECT_EQ(::waitpid(viewer.pid, &status, WNOHANG), 0) << "the Space reached the wait";
    press(window, "Escape");
    EXPECT_EQ(viewerEnds(viewer).status, 0);
}

// Esc while the file comes over the line ends the program at once, as it
// does at the file's wait, rather than once the file has played (longer
// than viewerEnds waits).
TEST_F(ViewerOnX, AtABaudRateEscEndsTheProgramAtOnce) {
#ifndef VELLOX_HAVE_X11
    GTEST_SKIP() << "reading the window back needs Xlib";
#endif
    writeFile("NEXT.RIP", kLetterScene);
    const auto [viewer, window] = playAtBaud({"NEXT.RIP"});
    ASSERT_FALSE(window.empty());
    press(window, "Escape");
    EXPECT_EQ(viewerEnds(viewer).status, 0);
}

// The command line of the desktop entry (its Exec= line) with its file
// field given `file`, the viewer as built in place of the installed one.
std::vector<std::string> desktopEntryCommand(const std::string& file) {
    std::istringstream entry(
        readWhole(fs::path(VELLOX_SOURCE_DIR) / "data/desktop/vellox.desktop"));
    std::string line;
    while (std::getline(entry, line) && line.rfind("Exec=", 0) != 0) {
    }
    std::istringstream words(line.substr(5));
    std::vector<std::string> command;
    for (std::string word; words >> word;)
        command.push_back(word == "%F" || word == "%f" ? file : word);
    return command;
}

std::string regexQuoted(std::string_view text) {
    std::string quoted;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    return quoted;
}

// A double click in a file manager: the desktop entry's command line names a
// file deep in a home directory whose name holds '*' and '?', beside a file
// the same name as a pattern would find. The viewer shows that one file,
// with the icon that lies beside it in that folder of more than 66
// characters.
TEST_F(ViewerOnX, TheDesktopEntryOpensADeepFileWhateverItsName) {
#ifndef VELLOX_HAVE_X11
    GTEST_SKIP() << "reading the window back needs Xlib";
#endif
    const fs::path deep = "home/user/Documents/BBS art collection/the nineties, sorted";
    writeFile("W.RIP", "!|S010E|B00001010|1C000010100|1W0BOX.ICN\r\n");
    ASSERT_EQ(render({"W.RIP"}).status, 0);
    writeFile(deep / "Menu *?.RIP", "!|S010C|B0A0A6464|1I505000000BOX\r\n");
    writeFile(deep / "Menu 12.RIP", kLetterScene);
    fs::rename(dir_ / "BOX.ICN", dir_ / deep / "BOX.ICN");
    const std::string file = (dir_ / deep / "Menu *?.RIP").string();
    ASSERT_GT((dir_ / deep).string().size(), 66u);
    ASSERT_EQ(render({"--status-line", "-o", "expected.png", file}).status, 0);
    ASSERT_EQ(picture("expected.png").at(190, 190), 14) << "the icon is missing";

    std::vector<std::string> command = desktopEntryCommand(file);
    ASSERT_EQ(command.size(), 2u);
    EXPECT_EQ(command.front(), "vellox");
    const Started viewer = startViewer({command.begin() + 1, command.end()});
    const std::string window = windowTitled(regexQuoted("Vellox - " + file));
    ASSERT_FALSE(window.empty()) << "no window for " << file;
    pointerAway();
    expectShows(window, picture("expected.png"), "the deep file");
    press(window, "Escape");
    const Outcome run = viewerEnds(viewer);
    EXPECT_EQ(run.status, 0) << run.out;
}

// Closing the window ends the program like Esc, with the files after it
// not shown.
// ---- a call to a board: the test board behind socat ------------------------

class CallOnX : public ViewerOnX {
  protected:
    void SetUp() override {
        ViewerOnX::SetUp();
        if (IsSkipped()) return;
        boardServer_.emplace(test::startSocat(board_, test::writeBoardScript(board_, "")));
        url_ = "raw://127.0.0.1:" + std::to_string(boardServer_->port);
    }

    // Waits until `file` of the test's directory holds `text`.
    bool awaitInFile(const std::string& file, const std::string& text) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (readWhole(dir_ / file).find(text) != std::string::npos) return true;
            ::usleep(50 * 1000);
        }
        return false;
    }

    // The window of the call once it is online.
    std::string callWindow() { return windowTitled("Vellox - " + url_ + " - online [0-9:]*"); }

    test::ScratchDir board_;
    std::optional<test::Server> boardServer_;
    std::string url_;
};

// The board's RIP menu is drawn as vellox-render draws its capture; a
// click on a button sends its host text and the board's answer is drawn;
// keys go as their bytes; Alt+X hangs up.
TEST_F(CallOnX, TheBoardIsDrawnAndTakesClicksAndKeys) {
    const Started viewer = startViewer({"--capture", "call.rip", url_});
    const std::string window = callWindow();
    ASSERT_FALSE(window.empty()) << "no window online";
    ASSERT_TRUE(awaitInFile("call.rip", "<>Goodbye<>G^M\r\n"));
    ASSERT_EQ(render({"-o", "menu.png", "call.rip"}).status, 0);
    pointerAway();
    expectShows(window, picture("menu.png"), "the menu");

    clickScreen(window, 100, 70);
    EXPECT_EQ(test::awaitBoardLog(board_, "M\r"), "RIPSCRIP015400M\r");
    ASSERT_TRUE(awaitInFile("call.rip", "Messages: none"));
    press(window, "Up");
    press(window, "x");
    press(window, "Return");
    EXPECT_EQ(test::awaitBoardLog(board_, "x\r"), "RIPSCRIP015400M\r\x1b[Ax\r");
    press(window, "alt+x");
    const Outcome run = viewerEnds(viewer);
    EXPECT_EQ(run.status, 0) << run.err;
}

// A board that floods 100 MB of random bytes: Alt+X still hangs up at once.
TEST_F(CallOnX, AltXHangsUpAtOnceWhileABoardFloods) {
    boardServer_.emplace(
        test::startSocat(board_, test::writeBoardScript(board_, "--random 100000000")));
    url_ = "raw://127.0.0.1:" + std::to_string(boardServer_->port);
    const Started viewer = startViewer({url_});
    const std::string window = callWindow();
    ASSERT_FALSE(window.empty());
    ::usleep(500 * 1000);  // well into the flood
    const auto start = std::chrono::steady_clock::now();
    press(window, "alt+x");
    const Outcome run = viewerEnds(viewer);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(CallOnX, ClosingTheWindowHangsUp) {
    const Started viewer = startViewer({url_});
    const std::string window = callWindow();
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(askWindowToClose(server_->display(), window));
    const Outcome run = viewerEnds(viewer);
    EXPECT_EQ(run.status, 0) << run.err;
}

// A refused port: the message on the screen (until a key) and on standard
// error, exit status 1.
TEST_F(CallOnX, ACallThatCannotBeMadeEndsWithAMessage) {
    std::string port;
    {
        const test::ScratchDir none;
        const test::Server closed = test::startSocat(none, test::writeBoardScript(none, ""));
        port = std::to_string(closed.port);
    }
    const std::string url = "raw://127.0.0.1:" + port;
    const Started viewer = startViewer({url});
    const std::string window = windowTitled("Vellox - " + url + " - hung up");
    ASSERT_FALSE(window.empty()) << "the message is not shown";
    press(window, "Return");
    const Outcome run = viewerEnds(viewer);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(url + ": connection refused"), std::string::npos) << run.err;
}

// Alt+U asks on the bottom row for a file; the one typed goes to the
// board's rz by ZMODEM, and the call goes on.
TEST_F(CallOnX, AltUUploadsTheFileTyped) {
    const fs::path received = board_ / "received";
    fs::create_directories(received);
    boardServer_.emplace(test::startSocat(
        board_, test::writeBoardScript(board_, "--zmodem-receive " + received.string())));
    url_ = "raw://127.0.0.1:" + std::to_string(boardServer_->port);
    writeFile("up.txt", "from the desktop");
    const Started viewer = startViewer({url_});
    const std::string window = callWindow();
    ASSERT_FALSE(window.empty()) << "no window online";
    press(window, "x");  // the board starts its rz
    press(window, "alt+u");
    EXPECT_EQ(xdotool({"windowfocus", "--sync", window, "type", "--delay", "10",
                       (dir_ / "up.txt").string()})
                  .status,
              0);
    press(window, "Return");
    std::string arrived;
    for (int attempt = 0; attempt < 200 && arrived.empty(); ++attempt) {
        ::usleep(50 * 1000);
        if (fs::exists(received / "up.txt")) arrived = readWhole(received / "up.txt");
    }
    EXPECT_EQ(arrived, "from the desktop");
    // The title says what the transfer did; the screen stays the board's.
    EXPECT_FALSE(windowTitled("Vellox - " + url_ + " - online [0-9:]* - sent 1 file").empty());
    press(window, "alt+x");
    const Outcome run = viewerEnds(viewer);
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(ViewerOnX, ClosingTheWindowEndsTheProgram) {
#ifndef VELLOX_HAVE_X11
    GTEST_SKIP() << "closing the window needs Xlib";
#endif
    writeFile("A.RIP", kLetterScene);
    writeFile("B.RIP", kLetterScene);
    const Started viewer = startViewer({"A.RIP", "B.RIP"});
    const std::string window = windowShowing("A.RIP");
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(askWindowToClose(server_->display(), window));
    const Outcome run = viewerEnds(viewer);
    EXPECT_EQ(run.status, 0) << run.err;
}
#endif

}  // namespace
}  // namespace vellox
