// The PNG writer: 8-bit indexed pictures whose palette is the current EGA
// palette, read back by index.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bgi_helpers.h"
#include "platform/bgi/graphics.h"
#include "platform/image/png_image.h"

namespace vellox {
namespace {

using bgi::test::setScreenPixel;

namespace fs = std::filesystem;

// Checks the indexed PNG writer by writing a screen to a scratch directory, reading the file back
// and comparing pixels as colour indexes and the palette as RGB. The fixture gives each test its
// own screen and directory; a test changes the screen, writes it and inspects what the reader
// returns. The failure cases cover targets that cannot be written and input that is not a whole
// PNG.
class PngTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        dir_ = fs::temp_directory_path() /
               ("vellox-png-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    bgi::Graphics screen_;
};

// The bands reach 639 / 40 = 15, so all sixteen indexes occur. On the diagonal 7 is added: (320,
// 320) becomes 8 + 7 = 15.
TEST_F(PngTest, EveryPixelKeepsItsColourIndex) {
    // Each colour in a band of its own, and a diagonal that crosses them.
    for (int y = 0; y < bgi::kScreenHeight; ++y)
        for (int x = 0; x < bgi::kScreenWidth; ++x)
            setScreenPixel(screen_, x, y,
                           static_cast<std::uint8_t>((x / 40 + (x == y ? 7 : 0)) % 16));
    const fs::path file = dir_ / "bands.png";
    ASSERT_TRUE(writeIndexedPng(file, screen_));

    const auto image = readIndexedPng(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 350);
    // Must hold before the comparison below, which reads as many screen pixels as the image has.
    ASSERT_EQ(image->pixels.size(), screen_.pixels().size());
    EXPECT_TRUE(std::equal(image->pixels.begin(), image->pixels.end(), screen_.pixels().begin()));
}

// Each channel is 0x55 times (2 x high bit + low bit) of the rgbRGB value.
TEST_F(PngTest, PaletteIsTheCurrentEgaPaletteAsRgb) {
    struct Case {
        int index;
        int egaValue;
        std::uint32_t rgb;
    };
    // Value 20 is 010100 in rgbRGB order: red has its high bit (0xAA), green its low bit (0x55),
    // blue neither, giving 0xAA5500. Entry 15 set to 0 shows that the file follows setpalette and
    // not a fixed table.
    const Case cases[] = {
        {0, 0, 0x000000},  {1, 1, 0x0000AA},  {2, 9, 0x0000FF},   {3, 20, 0xAA5500},
        {4, 56, 0x555555}, {5, 63, 0xFFFFFF}, {6, 7, 0xAAAAAA},   {7, 36, 0xFF0000},
        {8, 18, 0x00FF00}, {9, 45, 0xFF00FF}, {11, 61, 0xFF55FF}, {10, 62, 0xFFFF55},
        {15, 0, 0x000000},
    };
    for (const Case& c : cases)
        screen_.setpalette(c.index, c.egaValue);
    const fs::path file = dir_ / "palette.png";
    ASSERT_TRUE(writeIndexedPng(file, screen_));

    const auto image = readIndexedPng(file);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->palette.size(), 16u);
    for (const Case& c : cases)
        EXPECT_EQ(image->palette[static_cast<std::size_t>(c.index)], c.rgb)
            << "palette entry " << c.index << " (EGA value " << c.egaValue << ")";
}

TEST_F(PngTest, ReplacesAnExistingFile) {
    const fs::path file = dir_ / "again.png";
    { std::ofstream(file) << "old contents"; }
    setScreenPixel(screen_, 3, 4, 12);
    ASSERT_TRUE(writeIndexedPng(file, screen_));
    const auto image = readIndexedPng(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->at(3, 4), 12);
}

TEST_F(PngTest, AFileThatCannotBeWrittenFailsAndLeavesNothing) {
    EXPECT_FALSE(writeIndexedPng(dir_ / "no-such-dir" / "x.png", screen_));
    fs::create_directories(dir_ / "taken.png");
    // A directory already has the target's name, so no file can take its place.
    EXPECT_FALSE(writeIndexedPng(dir_ / "taken.png", screen_));
    // Only the directory made above: no partial file anywhere.
    int entries = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        (void)entry;
        ++entries;
    }
    // The failed write into no-such-dir must not have created that directory either.
    EXPECT_EQ(entries, 1);
}

TEST_F(PngTest, ReadingSomethingElseGivesNothing) {
    const fs::path text = dir_ / "text.png";
    { std::ofstream(text) << "not a picture"; }
    EXPECT_FALSE(readIndexedPng(text));
    EXPECT_FALSE(readIndexedPng(dir_ / "missing.png"));
    // A PNG cut short after its header.
    ASSERT_TRUE(writeIndexedPng(dir_ / "whole.png", screen_));
    const auto size = fs::file_size(dir_ / "whole.png");
    fs::copy_file(dir_ / "whole.png", dir_ / "cut.png");
    fs::resize_file(dir_ / "cut.png", size / 2);
    EXPECT_FALSE(readIndexedPng(dir_ / "cut.png"));
}

}  // namespace
}  // namespace vellox
