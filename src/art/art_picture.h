// A canvas drawn with a text-mode font: each cell 8 (or 9) pixels wide and
// the font's height tall. The picture is indexed with the 16 VGA colours,
// or RGB when the canvas holds a true colour.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "art/art_font.h"
#include "art/canvas.h"
#include "platform/image/indexed_picture.h"
#include "platform/image/png_image.h"

namespace vellox::art {

// A VGA text screen swaps the blink phase every 16 of its 70 frames a
// second: blinking text is shown and hidden for this long each.
inline constexpr std::int64_t kBlinkPhaseMicros = 228'571;

struct DrawOptions {
    // 9-pixel letters: the ninth column repeats the eighth for the line-
    // drawing codes 0xC0-0xDF (so lines and blocks join), else background.
    bool nineDots = false;
    // Blinking cells in their "off" phase: the glyph not drawn. (Frames of
    // a blink animation alternate the two phases.)
    bool blinkOff = false;
};

struct ArtPicture {
    bool trueColour = false;
    IndexedPicture indexed;  // when !trueColour
    RgbPicture rgb;          // when trueColour

    int width() const { return trueColour ? rgb.width : indexed.width; }
    int height() const { return trueColour ? rgb.height : indexed.height; }
    // The pixel as 0xRRGGBB.
    std::uint32_t rgbAt(int x, int y) const;
};

// The width and height of the canvas's picture.
std::pair<int, int> pictureSize(const Canvas& canvas, const Font& font, const DrawOptions& options);

// The whole canvas, at least one row tall.
ArtPicture drawCanvas(const Canvas& canvas, const Font& font, const DrawOptions& options = {});

// The PNG file of the picture drawCanvas draws, the same bytes as
// encodeArtPng gives for it. An indexed piece is drawn straight into the
// file's four-bit rows: the picture between them would be a byte a pixel,
// megabytes for a long piece, that a process touches only to pack it.
std::optional<std::vector<std::uint8_t>> encodeCanvasPng(const Canvas& canvas, const Font& font,
                                                         const DrawOptions& options,
                                                         const PngTextChunks& text = {});

// The height of a picture `height` pixels tall stretched to the legacy
// aspect (as withLegacyAspect does).
int legacyAspectHeight(int height);

// The picture as a screen of the legacy aspect showed it (SAUCE's aspect
// flag, with --aspect): 1.35 times as tall, each row the source row its
// centre falls in, so no new colour appears.
ArtPicture withLegacyAspect(const ArtPicture& picture);

// Every pixel made a factor x factor block (nearest neighbour), as
// --scale does for a scene.
ArtPicture scaledBy(const ArtPicture& picture, int factor);

std::optional<std::vector<std::uint8_t>> encodeArtPng(const ArtPicture& picture,
                                                      const PngTextChunks& text = {});
// Written under a temporary name and renamed; false when it cannot be.
bool writeArtPng(const std::filesystem::path& path, const ArtPicture& picture,
                 const PngTextChunks& text = {});

}  // namespace vellox::art
