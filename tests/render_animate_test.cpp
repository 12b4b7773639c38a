// vellox-render's animations: which frames the scene's clock gives, what a
// wait and a palette change look like, the end at --max-seconds, and the
// last frame against the still picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "animation_reader.h"
#include "convert/animate.h"
#include "platform/bgi/graphics.h"
#include "platform/image/png_image.h"
#include "render.h"
#include "scene/byte_source.h"
#include "support/render_test.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using test::ReadAnimation;

// Tests copy this tree into dir_ before rendering, because the renderer is given relative names
// and its output files are looked for under dir_.
const fs::path kExamples = fs::path(VELLOX_SOURCE_DIR) / "examples";

// A full-screen bar in a colour (a hex digit), drawn by a scene line.
std::string fullBar(char colour) {
    // The numbers in the scene line are base 36: HR is 17*36+27 = 639 and 9P is 9*36+25 = 349, so
    // the bar runs from (0,0) to the last pixel of the 640x350 screen. The colour digit follows a
    // fixed 0, which makes '4' the two-digit number 04.
    return std::string("!|S010") + colour + "|B0000HR9P\r\n";
}
constexpr char kPause[] = "\x0f\x0f!";
// Colours are packed as 0xRRGGBB, the form in which ReadFrame::shown holds them. These two are
// what scene colours 1 and 4 look like as long as the palette is unchanged.
constexpr std::uint32_t kBlue = 0x0000AA;
constexpr std::uint32_t kRed = 0xAA0000;

std::uint32_t centreOf(const test::ReadFrame& frame) {
    // The pixels lie row by row, so this is column 320 of row 175. The fixed row length of 640
    // makes the function valid only for frames that are neither scaled nor of another width.
    return frame.shown[175 * 640 + 320];
}

std::int64_t totalMs(const ReadAnimation& animation) {
    std::int64_t total = 0;
    for (const auto& frame : animation.frames)
        total += frame.delayMs;
    return total;
}

class RenderAnimate : public RenderTest {
  protected:
    // Keeps both output streams of the latest run only. A test that renders several times has to
    // check out_ and err_ before its next call, and a failed assertion prints the messages of the
    // run just made.
    int render(const std::vector<std::string>& args) {
        const RenderResult run = runRender(args);
        out_ = run.out;
        err_ = run.err;
        return run.status;
    }

    std::string out_;
    std::string err_;
};

// The scene's clock driven by hand: bytes, a sound, a pause and the file's
// end, with the screen changed in between.
TEST_F(RenderAnimate, FramesAreTheScreenAtEachFrameTimeWithWaitsHeld) {
    // Ten frames a second puts the frame times 100 ms apart, and the hold of one second is what
    // the pause and the end of the file each add to the clock.
    convert::AnimateOptions options;
    options.framesPerSecond = 10;
    options.holdMicros = 1'000'000;
    convert::Animation animation(options, dir_ / "a.gif");
    std::ostringstream err;
    ASSERT_TRUE(animation.open(err));
    HeadlessHost host;
    animation.attach(host);
    bgi::Graphics screen;
    auto box = [&screen](int x, int y) {
        for (int dy = 0; dy < 10; ++dy)
            for (int dx = 0; dx < 10; ++dx)
                screen.putpixel(x + dx, y + dy, 4);
    };
    // A frame shows the screen as it stood when the clock passed its time, so drawing must come
    // between the waits. This wait passes time 0 with nothing drawn; the box that follows is first
    // seen when the next wait passes 0.1 s.
    host.awaitSceneByte(screen, 50'000);  // 0.05 s: the frame at 0 is blank
    box(10, 10);
    host.awaitSceneByte(screen, 200'000);  // 0.25 s: the box is in the frame at 0.1
    box(100, 10);
    host.delayMs(2000, screen);  // 2.25 s: the second box from 0.3 on
    (void)host.readKey(screen);  // a pause: held for a second, merged with the frame before
    box(200, 10);
    host.awaitSceneByte(screen, 100'000);             // 3.35 s with the hold: the third box at 3.3
    animation.stillTaken(screen, "X.RIP");            // the end of the file: held for a second
    host.waitForKeyOr(screen, [] { return false; });  // the file loop's wait is that moment
    ASSERT_TRUE(animation.finish(err)) << err.str();

    const std::optional<ReadAnimation> gif = test::readGif(dir_ / "a.gif");
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->frames.size(), 4u);
    // The frames begin at 0, 0.1, 0.3 and 3.3 s, which gives the first three delays. The last has
    // the 50 ms left until 3.35 s and the hold of 1000 ms. The sum, 4350 ms, leaves no room for a
    // second hold from waitForKeyOr.
    const std::int64_t delays[] = {100, 200, 3000, 1050};
    // After the full first frame, each frame stores just the rectangle that changed, here the one
    // box drawn since the frame before.
    const FrameRect rects[] = {
        {0, 0, 640, 350}, {10, 10, 10, 10}, {100, 10, 10, 10}, {200, 10, 10, 10}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(gif->frames[i].delayMs, delays[i]) << "frame " << i;
        EXPECT_EQ(gif->frames[i].rect, rects[i]) << "frame " << i;
    }
    EXPECT_TRUE(err.str().empty()) << err.str();
}

// The limit cuts off the scene's own time but not the closing hold: one second of scene and two
// seconds of hold make three seconds in all, although the host goes on reporting time long after
// the limit.
TEST_F(RenderAnimate, AnAnimationLongerThanTheLimitEndsThereAndIsStillWritten) {
    convert::AnimateOptions options;
    options.holdMicros = 2'000'000;
    options.maxMicros = 1'000'000;
    convert::Animation animation(options, dir_ / "a.png");
    std::ostringstream err;
    ASSERT_TRUE(animation.open(err));
    HeadlessHost host;
    animation.attach(host);
    bgi::Graphics screen;
    host.awaitSceneByte(screen, 500'000);
    screen.putpixel(5, 5, 2);
    for (int i = 0; i < 100'000; ++i)
        host.delayMs(1000, screen);  // a day of sounds
    // This pixel is drawn far beyond the limit of one second, so it must not show up in the file.
    // The rectangle of the last frame, one pixel at (5,5), proves that it did not.
    screen.putpixel(6, 6, 3);
    host.awaitSceneByte(screen, 500'000);
    animation.stillTaken(screen, "LONG.RIP");
    ASSERT_TRUE(animation.finish(err));
    EXPECT_NE(err.str().find("LONG.RIP: the animation ends at 1 s"), std::string::npos)
        << err.str();
    // The message also says how far into the scene the limit fell. One awaitSceneByte call came
    // before the long sounds, and the second came after the limit had passed.
    EXPECT_NE(err.str().find("at byte 1 of the file"), std::string::npos) << err.str();
    std::string problem;
    // The ending of the name given to Animation chooses the format: this test reads an animated
    // PNG back, where the test above used a .gif name and got a GIF.
    const std::optional<ReadAnimation> png = test::readApng(dir_ / "a.png", &problem);
    ASSERT_TRUE(png) << problem;
    ASSERT_EQ(png->frames.size(), 2u);
    EXPECT_EQ(png->frames[0].delayMs, 500);
    EXPECT_EQ(png->frames[1].delayMs, 500 + 2000);  // to the limit, then held
    EXPECT_EQ(png->frames[1].rect, (FrameRect{5, 5, 1, 1}));
}

TEST_F(RenderAnimate, TheLastFrameIsTheStillPictureOfEachExample) {
    fs::copy(kExamples, dir_, fs::copy_options::recursive);
    // The loop walks the source tree and not the copy, since each round adds pictures to dir_ and
    // a directory iterator need not cope with entries that appear while it runs. Subdirectories
    // such as art are not entered.
    for (const auto& entry : fs::directory_iterator(kExamples)) {
        const std::string scene = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if (extension != ".RIP" && extension != ".ANS") continue;
        for (const char* animationName : {"anim.gif", "anim.png"}) {
            // Without --mode scene the .ANS files would be drawn as art; forced to scene mode they
            // arrive byte by byte at 2400 baud like the .RIP files, which is what gives them
            // several frames.
            ASSERT_EQ(render({"--mode", "scene", "--baud", "2400", "--animate", animationName, "-o",
                              "still.png", scene}),
                      render::kExitOk)
                << scene << ": " << err_;
            // Standard output names the still picture first and the animation second, whatever the
            // order of the options.
            EXPECT_EQ(out_, std::string("still.png\n") + animationName + "\n");
            const auto still = readIndexedPng(dir_ / "still.png");
            ASSERT_TRUE(still) << scene;
            std::string problem;
            // Only the APNG reader reports a problem text, so for a GIF that cannot be read the
            // failure message ends after the file name.
            const std::optional<ReadAnimation> animation =
                std::string(animationName) == "anim.gif"
                    ? test::readGif(dir_ / animationName)
                    : test::readApng(dir_ / animationName, &problem);
            ASSERT_TRUE(animation) << scene << " " << animationName << " " << problem;
            ASSERT_FALSE(animation->frames.empty());
            EXPECT_GT(animation->frames.size(), 2u) << scene << ": drawn in steps";
            EXPECT_TRUE(animation->frames.back().shown == test::rgbOf(*still))
                << scene << " " << animationName;
            // No --hold is given, so this is the default hold of three seconds. The exact value
            // also shows that no scene time is mixed into the last frame.
            EXPECT_EQ(animation->frames.back().delayMs, 3000) << scene << " " << animationName;
        }
    }
}

// A piece in art mode is held as a wait is: its blinking text (without iCE
// colours) alternates the two phases every 16 of the VGA's 70 frames, the
// text shown last, as the still; with iCE colours nothing blinks. A piece
// of 24-bit colour, or a scene after art of another size, is left out with
// a message.
TEST_F(RenderAnimate, BlinkingArtAlternatesItsPhases) {
    fs::copy(kExamples, dir_, fs::copy_options::recursive);
    // One phase lasts 16/70 s, about 228.6 ms, so the default hold of 3000 ms has room for 13 of
    // them. The odd number makes the first and last frames the same phase, the one the still
    // picture shows. Without blinking a single frame is enough.
    const struct {
        const char* file;
        std::size_t frames;
    } cases[] = {{"COLORS.ANS", 13}, {"art/ICE.ANS", 1}};
    for (const auto& c : cases) {
        for (const char* animationName : {"anim.gif", "anim.png"}) {
            ASSERT_EQ(render({"--animate", animationName, "-o", "still.png", c.file}),
                      render::kExitOk)
                << c.file << ": " << err_;
            const auto still = readIndexedPng(dir_ / "still.png");
            ASSERT_TRUE(still) << c.file;
            std::string problem;
            const std::optional<ReadAnimation> animation =
                std::string(animationName) == "anim.gif"
                    ? test::readGif(dir_ / animationName)
                    : test::readApng(dir_ / animationName, &problem);
            ASSERT_TRUE(animation) << c.file << " " << problem;
            ASSERT_EQ(animation->frames.size(), c.frames) << c.file << " " << animationName;
            EXPECT_EQ(animation->width, still->width) << c.file;
            EXPECT_TRUE(animation->frames.back().shown == test::rgbOf(*still)) << c.file;
            // Frames 1 and 2 exist only in the blinking case. The tolerance of 10 ms is there
            // because GIF counts delays in hundredths of a second, so 228.6 ms can only be stored
            // as 220 or 230.
            if (c.frames > 1) {
                EXPECT_FALSE(animation->frames[1].shown == animation->frames[0].shown);
                EXPECT_TRUE(animation->frames[2].shown == animation->frames[0].shown);
                EXPECT_NEAR(animation->frames[0].delayMs, 229, 10) << animationName;
            }
        }
    }
    EXPECT_EQ(render({"--animate", "t.gif", "art/TRUECOL.ANS"}), render::kExitFailed);
    EXPECT_NE(err_.find("TRUECOL.ANS: not in the animation: it uses 24-bit colour"),
              std::string::npos)
        << err_;
    // The first file fixes the frame size for the whole animation. Leaving out the second still
    // ends in success because COLORS.ANS is in the file, while the run above failed with its sole
    // input left out.
    EXPECT_EQ(render({"--animate", "m.gif", "COLORS.ANS", "SHAPES.RIP"}), render::kExitOk);
    EXPECT_NE(err_.find("SHAPES.RIP: not in the animation: its picture is 640x350, the "
                        "animation's frames 640x624"),
              std::string::npos)
        << err_;
}

// Frames are scaled as the still pictures are: at the desktop's 4:3 shape
// and twice that, the last frame is the still picture of the same size.
TEST_F(RenderAnimate, FramesAreScaledAsThePicturesAre) {
    fs::copy(kExamples, dir_, fs::copy_options::recursive);
    for (const char* animationName : {"anim.gif", "anim.png"}) {
        ASSERT_EQ(render({"--baud", "14400", "--aspect", "--scale", "2", "--animate", animationName,
                          "-o", "still.png", "SHAPES.RIP"}),
                  render::kExitOk)
            << err_;
        const auto still = readIndexedPng(dir_ / "still.png");
        ASSERT_TRUE(still);
        std::string problem;
        const std::optional<ReadAnimation> animation =
            std::string(animationName) == "anim.gif"
                ? test::readGif(dir_ / animationName)
                : test::readApng(dir_ / animationName, &problem);
        ASSERT_TRUE(animation) << animationName << " " << problem;
        // The 640x350 screen is stretched to 640x480 by --aspect and then doubled by --scale 2,
        // which gives 1280x960.
        EXPECT_EQ(animation->width, 1280) << animationName;
        EXPECT_EQ(animation->height, 960) << animationName;
        ASSERT_GT(animation->frames.size(), 2u) << animationName;
        EXPECT_TRUE(animation->frames.back().shown == test::rgbOf(*still)) << animationName;
    }
}

// The second command changes what entry 1 looks like and no pixel's index. An animation that
// compared indexes alone would miss it, so the test demands a full-screen frame that carries its
// own colour table.
TEST_F(RenderAnimate, APaletteChangeMidSceneIsAFrameWithItsOwnColours) {
    writeFile("PAL.RIP", fullBar('1') + "!|a0104\r\n");  // blue, then entry 1 made red
    ASSERT_EQ(render({"--baud", "300", "--animate", "pal.gif", "PAL.RIP"}), render::kExitOk)
        << err_;
    const std::optional<ReadAnimation> gif = test::readGif(dir_ / "pal.gif");
    ASSERT_TRUE(gif);
    // The search for red starts at the blue frame, so the test fails if the bar is shown only
    // after the palette change or if the colours come in the wrong order.
    const auto blue = std::find_if(gif->frames.begin(), gif->frames.end(),
                                   [](const auto& f) { return centreOf(f) == kBlue; });
    ASSERT_NE(blue, gif->frames.end());
    EXPECT_FALSE(blue->localColours);
    // The change recolours the whole screen, in a frame of its own colours.
    const auto red =
        std::find_if(blue, gif->frames.end(), [](const auto& f) { return centreOf(f) == kRed; });
    ASSERT_NE(red, gif->frames.end());
    EXPECT_TRUE(red->localColours);
    EXPECT_EQ(red->rect, (FrameRect{0, 0, 640, 350}));
    EXPECT_EQ(centreOf(gif->frames.back()), kRed);
    EXPECT_TRUE(gif->frames.back().localColours);
}

// The pause falls between two full-screen bars, so the time the centre stays blue measures it. The
// options are written as --name=value here, and the hold is a fraction of a second.
TEST_F(RenderAnimate, APauseIsShownForTheHoldAndTheSceneGoesOn) {
    writeFile("P.RIP", fullBar('1') + kPause + "\r\n" + fullBar('4'));
    ASSERT_EQ(render({"--baud=9600", "--animate=p.gif", "--hold=2.5", "P.RIP"}), render::kExitOk)
        << err_;
    const std::optional<ReadAnimation> gif = test::readGif(dir_ / "p.gif");
    ASSERT_TRUE(gif);
    // The time is summed over all blue frames, as it may be split among several. The 200 ms
    // allowed above the hold cover the bytes of the second bar still to arrive and the rounding to
    // frame times.
    std::int64_t blueMs = 0;
    for (const auto& frame : gif->frames)
        if (centreOf(frame) == kBlue) blueMs += frame.delayMs;
    EXPECT_GE(blueMs, 2500);
    EXPECT_LT(blueMs, 2700);
    EXPECT_EQ(centreOf(gif->frames.back()), kRed);
    EXPECT_EQ(gif->frames.back().delayMs, 2500);
}

// At 25 frames a second, two minutes would be 3000 frames if each frame time were written. Times
// at which nothing changed must lengthen the frame before them instead, which the bound of six
// frames checks.
TEST_F(RenderAnimate, MinutesOfSoundWithoutDrawingCostOneFrame) {
    std::string scene = fullBar('1');
    for (int i = 0; i < 64; ++i)
        scene += "!|1\x1b$ALARM$\r\n";  // two minutes in all
    scene += fullBar('4');
    writeFile("QUIET.RIP", scene);
    ASSERT_EQ(render({"--baud", "2400", "--animate", "q.gif", "--fps", "25", "QUIET.RIP"}),
              render::kExitOk)
        << err_;
    const std::optional<ReadAnimation> gif = test::readGif(dir_ / "q.gif");
    ASSERT_TRUE(gif);
    EXPECT_LE(gif->frames.size(), 6u);
    const auto longest =
        std::max_element(gif->frames.begin(), gif->frames.end(),
                         [](const auto& a, const auto& b) { return a.delayMs < b.delayMs; });
    // All 64 sounds of 1875 ms, 120000 ms together, have to fall into one frame. GIF can hold
    // that, since its 16-bit delay in hundredths reaches 655.35 s.
    EXPECT_GE(longest->delayMs, 64 * 1875);
    EXPECT_EQ(centreOf(*longest), kBlue);
    // The expected length is the time the line needs for the scene's bytes at 2400 baud, the
    // sounds, and the default hold of 3000 ms. The tolerance of 40 ms is one frame at 25 frames a
    // second.
    EXPECT_NEAR(static_cast<double>(totalMs(*gif)),
                static_cast<double>(lineMicrosFor(scene.size(), 2400)) / 1000.0 + 64 * 1875 + 3000,
                40.0);
}

TEST_F(RenderAnimate, WrongAnimationOptionsAreUsageErrors) {
    writeFile("A.RIP", fullBar('1'));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The numbers lie just outside the allowed ranges, such as 299 and 115201 for the baud rate,
    // and "24OO" has two letters O, so a value that merely starts with digits is refused too. The
    // last case ends the command line right after an option that wants a value.
    const Case cases[] = {
        {{"--baud", "2400", "A.RIP"}, "--baud needs --animate"},
        {{"--fps", "5", "A.RIP"}, "--fps needs --animate"},
        {{"--animate", "a.jpg", "A.RIP"}, "must end in .gif"},
        {{"--animate", "a.gif", "--baud", "299", "A.RIP"}, "from 300 to 115200"},
        {{"--animate", "a.gif", "--baud", "115201", "A.RIP"}, "from 300 to 115200"},
        {{"--animate", "a.gif", "--baud", "24OO", "A.RIP"}, "from 300 to 115200"},
        {{"--animate", "a.gif", "--fps", "0", "A.RIP"}, "from 1 to 100"},
        {{"--animate", "a.gif", "--fps", "101", "A.RIP"}, "from 1 to 100"},
        {{"--animate", "a.gif", "--hold", "-1", "A.RIP"}, "--hold needs seconds"},
        {{"--animate", "a.gif", "--max-seconds", "0", "A.RIP"}, "--max-seconds needs"},
        {{"A.RIP", "--animate"}, "needs an argument"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render(c.args), render::kExitUsage) << c.message;
        EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    }
    // None of the refused command lines may leave a file behind. This has to be checked before the
    // valid run below, which creates a.gif.
    EXPECT_FALSE(fs::exists(dir_ / "a.gif"));
    // Without -o, an animation writes no still picture.
    ASSERT_EQ(render({"--animate", "a.gif", "A.RIP"}), render::kExitOk) << err_;
    EXPECT_EQ(out_, "a.gif\n");
    EXPECT_FALSE(fs::exists(dir_ / "A.png"));
}

}  // namespace
}  // namespace vellox
