// The two programs as a user runs them: vellox-render's command line, its
// PNG files and exit status, and the viewer's refusal without a display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/png/png_image.h"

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
    for (std::string& arg : argvText)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = env;
    std::vector<char*> envp;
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
    for (const char* name : {"pictures/new/B.png", "pictures/new/a.png"}) {
        const IndexedImage image = picture(name);
        EXPECT_EQ(image.width, 640);
        EXPECT_EQ(image.height, 350);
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

// The files run through one loop: a background colour chosen by the first
// scene is still in effect in the second.
TEST_F(AppsTest, StateCarriesFromFileToFile) {
    writeFile("1.RIP", "\x1b[44m\r\n");
    writeFile("2.RIP", kLetterScene);
    ASSERT_EQ(render({"-o", "out", "1.RIP", "2.RIP"}).status, 0);
    EXPECT_GT(countColour(picture("out/2.png"), 1, 0, 0, 7, 7), 0);
    ASSERT_EQ(render({"-o", "alone.png", "2.RIP"}).status, 0);
    EXPECT_EQ(countColour(picture("alone.png"), 1, 0, 0, 7, 7), 0);
}

TEST_F(AppsTest, CommandLineMistakesPrintTheUsage) {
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
        EXPECT_NE(run.err.find("Usage: vellox-render"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
    const Outcome help = render({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: vellox-render [-o OUT] [--status-line] FILE...", 0), 0u);
    EXPECT_FALSE(fs::exists(dir_ / "A.png"));
}

TEST_F(AppsTest, AnUnwritablePictureIsAnError) {
    writeFile("A.RIP", kLetterScene);
    const Outcome run = render({"-o", "missing-dir/a.png", "A.RIP"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("cannot write the PNG file"), std::string::npos) << run.err;
}

#ifdef VELLOX_HAVE_VIEWER
TEST_F(AppsTest, TheViewerWithoutADisplayRefusesToStart) {
    writeFile("A.RIP", kLetterScene);
    const auto env = childEnvironment({"DISPLAY", "WAYLAND_DISPLAY"}, {"SDL_VIDEODRIVER=x11"});
    const Outcome run = runProgram(fs::path(VELLOX_BIN_DIR) / "vellox", {"A.RIP"}, dir_, env);
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.out.find("Vellox requires EGA or better graphics!\n"), std::string::npos)
        << run.out;

    const Outcome usage = runProgram(fs::path(VELLOX_BIN_DIR) / "vellox", {}, dir_, env);
    EXPECT_EQ(usage.status, 255);
    EXPECT_NE(usage.out.find("Syntax: Vellox <file specification>"), std::string::npos);
}

// The desktop viewer on a real X server: Xvfb, with xdotool typing and
// clicking. The window's title names the file whose status line is up, so
// each step waits until the viewer is ready for it.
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

// The colour (0xRRGGBB) of a pixel of a window, read from the X server.
std::optional<std::uint32_t> windowPixel(const std::string& display, const std::string& window,
                                         int x, int y) {
#ifdef VELLOX_HAVE_X11
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return std::nullopt;
    std::optional<std::uint32_t> colour;
    const Window id = std::stoul(window);
    if (XImage* image = XGetImage(connection, id, x, y, 1, 1, AllPlanes, ZPixmap)) {
        colour = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
    }
    XCloseDisplay(connection);
    return colour;
#else
    (void)display, (void)window, (void)x, (void)y;
    return std::nullopt;
#endif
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
    // The viewer's window once its title names `file`; empty when it does
    // not come within a generous bound.
    std::string windowShowing(const std::string& file) {
        for (int attempt = 0; attempt < 300; ++attempt) {
            const Outcome found = xdotool({"search", "--name", "^Vellox - " + file + "$"});
            if (found.status == 0 && !found.out.empty())
                return found.out.substr(0, found.out.find('\n'));
            ::usleep(100 * 1000);
        }
        return {};
    }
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

    fs::path xdotool_;
    std::unique_ptr<XServer> server_;
    std::vector<std::string> env_;
};

TEST_F(ViewerOnX, KeysAndAClickOnTheStatusLineWalkThroughTheFiles) {
    writeFile("A.RIP", "\x1b[44m\x01|E\r\n");
    for (const char* name : {"B.RIP", "C.RIP", "D.RIP"})
        writeFile(name, kLetterScene);
    const Started viewer =
        startProgram(fs::path(VELLOX_BIN_DIR) / "vellox", {"A.RIP", "B.RIP", "C.RIP", "D.RIP"},
                     dir_, env_, "-viewer");

    std::string window = windowShowing("A.RIP");
    ASSERT_FALSE(window.empty()) << "no window for A.RIP";
#ifdef VELLOX_HAVE_X11
    // A.RIP fills the screen with blue (the cursor block stands at the top
    // left); the picture fills the 640x480 window.
    for (auto [x, y] : {std::pair{40, 30}, std::pair{320, 240}, std::pair{634, 440}})
        EXPECT_EQ(windowPixel(server_->display(), window, x, y), 0x0000AAu) << x << "," << y;
#endif
    EXPECT_EQ(xdotool({"windowfocus", "--sync", window, "key", "Return"}).status, 0);

    window = windowShowing("B.RIP");
    ASSERT_FALSE(window.empty()) << "Return did not go on to B.RIP";
    // The window is 640x480 on this screen; its bottom rows are the status line.
    EXPECT_EQ(xdotool({"mousemove", "--window", window, "320", "477", "click", "1"}).status, 0);

    window = windowShowing("C.RIP");
    ASSERT_FALSE(window.empty()) << "a click on the status line did not go on to C.RIP";
    EXPECT_EQ(xdotool({"windowfocus", "--sync", window, "key", "Escape"}).status, 0);

    const Outcome run = viewerEnds(viewer);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Vellox "), std::string::npos);  // the banner
}
#endif

}  // namespace
}  // namespace vellox
