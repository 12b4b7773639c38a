// The animation writers: which frames a timeline of screens becomes, and
// GIF and animated PNG files read back frame by frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "animation_reader.h"
#include "platform/bgi/graphics.h"
#include "platform/image/animation.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using test::ReadAnimation;

using Palette16 = std::array<std::uint8_t, kAnimationColours>;
// One byte per pixel, 640 × 350 = 224,000 in all. The first factor is widened to std::size_t so
// that the product is computed in that type and not in int.
constexpr std::size_t kPixels = std::size_t{kAnimationWidth} * kAnimationHeight;

// Gives the tests the palette that bgi itself starts with, cut down to the byte per colour that
// the animation writer takes.
Palette16 defaultPalette() {
    Palette16 palette{};
    const bgi::Palette colours = bgi::Graphics::getdefaultpalette();
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<std::uint8_t>(colours.colours[i]);
    return palette;
}

// Takes the screen by value, so the caller's pixels stay as they were and several screens can be
// built from one blank. The box must lie inside the screen: nothing is clipped here, and one past
// the right edge would run on into the next row.
std::vector<std::uint8_t> withBox(std::vector<std::uint8_t> pixels, FrameRect box, int colour) {
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            pixels[static_cast<std::size_t>(y) * kAnimationWidth + x] =
                static_cast<std::uint8_t>(colour);
    return pixels;
}

TEST(ChangedRect, BoundsEveryChangedPixel) {
    const std::vector<std::uint8_t> blank(kPixels, 0);
    struct Case {
        std::vector<FrameRect> boxes;
        FrameRect expected;
    };
    // The two-box case shows that one rectangle spans separate changes: x runs from 3 to 609 and y
    // from 5 to 309, hence {3, 5, 607, 305}. The 1x1 boxes at both extreme corners catch bounds
    // that are off by one, and equal screens give the empty rectangle.
    const Case cases[] = {
        {{}, {0, 0, 0, 0}},
        {{{0, 0, 1, 1}}, {0, 0, 1, 1}},
        {{{639, 349, 1, 1}}, {639, 349, 1, 1}},
        {{{10, 20, 5, 3}}, {10, 20, 5, 3}},
        {{{600, 5, 10, 1}, {3, 300, 1, 10}}, {3, 5, 607, 305}},
        {{{0, 0, 640, 350}}, {0, 0, 640, 350}},
    };
    for (const Case& c : cases) {
        // Each case starts again from the blank screen, while the boxes within a case add up.
        std::vector<std::uint8_t> after = blank;
        for (const FrameRect& box : c.boxes)
            after = withBox(after, box, 9);
        EXPECT_EQ(changedRect(blank, after), c.expected) << c.boxes.size();
    }
}

// What the writer hands the format, frame by frame.
struct Written {
    FrameRect rect;
    bool newPalette;
    // The frame's duration, counted in units of the encoder's tickMicros().
    std::int64_t ticks;
    std::uint8_t firstPixel;
    bool operator==(const Written&) const = default;
};

// Takes the place of a file format behind AnimationWriter, so the merging and timing can be
// checked without reading a file back.
class RecordingEncoder : public FrameEncoder {
  public:
    explicit RecordingEncoder(std::vector<Written>& log) : log_(log) {}
    // A tick of 10 ms, so 300'000 microseconds in the cases below come to 30 ticks.
    std::int64_t tickMicros() const override { return 10'000; }
    bool writeFrame(const AnimationPicture& picture, const FrameRect& changed, bool newPalette,
                    std::int64_t ticks) override {
        log_.push_back({changed, newPalette, ticks, picture.pixels[0]});
        return true;
    }
    bool finish() override { return true; }

  private:
    // Only a reference: the vector must outlive the writer that owns this encoder.
    std::vector<Written>& log_;
};

TEST(AnimationWriter, MergesSkipsAndCutsFramesOnTheTimeline) {
    const std::vector<std::uint8_t> blank(kPixels, 0);
    const std::vector<std::uint8_t> box = withBox(blank, {100, 50, 20, 10}, 4);
    const std::vector<std::uint8_t> corner = withBox(blank, {0, 0, 2, 2}, 1);
    Palette16 changed = defaultPalette();
    // The box is drawn in colour 4, so this entry alone recolours the box and leaves the
    // background and the corner as they are.
    changed[4] = 0x3F;
    struct Step {
        // Points at one of the screens above, which must live as long as the cases do.
        const std::vector<std::uint8_t>* pixels;
        Palette16 palette;
        std::int64_t startMicros;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Where the timeline stops. The last screen has no successor, so its delay is counted up
        // to here.
        std::int64_t endMicros;
        std::vector<Written> expected;
    };
    const Palette16 normal = defaultPalette();
    const FrameRect whole{0, 0, 640, 350};
    // A dropped screen leaves its start time to the next: the corner from 500'000 to 503'000 is
    // under a tick, so the box lasts from 500'000 to 600'000, 10 ticks, and its rectangle is
    // measured against the blank screen still shown. In the palette case, going from box to corner
    // touches both, hence {0, 0, 120, 60}; the return to the normal palette recolours no pixel on
    // the screen, as colour 4 is gone, so the frame shrinks to one pixel but still carries the
    // palette.
    const Case cases[] = {
        {"a run of equal screens is one frame with the summed delay",
         {{&blank, normal, 0},
          {&blank, normal, 100'000},
          {&blank, normal, 200'000},
          {&box, normal, 300'000},
          {&box, normal, 400'000}},
         1'000'000,
         {{whole, false, 30, 0}, {{100, 50, 20, 10}, false, 70, 0}}},
        {"a screen shown for less than a tick gives its place to the next",
         {{&blank, normal, 0}, {&corner, normal, 500'000}, {&box, normal, 503'000}},
         600'000,
         {{whole, false, 50, 0}, {{100, 50, 20, 10}, false, 10, 0}}},
        {"a palette change stores the pixels whose colours it changed",
         {{&box, normal, 0},
          {&box, changed, 200'000},
          {&corner, changed, 300'000},
          {&corner, normal, 400'000}},
         500'000,
         {{whole, false, 20, 0},
          {{100, 50, 20, 10}, true, 10, 0},
          {{0, 0, 120, 60}, false, 10, 0},
          {{0, 0, 1, 1}, true, 10, 0}}},
        {"a screen that goes back to what is shown still keeps its delay",
         {{&blank, normal, 0}, {&corner, normal, 100'000}, {&blank, normal, 103'000}},
         400'000,
         {{whole, false, 10, 0}, {{0, 0, 1, 1}, false, 30, 0}}},
        {"the last frame lasts at least a tick", {{&corner, normal, 0}}, 0, {{whole, false, 1, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<Written> log;
        // The writer takes ownership of the encoder. The log is declared first, so it is destroyed
        // after both.
        AnimationWriter writer(std::make_unique<RecordingEncoder>(log));
        for (const Step& step : c.steps)
            writer.addPicture(*step.pixels, step.palette, step.startMicros);
        ASSERT_TRUE(writer.finish(c.endMicros)) << c.name;
        // Must stop the test on a mismatch, since the loop below indexes both lists by the log's
        // size.
        ASSERT_EQ(log.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].rect, c.expected[i].rect) << c.name << ", frame " << i;
            EXPECT_EQ(log[i].newPalette, c.expected[i].newPalette) << c.name << ", frame " << i;
            EXPECT_EQ(log[i].ticks, c.expected[i].ticks) << c.name << ", frame " << i;
        }
    }
}

class AnimationFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // directories.
        dir_ = fs::temp_directory_path() /
               ("vellox-animation-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that ended without TearDown may have left under the same
        // name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Black, then a box, then the box's colour changed by the palette,
    // then held: three frames of known rectangles and delays.
    bool writeThreeFrames(const fs::path& path, std::int64_t endMicros) {
        // The path's extension picks the format. Null means that no encoder could be had, and it
        // must not reach the writer.
        std::unique_ptr<FrameEncoder> encoder = openFrameEncoder(path);
        if (!encoder) return false;
        AnimationWriter writer(std::move(encoder));
        // The start times fix the first two delays at 500 and 750 ms; the third frame lasts from
        // 1'250'000 to endMicros, so an end of 4'250'000 gives 3000 ms.
        writer.addPicture(blank_, defaultPalette(), 0);
        writer.addPicture(box_, defaultPalette(), 500'000);
        writer.addPicture(box_, changedPalette(), 1'250'000);
        return writer.finish(endMicros);
    }
    static Palette16 changedPalette() {
        Palette16 palette = defaultPalette();
        palette[4] = 0x3F;  // the box turns white
        return palette;
    }
    // The three pictures as 0xRRGGBB, to compare with what a file shows.
    std::vector<std::uint32_t> rgb(const std::vector<std::uint8_t>& pixels,
                                   const Palette16& palette) const {
        std::vector<std::uint32_t> out;
        out.reserve(pixels.size());
        for (std::uint8_t p : pixels)
            out.push_back(bgi::egaToRgb(palette[p]));
        return out;
    }
    void expectThreeFrames(const ReadAnimation& animation, std::int64_t lastDelayMs) {
        EXPECT_EQ(animation.width, 640);
        EXPECT_EQ(animation.height, 350);
        // In both formats a count of 0 means that the animation repeats without end.
        EXPECT_EQ(animation.loops, 0);
        ASSERT_EQ(animation.frames.size(), 3u);
        const FrameRect whole{0, 0, 640, 350};
        EXPECT_EQ(animation.frames[0].rect, whole);
        EXPECT_EQ(animation.frames[1].rect, (FrameRect{30, 40, 50, 20}));
        EXPECT_EQ(animation.frames[2].rect, (FrameRect{30, 40, 50, 20}));  // the box recoloured
        EXPECT_EQ(animation.frames[0].delayMs, 500);
        EXPECT_EQ(animation.frames[1].delayMs, 750);
        EXPECT_EQ(animation.frames[2].delayMs, lastDelayMs);
        // What is compared is the whole screen after each frame has been laid over the ones
        // before, not just the frame's own rectangle.
        EXPECT_TRUE(animation.frames[0].shown == rgb(blank_, defaultPalette()));
        EXPECT_TRUE(animation.frames[1].shown == rgb(box_, defaultPalette()));
        EXPECT_TRUE(animation.frames[2].shown == rgb(box_, changedPalette()));
    }

    fs::path dir_;
    std::vector<std::uint8_t> blank_ = std::vector<std::uint8_t>(kPixels, 0);
    // Built from blank_, which must therefore stay declared before it.
    std::vector<std::uint8_t> box_ = withBox(blank_, {30, 40, 50, 20}, 4);
};

TEST_F(AnimationFiles, AGifReadsBackFrameByFrame) {
    // The upper-case extension is deliberate here: it has to select the GIF format just as ".gif"
    // does in the next test.
    ASSERT_TRUE(writeThreeFrames(dir_ / "A.GIF", 4'250'000));
    const std::optional<ReadAnimation> gif = test::readGif(dir_ / "A.GIF");
    ASSERT_TRUE(gif);
    expectThreeFrames(*gif, 3000);
    // The second frame still uses the default palette, so it needs no colour table of its own.
    EXPECT_FALSE(gif->frames[1].localColours);
    EXPECT_TRUE(gif->frames[2].localColours);  // the changed palette
    EXPECT_EQ(fs::status(dir_ / "A.GIF").permissions() & fs::perms::others_read,
              fs::perms::others_read);
}

TEST_F(AnimationFiles, AGifDelayLongerThanTheFormatHoldsGoesOnInUnchangedFrames) {
    // 700 s on the last frame: 655.35 s, then the rest in a one-pixel frame.
    ASSERT_TRUE(writeThreeFrames(dir_ / "long.gif", 701'250'000));
    const std::optional<ReadAnimation> gif = test::readGif(dir_ / "long.gif");
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->frames.size(), 4u);
    EXPECT_EQ(gif->frames[2].delayMs, 655'350);
    // A GIF delay is a 16-bit count of hundredths of a second, so 65,535 × 10 ms = 655,350 ms is
    // the most one frame holds, and 44,650 ms are left for this one.
    EXPECT_EQ(gif->frames[3].delayMs, 700'000 - 655'350);
    EXPECT_EQ(gif->frames[3].rect, (FrameRect{0, 0, 1, 1}));
    // The extra frame only carries time; the picture must not change with it.
    EXPECT_TRUE(gif->frames[3].shown == gif->frames[2].shown);
}

TEST_F(AnimationFiles, AnAnimatedPngReadsBackWithTheLastFrameAsItsPlainImage) {
    ASSERT_TRUE(writeThreeFrames(dir_ / "a.png", 4'250'000));
    std::string problem;
    const std::optional<ReadAnimation> png = test::readApng(dir_ / "a.png", &problem);
    ASSERT_TRUE(png) << problem;
    expectThreeFrames(*png, 3000);
    EXPECT_TRUE(png->plainImage == rgb(box_, changedPalette()));
    // A reader that knows no animation sees an ordinary picture.
    const std::optional<IndexedImage> plain = readIndexedPng(dir_ / "a.png");
    ASSERT_TRUE(plain);
    // Two separate readers, one that follows the animation and one that does not, must agree on
    // the colours of the plain image.
    EXPECT_TRUE(test::rgbOf(*plain) == png->plainImage);
}

TEST_F(AnimationFiles, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
    EXPECT_FALSE(writeThreeFrames(dir_ / "missing" / "a.gif", 1'000'000));
    EXPECT_FALSE(writeThreeFrames(dir_ / "missing" / "a.png", 1'000'000));
    // An extension that is neither GIF nor PNG gives no encoder, even though the directory can be
    // written.
    EXPECT_EQ(openFrameEncoder(dir_ / "a.jpg"), nullptr);
    // Covers all three attempts: no partial file is left, and the "missing" directory was not
    // created on the way.
    EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace vellox
