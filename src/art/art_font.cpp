/*
 * Turns a SAUCE font name into glyph rows in two steps: the name is parsed into a code page and
 * height, and that key is looked up among two built-in fonts, the fonts already loaded and last
 * the font folder. A name that does not parse and a key without a usable file end the same way,
 * with the default font marked as substituted. Glyph spans view bytes owned elsewhere, so a font
 * loaded from the folder must not be used once the library's entry for it is gone.
 */
#include "art/art_font.h"

#include <array>
#include <charconv>
#include <fstream>
#include <vector>

#include "art/builtin_font.h"
#include "platform/bgi/font8x8.h"

namespace vellox::art {

struct FontLibrary::Loaded {
    std::vector<std::uint8_t> bytes;
    Font font;
};

namespace {

constexpr std::size_t kGlyphCount = 256;

struct NamedSize {
    std::string_view prefix;
    int height;
};

// Longest prefix first, so "IBM VGA50" is not read as "IBM VGA" + "50".
constexpr std::array<NamedSize, 4> kSizes = {{
    {"IBM VGA50", 8},
    {"IBM EGA43", 8},
    {"IBM VGA", 16},
    {"IBM EGA", 14},
}};

// Reads what follows a size prefix: nothing gives 437, " 866" gives 866, while "25G" (no space)
// and " 866x" (characters left over) give no code page.
std::optional<int> codePageAfter(std::string_view rest) {
    if (rest.empty()) return 437;
    if (rest.front() != ' ') return std::nullopt;
    rest.remove_prefix(1);
    int codePage = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), codePage);
    if (error != std::errc{} || end != rest.data() + rest.size()) return std::nullopt;
    return codePage;
}

}  // namespace

std::optional<FontKey> fontKeyForName(std::string_view sauceName) {
    if (sauceName.empty()) return FontKey{};
    for (const NamedSize& size : kSizes) {
        if (!sauceName.starts_with(size.prefix)) continue;
        const std::optional<int> codePage = codePageAfter(sauceName.substr(size.prefix.size()));
        // The first matching prefix decides: "IBM VGA25G" matches "IBM VGA", fails on "25G" and
        // ends the search.
        if (!codePage) return std::nullopt;
        return FontKey{*codePage, size.height};
    }
    return std::nullopt;
}

std::shared_ptr<const OwnedFont> makeOwnedFont(std::vector<std::uint8_t> bytes, int height,
                                               int glyphCount) {
    auto owned = std::make_shared<OwnedFont>();
    owned->bytes = std::move(bytes);
    // The span views the vector inside the heap object, so it holds for as long as a shared
    // pointer keeps that object. A copied OwnedFont would still view the first one's bytes.
    owned->font = Font{height, owned->bytes, glyphCount};
    return owned;
}

FontLibrary::FontLibrary(std::filesystem::path artFontDir) : dir_(std::move(artFontDir)) {}

const Font& FontLibrary::defaultFont() {
    static const Font font{16, kCp437Font8x16};
    return font;
}

std::filesystem::path FontLibrary::pathOf(FontKey key) const {
    return dir_ /
           ("cp" + std::to_string(key.codePage) + "-8x" + std::to_string(key.height) + ".fnt");
}

const Font* FontLibrary::find(FontKey key) {
    if (key == FontKey{}) return &defaultFont();
    // Code page 437 at 8x8 is the graphics library's bitmap font.
    if (key == FontKey{437, 8}) {
        static const Font font{bgi::kFont8x8GlyphRows, bgi::kFont8x8};
        return &font;
    }
    if (const auto it = loaded_.find(key); it != loaded_.end()) return &it->second->font;
    if (key.height < 1 || key.height > 32) return nullptr;
    const std::size_t size = kGlyphCount * static_cast<std::size_t>(key.height);
    std::ifstream file(pathOf(key), std::ios::binary);
    auto loaded = std::make_shared<Loaded>();
    // One byte more than the font needs, so that a file that is too long can be told from one that
    // fits: 8x14 needs 3584 bytes, and 3585 read means a longer file. A file that cannot be opened
    // reads 0 bytes and fails the same test.
    loaded->bytes.resize(size + 1);
    file.read(reinterpret_cast<char*>(loaded->bytes.data()),
              static_cast<std::streamsize>(loaded->bytes.size()));
    // Exactly 256 glyphs of the height, or the file is not one of ours.
    if (static_cast<std::size_t>(file.gcount()) != size) return nullptr;
    loaded->bytes.resize(size);
    loaded->font = Font{key.height, loaded->bytes};
    // Only successes are kept, so a font that was not found is looked for on disk again at the
    // next call.
    return &loaded_.emplace(key, std::move(loaded)).first->second->font;
}

FontChoice chooseFont(FontLibrary& library, std::string_view sauceName) {
    if (const std::optional<FontKey> key = fontKeyForName(sauceName))
        if (const Font* font = library.find(*key)) return {font, false};
    return {&FontLibrary::defaultFont(), true};
}

}  // namespace vellox::art
