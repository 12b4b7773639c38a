// The art mode's fonts: the PC's text-mode fonts (8x16 VGA, 8x14 EGA, 8x8 for
// 43 and 50 lines) in the DOS code pages, found by the font names SAUCE
// records use ("IBM VGA", "IBM VGA50 866", "IBM EGA 850", ...).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellox::art {

struct Font {
    static constexpr int kMaxHeight = 32;  // the VGA's character cells

    int height = 16;  // rows of a glyph; every glyph is 8 pixels wide
    // 256 (or, for a font a file brings, 512) glyphs of `height` bytes, top
    // row first, bit 7 the leftmost pixel.
    std::span<const std::uint8_t> glyphs;
    int glyphCount = 256;

    std::uint8_t row(unsigned glyph, int y) const {
        return glyphs[static_cast<std::size_t>(glyph) * static_cast<std::size_t>(height) +
                      static_cast<std::size_t>(y)];
    }
};

// A font that a file carries, shared by the piece and its copies so the
// glyphs live as long as any of them.
struct OwnedFont {
    std::vector<std::uint8_t> bytes;
    Font font;
};
// `bytes` holds `glyphCount` glyphs (256 or 512) of `height` rows (1-32).
std::shared_ptr<const OwnedFont> makeOwnedFont(std::vector<std::uint8_t> bytes, int height,
                                               int glyphCount);

// A text-mode font by code page and height.
struct FontKey {
    int codePage = 437;
    int height = 16;
    auto operator<=>(const FontKey&) const = default;
};

// The font a SAUCE font name stands for: "IBM VGA" 8x16, "IBM VGA50" and
// "IBM EGA43" 8x8, "IBM EGA" 8x14, each optionally followed by a code page
// number; an empty name is the default font. Nothing for any other name (the
// Amiga fonts, "IBM VGA25G" of 8x19, the names of no PC font).
std::optional<FontKey> fontKeyForName(std::string_view sauceName);

// The fonts of a data home's fonts/art/ folder, read when first asked for and
// kept. The default font is built in and always there.
class FontLibrary {
  public:
    explicit FontLibrary(std::filesystem::path artFontDir);

    static const Font& defaultFont();
    // The font, or null when the folder does not hold it.
    const Font* find(FontKey key);
    // The file a font is read from.
    std::filesystem::path pathOf(FontKey key) const;

  private:
    struct Loaded;
    std::filesystem::path dir_;
    std::map<FontKey, std::shared_ptr<const Loaded>> loaded_;
};

// The font for a SAUCE font name, and whether the default font stands in
// for one the name asks for but the library lacks.
struct FontChoice {
    const Font* font = nullptr;
    bool substituted = false;
};
FontChoice chooseFont(FontLibrary& library, std::string_view sauceName);

}  // namespace vellox::art
