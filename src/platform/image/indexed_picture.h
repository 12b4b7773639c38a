// A picture of colour indexes with its palette: the screen taken out of the
// graphics device, then made taller, scaled or stretched for a file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vellox {

namespace bgi {
class Graphics;
}

struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;         // row by row, one index a pixel
    std::array<std::uint32_t, 16> palette{};  // 0xRRGGBB

    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The 640x350 framebuffer with the current EGA palette as RGB.
IndexedPicture pictureOf(const bgi::Graphics& screen);

// Every pixel made a factor x factor block (nearest neighbour); the factor
// is at least 1.
IndexedPicture scaledBy(const IndexedPicture& picture, int factor);

// The picture stretched to `width` x `height` by nearest neighbour: each
// target pixel takes the source pixel its centre falls in, so no new colour
// appears and the picture stays indexed.
IndexedPicture resizedTo(const IndexedPicture& picture, int width, int height);

// The shape the desktop shows the 640x350 screen in: 4:3, 640x480; a taller
// picture keeps the same vertical stretch (height x 480 / 350, rounded).
IndexedPicture withDisplayAspect(const IndexedPicture& picture);

}  // namespace vellox
