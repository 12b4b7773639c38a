// vellox-thumbnailer's own code: its command line, the input it accepts,
// the 4:3 size and the area scaling that keeps thin lines and dithered fills.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "thumbnailer.h"

namespace vellox::thumbnail {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 350;

// The default EGA palette as 0xRRGGBB.
constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

std::uint32_t rgbAt(const RgbImage& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
    return static_cast<std::uint32_t>(image.rgb[i] << 16 | image.rgb[i + 1] << 8 |
                                      image.rgb[i + 2]);
}

TEST(ThumbnailTest, TheLongerSideIsTheWidthAndTheShapeIsFourByThree) {
    const std::array<std::array<int, 3>, 6> cases = {{
        {128, 128, 96},
        {256, 256, 192},
        {1024, 1024, 768},
        {100, 100, 75},
        {10, 10, 8},
        {1, 1, 1},
    }};
    for (const auto& [size, width, height] : cases) {
        EXPECT_EQ(thumbnailSize(size).widthPx, width) << size;
        EXPECT_EQ(thumbnailSize(size).heightPx, height) << size;
    }
}

TEST(ThumbnailTest, APlainColourStaysExactlyThatColourAtEverySize) {
    for (std::uint8_t colour = 0; colour < 16; ++colour) {
        const std::vector<std::uint8_t> screen(kWidth * kHeight, colour);
        for (int size : {1, 97, 128, 1000}) {
            const RgbImage image =
                scaleByArea(screen, kWidth, kHeight, kPalette, thumbnailSize(size));
            ASSERT_EQ(image.rgb.size(), static_cast<std::size_t>(image.width) * image.height * 3);
            for (int y = 0; y < image.height; y += 7)
                for (int x = 0; x < image.width; x += 5)
                    ASSERT_EQ(rgbAt(image, x, y), kPalette[colour])
                        << "colour " << int(colour) << " at size " << size;
        }
    }
}

// A dither of black and white reads as a grey as bright as the pattern on a
// monitor (half the light: 0xBC), not as the darker 0x80 of averaged values,
// and not as one of its two colours, as picking every fifth pixel would give.
TEST(ThumbnailTest, ADitherKeepsItsBrightness) {
    std::vector<std::uint8_t> screen(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            screen[static_cast<std::size_t>(y) * kWidth + x] = (x + y) % 2 ? 15 : 0;
    const RgbImage image = scaleByArea(screen, kWidth, kHeight, kPalette, thumbnailSize(128));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t grey = rgbAt(image, x, y);
            ASSERT_GE(grey & 0xFF, 0xBAu) << x << "," << y;
            ASSERT_LE(grey & 0xFF, 0xBEu) << x << "," << y;
            ASSERT_EQ(grey >> 16, grey & 0xFF);
        }
}

// A line one pixel wide is five times thinner than a thumbnail pixel at
// 128: it still shows, faintly, in every row it crosses, and nowhere else.
TEST(ThumbnailTest, AThinLineIsBlendedInNotDropped) {
    std::vector<std::uint8_t> screen(kWidth * kHeight, 0);
    const int lineX = 322;  // inside thumbnail column 64 (source 320..324)
    for (int y = 0; y < kHeight; ++y)
        screen[static_cast<std::size_t>(y) * kWidth + lineX] = 15;
    const RgbImage image = scaleByArea(screen, kWidth, kHeight, kPalette, thumbnailSize(128));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t colour = rgbAt(image, x, y);
            if (x == 64) {
                ASSERT_GT(colour & 0xFF, 0x40u) << y;  // a fifth of white's light
                ASSERT_LT(colour & 0xFF, 0xFFu) << y;
            } else {
                ASSERT_EQ(colour, 0u) << x << "," << y;
            }
        }
}

// Made larger, each screen pixel covers several thumbnail pixels: the two
// halves of the screen keep their colours exactly and meet in one column.
TEST(ThumbnailTest, EnlargingKeepsTheColoursOfEachHalf) {
    std::vector<std::uint8_t> screen(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            screen[static_cast<std::size_t>(y) * kWidth + x] = x < kWidth / 2 ? 1 : 14;
    const RgbImage image = scaleByArea(screen, kWidth, kHeight, kPalette, thumbnailSize(1024));
    for (int y = 0; y < image.height; y += 3) {
        EXPECT_EQ(rgbAt(image, 0, y), kPalette[1]);
        EXPECT_EQ(rgbAt(image, 511, y), kPalette[1]);
        EXPECT_EQ(rgbAt(image, 512, y), kPalette[14]);
        EXPECT_EQ(rgbAt(image, 1023, y), kPalette[14]);
    }
}

TEST(ThumbnailTest, TheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        Request request;
        int size;
        std::string error;  // a part of the message
    };
    const Case cases[] = {
        {{"-s", "128", "in.rip", "out.png"}, Request::Thumbnail, 128, ""},
        {{"in.rip", "--size=256", "out.png"}, Request::Thumbnail, 256, ""},
        {{"-s512", "in.rip", "-"}, Request::Thumbnail, 512, ""},
        {{"--size", "64", "--", "-in.rip", "out.png"}, Request::Thumbnail, 64, ""},
        {{"--help"}, Request::Help, 0, ""},
        {{"in.rip", "out.png"}, Request::UsageError, 0, "size is missing"},
        {{"-s", "0", "in.rip", "out.png"}, Request::UsageError, 0, "from 1 to 4096"},
        {{"-s", "4097", "in.rip", "out.png"}, Request::UsageError, 0, "from 1 to 4096"},
        {{"-s", "12x", "in.rip", "out.png"}, Request::UsageError, 0, "not \"12x\""},
        {{"-s"}, Request::UsageError, 0, "needs an argument"},
        {{"-s", "128", "in.rip"}, Request::UsageError, 0, "one INPUT and one OUTPUT"},
        {{"-s", "128", "a", "b", "c"}, Request::UsageError, 0, "one INPUT and one OUTPUT"},
        {{"-s", "128", "-", "out.png"}, Request::UsageError, 0, "standard input is never read"},
        {{"-x", "in.rip", "out.png"}, Request::UsageError, 0, "unknown option -x"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.request, c.request) << c.args.front();
        if (c.request == Request::Thumbnail) {
            EXPECT_EQ(line.options.sizePx, c.size);
        }
        EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    }
    const CommandLine ended = parseCommandLine({"--size", "64", "--", "-in.rip", "out.png"});
    EXPECT_EQ(ended.options.input, "-in.rip");
    EXPECT_EQ(ended.options.output, "out.png");
}

TEST(ThumbnailTest, InputIsAPathOrALocalFileUri) {
    const std::array<std::array<std::string, 2>, 7> cases = {{
        {"art/MENU.RIP", "art/MENU.RIP"},
        {"file:///home/a/My%20Art/50%25.rip", "/home/a/My Art/50%.rip"},
        {"file://localhost/srv/x.ans", "/srv/x.ans"},
        {"file://otherhost/srv/x.ans", ""},
        {"file:///broken%2", ""},
        {"file:///nul%00byte", ""},
        {"file:///caf%C3%A9.rip", "/caf\xC3\xA9.rip"},
    }};
    for (const auto& [input, path] : cases)
        EXPECT_EQ(inputPath(input).string(), path) << input;
}

}  // namespace
}  // namespace vellox::thumbnail
