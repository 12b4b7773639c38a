// The art mode's canvas: the text screen of an art editor, a grid of cells
// (a glyph, its foreground and background colour, blink) of a fixed number
// of columns and as many rows as the art uses, up to a bound.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vellox::art {

// One of the 16 VGA text colours, or a true colour (0xRRGGBB) that art
// editors' 24-bit sequences give.
class Colour {
  public:
    constexpr Colour() = default;
    static constexpr Colour indexed(int index) {
        return Colour(static_cast<std::uint32_t>(index & 15));
    }
    static constexpr Colour rgb(std::uint32_t value) {
        return Colour(kRgbBit | (value & 0xFFFFFF));
    }

    constexpr bool isRgb() const { return (bits_ & kRgbBit) != 0; }
    constexpr int index() const { return static_cast<int>(bits_ & 15); }
    constexpr std::uint32_t rgbValue() const { return bits_ & 0xFFFFFF; }
    constexpr bool operator==(const Colour&) const = default;

  private:
    static constexpr std::uint32_t kRgbBit = 1u << 24;
    constexpr explicit Colour(std::uint32_t bits) : bits_(bits) {}
    std::uint32_t bits_ = 0;
};

// The 16 VGA text colours as 0xRRGGBB.
std::uint32_t vgaRgb(int index);

// What the 16 indexed colours look like: the VGA's, or the palette a file
// brings.
using ArtPalette = std::array<std::uint32_t, 16>;
const ArtPalette& vgaPalette();

struct Cell {
    static constexpr std::uint8_t kBlink = 1;  // blinking text (without iCE colours)
    // The glyph is of the second 256 of a 512-glyph font.
    static constexpr std::uint8_t kSecondFont = 2;

    std::uint8_t glyph = ' ';
    std::uint8_t flags = 0;
    Colour foreground = Colour::indexed(7);
    Colour background = Colour::indexed(0);

    bool operator==(const Cell&) const = default;
};

class Canvas {
  public:
    static constexpr int kMaxColumns = 1024;
    // 10,000 lines of 80 columns: five times the longest pieces of the art
    // packs measured, a picture of 640x160,000 at 8x16. Wider canvases hold
    // as many cells, in fewer rows, so no picture is larger than that.
    static constexpr int kMaxRows = 10000;
    static constexpr int kMaxCells = 80 * kMaxRows;

    // The width is held to 1..kMaxColumns.
    explicit Canvas(int columns = 80);

    int columns() const { return columns_; }
    // The rows this canvas can hold at its width.
    int maxRows() const { return maxRows_; }
    // The rows the art used: one past the lowest row written.
    int rows() const { return rows_; }
    // A cell of a used row; cells never written are blank (a space, light
    // grey on black).
    const Cell& at(int column, int row) const {
        return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                      static_cast<std::size_t>(column)];
    }
    // The cell to write, the row counting as used from now on; null from
    // row maxRows() on (and `cutShort` set).
    Cell* write(int column, int row);
    // Blanks every cell and forgets the rows used.
    void clear();
    // At least `rows` rows count as used (blank ones added), up to maxRows().
    void useRows(int rows);

    // Whether any cell holds a true colour or blinks.
    bool usesTrueColour() const { return usesTrueColour_; }
    void noteTrueColour() { usesTrueColour_ = true; }
    bool hasBlink() const { return hasBlink_; }
    void noteBlink() { hasBlink_ = true; }
    // Whether the art went on below the last row the canvas holds.
    bool cutShort() const { return cutShort_; }

    const ArtPalette& palette() const { return palette_; }
    void setPalette(const ArtPalette& palette) { palette_ = palette; }

  private:
    int columns_;
    int maxRows_;
    int rows_ = 0;
    bool usesTrueColour_ = false;
    bool hasBlink_ = false;
    bool cutShort_ = false;
    ArtPalette palette_ = vgaPalette();
    std::vector<Cell> cells_;
};

}  // namespace vellox::art
