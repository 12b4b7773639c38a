// Start-up, settings and fonts of the graphics platform. A setting that is
// out of range is refused the way the original library refused it: the
// result code becomes grError and the previous setting stays in force.
#include "platform/bgi/graphics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "platform/bgi/graphics_internal.h"

namespace vellox::bgi {

namespace {

constexpr int kDefaultColour = 15;
constexpr int kLastFillStyle = CLOSE_DOT_FILL;  // USER_FILL only through setfillpattern
constexpr int kFirstUserFont = 11;
// The library kept twenty fonts, ten of its own and ten installed ones.
constexpr int kMaxUserFonts = 10;
// Every font number has its slot from the start: the slots never move, so a
// loaded font stays where it is until the fonts are let go.
constexpr std::size_t kFontSlots = kFirstUserFont + kMaxUserFonts;

constexpr std::array<const char*, 10> kStrokedFontFiles = {
    "TRIP.CHR", "LITT.CHR", "SANS.CHR", "GOTH.CHR", "SCRI.CHR",
    "SIMP.CHR", "TSCR.CHR", "LCOM.CHR", "EURO.CHR", "BOLD.CHR",
};

constexpr std::array<FillPattern, 12> kFillPatterns = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EMPTY_FILL
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SOLID_FILL
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LINE_FILL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LTSLASH_FILL
    {0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1, 0x83},  // SLASH_FILL
    {0x07, 0x83, 0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E},  // BKSLASH_FILL
    {0x5A, 0x2D, 0x96, 0x4B, 0xA5, 0xD2, 0x69, 0xB4},  // LTBKSLASH_FILL
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HATCH_FILL
    {0x18, 0x24, 0x42, 0x81, 0x81, 0x42, 0x24, 0x18},  // XHATCH_FILL
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // INTERLEAVE_FILL
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WIDE_DOT_FILL
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CLOSE_DOT_FILL
}};

constexpr Palette kDefaultPalette = {{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}};

// The adapter's palette registers hold six bits; the palette records what
// the adapter shows.
std::int8_t paletteValue(int egaValue) {
    return static_cast<std::int8_t>(egaValue & 0x3F);
}

// Unsigned comparison, so that a negative value is out of range as well.
bool above(int value, int limit) {
    return static_cast<unsigned>(value) > static_cast<unsigned>(limit);
}

bool sameFileName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

}  // namespace

const FillPattern& predefinedFillPattern(int style) {
    return kFillPatterns[static_cast<std::size_t>(std::clamp(style, 0, kLastFillStyle))];
}

std::uint32_t egaToRgb(int egaValue) {
    const auto level = [egaValue](int highBit, int lowBit) -> std::uint32_t {
        return 0xAA * ((egaValue >> highBit) & 1) + 0x55 * ((egaValue >> lowBit) & 1);
    };
    return level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
}

// ---- start and end -----------------------------------------------------

Graphics::Graphics()
    : pixels_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0),
      scratch_(std::make_unique<Scratch>()) {
    initgraph(nullptr);
}

Graphics::~Graphics() = default;

// The user fill pattern has no documented start value; it starts solid, so
// that selecting USER_FILL before any pattern was defined paints like
// SOLID_FILL. Installed fonts stay installed; loaded fonts are let go, as
// the loader may now find other files.
void Graphics::initgraph(FontFileLoader loader) {
    // One block write in every build: instrumented for coverage, a loop
    // would count each of the screen's bytes.
    std::memset(pixels_.data(), 0, pixels_.size());
    colour_ = kDefaultColour;
    writeMode_ = COPY_PUT;
    line_ = LineSettings{};
    fill_ = FillSettings{};
    userPattern_.fill(0xFF);
    palette_ = kDefaultPalette;
    view_ = ViewportSettings{};
    text_ = TextSettings{};
    userMultX_ = userDivX_ = userMultY_ = userDivY_ = 1;
    cpX_ = cpY_ = 0;
    result_ = grOk;
    fontLoader_ = std::move(loader);
    fontSlots_.assign(kFontSlots, FontSlot{});
}

// Leaves the screen as it is but lets the loaded fonts go.
void Graphics::closegraph() {
    fontSlots_.assign(kFontSlots, FontSlot{});
}

// Installing the same file twice gives the number it got the first time. A
// file of one of the ten fonts the library knows by number is that font:
// installing it adds no new number, so numbers above 10 stay unusable unless
// a font of another name was installed.
int Graphics::installuserfont(std::string_view fileName) {
    for (std::size_t i = 0; i < kStrokedFontFiles.size(); ++i)
        if (sameFileName(kStrokedFontFiles[i], fileName)) return static_cast<int>(i) + 1;
    for (std::size_t i = 0; i < userFontFiles_.size(); ++i)
        if (sameFileName(userFontFiles_[i], fileName)) return kFirstUserFont + static_cast<int>(i);
    if (userFontFiles_.size() >= kMaxUserFonts) {
        result_ = grError;
        return grError;
    }
    userFontFiles_.emplace_back(fileName);
    return kFirstUserFont + static_cast<int>(userFontFiles_.size()) - 1;
}

// On the EGA the background colour is palette entry 0: it takes the colour
// value that palette entry `colour` has now.
void Graphics::setbkcolor(int colour) {
    if (above(colour, kColourCount - 1)) {
        result_ = grError;
        return;
    }
    palette_.colours[0] = palette_.colours[static_cast<std::size_t>(colour)];
}

int Graphics::graphresult() {
    const int result = result_;
    result_ = grOk;
    return result;
}

// ---- settings ----------------------------------------------------------

// Any colour is accepted and kept in its low 8 bits; the screen has four
// planes, so drawing uses the low 4 bits.
void Graphics::setcolor(int colour) {
    colour_ = colour & 0xFF;
}

// Only copy and exclusive-or exist for lines; another mode is refused.
void Graphics::setwritemode(int mode) {
    if (mode != COPY_PUT && mode != XOR_PUT) {
        result_ = grError;
        return;
    }
    writeMode_ = mode;
}

// Thicknesses above 3 are refused. 0 and 2 are accepted and kept as given
// but draw one pixel wide: 3 is the only thick width.
void Graphics::setlinestyle(int style, std::uint16_t pattern, int thickness) {
    if (above(style, USERBIT_LINE) || above(thickness, THICK_WIDTH)) {
        result_ = grError;
        return;
    }
    line_ = LineSettings{style, pattern, thickness};
}

// The colour is not checked here (drawing uses its low 4 bits); USER_FILL is
// reached only through setfillpattern.
void Graphics::setfillstyle(int pattern, int colour) {
    if (above(pattern, kLastFillStyle)) {
        result_ = grError;
        return;
    }
    fill_ = FillSettings{pattern, colour};
}

void Graphics::setfillpattern(const FillPattern& pattern, int colour) {
    if (above(colour, kColourCount - 1)) {
        result_ = grError;
        return;
    }
    userPattern_ = pattern;
    fill_ = FillSettings{USER_FILL, colour};
}

void Graphics::setpalette(int index, int egaValue) {
    if (above(index, kColourCount - 1) || egaValue < 0) {
        result_ = grError;
        return;
    }
    palette_.colours[static_cast<std::size_t>(index)] = paletteValue(egaValue);
}

// An entry below zero leaves that palette entry as it is.
void Graphics::setallpalette(const Palette& palette) {
    for (std::size_t i = 0; i < palette.colours.size(); ++i)
        if (palette.colours[i] >= 0) palette_.colours[i] = paletteValue(palette.colours[i]);
}

Palette Graphics::getdefaultpalette() {
    return kDefaultPalette;
}

void Graphics::setviewport(int left, int top, int right, int bottom, bool clip) {
    if (left < 0 || top < 0 || right > kMaxX || bottom > kMaxY || right < left || bottom < top) {
        result_ = grError;
        return;
    }
    view_ = ViewportSettings{left, top, right, bottom, clip};
    cpX_ = cpY_ = 0;
}

// Direction and size are checked first; a bad one refuses the whole call.
// Sizes above 10 are kept as given and drawn at size 10. A font that cannot
// be used gives font 0 at size 1 in the requested direction.
void Graphics::settextstyle(int font, int direction, int charSize) {
    if (direction != HORIZ_DIR && direction != VERT_DIR) {
        result_ = grError;
        return;
    }
    if (charSize < 0) {
        result_ = grError;
        return;
    }
    if (font != DEFAULT_FONT) {
        int error = grOk;
        if (loadStrokedFont(font, error) == nullptr) {
            fallBackToBitmapFont(direction, error);
            return;
        }
    }
    text_.font = font;
    text_.direction = direction;
    text_.charSize = charSize;
}

void Graphics::settextjustify(int horiz, int vert) {
    if (above(horiz, RIGHT_TEXT) || above(vert, TOP_TEXT)) {
        result_ = grError;
        return;
    }
    text_.horiz = horiz;
    text_.vert = vert;
}

// A zero divisor would have no meaning: the call is refused. The factors
// are used while the character size is USER_CHAR_SIZE.
void Graphics::setusercharsize(int multX, int divX, int multY, int divY) {
    if (divX == 0 || divY == 0) {
        result_ = grError;
        return;
    }
    userMultX_ = multX;
    userDivX_ = divX;
    userMultY_ = multY;
    userDivY_ = divY;
}

void Graphics::getaspectratio(int& xAsp, int& yAsp) const {
    xAsp = kAspectX;
    yAsp = kAspectY;
}

// ---- fonts -------------------------------------------------------------

const StrokedFont* Graphics::loadStrokedFont(int number, int& error) {
    const int userFonts = static_cast<int>(userFontFiles_.size());
    if (number < 1 || number >= kFirstUserFont + userFonts) {
        error = grInvalidFontNum;
        return nullptr;
    }
    FontSlot& slot = fontSlots_[static_cast<std::size_t>(number)];
    if (!slot.tried) {
        slot.tried = true;
        const std::string_view file =
            number < kFirstUserFont ? std::string_view(kStrokedFontFiles[number - 1])
                                    : std::string_view(userFontFiles_[number - kFirstUserFont]);
        const auto bytes = fontLoader_ ? fontLoader_(file) : std::nullopt;
        if (!bytes) {
            slot.error = grFontNotFound;
        } else if (auto parsed = StrokedFont::parseShared(*bytes)) {
            slot.font = std::move(parsed);
        } else {
            slot.error = grInvalidFont;
        }
    }
    error = slot.error;
    return slot.font.get();
}

void Graphics::fallBackToBitmapFont(int direction, int error) {
    text_.font = DEFAULT_FONT;
    text_.direction = direction;
    text_.charSize = 1;
    result_ = error;
}

const StrokedFont* Graphics::selectedStrokedFont() {
    if (text_.font == DEFAULT_FONT) return nullptr;
    int error = grOk;
    return loadStrokedFont(text_.font, error);
}

}  // namespace vellox::bgi
