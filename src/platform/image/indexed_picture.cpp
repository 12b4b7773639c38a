/*
 * Copies the device's pixels and palette into a standalone picture and resamples it without mixing
 * colours. Scaling by a factor and correcting the aspect just work out a target size; resizedTo
 * does the sampling for both. The palette passes through unchanged, so an index keeps its meaning
 * at any size.
 */
#include "platform/image/indexed_picture.h"

#include <algorithm>

#include "platform/bgi/graphics.h"

namespace vellox {

namespace {

constexpr int kDisplayHeight = 480;
constexpr int kScreenHeight = 350;

}  // namespace

IndexedPicture pictureOf(const bgi::Graphics& screen) {
    IndexedPicture picture;
    picture.width = bgi::kScreenWidth;
    picture.height = bgi::kScreenHeight;
    picture.pixels.assign(screen.pixels().begin(), screen.pixels().end());
    const bgi::Palette palette = screen.getpalette();
    for (int i = 0; i < bgi::kColourCount; ++i)
        picture.palette[static_cast<std::size_t>(i)] =
            bgi::egaToRgb(palette.colours[static_cast<std::size_t>(i)] & 63);
    return picture;
}

IndexedPicture scaledBy(const IndexedPicture& picture, int factor) {
    factor = std::max(factor, 1);
    return resizedTo(picture, picture.width * factor, picture.height * factor);
}

IndexedPicture resizedTo(const IndexedPicture& picture, int width, int height) {
    IndexedPicture out;
    out.width = std::max(width, 0);
    out.height = std::max(height, 0);
    out.palette = picture.palette;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    // An empty source has no pixel to sample, so the result keeps the requested size, filled with
    // index 0.
    if (picture.width <= 0 || picture.height <= 0) return out;
    // Source column of each target column, once; rows repeat whole.
    std::vector<int> column(static_cast<std::size_t>(out.width));
    for (int x = 0; x < out.width; ++x)
        column[static_cast<std::size_t>(x)] = static_cast<int>(
            (static_cast<long long>(2 * x + 1) * picture.width) / (2LL * out.width));
    // No source row is -1, so the first row is sampled and a later copy has a finished row above
    // it. From 350 rows to 480, target rows 1 and 2 both give source row 1 (1050 / 960 and 1750 /
    // 960), so row 2 is copied.
    int previousRow = -1;
    for (int y = 0; y < out.height; ++y) {
        const int sourceRow = static_cast<int>(
            (static_cast<long long>(2 * y + 1) * picture.height) / (2LL * out.height));
        std::uint8_t* target = out.pixels.data() + static_cast<std::size_t>(y) * out.width;
        if (sourceRow == previousRow) {
            std::copy_n(target - out.width, out.width, target);
            continue;
        }
        const std::uint8_t* source =
            picture.pixels.data() + static_cast<std::size_t>(sourceRow) * picture.width;
        for (int x = 0; x < out.width; ++x)
            target[x] = source[column[static_cast<std::size_t>(x)]];
        previousRow = sourceRow;
    }
    return out;
}

IndexedPicture withDisplayAspect(const IndexedPicture& picture) {
    // Adding half the divisor rounds to the nearest row: a height of 100 gives 48175 / 350 = 137.
    const int height = static_cast<int>(
        (static_cast<long long>(picture.height) * kDisplayHeight + kScreenHeight / 2) /
        kScreenHeight);
    return resizedTo(picture, picture.width, height);
}

}  // namespace vellox
