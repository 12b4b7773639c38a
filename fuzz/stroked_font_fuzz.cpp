// Feeds arbitrary bytes to the stroked font reader as a font file; when they
// are accepted, draws and measures a few characters of the font with the
// graphics platform in both directions and at a size and justification
// taken from the input, so that the decoded strokes also meet the drawing
// code. Neither may crash, read out of bounds or hang.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/bgi/graphics.h"
#include "platform/bgi/stroked_font.h"

namespace {

using vellox::bgi::Graphics;
using vellox::bgi::StrokedFont;

// A few characters the font has (and one it may lack), so every input draws.
std::string sampleText(const StrokedFont& font) {
    std::string text;
    for (int i = 0; i < font.charCount() && text.size() < 6; i += 1 + font.charCount() / 6) {
        text.push_back(static_cast<char>(font.firstChar() + i));
    }
    text.push_back('\0');
    text.push_back('g');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::optional<StrokedFont> font = StrokedFont::parse(bytes);
    if (!font) return 0;

    static Graphics graphics;
    const std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
    graphics.initgraph([&file](std::string_view) { return std::optional(file); });
    const std::string text = sampleText(*font);
    const std::uint8_t knob = size > 0 ? data[size - 1] : 0;
    const int charSize = knob % 11;  // 0 is the user size
    graphics.setusercharsize(1 + (knob >> 4), 1 + (knob & 3), 1 + (knob & 7), 1 + (knob >> 6));
    graphics.settextjustify(knob % 3, (knob / 3) % 3);
    for (int direction : {vellox::bgi::HORIZ_DIR, vellox::bgi::VERT_DIR}) {
        graphics.settextstyle(vellox::bgi::TRIPLEX_FONT, direction, charSize);
        graphics.outtextxy(320, 175, text);
        graphics.moveto(-40, 340);
        graphics.outtext(text);
        (void)graphics.textwidth(text);
        (void)graphics.textheight(text);
    }
    return 0;
}
